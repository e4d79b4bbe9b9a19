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
