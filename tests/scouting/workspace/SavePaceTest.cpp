// What a scout typed at the bench costs the line: the journal keeps every touch on this
// computer, and the server gets one save when a rally ends (a point, a set begun, a point
// taken back), never one per touch. One save is on its way at a time; the next carries
// every change queued meanwhile.
#include "WorkspaceFixture.h"

#include <chrono>

using namespace wsfx;
using namespace std::chrono_literals;

namespace {

class SavePaceTest : public WorkspaceTest {
protected:
    bool holding = false;

    void SetUp() override {
        WorkspaceTest::SetUp();
        makeLibrary(true); // journaled, as the application keeps drafts
        serveDrafts();
        // Saves answered by the draft server, held while `holding`.
        const auto answer = [this](const HTTPRequest& r) {
            FakeReply reply = server.handle(r, QStringLiteral("t1"));
            reply.hold = holding;
            return reply;
        };
        transport->on("PUT", kApi + "match-scout-drafts/*", answer);
        transport->on("POST", kApi + "events/*", answer);
        // Nothing is queued because the typing paused: only the rallies' ends send.
        library->setQueueDelays(1h, 1h);
    }

    // The saves that reached the server, each as the log it carried.
    QList<QList<ScoutingAction>> saves() const {
        QList<QList<ScoutingAction>> out;
        for (qsizetype i = 0; i < server.calls.size(); ++i) {
            const QString& call = server.calls.at(i);
            if (!call.startsWith(u"PUT ") && !call.startsWith(u"POST events/"))
                continue;
            const auto document =
                coding::decodeJson<MatchScoutDocument>(server.bodies.at(i).value("document"), coding::wire());
            out.append(document.appRecord ? document.appRecord->actions : QList<ScoutingAction>{});
        }
        return out;
    }

    bool settled(const MatchScoutDraft& draft) {
        const MatchScoutDraft d = stored(draft);
        return d.sync && d.sync->pending.isEmpty() && !library->isBuildingAside() &&
               !library->syncing().contains(draft.id);
    }
};

} // namespace

TEST_F(SavePaceTest, ARallyIsSavedOnceAsItEnds) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ASSERT_EQ(ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home), Outcome::applied);
    ASSERT_TRUE(testsupport::spinUntil([&] { return saves().size() == 1 && settled(draft); }))
        << "the set begun goes to the server at once";

    // A long rally: kept on this computer, not sent touch by touch.
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    enter(*ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok);
    enter(*ws, ScoutSide::away, ScoutSkill::set, 11, ScoutQuality::ok);
    enter(*ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::ok);
    enter(*ws, ScoutSide::home, ScoutSkill::dig, 2, ScoutQuality::ok);
    ASSERT_EQ(ws->failure(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(library->isBuildingAside());
    EXPECT_EQ(saves().size(), 1);
    EXPECT_EQ(server.calls.size(), 1) << "and nothing is read back";

    ws->awardPoint(ScoutSide::home);
    ASSERT_TRUE(testsupport::spinUntil([&] { return saves().size() == 2 && settled(draft); }));
    EXPECT_EQ(saves().last(), ws->session().actions()) << "the rally's save carries all of it";
    EXPECT_EQ(server.calls.size(), 2);
}

// Every kind of change that ends a rally (a point, a point taken back, a set's end) waits
// behind the save on its way, and the waiting save takes in each newer one.
TEST_F(SavePaceTest, ChangesWhileASaveIsOnItsWayGoAsOneSave) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ASSERT_EQ(ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home), Outcome::applied);
    ASSERT_TRUE(testsupport::spinUntil([&] { return saves().size() == 1 && settled(draft); }));

    holding = true;
    ws->awardPoint(ScoutSide::home);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    const QList<std::pair<const char*, std::function<void()>>> changes{
        {"a point", [&] { ws->awardPoint(ScoutSide::away); }},
        {"a point taken back", [&] { ws->undo(); }},
        {"a touch", [&] { enter(*ws, ScoutSide::home, ScoutSkill::serve, 2, ScoutQuality::ok); }},
        {"another point", [&] { ws->awardPoint(ScoutSide::home); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_EQ(ws->failure(), std::nullopt) << what;
        ASSERT_TRUE(testsupport::spinUntil([&] { return !library->isBuildingAside(); })) << what;
        EXPECT_EQ(transport->heldCount(), 1) << what << ": one save on its way at a time";
    }
    holding = false;
    transport->release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return settled(draft); }));
    ASSERT_EQ(saves().size(), 3) << "the save on its way and one for everything after it";
    EXPECT_EQ(saves().last(), ws->session().actions());
}
