/*
 * Shows one match's scouts: private drafts, the team's saved scouts, unreadable scout files and
 * video reviews. load() fetches an overview through the store's library into m_overview, and
 * render() rebuilds the rows from it; showSent() can refresh the drafts alone without asking the
 * server. Clicks, menus and dialogs start coroutines through spawn(), whose keeper lives outside
 * the widget, so code that touches the view after a wait first checks a QPointer to it. Two
 * counters decide which of several overlapping loads or imports may still write. Dialogs pass
 * through present(), which holds one at a time, and a scout chosen in a sheet opens through
 * openLater() once that sheet has finished.
 */
#include "scouting/lists/ui/MatchScoutListView.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCRefresh.h"

#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFileChooser.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/lists/ScoutListTexts.h"
#include "scouting/lists/VideoReadFile.h"
#include "scouting/lists/ui/MatchScoutVersionsView.h"
#include "scouting/lists/ui/NewMatchScoutView.h"
#include "scouting/lists/ui/ScoutListRows.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QUrl>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString listImportFailure = QString::fromUtf8("This file isn’t a Match Scout document from the scout engine.");

// The children are deleted at once, not with deleteLater(), so the slot is already empty when
// render() adds the new section. findChildren() returns its own list, so deleting while walking it
// is fine, and deeper widgets go with their parents.
void clearListSlot(QWidget* slot) {
    for (QWidget* child : slot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
}

QWidget* listProgress(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("scoutLoading"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(box);
    // Equal limits of 0 make Qt draw a busy bar without a percentage, since a load reports no
    // progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    layout->addWidget(bar);
    auto* label = new BCTextLabel(QString::fromUtf8("Loading scouts…"), [] { return BC::Typography::footnote(); },
                                  BC::Assets::secondaryText, box);
    layout->addWidget(label);
    box->setAccessibleName(QString::fromUtf8("Loading scouts…"));
    return box;
}

// The "trash" symbol of the rows' destructive menu items.
QIcon listMenuTrashIcon() {
    return BCIcon::icon(QStringLiteral("trash"), 14, BC::Assets::primaryText);
}

// The team's scouts for "Saved for the team": all but those a private scout still being
// worked on stands for (being corrected, or done and not yet with the team), which the
// private row stands in for. A scout marked done and saved for the team is the team's and
// shows with them, beside its private row.
QList<PlayerMatch::Scout> listedTeamScouts(const MatchScoutOverview& overview) {
    QList<MatchScoutDraft> working;
    for (const MatchScoutDraft& draft : overview.drafts)
        if (draft.status != MatchScoutDraft::Status::synced)
            working.append(draft);
    // With one synced draft and one still being corrected, just the second is passed on, so the
    // synced draft does not hide its team scout.
    return MatchScoutOverview::teamScoutsExcluding(overview.teamScouts, working);
}

} // namespace

MatchScoutListView::MatchScoutListView(AppStore& store, QString eventID, ScoutListParts parts, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_parts(std::move(parts)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("scoutList"));
    setProperty("navigationTitle", QStringLiteral("Match scout"));
    setWindowTitle(QStringLiteral("Match scout"));
    // The widgets have to exist before renderHeader() and render() run further down, because both
    // write straight into them.
    build();

    connect(&m_store, &AppStore::detailsChanged, this, [this] { renderHeader(); });
    connect(&m_store, &AppStore::matchScoutsChanged, this, [this] {
        // The store may have bound another library or let the old one go, so the connection and
        // the syncing baseline move to the present one before a load is started.
        watchLibrary();
        // A library bound after the screen appeared (a session restored late) fills it.
        if (m_store.matchScouts() && isVisible())
            spawn(load());
    });
    // follow() builds its topics from the account ID and returns at once while that is empty, so
    // the task is keyed by the account and gets the new key whenever the bootstrap changes.
    connect(&m_store, &AppStore::bootstrapChanged, this,
            [this] { m_viewTasks->setKey(QStringLiteral("updates"), accountID()); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            spawn(load());
    });
    // F5: the match's header as well as its scouts, as the screen read them when it appeared.
    BCRefresh::provide(this, [this] { m_viewTasks->restart(QStringLiteral("appear")); });

    m_viewTasks = new BCViewTasks(this);
    m_viewTasks->task(QStringLiteral("appear"), [this](CancellationToken token) { return appear(std::move(token)); });
    m_viewTasks->task(QStringLiteral("updates"), [this](CancellationToken token) { return follow(std::move(token)); },
                      accountID());
    watchLibrary();
    renderHeader();
    render();
    // "Done and saved for the team · now" ages while the list is open: each row says again
    // how long ago its scout changed, without a reload.
    m_ageTimer = new QTimer(this);
    m_ageTimer->setInterval(30 * 1000);
    connect(m_ageTimer, &QTimer::timeout, this, [this] {
        // The clock is read once per tick so that all rows count from the same moment. The rows
        // are looked up anew each time, because render() deletes and replaces them between ticks.
        const QDateTime now = m_now();
        for (ScoutDraftRow* row : m_privateSlot->findChildren<ScoutDraftRow*>())
            row->showAge(now);
    });
    m_ageTimer->start();
}

MatchScoutListView::~MatchScoutListView() {
    // The connection's lambda uses members of this view. QObject's own destructor would cut it
    // too, but that runs after those members are destroyed, so it is cut here first.
    disconnect(m_libraryConnection);
    if (m_dialog)
        m_dialog->deleteLater();
}

QString MatchScoutListView::statusText(const MatchScoutDraft& draft) {
    return scoutlists::statusText(draft);
}

// Empty until the bootstrap is known; follow() takes that as nobody being signed in and subscribes
// to nothing.
QString MatchScoutListView::accountID() const {
    const auto bootstrap = m_store.bootstrap();
    return bootstrap ? bootstrap->user.id : QString();
}

// The keeper is shared by the lists and not owned by this widget, so a task can go on after the
// view is deleted. A coroutine started here must take a QPointer before its first wait and check
// it before it touches a member afterwards.
void MatchScoutListView::spawn(QCoro::Task<void> task) {
    scoutlists::listTasks().keep(std::move(task));
}

void MatchScoutListView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new StudioScreenContent(24, {}, this);
    outer->addWidget(content);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("scoutHeader"));
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::title2(); }, BC::Assets::primaryText, m_header);
    m_title->setObjectName(QStringLiteral("scoutEventTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFontAdjustment([](QFont& font) { font.setBold(true); });
    m_title->setWordWrap(true);
    header->addWidget(m_title);
    auto* intro = new BCTextLabel(
        QStringLiteral("Scout every touch from the video. Your work saves on this device and syncs privately across "
                       "your devices. Marking it done shares the chosen version with your team."),
        [] { return BC::Typography::subheadline(); }, BC::Assets::secondaryText, m_header);
    intro->setWordWrap(true);
    header->addWidget(intro);
    content->addWidget(m_header);

    auto* scoutNew = new BCButton(QStringLiteral("Scout this match"), QStringLiteral("plus.circle.fill"),
                                  BCButton::Variant::primary, BCButton::Size::medium, true, false,
                                  [this] { showNewScout(std::nullopt); });
    scoutNew->setObjectName(QStringLiteral("scoutNew"));
    scoutNew->setMinimumHeight(44);
    content->addWidget(scoutNew);
    auto* importButton = new BCButton(QString::fromUtf8("Import AI Draft…"), QStringLiteral("video"),
                                      BCButton::Variant::outline, BCButton::Size::large, false, false,
                                      [this] { chooseVideoReadFile(); });
    importButton->setObjectName(QStringLiteral("scoutImportAIDraft"));
    importButton->setToolTip(QStringLiteral("Start from the Touches the scout engine read from the match video"));
    content->addWidget(importButton);

    m_failureLine = scoutlists::failureLine(QStringLiteral("scoutListFailure"), nullptr);
    content->addWidget(m_failureLine);
    m_loading = listProgress(nullptr);
    content->addWidget(m_loading);

    // Makes an empty container with a fixed place on the screen. render() can then empty and
    // refill one section without disturbing the order of the others.
    const auto slot = [content](const QString& name) {
        auto* widget = new QWidget;
        widget->setObjectName(name);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        content->addWidget(widget);
        return widget;
    };
    // A scout file on this computer that can no longer be read is kept as it is; say so, and
    // where, rather than leave the scout silently missing from the list.
    m_unreadable = scoutlists::failureLine(QStringLiteral("scoutUnreadableDrafts"), nullptr);
    m_unreadable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(m_unreadable);
    // What was set aside can be looked at, and removed once it is of no more use.
    m_setAsideActions = new QWidget;
    m_setAsideActions->setObjectName(QStringLiteral("scoutSetAsideActions"));
    auto* actions = new QHBoxLayout(m_setAsideActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_showSetAside = new BCButton(QStringLiteral("Show File"), QStringLiteral("folder"), BCButton::Variant::outline,
                                  BCButton::Size::small, false, false, [this] { showSetAside(); });
    m_showSetAside->setObjectName(QStringLiteral("scoutShowSetAside"));
    m_deleteSetAside = new BCButton(QStringLiteral("Delete File"), QStringLiteral("trash"), BCButton::Variant::outline,
                                    BCButton::Size::small, false, false, [this] { confirmDeleteSetAside(); });
    m_deleteSetAside->setObjectName(QStringLiteral("scoutDeleteSetAside"));
    actions->addWidget(m_showSetAside);
    actions->addWidget(m_deleteSetAside);
    actions->addStretch(1);
    content->addWidget(m_setAsideActions);
    m_privateSlot = slot(QStringLiteral("scoutPrivateScouts"));
    m_teamSlot = slot(QStringLiteral("scoutTeamScouts"));
    // The setting and the reviews section are supplied through m_parts; where no maker is given, a
    // placeholder with its own name takes the place.
    QWidget* setting = m_parts.rallyAnswersSetting
                           ? m_parts.rallyAnswersSetting(m_store, nullptr)
                           : scoutlists::placeholderPart(QStringLiteral("rallyAnswersRequired"), nullptr);
    m_checking = new StudioSection(QStringLiteral("Checking AI scouting"), {setting});
    m_checking->setObjectName(QStringLiteral("scoutCheckingSection"));
    content->addWidget(m_checking);
    m_teamError = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText);
    m_teamError->setObjectName(QStringLiteral("scoutTeamError"));
    m_teamError->setTextFormat(Qt::PlainText);
    m_teamError->setWordWrap(true);
    content->addWidget(m_teamError);
    m_reviewsSlot = slot(QStringLiteral("scoutVideoReviews"));
}

// The whole header, intro text included, stays hidden until the store's details contain this
// event. The details are held in a local so that the iterator stays valid while the title is read.
void MatchScoutListView::renderHeader() {
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    m_header->setVisible(found != details.cend());
    if (found != details.cend())
        m_title->setText(found->event.title);
}

// Opening, editing, deleting and importing share this one line: a new message replaces the old
// one, and nullopt clears and hides it.
void MatchScoutListView::setFailure(std::optional<QString> failure) {
    m_failure = std::move(failure);
    m_failureLine->setText(m_failure.value_or(QString()));
    m_failureLine->setVisible(m_failure.has_value());
}

void MatchScoutListView::render() {
    // These pointers belong to rows that are deleted just below. Left in the list, they would be
    // used by edit() when it switches the buttons on again.
    m_editButtons.clear();
    clearListSlot(m_privateSlot);
    clearListSlot(m_teamSlot);
    const bool loaded = m_overview.has_value();
    // The reviews section stays while the match's in-app scouts are the same: a review it is
    // starting opens once created, whatever else the list redraws meanwhile.
    QStringList reviewScoutIDs;
    if (loaded && m_overview->teamScouts)
        for (const PlayerMatch::Scout& scout : *m_overview->teamScouts)
            if (scout.source == PlayerMatch::Source::app)
                reviewScoutIDs.append(scout.id);
    QWidget* keptReviews = nullptr;
    // A section is kept when the scoutIDs property it was given on creation equals the new list,
    // order included. Built for [a, b], it survives a redraw with [a, b], but [b, a] or [a]
    // replaces it. When the overview holds no team scouts value, nothing is kept.
    for (QWidget* child : m_reviewsSlot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!keptReviews && loaded && m_overview->teamScouts && child->property("scoutIDs").toStringList() == reviewScoutIDs)
            keptReviews = child;
        else
            delete child;
    // The bar belongs to the first load. Later loads replace m_overview without emptying it, so
    // the old rows stay visible while they wait.
    m_loading->setVisible(!loaded);
    m_checking->setVisible(loaded);
    m_teamError->setVisible(loaded && m_overview->teamError.has_value());
    m_unreadable->setVisible(loaded && !m_overview->unreadableDrafts.isEmpty());
    if (loaded && !m_overview->unreadableDrafts.isEmpty())
        m_unreadable->setText(scoutlists::unreadableDraftsText(m_overview->unreadableDrafts));
    // Files set aside are a subset of the unreadable ones, so the notice can show without the
    // buttons. With two unreadable files of which one is set aside, the notice covers both and the
    // buttons use the singular.
    const qsizetype asideCount = loaded ? setAsidePaths().size() : 0;
    m_setAsideActions->setVisible(asideCount > 0);
    m_showSetAside->setTitle(asideCount > 1 ? QStringLiteral("Show Files") : QStringLiteral("Show File"));
    m_deleteSetAside->setTitle(asideCount > 1 ? QStringLiteral("Delete Files") : QStringLiteral("Delete File"));
    if (!loaded) {
        m_privateSlot->hide();
        m_teamSlot->hide();
        m_reviewsSlot->hide();
        return;
    }
    const MatchScoutOverview& overview = *m_overview;
    const QDateTime now = m_now();

    QList<QWidget*> drafts;
    for (const MatchScoutDraft& draft : overview.drafts) {
        auto* row = new ScoutDraftRow(draft, now);
        // The lambdas of a row hold their own copy of the draft, since m_overview can be replaced
        // while the row's menu or a confirmation is still open.
        connect(row, &QAbstractButton::clicked, this, [this, draft] { open(draft); });
        BCRowMenuBinder::install(row, [this, draft](QWidget*) { return contextMenuFor(draft); });
        // An accessibility action is a plain callback with no context object that would cut it off
        // when the view goes, so it checks a QPointer itself. It leads to the same confirmation as
        // the menu item.
        BCAccessible::setActions(row, {{QStringLiteral("Delete scout"), [self = QPointer(this), draft] {
                                             if (self)
                                                 self->confirmDelete(draft);
                                         }}});
        drafts.append(row);
    }
    m_privateSlot->setVisible(!drafts.isEmpty());
    if (!drafts.isEmpty())
        m_privateSlot->layout()->addWidget(
            new StudioSection(QStringLiteral("Your private scouts"), {scoutlists::rowList(drafts, nullptr)}));

    QList<QWidget*> teamRows;
    for (const PlayerMatch::Scout& scout : listedTeamScouts(overview)) {
        auto* row = new TeamScoutRow(scout);
        if (BCButton* editButton = row->editButton()) {
            // A load can finish and redraw while edit() is still waiting. The new buttons must
            // then start disabled too, and they are collected here so that edit() can enable these
            // rather than the deleted ones.
            editButton->setEnabled(!m_busy);
            m_editButtons.append(editButton);
        }
        connect(row, &TeamScoutRow::editRequested, this, [this, scout] { spawn(edit(scout)); });
        BCRowMenuBinder::install(row, [this, scout](QWidget*) { return contextMenuFor(scout); });
        BCAccessible::setActions(row, {{QStringLiteral("Delete scout"), [self = QPointer(this), scout] {
                                             if (self)
                                                 self->confirmDeleteTeamScout(scout);
                                         }}});
        teamRows.append(row);
    }
    m_teamSlot->setVisible(!teamRows.isEmpty());
    if (!teamRows.isEmpty())
        m_teamSlot->layout()->addWidget(
            new StudioSection(QStringLiteral("Saved for the team"), {scoutlists::rowList(teamRows, nullptr)}));

    if (overview.teamError)
        m_teamError->setText(QString::fromUtf8("The team’s scouts couldn’t load. ") + *overview.teamError);

    // A missing value and an empty list differ here: a team without scouts still gets the reviews
    // section, while team scouts that did not load hide it.
    m_reviewsSlot->setVisible(overview.teamScouts.has_value());
    if (overview.teamScouts && !keptReviews) {
        QWidget* reviews = m_parts.videoReviews
                               ? m_parts.videoReviews(m_store, m_eventID, reviewScoutIDs, nullptr)
                               : scoutlists::placeholderPart(QStringLiteral("scoutVideoReviewsSection"), nullptr);
        // The next render() compares this property with its new list to decide whether the section
        // may stay.
        reviews->setProperty("scoutIDs", reviewScoutIDs);
        m_reviewsSlot->layout()->addWidget(reviews);
    }
}

// --- Loading ----------------------------------------------------------------------------

QCoro::Task<void> MatchScoutListView::load() {
    // The store owns the scout library. The list's tasks live on in the lists' keeper, so
    // none of them holds the library across a wait: a load still waiting when the store
    // lets the library go (signing out, the window closing) must neither keep it alive
    // nor write through it.
    const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get();
    const auto team = m_store.activeTeam();
    if (!library || !team)
        co_return;
    // Loads may overlap (appearing, realtime changes, the window coming back): only the
    // one started last may write.
    const quint64 generation = ++m_loadGeneration;
    QPointer<MatchScoutListView> self(this);
    const QString teamID = team->id;
    const QString eventID = m_eventID;
    MatchScoutOverview overview = co_await library->overview(teamID, eventID);
    // Say loads 1 and 2 overlap: once load 2 has started the counter is 2, so load 1 is dropped
    // when it returns, even if it returns first. The view is tested before the counter because the
    // counter is a member of it.
    if (!self || generation != m_loadGeneration)
        co_return;
    // The user may have changed team, or the store its library, during the wait. An overview asked
    // for under the former team or from the former library must not appear under the new one.
    const auto nowTeam = m_store.activeTeam();
    if (!library || !nowTeam || nowTeam->id != team->id || m_store.matchScouts().get() != library.data())
        co_return;
    m_overview = std::move(overview);
    render();
    // Sent after render(), so whoever listens finds both m_overview and the widgets up to date.
    emit overviewChanged();
}

QCoro::Task<void> MatchScoutListView::appear(CancellationToken token) {
    QPointer<MatchScoutListView> self(this);
    AppStore* store = &m_store;
    try {
        const QString eventID = m_eventID;
        co_await store->loadEventDetail(eventID);
    } catch (...) {
        // The store keeps the failure; the header simply stays away.
    }
    // The token is checked here for the last time. load() takes no token; from then on its
    // generation counter decides whether the result may be written.
    if (!self || token.isCancelled())
        co_return;
    co_await load();
}

QCoro::Task<void> MatchScoutListView::follow(CancellationToken token) {
    const QString account = accountID();
    if (account.isEmpty())
        co_return;
    QPointer<MatchScoutListView> self(this);
    // The credentials are fetched through the view's store on demand. Once the view is gone the
    // source returns null instead of reaching through a dead reference.
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([self]() -> MobileAPI* { return self ? &self->m_store.api() : nullptr; });
    // For account u1 and match e1 the topics are "drafts:u1:e1" and "match:e1": the first is tied
    // to the account, the second to the match alone.
    const QStringList topics{QStringLiteral("drafts:") + account + u':' + m_eventID,
                             QStringLiteral("match:") + m_eventID};
    // The reload is spawned and not awaited, so the update loop is not held up by a slow overview.
    // Several changes in a row start overlapping loads, which load() sorts out by its counter.
    MatchUpdates::OnChange onChange = [self]() -> QCoro::Task<void> {
        if (self)
            self->spawn(self->load());
        co_return;
    };
    co_await MatchUpdates::run(credentials, topics, onChange, token);
}

void MatchScoutListView::watchLibrary() {
    disconnect(m_libraryConnection);
    const std::shared_ptr<MatchScoutLibrary> library = m_store.matchScouts();
    // Taking the library's present state as the baseline means that a sync already under way when
    // watching starts is still noticed when it ends.
    m_lastSyncing = library ? library->syncing() : QSet<QUuid>();
    if (!library)
        return;
    // The lambda gets a plain pointer. A shared_ptr would be stored in the library's own
    // connection and so keep the library alive after the store lets it go; the plain one is used
    // just while the library itself is sending the signal.
    MatchScoutLibrary* watched = library.get();
    m_libraryConnection = connect(watched, &MatchScoutLibrary::stateChanged, this, [this, watched] {
        const QSet<QUuid> syncing = watched->syncing();
        // True on the step from some scouts syncing to none. For {a, b}, then {b}, then {}, it is
        // true at the last change alone, so a batch leads to one refresh.
        const bool ended = !m_lastSyncing.isEmpty() && syncing.isEmpty();
        m_lastSyncing = syncing;
        if (ended)
            showSent(*watched);
    });
}

void MatchScoutListView::showSent(MatchScoutLibrary& library) {
    // Hidden (a scout open above it), the list loads again when it shows. Shown, what this
    // computer just sent is in its own drafts: the server is asked again only when a scout
    // reached the team (or left it), which changes the team's list.
    if (!isVisible() || !m_overview)
        return;
    const auto team = m_store.activeTeam();
    if (!team)
        return;
    QList<MatchScoutDraft> drafts;
    try {
        // This reads the library's stored drafts directly, without a wait. If that fails, a full
        // load takes over.
        drafts = library.store().drafts(team->id, m_eventID);
    } catch (...) {
        spawn(load());
        return;
    }
    QHash<QUuid, std::optional<QString>> shown;
    for (const MatchScoutDraft& draft : m_overview->drafts)
        shown.insert(draft.id, draft.remoteScoutID);
    // A differing remote ID means a scout reached the team or left it. Shown without an ID and now
    // stored with "s1", it triggers a full load. A draft that was not listed before looks up as
    // having no ID, so a new private one needs no server request.
    for (const MatchScoutDraft& draft : drafts)
        if (shown.value(draft.id) != draft.remoteScoutID) {
            spawn(load());
            return;
        }
    // The drafts and the unreadable files are replaced, while the team's scouts and any team error
    // stay as the last full load left them.
    m_overview->drafts = drafts;
    m_overview->unreadableDrafts = library.store().unreadable();
    render();
    emit overviewChanged();
}

// --- Opening ----------------------------------------------------------------------------

void MatchScoutListView::open(const MatchScoutDraft& listed) {
    // Opens a scout by its ID as stored under the team and match it was listed with. Conflicting
    // versions must be settled first: the sheet's choice comes back here through openLater() and
    // is looked up again.
    const std::shared_ptr<MatchScoutLibrary> library = m_store.matchScouts();
    if (!library)
        return;
    const QString prefix = QString::fromUtf8("This scout couldn’t be opened. ");
    // The list may be older than the file: the scout opens as it is stored now.
    std::optional<MatchScoutDraft> draft;
    try {
        for (const MatchScoutDraft& stored : library->store().drafts(listed.teamID, listed.eventID))
            if (stored.id == listed.id)
                draft = stored;
    } catch (...) {
        setFailure(prefix + scoutlists::openingReason(std::current_exception()));
        return;
    }
    // The row was out of date and its scout is no longer stored, so the message comes with a
    // reload that brings the list up to date.
    if (!draft) {
        setFailure(prefix + QStringLiteral("Please try again."));
        spawn(load());
        return;
    }
    if (draft->sync && draft->sync->server && draft->sync->server->hasConflicts) {
        showVersions(*draft);
        return;
    }
    try {
        // Thrown inside the try so that a missing workspace maker is reported through the same
        // message line as a failure to build the workspace.
        if (!m_parts.makeWorkspace)
            throw std::runtime_error("No scouting workspace is installed");
        std::shared_ptr<QObject> workspace = m_parts.makeWorkspace(*draft, library);
        if (m_parts.openScouting)
            m_parts.openScouting(this, std::move(workspace));
        // An older message is cleared once opening has gone through, not before, so a failed
        // attempt never leaves the line blank.
        setFailure(std::nullopt);
    } catch (...) {
        setFailure(prefix + scoutlists::openingReason(std::current_exception()));
    }
}

void MatchScoutListView::openLater(const MatchScoutDraft& draft) {
    // Waits for the next turn of the event loop. The callers run inside a dialog's finished
    // signal, and open() may itself present the versions sheet, which should not happen while the
    // old dialog is still closing.
    QPointer<MatchScoutListView> self(this);
    QTimer::singleShot(0, this, [self, draft] {
        if (self)
            self->open(draft);
    });
}

// --- Deleting, editing, retrying -----------------------------------------------------

QCoro::Task<void> MatchScoutListView::deleteDraft(MatchScoutDraft draft) {
    // The deletion is started here but awaited in finishDeletion(), so drafts and team scouts
    // report their outcome the same way. Without a library nothing happens and the message line is
    // left alone.
    const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get();
    if (library)
        co_await finishDeletion(library->discard(std::move(draft)));
}

// Taken by value, as in the other coroutines started from a row: the row, menu or dialog that held
// the scout may be deleted while the request is still running.
QCoro::Task<void> MatchScoutListView::deleteTeamScout(PlayerMatch::Scout scout) {
    const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get();
    if (library)
        co_await finishDeletion(library->deletePublishedScout(scout.id));
}

// Shows why a deletion failed, or clears an older failure, and lists the scouts again.
QCoro::Task<void> MatchScoutListView::finishDeletion(QCoro::Task<void> deletion) {
    QPointer<MatchScoutListView> self(this);
    // C++ does not allow co_await inside a catch handler, so the failure is kept in a pointer and
    // dealt with after the handlers, ahead of the awaited load().
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await std::move(deletion);
    } catch (const CancelledError&) {
        // An ended session cancels the request: nothing to report.
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        setFailure(QString::fromUtf8("The scout wasn’t deleted. ") + APIError::userMessage(failure));
    else if (!cancelled)
        setFailure(std::nullopt);
    // The list is read again after a failure or a cancellation as well, so that it shows what is
    // really stored. A cancellation leaves any older message in place.
    co_await load();
}

QCoro::Task<void> MatchScoutListView::edit(PlayerMatch::Scout scout) {
    const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get();
    const auto team = m_store.activeTeam();
    // One edit at a time: m_busy turns away a second request even if it arrives by another way
    // than the disabled button.
    if (!library || !team || m_busy)
        co_return;
    m_busy = true;
    for (BCButton* button : std::as_const(m_editButtons))
        button->setEnabled(false);
    setFailure(std::nullopt);
    QPointer<MatchScoutListView> self(this);
    const QString scoutID = scout.id;
    const QString teamID = team->id;
    const QString eventID = m_eventID;
    MatchScoutDraft draft;
    std::exception_ptr failure;
    try {
        draft = co_await library->openTeamScout(scoutID, teamID, eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    // m_editButtons may hold different buttons than before the wait, because render() refills it.
    // Walking the member again reaches the ones now on screen.
    for (BCButton* button : std::as_const(m_editButtons))
        button->setEnabled(true);
    if (!failure) {
        open(draft);
        co_return;
    }
    // Rethrown to sort the failure by type: a scout that may not be edited gets its own sentence,
    // a cancellation stays silent, and everything else gets the general API message.
    try {
        std::rethrow_exception(failure);
    } catch (const MatchScoutLibrary::Error& error) {
        if (error.failure == MatchScoutLibrary::Failure::notEditable) {
            setFailure(QString::fromUtf8("Only the Coach’s own in-app scouts can be edited."));
            co_return;
        }
        setFailure(APIError::userMessage(failure));
    } catch (const CancelledError&) {
        // Cancelled on the way out: nothing to say.
    } catch (...) {
        setFailure(APIError::userMessage(failure));
    }
}

QCoro::Task<void> MatchScoutListView::retrySynchronization(MatchScoutDraft draft) {
    QPointer<MatchScoutListView> self(this);
    if (const QPointer<MatchScoutLibrary> library = m_store.matchScouts().get())
        co_await library->retry(draft);
    if (!self)
        co_return;
    // Loads whatever the retry brought about, so the row shows the draft's new sync state.
    co_await load();
}

// --- Menus and confirmations ----------------------------------------------------------

QMenu* MatchScoutListView::contextMenuFor(const MatchScoutDraft& draft) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("scoutDraftMenu"));
    // Saved versions are offered whenever the server holds alternatives, even without a conflict;
    // open() forces the sheet just for conflicts.
    if (draft.sync && draft.sync->server && !draft.sync->server->alternatives.isEmpty())
        connect(menu->addAction(QString::fromUtf8("Recover saved versions…")), &QAction::triggered, this,
                [this, draft] { showVersions(draft); });
    if (draft.lastSyncError)
        connect(menu->addAction(QStringLiteral("Retry synchronization")), &QAction::triggered, this,
                [this, draft] { spawn(retrySynchronization(draft)); });
    QAction* remove = menu->addAction(listMenuTrashIcon(), QStringLiteral("Delete scout"));
    remove->setProperty("destructive", true);
    connect(remove, &QAction::triggered, this, [this, draft] { confirmDelete(draft); });
    return menu;
}

QMenu* MatchScoutListView::contextMenuFor(const PlayerMatch::Scout& scout) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("scoutTeamScoutMenu"));
    QAction* remove = menu->addAction(listMenuTrashIcon(), QStringLiteral("Delete scout"));
    remove->setProperty("destructive", true);
    connect(remove, &QAction::triggered, this, [this, scout] { confirmDeleteTeamScout(scout); });
    return menu;
}

void MatchScoutListView::present(QDialog* dialog, std::function<void()> closed) {
    if (m_dialog) {
        // Disconnected before closing, so the replaced dialog's closed callback does not run.
        // Otherwise an older new-scout sheet would clear the m_videoRead that importVideoRead()
        // has just set for its successor.
        m_dialog->disconnect(this);
        m_dialog->close();
        m_dialog->deleteLater();
    }
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, closed = std::move(closed)](int) {
        // m_dialog is cleared before closed() runs, so a callback that presents another dialog
        // does not find the finished one still registered.
        if (m_dialog == dialog)
            m_dialog = nullptr;
        if (closed)
            closed();
    });
    // open() returns at once and runs no event loop of its own, unlike exec(). The result arrives
    // through the finished signal or the button callbacks.
    dialog->open();
}

void MatchScoutListView::confirmDelete(const MatchScoutDraft& draft) {
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Delete this scout?"),
        QStringLiteral("The team’s copy, if there is one, and the copy on this computer are removed."),
        {{QStringLiteral("Delete scout"), BCAlert::Role::destructive, [this, draft] { spawn(deleteDraft(draft)); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("scoutDeleteConfirmation"));
    present(box, {});
}

// Lists the unreadable files that were set aside. Others are named in the notice, but the buttons
// neither show nor delete them.
QStringList MatchScoutListView::setAsidePaths() const {
    QStringList paths;
    if (m_overview)
        for (const auto& file : m_overview->unreadableDrafts)
            if (file.setAside)
                paths << file.path;
    return paths;
}

void MatchScoutListView::showSetAside() {
    const QStringList paths = setAsidePaths();
    // Opens the folder that holds the first file, not the file itself.
    if (!paths.isEmpty())
        m_openURL(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
}

void MatchScoutListView::confirmDeleteSetAside() {
    const QStringList paths = setAsidePaths();
    if (paths.isEmpty())
        return;
    const bool many = paths.size() > 1;
    QMessageBox* box = BCAlert::make(
        this, many ? QStringLiteral("Delete the files set aside?") : QStringLiteral("Delete the file set aside?"),
        QString::fromUtf8("What couldn’t be read is gone for good. Your scouts stay as they are."),
        {{many ? QStringLiteral("Delete Files") : QStringLiteral("Delete File"), BCAlert::Role::destructive,
          [this, paths] {
              // The paths were copied when the question was asked, so a reload while the dialog is
              // open cannot widen what the user agreed to delete.
              for (const QString& path : paths)
                  QFile::remove(path);
              spawn(load());
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("scoutDeleteSetAsideConfirmation"));
    present(box, {});
}

void MatchScoutListView::confirmDeleteTeamScout(const PlayerMatch::Scout& scout) {
    QMessageBox* box = BCAlert::make(
        this, QString::fromUtf8("Delete the team’s scout?"), QStringLiteral("Everyone on the team loses it."),
        {{QStringLiteral("Delete scout"), BCAlert::Role::destructive, [this, scout] { spawn(deleteTeamScout(scout)); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("scoutDeleteTeamScoutConfirmation"));
    present(box, {});
}

// --- Sheets -------------------------------------------------------------------------------

void MatchScoutListView::showNewScout(std::optional<MatchScoutDocument> videoRead) {
    // A replaced sheet's closed callback is cut off by present(), so a draft it left behind is
    // dropped here, or the new sheet would open it on closing.
    m_created.reset();
    auto* sheet = new NewMatchScoutView(m_store, m_eventID, std::move(videoRead),
                                        [this](const MatchScoutDraft& draft) { m_created = draft; }, this);
    // The sheet just records the draft it created; opening waits until it has closed. The imported
    // document is released in either case, and closing without a new draft opens nothing.
    present(sheet, [this] {
        m_videoRead.reset();
        if (!m_created)
            return;
        const MatchScoutDraft created = *m_created;
        m_created.reset();
        openLater(created);
    });
}

void MatchScoutListView::showVersions(const MatchScoutDraft& draft) {
    m_chosenVersion.reset();
    auto* sheet = new MatchScoutVersionsView(m_store, draft,
                                             [this](const MatchScoutDraft& chosen) { m_chosenVersion = chosen; }, this);
    // The reload follows whether or not a version was chosen. A chosen one is opened on a later
    // turn of the event loop.
    present(sheet, [this] {
        if (m_chosenVersion) {
            const MatchScoutDraft chosen = *m_chosenVersion;
            m_chosenVersion.reset();
            openLater(chosen);
        }
        spawn(load());
    });
}

void MatchScoutListView::chooseVideoReadFile() {
    QFileDialog* chooser = BCFileChooser::make(
        this, {.objectName = QStringLiteral("scoutVideoReadChooser"), .nameFilter = QStringLiteral("JSON (*.json)")},
        [self = QPointer<MatchScoutListView>(this)](QList<QUrl> files) {
            // An empty choice or an address that is not a local file is ignored without a message,
            // since readVideoRead() needs a path.
            if (self && !files.isEmpty() && files.first().isLocalFile())
                self->spawn(self->importVideoRead(files.first().toLocalFile()));
        });
    // This option has to be set before the dialog is shown, so it comes ahead of present().
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    present(chooser, {});
}

QCoro::Task<void> MatchScoutListView::importVideoRead(std::optional<QString> path) {
    if (!path || path->isEmpty())
        co_return;
    // If a second file is chosen while the first is still being decoded, the first one's result is
    // dropped, whether it succeeded or failed. The counter is separate from the one for loads, so
    // a list refresh does not cancel an import.
    const quint64 generation = ++m_importGeneration;
    QPointer<MatchScoutListView> self(this);
    const QString chosen = *path;
    // Plain locals across the wait (g++ 12 mishandles a big optional held across one).
    MatchScoutDocument document;
    // An empty document would be no proof of failure, so success is recorded apart, after the wait
    // has returned without throwing.
    bool read = false;
    try {
        document = co_await scoutlists::readVideoRead(chosen);
        read = true;
    } catch (...) {
    }
    if (!self || generation != m_importGeneration)
        co_return;
    if (!read) {
        // A missing file, one over the size cap, broken JSON and a document without a skilled
        // touch all end in this same message.
        setFailure(listImportFailure);
        co_return;
    }
    setFailure(std::nullopt);
    // Each import gets a fresh ID. The sheet receives its own copy of the document, so m_videoRead
    // can be cleared when it closes.
    m_videoRead = VideoRead{QUuid::createUuid(), document};
    showNewScout(m_videoRead->document);
}
