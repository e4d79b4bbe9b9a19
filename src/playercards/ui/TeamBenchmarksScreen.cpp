/*
 * Shows a team's benchmarks in up to three sections, those from its club group, those hidden from
 * the team and its own, with actions to override, reset, hide, show, add or archive them. load()
 * makes one store per active team and fetches the benchmarks, then the club layers. The store's
 * signals lead through scheduleRender() to render(), which builds the body anew from the store.
 * Row and menu actions go through run(), which sends the store call and puts a failure into
 * m_actionError; the override sheet saves through the same store and shows its own errors.
 */
#include "playercards/ui/TeamBenchmarksScreen.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAlert.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCMenuButton.h"
#include "design/BCRefresh.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCSeparator.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

using namespace PlayerCards;

namespace {

// Actions are held outside the screen, so leaving it does not drop a change already being sent.
TaskKeeper& teamBenchmarksTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A row that is one button: its children lay out the label, the whole frame takes the press.
class TeamBenchmarkRowButton : public QAbstractButton {
public:
    // A button keeps its hint's width by default; the row's texts wrap, so it narrows with
    // its pane down to its layout's least width.
    TeamBenchmarkRowButton() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); }
    // The children sit in the layout, which QAbstractButton's own hint knows nothing of. Until a
    // layout is set the base hint stands in.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // QAbstractButton leaves painting pure virtual. The empty body makes the class usable and
    // leaves the look to the labels, icon and badge inside.
    void paintEvent(QPaintEvent*) override {}
};

// The load outlives nothing it does not hold: it keeps the store it loads into. The store
// sends through the application's backend client, which goes with the application after the
// screen: once the screen has gone (the benchmarks' requests ended with it), the layers are
// not asked for.
QCoro::Task<void> teamBenchmarksLoad(std::shared_ptr<PlayerCardStore> cards, QPointer<QObject> screen) {
    // The parameter is the strong reference: it lives in the coroutine's frame, so this plain
    // pointer stays valid over both awaits even if the screen moves to another team's store
    // meanwhile.
    PlayerCardStore* store = cards.get();
    // Not inside the try: a failure thrown here ends the whole load and reaches the caller,
    // whereas a failure of the layers is swallowed below.
    QCoro::Task<void> benchmarks = store->load(true);
    co_await std::move(benchmarks);
    if (!screen)
        co_return;
    try {
        QCoro::Task<void> layers = store->loadClubLayers();
        co_await std::move(layers);
    } catch (...) {
        // Without the layers the team reads as outside any club group until a later load.
    }
}

// Runs one store operation and reports its failure. The store and the operation, with all it
// captured, live in this frame until the end. Cancellation is passed over in silence, as is a
// failure after the screen has gone.
QCoro::Task<void> teamBenchmarksAction(QPointer<TeamBenchmarksScreen> screen, std::shared_ptr<PlayerCardStore> cards,
                                       std::function<QCoro::Task<void>(PlayerCardStore&)> operation,
                                       std::function<void(QString)> fail) {
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = operation(*cards);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isCancellation(failure) && screen)
        fail(APIError::userMessage(failure));
}

// Takes a strong reference for the length of the save. A null store means it went away while the
// sheet was open; nothing is sent then.
QCoro::Task<void> teamBenchmarkOverrideSave(std::shared_ptr<PlayerCardStore> cards, Benchmark benchmark,
                                            OverrideChange change) {
    if (!cards)
        co_return;
    QCoro::Task<void> saving = cards->overrideBenchmark(std::move(benchmark), change.floor, change.teamTarget);
    co_await std::move(saving);
}

QWidget* teamBenchmarksSection(const QString& title, QWidget* content) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new BCSectionHeader(title));
    column->addWidget(content);
    return section;
}

BCTextLabel* teamBenchmarksFootnote(const QString& text) {
    auto* label = new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    label->setWordWrap(true);
    return label;
}

// The action has the row as parent and as connection context, so it goes when render() throws the
// row away. Adding it to the row is what puts it into the menu, which is built from
// row->actions().
QAction* teamBenchmarksMenuEntry(QWidget* row, const QString& title, const QString& symbol, std::function<void()> run) {
    auto* action = new QAction(BCIcon::icon(symbol, 16, BC::Colors::ink), title, row);
    QObject::connect(action, &QAction::triggered, row, std::move(run));
    row->addAction(action);
    return action;
}

// The row's menu is its actions, by the pointer, the Menu key and Shift+F10 at the row.
void teamBenchmarksRowMenu(QWidget* row) {
    BCRowMenuBinder::install(
        row,
        [row](QWidget* parent) {
            // A new menu for each opening, so it shows the row's actions as they are now. QMenu
            // does not take ownership of actions added this way; they stay with the row.
            auto* menu = new QMenu(parent);
            menu->addActions(row->actions());
            return menu;
        });
}

} // namespace

// The override sheet, the archive question and the error alert each get the address of a member,
// m_overriding, m_archiving or m_actionError, and a function that builds the dialog from its
// value. Other methods ask for a dialog by setting the member, as run() does with m_actionError.
TeamBenchmarksScreen::TeamBenchmarksScreen(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_overrideSheet(this, &m_overriding, [this](const Benchmark& b) { return makeOverrideSheet(b); }),
      m_archiveDialog(this, &m_archiving,
                      [this](const Benchmark& b) -> QDialog* {
                          // The button captures its own copy of the benchmark, so the archiving
                          // does not depend on m_archiving still being set when it is pressed.
                          return BCAlert::make(this, QStringLiteral("Archive ") + b.name + QLatin1Char('?'),
                                               QString::fromUtf8("It leaves your team’s card. Its results stay."),
                                               {{QStringLiteral("Archive"), BCAlert::Role::destructive, [this, b] { archive(b); }},
                                                {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
                      }),
      m_errorAlert(this, &m_actionError, [this](const QString& text) -> QDialog* {
          return BCAlert::make(this, QString::fromUtf8("Couldn’t save"), text, {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
      }) {
    setObjectName(QStringLiteral("team-benchmarks"));
    setProperty("navigationTitle", QStringLiteral("Team benchmarks"));
    setWindowTitle(QStringLiteral("Team benchmarks"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 8, 20, 0);
    toolbar->addStretch(1);
    m_add = new BCMenuButton(QStringLiteral("Add Benchmark"), this);
    m_add->setObjectName(QStringLiteral("team-benchmarks-add"));
    m_addMenu = new QMenu(QStringLiteral("Add Benchmark"), m_add);
    m_add->setMenu(m_addMenu);
    toolbar->addWidget(m_add);
    outer->addLayout(toolbar);
    m_content = new ScreenContent(24, 600, false);
    outer->addWidget(m_content, 1);

    // The load task is keyed by the team's id, with an empty QVariant for no team. A change of
    // active team gives it another key below, and Refresh restarts it under the same one.
    const auto team = store.activeTeam();
    QPointer<TeamBenchmarksScreen> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->load();
        },
        team ? QVariant(team->id) : QVariant());
    connect(&store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        m_tasks->setKey(QStringLiteral("load"), team ? QVariant(team->id) : QVariant());
    });
    // The window's Refresh: the benchmarks and the club's layers again, in the same store.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // Needs m_addMenu and m_content from above. While load() has made no store this draws the
    // progress bar.
    render();
}

TeamBenchmarksScreen::~TeamBenchmarksScreen() = default;

// inherited() and own() split the list by the same test, so a benchmark lands in exactly one of
// them, and both keep the store's order.
QList<Benchmark> TeamBenchmarksScreen::inherited(const QList<Benchmark>& benchmarks) {
    QList<Benchmark> out;
    for (const Benchmark& b : benchmarks)
        if (b.clubBenchmark)
            out.append(b);
    return out;
}

QList<Benchmark> TeamBenchmarksScreen::own(const QList<Benchmark>& benchmarks) {
    QList<Benchmark> out;
    for (const Benchmark& b : benchmarks)
        if (!b.clubBenchmark)
            out.append(b);
    return out;
}

// Hidden benchmarks are read from the club layers, not from the benchmark list. Layers that have
// not loaded give an empty list, and so no hidden section.
QList<TeamClubBenchmarks::Layer> TeamBenchmarksScreen::hiddenLayers(const std::optional<TeamClubBenchmarks>& layers) {
    QList<TeamClubBenchmarks::Layer> out;
    if (layers)
        for (const auto& layer : layers->benchmarks)
            if (layer.hidden)
                out.append(layer);
    return out;
}

// The same test as the sheet's offersReset(). The two must stay alike, or a row's menu and its
// sheet would disagree on whether there is anything to reset.
bool TeamBenchmarksScreen::isOverridden(const Benchmark& b) {
    return b.clubBenchmark && (b.clubBenchmark->teamFloor || b.clubBenchmark->teamTarget);
}

// Layers not loaded and a team without a club group lead to the same second sentence.
QString TeamBenchmarksScreen::description(const std::optional<TeamClubBenchmarks>& layers) {
    if (layers && layers->clubGroup)
        return QStringLiteral("Your team inherits the ") + layers->clubGroup->name +
               QString::fromUtf8(" Benchmarks. Set your team’s values, hide one, or add your own.");
    return QString::fromUtf8("Your team isn’t in a club group, so it sets its own Benchmarks.");
}

QString TeamBenchmarksScreen::targetLine(const Benchmark& b) {
    return QStringLiteral("Target ") + formatValue(b.teamTarget, b.unit) + QString::fromUtf8(" · from ") +
           formatValue(b.floor, b.unit);
}

// Gives the club's own values even where the team has set others; targetLine() gives the ones in
// force for the team. Empty without a club layer.
QString TeamBenchmarksScreen::clubLine(const Benchmark& b) {
    if (!b.clubBenchmark)
        return {};
    return QStringLiteral("Club: ") + formatValue(b.clubBenchmark->target, b.unit) + QString::fromUtf8(" · from ") +
           formatValue(b.clubBenchmark->floor, b.unit);
}

// Prefers the catalogue key, so the name is the same from team to team: key "sprint" gives
// "team-benchmark-sprint". A benchmark without a key falls back to its id.
QString TeamBenchmarksScreen::rowIdentifier(const Benchmark& b) {
    return QStringLiteral("team-benchmark-") + b.catalogKey.value_or(b.id);
}

// Groups the catalogue in the order of allSections, leaving out items already added and sections
// with nothing left. With A (added) and B in the first section and C (added) in the second, the
// result is one group holding B.
QList<std::pair<Section, QList<CatalogItem>>> TeamBenchmarksScreen::catalogueChoices(const QList<CatalogItem>& catalog) {
    QList<std::pair<Section, QList<CatalogItem>>> out;
    for (Section section : allSections) {
        QList<CatalogItem> items;
        for (const CatalogItem& item : catalog)
            if (item.section == section && !item.added)
                items.append(item);
        if (!items.isEmpty())
            out.append({section, items});
    }
    return out;
}

// Not a coroutine itself: the store is chosen and connected at the call, and the task returned
// only does the fetching. Without an active team it returns a task that ends at once.
QCoro::Task<void> TeamBenchmarksScreen::load() {
    const auto team = m_store.activeTeam();
    if (!team)
        return []() -> QCoro::Task<void> { co_return; }();
    // The store is kept while the team is the same, so a refresh leaves the rows in place as it
    // loads. Another team gets a new store and never sees the former one's rows.
    if (!m_cards || m_cards->teamID() != team->id) {
        AppStore* central = &m_store;
        // The expiry handler captures the AppStore and not the screen, since a running load or
        // action can keep this store alive after the screen has gone.
        auto* made = new PlayerCardStore(&m_store.api(), team->id,
                                         [central](std::exception_ptr error) { central->handleSessionExpiry(error); });
        // The last reference may be dropped inside the store's own signal or at the end of one of
        // its tasks, so deletion waits for the event loop.
        m_cards = std::shared_ptr<PlayerCardStore>(made, [](PlayerCardStore* s) { s->deleteLater(); });
        for (auto signal : {&PlayerCardStore::benchmarksChanged, &PlayerCardStore::catalogChanged,
                            &PlayerCardStore::clubLayersChanged})
            connect(made, signal, this, &TeamBenchmarksScreen::scheduleRender);
        connect(made, &PlayerCardsStore::loadingChanged, this, &TeamBenchmarksScreen::scheduleRender);
        connect(made, &PlayerCardsStore::errorChanged, this, &TeamBenchmarksScreen::scheduleRender);
        // The new store is still empty, so the body is redrawn to clear away what the former
        // team's store had shown.
        scheduleRender();
    }
    return teamBenchmarksLoad(m_cards, this);
}

// Common path of the row and menu actions. It does nothing on success; the lists follow when the
// store signals a change. Without a store the request is dropped.
void TeamBenchmarksScreen::run(Operation operation) {
    if (!m_cards)
        return;
    QPointer<TeamBenchmarksScreen> self(this);
    // m_cards is copied into the task, so a change of team midway does not redirect the action: it
    // finishes on the store it began with.
    teamBenchmarksTasks().keep(teamBenchmarksAction(self, m_cards, std::move(operation), [self](QString text) {
        if (self)
            self->m_actionError = text;
    }));
}

// Clears both team values at once, the same change the sheet's reset button sends, without opening
// the sheet.
void TeamBenchmarksScreen::reset(const Benchmark& b) {
    run([b](PlayerCardStore& cards) {
        return cards.overrideBenchmark(b, coding::Patch<double>::clear(), coding::Patch<double>::clear());
    });
}

// The same store call as archive(), here for an inherited benchmark and without a question first.
// Hidden layers stay listed with a Show button that leads to showAgain().
void TeamBenchmarksScreen::hide(const Benchmark& b) {
    run([b](PlayerCardStore& cards) { return cards.deleteBenchmark(b); });
}

void TeamBenchmarksScreen::showAgain(const TeamClubBenchmarks::Layer& layer) {
    run([layer](PlayerCardStore& cards) { return cards.showClubBenchmark(layer); });
}

// Called from the confirming button of the archive dialog, not straight from the row's menu.
void TeamBenchmarksScreen::archive(const Benchmark& b) {
    run([b](PlayerCardStore& cards) { return cards.deleteBenchmark(b); });
}

void TeamBenchmarksScreen::add(const QString& catalogKey) {
    run([catalogKey](PlayerCardStore& cards) { return cards.addFromCatalog(catalogKey); });
}

// Builds the editor for one benchmark as it was when the row was drawn and joins it to the frame
// around it: Save calls pressSave(), and the content's signals drive the button's state and the
// closing.
QDialog* TeamBenchmarksScreen::makeOverrideSheet(const Benchmark& b) {
    std::optional<QString> groupName;
    if (m_cards)
        if (const auto layers = m_cards->clubLayers(); layers && layers->clubGroup)
            groupName = layers->clubGroup->name;
    // The sheet holds the store weakly, so an open sheet does not keep a former team's store
    // alive. The strong reference is taken only when a save starts.
    std::weak_ptr<PlayerCardStore> weak = m_cards;
    auto* content = new TeamBenchmarkOverrideSheet(b, groupName, [weak, b](OverrideChange change) {
        return teamBenchmarkOverrideSave(weak.lock(), b, change);
    });
    auto* sheet = new BCSheet(b.name);
    sheet->setObjectName(QStringLiteral("team-benchmark-override-sheet"));
    sheet->setContent(content);
    BCButton* save = sheet->setConfirm(QStringLiteral("Save"), [content] { content->pressSave(); });
    save->setObjectName(QStringLiteral("team-benchmark-save"));
    connect(content, &TeamBenchmarkOverrideSheet::savingChanged, sheet, [sheet](bool saving) {
        sheet->setConfirmPending(saving);
    });
    // Read once by hand, because the content sent its first refusalChanged in its constructor,
    // before the connection below existed.
    sheet->setConfirmRefusal(content->refusal());
    connect(content, &TeamBenchmarkOverrideSheet::refusalChanged, sheet,
            [sheet](const std::optional<QString>& reason) { sheet->setConfirmRefusal(reason); });
    connect(content, &TeamBenchmarkOverrideSheet::dismissRequested, sheet, &QDialog::accept);
    sheet->resize(420, 420);
    return sheet;
}

// Gathers a burst of store signals into one redraw. If loadingChanged, benchmarksChanged and
// catalogChanged arrive in one turn of the event loop, the first queues the render and the other
// two return here. It also keeps render() from running inside the store's emit.
void TeamBenchmarksScreen::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so a change signalled during render() queues another pass and is
        // not lost.
        m_renderQueued = false;
        render();
    });
}

void TeamBenchmarksScreen::rebuildAddMenu() {
    // QMenu deletes the actions it owns when cleared, and their connections go with them, so
    // repeated renders do not pile up entries.
    m_addMenu->clear();
    if (!m_cards)
        return;
    for (const auto& [section, items] : catalogueChoices(m_cards->catalog())) {
        m_addMenu->addSection(title(section));
        for (const CatalogItem& item : items) {
            QAction* action =
                m_addMenu->addAction(BCIcon::icon(symbol(item.key, item.section), 16, BC::Colors::ink), item.name);
            action->setObjectName(QStringLiteral("team-benchmarks-add-") + item.key);
            // The list being walked is a temporary that is gone when the user picks an entry, so
            // the handler captures its own copy of the key.
            const QString key = item.key;
            connect(action, &QAction::triggered, this, [this, key] { add(key); });
        }
    }
}

// The whole row is a button that opens the override sheet; reset and hide sit in its context menu.
// The handlers capture the benchmark by value, since the list it came from does not outlast
// render().
QWidget* TeamBenchmarksScreen::inheritedRow(const Benchmark& b) {
    auto* row = new TeamBenchmarkRowButton;
    row->setObjectName(rowIdentifier(b));
    row->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    line->addWidget(new BenchmarkIconTile(symbol(b.catalogKey, b.section), 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new BCTextLabel(b.name, [] { return BC::Typography::headline(); }, BC::Colors::ink);
    // Names are shown letter for letter; with automatic detection a name that looks like markup
    // would be rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    texts->addWidget(new BCTextLabel(
        BCSeparator::kept(targetLine(b)), [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    const bool overridden = isOverridden(b);
    if (overridden) {
        auto* club = new BCTextLabel(
            BCSeparator::kept(clubLine(b)), [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        club->setObjectName(QStringLiteral("team-benchmark-club-line"));
        texts->addWidget(club);
    }
    line->addLayout(texts, 1);
    auto* badge = overridden ? new BCBadge(QStringLiteral("Your value"), QStringLiteral("pencil"), BCBadge::Tone::warning, true)
                             : new BCBadge(QStringLiteral("Club value"), QStringLiteral("building.2"),
                                           BCBadge::Tone::success, true);
    line->addWidget(badge);
    // The row is read out as one button, so its name gathers what the labels show, in the form
    // "name, target line, club line, badge". The club line is there only when the team has set a
    // value.
    QStringList spoken{b.name, targetLine(b)};
    if (overridden)
        spoken << clubLine(b);
    spoken << badge->text();
    row->setAccessibleName(spoken.join(QStringLiteral(", ")));
    row->setAccessibleDescription(QString::fromUtf8("Sets your team’s values"));
    connect(row, &QAbstractButton::clicked, this, [this, b] { openOverride(b); });
    teamBenchmarksRowMenu(row);
    QAction* reset = teamBenchmarksMenuEntry(row, QStringLiteral("Reset to Club Value"), QStringLiteral("arrow.uturn.backward"),
                                          [this, b] { this->reset(b); });
    // Without a team value the entry stays in the menu but greyed, so the menu has the same
    // entries on each inherited row.
    reset->setEnabled(overridden);
    teamBenchmarksMenuEntry(row, QStringLiteral("Hide for Your Team"), QStringLiteral("eye.slash"), [this, b] { hide(b); });
    return row;
}

// A plain widget, unlike inheritedRow(): a benchmark of the team's own has no club values to
// override, so a click opens nothing and archiving through the menu is its one action.
QWidget* TeamBenchmarksScreen::ownRow(const Benchmark& b) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    line->addWidget(new BenchmarkIconTile(symbol(b.catalogKey, b.section), 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new BCTextLabel(b.name, [] { return BC::Typography::headline(); }, BC::Colors::ink);
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    texts->addWidget(new BCTextLabel(
        BCSeparator::kept(targetLine(b)), [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    line->addLayout(texts, 1);
    row->setAccessibleName(b.name + QStringLiteral(", ") + targetLine(b));
    row->setProperty("benchmarkID", b.id);
    // The row takes the keyboard, so that its menu opens by keys too.
    row->setFocusPolicy(Qt::StrongFocus);
    row->setProperty("bc.focusRing", true);
    teamBenchmarksRowMenu(row);
    // Goes through askArchive() and not archive(), so that the user is asked before anything is
    // sent.
    teamBenchmarksMenuEntry(row, QString::fromUtf8("Archive…"), QStringLiteral("archivebox"), [this, b] { askArchive(b); });
    return row;
}

QWidget* TeamBenchmarksScreen::hiddenRow(const TeamClubBenchmarks::Layer& layer) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    auto* name = new BCTextLabel(layer.name, [] { return BC::Typography::headline(); }, BC::Colors::muted);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name, 1);
    auto* show = new BCButton(QStringLiteral("Show"), QString(), BCButtonStyle::Variant::outline, BCButtonStyle::Size::small,
                              false, false, [this, layer] { showAgain(layer); });
    show->setObjectName(QStringLiteral("team-benchmark-show-") + layer.id);
    // Several buttons in this section may all read "Show"; the spoken name tells them apart, as in
    // "Show Sprint again".
    show->setAccessibleName(QStringLiteral("Show ") + layer.name + QStringLiteral(" again"));
    line->addWidget(show);
    return row;
}

// Builds the body from nothing each time. The cases are tried in order: a failed load with nothing
// to show, then still loading, then the sections. Call it through scheduleRender() when reacting
// to a store signal.
void TeamBenchmarksScreen::render() {
    rebuildAddMenu();
    if (m_body) {
        // Out of the tree at once (a row's action may still be running).
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_content->addWidget(m_body);
    // The failure view takes over only while there are no benchmarks. A refresh that fails with
    // rows already loaded leaves those rows on screen.
    if (m_cards && m_cards->benchmarks().isEmpty() && m_cards->error()) {
        std::weak_ptr<PlayerCardStore> weak = m_cards;
        const QPointer<QObject> screen(this);
        auto* failure = new RecoveryView(QString::fromUtf8("Benchmarks couldn’t load"), *m_cards->error(), [weak, screen] {
            // Retrying loads into the store this view was drawn for. If that store has been
            // replaced and let go, the lock fails and the retry ends at once.
            if (auto cards = weak.lock())
                return teamBenchmarksLoad(cards, screen);
            return []() -> QCoro::Task<void> { co_return; }();
        });
        failure->setObjectName(QStringLiteral("team-benchmarks-failed"));
        column->addWidget(failure);
        return;
    }
    // Loading alone is not enough for the progress bar: a refresh over existing rows keeps showing
    // them.
    if (!m_cards || (m_cards->loading() && m_cards->benchmarks().isEmpty())) {
        auto* progress = new BCProgressBar(QString::fromUtf8("Loading benchmarks…"), std::nullopt);
        progress->setObjectName(QStringLiteral("team-benchmarks-loading"));
        column->addWidget(progress);
        return;
    }
    const QList<Benchmark> benchmarks = m_cards->benchmarks();
    const auto layers = m_cards->clubLayers();
    auto* about = teamBenchmarksFootnote(description(layers));
    about->setObjectName(QStringLiteral("team-benchmarks-description"));
    column->addWidget(about);
    const QList<Benchmark> fromClub = inherited(benchmarks);
    // The section is titled with the group's name, so it needs loaded layers that name a group as
    // well as inherited rows.
    if (layers && layers->clubGroup && !fromClub.isEmpty()) {
        auto* list = new BCGroupedList;
        for (const Benchmark& b : fromClub)
            list->addRow(inheritedRow(b));
        auto* section = teamBenchmarksSection(QStringLiteral("From ") + layers->clubGroup->name, list);
        section->setObjectName(QStringLiteral("team-benchmarks-club"));
        column->addWidget(section);
    }
    const auto hidden = hiddenLayers(layers);
    if (!hidden.isEmpty()) {
        auto* list = new BCGroupedList;
        for (const auto& layer : hidden)
            list->addRow(hiddenRow(layer));
        auto* section = teamBenchmarksSection(QStringLiteral("Hidden for your team"), list);
        section->setObjectName(QStringLiteral("team-benchmarks-hidden"));
        column->addWidget(section);
    }
    const QList<Benchmark> ours = own(benchmarks);
    QWidget* ownContent = nullptr;
    // This section is shown even when empty, with a hint in place of the list, whereas the two
    // above are left out when they have no rows.
    if (ours.isEmpty()) {
        ownContent = teamBenchmarksFootnote(QStringLiteral("Add Benchmarks only your team tests with +."));
    } else {
        auto* list = new BCGroupedList;
        for (const Benchmark& b : ours)
            list->addRow(ownRow(b));
        ownContent = list;
    }
    auto* section = teamBenchmarksSection(QStringLiteral("Your own"), ownContent);
    section->setObjectName(QStringLiteral("team-benchmarks-own"));
    column->addWidget(section);
}
