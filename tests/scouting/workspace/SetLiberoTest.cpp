// The set's libero comes in by the libero's rule only: neither a substitution nor a lineup
// correction puts him among the six, on either team; a libero of an earlier set is a player
// like any other in the next one.
#include "WorkspaceFixture.h"

using namespace wsfx;
using Outcome = ScoutingWorkspace::Outcome;

namespace {

// Shared by the rows where #7 is refused as a substitute. The text is compared exactly, including
// the curly apostrophes.
const QString setLiberoSubstitute = QStringLiteral("#7 is this set’s libero and can’t come on as a substitute.");

// Enters a full home serve by player 1, naming side, skill and player instead of relying on what
// the workspace offers. It returns nothing, so the caller has to read failure() to learn whether
// it was accepted.
void setLiberoServe(ScoutingWorkspace& ws) {
    ws.input(ScoutingInput::side(ScoutSide::home));
    ws.input(ScoutingInput::skill(ScoutSkill::serve));
    ws.input(ScoutingInput::player(1));
    ws.input(ScoutingInput::quality(ScoutQuality::ok));
    ws.input(ScoutingInput::confirm());
}

} // namespace

// Each row brings a fresh workspace to some libero situation and then tries one change. Who counts
// as the set's libero follows from the log: once #8 replaces #7 while #7 is in as libero, #8 is
// refused as a substitute, while in the row without that exchange #8 may come on.
TEST_F(WorkspaceTest, TheSetsLiberoIsNoSubstitute) {
    using Step = std::function<Outcome(ScoutingWorkspace&)>;
    const struct {
        const char* name;
        // Steps that set up the situation; they must succeed, or the row would test something
        // else.
        QList<Step> before;
        Step act;
        // The exact message expected from act, or nullopt when act must be applied.
        std::optional<QString> refusal;
    } rows[] = {
        {"the libero on court",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); }},
         [](auto& ws) { return ws.substitute(ScoutSide::home, 3, 7); },
         setLiberoSubstitute},
        {"the libero gone out",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::home); }},
         [](auto& ws) { return ws.substitute(ScoutSide::home, 3, 7); },
         setLiberoSubstitute},
        {"the player who took the libero's place",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.substitute(ScoutSide::home, 7, 8); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::home); }},
         [](auto& ws) { return ws.substitute(ScoutSide::home, 3, 8); },
         QStringLiteral("#8 is this set’s libero and can’t come on as a substitute.")},
        {"the opponent's libero",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::away, 20, 16); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::away); }},
         [](auto& ws) { return ws.substitute(ScoutSide::away, 13, 20); },
         QStringLiteral("#20 is this set’s libero and can’t come on as a substitute.")},
        {"a bench player beside the libero",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::home); }},
         [](auto& ws) { return ws.substitute(ScoutSide::home, 3, 8); },
         std::nullopt},
        {"the last set's libero in the next set",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.endSet(ScoutSide::home); },
          [](auto& ws) { return ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away); }},
         [](auto& ws) { return ws.substitute(ScoutSide::home, 3, 7); },
         std::nullopt},
        {"a lineup fix that brings the libero in",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::home); }},
         [](auto& ws) { return ws.correctRotation(ScoutSide::home, {1, 2, 3, 4, 5, 7}, std::nullopt); },
         QStringLiteral("#7 is this set’s libero and can’t be one of the six.")},
        {"a rotation fix with the libero where he stands",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); }},
         [](auto& ws) { return ws.correctRotation(ScoutSide::home, {2, 3, 4, 5, 7, 1}, 2); },
         std::nullopt},
        {"a rally's lineup in a draft that names the libero",
         {[](auto& ws) { return ws.liberoIn(ScoutSide::home, 7, 6); },
          [](auto& ws) { return ws.liberoOut(ScoutSide::home); },
          [](auto& ws) {
              setLiberoServe(ws);
              // The serve goes in through input(), so its result is turned into an Outcome here
              // for the loop to check like any other step.
              return ws.failure() ? Outcome::refused : Outcome::applied;
          }},
         [](auto& ws) {
             // The check is given the touches as they stand now, with the serve from the step
             // before. The lineup then puts #7 in the place of #6, the same exchange that
             // correctRotation() is refused above.
             const auto touches = ws.session().state().touches;
             return ws.confirmLineup({1, 2, 3, 4, 5, 7}, {}, ScoutingWorkspace::RallyCheck{1, 1, touches});
         },
         QStringLiteral("#7 is this set’s libero and can’t be one of the six.")},
    };
    for (const auto& row : rows) {
        // Adds the row's name to a failure message, since the rows share the same checks.
        SCOPED_TRACE(row.name);
        auto ws = started();
        // A failed step ends the whole test, including the rows after it, and prints the
        // workspace's own reason.
        for (const Step& step : row.before)
            ASSERT_TRUE(ScoutingWorkspace::isApplied(step(*ws))) << ws->failure().value_or(QString()).toStdString();
        // Taken after the setup steps, so the comparison below measures act alone.
        const QList<ScoutingAction> before = ws->session().actions();
        const Outcome outcome = row.act(*ws);
        // Checked for accepted rows too: there failure() must be empty, so no message may be left
        // over from the setup.
        EXPECT_EQ(ws->failure(), row.refusal);
        EXPECT_EQ(ScoutingWorkspace::isApplied(outcome), !row.refusal);
        // A refusal must leave the log untouched. For accepted rows the test does not look at what
        // was written.
        if (row.refusal) {
            EXPECT_EQ(ws->session().actions(), before);
        }
    }
}
