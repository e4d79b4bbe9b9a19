// The training planner store against the in-memory transport and a fake clock: loading
// and the device draft, autosave, retries and the save states, commits and undo, block
// edits and the drill library operations.
#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/api/FakeTransport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <coroutine>
#include <list>
#include <tuple>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::ManualClock;
using testsupport::spinUntil;
using SaveState = TrainingPlannerStore::SaveState;
using namespace std::chrono_literals;

namespace {

// Handlers are registered and requests counted under this path, so it must match the one the store
// builds for event e1.
const QString kPlan = QStringLiteral("/api/mobile/events/e1/training-plan");

// Two calls with the same id give blocks with different phase ids, which do not compare equal. A
// test that expects a block back must therefore keep the one it made and not build it again.
TrainingBlock block(const QString& id, std::optional<qint64> minutes = std::nullopt) {
    TrainingBlock b = TrainingBlock::make(QStringLiteral("Block ") + id);
    b.id = id;
    b.durationMin = minutes;
    return b;
}

// Wraps blocks in the answer the server gives for a plan. The blocks go through the program's own
// wire coding, so they read back equal to what went in. Another team or event makes an answer that
// belongs to a different plan, which the store has to refuse.
QJsonObject planJson(const QList<TrainingBlock>& blocks, bool canManage = true, const QString& team = "t1",
                     const QString& event = "e1") {
    QJsonObject plan{{"id", "plan1"}, {"eventId", event}, {"teamId", team}};
    plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{blocks}, coding::wire()))
                         .object()["blocks"];
    return QJsonObject{{"plan", plan}, {"canManage", canManage}};
}

// Needs a request with a body, since the optional is dereferenced directly. The tests use it on
// PUT requests, whose body is a whole snapshot of the plan.
QList<TrainingBlock> sentBlocks(const HTTPRequest& request) {
    return coding::decode<PlannerContracts::Snapshot>(*request.body, coding::wire()).blocks;
}

// Gives each test a signed-in API over a fake transport, a plan kept in a member as the server's,
// and stores that sleep on a manual clock. Time passes for a store only through advance(), while
// replies and coroutines need the event loop, which spinUntil and settle run. A test changes the
// server's behaviour by assigning to the members, not by building a new fixture.
class PlannerStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> tokens = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MemoryPlannerDraftStorage> drafts = std::make_shared<MemoryPlannerDraftStorage>();
    std::shared_ptr<MobileAPI> api;
    ManualClock clock;
    QList<TrainingBlock> server{block("A", 10), block("B")};
    bool manage = true;
    FakeTransport::Handler onPut;
    int expired = 0;

    // A stored session is put in place first, and restoring it trades its refresh token for an
    // access token through the handlers registered here. The plan's handlers come last, as nothing
    // asks for the plan before a store loads.
    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        // The members are read when a request arrives, not now, so a test that changes the plan or
        // the right to manage it between two requests gets the new values in the next answer.
        transport->on("GET", kPlan, [this](const HTTPRequest&) { return FakeReply::json(200, planJson(server, manage)); });
        // The server keeps what it is sent.
        onPut = [this](const HTTPRequest& request) {
            server = sentBlocks(request);
            return FakeReply::json(200, planJson(server));
        };
        // The handler looks up the member at each request. A test can therefore assign another
        // function at any time, even while a store is already running, without registering the
        // path again.
        transport->on("PUT", kPlan, [this](const HTTPRequest& request) { return onPut(request); });
    }

    // Outlives TearDown, where suspended stores write their last draft.
    QTemporaryDir draftFolder;
    // Holds a reference to every store the fixture makes, so a store lives on after the test's own
    // pointer is gone. A test that wants to see a store destroyed has to empty this list as well.
    QList<std::shared_ptr<TrainingPlannerStore>> made;

    // Stores end their waits on the fake clock while it still exists.
    void TearDown() override {
        // Suspending comes before the held replies are let go, so that an answer arriving now is
        // not applied and starts no further save.
        for (const auto& store : made)
            store->suspend();
        transport->release();
        // The condition is never true, so this runs the event loop for the full 20 ms and lets the
        // coroutines woken by the release finish while the stores still exist. The same wait after
        // clearing the list serves the work left by their destruction.
        spinUntil([] { return false; }, 20ms);
        made.clear();
        spinUntil([] { return false; }, 20ms);
    }

    // Makes a store that has not loaded yet, for tests that look at the load itself or expect it
    // to fail. Each one shares the fixture's draft storage as it stands at that moment, so a
    // second store in a test starts from the draft the first left behind.
    std::shared_ptr<TrainingPlannerStore> make(const QString& event = "e1") {
        auto store = TrainingPlannerStore::make(event, "t1", api.get(), drafts, [this] { ++expired; });
        made.append(store);
        // Autosave and retry pauses go through this function. It must be replaced before the store
        // loads, because a load can already start a save.
        store->sleep = [this](std::chrono::milliseconds d, CancellationToken token) { return clock.sleep(d, token); };
        return store;
    }
    // Loads a store and expects that to work. The name is set before the load because the notice
    // about an unreadable part of the draft quotes it.
    std::shared_ptr<TrainingPlannerStore> loaded(const QString& planName = {}) {
        auto store = make();
        store->planName = planName;
        testsupport::await(store->load());
        EXPECT_TRUE(store->loaded());
        return store;
    }
    int puts() const { return transport->count("PUT", kPlan); }
    // Moves the clock, then processes events twice so that work posted by the first round also
    // gets its turn. This does not wait for a request to be answered, so tests that expect one
    // follow it with spinUntil or settle.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Lets every answered request and the work after it run.
    void settle() { spinUntil([this] { return transport->heldCount() == 0; }, 200ms); spinUntil([] { return false; }, 30ms); }
};

} // namespace

// --- Loading ----------------------------------------------------------------------------

TEST_F(PlannerStoreTest, EmptyAnswerGivesAnEmptyPlan) {
    // The answer has the right to manage but no plan at all, which a load accepts as a plan
    // without blocks. The same answer to a save counts as an error in a later test.
    transport->on("GET", kPlan, [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"canManage", true}}); });
    auto store = loaded();
    EXPECT_TRUE(store->blocks().isEmpty());
    EXPECT_FALSE(store->selectedBlockID());
    EXPECT_FALSE(store->selectedPhaseID());
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_EQ(store->totalMinutes(), 0);
}

// Two things decide what a load does with a stored draft: whether it is dirty, and whether the
// plan it rests on is still the server's. A dirty draft always keeps its edits on screen, and is
// sent when its base matches or held as a conflict when it does not. A clean draft gives way to
// the server's plan, and its history survives only where the two plans still fit together.
TEST_F(PlannerStoreTest, LoadMergesTheDeviceDraftByItsRules) {
    const QList<TrainingBlock> edited{block("A", 25)};
    struct Row {
        const char* name;
        PlannerDraft stored;
        QList<TrainingBlock> current;
        SaveState state;
        bool keepsHistory;
        bool copiedSince = false; // the server's plan is the stored one and a block after it
    };
    // The values are the current plan, the undo list, the redo list, the dirty mark and the base.
    // This draft was edited on exactly the plan the server still has, so it can be sent without
    // asking.
    PlannerDraft dirtyOnBase{{edited}, {{server}}, {}, true, PlannerContracts::Snapshot{server}};
    PlannerDraft dirtyOnOther{{edited}, {{server}}, {}, true, PlannerContracts::Snapshot{{block("Z")}}};
    // Without a base nothing shows what the edits were made on, so this is treated like a plan
    // that changed on the server.
    PlannerDraft dirtyNoBase{{edited}, {{server}}, {}, true, std::nullopt};
    PlannerDraft cleanSame{{server}, {{edited}}, {{edited}}, false, std::nullopt};
    PlannerDraft cleanOther{{edited}, {{server}}, {}, false, std::nullopt};
    // Killed after a library copy reached the server and before the draft with it was kept:
    // the server's plan is the kept one and a block after it.
    PlannerDraft cleanBeforeACopy{{{server.first()}}, {{edited}}, {}, false, std::nullopt};
    const QList<Row> rows = {
        // Saved at once: the request is on its way.
        {"dirty on the server's plan", dirtyOnBase, edited, SaveState::syncing, true},
        {"dirty on a changed plan", dirtyOnOther, edited, SaveState::failed, true},
        {"dirty without a base", dirtyNoBase, edited, SaveState::failed, true},
        {"clean and equal", cleanSame, server, SaveState::saved, true},
        {"clean and different", cleanOther, server, SaveState::saved, false},
        {"clean, and a library copy reached the server after it", cleanBeforeACopy, server, SaveState::saved, true,
         true},
    };
    // The reply is held so that the first row can be seen while its save is under way. It also
    // leaves the server's plan as it was: had the save gone through, the later rows would load 25
    // minutes for A and compare against the wrong plan.
    onPut = [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(503, QJsonObject{{"error", "Unavailable"}});
        reply.hold = true;
        return reply;
    };
    for (const Row& row : rows) {
        // The storage is shared by all rows and a store may write to it, so each row puts its own
        // draft in place before the load.
        drafts->stored = row.stored;
        auto store = make();
        testsupport::await(store->load());
        if (row.state == SaveState::syncing) {
            // The save reads the server's plan first, then sends.
            ASSERT_TRUE(spinUntil([this] { return puts() == 1; })) << row.name;
        }
        EXPECT_EQ(store->blocks(), row.current) << row.name;
        EXPECT_EQ(store->saveState(), row.state) << row.name;
        // An undo list that is not empty stands for kept history. The clean draft that differs
        // loses it, since its steps lead back to plans that have nothing to do with the one now
        // shown.
        EXPECT_EQ(!store->draft().undo.isEmpty(), row.keepsHistory) << row.name;
        if (row.copiedSince) {
            // Undo brings back the plan it held, and then the history before it.
            EXPECT_EQ(store->draft().undo, (QList<PlannerContracts::Snapshot>{{edited}, row.stored.current})) << row.name;
        }
        // A dirty draft is taken whole, its base included; a clean one rests on the server's plan.
        EXPECT_EQ(store->draft().base, row.stored.dirty ? row.stored.base : PlannerContracts::Snapshot{server})
            << row.name;
        if (row.state == SaveState::failed) {
            EXPECT_EQ(store->syncError(), "This plan changed on the server while you had unsynced edits. Retry sync to "
                                          "keep your version.");
            EXPECT_EQ(store->saveStatusText(), "Not synced");
            EXPECT_TRUE(store->saveFailed());
        }
        store->suspend();
    }
    // Only the first row sends anything. The two conflicts leave their draft unsent, and the clean
    // drafts have nothing to send.
    EXPECT_EQ(puts(), 1) << "a conflict waits for the user; a pending draft saves";
    transport->release();
    settle();
}

// Changes of the journal that could not be read are said above the plan, as the scouts say
// theirs: the plan they belong to, and the folder they were set aside in (the drafts' own
// names are long codes), with the end of the file's name.
TEST_F(PlannerStoreTest, AJournalSetAsideIsSaid) {
    // The draft is clean and equal to the server's plan, so the notice is the only thing that can
    // differ from an ordinary load.
    drafts->stored = PlannerDraft{{server}, {}, {}, false, std::nullopt};
    // The sentence shows the folder in the system's own spelling, with backslashes on Windows, so
    // the expected text is converted too. The folder handed out for use by code, checked below,
    // keeps its forward slashes.
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/drafts/TrainingPlanner"));
    // The two numbers are the changes missing and the changes there were. With 1 of 10 lost the
    // sentence gives the count, with 1 of 1 it leaves it out, and without a plan name it says
    // "this plan". The file is described by its ending, which starts at ".damaged-".
    for (const auto& [aside, name, said] : std::vector<std::tuple<PlannerJournalSetAside, QString, QString>>{
             {{"/drafts/TrainingPlanner/a.json.damaged-20261231-090000.journal", 1, 10},
              "Tuesday Practice",
              "Part of “Tuesday Practice” saved on this computer couldn’t be read: its last 1 of 10 saved changes are "
              "missing, so what was typed last may be gone from it. The part that couldn’t be read was set aside in "
              "the folder “" + folder + "”, in the file whose name ends in “.damaged-20261231-090000.journal”."},
             {{"/drafts/TrainingPlanner/a.json.damaged-20261231-090000.journal", 1, 1},
              "",
              "Part of this plan saved on this computer couldn’t be read, so what was typed last may be gone from it. "
              "The part that couldn’t be read was set aside in the folder “" + folder +
                  "”, in the file whose name ends in “.damaged-20261231-090000.journal”."}}) {
        drafts->setAside = aside;
        auto store = loaded(name);
        EXPECT_EQ(store->draftNotice(), said);
        EXPECT_EQ(store->draftNoticeFolder(), QStringLiteral("/drafts/TrainingPlanner"));
        EXPECT_EQ(store->blocks(), server);
        store->suspend();
    }
}

TEST_F(PlannerStoreTest, PendingDraftOnTheServersPlanIsSavedAtOnce) {
    // The draft holds A alone, at 25 minutes, and its base is the server's plan of A and B. Having
    // a matching base, it replaces the server's plan as a whole.
    drafts->stored = PlannerDraft{{{block("A", 25)}}, {}, {}, true, PlannerContracts::Snapshot{server}};
    auto store = loaded();
    // The clock is not moved here, so the save that follows a load does not wait for the quiet
    // time that follows an edit.
    ASSERT_TRUE(spinUntil([this] { return puts() == 1; }));
    settle();
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_EQ(server.first().durationMin, 25);
    EXPECT_FALSE(store->draft().dirty);
}

TEST_F(PlannerStoreTest, ReadersSeeThePlanRunningAndNeverReadTheDraft) {
    manage = false;
    // Reading the draft would now fail and leave a message, so the missing message further down
    // proves that the storage was not asked.
    drafts->failLoads = true;
    auto store = loaded();
    EXPECT_TRUE(store->isRunning());
    EXPECT_FALSE(store->canEdit());
    EXPECT_FALSE(store->localError());
    EXPECT_EQ(store->exitStep(), PlannerExitStep::leave);
    // A person who may not manage the plan cannot change it through the store either: the call
    // returns without an edit, whatever the screen offers.
    store->setDuration(5, "A");
    EXPECT_EQ(store->blocks(), server);
}

TEST_F(PlannerStoreTest, FailuresOfTheLoad) {
    // Another team's plan is refused; the load may be tried again.
    transport->queue("GET", kPlan, {FakeReply::json(200, planJson(server, true, "t2")), FakeReply::json(200, planJson(server))});
    auto store = make();
    testsupport::await(store->load());
    EXPECT_FALSE(store->loaded());
    EXPECT_EQ(store->error(), "You don’t have access to this action. Refresh and try again.");
    // A failed load leaves the store able to try again, and the successful one takes the earlier
    // error away. A store that kept the error would show it beside a good plan.
    testsupport::await(store->load());
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->error());
    EXPECT_EQ(transport->count("GET", kPlan), 2);
    testsupport::await(store->load()); // loaded: nothing more
    EXPECT_EQ(transport->count("GET", kPlan), 2);

    // An unreadable draft is reported and the server's plan used.
    drafts->failLoads = true;
    // A broken draft does not stop the planner from opening. The failure goes to the local error,
    // apart from the load error, which would mean that there is no plan to show.
    auto other = loaded();
    EXPECT_TRUE(other->localError()->startsWith("The local draft couldn’t be read. "));
    EXPECT_EQ(other->blocks(), server);
}

TEST_F(PlannerStoreTest, IdentifiersThatCannotBePathSegmentsFailTheCall) {
    // Signing in has already sent requests, so the test compares with this count and not with
    // zero.
    const auto sent = transport->requests.size();
    // An empty id would leave out a path segment, "." and ".." are resolved away in a URL and
    // would reach another address, and a lone surrogate has no valid UTF-8 form. Each must end in
    // an error before anything is sent.
    for (const QString& id : {QString(), QString("."), QString(".."), QString(QChar(0xD800))}) {
        auto store = make(id);
        testsupport::await(store->load());
        EXPECT_FALSE(store->loaded());
        EXPECT_TRUE(store->error().has_value());
    }
    EXPECT_EQ(transport->requests.size(), sent);
    auto store = make("ev-1 /x");
    // Everything but letters and digits is encoded in this id, including the hyphen as %2D. The
    // slash becomes %2F, so it stays inside the one segment and does not start a new one.
    EXPECT_EQ(store->planPath(), "events/ev%2D1%20%2Fx/training-plan");
}

TEST_F(PlannerStoreTest, SuspensionDuringTheLoadAppliesNothing) {
    // Holding the reply stops the load halfway, which gives the test a definite moment at which to
    // suspend the store.
    transport->on("GET", kPlan, [this](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, planJson(server));
        reply.hold = true;
        return reply;
    });
    auto store = make();
    auto task = store->load();
    ASSERT_TRUE(spinUntil([this] { return transport->heldCount() == 1; }));
    store->suspend();
    transport->release();
    // The task is awaited to its end, so the checks below see what the load did with the late
    // answer. It must clear the loading mark without showing a plan or an error.
    testsupport::await(std::move(task));
    EXPECT_FALSE(store->loaded());
    EXPECT_FALSE(store->loading());
    EXPECT_FALSE(store->error());
}

// --- Saving -----------------------------------------------------------------------------

TEST_F(PlannerStoreTest, ABurstOfEditsIsOnePutAfterTheQuietTime) {
    auto store = loaded();
    // The revision is compared by its growth, since the load itself may already have raised it.
    const qint64 before = store->revision();
    store->setDuration(11, "A");
    advance(300ms);
    store->setDuration(12, "A");
    advance(300ms);
    store->setDuration(13, "A");
    // The state and the text speak of different places: the edit still waits for the server, but
    // it is written on this computer, which is what "Saved" tells the user.
    EXPECT_EQ(store->saveState(), SaveState::pending);
    EXPECT_EQ(store->saveStatusText(), "Saved");
    EXPECT_EQ(drafts->stored->current.blocks.first().durationMin, 13) << "written to the device at once";
    // The edits came at 0, 300 and 600 ms, and each one starts the 800 ms anew. At 1300 ms nothing
    // may be sent, though the first edit's time ran out at 800. The last 100 ms reach 1400, and
    // one request goes out with the value 13.
    advance(700ms);
    EXPECT_EQ(puts(), 0);
    advance(100ms);
    ASSERT_TRUE(spinUntil([this] { return puts() == 1; }));
    settle();
    // Three edits raise the revision by three. The answer to the save holds the same plan and adds
    // nothing.
    EXPECT_EQ(store->revision(), before + 3);
    EXPECT_EQ(sentBlocks(transport->matching("PUT", kPlan).first()).first().durationMin, 13);
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_FALSE(drafts->stored->dirty);
}

TEST_F(PlannerStoreTest, TheServersAnswerBecomesThePlanAndAnEditDuringTheSaveIsSentNext) {
    auto store = loaded();
    bool hold = true;
    // This server changes the title on its own, so the test can tell whether the store takes over
    // the answer or keeps what it sent.
    onPut = [&](const HTTPRequest& request) {
        server = sentBlocks(request);
        server.first().title = QStringLiteral("Server's title");
        FakeReply reply = FakeReply::json(200, planJson(server));
        reply.hold = hold;
        return reply;
    };
    store->setDuration(20, "A");
    advance(800ms);
    ASSERT_TRUE(spinUntil([this] { return transport->heldCount() == 1; }));
    EXPECT_EQ(store->saveState(), SaveState::syncing);
    // The answer on its way still has A at 20. Applying it as it is would lose this 30, so the
    // store has to take the new title and keep the newer length.
    store->setDuration(30, "A"); // while the request is on its way
    hold = false;
    transport->release();
    // The second request goes out without moving the clock: an edit made during a save is sent as
    // soon as that save ends. The hold was switched off before the release, or this request would
    // be stuck too.
    ASSERT_TRUE(spinUntil([this] { return puts() == 2; }));
    settle();
    EXPECT_EQ(sentBlocks(transport->matching("PUT", kPlan)[1]).first().durationMin, 30);
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_EQ(store->blocks().first().title, "Server's title");
    // After the last answer the base is the plan itself, which marks every edit as sent and gives
    // the next merge its starting point.
    EXPECT_EQ(store->draft().base, PlannerContracts::Snapshot{store->blocks()});
}

TEST_F(PlannerStoreTest, UnreachableServerIsRetriedWithGrowingPauses) {
    auto store = loaded();
    // Five failures make six requests in all: the first save and five retries, of which the last
    // succeeds.
    int failures = 5;
    onPut = [&](const HTTPRequest& request) {
        if (failures-- > 0)
            return FakeReply::json(503, QJsonObject{{"error", "Unavailable"}});
        server = sentBlocks(request);
        return FakeReply::json(200, planJson(server));
    };
    store->setDuration(20, "A");
    advance(800ms);
    // Each failure plans the next attempt; wait until it sleeps before moving the clock.
    auto retryPlanned = [&](int attempt) {
        // The attempt number rises before the pause begins. Moving the clock before the store
        // sleeps on it would let that time pass unnoticed, and the next retry would come later
        // than the test expects, so both conditions are needed.
        return spinUntil([&] { return store->retryAttempt() == attempt && clock.sleepers() == 1; });
    };
    ASSERT_TRUE(retryPlanned(1));
    // An unreachable server is not an error the user has to settle. The edit is on this computer
    // and will be sent later, so no sync error is shown.
    EXPECT_EQ(store->saveState(), SaveState::offline);
    EXPECT_EQ(store->saveStatusText(), "Saved on this device");
    EXPECT_FALSE(store->syncError());
    // Each pause is tried from both sides: one millisecond before its end the count has not moved,
    // and at its end one more request is sent. The pauses double from 2 s to 16 s.
    for (auto [pause, count] : QList<std::pair<std::chrono::milliseconds, int>>{{2s, 2}, {4s, 3}, {8s, 4}, {16s, 5}}) {
        advance(pause - 1ms);
        EXPECT_EQ(puts(), count - 1);
        advance(1ms);
        ASSERT_TRUE(retryPlanned(count)) << count;
        EXPECT_EQ(puts(), count);
    }
    // Another doubling would give 32 s, but the pause stops growing at 30 s.
    advance(30s);
    ASSERT_TRUE(spinUntil([this] { return puts() == 6; }));
    settle();
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_EQ(store->retryAttempt(), 0);
}

TEST_F(PlannerStoreTest, AnEditWhileOfflineSavesAfterTheQuietTime) {
    auto store = loaded();
    onPut = [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "Down"}}); };
    store->setDuration(20, "A");
    advance(800ms);
    ASSERT_TRUE(spinUntil([&] { return store->retryAttempt() == 1 && clock.sleepers() == 1; }));
    ASSERT_EQ(store->saveState(), SaveState::offline);
    store->setDuration(21, "A");
    EXPECT_EQ(store->saveState(), SaveState::offline) << "stays offline";
    // A new edit drops the planned retry and starts counting attempts afresh. The request then
    // comes 800 ms after the edit, sooner than the 2 s pause would have ended.
    EXPECT_EQ(store->retryAttempt(), 0);
    advance(800ms);
    ASSERT_TRUE(spinUntil([this] { return puts() == 2; }));
}

// A failed save is different from an unreachable server: the same request would get the same
// answer again, so the store stops and says so. The rows cover two refusals and two answers with
// status 200 that are not the plan asked for.
TEST_F(PlannerStoreTest, RefusalsAndOddAnswersFailTheSave) {
    struct Row {
        FakeReply reply;
        QString text;
    };
    const QList<Row> rows = {
        {FakeReply::json(409, QJsonObject{{"error", "Conflict"}}), {}},
        {FakeReply::json(400, QJsonObject{{"error", "Bad"}}), {}},
        {FakeReply::json(200, planJson(server, true, "t1", "e2")),
         "The server returned an unexpected response. Please try again."},
        {FakeReply::json(200, QJsonObject{{"canManage", true}}),
         "The server returned an unexpected response. Please try again."},
    };
    for (const Row& row : rows) {
        onPut = [&](const HTTPRequest&) { return row.reply; };
        // The rows share one draft storage, so from the second row on the store already finds the
        // unsent 20 minutes. That draft rests on the server's plan, so the load itself starts the
        // save that fails.
        auto store = loaded();
        store->setDuration(20, "A");
        advance(800ms);
        settle();
        EXPECT_EQ(store->saveState(), SaveState::failed);
        EXPECT_EQ(store->saveStatusText(), "Not synced");
        ASSERT_TRUE(store->syncError());
        if (!row.text.isEmpty()) {
            EXPECT_EQ(*store->syncError(), row.text);
        }
        // A minute is twice the longest retry pause, so a planned retry would have come due by
        // now.
        advance(60s);
        EXPECT_EQ(store->saveState(), SaveState::failed) << "no retry is planned";
        store->suspend();
    }
}

TEST_F(PlannerStoreTest, ADeviceWriteThatFailsIsNeverShownAsSaved) {
    auto store = loaded();
    // The edit still reaches the plan on screen; only its writing fails. As it then exists in
    // memory alone, leaving the planner has to be confirmed.
    drafts->failSaves = true;
    store->setDuration(20, "A");
    EXPECT_EQ(store->saveStatusText(), "Not saved");
    EXPECT_TRUE(store->saveFailed());
    EXPECT_EQ(store->exitStep(), PlannerExitStep::confirmUnsaved);
    EXPECT_TRUE(store->localError()->startsWith("Changes are only in memory. Keep the planner open until saved. "));
    drafts->failSaves = false;
    // The next edit writes the whole draft, the earlier change included, so one good write clears
    // the warning. Leaving is then allowed although the server has received nothing yet.
    store->setDuration(21, "A");
    EXPECT_FALSE(store->localError());
    EXPECT_EQ(store->exitStep(), PlannerExitStep::leave);
    // A running plan has to be stopped before the planner can be left, which is a step of its own,
    // apart from whether everything is saved.
    store->setRunning(true);
    EXPECT_EQ(store->exitStep(), PlannerExitStep::stopRunning);
}

TEST_F(PlannerStoreTest, TheDraftFileIsWrittenInTheBackgroundWithNothingLost) {
    const QTemporaryDir& dir = draftFolder;
    // The given id goes to the storage alone, while the store always uses event e1. This way the
    // overlong id below spoils the file name without changing any request.
    const auto fileStore = [&](const QString& event) {
        auto storage = std::make_shared<FilePlannerDraftStorage>(dir.path(), "https://api.example.test", "a", "t1", event);
        auto store = TrainingPlannerStore::make("e1", "t1", api.get(), storage, [] {});
        made.append(store);
        store->sleep = [this](std::chrono::milliseconds d, CancellationToken token) { return clock.sleep(d, token); };
        testsupport::await(store->load());
        return store;
    };
    auto store = fileStore("e1");
    // A starts at 10 minutes and every step sets a different value from the one before, so thirty
    // edits leave thirty undo steps. None of them waits for its write, so many are still under way
    // when the loop ends.
    for (int minutes = 1; minutes <= 30; ++minutes)
        store->setDuration(minutes, "A");
    // A reader of the same file waits for the writes: it finds the last edit and its history.
    const auto stored = FilePlannerDraftStorage(dir.path(), "https://api.example.test", "a", "t1", "e1").load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, store->draft());
    EXPECT_EQ(stored->undo.size(), 30);
    EXPECT_TRUE(stored->dirty);

    // A write that fails (a file name longer than the file system allows) is reported.
    auto failing = fileStore(QString(300, 'e'));
    failing->setDuration(20, "A");
    // The write happens in the background, so its failure arrives after the edit has returned and
    // has to be waited for. With the storage in memory the same error is there at once.
    ASSERT_TRUE(spinUntil([&] { return failing->localError().has_value(); }));
    EXPECT_EQ(failing->saveStatusText(), "Not saved");
    EXPECT_EQ(failing->exitStep(), PlannerExitStep::confirmUnsaved);
}

TEST_F(PlannerStoreTest, SaveNowGuardsAndSuspension) {
    auto store = loaded();
    // Saving without unsent edits returns and sends nothing, so it can be called at any time.
    testsupport::await(store->saveNow()); // nothing dirty
    EXPECT_EQ(puts(), 0);
    onPut = [this](const HTTPRequest& request) {
        server = sentBlocks(request);
        FakeReply reply = FakeReply::json(200, planJson(server));
        reply.hold = true;
        return reply;
    };
    store->setDuration(20, "A");
    // The task is kept and not awaited, because its answer is held. Waiting here would never end.
    auto first = store->saveNow();
    ASSERT_TRUE(spinUntil([this] { return transport->heldCount() == 1; }));
    testsupport::await(store->saveNow()); // returns at once while one runs
    store->setDuration(25, "A");
    // The suspension falls between the request and its answer, with a newer edit of 25 minutes
    // waiting. The edit must be written to the device, and the answer with 20 minutes must not be
    // taken over.
    store->suspend();
    transport->release();
    testsupport::await(std::move(first));
    EXPECT_TRUE(store->draft().dirty) << "a suspended store applies no answer";
    EXPECT_EQ(drafts->stored->current.blocks.first().durationMin, 25);
    // Ten seconds go far beyond the quiet time of the edit to 25, so an autosave that outlived the
    // suspension would show as a second request. Asking a suspended store to save sends nothing
    // either.
    advance(10s);
    EXPECT_EQ(puts(), 1) << "the waiting autosave never fires";
    testsupport::await(store->saveNow());
    EXPECT_EQ(puts(), 1);
}

TEST_F(PlannerStoreTest, FlushSendsWhatWaits) {
    auto store = loaded();
    store->setDuration(20, "A");
    // The clock stands still, so the request comes from the flush and not from the autosave, which
    // must be gone afterwards or it would send the plan a second time.
    testsupport::await(store->flushPendingSave());
    EXPECT_EQ(puts(), 1);
    EXPECT_FALSE(store->hasPendingAutosave());
    EXPECT_EQ(store->saveState(), SaveState::saved);
}

// --- Commits and undo -------------------------------------------------------------------

TEST_F(PlannerStoreTest, CommitsAndTheUndoHistory) {
    auto store = loaded();
    int commits = 0;
    store->onCommit = [&] { ++commits; };
    const qint64 revision = store->revision();
    // Committing the plan it already has is no edit: it gives no undo step, no callback and no
    // write to the device. Without this rule an unchanged field would fill the history with steps
    // that do nothing.
    store->commit(store->blocks());
    EXPECT_EQ(store->revision(), revision);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(drafts->saves, 0);

    // The history starts with the plan at 10 minutes. After 101 edits it would hold 10, 1, 2 and
    // so on up to 100, which is one more than the limit of 100, so the oldest is dropped and the
    // list begins with 1.
    for (int i = 1; i <= 101; ++i)
        store->setDuration(i, "A");
    EXPECT_EQ(store->draft().undo.size(), 100);
    EXPECT_EQ(store->draft().undo.first().blocks.first().durationMin, 1) << "the plan before the first edit is gone";
    EXPECT_EQ(commits, 101);

    store->undo();
    EXPECT_EQ(store->blocks().first().durationMin, 100);
    store->redo();
    EXPECT_EQ(store->blocks().first().durationMin, 101);
    // Undo and redo each raise the revision, so 101 edits and these two steps make 103. Whoever
    // watches the revision must learn of every change of the plan, not of commits alone.
    EXPECT_EQ(store->revision(), revision + 103);
    EXPECT_EQ(commits, 101) << "undo and redo are not commits";
    // The undo leaves a plan that could be redone. The edit of another block then starts a new
    // line of history, and the redo list is emptied because its plan no longer follows from this
    // one.
    store->undo();
    store->setDuration(7, "B");
    EXPECT_TRUE(store->draft().redo.isEmpty());

    store->setRunning(true);
    const auto before = store->draft();
    // While the plan runs, undo does nothing at all; the whole draft is compared, so the history
    // and the dirty mark have to stay as well.
    store->undo();
    EXPECT_EQ(store->draft(), before);
}

TEST_F(PlannerStoreTest, BlockListEdits) {
    server = {block("A"), block("B"), block("C")};
    auto store = loaded();
    auto ids = [&] {
        QStringList list;
        for (const auto& b : store->blocks())
            list << b.id;
        return list.join("");
    };
    // The first block cannot go up and the last cannot go down. Both calls leave the history
    // empty, so a press at the edge costs no undo step.
    store->moveBlock("A", -1);
    store->moveBlock("C", 1);
    EXPECT_EQ(ids(), "ABC");
    EXPECT_TRUE(store->draft().undo.isEmpty());
    // Moving by an offset exchanges the two places, so A by 2 turns ABC into CBA. Taking A out and
    // putting it back would have given BCA.
    store->moveBlock("A", 2);
    EXPECT_EQ(ids(), "CBA");
    // Here the block is taken out and put next to another one, and the flag says after it (true)
    // or before it (false). C after A turns CBA into BAC; B before C later gives ABC again. A
    // block dropped on itself stays where it is.
    store->moveBlock("C", "A", true);
    EXPECT_EQ(ids(), "BAC");
    store->moveBlock("B", "B", true);
    EXPECT_EQ(ids(), "BAC");
    store->moveBlock("B", "C", false);
    EXPECT_EQ(ids(), "ABC");

    // A title of spaces alone counts as no title, but the block is still added, at the end, and
    // chosen together with its first phase.
    store->addBlock(QStringLiteral("   "));
    const TrainingBlock added = store->blocks().last();
    EXPECT_FALSE(added.title);
    EXPECT_EQ(store->selectedBlockID(), added.id);
    EXPECT_EQ(store->selectedPhaseID(), added.drillContent.phases.first().id);
    store->undo();
    EXPECT_EQ(store->selectedBlockID(), "C") << "the block before the removed one is chosen, where the change was";

    // The copy goes right behind its original and is chosen. Its id has to be new, since edits,
    // selection and merges all find a block by its id. Deleting it chooses the block before it, A.
    const auto copy = store->duplicateBlock("A");
    ASSERT_TRUE(copy);
    EXPECT_EQ(store->blocks()[1].id, *copy);
    EXPECT_EQ(store->blocks()[1].title, store->blocks()[0].title);
    EXPECT_EQ(store->selectedBlockID(), *copy);
    store->deleteBlock(*copy);
    EXPECT_EQ(ids(), "ABC");
    EXPECT_EQ(store->selectedBlockID(), "A");
}

TEST_F(PlannerStoreTest, FieldRulesOfBlockEdits) {
    auto store = loaded();
    store->setRunning(false);
    // Zero and negative lengths mean no length at all, and anything above 1440 is cut to 1440. The
    // values 1 and 1440 show that both ends of the range are allowed.
    for (auto [minutes, stored] : QList<std::pair<qint64, std::optional<qint64>>>{
             {0, std::nullopt}, {-3, std::nullopt}, {1, 1}, {1440, 1440}, {2000, 1440}}) {
        store->setDuration(minutes, "B");
        EXPECT_EQ(store->blocks()[1].durationMin, stored) << minutes;
    }
    const auto depth = store->draft().undo.size();
    store->setDuration(2000, "B"); // the same value again
    // The new value is limited before it is compared with the old one. 2000 becomes the 1440
    // already there, so no undo step is added.
    EXPECT_EQ(store->draft().undo.size(), depth);

    // The check for an empty title ignores spaces, but a title with text is stored as typed,
    // spaces around it included.
    store->setTitle("   ", "B");
    EXPECT_FALSE(store->blocks()[1].title);
    store->setTitle("  Serve  ", "B");
    EXPECT_EQ(store->blocks()[1].title, "  Serve  ");
    store->setText("", TrainingPlannerStore::TextField::notes, "B");
    EXPECT_FALSE(store->blocks()[1].notes);
    // Notes and objective follow a looser rule than titles: an empty string removes the text, but
    // a single space is kept.
    store->setText(" ", TrainingPlannerStore::TextField::objective, "B");
    EXPECT_EQ(store->blocks()[1].objective, " ");

    transport->on("GET", kPlan + "/categories", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"categories", QJsonArray{
            QJsonObject{{"id", "c1"}, {"group", "SKILL"}, {"key", "skill.serve"}, {"label", "Serve"}, {"sortOrder", 1}},
            QJsonObject{{"id", "c2"}, {"group", "LEVEL"}, {"key", "level.a"}, {"label", "A"}, {"sortOrder", 2}}}}});
    });
    testsupport::await(store->loadCategories());
    // Neither id may become a focus: c2 is a known category of another group, and zz is not known
    // at all. Both calls leave the field empty instead of storing an id that could not be shown as
    // a focus.
    store->setFocusCategory(QString("c2"), "B");
    store->setFocusCategory(QString("zz"), "B");
    EXPECT_FALSE(store->blocks()[1].focusCategoryId);
    store->setFocusCategory(QString("c1"), "B");
    EXPECT_EQ(store->focusCategory(store->blocks()[1])->key, "skill.serve");
    EXPECT_TRUE(store->isFocusChoice("c1"));
    EXPECT_FALSE(store->isFocusChoice("c2"));
    EXPECT_EQ(store->focusCategoryChoices().size(), 1);
    store->setFocusCategory(std::nullopt, "B");
    EXPECT_FALSE(store->blocks()[1].focusCategoryId);

    const auto before = store->draft().undo.size();
    // The function given is not called for a phase that does not exist, and the history does not
    // grow.
    store->updatePhase(QString("no such phase"), [](DrillContent::Phase& p) { p.label = "X"; });
    EXPECT_EQ(store->draft().undo.size(), before);
}

TEST_F(PlannerStoreTest, UndoStackStepsThroughTheStoresHistory) {
    auto store = loaded();
    QUndoStack stack;
    // From here on each commit also puts an entry on the Qt stack, and stepping through the stack
    // steps through the store's own history. The plans are 10, 11 and 12 minutes, so two undos
    // reach 10 and one redo gives 11.
    store->bindUndoManager(&stack);
    store->setDuration(11, "A");
    store->setDuration(12, "A");
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.undoText(), "Edit");
    stack.undo();
    stack.undo();
    EXPECT_EQ(store->blocks().first().durationMin, 10);
    stack.redo();
    EXPECT_EQ(store->blocks().first().durationMin, 11);
}

// --- Participants, categories and the library --------------------------------------------

TEST_F(PlannerStoreTest, OnlyTheLatestParticipantLoadCounts) {
    auto store = loaded();
    int n = 0;
    // Each answer carries the number of its request as the participant's id, which shows later
    // whose answer was kept.
    transport->on("GET", kPlan + "/participants?source=attending", [&](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, QJsonObject{{"participants", QJsonArray{QJsonObject{{"id", QString::number(++n)}}}}});
        reply.hold = true;
        return reply;
    });
    auto first = store->loadParticipants();
    auto second = store->loadParticipants();
    // Both requests must be waiting before either is answered, or the first load would simply
    // finish before the second began.
    ASSERT_TRUE(spinUntil([this] { return transport->heldCount() == 2; }));
    transport->release();
    testsupport::await(std::move(first));
    testsupport::await(std::move(second));
    ASSERT_EQ(store->participants().size(), 1);
    // The first answer is dropped even though it arrived, because a newer load had started.
    // Otherwise a slow old answer could replace a newer list.
    EXPECT_EQ(store->participants().first().id, "2");
    EXPECT_FALSE(store->loadingParticipants());
}

TEST_F(PlannerStoreTest, LibrarySearchPaths) {
    auto store = loaded();
    transport->on("GET", kPlan + "/library/search*", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"sections", QJsonArray()}});
    });
    // A search without text or categories adds no query to the address, not even a question mark.
    // In the second search the empty third filter is left out in the same way.
    testsupport::await(store->searchLibrary({}));
    testsupport::await(store->searchLibrary({"serve", {"c1"}, {}}));
    // Two searches have run, so the first is the last request but one.
    EXPECT_EQ(transport->requests[transport->requests.size() - 2].url.toString(QUrl::FullyEncoded),
              "https://api.example.test/api/mobile/events/e1/training-plan/library/search");
    EXPECT_TRUE(transport->requests.last().url.toString().endsWith("/library/search?query=serve&categories=c1"));
    EXPECT_TRUE(store->librarySearch().has_value());
}

TEST_F(PlannerStoreTest, LibraryChangesNeedACleanDraft) {
    auto store = loaded();
    // A library change is made on the server's plan, so unsent edits have to go out first. Here
    // that save fails, and the change must stop before its own request.
    onPut = [](const HTTPRequest&) { return FakeReply::json(503, QJsonObject{{"error", "Down"}}); };
    store->setDuration(20, "A");
    const auto before = store->draft();
    EXPECT_FALSE(testsupport::await(store->addBlockFromLibrary("d1")));
    EXPECT_EQ(store->operationError(), TrainingPlannerStore::connectionText());
    EXPECT_EQ(transport->count("POST", kPlan + "/blocks/from-library"), 0);
    EXPECT_TRUE(store->draft().dirty);
    // The failed attempt must not touch the edit, which stays dirty and will be sent later. The
    // busy mark has to be cleared on this way out too, or no further library change could start.
    EXPECT_EQ(store->draft().current, before.current);
    EXPECT_FALSE(store->busy());
}

TEST_F(PlannerStoreTest, LibraryAddSwapAndPinAreMergedIntoTheDraft) {
    auto store = loaded();
    TrainingBlock copied = block("COPY", 20);
    copied.sourceLibraryDrillId = QStringLiteral("d1");
    // This server behaves like the real sequence of steps: the copy is part of its plan before the
    // answer goes out. The store must therefore add the block to its base as well, or its next
    // save would see the copy as someone else's addition.
    transport->on("POST", kPlan + "/blocks/from-library", [&](const HTTPRequest& request) {
        EXPECT_EQ(FakeTransport::bodyObject(request), (QJsonObject{{"libraryDrillId", "d1"}}));
        server.append(copied); // the server keeps the copy at the end of its plan
        return FakeReply::json(200, QJsonObject{{"block", QJsonDocument::fromJson(coding::encode(copied, coding::wire())).object()}});
    });
    const qint64 revision = store->revision();
    const QList<TrainingBlock> before = server;
    EXPECT_TRUE(testsupport::await(store->addBlockFromLibrary("d1")));
    EXPECT_EQ(store->blocks().last().id, "COPY");
    EXPECT_FALSE(store->draft().dirty);
    // Current plan and base both gained the copy, so there is nothing to send, and the count of
    // PUT requests below stays at zero.
    EXPECT_EQ(store->draft().base, store->draft().current);
    EXPECT_EQ(store->revision(), revision + 1);
    EXPECT_EQ(store->selectedBlockID(), "COPY");
    EXPECT_EQ(puts(), 0);
    // Undo takes the copy out of the plan but not out of the base, so the draft becomes dirty, and
    // the autosave removes the block from the server.
    store->undo();
    EXPECT_EQ(store->blocks(), before);
    advance(800ms);
    ASSERT_TRUE(spinUntil([this] { return puts() == 1; }));
    settle();

    // The swap keeps the old length, focus and groups; the copy takes the old place.
    copied.id = "COPY2";
    store->setText("x", TrainingPlannerStore::TextField::notes, "A");
    // The edit is sent before the swap, so that the swap starts from a clean draft and the dirty
    // mark checked below can only come from the swap.
    testsupport::await(store->flushPendingSave());
    EXPECT_TRUE(testsupport::await(store->swapBlock("A", "d1")));
    EXPECT_EQ(store->blocks().first().id, "COPY2");
    // The library drill lasts 20 minutes, but the block keeps the 10 planned for A.
    EXPECT_EQ(store->blocks().first().durationMin, 10);
    EXPECT_TRUE(store->draft().dirty);
    // The server put the copy at the end and still has A, so the base is A, B, COPY2, while the
    // plan is COPY2, B. The two differ, which is why the draft is dirty after a swap but not after
    // an add.
    EXPECT_EQ(store->draft().base->blocks.last().id, "COPY2");
    EXPECT_EQ(store->blocks().size(), 2);

    // Pinning changes only the library reference, in the plan and in its base.
    testsupport::await(store->flushPendingSave());
    transport->on("POST", "/api/mobile/training-blocks/B/pin", [&](const HTTPRequest&) {
        QJsonObject drill = QJsonDocument::fromJson(R"({"id":"lib9","name":"N","scope":"TEAM","categoryTags":[]})").object();
        drill["drillContent"] = QJsonDocument::fromJson(coding::encode(DrillContent::make(), coding::wire())).object();
        return FakeReply::json(200, QJsonObject{{"drill", drill}});
    });
    // The depth is noted because pinning must not become an undo step: undo could not take the
    // drill out of the library again.
    const auto depth = store->draft().undo.size();
    const auto pinned = testsupport::await(store->pinBlock("B"));
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->id, "lib9");
    EXPECT_EQ(store->blocks()[1].sourceLibraryDrillId, "lib9");
    EXPECT_EQ(store->draft().base->blocks[1].sourceLibraryDrillId, "lib9");
    EXPECT_FALSE(store->draft().dirty);
    EXPECT_EQ(store->draft().undo.size(), depth);
}

TEST_F(PlannerStoreTest, AFailedLibraryChangeNamesTheErrorAndFreesTheStore) {
    auto store = loaded();
    transport->on("POST", kPlan + "/blocks/from-library",
                  [](const HTTPRequest&) { return FakeReply::json(404, QJsonObject{{"error", "NotFound"}}); });
    // The refused copy leaves the plan alone, and the store is free for the next library change.
    EXPECT_FALSE(testsupport::await(store->swapBlock("A", "zz")));
    EXPECT_TRUE(store->operationError().has_value());
    EXPECT_FALSE(store->busy());
    // An unknown block is noticed before anything is sent, so the count below still holds just the
    // request of the first swap.
    EXPECT_FALSE(testsupport::await(store->swapBlock("nope", "zz")));
    EXPECT_EQ(transport->count("POST", kPlan + "/blocks/from-library"), 1);
}

// --- The court of the selected block ----------------------------------------------------

TEST_F(PlannerStoreTest, PlayersOnTheCourtAndTheBench) {
    // A block of three phases with a setter slot, a cone and a ball.
    TrainingBlock drill = block("D", 10);
    drill.drillContent.participantSlots = {{"S", QString("SETTER"), std::nullopt}, {"U", QString("UNIVERSAL"), std::nullopt}};
    drill.drillContent.phases.clear();
    // Every phase has the same two slots but marker ids of its own, so a test can tell whether an
    // edit reached one phase or all three.
    for (int i = 0; i < 3; ++i) {
        DrillContent::Phase phase;
        phase.id = "P" + QString::number(i);
        phase.markers = {{"cone" + QString::number(i), "cone", {}, {}, 0.1, 0.1, {}},
                         {"ms" + QString::number(i), "participant", QString("S"), {}, 0.5, 0.5, {}},
                         {"mu" + QString::number(i), "participant", QString("U"), {}, 0.3, 0.3, {}}};
        drill.drillContent.phases.append(phase);
    }
    // Slot S is given to a person who is not among those attending, with the name kept in the
    // plan. Slot U has no assignment at all.
    drill.playerAssignments = {{"S", QString("gone"), QString("Old Setter"), "MATCHED", QString("ANY")}};
    server = {drill};
    // The first player has a name of spaces only, and has setter just as a secondary position.
    // Both matter further down, for the slot's label and for the check of the position.
    transport->on("GET", kPlan + "/participants?source=attending", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"participants", QJsonArray{
            QJsonObject{{"id", "p1"}, {"name", "   "}, {"position", "OUTSIDE"}, {"secondaryPositions", QJsonArray{"SETTER"}}},
            QJsonObject{{"id", "p2"}, {"name", "Bea"}, {"position", "SETTER"}}}}});
    });
    auto store = loaded();
    testsupport::await(store->loadParticipants());
    ASSERT_EQ(store->selectedPhaseIndex(), 0);
    const auto phase = *store->selectedPhase();

    // A player who no longer attends is drawn from the plan; an unassigned slot is not drawn.
    const auto gone = store->participant(phase.markers[1]);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->name, "Old Setter");
    EXPECT_EQ(gone->position, "SETTER");
    EXPECT_FALSE(store->participant(phase.markers[0]));
    EXPECT_FALSE(store->participant(phase.markers[2]));
    // The cone and the assigned setter are drawn, the empty slot is not. The bench holds both
    // attending players, since the setter on the court is neither of them.
    EXPECT_EQ(store->courtMarkers().size(), 2);
    EXPECT_EQ(store->benchParticipants().size(), 2);
    // The stored assignment of S has the fit "ANY", while the cone belongs to no slot and so can
    // have no fit.
    EXPECT_TRUE(store->isRelatedFit(phase.markers[1]));
    EXPECT_FALSE(store->isRelatedFit(phase.markers[0]));

    // Placing a player: one slot, one "OVERRIDDEN" assignment and one marker in all phases.
    const auto placed = store->placeParticipant("p1", 0.7, 0.8);
    ASSERT_TRUE(placed);
    const TrainingBlock after = store->blocks().first();
    EXPECT_EQ(after.drillContent.participantSlots.size(), 3);
    // The player's name is blank, so the slot gets a general label instead of an empty one.
    EXPECT_EQ(after.drillContent.participantSlots.last().label, "Team member");
    const auto assignment = after.playerAssignments.last();
    EXPECT_EQ(assignment.status, "OVERRIDDEN");
    EXPECT_FALSE(assignment.fit);
    // The marker has one id in all phases, and it must be there exactly once in each. A second one
    // in any phase would draw the player twice.
    for (const auto& p : after.drillContent.phases)
        EXPECT_EQ(std::count_if(p.markers.begin(), p.markers.end(), [&](const auto& m) { return m.id == *placed; }), 1);
    const auto depth = store->draft().undo.size();
    // Placing the same player again returns the marker already there. The new coordinates are not
    // used, so this call does not move a player.
    EXPECT_EQ(store->placeParticipant("p1", 0.2, 0.2), placed);
    EXPECT_EQ(store->draft().undo.size(), depth) << "already on the court everywhere: nothing changes";
    auto marker = *std::find_if(after.drillContent.phases[0].markers.begin(), after.drillContent.phases[0].markers.end(),
                                [&](const auto& m) { return m.id == *placed; });
    EXPECT_FALSE(store->isOutOfPosition(marker)) << "the new slot takes the player's own position";
    // The slot had the player's own position, OUTSIDE. Asking for SETTER makes it a mismatch
    // although the player lists that as a secondary position.
    store->setSlotPosition(QString("SETTER"), *marker.participantSlotId);
    EXPECT_TRUE(store->isOutOfPosition(marker)) << "secondary positions do not count";

    // Equipment: only three kinds, clamped into the court; it is selected.
    store->addEquipment("note", 0.5, 0.5);
    // The one extra step is the change of the slot's position; the unknown kind "note" added
    // nothing.
    EXPECT_EQ(store->draft().undo.size(), depth + 1);
    store->addEquipment("ball", 1.4, -0.2);
    const auto ball = store->selectedPhase()->markers.last();
    // Coordinates are shares of the court from 0 to 1, so 1.4 becomes 1 and -0.2 becomes 0.
    EXPECT_EQ((DrillContent::Point{ball.x, ball.y}), (DrillContent::Point{1, 0}));
    EXPECT_EQ(store->selectedMarkerID(), ball.id);
    EXPECT_EQ(store->blocks().first().drillContent.phases[1].markers.size(), 4) << "only the selected phase";

    // A nudge of 0.9 m by 0.9 m on a full court.
    const auto cone = store->selectedPhase()->markers.first();
    // The distances are in metres and the markers in shares of the court. A full court is 9 m wide
    // and 18 m long, so 0.9 m is 0.1 across and 0.05 along. The cone goes from 0.1, 0.1 to 0.2,
    // 0.15.
    store->nudgeMarkers({cone.id}, 0.9, 0.9, 0);
    EXPECT_NEAR(store->selectedPhase()->markers.first().x, cone.x + 0.1, 1e-12);
    EXPECT_NEAR(store->selectedPhase()->markers.first().y, cone.y + 0.05, 1e-12);

    // Phases: the last one cannot move further; deleting the selected one selects the first.
    const auto before = store->draft().undo.size();
    store->movePhase("P2", 1);
    EXPECT_EQ(store->draft().undo.size(), before);
    // P1 is chosen so that its deletion takes the selection with it. The selection must not keep
    // pointing to a phase that is gone, so it moves to P0.
    store->setSelectedPhaseID(QString("P1"));
    store->deletePhase("P1");
    EXPECT_EQ(store->blocks().first().drillContent.phases.size(), 2);
    EXPECT_EQ(store->selectedPhaseID(), "P0");
    store->deletePhase("P0");
    // P2 is the only phase left by now, and the call is ignored.
    store->deletePhase("P2");
    EXPECT_EQ(store->blocks().first().drillContent.phases.size(), 1) << "one phase always stays";

    // Phase edits through updatePhase: moving and removing a marker of the selected phase only.
    const auto left = store->selectedPhase()->markers.first();
    // The helper changes nothing itself: it returns the edit that updatePhase then applies to one
    // phase and commits. The position is limited like that of new equipment, so 2 and -1 become 1
    // and 0.
    store->updatePhase(store->selectedPhaseID(), TrainingPlannerStore::moveMarker(left.id, 2, -1));
    const auto moved = store->selectedPhase()->markers.first();
    EXPECT_EQ((DrillContent::Point{moved.x, moved.y}), (DrillContent::Point{1, 0}));
    store->updatePhase(store->selectedPhaseID(), TrainingPlannerStore::removeMarker(left.id));
    const auto remaining = store->selectedPhase()->markers;
    EXPECT_TRUE(std::none_of(remaining.begin(), remaining.end(), [&](const auto& m) { return m.id == left.id; }));
}

// --- Another person's save ----------------------------------------------------------------

TEST_F(PlannerStoreTest, ASaveAfterAnotherPersonsChangeKeepsBoth) {
    auto store = loaded();
    // Someone else renames block A and adds a block after this store read the plan.
    server.first().title = QStringLiteral("Ben's title");
    server.append(block("C", 15));
    store->setDuration(30, "A");
    // Before it sends, the save reads the server's plan and merges it with the one here. The base
    // has A at 10 and its old title, so the new length counts as this side's change, and the title
    // and block C as the other's.
    testsupport::await(store->flushPendingSave());
    ASSERT_EQ(puts(), 1);
    const auto sent = sentBlocks(transport->matching("PUT", kPlan).first());
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].title, "Ben's title");
    EXPECT_EQ(sent[0].durationMin, 30);
    EXPECT_EQ(sent[2].id, "C");
    EXPECT_EQ(store->blocks(), server) << "the screen shows what the server holds";
    EXPECT_EQ(store->saveState(), SaveState::saved);
    EXPECT_TRUE(store->mergeQuestions().isEmpty());
    // Undo takes back this person's edit only.
    store->undo();
    // The stored undo step was taken before the merge, without the new title or block C. It has
    // been carried onto the server's plan, so undo puts A back to 10 and leaves the other person's
    // work in place.
    EXPECT_EQ(store->blocks().first().title, "Ben's title");
    EXPECT_EQ(store->blocks().first().durationMin, 10);
    EXPECT_EQ(store->blocks().size(), 3);
}

TEST_F(PlannerStoreTest, BothChangingOneFieldWaitsForTheAnswer) {
    auto store = loaded();
    // The base has 10 minutes, the server gets 25 and this computer 30, so the same field changed
    // on both sides and neither value can be chosen without asking.
    server.first().durationMin = 25;
    store->setDuration(30, "A");
    testsupport::await(store->flushPendingSave());
    EXPECT_EQ(puts(), 0) << "nothing is sent before the answer";
    ASSERT_EQ(store->mergeQuestions().size(), 1);
    const auto question = store->mergeQuestions().first();
    EXPECT_EQ(store->mergeQuestionTitle(question), QString::fromUtf8("Keep which length of “Block A”?"));
    EXPECT_EQ(store->mergeQuestionText(question), "Someone else changed the length of this block while you edited "
                                                  "it. Yours: 30 min. On the server: 25 min.");
    // The save counts as failed until the question is answered, so the user sees that the plan is
    // not synced. The value typed here stays on screen and in the draft.
    EXPECT_EQ(store->saveState(), SaveState::failed);
    EXPECT_TRUE(store->syncError());
    EXPECT_TRUE(drafts->stored->dirty) << "what was typed stays on this computer";
    EXPECT_EQ(drafts->stored->current.blocks.first().durationMin, 30);
    EXPECT_EQ(store->blocks().first().durationMin, 30);

    // The order of the two answers matters. Taking the server's 25 leaves both sides equal with a
    // new base of 25, and from there the second round sets 35 and 40 and asks again.
    for (const auto& [keep, minutes] :
         QList<std::pair<PlannerMerge::Keep, qint64>>{{PlannerMerge::Keep::there, 25}, {PlannerMerge::Keep::here, 40}}) {
        if (keep == PlannerMerge::Keep::here) {
            // Again, and this time this computer's value is kept.
            server.first().durationMin = 35;
            store->setDuration(40, "A");
            testsupport::await(store->flushPendingSave());
            ASSERT_EQ(store->mergeQuestions().size(), 1);
        }
        store->answerMergeQuestion(keep);
        // The clock is not moved, so the store reaches the saved state after an answer without
        // waiting for the quiet time.
        ASSERT_TRUE(spinUntil([&] { return store->saveState() == SaveState::saved; })) << minutes;
        EXPECT_EQ(server.first().durationMin, minutes);
        EXPECT_EQ(store->blocks(), server);
        EXPECT_FALSE(store->syncError());
    }
}

// What a preview shows of the plan: the server's, without what this computer has not sent. Here
// the server holds 35 min for A, this computer 40 (someone else changed the same length).
TEST_F(PlannerStoreTest, TheServersPlanIsKnownWhileEditsWaitToBeSent) {
    struct Row {
        const char* name;
        // How this computer learns the server's 35: a save that asks (the answer put off), a
        // store made afresh over the draft left so (a preview's), or a Refresh before any save.
        enum { savedAndDeferred, madeAfresh, refreshed } how;
    };
    const Row rows[] = {{"a save asks and the answer is put off", Row::savedAndDeferred},
                        {"a store made afresh over that draft", Row::madeAfresh},
                        {"a Refresh reads it before the save", Row::refreshed}};
    const QList<TrainingBlock> first{block("A", 30), block("B")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server = first;
        // Each row gets a storage of its own, or the unsent 40 minutes of the row before would be
        // loaded as this row's draft.
        drafts = std::make_shared<MemoryPlannerDraftStorage>();
        auto store = loaded();
        EXPECT_FALSE(store->notSynced());
        EXPECT_EQ(store->serverBlocks(), first) << "nothing waits: the plan is the server's";
        store->setDuration(40, "A");
        EXPECT_TRUE(store->notSynced());
        // The plan on screen has 40 now, but the server's stays at 30 until the store reads
        // something newer.
        EXPECT_EQ(store->serverBlocks(), first) << "the edit is this computer's";
        server.first().durationMin = 35;
        if (row.how == Row::refreshed) {
            // With the autosave gone, the reload is the only way this row can learn of the 35
            // minutes, and no save can raise a question.
            store->cancelAutosave();
            testsupport::await(store->reload());
        } else {
            testsupport::await(store->flushPendingSave());
            ASSERT_EQ(store->mergeQuestions().size(), 1);
        }
        if (row.how == Row::madeAfresh) {
            // The first store is suspended before another one opens the same draft, so that the
            // two do not both write to it.
            store->suspend();
            store = loaded();
        }
        EXPECT_EQ(puts(), 0);
        EXPECT_TRUE(store->notSynced());
        ASSERT_EQ(store->blocks().first().durationMin, 40);
        // The plan shows 40 and the server's blocks 35, whichever way the store learned it. The
        // server's plan must not be guessed by taking edits off the plan on screen.
        EXPECT_EQ(store->serverBlocks(), server);
    }
    // Once the answer is given and saved, the plan and the server's are one again.
    auto store = made.last();
    // This is the store of the last row, which was refreshed. A Refresh raises no question, so the
    // conflict is still to be met by the save below.
    ASSERT_EQ(store->mergeQuestions().size(), 0);
    store->setDuration(45, "A");
    testsupport::await(store->flushPendingSave());
    if (!store->mergeQuestions().isEmpty())
        store->answerMergeQuestion(PlannerMerge::Keep::here);
    ASSERT_TRUE(spinUntil([&] { return store->saveState() == SaveState::saved; }));
    EXPECT_FALSE(store->notSynced());
    EXPECT_EQ(store->serverBlocks(), server);
    EXPECT_EQ(server.first().durationMin, 45);
}

TEST_F(PlannerStoreTest, ARefreshFollowsTheServerAndKeepsUnsavedEdits) {
    using Edit = std::function<void(QList<TrainingBlock>&)>;
    // Expected plans are built from the plan as first read, not from the server's. That way a row
    // can also say that a change made on the server does not show up.
    struct Row {
        const char* name;
        bool manages;
        std::optional<qint64> typed; // this computer's unsaved length of A
        Edit there;                  // what someone else saved meanwhile
        Edit expected;               // the plan as read first, to what the store holds after the Refresh
        bool dirty;
    };
    const Edit renameB = [](QList<TrainingBlock>& plan) { plan[1].title = QStringLiteral("Ben's title"); };
    const QList<Row> rows{
        {"nothing unsaved", true, std::nullopt, renameB, renameB, false},
        {"another block changed", true, 25, renameB,
         [renameB](QList<TrainingBlock>& plan) {
             plan[0].durationMin = 25;
             renameB(plan);
         },
         true},
        {"the same length changed", true, 25,
         [renameB](QList<TrainingBlock>& plan) {
             // The length clashes with the 25 typed here, and B gets a new title as well. The
             // expected plan has neither: as long as a clash is open, the store keeps its own plan
             // whole and does not take over the part that would fit.
             plan[0].durationMin = 40;
             renameB(plan);
         },
         [](QList<TrainingBlock>& plan) { plan[0].durationMin = 25; }, true},
        {"a reader", false, std::nullopt, renameB, renameB, false},
    };
    const QList<TrainingBlock> first{block("A", 10), block("B")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server = first;
        manage = row.manages;
        drafts = std::make_shared<MemoryPlannerDraftStorage>();
        auto store = loaded();
        if (row.typed)
            store->setDuration(*row.typed, "A");
        // The other person's change is made after the load, so the store's base is the older plan
        // and the reload has something to find.
        row.there(server);
        // The count of requests runs on through all rows, so each row compares with its own
        // starting value.
        const int sentBefore = puts();
        testsupport::await(store->reload());
        QList<TrainingBlock> expected = first;
        row.expected(expected);
        EXPECT_EQ(store->blocks(), expected);
        EXPECT_EQ(store->draft().dirty, row.dirty);
        EXPECT_EQ(puts(), sentBefore) << "a Refresh sends nothing";
        EXPECT_TRUE(store->mergeQuestions().isEmpty()) << "a Refresh asks nothing";
        EXPECT_FALSE(store->error());
        if (row.dirty) {
            // The merged edit goes on waiting for its save. The Refresh neither sends it nor marks
            // it as failed, even where it clashes with the server's value.
            EXPECT_EQ(store->saveState(), SaveState::pending);
            EXPECT_TRUE(drafts->stored && drafts->stored->dirty) << "the edit stays on this computer";
        }
    }
}

TEST_F(PlannerStoreTest, ARefreshThatFailsKeepsThePlanShown) {
    auto store = loaded();
    store->setDuration(25, "A");
    const QList<TrainingBlock> shown = store->blocks();
    // One status is a fault of the server and the other a refused sign-in. In both cases the plan
    // on screen is still usable, so no load error may take its place.
    for (const int status : {500, 401}) {
        SCOPED_TRACE(status);
        transport->on("GET", kPlan, [status](const HTTPRequest&) {
            return FakeReply::json(status, QJsonObject{{"error", "no"}});
        });
        testsupport::await(store->reload());
        EXPECT_EQ(store->blocks(), shown);
        EXPECT_FALSE(store->error());
        EXPECT_TRUE(store->draft().dirty);
    }
}

TEST_F(PlannerStoreTest, ARefreshBeforeThePlanLoadedLoadsIt) {
    auto store = make();
    // Without a loaded plan there is nothing to merge with, so a reload does the work of a first
    // load.
    testsupport::await(store->reload());
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->blocks(), server);
}

TEST_F(PlannerStoreTest, AnEditTheDiskRefusedIsWrittenWhenThePlannerGoes) {
    auto store = loaded();
    drafts->failSaves = true;
    // The write fails and is not tried again by itself. The edit is in memory, and the storage
    // works again before anything else is typed.
    store->setDuration(20, "A");
    ASSERT_TRUE(store->localError());
    // Room again, and nothing more typed before the planner (or the program) goes.
    drafts->failSaves = false;
    // A copy is taken now, as the store will be gone when its draft is compared.
    const PlannerDraft typed = store->draft();
    const std::weak_ptr<TrainingPlannerStore> gone = store;
    // Both references have to go, this list's and the test's own, before the store can be
    // destroyed. With the list empty, the teardown no longer suspends this store, so the write
    // checked below comes from the store's own end.
    made.clear();
    store.reset();
    // The store may outlive the last visible reference for a moment, while work of its own still
    // holds it, so the test runs the event loop until it is gone.
    ASSERT_TRUE(testsupport::spinUntil([&] { return gone.expired(); }));
    ASSERT_TRUE(drafts->stored);
    EXPECT_EQ(*drafts->stored, typed);
}
