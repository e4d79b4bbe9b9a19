// An entered Rally Call whose touches or point are deleted afterwards (undo, the touch's own
// delete, a removed rally): the draft keeps it with what was deleted, and the touch log keeps
// its row saying so.
#include "RallyWorkspaceFixture.h"

#include "design/BCTextLabel.h"
#include "scouting/rally/ScoutTouchLog.h"

using namespace testsupport::ui;
using namespace rallytest;
using Kind = ScoutTouchLogModel::Kind;

namespace {

// Each case starts from the same log of three actions (serve, reception, point to home) and
// differs in what it deletes and in how many touches the call claims.
struct TouchesDeletedCase {
    const char* name;
    // Deletes through the workspace; gets the call's touches (serve, reception).
    std::function<void(ScoutingWorkspace&, QUuid serve, QUuid reception)> remove;
    QString status;
    // Used as a prefix length: 1 means the serve is left and the reception gone. A case that keeps
    // only the reception can't be written this way.
    qsizetype touchesLeft; // of serve and reception, in that order
    // The rows of the normal list, newest first.
    QList<Kind> rows;
    // With 1, the reception is in the log but belongs to no call, so its row outlives the deletion
    // of the call's only touch.
    qsizetype claimed = 2; // the call's touches: the serve alone, or both
};

} // namespace

class RallyCallTouchesDeletedTest : public RallyWorkspaceTest {};

// Checks each deletion in three places: the workspace's draft, the draft in the store, and the
// rows and status the log shows.
TEST_F(RallyCallTouchesDeletedTest, TheLogKeepsTheCallsRowAndSaysWhatWasDeleted) {
    const QList<TouchesDeletedCase> cases{
        {"undo takes the point", [](ScoutingWorkspace& ws, QUuid, QUuid) { ws.undo(); }, "Its point was deleted.",
         2, {Kind::rallyCall, Kind::touch, Kind::touch}},
        {"undo takes the point and the reception",
         [](ScoutingWorkspace& ws, QUuid, QUuid) {
             ws.undo();
             ws.undo();
         },
         "Some of its Touches and its point were deleted.", 1, {Kind::rallyCall, Kind::touch}},
        {"undo takes everything",
         [](ScoutingWorkspace& ws, QUuid, QUuid) {
             // One undo for each logged action, newest first: the point, the reception, the serve.
             for (int i = 0; i < 3; ++i)
                 ws.undo();
         },
         "Its Touches and its point were deleted.", 0, {Kind::rallyCall}},
        {"the touches' own delete", [](ScoutingWorkspace& ws, QUuid serve, QUuid reception) {
             // The point is not deleted here, so the expected status names the Touches alone.
             ws.deleteTouch(reception);
             ws.deleteTouch(serve);
         },
         "Its Touches were deleted.", 0, {Kind::rallyCall}},
        {"one touch deleted", [](ScoutingWorkspace& ws, QUuid, QUuid reception) { ws.deleteTouch(reception); },
         "Some of its Touches were deleted.", 1, {Kind::rallyCall, Kind::touch}},
        {"the one touch of a call", [](ScoutingWorkspace& ws, QUuid serve, QUuid) { ws.deleteTouch(serve); },
         "Its Touch was deleted.", 0, {Kind::rallyCall, Kind::touch}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000);
        const ScoutingAction reception =
            rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::positive, 12, 11000);
        const QUuid serveID = rallyTouchID(serve), receptionID = rallyTouchID(reception);
        // The call lists the first one or two touch IDs, serve before reception, matching the
        // order touchesLeft counts in.
        const RallyCall call = rallyCallOf("Aufschlag Annahme Gegner gut Punkt wir", RallyCall::State::applied,
                                           (QList<QUuid>{serveID, receptionID}).first(c.claimed));
        // The point carries the call's ID, which ties it to this call though it is not among the
        // call's touch IDs.
        open({serve, reception, ScoutingAction::awardPoint(ScoutSide::home, call.id)}, rallyRecord(),
             QList<RallyCall>{call});
        auto log = std::make_unique<ScoutTouchLog>(*workspace);
        log->resize(420, 700);
        log->show();
        settle();
        // One call row and two touch rows, whatever the call claims; the point has no row of its
        // own.
        ASSERT_EQ(log->model()->rows().size(), 3);

        c.remove(*workspace, serveID, receptionID);
        settle();
        ASSERT_EQ(workspace->failure(), std::nullopt);
        // With no call kept, value(0) gives a default one, so the checks below fail instead of
        // reading out of range.
        const RallyCall kept = workspace->draft().rallyCalls.value_or(QList<RallyCall>{}).value(0);
        EXPECT_EQ(kept.id, call.id);
        // Losing its touches doesn't turn an entered call into a failed one.
        EXPECT_EQ(kept.state, RallyCall::State::applied);
        EXPECT_EQ(kept.note, c.status);
        EXPECT_EQ(kept.touchIDs, (QList<QUuid>{serveID, receptionID}).first(c.touchesLeft)) << "what is still there";
        // Saved so: the draft on the device says the same.
        std::optional<QString> storedNote;
        for (const auto& d : library->store().drafts(QStringLiteral("t1"), QStringLiteral("e1")))
            if (d.id == workspace->draft().id)
                storedNote = d.rallyCalls.value_or(QList<RallyCall>{}).value(0).note;
        // Stays empty if the store has no draft with this ID, which fails here too.
        EXPECT_EQ(storedNote, c.status);

        QList<Kind> rows;
        for (const auto& row : log->model()->rows())
            rows << row.kind;
        EXPECT_EQ(rows, c.rows);
        QStringList statuses;
        // Hidden status labels are skipped, so exactly one line may show.
        for (QWidget* w : findAll(log.get(), "scoutRallyCallStatus"))
            if (w->isVisibleTo(log.get()))
                statuses << static_cast<BCTextLabel*>(w)->text();
        EXPECT_EQ(statuses, QStringList{c.status});
        // The log goes before the workspace it refers to; the next case opens a new one.
        log.reset();
        workspace->close();
        workspace.reset();
        settle();
    }
}
