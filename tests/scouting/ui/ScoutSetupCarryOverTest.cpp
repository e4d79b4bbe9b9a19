// The next set's lineup sheet: what carries over from the set before, and when the
// screen offers it at all.
#include "ScoutingScreenFixture.h"

#include "scouting/ui/ScoutSetupSheet.h"
#include "design/BCButton.h"
#include "support/ui/FormChecks.h"

#include <QComboBox>
#include <QLabel>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

// The setup prompt's buttons as the screen shows them.
QStringList setupCarryOverPromptButtons(QWidget* screen) {
    QWidget* prompt = find<BCButton>(screen, "scoutNextSet")->parentWidget();
    QStringList out;
    if (!prompt->isVisibleTo(screen))
        return out;
    for (BCButton* button : prompt->findChildren<BCButton*>())
        if (button->isVisibleTo(screen))
            out.append(button->text());
    return out;
}

} // namespace

// The six and the libero of set 1 start set 2, the libero in for the same position.
TEST_F(ScoutingScreenTest, TheNextSetsSheetKeepsTheLibero) {
    struct Case {
        qint64 replacing;
        const char* position;
    } cases[] = {{6, "P6"}, {5, "P5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacing);
        auto ws = started();
        ws->liberoIn(ScoutSide::home, 7, c.replacing);
        ws->endSet(ScoutSide::home);
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        show(std::move(ws));
        auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->windowTitle(), "Set 2 lineup");
        QComboBox* libero = comboNamed(sheet, "Libero");
        QComboBox* slot = comboNamed(sheet, "Libero replaces");
        ASSERT_TRUE(libero && slot);
        EXPECT_EQ(libero->currentText(), "#7 P7");
        EXPECT_TRUE(slot->currentText().startsWith(QLatin1String(c.position))) << slot->currentText().toStdString();
        find<BCButton>(sheet, "scoutStartSet")->click();
        settle();
        EXPECT_FALSE(screen->currentSheet());
        const SideCourt court = workspace->session().state().current->home;
        ASSERT_TRUE(court.libero);
        EXPECT_EQ(court.libero->libero.number, 7);
        EXPECT_EQ(court.libero->replaced.number, c.replacing);
        window.reset();
    }
}

// A won match offers no further set, neither by itself nor on the prompt; "Fix score" stays
// and a touch says the match is over. A match not yet won offers "Next set".
TEST_F(ScoutingScreenTest, AWonMatchOffersNoNextSet) {
    struct Case {
        const char* name;
        qint64 decidingSet;
        QList<ScoutSide> winners;
        bool byRules; // ended by the rules at 25:20, else by hand
        bool opens;
    } cases[] = {
        {"3:0", 5, {ScoutSide::home, ScoutSide::home, ScoutSide::home}, false, false},
        {"2:1", 5, {ScoutSide::home, ScoutSide::away, ScoutSide::home}, false, true},
        {"best of three, 2:0", 3, {ScoutSide::away, ScoutSide::away}, false, false},
        {"3:2 by the rules",
         5,
         {ScoutSide::away, ScoutSide::home, ScoutSide::away, ScoutSide::home, ScoutSide::away},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoutRecord record = workspaceRecord();
        record.rules.decidingSetNumber = c.decidingSet;
        auto ws = open(newDraft(record));
        for (ScoutSide winner : c.winners) {
            ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
            if (c.byRules)
                ws->correctScore(winner == ScoutSide::home ? 25 : 20, winner == ScoutSide::home ? 20 : 25,
                                 std::nullopt);
            else
                ws->endSet(winner);
        }
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        show(std::move(ws));
        EXPECT_EQ(qobject_cast<ScoutSetupSheet*>(screen->currentSheet()) != nullptr, c.opens);
        EXPECT_TRUE(find<QLabel>(screen, "scoutSetOver")->isVisibleTo(screen));
        EXPECT_EQ(setupCarryOverPromptButtons(screen),
                  (c.opens ? QStringList{"Next set", "Fix score"} : QStringList{"Fix score"}));
        if (!c.opens) {
            // What reaches the entry anyway (the phone's touch) is refused for what it is.
            const QString before = log();
            workspace->input(ScoutingInput::quality(ScoutQuality::ok));
            workspace->input(ScoutingInput::confirm());
            settle();
            EXPECT_EQ(failureText(), "This match is over. Correct the score to go on.");
            EXPECT_EQ(log(), before);
        }
        window.reset();
    }
}

// Set 3 of a 3:0 fixed to theirs: 2:1, and the prompt offers set 4 again.
TEST_F(ScoutingScreenTest, FixingAWonMatchsScoreOffersTheNextSetAgain) {
    auto ws = open(newDraft());
    for (int i = 0; i < 3; ++i) {
        ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        ws->correctScore(25, 20, std::nullopt);
    }
    ASSERT_FALSE(ws->failure());
    show(std::move(ws));
    ASSERT_EQ(setupCarryOverPromptButtons(screen), (QStringList{"Fix score"}));
    workspace->correctScore(20, 25, std::nullopt);
    settle();
    EXPECT_EQ(setupCarryOverPromptButtons(screen), (QStringList{"Next set", "Fix score"}));
    find<BCButton>(screen, "scoutNextSet")->click();
    settle();
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), "Set 4 lineup");
    EXPECT_TRUE(find<BCButton>(sheet, "scoutStartSet")->isEnabled());
}

// The next set's sheet open while a version from elsewhere wins the match starts no set.
TEST_F(ScoutingScreenTest, AnOpenNextSetsSheetStartsNoSetOnceTheMatchIsWon) {
    auto ws = open(newDraft());
    for (int i = 0; i < 2; ++i) {
        ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        ws->endSet(ScoutSide::home);
    }
    show(std::move(ws));
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    auto* start = find<BCButton>(sheet, "scoutStartSet");
    ASSERT_TRUE(start->isEnabled());
    MatchScoutDraft next = workspace->draft();
    next.record.actions << ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home)
                        << ScoutingAction::endSet(ScoutSide::home);
    workspace->replaceDraft(next);
    settle();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, start), "This match is over. Correct the score to go on.");
    const QString before = log();
    sheet->start();
    settle();
    EXPECT_EQ(log(), before);
}
