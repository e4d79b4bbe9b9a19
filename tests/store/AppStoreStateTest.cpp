/*
 * Exercises AppStore's observable state through its public getters, setters and reset calls, with
 * no event loop or network involved. Each test builds its own store, so nothing carries over
 * between tests. Two ways of observing are checked: QSignalSpy counts change signals, while
 * QProperty bindings and notifiers check that plain getter calls register as dependencies. The
 * later tests treat the QUuid stamps as identity markers: they save a stamp, trigger a reset, then
 * compare, because a renewed stamp shows a reset even where the visible values stay the same.
 */
#include "store/AppStore.h"

#include "api/APIError.h"

#include <QProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(AppStoreState, ANewStoreStartsEmptyWithDistinctStamps) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    EXPECT_EQ(store.phase(), AppStore::Phase::starting);
    EXPECT_EQ(store.setupRevision(), 0);
    // A set drops duplicates, so a size of 5 proves that no two stamps are equal. One null id
    // could still hide among five distinct values, hence the separate check below.
    const QSet<QUuid> stamps{store.scope(), store.accountScope(), store.eventsVersion(),
                             store.rosterVersion(), store.guestHomeRequest()};
    EXPECT_EQ(stamps.size(), 5);
    EXPECT_FALSE(stamps.contains(QUuid()));
    EXPECT_FALSE(store.authenticating());
    EXPECT_FALSE(store.authError());
    EXPECT_TRUE(store.loadingDetails().isEmpty());
    EXPECT_FALSE(store.started());
}

TEST(AppStoreState, EqualWritesAreSilentAndInPlaceEditsAlwaysAnnounce) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    QSignalSpy phase(&store, &AppStore::phaseChanged);
    QSignalSpy auth(&store, &AppStore::authErrorChanged);
    QSignalSpy details(&store, &AppStore::loadingDetailsChanged);

    // Both writes repeat the store's initial values, so neither may emit.
    store.setPhase(AppStore::Phase::starting);
    store.setAuthError(std::nullopt);
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(auth.count(), 0);

    store.setAuthError(QStringLiteral("x"));
    store.setAuthError(QStringLiteral("x"));
    EXPECT_EQ(auth.count(), 1);

    // The edit callback changes the set in place, so the signal count follows the number of calls,
    // not the number of real changes: two calls give two signals but one element.
    store.editLoadingDetails([](auto& set) { set.insert("e1"); });
    store.editLoadingDetails([](auto& set) { set.insert("e1"); }); // already there: still announced
    EXPECT_EQ(details.count(), 2);
    EXPECT_EQ(store.loadingDetails(), QSet<QString>{"e1"});
}

TEST(AppStoreState, ReadsInsideABindingAreTracked) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    // The || stops at the first true operand. authenticating() is false here, so signingOut() is
    // read too and becomes a dependency; without that read, the later writes would not re-evaluate
    // busy.
    QProperty<bool> busy([&] { return store.authenticating() || store.signingOut(); });
    EXPECT_FALSE(busy.value());
    store.setSigningOut(true);
    EXPECT_TRUE(busy.value());
    store.setSigningOut(false);
    EXPECT_FALSE(busy.value());
}

// A view's binding that first reads more of the store while a change is announced
// (the announcement must not read the store's binding table from before it grew).
TEST(AppStoreState, ABindingMayReadMoreStateWhileAChangeIsAnnounced) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    int evaluations = 0;
    QProperty<int> seen;
    seen.setBinding([&] {
        ++evaluations;
        // On the first run signingOut is false and the binding returns here, so it is the only
        // dependency until the flag flips.
        if (!store.signingOut())
            return 0;
        // First reads of many other properties while signingOut's change is announced.
        int loaded = int(store.eventsLoaded()) + int(store.eventsLoading()) + int(store.ranksLoading()) +
                     int(store.squadLoading()) + int(store.squadWriting()) + int(store.clubLoading()) +
                     int(store.leagueLoading()) + int(store.leagueWriting()) + int(store.rosterLoaded()) +
                     int(store.rosterLoading()) + int(store.teammatesLoaded()) + int(store.pastEventsLoading()) +
                     int(store.hallTimesLoading()) + int(store.fineBoardLoading()) + int(store.accountDeleted()) +
                     int(store.refereeDutiesLoading()) + int(store.refereeLicencesLoading());
        loaded += store.authError() ? 1 : 0;
        loaded += store.eventsError() ? 1 : 0;
        return 1 + loaded;
    });
    // A second observer of the same property, notified after the binding.
    int changes = 0;
    // The notifier must stay in a named variable: destroying a QPropertyNotifier unsubscribes its
    // callback, and changes would stay 0.
    const QPropertyNotifier notifier = store.bindableSigningOut().addNotifier([&] { ++changes; });
    store.setSigningOut(true);
    // All the flags are false and both errors are unset, so the result is 1 + 0.
    EXPECT_EQ(seen.value(), 1);
    EXPECT_EQ(changes, 1);
    // Shows that a dependency first picked up during the announcement is live: eventsLoading adds
    // 1, giving 2.
    store.setEventsLoading(true);
    EXPECT_EQ(seen.value(), 2);
    // One run when the binding is set, one for signingOut and one for eventsLoading.
    EXPECT_EQ(evaluations, 3);
}

TEST(AppStoreState, SessionExpiryResetsOnlyForAnExpiredSession) {
    const std::exception_ptr ignored[] = {
        std::make_exception_ptr(APIError::accessDenied()),
        std::make_exception_ptr(APIError::server(500, "Oops")),
        std::make_exception_ptr(std::runtime_error("other")),
    };
    for (const auto& error : ignored) {
        AppStore store(QStringLiteral("/tmp/app-support"));
        // Moves off the initial phase, so that an unwanted reset would show up as signedOut.
        store.setPhase(AppStore::Phase::ready);
        const QUuid scope = store.scope();
        store.handleSessionExpiry(error);
        EXPECT_EQ(store.phase(), AppStore::Phase::ready);
        EXPECT_EQ(store.scope(), scope);
        EXPECT_FALSE(store.authError());
    }
    AppStore store(QStringLiteral("/tmp/app-support"));
    for (int round = 0; round < 2; ++round) { // also when already signed out
        // Taken afresh each round, so the second pass proves that the stamps are renewed even
        // though the phase is already signedOut.
        const QUuid scope = store.scope(), account = store.accountScope();
        store.handleSessionExpiry(std::make_exception_ptr(APIError::sessionExpired()));
        EXPECT_EQ(store.phase(), AppStore::Phase::signedOut);
        EXPECT_NE(store.scope(), scope);
        EXPECT_NE(store.accountScope(), account);
        EXPECT_EQ(store.authError(), QStringLiteral("Your session has expired. Please sign in again."));
    }
}

TEST(AppStoreState, TeamResetClearsTeamStateKeepsAccountStateAndRenewsListStamps) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    store.setSaving({"e1"});
    store.setEventWrites({"e1"});
    store.setEventsError(QStringLiteral("err"));
    store.setEventVersions({{"e1", QUuid::createUuid()}});
    store.setSessionsLoaded(true);
    store.setClubLoading(true);
    // Saved before the reset for comparison: the two list stamps must change, while scope must
    // not, since the session itself goes on.
    const QUuid events = store.eventsVersion(), roster = store.rosterVersion(), scope = store.scope();

    store.resetTeamState();
    EXPECT_TRUE(store.saving().isEmpty());
    EXPECT_TRUE(store.eventWrites().isEmpty());
    EXPECT_FALSE(store.eventsError());
    EXPECT_TRUE(store.eventVersions().isEmpty());
    EXPECT_NE(store.eventsVersion(), events);
    EXPECT_NE(store.rosterVersion(), roster);
    EXPECT_EQ(store.scope(), scope);
    // These flags were set to true above, so they would read false if the team reset reached them.
    // A full sign-out does clear sessionsLoaded, as the next test shows.
    EXPECT_TRUE(store.sessionsLoaded());
    EXPECT_TRUE(store.clubLoading());
}

TEST(AppStoreState, SessionResetKeepsSignInFlowStateAndStarted) {
    AppStore store(QStringLiteral("/tmp/app-support"));
    store.setStarted(true);
    store.setAuthError(QStringLiteral("kept"));
    store.setQrToken(QStringLiteral("qr"));
    store.setRevoking({"s1"});
    store.setSessionsLoaded(true);
    store.setRegisteredPushToken(QStringLiteral("push"));
    store.setPhase(AppStore::Phase::ready);

    store.resetToSignedOut();
    EXPECT_EQ(store.phase(), AppStore::Phase::signedOut);
    EXPECT_TRUE(store.started());
    // The reset leaves an existing error in place, so a message set before signing out is still
    // there to show afterwards.
    EXPECT_EQ(store.authError(), QStringLiteral("kept"));
    EXPECT_EQ(store.qrToken(), QStringLiteral("qr"));
    EXPECT_EQ(store.revoking(), QSet<QString>{"s1"});
    EXPECT_FALSE(store.sessionsLoaded());
    EXPECT_FALSE(store.registeredPushToken());

    // The spies are attached after the first reset, so they count only the second. The phase is
    // already signedOut and stays silent, but scope gets a new value and is announced once.
    QSignalSpy phase(&store, &AppStore::phaseChanged);
    QSignalSpy scope(&store, &AppStore::scopeChanged);
    store.resetToSignedOut();
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(scope.count(), 1);
}

} // namespace
