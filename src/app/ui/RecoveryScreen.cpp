/*
 * Shows why the account didn't load and offers ways on, fed by two separate paths. The render path
 * turns the store's state into a Model and applies it to the description and the retry button. The
 * task path loads the offline grants and rebuilds the entry buttons below the fixed ones; it runs
 * under a key made from store values, and the store's signals refresh that key. Retry and sign-out
 * run among the shell's tasks, apart from this screen's own.
 */
#include "app/ui/RecoveryScreen.h"

#include "app/ui/ShellTasks.h"
#include "design/BCButton.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "store/MatchScoutLibrary.h"

#include <QPointer>
#include <QVBoxLayout>

// Falls back to a general sentence when the store has no error text. Retry is off while an
// authentication runs, so a second restore can't be started from here.
RecoveryScreen::Model RecoveryScreen::compute(const AppStore& store) {
    return {store.authError().value_or(QStringLiteral("Please try again.")), !store.authenticating()};
}

RecoveryScreen::RecoveryScreen(AppStore& store, GrantAction openVideo, GrantAction openScouting, QWidget* parent)
    : QWidget(parent), m_store(store), m_openVideo(std::move(openVideo)), m_openScouting(std::move(openScouting)),
      m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store); }, [this](const Model& m) { apply(m); }) {
    setObjectName(QStringLiteral("recoveryScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    auto* symbol = new BCSymbolLabel(QStringLiteral("wifi.exclamationmark"), [] { return BC::Typography::title1(); },
                                     BC::Colors::muted, this);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new BCTextLabel(QStringLiteral("Couldn’t load your account"), [] { return BC::Typography::title2(); },
                                  BC::Colors::ink, this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    m_description = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::muted, this);
    m_description->setObjectName(QStringLiteral("recoveryScreen-description"));
    m_description->setTextFormat(Qt::PlainText); // a server's text is never rich text
    m_description->setAlignment(Qt::AlignCenter);
    column->addWidget(m_description);
    m_actions = new QVBoxLayout;
    m_actions->setSpacing(8);
    QPointer<AppStore> storePtr(&store);
    m_retry = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::primary, BCButton::Size::medium,
                           false, false, [storePtr] {
                               // Captures the guarded store and not the screen, because the
                               // restore may lead to this screen being replaced while it still
                               // runs.
                               shellTasks().start([storePtr](CancellationToken) -> QCoro::Task<void> {
                                   if (storePtr)
                                       co_await storePtr->restoreSession();
                               });
                           });
    m_signOut = new BCButton(QStringLiteral("Sign out"), QString(), BCButton::Variant::danger, BCButton::Size::medium,
                             false, false, [storePtr] {
                                 shellTasks().start([storePtr](CancellationToken) -> QCoro::Task<void> {
                                     if (storePtr)
                                         co_await storePtr->signOut();
                                 });
                             });
    m_actions->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_actions->addWidget(m_signOut, 0, Qt::AlignHCenter);
    column->addLayout(m_actions);
    outer->addLayout(column);
    outer->addStretch();

    // The entries are worked out again each time the screen is built or shown, and after
    // every restore.
    QPointer<RecoveryScreen> self(this);
    // Recovery opens the session account's scout library after the phase is set: the
    // entries are worked out again when it arrives.
    auto grantsKey = [this] {
        // The key pairs the authenticating flag with the address of the scout library. At rest
        // without a library it is {"0", "0"}; a restore turns the first part to "1" and back, and
        // an arriving library changes the second. The address only serves to tell one library from
        // another.
        return QVariant(QStringList{m_store.authenticating() ? QStringLiteral("1") : QStringLiteral("0"),
                                    QString::number(quintptr(m_store.matchScouts().get()))});
    };
    m_tasks->task(QStringLiteral("grants"), [self](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QList<LocalVideoGrant> grants = co_await offlineGrants(&self->m_store);
        // The screen may be gone after the await, or this run cancelled; an outdated list must not
        // replace a newer one.
        if (!self || token.isCancelled())
            co_return;
        self->showGrants(grants);
    }, grantsKey());
    // Queued, so the key is computed once control is back in the event loop and not in the middle
    // of the store's change.
    for (auto signal : {&AppStore::authenticatingChanged, &AppStore::matchScoutsChanged})
        connect(&store, signal, this, [this, grantsKey] { m_tasks->setKey(QStringLiteral("grants"), grantsKey()); },
                Qt::QueuedConnection);
    // Comes last because apply() writes to the description and the retry button, which the body
    // above creates.
    m_render.flush();
}

// Gives an empty list for every failure, so the screen simply shows no offline entries and reports
// no second error.
QCoro::Task<QList<LocalVideoGrant>> RecoveryScreen::offlineGrants(AppStore* store) {
    QPointer<AppStore> guard(store);
    if (!guard || guard->phase() != AppStore::Phase::recovery)
        co_return {};
    std::optional<SessionTokens> tokens;
    try {
        // The tokens serve only as proof that a session is stored; their content isn't used. A
        // storage that can't be read counts the same as no session.
        tokens = co_await guard->api().storage().load();
    } catch (...) {
        co_return {};
    }
    // The store is checked again because it may have gone while the tokens were loading.
    if (!guard || !tokens)
        co_return {};
    try {
        co_return co_await guard->localVideos().activeGrants();
    } catch (...) {
        co_return {};
    }
}

void RecoveryScreen::apply(const Model& model) {
    m_description->setText(model.description);
    m_retry->setEnabled(model.retryEnabled);
}

// Looks for drafts under both the team and the event of the grant. Without a library the answer is
// no.
bool RecoveryScreen::hasLocalScouts(const AppStore& store, const LocalVideoGrant& grant) {
    const auto library = store.matchScouts();
    if (!library)
        return false;
    try {
        return !library->store().drafts(grant.teamID, grant.eventID).isEmpty();
    } catch (...) {
        return false; // a folder that can't be listed offers no entry; the video one stays
    }
}

// Replaces all entries instead of comparing old and new. Two grants, of which only the first has
// local scouts, give three buttons in this order: video, scouting, video.
void RecoveryScreen::showGrants(const QList<LocalVideoGrant>& grants) {
    // Deleted later, not at once, so a button that is still handling an event isn't destroyed
    // under it. Clearing the list right after keeps offlineEntries() free of buttons about to go.
    for (BCButton* entry : m_entries)
        entry->deleteLater();
    m_entries.clear();
    for (const LocalVideoGrant& grant : grants) {
        // The button's action copies the grant, since the list passed in need not outlive this
        // call.
        auto* video = new BCButton(QStringLiteral("Offline video: ") + grant.eventTitle, QString(),
                                   BCButton::Variant::secondary, BCButton::Size::medium, false, false,
                                   [this, grant] { m_openVideo(grant); });
        video->setObjectName(QStringLiteral("recoveryScreen-offlineVideo"));
        m_actions->addWidget(video, 0, Qt::AlignHCenter);
        m_entries.append(video);
        // The video entry is offered for each grant, the scouting entry only where drafts exist on
        // this device.
        if (!hasLocalScouts(m_store, grant))
            continue;
        auto* scouting = new BCButton(QStringLiteral("Offline scouting: ") + grant.eventTitle, QString(),
                                      BCButton::Variant::secondary, BCButton::Size::medium, false, false,
                                      [this, grant] { m_openScouting(grant); });
        scouting->setObjectName(QStringLiteral("recoveryScreen-offlineScouting"));
        m_actions->addWidget(scouting, 0, Qt::AlignHCenter);
        m_entries.append(scouting);
    }
    // Sent after an empty result too, so a listener also learns that the entries have gone.
    emit entriesChanged();
}
