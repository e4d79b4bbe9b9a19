/*
 * Shows the drafts kept on the device for one granted event and swaps the list for a scouting
 * screen when a row is clicked. The first show loads the drafts and render turns them into
 * buttons; a click runs open, which rechecks the access and hands a workspace to setOpened.
 * Leaving scouting drops that workspace and reads the list again. Failures of loading and of
 * opening both end in m_failure, which render shows below the rows. Tasks run in the shared
 * keeper, not in the view, so code after a wait has to check that the view still exists.
 */
#include "scouting/lists/ui/OfflineMatchScoutsView.h"

#include "api/SessionTokens.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "scouting/lists/ScoutListTexts.h"
#include "scouting/lists/ui/ScoutListRows.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The fresh offline grants of the session account: only in the recovery phase and
// only while session tokens are stored.
QCoro::Task<QList<LocalVideoGrant>> offlineScoutGrants(AppStore* store) {
    // Every way out without grants gives an empty list, errors included, so the caller sees one
    // outcome: not granted.
    QPointer<AppStore> guard(store);
    if (!guard || guard->phase() != AppStore::Phase::recovery)
        co_return QList<LocalVideoGrant>();
    std::optional<SessionTokens> tokens;
    try {
        tokens = co_await guard->api().storage().load();
    } catch (...) {
        co_return QList<LocalVideoGrant>();
    }
    // The store can be destroyed during the wait, so the guard is tested again before its next
    // use.
    if (!guard || !tokens)
        co_return QList<LocalVideoGrant>();
    try {
        // Awaiting inside the try matters: returning the task unawaited would let its error escape
        // the catch below.
        co_return co_await guard->localVideos().activeGrants();
    } catch (...) {
        co_return QList<LocalVideoGrant>();
    }
}

} // namespace

// Builds the list page only; the scouting page is made per opening by setOpened. The grant is
// moved into m_grant first, so the body has to read the member and not the emptied parameter.
OfflineMatchScoutsView::OfflineMatchScoutsView(AppStore& store, LocalVideoGrant grant, std::function<void()> onClose,
                                               ScoutListParts parts, QWidget* parent)
    : QWidget(parent), m_store(store), m_grant(std::move(grant)), m_onClose(std::move(onClose)),
      m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("scoutOffline"));
    setProperty("navigationTitle", m_grant.eventTitle);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_listPage = new QWidget;
    auto* page = new QVBoxLayout(m_listPage);
    page->setContentsMargins(20, 12, 20, 24);
    auto* bar = new QHBoxLayout;
    auto* closeButton = new BCButton(QStringLiteral("Close"), QString(), BCButton::Variant::ghost,
                                     BCButton::Size::small, false, false, [this] { close(); }, m_listPage);
    closeButton->setObjectName(QStringLiteral("scoutOfflineClose"));
    bar->addWidget(closeButton);
    auto* title = new BCTextLabel(m_grant.eventTitle, [] { return BC::Typography::headline(); },
                                  BC::Assets::primaryText, m_listPage);
    title->setObjectName(QStringLiteral("scoutOfflineTitle"));
    title->setTextFormat(Qt::PlainText);
    bar->addWidget(title, 1, Qt::AlignCenter);
    // Balances the Close button with an equal gap on the right, so the title sits in the middle of
    // the bar.
    bar->addSpacing(closeButton->sizeHint().width());
    page->addLayout(bar);
    auto* note = new BCTextLabel(QStringLiteral("Saved on this device. Reconnect to synchronize across devices. Your "
                                                "existing offline access expires 24 hours after verification."),
                                 [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText, m_listPage);
    note->setObjectName(QStringLiteral("scoutOfflineNote"));
    note->setWordWrap(true);
    page->addWidget(note);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    page->addLayout(m_rows);
    m_failureLine = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, m_listPage);
    m_failureLine->setObjectName(QStringLiteral("scoutOfflineFailure"));
    m_failureLine->setTextFormat(Qt::PlainText);
    m_failureLine->setWordWrap(true);
    m_failureLine->hide();
    page->addWidget(m_failureLine);
    page->addStretch(1);
    m_pages->addWidget(m_listPage);
}

// Spontaneous shows come from the window system, such as a restored window, and are skipped.
// m_started keeps a later show from loading again; after that closeScouting does the reloading.
void OfflineMatchScoutsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_started) {
        m_started = true;
        scoutlists::listTasks().keep(loadDrafts());
    }
}

// Rebuilds the rows from m_drafts. Taking an item out of a layout deletes neither the item nor its
// widget, so both are deleted here.
void OfflineMatchScoutsView::render() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const MatchScoutDraft& draft : std::as_const(m_drafts)) {
        auto* row = new QPushButton(draft.record.homeName + QStringLiteral(" vs ") + draft.record.awayName, m_listPage);
        row->setObjectName(QStringLiteral("scoutOfflineDraft"));
        row->setProperty("draftID", draft.id.toString(QUuid::WithoutBraces));
        row->setFlat(true);
        row->setMinimumHeight(44);
        // The draft is captured by value because a later load replaces m_drafts while rows may
        // still be waiting for a click.
        connect(row, &QPushButton::clicked, this, [this, draft] { scoutlists::listTasks().keep(open(draft)); });
        m_rows->addWidget(row);
    }
    m_failureLine->setText(m_failure.value_or(QString()));
    m_failureLine->setVisible(m_failure.has_value());
}

// Has no wait inside, so it runs to its end in the call and uses members without a guard. Each
// outcome renders and then emits draftsLoaded, also a missing library or a failed read.
QCoro::Task<void> OfflineMatchScoutsView::loadDrafts() {
    const std::shared_ptr<MatchScoutLibrary> library = m_store.matchScouts();
    if (!library) {
        m_drafts.clear();
        render();
        emit draftsLoaded();
        co_return;
    }
    try {
        m_drafts = library->store().drafts(m_grant.teamID, m_grant.eventID);
    } catch (...) {
        // The assignment above did not happen when the read threw, so the rows of the last good
        // read stay, with the reason below them.
        m_failure = scoutlists::openingReason(std::current_exception());
    }
    render();
    emit draftsLoaded();
}

// Takes the draft by value, since a reference could dangle once the coroutine is suspended. The
// access check comes first and the workspace is made only after it has passed.
QCoro::Task<void> OfflineMatchScoutsView::open(MatchScoutDraft draft) {
    QPointer<OfflineMatchScoutsView> self(this);
    std::exception_ptr failure;
    std::shared_ptr<QObject> workspace;
    try {
        // Not held across the wait: the store owns the library (see MatchScoutListView::load).
        const QPointer<MatchScoutLibrary> asked = m_store.matchScouts().get();
        if (!asked)
            throw LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::accessDenied);
        const QList<LocalVideoGrant> grants = co_await offlineScoutGrants(&m_store);
        if (!self)
            co_return;
        // The store may have swapped its library during the wait. The pointer asked turns null
        // when the old library is destroyed, so a new one at the same address cannot pass for it.
        const std::shared_ptr<MatchScoutLibrary> library = m_store.matchScouts();
        if (!asked || library.get() != asked.data())
            throw LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::accessDenied);
        // Holding m_grant since construction proves nothing by now; its id has to be in the list
        // just read.
        const bool granted = std::any_of(grants.cbegin(), grants.cend(),
                                         [this](const LocalVideoGrant& g) { return g.id() == m_grant.id(); });
        if (!granted)
            throw LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::accessDenied);
        if (!m_parts.makeWorkspace)
            throw std::runtime_error("No scouting workspace is installed");
        workspace = m_parts.makeWorkspace(draft, library);
    } catch (...) {
        // Only stored here: members may be touched only after the check of self below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_failure = scoutlists::openingReason(failure);
        render();
        co_return;
    }
    setOpened(std::move(workspace));
}

// Replaces whatever is open; null means back to the list. The old page leaves the stack before its
// workspace is let go.
void OfflineMatchScoutsView::setOpened(std::shared_ptr<QObject> workspace) {
    if (m_scoutingPage) {
        m_pages->removeWidget(m_scoutingPage);
        // Deleted later because the call can come from the Back button, a child of this very page,
        // whose click is still being handled.
        m_scoutingPage->deleteLater();
        m_scoutingPage = nullptr;
    }
    m_opened = std::move(workspace);
    if (!m_opened) {
        m_pages->setCurrentWidget(m_listPage);
        return;
    }
    // Made without a parent; adding it to the layout below gives it to m_scoutingPage, so it is
    // deleted with that page.
    QWidget* screen = m_parts.scoutingScreen ? m_parts.scoutingScreen(m_opened, nullptr)
                                             : scoutlists::placeholderPart(QStringLiteral("scoutingScreen"), nullptr);
    m_scoutingPage = new QWidget;
    m_scoutingPage->setObjectName(QStringLiteral("scoutOfflineScouting"));
    auto* layout = new QVBoxLayout(m_scoutingPage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* back = new BCButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), BCButton::Variant::ghost,
                              BCButton::Size::small, false, false, [this] { closeScouting(); }, m_scoutingPage);
    back->setObjectName(QStringLiteral("scoutOfflineBack"));
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(screen, 1);
    m_pages->addWidget(m_scoutingPage);
    m_pages->setCurrentWidget(m_scoutingPage);
}

// With nothing open it returns early, so a repeated call does not reload the list.
void OfflineMatchScoutsView::closeScouting() {
    if (!m_opened)
        return;
    setOpened(nullptr);
    // The list shows the drafts as scouting left them.
    scoutlists::listTasks().keep(loadDrafts());
}

// A callback given at construction replaces the signal: one of the two fires, not both.
void OfflineMatchScoutsView::close() {
    if (m_onClose)
        m_onClose();
    else
        emit dismissRequested();
}
