/*
 * Shows a team's benchmark boards: a strip of chips, and under it the board of the selected
 * Benchmark. A keyed load task makes the stores for the active team, reads the Benchmarks, settles
 * the selection and reads its board. Store signals and selections ask for a render through
 * scheduleRender(); render() gathers everything it shows into a Model and rebuilds the widgets
 * only when that differs from the last one. Widgets are replaced and not updated, so scroll
 * position and keyboard focus are carried over by hand.
 */
#include "playercards/ui/BenchmarkBoardsLens.h"

#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace PlayerCards;

namespace {

// Shared by all lenses and made on first use. select() is not a coroutine and cannot wait for the
// load it starts, so it leaves the task here.
TaskKeeper& benchmarkLensTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Retries as plain coroutines of values: a retry outlives the view that offered it.
QCoro::Task<void> lensReloadCards(QPointer<PlayerCardStore> cards) {
    if (cards)
        co_await cards->load(false);
}

// The arguments are copied into the coroutine's frame, so it does not depend on the button or the
// closure that started it. Going through perform() clears the old error text and turns a new
// failure into the text render() shows.
QCoro::Task<void> lensReloadBoard(QPointer<BenchmarkBoardStore> boards, QString benchmarkID) {
    if (boards)
        co_await boards->perform(boards->loadBoard(benchmarkID));
}

// The chips' strip: one line that scrolls sideways. The mouse wheel scrolls it (a wheel has
// no sideways turn), the chip that gets the keyboard comes into view, and the arrow keys move
// from chip to chip.
class BenchmarkChipStrip : public QScrollArea {
public:
    BenchmarkChipStrip() {
        setObjectName(QStringLiteral("ranks-benchmark-chips"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the row of chips grow to the strip's width when the chips do not fill it.
        setWidgetResizable(true);
        setStyleSheet(QStringLiteral("background: transparent"));
    }

    // Call it once the chips exist; the order of the list is the order in which the arrow keys
    // move.
    void watch(QList<BenchmarkChip*> chips) {
        m_chips = std::move(chips);
        for (BenchmarkChip* chip : m_chips)
            chip->installEventFilter(this);
    }

protected:
    // Pixel deltas are used as they are when the device sends them. Otherwise a wheel notch of 120
    // with a single step of 20 gives 120 * 20 * 3 / 120 = 60 pixels. The multiplication comes
    // first because this is integer arithmetic: a fine step of 15 still gives 7. A sideways part
    // wins over a vertical one.
    void wheelEvent(QWheelEvent* event) override {
        QScrollBar* bar = horizontalScrollBar();
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        int delta = 0;
        if (!pixels.isNull())
            delta = pixels.x() != 0 ? pixels.x() : pixels.y();
        else
            delta = (angle.x() != 0 ? angle.x() : angle.y()) * bar->singleStep() * 3 / 120;
        const int before = bar->value();
        bar->setValue(before - delta);
        // At either end the page under the strip takes the wheel.
        event->setAccepted(bar->value() != before);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* chip = qobject_cast<BenchmarkChip*>(watched);
        if (chip && event->type() == QEvent::FocusIn) {
            // Also runs when the arrow keys below move the focus, so they need no scrolling of
            // their own.
            ensureWidgetVisible(chip, 16, 0);
        } else if (chip && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const qsizetype at = m_chips.indexOf(chip);
            // Moving left from the first chip gives -1 and right from the last gives the size of
            // the list; both fail the range test, and the key goes on to the default handling.
            const qsizetype to = key == Qt::Key_Right ? at + 1 : key == Qt::Key_Left ? at - 1 : -1;
            if ((key == Qt::Key_Right || key == Qt::Key_Left) && to >= 0 && to < m_chips.size()) {
                // Moves the focus only. The selection changes when the chip is clicked or pressed
                // with Space.
                m_chips.at(to)->setFocus(key == Qt::Key_Right ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QList<BenchmarkChip*> m_chips;
};

} // namespace

// A snapshot of what render() shows, compared as a whole to tell whether the widgets must be
// rebuilt. Anything new that render() draws has to be added here, or a change in it alone would
// not reach the screen.
struct BenchmarkBoardsLens::Model {
    bool coach = false;
    bool hasStores = false;
    QList<Benchmark> benchmarks;
    bool loading = false;
    std::optional<QString> cardsError;
    std::optional<QString> selection;
    std::optional<Board> board;
    std::optional<QString> boardsError;
    bool operator==(const Model&) const = default;
};

// Registers the load task under a key of team and version, then renders once. There are no stores
// at that point, so the first render shows at most the coach's link above an empty area.
BenchmarkBoardsLens::BenchmarkBoardsLens(AppStore& store, int version, QWidget* parent)
    : QWidget(parent), m_store(store), m_version(version), m_tasks(new BCViewTasks(this)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    QPointer<BenchmarkBoardsLens> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_store.activeTeam())
                co_return;
            self->ensureStores();
            // Held separately because the lens may be gone, or may have moved to another store, by
            // the time the load returns.
            QPointer<PlayerCardStore> cards = self->m_cards;
            co_await cards->load(false);
            if (!self)
                co_return;
            const auto onCard = self->onCardBenchmarks();
            // A selection survives a reload as long as its Benchmark is still on the card.
            // Otherwise the first one on the card is selected, or none when the card is empty.
            const bool kept = self->m_selection && std::any_of(onCard.begin(), onCard.end(), [&](const Benchmark& b) {
                                  return b.id == *self->m_selection;
                              });
            if (!kept) {
                if (onCard.isEmpty())
                    self->m_selection.reset();
                else
                    self->select(onCard.first().id);
            }
            self->scheduleRender();
            // select() is not called for a kept selection, so this load is what refreshes its
            // board.
            if (self->m_selection && self->m_boards) {
                QPointer<BenchmarkBoardStore> boards = self->m_boards;
                co_await boards->perform(boards->loadBoard(*self->m_selection));
            }
        },
        loadKey());
    connect(&store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), loadKey()); });
    render();
}

// Defined here, where Model is a complete type, as destroying the held model requires.
BenchmarkBoardsLens::~BenchmarkBoardsLens() = default;

// The slash keeps the two parts apart: team "1" with version 23 gives "1/23" and team "12" with
// version 3 gives "12/3", which would both be "123" without it. No active team gives an empty
// first part.
QString BenchmarkBoardsLens::loadKey() const {
    const auto team = m_store.activeTeam();
    return (team ? team->id : QString()) + QLatin1Char('/') + QString::number(m_version);
}

void BenchmarkBoardsLens::setVersion(int version) {
    m_version = version;
    m_tasks->setKey(QStringLiteral("load"), loadKey());
}

QList<Benchmark> BenchmarkBoardsLens::onCardBenchmarks() const {
    QList<Benchmark> shown;
    if (m_cards)
        for (const Benchmark& b : m_cards->benchmarks())
            if (b.onCard)
                shown.append(b);
    return shown;
}

// Needs an active team, which the load task checks first. A store serves one team for its whole
// life, so a change of team replaces both stores, while a new version alone keeps them and what
// they hold.
void BenchmarkBoardsLens::ensureStores() {
    const QString team = m_store.activeTeam()->id;
    AppStore* central = &m_store;
    // Captures the app store and not the lens, so reporting an error does not depend on this view.
    const auto onError = [central](std::exception_ptr error) { central->handleSessionExpiry(error); };
    if (!m_cards || m_cards->teamID() != team) {
        if (m_cards)
            m_cards->deleteLater();
        // The old store is deleted from the event loop and not at once, as this may run while one
        // of its signals is still being handled.
        m_cards = new PlayerCardStore(&m_store.api(), team, onError, this);
        for (auto signal : {&PlayerCardStore::benchmarksChanged})
            connect(m_cards, signal, this, &BenchmarkBoardsLens::scheduleRender);
        connect(m_cards, &PlayerCardsStore::loadingChanged, this, &BenchmarkBoardsLens::scheduleRender);
        connect(m_cards, &PlayerCardsStore::errorChanged, this, &BenchmarkBoardsLens::scheduleRender);
    }
    if (!m_boards || m_boards->teamID() != team) {
        if (m_boards)
            m_boards->deleteLater();
        m_boards = new BenchmarkBoardStore(&m_store.api(), team, onError, this);
        // The busy flag of this store is not watched: render() shows progress whenever the
        // selected board has neither arrived nor failed.
        connect(m_boards, &BenchmarkBoardStore::boardsChanged, this, &BenchmarkBoardsLens::scheduleRender);
        connect(m_boards, &PlayerCardsStore::errorChanged, this, &BenchmarkBoardsLens::scheduleRender);
    }
    scheduleRender();
}

// Selecting the current Benchmark again does nothing. Otherwise the chip and header change with
// the next render while the board is read; a board the store already holds is shown meanwhile.
void BenchmarkBoardsLens::select(const QString& benchmarkID) {
    if (m_selection == benchmarkID)
        return;
    m_selection = benchmarkID;
    scheduleRender();
    if (QPointer<BenchmarkBoardStore> boards = m_boards)
        benchmarkLensTasks().keep(boards->perform(boards->loadBoard(benchmarkID)));
}

// Joins the changes of one pass through the event loop into one render. It also lets a chip finish
// its click before the strip it belongs to is taken down.
void BenchmarkBoardsLens::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rendering, so a change that arrives during the render queues another one.
        m_renderQueued = false;
        render();
    });
}

void BenchmarkBoardsLens::render() {
    Model model;
    model.coach = m_store.isCoach();
    model.hasStores = m_cards && m_boards;
    if (model.hasStores) {
        model.benchmarks = m_cards->benchmarks();
        model.loading = m_cards->loading();
        model.cardsError = m_cards->error();
        model.selection = m_selection;
        model.boardsError = m_boards->error();
        if (m_selection && m_boards->boards().contains(*m_selection))
            model.board = m_boards->boards().value(*m_selection);
    }
    // m_model is null before the first render, so that one always builds.
    if (m_model && *m_model == model)
        return;
    m_model = std::make_unique<Model>(model);
    int stripOffset = 0;
    // Must be read before the widgets are removed below. The strip class has no Q_OBJECT, so it is
    // looked up as a QScrollArea by its object name.
    if (auto* strip = findChild<QScrollArea*>(QStringLiteral("ranks-benchmark-chips")))
        stripOffset = strip->horizontalScrollBar()->value();
    QString focusedChip;
    for (BenchmarkChip* chip : m_chips)
        if (chip->hasFocus())
            focusedChip = chip->objectName();
    // The list would otherwise keep pointers to chips that are about to be deleted.
    m_chips.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // Out of the view at once, so the old chips are never found or shown beside the new.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deleted later because one of these widgets may still be handling the event that led
            // here.
            w->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete its widget.
        delete item;
    }
    if (model.coach) {
        auto* link = new BCButton(QStringLiteral("Team benchmarks and targets"), QStringLiteral("slider.horizontal.3"),
                                  BCButton::Variant::link, BCButton::Size::small, false, false,
                                  [this] { emit teamBenchmarksRequested(); });
        link->setObjectName(QStringLiteral("ranks-team-benchmarks"));
        m_layout->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("ranks-benchmark-boards"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(16);
    m_layout->addWidget(area);
    if (!model.hasStores)
        return;
    // An error or a running load takes over the area only while no Benchmark is held. Once some
    // are, a reload or its failure leaves the boards in view.
    if (model.cardsError && model.benchmarks.isEmpty()) {
        // The retry may be pressed after a change of team has removed this store; the pointer is
        // then null and the retry does nothing.
        QPointer<PlayerCardStore> cards = m_cards;
        areaLayout->addWidget(new RecoveryView(QStringLiteral("Team boards couldn’t load"), *model.cardsError,
                                               [cards] { return lensReloadCards(cards); }));
        return;
    }
    if (model.loading && model.benchmarks.isEmpty()) {
        areaLayout->addWidget(new BCProgressBar(QStringLiteral("Loading team boards…"), std::nullopt));
        return;
    }
    // A team can have Benchmarks with none of them on the card: five held and all five off the
    // card still ends in the empty message.
    const QList<Benchmark> onCard = onCardBenchmarks();
    if (onCard.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("ranks-benchmarks-empty"));
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->addWidget(new BCSymbolLabel(QStringLiteral("list.number"), [] { return BC::Typography::title1(); },
                                                 BC::Colors::muted),
                               0, Qt::AlignHCenter);
        auto* title = new BCTextLabel(QStringLiteral("No Benchmarks yet"), [] { return BC::Typography::title3(); },
                                      BC::Colors::ink);
        title->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(title);
        auto* text = new BCTextLabel(QStringLiteral("Boards appear once your coach picks the Team’s Benchmarks."),
                                     [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        emptyLayout->addWidget(text);
        areaLayout->addWidget(empty);
        return;
    }
    auto* scroll = new BenchmarkChipStrip;
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    for (const Benchmark& b : onCard) {
        auto* chip = new BenchmarkChip(b, model.selection == b.id);
        // Copied for the click handler, which runs long after this loop and its list are gone.
        const QString id = b.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { select(id); });
        m_chips.append(chip);
        rowLayout->addWidget(chip);
    }
    // Keeps the chips together on the left when they are narrower than the strip.
    rowLayout->addStretch(1);
    scroll->setWidget(row);
    scroll->watch(m_chips);
    // There is no vertical scrolling in the strip, so it has to be as high as the row of chips.
    scroll->setFixedHeight(row->sizeHint().height());
    areaLayout->addWidget(scroll);
    // The strip is made again with each render: it keeps where it was scrolled to, and the
    // chip that had the keyboard (a choice by Space) keeps it, in view.
    QPointer<BenchmarkChipStrip> strip(scroll);
    QPointer<BenchmarkChip> focusChip;
    for (BenchmarkChip* chip : m_chips)
        if (chip->objectName() == focusedChip)
            focusChip = chip;
    // Waits for the layout: until the row has its width the scroll range is too short and the
    // offset would be clamped. The offset goes first, so that bringing the focused chip into view
    // moves the strip only when it has to.
    QTimer::singleShot(0, scroll, [strip, stripOffset, focusChip] {
        if (!strip)
            return;
        strip->horizontalScrollBar()->setValue(stripOffset);
        if (focusChip) {
            focusChip->setFocus(Qt::OtherFocusReason);
            strip->ensureWidgetVisible(focusChip, 16, 0);
        }
    });

    const auto selected = std::find_if(onCard.begin(), onCard.end(), [&](const Benchmark& b) { return model.selection == b.id; });
    // Nothing is selected until the first load has settled on a Benchmark, so the area ends with
    // the chips.
    if (selected == onCard.end())
        return;
    auto* header = new QVBoxLayout;
    header->setContentsMargins(0, 4, 0, 0);
    header->setSpacing(2);
    header->addWidget(new BCTextLabel(selected->name, [] { return BC::Typography::title2(); }, BC::Colors::ink));
    // Takes the board as an optional, so the header can stand before the board has arrived.
    auto* subtitle = new BCTextLabel(BoardText::boardSubtitle(*selected, model.board),
                                     [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    subtitle->setObjectName(QStringLiteral("benchmark-board-subtitle"));
    header->addWidget(subtitle);
    areaLayout->addLayout(header);
    // A held board comes before an error, so a failed refresh leaves the earlier ranking in view.
    if (model.board) {
        auto* privacy = new BCTextLabel(model.board->visibilitySummary() +
                                            QStringLiteral(" Results stay private until a player opts in. Choose for "
                                                           "yourself on any Benchmark in My card."),
                                        [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        privacy->setObjectName(QStringLiteral("benchmark-board-privacy"));
        privacy->setWordWrap(true);
        privacy->setContentsMargins(4, 0, 4, 0);
        areaLayout->addWidget(privacy);
        areaLayout->addWidget(new BenchmarkBoardList(*model.board, std::nullopt));
    } else if (model.boardsError) {
        QPointer<BenchmarkBoardStore> boards = m_boards;
        // The retry reads the board this message was made for, even if the selection has moved on
        // by then.
        const QString id = selected->id;
        areaLayout->addWidget(new RecoveryView(QStringLiteral("This board couldn’t load"), *model.boardsError,
                                               [boards, id] { return lensReloadBoard(boards, id); }));
    } else {
        areaLayout->addWidget(new BCProgressBar(QString(), std::nullopt));
    }
}
