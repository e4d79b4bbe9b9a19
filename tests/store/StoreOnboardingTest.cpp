// The onboarding phase: creating the first team, checking again for a team, and the
// team-setup markers on the device.
#include "StoreFixture.h"

#include "records/TeamMember.h"

using namespace storetest;
using testsupport::await;

namespace {

// Starts a signed-in account without a team and takes it from there to ready, to signed out, or
// back to onboarding with an error. Tests steer it through bootstrapReply, which is read at each
// bootstrap request, and through the answer to the onboarding POST. Setup markers are keys of the
// form teamSetup.account.team in a settings file of the test's own, and setupRevision counts their
// changes made through the store.
class Onboarding : public StoreTest {
protected:
    std::shared_ptr<QSettings> defaults;
    // What "bootstrap" answers; starts with "no team yet".
    std::function<FakeReply()> bootstrapReply = [] { return serverError(409, "OnboardingRequired"); };

    // Clearing the settings and assigning bootstrapReply again lets this run repeatedly on one
    // fixture object with the same starting point. The tokens are stored before start(), and the
    // 409 from the bootstrap then leads to onboarding. A failed assertion here skips the test
    // body.
    void SetUp() override {
        StoreTest::SetUp();
        defaults = std::make_shared<QSettings>(support.filePath("defaults.ini"), QSettings::IniFormat);
        defaults->clear();
        bootstrapReply = [] { return serverError(409, "OnboardingRequired"); };
        store->setSetupDefaults(defaults);
        transport->on("GET", kApi + "auth/me", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"email", "new@example.test"}}}});
        });
        transport->on("GET", kApi + "bootstrap", [this](const HTTPRequest&) { return bootstrapReply(); });
        quietEvents();
        // These are the teams a bootstrap in the tests below can put the account in.
        for (const QString id : {"t3", "t9"})
            quietTeam(id);
        storeTokens();
        await(store->start());
        ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    }

    void answerBootstrapWith(QJsonObject body) {
        // The body is captured by value because the lambda runs long after this function has
        // returned.
        bootstrapReply = [body] { return FakeReply::json(200, body); };
    }
    // Calling this again in the same test replaces the earlier answer.
    void answerOnboardingWith(FakeReply reply) {
        transport->on("POST", kApi + "onboarding", [reply](const HTTPRequest&) { return reply; });
    }
    static FakeReply created(const QString& teamId) {
        return FakeReply::json(201, QJsonObject{{"organizationId", "o1"}, {"teamId", teamId}});
    }
    // Turns the outcome into a value: null for success, otherwise the exception, which
    // APIError::userMessage can translate into the text a user sees.
    std::exception_ptr createTeam(const QString& name) {
        try {
            await(store->createTeam(name));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

TEST_F(Onboarding, CreatingTheFirstTeamMarksItForTheCoachWhoSetItUp) {
    struct Row {
        const char* name;
        FakeReply onboardingAnswer;
        QString bootstrapTeam;
        QString role;
        bool marked;
    };
    // The 409 AlreadyOnboarded counts as success, but it carries no team id, so the marker takes
    // t3 from the bootstrap. In the last row the team is created, but the role is PLAYER, so no
    // marker is written and the revision stands still.
    const Row rows[] = {
        {"created, coach", created("t9"), "t9", "COACH", true},
        {"already onboarded: the bootstrap's team is marked", serverError(409, "AlreadyOnboarded"), "t3", "COACH", true},
        {"created, but the bootstrap makes the account a player", created("t9"), "t9", "PLAYER", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        answerOnboardingWith(row.onboardingAnswer);
        answerBootstrapWith(bootstrapBody({team(row.bootstrapTeam, row.role)}));
        const qint64 revision = store->setupRevision();

        // The name goes out trimmed: the spaces in front and the space and newline behind are gone
        // in the posted body.
        EXPECT_FALSE(createTeam("  Blue Ridge U18 \n"));

        const auto posted = transport->matching("POST", kApi + "onboarding");
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(FakeTransport::bodyObject(posted.first()), (QJsonObject{{"teamName", "Blue Ridge U18"}}));
        EXPECT_EQ(store->phase(), AppStore::Phase::ready);
        const QString key = "teamSetup.u1." + row.bootstrapTeam;
        // Presence of the key is the marker. Its value is an empty list, which a missing key would
        // also read as, so the value check below proves nothing without this one.
        EXPECT_EQ(defaults->contains(key), row.marked);
        if (row.marked) {
            EXPECT_EQ(defaults->value(key).toStringList(), QStringList());
            EXPECT_EQ(store->setupRevision(), revision + 1);
        } else {
            EXPECT_EQ(store->setupRevision(), revision);
        }
    }
}

TEST_F(Onboarding, CreatingATeamFailsWithoutMarkingAnything) {
    // Outside onboarding nothing is sent.
    store->setPhase(AppStore::Phase::ready);
    // The phase is checked before any request, so the caller gets the error although the server
    // was never asked.
    EXPECT_EQ(APIError::userMessage(createTeam("A")), "You don’t have access to this action. Refresh and try again.");
    EXPECT_EQ(sent("POST", "onboarding"), 0);
    store->setPhase(AppStore::Phase::onboarding);

    // The server's refusal reaches the caller; no bootstrap is asked for.
    answerOnboardingWith(serverError(400, "InvalidOnboarding"));
    // Starting the store has already asked for a bootstrap, so the check compares against this
    // count and not against zero.
    const int bootstraps = sent("GET", "bootstrap");
    EXPECT_EQ(APIError::userMessage(createTeam(QString(101, 'x'))), "Use up to 100 characters.");
    EXPECT_EQ(sent("GET", "bootstrap"), bootstraps);

    // The team was created but the account can't be loaded: the reload's error, no marker.
    answerOnboardingWith(created("t9"));
    bootstrapReply = [] { return offline(); };
    // The POST succeeded, so the exception here comes from the bootstrap that follows it. The
    // marker waits for that bootstrap, which supplies the account and the role.
    EXPECT_EQ(APIError::userMessage(createTeam("A")), "Try again when you’re connected.");
    EXPECT_TRUE(defaults->allKeys().isEmpty());
    EXPECT_EQ(store->setupRevision(), 0);
}

TEST_F(Onboarding, CheckingAgainReportsWhatTheServerSays) {
    // Still no team.
    await(store->checkForTeam());
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
    EXPECT_EQ(store->authError(), "No team yet. Once your coach adds you, check again.");
    // The busy flag must be down again after a failed check, since a check is ignored while it is
    // up.
    EXPECT_FALSE(store->authenticating());

    // No network.
    bootstrapReply = [] { return offline(); };
    await(store->checkForTeam());
    EXPECT_EQ(store->authError(), "Try again when you’re connected.");
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);

    // A coach added the account meanwhile.
    answerBootstrapWith(bootstrapBody({team("t3")}));
    await(store->checkForTeam());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    // Success also clears the text left by the offline attempt above.
    EXPECT_EQ(store->authError(), std::nullopt);
    EXPECT_EQ(store->activeTeam()->id, "t3");
}

TEST_F(Onboarding, CheckingAgainIsIgnoredWhileBusyOrOutsideOnboarding) {
    const int before = sent("GET", "bootstrap");
    store->setAuthenticating(true);
    await(store->checkForTeam());
    // Lowered before the phase changes, so that each of the two guards is tested on its own.
    store->setAuthenticating(false);
    store->setPhase(AppStore::Phase::ready);
    await(store->checkForTeam());
    EXPECT_EQ(sent("GET", "bootstrap"), before);
    EXPECT_EQ(store->authError(), std::nullopt);
}

TEST_F(Onboarding, AnExpiredSessionDuringTheCheckSignsOut) {
    bootstrapReply = [] { return serverError(401, "Unauthorized"); };
    // The 401 makes the client try to refresh its tokens. Refusing that refresh as well is what
    // ends the session; the 401 alone would leave room for a retry with new tokens.
    transport->on("POST", "/auth/v1/token?grant_type=refresh_token",
                  [](const HTTPRequest&) { return serverError(400, "invalid_grant"); });
    await(store->checkForTeam());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), "Your session has expired. Please sign in again.");
    EXPECT_FALSE(store->authenticating());
}

TEST_F(Onboarding, ForgettingASetupRemovesItsMarker) {
    // Without a bootstrap the account part of the key is empty.
    defaults->setValue("teamSetup..t1", QStringList());
    store->forgetTeamSetup("t1");
    EXPECT_FALSE(defaults->contains("teamSetup..t1"));
    EXPECT_EQ(store->setupRevision(), 1);

    // With one, only that account's marker of that team goes.
    answerBootstrapWith(bootstrapBody({team("t3", "COACH")}));
    // This bootstrap gives the store its account, u1, which forgetTeamSetup uses to build the key
    // from now on.
    await(store->checkForTeam());
    // Written straight into the settings, past the store, so the revision doesn't move; the final
    // 2 comes from the two forgetTeamSetup calls.
    markTeamSetup("t3", "u1", *defaults);
    markTeamSetup("t9", "u1", *defaults);
    store->forgetTeamSetup("t3");
    // Compares just the marker keys, so other settings in the same file don't matter.
    EXPECT_EQ(defaults->allKeys().filter(QStringLiteral("teamSetup.")), QStringList{"teamSetup.u1.t9"});
    EXPECT_EQ(store->setupRevision(), 2);
}

TEST_F(Onboarding, AnIdentityWithoutEmailStillEntersOnboarding) {
    // Replaces the route from SetUp, whose answer had an email. The check must take the new
    // identity and must not keep the old address or fail for lack of one.
    transport->on("GET", kApi + "auth/me", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"user", QJsonObject{}}}); });
    await(store->checkForTeam());
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
    EXPECT_EQ(store->onboardingEmail(), std::nullopt);
}

} // namespace
