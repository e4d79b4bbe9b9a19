// The store operations the shell reads: club rights and name, the duty badge, the
// language preference, the own referee licences and duties, and claim links.
#include "store/StoreFixture.h"

#include "api/URLSessionTransport.h"
#include "server/TestBackend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using storetest::bootstrapBody;
using storetest::team;
using storetest::user;
using testsupport::await;
using devserver::ServerReply;
using devserver::ServerRequest;

namespace {

// Checks the store from two sides: plain stores filled through setters, whose answers follow from
// what was put in, and started stores that talk through the network transport to a test backend.
// The signed-in fixture puts a session into the token storage before the store starts, so it comes
// up ready without a login. Its routes read the fixture's fields when a request arrives; tests
// change those fields or add routes, then compare what the server received with what the store
// holds.
APIContracts::Bootstrap bootstrapOf(std::optional<QString> role, bool isCoach, std::optional<QString> organization) {
    APIContracts::Bootstrap boot;
    boot.user.id = "u1";
    boot.user.role = role;
    boot.user.isCoach = isCoach;
    // Without a name the bootstrap has no organization at all, which lets the rows below test the
    // rights alone.
    if (organization)
        boot.organization = Club::Organization{"o1", *organization};
    return boot;
}

TEST(StoreClub, RightsAndName) {
    QTemporaryDir folder;
    AppStore store(folder.path());
    // Before any bootstrap the store grants no rights and falls back to the plain name "Club".
    EXPECT_FALSE(store.canManageClub());
    EXPECT_FALSE(store.isClubAdministrator());
    EXPECT_EQ(store.clubName(), "Club");

    struct Row {
        std::optional<QString> role;
        bool isCoach;
        bool manage, admin;
    };
    // The role is matched exactly, so "admin" in small letters gives nothing. A coach without a
    // role may manage the club but is no administrator.
    for (const Row& row : {Row{QString("ADMIN"), false, true, true}, Row{QString("admin"), false, false, false},
                           Row{std::nullopt, true, true, false}, Row{QString("MEMBER"), false, false, false}}) {
        store.setBootstrap(bootstrapOf(row.role, row.isCoach, std::nullopt));
        EXPECT_EQ(store.canManageClub(), row.manage) << row.role.value_or("-").toStdString();
        EXPECT_EQ(store.isClubAdministrator(), row.admin) << row.role.value_or("-").toStdString();
    }
    store.setBootstrap(bootstrapOf(std::nullopt, true, QString("Brindlecot VC")));
    EXPECT_EQ(store.clubName(), "Brindlecot VC");
    // The name of a loaded club wins over the one from the bootstrap, which in turn wins over the
    // fallback.
    Club loaded;
    loaded.organization = {"o1", "Loaded name"};
    store.setClub(loaded);
    EXPECT_EQ(store.clubName(), "Loaded name");

    // The bootstrap still set is that of a coach who may manage the club, so canEdit alone decides
    // between 0 and 4 here.
    RefereeDuties board;
    board.openCount = 4;
    store.setRefereeDuties(board);
    EXPECT_EQ(store.openRefereeDutyCount(), 0); // not editable: no badge
    board.canEdit = true;
    store.setRefereeDuties(board);
    EXPECT_EQ(store.openRefereeDutyCount(), 4);
}

TEST(StoreLanguage, SupportedCodesAndRestartRule) {
    // Letter case, the underscore and the region are all ignored: "EN_gb" and "en-US" both end as
    // "en".
    EXPECT_EQ(AppStore::supportedLanguageCode(QString("EN_gb")), "en");
    EXPECT_EQ(AppStore::supportedLanguageCode(QString("en-US")), "en");
    // An unsupported, an empty and an absent code all give no value, so callers need not tell them
    // apart.
    EXPECT_FALSE(AppStore::supportedLanguageCode(QString("de")));
    EXPECT_FALSE(AppStore::supportedLanguageCode(QString("")));
    EXPECT_FALSE(AppStore::supportedLanguageCode(std::nullopt));
    // No restart is needed when the choice is already "en", nor without a choice when the list
    // holds German only.
    EXPECT_FALSE(AppStore::languageNeedsRestart(QString("en"), "en", {}));
    EXPECT_FALSE(AppStore::languageNeedsRestart(std::nullopt, "en", {"de-DE"}));
}

// A store started against the backend with a stored session. The user has no role unless a test
// sets one; the COACH role on the team does not by itself make a club manager, as the duty board
// test shows.
class SignedInStore : public ::testing::Test {
protected:
    void SetUp() override {
        const auto [access, refresh] = backend.issue("u1");
        // Stored before the store exists, because start() reads the session from here; without it
        // the store would end signed out.
        storage->item = coding::encode(SessionTokens{access, refresh, QString("u1"), std::nullopt}, coding::file());
        backend.authorizedRoute("GET", "bootstrap", [this](const ServerRequest&, const QString& account) {
            QJsonObject body = bootstrapBody({team("t1", "COACH")}, QString("t1"), user(account, role));
            return ServerReply::json(200, body);
        });
        backend.authorizedRoute("GET", "account/locale", [this](const ServerRequest&, const QString&) {
            // No locale is sent as an explicit null and not as a missing key.
            return ServerReply::json(200, locale ? QJsonObject{{"locale", *locale}} : QJsonObject{{"locale", QJsonValue::Null}});
        });
        backend.authorizedRoute("PUT", "account/locale", [this](const ServerRequest& r, const QString&) {
            // Recorded before the refusal, so a refused change also appears in the list.
            sentLocales.append(r.json().value("locale"));
            if (refuseLocale)
                return ServerReply::error(500, "Oops");
            return ServerReply::json(200, QJsonObject{{"locale", r.json().value("locale")}});
        });
        auto api = std::make_shared<MobileAPI>(backend.origin(), std::nullopt, storage,
                                               std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
        store = std::make_unique<AppStore>(api, nullptr, nullptr, folder.path());
        // The language override goes to this ini file, where the tests can read it back. It is
        // handed over before the store starts.
        store->setLanguageDefaults(defaults);
        await(store->start());
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    }

    // Members are destroyed in reverse order, so the store at the end goes first, while the
    // backend, folder and storage it works with still exist.
    devserver::TestBackend backend;
    QTemporaryDir folder;
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    // Uses folder in its initializer, so it has to stay declared after it.
    std::shared_ptr<QSettings> defaults =
        std::make_shared<QSettings>(folder.path() + "/defaults.ini", QSettings::IniFormat);
    std::optional<QString> role;
    std::optional<QString> locale = QString("en");
    bool refuseLocale = false;
    // Kept as JSON values so that a sent null can be told from a missing key.
    QList<QJsonValue> sentLocales;
    std::unique_ptr<AppStore> store;
};

TEST_F(SignedInStore, LanguageLoadAndChange) {
    await(store->loadLanguagePreference());
    EXPECT_EQ(store->languagePreference(), "en");
    EXPECT_TRUE(store->languagePreferenceLoaded());
    // Loading the preference already writes the override; no save is needed for that.
    EXPECT_EQ(defaults->value("AppleLanguages").toStringList(), QStringList{"en"});

    // An unsupported choice is kept on the server but removes the override.
    await(store->saveLanguagePreference(QString("de")));
    EXPECT_EQ(sentLocales.last(), QJsonValue("de"));
    EXPECT_EQ(store->languagePreference(), "de");
    // The choice and the override part ways here: "de" stays the preference while the key is gone.
    EXPECT_FALSE(defaults->contains("AppleLanguages"));
    EXPECT_FALSE(store->languageWriting());

    // The system language is sent as null.
    await(store->saveLanguagePreference(std::nullopt));
    EXPECT_TRUE(sentLocales.last().isNull());
    EXPECT_FALSE(store->languageRestartNeeded());

    // A failed change puts the previous choice back and shows why.
    refuseLocale = true;
    await(store->saveLanguagePreference(QString("en")));
    // The previous choice is the system language from the step before. The backend's locale field
    // still says "en", as its PUT does not change it, so this empty value comes from the store's
    // memory and not from a fresh load.
    EXPECT_EQ(store->languagePreference(), std::nullopt);
    EXPECT_TRUE(store->languageError().has_value());
    // The writing flag has to come down after a failure as well as after a success.
    EXPECT_FALSE(store->languageWriting());
}

TEST_F(SignedInStore, OwnLicencesAndDutiesAndTheDutyBoard) {
    backend.authorizedRoute("GET", "me/referee-licences", [](const ServerRequest&, const QString&) {
        return ServerReply::json(200, QJsonObject{{"licences", QJsonArray{QJsonObject{
                                                                   {"id", "l1"}, {"level", "C"}, {"state", "VALID"}}}}});
    });
    backend.authorizedRoute("GET", "me/referee-duties", [](const ServerRequest&, const QString&) {
        return ServerReply::error(500, "Oops");
    });
    // Captured by reference in the route, so it counts requests that really reached the server.
    int boardLoads = 0;
    backend.authorizedRoute("GET", "club/referee-duties", [&](const ServerRequest&, const QString&) {
        ++boardLoads;
        return ServerReply::json(200, QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "VC"}}},
                                                  {"canEdit", true}, {"matches", QJsonArray()}, {"openCount", 3},
                                                  {"matchEvents", QJsonArray()}});
    });
    await(store->loadOwnRefereeLicences());
    ASSERT_EQ(store->ownRefereeLicences().size(), 1);
    EXPECT_EQ(store->ownRefereeLicences().first().level, RefereeLicenceLevel::c);
    await(store->loadOwnRefereeDuties()); // a failure is silent
    // The 500 leaves the list empty and the store ready, so a failed side request does not throw
    // the user out.
    EXPECT_TRUE(store->ownRefereeDuties().isEmpty());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);

    // Not a club manager: the board is not loaded.
    await(store->loadRefereeDuties());
    EXPECT_EQ(boardLoads, 0);
    // Changing a copy and setting it back gives the right at once; the fixture's role field would
    // only show in the next bootstrap request.
    auto boot = *store->bootstrap();
    boot.user.role = QString("ADMIN");
    store->setBootstrap(boot);
    await(store->loadRefereeDuties());
    EXPECT_EQ(boardLoads, 1);
    // The count appears because the board came with canEdit set to true.
    EXPECT_EQ(store->openRefereeDutyCount(), 3);
    EXPECT_FALSE(store->refereeDutiesLoading());
}

TEST_F(SignedInStore, ClaimLinkWhileSignedInSendsNothing) {
    // Counts landing requests, which have to stay at zero while someone is signed in.
    int landings = 0;
    backend.route("GET", "/api/mobile/claim/*", [&](const ServerRequest&) {
        ++landings;
        return ServerReply::json(200, QJsonObject{{"status", "VALID"}});
    });
    await(store->openClaimLink(QUrl("brindlefield://claim/abc")));
    // The link is kept with its token although nothing is fetched, so landing stays empty.
    ASSERT_TRUE(store->claimLink());
    EXPECT_EQ(store->claimLink()->token, "abc");
    EXPECT_FALSE(store->claimLink()->landing);
    EXPECT_EQ(landings, 0);
    // A link of another route changes nothing.
    await(store->openClaimLink(QUrl("brindlefield://player-qr/zzz")));
    // The token is still "abc" and not "zzz": a foreign route neither replaces nor clears the
    // pending link.
    EXPECT_EQ(store->claimLink()->token, "abc");
    // A player invitation while signed in says so.
    await(store->openPlayerQR(QUrl("brindlefield://player-qr/zzz")));
    // The token is taken over even though the invitation cannot be used, and the error stands
    // beside it.
    EXPECT_EQ(store->qrToken(), "zzz");
    EXPECT_EQ(store->qrError(), "You’re already signed in. Sign out first to use this player invitation.");
}

TEST(StoreClaimLink, SignedOutLoadsTheLanding) {
    devserver::TestBackend backend;
    backend.route("GET", "/api/mobile/claim/abc", [](const ServerRequest&) {
        return ServerReply::json(200, QJsonObject{{"status", "VALID"}, {"playerName", "Ana"}});
    });
    QTemporaryDir folder;
    // The token storage is empty, so start() ends signed out, the state in which a claim link
    // loads its landing.
    auto api = std::make_shared<MobileAPI>(backend.origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                                           std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    AppStore store(api, nullptr, nullptr, folder.path());
    await(store.start());
    ASSERT_EQ(store.phase(), AppStore::Phase::signedOut);
    await(store.openClaimLink(QUrl("brindlefield://claim/abc")));
    ASSERT_TRUE(store.claimLink());
    // Required before the next line, which reads through the optional.
    ASSERT_TRUE(store.claimLink()->landing);
    EXPECT_EQ(store.claimLink()->landing->playerName, "Ana");
    EXPECT_FALSE(store.claimLink()->loading);
}

} // namespace
