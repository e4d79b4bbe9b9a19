/*
 * Builds the page from a snapshot of the active team's board store. Store signals, a bootstrap
 * change and the opt-in switch call scheduleRender(), which queues one render(); render() rebuilds
 * the body only when the new snapshot differs from the last. The data comes in through load(),
 * which needs the store that ensureStore() makes, so ensureStore() must run first. The section
 * builders fill part pointers such as m_optIn and m_boardList, which hold until the next rebuild.
 * A toggle runs saveChoice(), which locks the switch, writes through the store and then drops the
 * snapshot to force a rebuild.
 */
#include "playercards/ui/BenchmarkDetailScreen.h"
#include "design/BCCheckBox.h"
#include "design/BCFocusReturn.h"
#include "design/BCRefresh.h"

#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkSummaryCard.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

using namespace PlayerCards;

namespace {

// Saves started from the opt-in switch run to their end even when the screen closes.
TaskKeeper& benchmarkDetailTasks() {
    // One keeper for the whole process, shared by all instances of the screen, so it does not go
    // away with any of them.
    static TaskKeeper keeper;
    return keeper;
}

BCTextLabel* detailText(const QString& text, BCTextLabel::FontFunction font, BCColor color) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    label->setWordWrap(true);
    return label;
}

// The reward row's tinted, rounded ground.
class BenchmarkRewardRow : public QWidget {
public:
    explicit BenchmarkRewardRow(RewardKind kind, QWidget* parent = nullptr) : QWidget(parent), m_kind(kind) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const BCColor fill = m_kind == RewardKind::teamPoints ? BC::Colors::selected : BC::Colors::violetSurface;
        // The colour is resolved on each paint, so a repaint after a change of colour scheme picks
        // up the right shade without a rebuild.
        p.setBrush(fill.resolve(BCEnvironment::instance().colorScheme(this)));
        p.drawPath(BC::roundedRect(QRectF(rect()), 16));
    }

private:
    RewardKind m_kind;
};

} // namespace

// What render() draws from, compared as a whole to decide if a rebuild is needed. Any new state
// that the page shows must become a field here, or a change in that state alone would be skipped
// as equal.
struct BenchmarkDetailScreen::Model {
    // Tells a missing store (blank body) from a store with nothing loaded yet (progress bar).
    bool hasStore = false;
    std::optional<BenchmarkHistory> history;
    std::optional<Board> board;
    std::optional<ClubBoard> clubBoard;
    // Empty while the choice is not known, which is different from false: the switch is then off
    // and disabled.
    std::optional<bool> optedIn;
    std::optional<QString> error;
    // Part of the comparison so that the start of a save causes a rebuild, which draws the switch
    // disabled.
    bool saving = false;
    bool operator==(const Model&) const = default;
};

BenchmarkDetailScreen::BenchmarkDetailScreen(AppStore& store, QString benchmarkID, QWidget* parent)
    : QWidget(parent), m_store(store), m_benchmarkID(std::move(benchmarkID)), m_tasks(new BCViewTasks(this)) {
    setObjectName(QStringLiteral("benchmark-detail"));
    setWindowTitle(title());
    setProperty("navigationTitle", title());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new ScreenContent(20, 600, false);
    outer->addWidget(m_content);
    // render() empties and refills this one widget's layout, while the ScreenContent around it
    // stays for the life of the screen.
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(20);
    m_content->addWidget(m_body);

    // The key is the active team's id, or an invalid QVariant without a team. It must be formed
    // the same way here and where the task is set up below.
    connect(&store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        m_tasks->setKey(QStringLiteral("load"), team ? QVariant(team->id) : QVariant());
    });
    connect(&store, &AppStore::bootstrapChanged, this, &BenchmarkDetailScreen::scheduleRender);
    QPointer<BenchmarkDetailScreen> self(this);
    const auto team = store.activeTeam();
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_store.activeTeam())
                co_return;
            // Runs before load() because the store pointer is passed by value: load() works on the
            // store that m_boards holds at this moment.
            self->ensureStore();
            co_await load(&self->m_store, self->m_boards, self->m_benchmarkID);
        },
        team ? QVariant(team->id) : QVariant());
    BCRefresh::provide(this, [self] {
        if (self)
            benchmarkDetailTasks().keep(self->refresh());
    });
    // m_model is still null here, so this first render cannot be skipped as unchanged.
    render();
}

// Defined here because Model is only declared in the header, and unique_ptr needs the complete
// type to delete it.
BenchmarkDetailScreen::~BenchmarkDetailScreen() = default;

// Gives the plain word until the store holds a history for this very Benchmark; a history with
// another id does not lend its name.
QString BenchmarkDetailScreen::title() const {
    if (m_boards)
        if (const auto history = m_boards->history(); history && history->benchmark.id == m_benchmarkID)
            return history->benchmark.name;
    return QStringLiteral("Benchmark");
}

// Does nothing while the store already belongs to the active team, so repeated calls keep the
// loaded data. After a team switch the old store is dropped with deleteLater() and QPointers to it
// turn null once it is gone.
void BenchmarkDetailScreen::ensureStore() {
    const auto team = m_store.activeTeam();
    if (!team || (m_boards && m_boards->teamID() == team->id))
        return;
    if (m_boards)
        m_boards->deleteLater();
    // The handler captures the AppStore and not the screen, so reporting an expired session does
    // not go through this widget.
    AppStore* central = &m_store;
    m_boards = new BenchmarkBoardStore(&m_store.api(), team->id,
                                       [central](std::exception_ptr error) { central->handleSessionExpiry(error); },
                                       this);
    // The list works because these four signals have the same member pointer type. errorChanged is
    // declared in the base class PlayerCardsStore, which makes its type different, so it is
    // connected separately.
    for (auto signal : {&BenchmarkBoardStore::historyChanged, &BenchmarkBoardStore::boardsChanged,
                        &BenchmarkBoardStore::clubBoardsChanged, &BenchmarkBoardStore::optedInChanged})
        connect(m_boards, signal, this, &BenchmarkDetailScreen::scheduleRender);
    connect(m_boards, &PlayerCardsStore::errorChanged, this, &BenchmarkDetailScreen::scheduleRender);
    // Having a store changes the snapshot by itself: the page goes from blank to the progress bar
    // before any data arrives.
    scheduleRender();
}

// Static, with its parameters taken by value, so the coroutine frame keeps its own copies and does
// not read the screen after a suspension. Without a store or a bootstrap it returns with nothing
// loaded.
QCoro::Task<void> BenchmarkDetailScreen::load(AppStore* store, QPointer<BenchmarkBoardStore> boards,
                                              QString benchmarkID) {
    if (!boards || !store->bootstrap())
        co_return;
    const QString memberID = store->bootstrap()->user.id;
    // A QCoro task starts when it is called, so the three loads are under way before the first
    // co_await. Awaiting each call in place would run them one after the other. The store is not
    // touched here after the first suspension.
    auto history = boards->perform(boards->loadHistory(memberID, benchmarkID));
    auto board = boards->perform(boards->loadBoard(benchmarkID));
    auto clubBoard = boards->loadClubBoard(benchmarkID);
    co_await std::move(history);
    co_await std::move(board);
    co_await std::move(clubBoard);
}

QCoro::Task<void> BenchmarkDetailScreen::refresh() {
    QPointer<BenchmarkDetailScreen> self(this);
    if (!m_boards)
        co_return;
    co_await load(&m_store, m_boards, m_benchmarkID);
    (void)self;
}

// Counts the players shown, not playerCount. A count of 1 gives "Youth · 1 player", while 0 gives
// "Youth · 0 players".
QString BenchmarkDetailScreen::clubBoardNote(const ClubBoard& clubBoard) {
    return clubBoard.clubGroup.name + QStringLiteral(" · ") + QString::number(clubBoard.shownCount) +
           (clubBoard.shownCount == 1 ? QStringLiteral(" player") : QStringLiteral(" players"));
}

// A group with teamCount 1 gives nothing, so the opt-in card then speaks of team boards alone;
// with 2 it gives the group's name.
std::optional<QString> BenchmarkDetailScreen::optInGroupName(const std::optional<Board>& board) {
    if (board && board->clubGroup && board->clubGroup->teamCount > 1)
        return board->clubGroup->name;
    return std::nullopt;
}

// Looked up by the object name that rewardSection() sets, so the two strings must stay the same.
QWidget* BenchmarkDetailScreen::rewardRow() const {
    return findChild<QWidget*>(QStringLiteral("benchmark-reward"));
}

// Several changes in one turn of the event loop end in one render. The timer has this screen as
// its context, so it does not fire after the screen is destroyed.
void BenchmarkDetailScreen::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rendering, so a change raised during render() can queue another pass
        // instead of being lost.
        m_renderQueued = false;
        // A rebuild replaces the widgets, including one that may hold the keyboard focus.
        BCFocusReturn::keepAcross(this, [this] { render(); });
    });
}

void BenchmarkDetailScreen::render() {
    Model model;
    model.hasStore = m_boards;
    if (m_boards) {
        model.history = m_boards->history();
        const auto boards = m_boards->boards();
        // Checked first because value() gives a default Board for a missing id, which would pass
        // for a loaded, empty board.
        if (boards.contains(m_benchmarkID))
            model.board = boards.value(m_benchmarkID);
        const auto clubBoards = m_boards->clubBoards();
        if (clubBoards.contains(m_benchmarkID))
            model.clubBoard = clubBoards.value(m_benchmarkID);
        model.optedIn = m_boards->optedIn();
        model.error = m_boards->error();
    }
    model.saving = m_savingChoice;
    // Signals that leave the shown state as it was stop here, so the existing widgets and their
    // state survive.
    if (m_model && *m_model == model)
        return;
    m_model = std::make_unique<Model>(model);
    setWindowTitle(title());
    setProperty("navigationTitle", title());
    // Sent on each rebuild, even when the name is the same, so listeners must accept repeats.
    emit titleChanged();

    // These point into the widgets removed below. They are cleared first, so a part that is not
    // built again reads as null.
    m_summary = nullptr;
    m_optIn = nullptr;
    m_boardList = nullptr;
    m_progress = nullptr;
    m_recovery = nullptr;
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (!model.hasStore)
        return;
    // History is tested before the error, so once it is loaded a later failure does not replace
    // the page with the recovery view.
    if (model.history && model.history->benchmark.id == m_benchmarkID) {
        const BenchmarkHistory& history = *model.history;
        m_summary = new BenchmarkSummaryCard(history);
        m_bodyLayout->addWidget(m_summary);
        if (history.reward)
            m_bodyLayout->addWidget(rewardSection(history));
        if (history.benchmark.description)
            m_bodyLayout->addWidget(measuredSection(*history.benchmark.description));
        // The club board takes the place of the team board only when it spans more than one team.
        // With teamCount 1, or no club board loaded, the team board is shown.
        if (model.clubBoard && model.clubBoard->teamCount > 1)
            m_bodyLayout->addWidget(clubBoardSection(*model.clubBoard, model.optedIn));
        else
            m_bodyLayout->addWidget(teamBoardSection(model.board, model.optedIn));
        return;
    }
    if (model.error) {
        // The retry keeps its own copies because the next rebuild deletes this view while the load
        // may still be running. If the store has gone by then, load() returns at once.
        QPointer<BenchmarkBoardStore> boards = m_boards;
        AppStore* store = &m_store;
        const QString id = m_benchmarkID;
        m_recovery = new RecoveryView(QStringLiteral("This Benchmark couldn’t load"), *model.error,
                                      [store, boards, id]() -> QCoro::Task<void> { return load(store, boards, id); });
        m_bodyLayout->addWidget(m_recovery);
        return;
    }
    // Neither history nor error yet. A board that arrives before the history does not end this
    // state.
    m_progress = new BCProgressBar(QStringLiteral("Loading your history…"), std::nullopt);
    m_bodyLayout->addWidget(m_progress);
}

// Needs history.reward to be set, which render() checks before the call.
QWidget* BenchmarkDetailScreen::rewardSection(const BenchmarkHistory& history) {
    const auto& offer = *history.reward;
    auto* row = new BenchmarkRewardRow(offer.kind);
    row->setObjectName(QStringLiteral("benchmark-reward"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    const bool points = offer.kind == RewardKind::teamPoints;
    auto* icon = new BCSymbolLabel(points ? QStringLiteral("chart.bar.fill") : QStringLiteral("circle.hexagongrid.fill"),
                                   [] { return BC::Typography::title3(); },
                                   points ? BC::Colors::accent : BC::Colors::violet);
    BCAccessible::setHidden(icon);
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString line = history.rewardLine().value_or(QString());
    texts->addWidget(detailText(line, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    // The row is read out as one element, so its spoken name joins both lines: the reward line,
    // then ", Set for you by " and the name when setBy is given.
    QString spoken = line;
    if (offer.setBy) {
        const QString by = QStringLiteral("Set for you by ") + *offer.setBy;
        texts->addWidget(detailText(by, [] { return BC::Typography::footnote(); }, BC::Colors::muted));
        spoken += QStringLiteral(", ") + by;
    }
    layout->addLayout(texts, 1);
    BCAccessible::setCombined(row);
    row->setAccessibleName(spoken);
    return row;
}

QWidget* BenchmarkDetailScreen::measuredSection(const QString& description) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new BCSectionHeader(QStringLiteral("How it’s measured")));
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->addWidget(detailText(description, [] { return BC::Typography::callout(); }, BC::Colors::ink));
    layout->addWidget(surface);
    return section;
}

QWidget* BenchmarkDetailScreen::teamBoardSection(const std::optional<Board>& board, std::optional<bool> optedIn) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Stays null when the board has no last Test Day, and the header then gets no note.
    BCTextLabel* note = nullptr;
    if (board && board->lastTestDay)
        note = new BCTextLabel(QStringLiteral("Test Day ") + dayLabel(board->lastTestDay->startedAt),
                               [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    layout->addWidget(new BCSectionHeader(QStringLiteral("Team board"), note));
    // Before the board has loaded, the section still shows its header and the opt-in card, and
    // m_boardList stays null.
    if (board) {
        m_boardList = new BenchmarkBoardList(*board, 5);
        layout->addWidget(m_boardList);
    }
    layout->addWidget(optInCard(optInGroupName(board), optedIn));
    return section;
}

QWidget* BenchmarkDetailScreen::clubBoardSection(const ClubBoard& clubBoard, std::optional<bool> optedIn) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("club-board"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QString group = clubBoard.clubGroup.name;
    layout->addWidget(new BCSectionHeader(
        QStringLiteral("Club board"),
        new BCTextLabel(clubBoardNote(clubBoard), [] { return BC::Typography::footnote(); }, BC::Colors::muted)));
    // The list widget takes a Board, so the club board's fields are copied into one. lastTestDay
    // and clubGroup are not filled in; a further field that the list is to show must be copied
    // here too.
    Board asBoard;
    asBoard.benchmark = clubBoard.benchmark;
    asBoard.entries = clubBoard.entries;
    asBoard.optedIn = clubBoard.optedIn;
    asBoard.shownCount = clubBoard.shownCount;
    asBoard.playerCount = clubBoard.playerCount;
    m_boardList = new BenchmarkBoardList(asBoard, 5);
    layout->addWidget(m_boardList);
    auto* explained = detailText(QStringLiteral("Only players who chose to show on boards appear here, from every ") +
                                     group + QStringLiteral(" team."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    explained->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(explained);
    layout->addWidget(optInCard(group, optedIn));
    return section;
}

// The group name decides both texts. With "Youth" the card says that every Youth team in the club
// sees the result; without a name it speaks of teammates only.
QWidget* BenchmarkDetailScreen::optInCard(const std::optional<QString>& groupName, std::optional<bool> optedIn) {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    card->setObjectName(QStringLiteral("board-opt-in"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString heading = groupName ? QStringLiteral("Show me on boards") : QStringLiteral("Show me on team boards");
    const QString explained =
        groupName ? QStringLiteral("Your teammates and every ") + *groupName +
                        QStringLiteral(" team in the club see your latest result. Your card stays private.")
                  : QStringLiteral("Teammates see your latest result on each team board. Your card stays private.");
    texts->addWidget(detailText(heading, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    texts->addWidget(detailText(explained, [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    layout->addLayout(texts, 1);
    m_optIn = new BCCheckBox;
    m_optIn->setAccessibleName(heading);
    m_optIn->setAccessibleDescription(explained);
    // Set before toggled is connected, so drawing the stored choice does not start a save.
    m_optIn->setChecked(optedIn.value_or(false));
    // Locked while the choice is unknown, since a click would answer for a value not yet loaded,
    // and while a save is running.
    m_optIn->setEnabled(optedIn.has_value() && !m_savingChoice);
    connect(m_optIn, &QCheckBox::toggled, this, [this](bool on) { saveChoice(on); });
    layout->addWidget(m_optIn, 0, Qt::AlignVCenter);
    return card;
}

// One save at a time: m_savingChoice turns away a second toggle that comes before the queued
// render has disabled the switch.
void BenchmarkDetailScreen::saveChoice(bool optedIn) {
    if (!m_boards || m_savingChoice)
        return;
    m_savingChoice = true;
    scheduleRender();
    QPointer<BenchmarkDetailScreen> self(this);
    // The choice goes to the store that was current at the toggle, even if the active team changes
    // during the save.
    QPointer<BenchmarkBoardStore> boards = m_boards;
    QPointer<AppStore> store = &m_store;
    benchmarkDetailTasks().start([self, boards, store, optedIn](CancellationToken) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            if (boards)
                co_await boards->setOptedIn(optedIn);
        } catch (...) {
            // Kept instead of rethrown, so the clean-up below runs after success and failure
            // alike.
            failure = std::current_exception();
        }
        if (failure && store)
            store->handleSessionExpiry(failure);
        if (self) {
            self->m_savingChoice = false;
            // If the save ends before the queued render has run, a failed save leaves a snapshot
            // equal to the old one. Without the reset, render() would skip it and the switch would
            // stay where the player put it instead of returning to the stored choice.
            self->m_model.reset();
            self->scheduleRender();
        }
    });
}
