// The touch log's status line of a Rally Call says what the call did: the point it gave
// without a touch, or why it failed, and no rally's fate for a call that named no rally.
#include "RallyWorkspaceFixture.h"

#include "scouting/rally/ScoutTouchLogTexts.h"

using namespace rallytest;

TEST_F(RallyWorkspaceTest, ARallyCallsStatusSaysWhatItDid) {
    open({ScoutingAction::awardPoint(ScoutSide::home)});
    const struct {
        RallyCall call;
        std::optional<QString> status;
    } cases[] = {
        {rallyCallOf("point us", RallyCall::State::applied, {}, QStringLiteral("Point to Lions")),
         QStringLiteral("Point to Lions")},
        {rallyCallOf("timeout", RallyCall::State::failed, {}, QStringLiteral("Not a rally.")),
         QStringLiteral("Couldn’t turn into Touches. Not a rally.")},
        {rallyCallOf("serve ace point them", RallyCall::State::failed, {}, QStringLiteral("Disagree.")),
         QStringLiteral("Couldn’t turn into Touches. Disagree. Its point goes to the team that serves next.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.text().toStdString());
        EXPECT_EQ(ScoutTouchLogTexts::rallyCallStatus(*workspace, c.call).text, c.status);
    }
}

// A call waiting while no set runs waits for the next set; after a won match there is none.
TEST_F(RallyWorkspaceTest, AWaitingRallyCallSaysWhatItWaitsFor) {
    const auto set = [] { return ScoutingAction::startSet(rallyLineup(1), rallyLineup(11), ScoutSide::home); };
    const auto won = ScoutingAction::endSet(ScoutSide::home);
    const struct {
        const char* name;
        QList<ScoutingAction> log;
        QString status;
    } cases[] = {
        {"a set running", {set()}, QStringLiteral("Waiting to be sent")},
        {"no set yet", {}, QStringLiteral("Waits for the next set")},
        {"1:0", {set(), won}, QStringLiteral("Waits for the next set")},
        {"2:0", {set(), won, set(), won}, QStringLiteral("Waits for the next set")},
        {"won 3:0", {set(), won, set(), won, set(), won}, QStringLiteral("Not entered: the match is over.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.log, rallyRecord(), std::nullopt, MatchScoutDraft::Status::draft, false);
        EXPECT_EQ(ScoutTouchLogTexts::rallyCallStatus(*workspace, rallyCallOf("serve ace", RallyCall::State::waiting))
                      .text,
                  c.status);
    }
}
