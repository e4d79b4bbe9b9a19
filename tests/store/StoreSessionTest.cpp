// Start, restore, bootstrap install, sign-in runner, sign-out and device sessions.
#include "StoreFixture.h"

#include "base/coding/Coding.h"
#include "store/StoreSupport.h"
#include "video/ReviewCopyDownloads.h"

using namespace storetest;
using testsupport::await;

namespace {

// Each test drives a real store against a fake transport, a fake keyring and a fake video access
// item, then checks the phase, what was sent and what stayed stored. The two helpers serve the
// tests that must look inside a start while it runs: the first prepares a stored session, the
// second launches the start without waiting, so that a test can hold the keyring or an answer,
// look at the store and then let go.
class StoreSession : public StoreTest {
protected:
    // A new store with a stored session whose bootstrap answers team t1, its loads quiet.
    void restartWithAStoredSession() {
        // The restart has to come first: it makes the store, keyring and transport that the lines
        // below fill, and the request counts begin again at zero, which lets a loop expect exactly
        // 1 in every round.
        restart();
        quietTeam("t1");
        quietEvents();
        storeTokens();
        const QJsonObject body = bootstrapBody({team("t1")});
        // The body is captured by value because the handler runs after this function has returned.
        transport->on("GET", kApi + "bootstrap", [body](const HTTPRequest&) { return FakeReply::json(200, body); });
    }
    // Starts the store without waiting; `ended` turns true when the start has ended.
    void startBeside(bool& ended) {
        // Reset before the launch, since a start that finishes without suspending sets the flag
        // during the call below.
        ended = false;
        // The lambda captures nothing and takes the store and the flag as parameters. The closure
        // is a temporary that dies at the end of this statement, while the coroutine frame keeps
        // its parameters, so a captured reference would be lost at the first suspension. Both the
        // store and the caller's flag must outlive the start. The flag is set only after a normal
        // return: a start that threw would leave it false, and the waiting test would fail.
        [](AppStore& started, bool& done) -> QCoro::Task<void> {
            co_await started.start();
            done = true;
        }(*store, ended);
    }
};

// The fake keyring is empty here, so the start has nothing to renew and ends without asking for a
// bootstrap. Having no session is an ordinary state and not a failure, hence no error text.
TEST_F(StoreSession, NoStoredSessionEndsSignedOutWithoutABootstrapRequest) {
    await(store->start());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->authError());
    EXPECT_EQ(sent("GET", "bootstrap"), 0);
    EXPECT_FALSE(store->authenticating());
}

// The folder name is written out as a literal and not computed here. Any change to how the origin
// becomes text before it is hashed would give a different folder, cut users off from copies
// already on disk, and fail this test.
TEST_F(StoreSession, DeviceFoldersAreKeptPerBackend) {
    // Review copies: "ReviewCopies" and the SHA-256 of the API origin's text.
    EXPECT_EQ(store->reviewCopies().root(),
              support.filePath("ReviewCopies/c6e4c37deae701e2aa9365fb7676fdfad4400ced35775f719ea80269db5c6de4"));
}

// Two teams are offered and the default is the second, so a store that simply took the first one
// would fail. The account ID u1 from the bootstrap must then reach the scouting author, the match
// scouts, the match videos and the access item alike.
TEST_F(StoreSession, RestoreInstallsTheBootstrapAndStartsTheTeamLoadsOnce) {
    quietTeam("t2");
    quietEvents();
    signIn(bootstrapBody({team("t1"), team("t2")}, QString("t2")));
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->activeTeam());
    EXPECT_EQ(store->activeTeam()->id, "t2");
    EXPECT_EQ(store->currentSessionID(), "s-this");
    EXPECT_EQ(store->scoutingRemoteAuthorID(), "u1");
    ASSERT_TRUE(store->matchScouts());
    EXPECT_EQ(store->matchScouts()->store().accountID(), "u1");
    EXPECT_EQ(store->matchVideos().accountID(), "u1");
    // Matched by prefix because the rest of the query carries a day start that depends on the
    // clock. The four counts of 1 show that installing the bootstrap and choosing the team do not
    // each start the loads.
    EXPECT_EQ(sentStartingWith("GET", "events?limit=50&dayStart="), 1);
    EXPECT_EQ(sent("GET", "teams/t2/leaderboard"), 1);
    EXPECT_EQ(sent("GET", "teams/t2/fines/board"), 1);
    EXPECT_EQ(sent("GET", "teams/t2/match-ratings/pending"), 1);
    EXPECT_TRUE(store->eventsLoaded());
    EXPECT_EQ(access->state.sessionAccountID, "u1");

    // A second start, even after signing out and in again, does nothing.
    await(store->start());
    // Still 1 after the second start: the call returned without a new bootstrap request.
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
}

// The keyring's saves of the refreshed tokens and of the verified account run beside the
// start's requests: a slow keyring holds up no request and no screen; one that fails still
// lets every request go out and then shows its text, as a start always has (and the next
// start finds what was stored last, or signs in).
TEST_F(StoreSession, TheStartsRequestsNeverWaitForTheKeyringsSave) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the keyring fails" : "the keyring is slow");
        restartWithAStoredSession();
        // One round holds the saves open and the other makes them fail. The flags are set after
        // the session was stored, so they meet the saves of the start and not the preparation.
        storage->holdSaves = !fails;
        storage->failSaves = fails;
        bool ended = false;
        startBeside(ended);
        // The two rounds wait for different things. With failing saves the start can end by
        // itself. With held saves it cannot, so the test waits for the events instead, and their
        // arrival is the proof that the loads did not wait for the save.
        ASSERT_TRUE(testsupport::spinUntil([&] { return fails ? ended : store->eventsLoaded(); }));
        EXPECT_EQ(sent("GET", "bootstrap"), 1);
        EXPECT_EQ(sentStartingWith("GET", "events?limit=50&dayStart="), 1);
        EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 1);
        if (fails) {
            EXPECT_EQ(store->phase(), AppStore::Phase::recovery);
            EXPECT_EQ(store->authError(), APIError::userMessage(std::make_exception_ptr(APIError::storage())));
            // r0 is the refresh token the stored session began with. The renewal has already
            // handed out refresh-1, but since the save failed the keyring still holds the old one.
            EXPECT_EQ(storage->stored()->refreshToken, "r0") << "the stored item is left as it was";
        } else {
            EXPECT_EQ(store->phase(), AppStore::Phase::ready);
            EXPECT_EQ(storage->loads, 1) << "the start reads the keyring once";
            EXPECT_EQ(storage->stored()->refreshToken, "r0") << "the saves are still held";
            // Letting the saves go is what allows the start to end. From here the stored item must
            // become the renewed one.
            storage->holdSaves = false;
            ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));
            EXPECT_EQ(store->phase(), AppStore::Phase::ready);
            EXPECT_FALSE(store->authError());
            // The whole item is compared, because two saves touch it: one for the refreshed tokens
            // and one for the verified account u1. If the saves landed in the wrong order or one
            // overwrote the other, either refresh-1 or u1 would be missing.
            EXPECT_EQ(storage->stored(), (SessionTokens{"access-1", "refresh-1", QString("u1"), std::nullopt}));
        }
        EXPECT_FALSE(store->authenticating());
    }
}

// The renewal of a stored session needs the sign-in service's configuration: the start asks
// for it while the keyring is still being read, so the renewal goes out as soon as the session
// is read, and asks nothing again. A configuration that fails (at once, or after the read) is
// the renewal's failure, shown as it always was: the start recovers with the server's text and
// keeps the stored session.
TEST_F(StoreSession, TheStartAsksForTheSignInConfigurationWhileTheKeyringIsRead) {
    // The rows cross two questions: does the configuration fail, and does its answer come before
    // or after the keyring read. A failure that is already known when the renewal begins leads to
    // a second request, so 2 are counted. A request still on its way is shared by the renewal, so
    // its failure is met once and the count stays 1.
    const struct {
        const char* name;
        bool fails;
        bool heldPastTheRead; // answered only once the keyring read has ended
        int configRequests;
    } rows[] = {
        {"answered", false, false, 1},
        {"answered after the read", false, true, 1},
        {"failed at once: the renewal asks again", true, false, 2},
        {"failed after the read: the renewal meets that failure", true, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        restartWithAStoredSession();
        transport->on("GET", kApi + "auth/config", [row](const HTTPRequest&) {
            FakeReply reply = row.fails ? serverError(500, "Unavailable")
                                        : FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"},
                                                                           {"anonKey", "anon"}});
            // A held reply stays unanswered until the transport is released further down.
            reply.hold = row.heldPastTheRead;
            return reply;
        });
        // Set before the launch, so the read cannot end before the test has seen the configuration
        // request go out.
        storage->holdLoads = true;
        bool ended = false;
        startBeside(ended);
        // The read is still held at this point, so a request seen now cannot have been caused by
        // its result.
        ASSERT_TRUE(testsupport::spinUntil([&] { return sent("GET", "auth/config") == 1; }))
            << "the configuration is asked for while the keyring is read";
        EXPECT_EQ(storage->loads, 1);
        EXPECT_EQ(store->phase(), AppStore::Phase::starting);
        storage->holdLoads = false;
        if (row.heldPastTheRead) {
            // The store resumes a session once the read has delivered one. Waiting for that first
            // makes the zero below meaningful: the renewal had its tokens and was still waiting
            // for the configuration.
            ASSERT_TRUE(testsupport::spinUntil([&] { return store->resumingSession(); }));
            EXPECT_EQ(transport->count("POST", "/auth/v1/token?grant_type=refresh_token"), 0)
                << "the renewal waits for the configuration out";
            transport->release();
        }
        ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));
        // Counted after the start has ended, so that a second request by the renewal is included.
        EXPECT_EQ(sent("GET", "auth/config"), row.configRequests);
        if (row.fails) {
            EXPECT_EQ(store->phase(), AppStore::Phase::recovery);
            EXPECT_EQ(store->authError(),
                      APIError::userMessage(std::make_exception_ptr(APIError::server(500, "Unavailable"))));
            // Without a renewed session the start stops before the bootstrap, and r0 stays in the
            // keyring for another attempt.
            EXPECT_EQ(sent("GET", "bootstrap"), 0);
            EXPECT_EQ(storage->stored()->refreshToken, "r0") << "the stored session is kept";
        } else {
            EXPECT_EQ(store->phase(), AppStore::Phase::ready);
            EXPECT_FALSE(store->authError());
            EXPECT_EQ(transport->count("POST", "/auth/v1/token?grant_type=refresh_token"), 1);
        }
        EXPECT_FALSE(store->authenticating());
    }
}

TEST_F(StoreSession, DefaultTeamFallsBackToTheFirstTeamAndNoTeamIsStillReady) {
    struct Row {
        QJsonArray teams;
        std::optional<QString> defaultTeam;
        std::optional<QString> active;
    };
    // The default is used only if it names a team in the list. "missing" names none, so the first
    // team t1 is taken, as it is when no default is given. With an empty list even a default of t1
    // gives no active team, and the store must still become ready.
    const Row rows[] = {
        {{team("t1"), team("t2")}, QString("missing"), QString("t1")},
        {{team("t1"), team("t2")}, std::nullopt, QString("t1")},
        {{}, QString("t1"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.defaultTeam.value_or("(none)").toStdString());
        restart();
        quietTeam("t1");
        quietEvents();
        signIn(bootstrapBody(row.teams, row.defaultTeam));
        EXPECT_EQ(store->phase(), AppStore::Phase::ready);
        // Both sides are made optional so that having no active team compares equal to the empty
        // expectation without reading through a null team.
        EXPECT_EQ(store->activeTeam() ? std::optional(store->activeTeam()->id) : std::nullopt, row.active);
    }
}

// Status and code must both match exactly before the start leaves the normal path. The last two
// rows each change one of them, 400 in place of 409 and a lower-case code, and both end in
// recovery with an error text.
TEST_F(StoreSession, BootstrapDivertsOnlyOnExactConflictCodes) {
    struct Row {
        int status;
        QString code;
        AppStore::Phase phase;
    };
    const Row rows[] = {
        {409, "OnboardingRequired", AppStore::Phase::onboarding},
        {409, "UnclaimedMemberConfirmationRequired", AppStore::Phase::confirmingMember},
        {400, "OnboardingRequired", AppStore::Phase::recovery},
        {409, "onboardingrequired", AppStore::Phase::recovery},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString("%1 %2").arg(row.status).arg(row.code).toStdString());
        restart();
        storeTokens();
        transport->on("GET", kApi + "bootstrap", [row](const HTTPRequest&) { return serverError(row.status, row.code); });
        // Onboarding and member confirmation each read more from the server before their screen
        // can show. Both answers are set up for every row, so a wrong diversion would show up as a
        // wrong phase and not as an unanswered request.
        transport->on("GET", kApi + "auth/me", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"email", "new@example.test"}}}});
        });
        transport->on("GET", kApi + "auth/member-takeover", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"playerName", "Ana"}, {"teamName", "U18"}, {"organizationName", "Club"}});
        });
        await(store->start());
        EXPECT_EQ(store->phase(), row.phase);
        // None of these four answers installs anything, whichever phase follows.
        EXPECT_FALSE(store->bootstrap());
        EXPECT_FALSE(store->activeTeam());
        if (row.phase == AppStore::Phase::onboarding) {
            EXPECT_EQ(store->onboardingEmail(), "new@example.test");
        }
        if (row.phase == AppStore::Phase::confirmingMember) {
            ASSERT_TRUE(store->memberTakeover());
            EXPECT_EQ(store->memberTakeover()->playerName, "Ana");
        }
        if (row.phase == AppStore::Phase::recovery) {
            EXPECT_TRUE(store->authError());
        }
    }
}

// The keyring and the access item both name u7 and the server can't be reached for the bootstrap.
// The account ID can therefore come only from what was stored, and the scouts and videos must
// still open for it although no bootstrap was installed.
TEST_F(StoreSession, OfflineRestoreRecoversWithTheStoredAccountAndItsFreshGrants) {
    storeTokens(QString("u7"));
    access->state.sessionAccountID = "u7";
    // The grant belongs to the same account and is one minute old by the test's clock.
    access->state.grants = {LocalVideoGrant{"u7", "t1", "e1", "Training", now.toUTC().addSecs(-60)}};
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return offline(); });
    await(store->start());
    EXPECT_EQ(store->phase(), AppStore::Phase::recovery);
    EXPECT_EQ(store->authError(), QStringLiteral("Try again when you\u2019re connected."));
    EXPECT_EQ(store->scoutingRemoteAuthorID(), "u7");
    EXPECT_EQ(store->matchVideos().accountID(), "u7");
    ASSERT_TRUE(store->matchScouts());
    EXPECT_EQ(store->matchScouts()->store().accountID(), "u7");
}

TEST_F(StoreSession, ExpiredRefreshEndsSignedOutWithTheExpirySentence) {
    storeTokens();
    // The transport is replaced by one that refuses the renewal. The API object and the store hold
    // on to what they were built with, so both are built again below. The keyring is passed on as
    // it is, which keeps the session stored just above.
    transport = std::make_shared<FakeTransport>();
    transport->on("GET", kApi + "auth/config", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
    });
    // The sign-in service's invalid_grant is a final answer, unlike being offline: the start ends
    // signed out with the expiry sentence and does not go to recovery.
    transport->on("POST", "/auth/v1/token?grant_type=refresh_token",
                  [](const HTTPRequest&) { return FakeReply::json(400, QJsonObject{{"error", "invalid_grant"}}); });
    api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
    store = std::make_unique<AppStore>(api, library, nullptr, support.path());
    await(store->start());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), "Your session has expired. Please sign in again.");
    // The account of the ended session must not remain as the scouting author.
    EXPECT_FALSE(store->scoutingRemoteAuthorID());
}

// The claim was stored together with the session, as if the app had closed halfway through it. The
// start has to put it back in the store before the bootstrap request and remove it from both the
// store and the keyring once the bootstrap is installed.
TEST_F(StoreSession, PendingClaimIsTakenOverAndAskedForTheEmailWhenUnverified) {
    quietTeam("t1");
    quietEvents();
    const PendingPlayerQRClaim claim{"qr-1", PlayerQRLanding{"VALID", QString("Ana"), QString("U18"), std::nullopt, QString("t1"), std::nullopt}};
    storeTokens(QString("u1"), claim);
    std::optional<QString> tokenDuringBootstrap;
    transport->on("GET", kApi + "bootstrap", [&](const HTTPRequest&) {
        // Read inside the handler because the token is gone again by the time the start ends. The
        // handler captures by reference, which holds as long as the start is awaited within this
        // test.
        tokenDuringBootstrap = store->qrToken();
        return FakeReply::json(200, bootstrapBody({team("t1")}, std::nullopt, user("u1", std::nullopt, false)));
    });
    await(store->start());
    EXPECT_EQ(tokenDuringBootstrap, "qr-1");
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store->qrToken());
    EXPECT_FALSE(store->qrLanding());
    EXPECT_TRUE(store->showEmailPrompt());
    ASSERT_TRUE(storage->stored());
    // If the claim stayed in the stored item, the next start would take it up again.
    EXPECT_FALSE(storage->stored()->pendingPlayerQRClaim);
}

// A refused claim ends signed out for real: no live session stays stored behind the
// sign-in screen, while the invitation stays open for the next sign-in.
TEST_F(StoreSession, RefusedClaimSignsOutForRealAndKeepsTheInvitationOpen) {
    const PendingPlayerQRClaim claim{"qr-1", PlayerQRLanding{"VALID", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    storeTokens(QString("u1"), claim);
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return serverError(403, "Forbidden"); });
    await(store->start());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->authError());
    // The keyring and the API object each hold the session, so both must be empty. Were one left,
    // a later start or request could carry on with a session whose sign-in screen is already
    // showing.
    EXPECT_FALSE(storage->stored());
    EXPECT_FALSE(api->tokens());
    EXPECT_EQ(store->qrToken(), "qr-1");
    EXPECT_EQ(store->qrLanding(), claim.landing);
}

TEST_F(StoreSession, InstallKeepsOnlyTheAccountsGrantsForTeamsItCoaches) {
    quietTeam("t1");
    quietEvents();
    const QDateTime at = now.toUTC();
    // e2 is for t2, where the account is a player, so it must go. e1 and e4 are for t1, where it
    // is a coach, so they stay. e3 has the same team t1 but another account, which shows that a
    // grant is tied to both.
    access->state.grants = {LocalVideoGrant{"u1", "t2", "e2", "B", at}, LocalVideoGrant{"u1", "t1", "e1", "A", at},
                            LocalVideoGrant{"other", "t1", "e3", "C", at}, LocalVideoGrant{"u1", "t1", "e4", "D", at}};
    signIn(bootstrapBody({team("t1", "COACH"), team("t2", "PLAYER")}));
    QStringList kept;
    for (const LocalVideoGrant& grant : access->state.grants)
        if (grant.accountID == "u1")
            kept << grant.eventID;
    // The order counts as well: e1 still stands before e4 after the entries around them were
    // dropped.
    EXPECT_EQ(kept, (QStringList{"e1", "e4"}));
    EXPECT_EQ(access->state.sessionAccountID, "u1");
}

// The team's requests are handed to the network before the new bootstrap and the ready
// phase are announced (the screens those rebuild would otherwise hold the requests up);
// a local video set-up that fails leaves what it always left: no bootstrap, no team, no
// team request, nothing loading.
TEST_F(StoreSession, TheTeamLoadsGoOutBeforeTheInstallIsAnnouncedAndAFailedSetUpLeavesNoTeamState) {
    quietTeam("t1");
    quietEvents();
    // The counts are read from the transport at each call, so the same lambda gives a snapshot
    // inside a signal and the final state after the sign-in.
    const auto teamRequests = [this] {
        return QList<int>{sentStartingWith("GET", "events?limit=50&dayStart="), sent("GET", "teams/t1/leaderboard"),
                          sent("GET", "teams/t1/fines/board"), sent("GET", "teams/t1/match-ratings/pending")};
    };
    // The slots below write here by reference, so the list has to live as long as the store they
    // are connected to is in use.
    QList<QList<int>> seen;
    QObject::connect(store.get(), &AppStore::bootstrapChanged, store.get(), [&] {
        // The signal may also fire when a bootstrap is cleared. Only the announcement of an
        // installed one is of interest.
        if (store->bootstrap())
            seen.append(teamRequests());
    });
    QObject::connect(store.get(), &AppStore::phaseChanged, store.get(), [&] {
        if (store->phase() == AppStore::Phase::ready)
            seen.append(teamRequests());
    });
    signIn(bootstrapBody({team("t1")}));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    // There is one snapshot from the bootstrap signal and one from the ready phase, and each must
    // show all four requests already sent. A load started after its announcement would leave a 0
    // in the first list.
    EXPECT_EQ(seen, (QList<QList<int>>{{1, 1, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_TRUE(store->eventsLoaded());

    restart();
    quietTeam("t1");
    quietEvents();
    // Set before the sign-in, so writing the access item fails in the middle of the install, after
    // the bootstrap has been answered.
    access->saveError = std::make_exception_ptr(APIError::storage());
    signIn(bootstrapBody({team("t1")}));
    EXPECT_NE(store->phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store->bootstrap());
    EXPECT_FALSE(store->activeTeam());
    EXPECT_FALSE(store->eventsLoading());
    EXPECT_FALSE(store->eventsLoaded());
    EXPECT_FALSE(store->currentSessionID());
    // The bootstrap did go out and was answered, so the missing team requests below come from the
    // failed set-up and not from a start that never got that far.
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
    EXPECT_EQ(teamRequests(), (QList<int>{0, 0, 0, 0}));
}

// An access item that can't be decoded opens no grant: it never holds up a sign-in,
// an install or a sign-out.
TEST_F(StoreSession, UndecodableLocalVideoAccessNeverBlocksSignInInstallOrSignOut) {
    quietTeam("t1");
    quietEvents();
    storeTokens();
    // The access item fails on every load from here on, first during the sign-in and the install
    // and then during the sign-out.
    access->loadError = std::make_exception_ptr(
        coding::DecodeError(coding::DecodeError::Kind::DataCorrupted, {}, "", "The given data was not valid JSON."));
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) {
        return FakeReply::json(200, bootstrapBody({team("t1")}));
    });
    bool operationRan = false;
    // The operation has captures, and its closure is a temporary. It stays alive because the whole
    // runner is awaited within this one statement.
    await(store->authenticate([&]() -> QCoro::Task<void> {
        operationRan = true;
        // The operation's part is to leave the API object with a live session. The runner then
        // asks for the bootstrap and installs it.
        co_await api->restoreSession(); // stands for the e-mailed code step
    }));
    EXPECT_TRUE(operationRan);
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store->authError());

    await(store->signOut());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->authError());
}

// Locking the local drafts comes before the session is given up. If that write fails, the sign-out
// stops there: the phase stays ready, the session stays stored, and the cleared signing-out flag
// lets the user try again.
TEST_F(StoreSession, AccessItemThatCannotBeWrittenStopsTheSignOut) {
    quietTeam("t1");
    quietEvents();
    signIn(bootstrapBody({team("t1")}));
    // Set after the sign-in, because the install writes the same item and would fail first.
    access->saveError = std::make_exception_ptr(APIError::storage());
    await(store->signOut());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_EQ(store->authError(), "Couldn't lock local video drafts. Please try signing out again.");
    EXPECT_FALSE(store->signingOut());
    EXPECT_TRUE(storage->stored());
}

TEST_F(StoreSession, SignInRunnerGuardsAndFailures) {
    // Ready: nothing, not even clearing the text.
    quietTeam("t1");
    quietEvents();
    signIn(bootstrapBody({team("t1")}));
    store->setAuthError(QString("kept"));
    int runs = 0;
    // Kept in a named variable, so the closure outlives any coroutine started from it.
    auto operation = [&]() -> QCoro::Task<void> {
        ++runs;
        co_return;
    };
    await(store->authenticate(operation));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(store->authError(), "kept");

    await(store->signOut());
    ASSERT_EQ(store->phase(), AppStore::Phase::signedOut);
    // A failing operation leaves the phase and shows the error's text.
    await(store->authenticate([&]() -> QCoro::Task<void> {
        ++runs;
        throw APIError::server(400, "InvalidOTP");
        // Never reached, but needed: co_return is what makes this lambda a coroutine. Without it
        // the error would be thrown while the runner calls the operation and not while it awaits
        // the task.
        co_return;
    }));
    // One run in total: the call made in the ready phase did not add to the count.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_TRUE(store->authError());
    EXPECT_FALSE(store->authenticating());
    EXPECT_FALSE(access->state.sessionAccountID);
}

TEST_F(StoreSession, SignOutEmptiesTheStoreTheSecretStoreAndThePushRegistration) {
    quietTeam("t1");
    quietEvents();
    signIn(bootstrapBody({team("t1")}));
    // The slash and the plus are there on purpose. Unescaped, the slash would split the token into
    // two path segments. The request is expected as tok%2Fen%2B1.
    store->setRegisteredPushToken(QString("tok/en+1"));
    transport->on("DELETE", kApi + "notifications/devices/*",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
    // Taken before the sign-out because both identifiers must change: answers still on their way
    // compare them to find out that their session is over.
    const QUuid scopeBefore = store->scope();
    const QUuid accountBefore = store->accountScope();
    auto first = store->signOut();
    auto second = store->signOut(); // refused while the first runs
    // Both tasks are awaited, including the refused one, so that nothing is still running when the
    // store is checked.
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->bootstrap());
    EXPECT_FALSE(store->activeTeam());
    EXPECT_FALSE(store->matchScouts());
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_FALSE(store->registeredPushToken());
    EXPECT_NE(store->scope(), scopeBefore);
    EXPECT_NE(store->accountScope(), accountBefore);
    EXPECT_FALSE(storage->stored());
    EXPECT_FALSE(storage->item);
    // One request although sign-out was called twice, which shows that the second call did no work
    // of its own.
    EXPECT_EQ(sent("DELETE", "notifications/devices/tok%2Fen%2B1"), 1);
    EXPECT_FALSE(access->state.sessionAccountID);
    EXPECT_FALSE(store->authError());
}

TEST_F(StoreSession, SignOutWithoutAPushTokenSendsNoUnregistration) {
    quietTeam("t1");
    quietEvents();
    signIn(bootstrapBody({team("t1")}));
    await(store->signOut());
    EXPECT_EQ(sentStartingWith("DELETE", "notifications/"), 0);
}

// Here the failure comes later than in the access item's case: the deletion of the stored session
// is refused. The store still ends signed out and shows the storage text, so the user isn't held
// in an account they chose to leave.
TEST_F(StoreSession, SignOutWhoseSecretStoreRefusesIsSignedOutWithTheStorageText) {
    quietTeam("t1");
    quietEvents();
    signIn(bootstrapBody({team("t1")}));
    storage->failDeletes = true;
    await(store->signOut());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), APIError::userMessage(std::make_exception_ptr(APIError::storage())));
}

// --- Device sessions

QJsonObject deviceSession(const QString& id, const QString& status) {
    return QJsonObject{{"id", id}, {"platform", "MAC"}, {"status", status}, {"lastSeenAt", "2026-03-01T10:00:00Z"}};
}

// Starts from a signed-in store that has loaded three sessions: its own (s-this), another active
// one (s-2) and a revoked one (s-3). The tests address them by position, as rows 0, 1 and 2.
class DeviceSessions : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        quietTeam("t1");
        quietEvents();
        signIn(bootstrapBody({team("t1")}));
        transport->on("GET", kApi + "sessions", [this](const HTTPRequest&) {
            FakeReply reply =
                FakeReply::json(200, QJsonObject{{"sessions", QJsonArray{deviceSession("s-this", "ACTIVE"),
                                                                         deviceSession("s-2", "ACTIVE"),
                                                                         deviceSession("s-3", "REVOKED")}},
                                                 {"currentSessionId", "s-this"}});
            // The flag is read when a request arrives, so a test can switch it on after the set-up
            // has loaded the list without being held.
            reply.hold = held;
            return reply;
        });
        await(store->loadSessions());
        ASSERT_EQ(store->sessions().size(), 3);
    }
    // Returns a copy, so a test can change it or keep it while the store's list shrinks. The index
    // must lie within the loaded list.
    DeviceSession row(int index) const { return store->sessions().at(index); }
    bool held = false;
};

TEST_F(DeviceSessions, OwnAndInactiveSessionsAreNeverRevoked) {
    await(store->revokeSession(row(0)));
    await(store->revokeSession(row(2)));
    // The status is compared exactly: lower-case "active" does not count as ACTIVE, so even the
    // otherwise revocable s-2 sends nothing.
    DeviceSession lower = row(1);
    lower.status = "active";
    await(store->revokeSession(lower));
    EXPECT_EQ(sentStartingWith("DELETE", "sessions/"), 0);
    EXPECT_TRUE(store->sessionsLoaded());
}

TEST_F(DeviceSessions, RevocationOutcomes) {
    struct Row {
        const char* name;
        FakeReply reply;
        bool removed;
        std::optional<QString> error;
    };
    const Row rows[] = {
        {"confirmed", FakeReply::json(200, QJsonObject{{"success", true}}), true, std::nullopt},
        // A server that doesn't confirm has not revoked the access.
        {"unconfirmed", FakeReply::json(200, QJsonObject{{"success", false}}), false,
         QString("Access not revoked. Please try again.")},
        {"offline", offline(), false, QString("Access not revoked. Try again when you\u2019re connected.")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        FakeReply reply = r.reply;
        // The reply is held so that the second call below meets a revocation that is still
        // running.
        reply.hold = true;
        transport->on("DELETE", kApi + "sessions/s-2", [reply](const HTTPRequest&) { return reply; });
        // The row is read from the restarted store, which must have its session list again by now.
        auto first = store->revokeSession(row(1));
        ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
        EXPECT_TRUE(store->revoking().contains("s-2"));
        // s-2 is already listed as being revoked, so this call ends without a request of its own.
        // The count of 1 below confirms it.
        auto twice = store->revokeSession(row(1));
        transport->release();
        await(std::move(first));
        await(std::move(twice));
        EXPECT_EQ(sent("DELETE", "sessions/s-2"), 1);
        // A confirmed revocation takes s-2 out and leaves 2. The other outcomes keep all 3, so the
        // list never claims that an access has ended when it hasn't.
        EXPECT_EQ(store->sessions().size(), r.removed ? 2 : 3);
        EXPECT_EQ(store->sessionsError(), r.error);
        EXPECT_TRUE(store->revoking().isEmpty());
    }
}

TEST_F(DeviceSessions, AListAnsweredAfterSignOutAndANewSignInIsDropped) {
    held = true;
    auto late = store->loadSessions();
    auto refused = store->loadSessions(); // one load at a time
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    await(std::move(refused));
    await(store->signOut());
    signIn(bootstrapBody({team("t1")}));
    // Set by hand to stand for a load of the new session. If the late answer ended its own load
    // without checking whose session it belongs to, it would clear this flag.
    store->setSessionsLoading(true); // the new session's own load
    transport->release();
    await(std::move(late));
    EXPECT_TRUE(store->sessions().isEmpty());
    EXPECT_FALSE(store->sessionsLoaded());
    EXPECT_TRUE(store->sessionsLoading());
    EXPECT_FALSE(store->sessionsError());
    // The set-up's load and the late one make 2. The refused load sent nothing.
    EXPECT_EQ(sent("GET", "sessions"), 2);
}

} // namespace
