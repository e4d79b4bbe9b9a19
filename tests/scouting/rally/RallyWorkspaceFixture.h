/*
 * Sets up the chain the rally tests stand on: a fake transport, a signed-in API, a library on a
 * temporary directory and, through open(), a workspace on a draft with a ready-made log. SetUp()
 * builds it up to the library, and a test calls open() before it touches the workspace. TearDown()
 * takes it down from the workspace backwards and then answers the requests still held. The free
 * functions build lineups, records, touches and Rally Calls for the logs.
 */
#pragma once
// A scout library over the in-memory transport, and workspaces opened on drafts whose
// log is written out directly (touches with guesses and video times, Rally Calls).
#include "RallyViewFixture.h"

#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QTemporaryDir>
#include <QThreadPool>

namespace rallytest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

// Six players with consecutive numbers: rallyLineup(11) gives 11 to 16.
inline ScoutLineup rallyLineup(qint64 first) {
    ScoutLineup lineup;
    for (qint64 n = first; n < first + 6; ++n)
        lineup.slots_.append(ScoutPlayer{n, std::nullopt});
    return lineup;
}

// The roster has players 1 to 8, two more than the six that open() puts on court.
inline ScoutRecord rallyRecord(ScoutSide own = ScoutSide::home, QString home = "Lions", QString away = "Bears") {
    ScoutRecord r;
    r.ownSide = own;
    r.homeName = std::move(home);
    r.awayName = std::move(away);
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 8; ++n) {
        ScoutRosterEntry entry;
        entry.player = ScoutPlayer{n, QStringLiteral("m%1").arg(n)};
        entry.firstName = QStringLiteral("P%1").arg(n);
        entry.lastName = QStringLiteral("L%1").arg(n);
        r.roster.append(entry);
    }
    return r;
}

// The id is made here, so a test can name the touch through rallyTouchID() before or after it is
// logged. Leaving out guessed makes a touch that counts as checked.
inline ScoutingAction rallyTouch(ScoutSide side, ScoutSkill skill, ScoutQuality quality,
                                 std::optional<qint64> player = std::nullopt,
                                 std::optional<qint64> timeMs = std::nullopt,
                                 std::optional<QList<GuessedField>> guessed = std::nullopt) {
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    input.side = side;
    input.skill = skill;
    input.quality = quality;
    if (player)
        input.player = ScoutPlayer{*player, std::nullopt};
    input.videoTimeMs = timeMs;
    input.guessed = guessed;
    return ScoutingAction::touch(input);
}

// For touch actions alone: the result of as() is dereferenced without a check, so a set start or
// an awarded point must not be passed.
inline QUuid rallyTouchID(const ScoutingAction& action) { return action.as<ScoutingAction::Touch>()->input.id; }

class RallyWorkspaceTest : public testsupport::ui::EnglishViewTest {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<MatchScoutLibrary> library;
    std::unique_ptr<ScoutingWorkspace> workspace;
    // The positions in ms that the workspace asked to play, in order. Nothing is really played.
    QList<qint64> played;

    void SetUp() override {
        EnglishViewTest::SetUp();
        ASSERT_TRUE(support.isValid());
        // Saves and Rally Call sends wait: what the views show stays as the test set it.
        for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"})
            transport->on(method, "/api/mobile/*", [](const HTTPRequest&) {
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                // A held reply is not delivered until release() is called, so the 503 does not
                // reach a view during a test unless the test releases it.
                held.hold = true;
                return held;
            });
        // This and the token reply below are not held, because SetUp() waits for restoreSession().
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Must be stored before restoreSession() looks for it. The user id is the one the draft
        // store below is made for.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")), std::nullopt, storage,
                                          transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        // If this fails, the test body is skipped but TearDown() still runs, with the library and
        // the workspace null.
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        MatchScoutDraftStore store(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        library = std::make_unique<MatchScoutLibrary>(
            std::move(store), api, [](QUuid) { return std::optional<QString>(); },
            [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
                // Ends whatever waits in the library at once, as if it had been cancelled. The
                // co_return after it is not reached, but it makes the lambda a coroutine, so the
                // exception travels in the task and is not thrown at the caller.
                throw CancelledError();
                co_return;
            });
        library->setRallyCallsAvailable(true);
    }
    void TearDown() override {
        // Null if the test did not call open() or SetUp() stopped early.
        if (workspace)
            workspace->close();
        // The workspace was built on *library, so it has to go first.
        workspace.reset();
        library.reset();
        // A request still held would never resume and would leak its waiting frames:
        // answer it now, its owners are gone and the answer must end without them. A save
        // whose body a worker was still encoding is sent once the worker is done: let it
        // go out first, and answer what comes after the first answers too.
        QThreadPool::globalInstance()->waitForDone();
        testsupport::ui::settle();
        // Releases repeatedly until nothing is held, since one answer can lead to a further
        // request.
        EXPECT_TRUE(testsupport::ui::waitFor([&] {
            transport->release();
            return transport->heldCount() == 0;
        }));
        EnglishViewTest::TearDown();
    }

    // Opens a workspace on a new draft with `actions` after a set start (own 1-6, opponent 11-16, home serves).
    ScoutingWorkspace& open(QList<ScoutingAction> actions, ScoutRecord record = rallyRecord(),
                            std::optional<QList<RallyCall>> rallyCalls = std::nullopt,
                            MatchScoutDraft::Status status = MatchScoutDraft::Status::draft, bool startSet = true) {
        // Without the set start the log holds just the given actions.
        if (startSet)
            actions.prepend(ScoutingAction::startSet(rallyLineup(1), rallyLineup(11), ScoutSide::home));
        // Overwrites any actions the record already had.
        record.actions = actions;
        MatchScoutDraft draft =
            library->store().create(QStringLiteral("t1"), QStringLiteral("e1"), record, std::nullopt, std::nullopt);
        // Calls and status are set on the draft after create() has returned it, and the workspace
        // is built from this changed draft.
        draft.rallyCalls = rallyCalls;
        draft.status = status;
        workspace = std::make_unique<ScoutingWorkspace>(draft, *library);
        // Waits in the workspace end at once but normally, unlike the library's, so delayed steps
        // go on without real time passing. A cancelled token still stops them.
        workspace->sleep = [](std::chrono::milliseconds, CancellationToken token) -> QCoro::Task<void> {
            token.throwIfCancelled();
            co_return;
        };
        workspace->playVideo = [this](qint64 ms) { played.append(ms); };
        return *workspace;
    }

    // A copy of the current state. Call it again after a change.
    QList<ScoutTouch> touches() const { return workspace->session().state().touches; }
};

inline RallyCall rallyCallOf(QString words, RallyCall::State state, QList<QUuid> touchIDs = {},
                             std::optional<QString> note = std::nullopt, QUuid id = QUuid::createUuid()) {
    RallyCall call;
    call.id = id;
    // Splits at spaces and skips empty parts, so double spaces add no words. All words get the
    // same time, 1000.
    for (const QString& w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        call.words.append(TimedWord{w, 1000});
    call.state = state;
    call.touchIDs = std::move(touchIDs);
    call.note = std::move(note);
    return call;
}

} // namespace rallytest
