/*
 * Draws the page where a coach picks players for one event and asks for groups, and keeps it in
 * step with AppStore. Store signals go to storeChanged, which compares keys and starts reloads;
 * refreshLineup awaits the store and puts the loaded players in m_draft. Clicks change m_draft
 * too, and requestGroups starts runGenerate, which hands its result back to the draft. These
 * changes end in scheduleRender, and render rebuilds the body from the draft, the refresh flags
 * and the store. The coroutines hold the page by QPointer and must test it after an await, since
 * it can be gone by then.
 */
#include "planner/desktop/TrainingGroupsInspector.h"
#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "base/Counted.h"
#include "planner/desktop/TrainingInspectorParts.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/PlannerTasks.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Plain text is set because the words include player names and error messages: QLabel's automatic
// detection could read a name such as "<b>Sam</b>" as markup.
BCTextLabel* groupsInspectorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent,
                                 const QString& id = {}) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

QFont groupsInspectorStrong() { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); }

QWidget* groupsInspectorProgress(const QString& text, QWidget* parent, const QString& id = {}) {
    auto* line = new QWidget(parent);
    if (!id.isEmpty())
        line->setObjectName(id);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(line);
    // A range of 0 to 0 puts QProgressBar in its busy state, a moving bar without a percentage, as
    // the page knows that a load is running but not how far it is.
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    layout->addWidget(bar);
    auto* label = new QLabel(text, line);
    label->setObjectName(QStringLiteral("trainingProgressText"));
    layout->addWidget(label);
    layout->addStretch(1);
    return line;
}

} // namespace

// Builds the parts that last as long as the page: the header, m_unavailable and the m_dynamic box.
// render replaces the children of m_dynamic again and again, so a widget that has to survive a
// redraw belongs in the page's own layout.
TrainingGroupsInspector::TrainingGroupsInspector(AppStore& app, QString eventID, QWidget* parent)
    : QWidget(parent), m_app(app), m_eventID(std::move(eventID)) {
    setObjectName(QStringLiteral("plannerTeamsInspector"));
    QVBoxLayout* layout = traininginspector::inspectorScrollPage(this);
    QWidget* page = layout->parentWidget();
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(groupsInspectorText(QStringLiteral("Team Generator"), [] { return BC::Typography::headline(); },
                                          BC::Colors::ink, page));
    header->addWidget(groupsInspectorText(
        QStringLiteral("Create balanced training groups from Going attendees. Deselect fixed setters or anyone you "
                       "want to exclude from generation."),
        [] { return BC::Typography::callout(); }, BC::Colors::muted, page));
    layout->addLayout(header);
    m_unavailable = groupsInspectorText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted, page,
                                        QStringLiteral("plannerTeamsUnavailable"));
    layout->addWidget(m_unavailable);
    m_dynamic = new QWidget(page);
    auto* dynamic = new QVBoxLayout(m_dynamic);
    dynamic->setContentsMargins(0, 0, 0, 0);
    dynamic->setSpacing(16);
    layout->addWidget(m_dynamic);
    layout->addStretch(1);

    // Both values are taken before the signals are connected, so the first signal is compared with
    // the state at construction. Left at their defaults, they could make an unrelated signal look
    // like a new key and start a reload.
    m_seenKey = refreshKey();
    m_seenLoading = loadingPlayers();
    // One handler serves all these signals, because storeChanged finds out by comparison what
    // changed. A further store value read by the derived methods or render needs its signal in
    // this list, or the page would show it late.
    for (auto signal : {&AppStore::scopeChanged, &AppStore::eventVersionsChanged, &AppStore::attendeesChanged,
                        &AppStore::loadingTrainingPlayersChanged, &AppStore::trainingPlayersChanged,
                        &AppStore::trainingPlayerErrorsChanged, &AppStore::detailsChanged, &AppStore::detailErrorsChanged,
                        &AppStore::generatingGroupsChanged, &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_app, signal, this, [this] { storeChanged(); });
    m_tasks = new BCViewTasks(this);
    // The lineup loads when the page first shows; the page is kept while hidden, so later
    // showings keep its groups.
    m_tasks->task(QStringLiteral("lineup"), [self = QPointer(this)](CancellationToken) { return firstLoad(self); });
    render();
}

// --- Derived ---------------------------------------------------------------------------------

TrainingGroupsInspector::RefreshKey TrainingGroupsInspector::refreshKey() const {
    // The key tells which lineup an answer belongs to: the coroutines take one before an await and
    // compare it afterwards. Its optionals keep "not in the store" apart from a real value.
    // Without an attendees entry goingIDs has no value, while an entry in which nobody is going
    // gives an empty set, and the two compare unequal.
    RefreshKey key;
    key.scope = m_app.scope();
    const auto versions = m_app.eventVersions();
    if (versions.contains(m_eventID))
        key.eventVersion = versions.value(m_eventID);
    const auto attendees = m_app.attendees();
    if (attendees.contains(m_eventID)) {
        // A set, so attendees arriving in another order leave the key unchanged, as does a member
        // moving between two answers that are not going.
        QSet<QString> going;
        for (const Attendee& attendee : attendees.value(m_eventID))
            if (attendee.status == ResponseStatus::going)
                going.insert(attendee.user.id);
        key.goingIDs = going;
    }
    return key;
}

// Both sides are optional, so an event without a team matches having no active team. An event
// whose details are not loaded also reads as having no team, so with an active team the result is
// false until they arrive. showsGenerator therefore tests for loaded details separately.
bool TrainingGroupsInspector::groupsAvailable() const {
    if (!m_app.isCoach())
        return false;
    const auto details = m_app.details();
    const std::optional<QString> eventTeam =
        details.contains(m_eventID) ? details.value(m_eventID).event.teamId : std::nullopt;
    const auto team = m_app.activeTeam();
    const std::optional<QString> activeTeam = team ? std::optional(team->id) : std::nullopt;
    return eventTeam == activeTeam;
}

// Wider than groupsAvailable: while the event's details are absent, a coach already sees the body
// with its loading line or error. refreshLineup depends on this, as it starts only when this is
// true and is itself what fetches the missing details.
bool TrainingGroupsInspector::showsGenerator() const {
    return m_app.isCoach() && (!m_app.details().contains(m_eventID) || groupsAvailable());
}

// A players error wins over a detail error when the store holds both. Either one makes
// lineupIsReady false and so blocks generation.
std::optional<QString> TrainingGroupsInspector::lineupError() const {
    const auto players = m_app.trainingPlayerErrors();
    if (players.contains(m_eventID))
        return players.value(m_eventID);
    const auto details = m_app.detailErrors();
    if (details.contains(m_eventID))
        return details.value(m_eventID);
    return std::nullopt;
}

bool TrainingGroupsInspector::loadingPlayers() const { return m_app.loadingTrainingPlayers().contains(m_eventID); }

// Asks both the draft and the store, because either can be behind: the draft may be marked stale
// while the store still holds players, or a reload may be waiting (m_refreshNeeded) or running
// (m_refreshing).
bool TrainingGroupsInspector::lineupIsReady() const {
    return groupsAvailable() && m_draft.candidatesAreCurrent && !m_refreshing && !m_refreshNeeded && !loadingPlayers() &&
           !lineupError() && m_app.trainingPlayers().contains(m_eventID);
}

// The draft knows of the request this page made; the store's set covers one running for the same
// event wherever it was started. Either locks the selection, the generate button and both retries
// in render.
bool TrainingGroupsInspector::isGenerating() const {
    return m_draft.generation.has_value() || m_app.generatingGroups().contains(m_eventID);
}

// The limits match the hints in render: 1 and 101 selected are refused, 2 and 100 pass. Change
// them in both places together.
bool TrainingGroupsInspector::canGenerate() const {
    const qsizetype selected = m_draft.selectedIDs.size();
    return m_draft.candidatesAreCurrent && selected >= 2 && selected <= 100 && !m_draft.generation && lineupIsReady() &&
           !isGenerating();
}

// --- Lineup ----------------------------------------------------------------------------------

void TrainingGroupsInspector::pruneToKey(const RefreshKey& key) {
    // key.goingIDs has no value when the store holds no attendees for the event, so the draft is
    // told "unknown" and not "nobody is going".
    m_draft.markCandidatesStale(key.goingIDs);
}

// m_started makes this a one-time step. It is set before the await, so a second run that begins
// while the first is still loading stops here too.
QCoro::Task<void> TrainingGroupsInspector::firstLoad(QPointer<TrainingGroupsInspector> self) {
    if (!self || self->m_started)
        co_return;
    self->m_started = true;
    co_await runReload(self);
}

void TrainingGroupsInspector::reloadLineup() { plannerTasks().keep(runReload(QPointer(this))); }

// m_refreshNeeded goes up before refreshLineup is called, because that method does nothing without
// it. If a refresh is already running the call returns at once, and within the same scope the
// raised flag sends the running loop round again, so two loads do not overlap.
QCoro::Task<void> TrainingGroupsInspector::runReload(QPointer<TrainingGroupsInspector> self) {
    if (!self)
        co_return;
    self->pruneToKey(self->refreshKey());
    self->m_refreshNeeded = true;
    self->scheduleRender();
    co_await refreshLineup(self);
}

// Loads the players, and repeats while the key moves under it. If the store is already loading
// players it returns with m_refreshNeeded still up, and storeChanged calls it again when that load
// ends.
QCoro::Task<void> TrainingGroupsInspector::refreshLineup(QPointer<TrainingGroupsInspector> self) {
    if (!self || self->m_refreshing || !self->m_refreshNeeded || !self->showsGenerator() || self->loadingPlayers())
        co_return;
    self->m_refreshing = true;
    self->scheduleRender();
    AppStore* app = &self->m_app;
    // A copy held by the coroutine, so the id lasts through an await even when the page, and
    // m_eventID with it, is destroyed.
    const QString eventID = self->m_eventID;
    while (true) {
        // Lowered before the key is read and the load begins, so a reload asked for during the
        // load raises it again. Lowering it afterwards would wipe out that request.
        self->m_refreshNeeded = false;
        const RefreshKey key = self->refreshKey();
        if (!app->details().contains(eventID)) {
            try {
                co_await app->loadEventDetail(eventID);
            } catch (...) {
                // The store keeps the failure; the page shows it as the lineup's error.
            }
            if (!self)
                co_return;
        }
        // Once the details are in, the event may prove to belong to another team, so availability
        // is tested again before players are asked for. A changed scope ends the loop, as the
        // answer would belong to the earlier one.
        if (app->scope() != key.scope || !self->groupsAvailable())
            break;
        try {
            co_await app->loadTrainingPlayers(eventID);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (app->scope() != key.scope)
            break;
        // Say the load began with A and B going and C joined meanwhile: the keys differ, so this
        // pass does not put its players in the draft and the loop loads again under the new key.
        if (self->refreshKey() != key)
            self->m_refreshNeeded = true;
        if (!self->m_refreshNeeded)
            self->applyLoadedPlayers();
        if (!self->m_refreshNeeded)
            break;
    }
    // Every way out of the loop with the page alive leads here. A return that left the flag up
    // would block later refreshes and keep the lineup locked.
    self->m_refreshing = false;
    self->scheduleRender();
}

// Runs at the end of a refresh and also from storeChanged, when a load that may have been started
// elsewhere finishes. The tests therefore stand here and not with the callers. Without an entry
// for the event the draft stays as it is.
void TrainingGroupsInspector::applyLoadedPlayers() {
    if (!groupsAvailable() || m_refreshNeeded || m_app.trainingPlayerErrors().contains(m_eventID) || loadingPlayers())
        return;
    const auto players = m_app.trainingPlayers();
    if (!players.contains(m_eventID))
        return;
    m_draft.setCandidates(players.value(m_eventID));
    scheduleRender();
}

void TrainingGroupsInspector::storeChanged() {
    const RefreshKey key = refreshKey();
    if (key != m_seenKey) {
        const RefreshKey old = m_seenKey;
        // Recorded before the reload starts, because a coroutine runs at once up to its first
        // await and the store may signal again in that time. A nested call then has to compare
        // with the new key, or it would start another reload.
        m_seenKey = key;
        // Within one scope the draft is kept and pruned. In a new scope it starts afresh, since
        // its players, selection and groups belong to the old one.
        if (old.scope == key.scope)
            pruneToKey(key);
        else
            m_draft = TrainingGroupsDraft();
        reloadLineup();
    }
    const bool loading = loadingPlayers();
    if (loading != m_seenLoading) {
        m_seenLoading = loading;
        // Acts on the change from loading to not loading. A reload that had to wait for that load
        // starts now; otherwise the players are taken even if this page did not ask for them, as
        // after TrainingGuestEditor adds a guest.
        if (!loading) {
            if (m_refreshNeeded)
                plannerTasks().keep(refreshLineup(QPointer(this)));
            else
                applyLoadedPlayers();
        }
    }
    // Queued whether or not the comparisons found a change: errors, the coach role and the store's
    // generating set are not in the key, yet render depends on them.
    scheduleRender();
}

// --- Selection and generation ----------------------------------------------------------------

void TrainingGroupsInspector::setGroupSize(qint64 size) {
    m_draft.setSize(size);
    scheduleRender();
}

void TrainingGroupsInspector::setSelected(const QString& id, bool selected) {
    m_draft.setSelected(id, selected);
    scheduleRender();
}

void TrainingGroupsInspector::toggleSelectAll() {
    // Selects everyone unless everyone is selected already: 3 of 5 gives true and selects all, 5
    // of 5 gives false and clears. render words the button by the same comparison, so keep the two
    // alike.
    m_draft.selectAll(m_draft.selectedIDs.size() != m_draft.candidates.size());
    scheduleRender();
}

void TrainingGroupsInspector::requestGroups() {
    // Tested again although the buttons are disabled by state, because a click can arrive before
    // the queued redraw has brought them up to date.
    if (!lineupIsReady())
        return;
    const auto generation = m_draft.beginGeneration();
    if (!generation)
        return;
    scheduleRender();
    plannerTasks().keep(runGenerate(QPointer(this), *generation));
}

QCoro::Task<void> TrainingGroupsInspector::runGenerate(QPointer<TrainingGroupsInspector> self,
                                                       TrainingGroupsDraft::Generation generation) {
    // self is used untested here because requestGroups calls this directly and a QCoro task runs
    // at once up to its first await. After that await the test is needed.
    const RefreshKey key = self->refreshKey();
    AppStore* app = &self->m_app;
    const QString eventID = self->m_eventID;
    std::exception_ptr failure;
    QList<TrainingGroup> groups;
    try {
        groups = co_await app->generateGroups(eventID, generation.size, generation.members);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Groups made for A, B and C are not shown once C has stopped going: the key must equal
        // the one at the start, and the event's team must still be the active one.
        if (self->refreshKey() == key && self->groupsAvailable())
            self->m_draft.finishGeneration(groups, generation);
    } else if (isCancellation(failure)) {
        // A cancelled request hands the draft no message, whereas a real failure passes its text
        // on, provided that the key is unchanged.
        self->m_draft.failGeneration(std::nullopt, generation);
    } else if (self->refreshKey() == key) {
        self->m_draft.failGeneration(APIError::userMessage(failure), generation);
    }
    self->scheduleRender();
}

// --- Drawing ---------------------------------------------------------------------------------

void TrainingGroupsInspector::scheduleRender() {
    // Joins several changes into one redraw. Queuing also lets a child's click or toggle handler
    // finish before its widget is replaced, and Qt drops the call if the page is destroyed first.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void TrainingGroupsInspector::render() {
    // Lowered first, so a change that arrives during the drawing queues another redraw.
    m_renderQueued = false;
    const bool coach = m_app.isCoach();
    const bool shows = showsGenerator();
    m_unavailable->setVisible(!shows);
    m_unavailable->setText(coach ? QStringLiteral("Training groups are unavailable for this team.")
                                 : QStringLiteral("Only coaches can generate training groups."));
    const QWidget* focus = QApplication::focusWidget();
    // Read before the old widgets are given up. Focus counts when it is on a widget inside the
    // size control, such as one of its segments, hence isAncestorOf.
    const auto* oldSizes = m_dynamic->findChild<BCSegmentedControl*>(QStringLiteral("plannerTeamsGroupSize"));
    const bool sizeHadFocus = focus && oldSizes && oldSizes->isAncestorOf(focus);
    // Direct children are enough, as their own children go with them. deleteLater keeps a widget
    // alive until control is back in the event loop, so the old and the new ones share the layout
    // for a moment.
    for (QWidget* child : m_dynamic->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    m_dynamic->setVisible(shows);
    if (!shows)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_dynamic->layout());
    const bool loading = loadingPlayers();
    const auto error = lineupError();
    const bool available = groupsAvailable();
    if (m_refreshing || loading)
        layout->addWidget(groupsInspectorProgress(m_draft.hasLoadedCandidates ? QString::fromUtf8("Refreshing lineup…")
                                                                              : QString::fromUtf8("Loading lineup…"),
                                                  m_dynamic, QStringLiteral("plannerTeamsLoading")));
    // An error does not replace the lineup: players loaded earlier are still drawn below it, but
    // disabled, because lineupIsReady is false while there is an error.
    if (error) {
        auto* block = new QWidget(m_dynamic);
        block->setObjectName(QStringLiteral("plannerTeamsLineupError"));
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(6);
        blockLayout->addWidget(groupsInspectorText(QString::fromUtf8("⚠ Lineup couldn’t refresh"), groupsInspectorStrong,
                                                   BC::Colors::ink, block));
        blockLayout->addWidget(groupsInspectorText(*error, [] { return BC::Typography::callout(); }, BC::Colors::muted, block));
        auto* retry = new BCButton(QStringLiteral("Retry"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, block);
        retry->setObjectName(QStringLiteral("plannerTeamsRetryLineup"));
        retry->setEnabled(!m_refreshing && !isGenerating());
        connect(retry, &BCButton::clicked, this, [this] { reloadLineup(); });
        blockLayout->addWidget(retry, 0, Qt::AlignLeft);
        layout->addWidget(block);
    }
    // Stays true during a refresh, so the known lineup remains in view. An empty list means "no
    // one going" only once something has been loaded; before that it is empty as well and says
    // nothing.
    const bool lineupShown = m_draft.hasLoadedCandidates && available;
    if (lineupShown && m_draft.candidates.isEmpty()) {
        auto* empty = new QWidget(m_dynamic);
        empty->setObjectName(QStringLiteral("plannerTeamsEmpty"));
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, 0, 0, 0);
        emptyLayout->setSpacing(8);
        emptyLayout->addWidget(groupsInspectorText(QStringLiteral("No one going yet"), [] { return BC::Typography::headline(); },
                                                   BC::Colors::ink, empty));
        emptyLayout->addWidget(groupsInspectorText(QStringLiteral("Record Going responses in Attendance to make groups."),
                                                   [] { return BC::Typography::callout(); }, BC::Colors::muted, empty));
        layout->addWidget(empty);
    } else if (lineupShown) {
        auto* selection = new QWidget(m_dynamic);
        selection->setObjectName(QStringLiteral("plannerTeamsSelection"));
        // One switch for size, select-all and the player boxes, so the choice cannot be edited
        // while it is out of date or groups are being made from it.
        selection->setEnabled(lineupIsReady() && !isGenerating());
        auto* selectionLayout = new QVBoxLayout(selection);
        selectionLayout->setContentsMargins(0, 0, 0, 0);
        selectionLayout->setSpacing(12);
        // The maximum group size: "Pairs" (2), "Trios" (3) or "Quartets" (4).
        auto* sizes = BCSegmentedControl::create<qint64>(
            QStringLiteral("Maximum group size"), {2, 3, 4}, m_draft.size,
            [](const qint64& size) {
                return size == 2 ? QStringLiteral("Pairs") : size == 3 ? QStringLiteral("Trios") : QStringLiteral("Quartets");
            },
            selection);
        sizes->setObjectName(QStringLiteral("plannerTeamsGroupSize"));
        sizes->setSizePolicy(QSizePolicy::Preferred, sizes->sizePolicy().verticalPolicy());
        connect(sizes, &BCSegmentedControl::selectionChanged, this,
                [this](const QVariant& size) { setGroupSize(size.value<qint64>()); });
        // The page is laid out afresh for the new size: the keyboard goes on from the new control.
        if (sizeHadFocus)
            QTimer::singleShot(0, sizes, [sizes] {
                // The control is either a menu or a row of segments, and focus goes to the form in
                // use. The timer lets this render finish first, and with sizes as its context the
                // call is dropped if the control is deleted before it fires.
                QWidget* chosen = sizes->isMenuLayout() ? static_cast<QWidget*>(sizes->menu())
                                                        : sizes->segment(sizes->selectedIndex());
                if (chosen)
                    chosen->setFocus(Qt::TabFocusReason);
            });
        selectionLayout->addWidget(sizes, 0, Qt::AlignLeft);
        const qsizetype selected = m_draft.selectedIDs.size();
        const qsizetype total = m_draft.candidates.size();
        auto* countRow = new QHBoxLayout;
        countRow->addWidget(groupsInspectorText(QStringLiteral("Players (%1/%2)").arg(selected).arg(total),
                                                groupsInspectorStrong, BC::Colors::ink, selection,
                                                QStringLiteral("plannerTeamsSelectedCount")));
        countRow->addStretch(1);
        auto* all = new QPushButton(selected == total ? QStringLiteral("Clear selection") : QStringLiteral("Select all"),
                                    selection);
        all->setObjectName(QStringLiteral("plannerTeamsSelectAll"));
        all->setFlat(true);
        connect(all, &QPushButton::clicked, this, [this] { toggleSelectAll(); });
        countRow->addWidget(all);
        selectionLayout->addLayout(countRow);
        for (const TrainingPlayer& player : m_draft.candidates) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            auto* box = new BCCheckBox(player.name, selection);
            box->setObjectName(QStringLiteral("plannerTeamsPlayer-") + player.id);
            // Set before toggled is connected. The other way round, drawing a selected player
            // would call setSelected, which queues a redraw, which would draw the player again,
            // without end.
            box->setChecked(m_draft.selectedIDs.contains(player.id));
            // The id is captured by value, because player refers into m_draft.candidates, which
            // can be replaced while this box still exists.
            connect(box, &QCheckBox::toggled, this, [this, id = player.id](bool on) { setSelected(id, on); });
            row->addWidget(box);
            row->addStretch(1);
            auto* points = groupsInspectorText(counted(player.points, QStringLiteral("Team Point"), QStringLiteral("Team Points")),
                                               [] { return BC::Typography::caption(); }, BC::Colors::muted, selection);
            points->setAccessibleName(points->text());
            row->addWidget(points);
            selectionLayout->addLayout(row);
        }
        layout->addWidget(selection);

        QStringList excluded;
        for (const TrainingPlayer& player : m_draft.candidates)
            if (!m_draft.selectedIDs.contains(player.id))
                excluded << player.name;
        if (!excluded.isEmpty()) {
            auto* block = new QWidget(m_dynamic);
            block->setObjectName(QStringLiteral("plannerTeamsExcluded"));
            auto* blockLayout = new QVBoxLayout(block);
            blockLayout->setContentsMargins(0, 0, 0, 0);
            blockLayout->setSpacing(6);
            blockLayout->addWidget(groupsInspectorText(QString::fromUtf8("Excluded · ") + QString::number(excluded.size()),
                                                       groupsInspectorStrong, BC::Colors::ink, block));
            blockLayout->addWidget(groupsInspectorText(excluded.join(", "), [] { return BC::Typography::callout(); },
                                                       BC::Colors::muted, block));
            layout->addWidget(block);
        }

        auto* generation = new QWidget(m_dynamic);
        auto* generationLayout = new QVBoxLayout(generation);
        generationLayout->setContentsMargins(0, 0, 0, 0);
        generationLayout->setSpacing(10);
        // With 5 selected, 5 % 2 is 1 and the note appears. It is advice: canGenerate ignores it,
        // so the button stays usable.
        if (m_draft.size == 2 && selected % 2 == 1)
            generationLayout->addWidget(groupsInspectorText(
                QString::fromUtf8("An odd lineup leaves one unpaired person. Select another player or choose trios."),
                [] { return BC::Typography::caption(); }, BC::Colors::muted, generation, QStringLiteral("plannerTeamsOddPairs")));
        // The same limits as in canGenerate, so a button disabled by the count has its reason
        // beside it. With 1 player selected in pairs, this hint and the odd-lineup note both show.
        const QString hint = selected < 2     ? QStringLiteral("Select at least two Going attendees.")
                             : selected > 100 ? QStringLiteral("Select up to 100 people to generate groups.")
                                              : QString();
        if (!hint.isEmpty())
            generationLayout->addWidget(groupsInspectorText(hint, [] { return BC::Typography::caption(); },
                                                            BC::Colors::muted, generation, QStringLiteral("plannerTeamsHint")));
        auto* generate = new BCButton(m_draft.groups.isEmpty() ? QStringLiteral("Generate groups")
                                                               : QStringLiteral("Regenerate groups"),
                                      QString(), BCButton::Variant::primary, BCButton::Size::medium, false,
                                      isGenerating(), {}, generation);
        generate->setObjectName(QStringLiteral("plannerTeamsGenerate"));
        generate->setEnabled(canGenerate());
        connect(generate, &BCButton::clicked, this, [this] { requestGroups(); });
        generationLayout->addWidget(generate);
        if (m_draft.generationError) {
            auto* failed = new QWidget(generation);
            failed->setObjectName(QStringLiteral("plannerTeamsGenerationError"));
            auto* failedLayout = new QVBoxLayout(failed);
            failedLayout->setContentsMargins(0, 0, 0, 0);
            failedLayout->setSpacing(6);
            failedLayout->addWidget(groupsInspectorText(QString::fromUtf8("⚠ Groups not generated"), groupsInspectorStrong,
                                                        BC::Colors::ink, failed));
            failedLayout->addWidget(groupsInspectorText(*m_draft.generationError, [] { return BC::Typography::callout(); },
                                                        BC::Colors::muted, failed));
            auto* retry = new BCButton(QStringLiteral("Retry"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, failed);
            retry->setObjectName(QStringLiteral("plannerTeamsRetryGeneration"));
            retry->setEnabled(!m_refreshing && !isGenerating());
            // Takes the same path as the generate button, so a retry starts from the draft as it
            // is now and not from the failed request.
            connect(retry, &BCButton::clicked, this, [this] { requestGroups(); });
            failedLayout->addWidget(retry, 0, Qt::AlignLeft);
            generationLayout->addWidget(failed);
        }
        layout->addWidget(generation);

        if (!m_draft.groups.isEmpty()) {
            auto* results = new QWidget(m_dynamic);
            results->setObjectName(QStringLiteral("plannerTeamsResults"));
            auto* resultsLayout = new QVBoxLayout(results);
            resultsLayout->setContentsMargins(0, 0, 0, 0);
            resultsLayout->setSpacing(12);
            auto* divider = new QFrame(results);
            divider->setFrameShape(QFrame::HLine);
            resultsLayout->addWidget(divider);
            resultsLayout->addWidget(groupsInspectorText(
                QStringLiteral("Generated groups (%1)").arg(m_draft.groups.size()), groupsInspectorStrong, BC::Colors::ink, results));
            resultsLayout->addWidget(groupsInspectorText(
                QStringLiteral("Based on Team Points. Active teammate choices stay together."),
                [] { return BC::Typography::caption(); }, BC::Colors::muted, results));
            for (const TrainingGroup& group : m_draft.groups) {
                // The id keeps object names apart: group 2 with player "p7" gives
                // plannerTeamsGroup-2 and plannerTeamsGroup-2-Player-p7.
                const QString id = QString::number(group.id);
                auto* card = new QFrame(results);
                card->setObjectName(QStringLiteral("plannerTeamsGroup-") + id);
                card->setAutoFillBackground(true);
                BCKit::setPaletteColor(card, QPalette::Window, BC::Colors::inset);
                auto* cardLayout = new QVBoxLayout(card);
                cardLayout->setContentsMargins(10, 10, 10, 10);
                cardLayout->setSpacing(6);
                // Added up from the players inside the group, so 12, 9 and 4 show as 25, whatever
                // points the candidates above now carry.
                qint64 sum = 0;
                for (const TrainingPlayer& player : group.players)
                    sum += player.points;
                auto* title = new QHBoxLayout;
                title->addWidget(groupsInspectorText("Group " + id, groupsInspectorStrong, BC::Colors::ink, card));
                title->addStretch(1);
                auto* total = groupsInspectorText(counted(sum, QStringLiteral("Team Point"), QStringLiteral("Team Points")), [] { return BC::Typography::caption(); },
                                                  BC::Colors::muted, card, QStringLiteral("plannerTeamsGroupTotal"));
                total->setAccessibleName(total->text());
                title->addWidget(total);
                cardLayout->addLayout(title);
                for (const TrainingPlayer& player : group.players)
                    cardLayout->addWidget(groupsInspectorText(player.name, [] { return BC::Typography::callout(); },
                                                              BC::Colors::ink, card,
                                                              "plannerTeamsGroup-" + id + "-Player-" + player.id));
                // Looks at the group's real size and not at the chosen maximum, so a lone player
                // is marked under trios and quartets too.
                if (group.players.size() == 1)
                    cardLayout->addWidget(groupsInspectorText(QStringLiteral("Unpaired"), [] { return BC::Typography::caption(); },
                                                              BC::Colors::muted, card));
                resultsLayout->addWidget(card);
            }
            layout->addWidget(results);
        }
    }
    // Covers the time before the first load has begun, when neither the loading line nor an error
    // was drawn above and the body would otherwise be blank.
    if (!lineupShown && !m_refreshing && !loading && !error)
        layout->addWidget(groupsInspectorProgress(QString::fromUtf8("Loading lineup…"), m_dynamic));
}
