// Who the sheets offer to come on or to stand among the six: never the set's libero, who
// comes in by the libero's rule (Libero in), nor the player waiting off court for him.
#include "ScoutingScreenFixture.h"

#include "design/BCButton.h"
#include "scouting/ui/ScoutCorrectionSheet.h"
#include "scouting/ui/ScoutDraftLineupSheet.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "support/ui/FormChecks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

using Step = std::function<void(ScoutingWorkspace&)>;

// Presents `which` on the screen; the sheet shown, when it is one of `Sheet`.
template <class Sheet> Sheet* substituteOpen(ScoutingScreen* screen, ScoutingScreen::Sheet which) {
    screen->setSheet(which);
    settle();
    return qobject_cast<Sheet*>(screen->currentSheet());
}

} // namespace

TEST_F(ScoutingScreenTest, ComesOnListsTheBenchWithoutTheLibero) {
    const struct {
        const char* name;
        QList<Step> before;
        QStringList comesOn;
    } rows[] = {
        {"no libero", {}, {"Choose", "#7 P7", "#8 P8"}},
        {"the libero on court for #6",
         {[](auto& ws) { ws.liberoIn(ScoutSide::home, 7, 6); }},
         {"Choose", "#8 P8"}},
        {"the libero gone out again",
         {[](auto& ws) { ws.liberoIn(ScoutSide::home, 7, 6); }, [](auto& ws) { ws.liberoOut(ScoutSide::home); }},
         {"Choose", "#8 P8"}},
        {"the libero of the set before",
         {[](auto& ws) { ws.liberoIn(ScoutSide::home, 7, 6); }, [](auto& ws) { ws.endSet(ScoutSide::home); },
          [](auto& ws) { ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away); }},
         {"Choose", "#7 P7", "#8 P8"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto ws = started();
        for (const Step& step : row.before)
            step(*ws);
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        show(std::move(ws));
        auto* sheet = substituteOpen<ScoutSubstitutionSheet>(screen, ScoutingScreen::Sheet::substitution);
        ASSERT_TRUE(sheet);
        QComboBox* comesOn = comboNamed(sheet, "Comes on");
        ASSERT_TRUE(comesOn);
        EXPECT_EQ(comboOptions(comesOn), row.comesOn);
        // The libero's own way in still offers him once he is off court.
        sheet->findChildren<ScoutSegmented*>().at(1)->option(1)->click();
        settle();
        QComboBox* libero = comboNamed(sheet, "Libero");
        ASSERT_TRUE(libero);
        EXPECT_EQ(libero->findText("#7 P7") >= 0, !workspace->session().state().current->home.libero.has_value());
        window.reset();
    }
}

// The other team's numbers are typed: their set's libero typed as a substitute says why and
// applies nothing; another number applies.
TEST_F(ScoutingScreenTest, TheirLiberoTypedAsASubstituteIsRefused) {
    auto ws = started();
    ws->liberoIn(ScoutSide::away, 20, 16);
    ws->liberoOut(ScoutSide::away);
    ASSERT_FALSE(ws->failure());
    show(std::move(ws));
    auto* sheet = substituteOpen<ScoutSubstitutionSheet>(screen, ScoutingScreen::Sheet::substitution);
    ASSERT_TRUE(sheet);
    sheet->findChildren<ScoutSegmented*>().at(0)->option(1)->click();
    settle();
    QComboBox* leaves = comboNamed(sheet, "Leaves");
    ASSERT_TRUE(leaves);
    const int thirteen = leaves->findText("P3 \u00b7 #13");
    ASSERT_GE(thirteen, 0);
    leaves->setCurrentIndex(thirteen);
    emit leaves->activated(thirteen);
    auto* number = sheet->findChildren<QLineEdit*>().at(0);
    auto* apply = find<BCButton>(sheet, "scoutApplySubstitution");
    const struct {
        const char* typed;
        std::optional<QString> refusal;
    } rows[] = {
        {"20", QStringLiteral("#20 is this set’s libero and can’t come on as a substitute.")},
        {"21", QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        number->selectAll();
        QTest::keyClicks(number, row.typed);
        settle();
        EXPECT_EQ(testsupport::ui::shownRefusal(sheet, apply), row.refusal);
    }
    apply->click();
    settle();
    EXPECT_FALSE(screen->currentSheet());
    EXPECT_EQ(workspace->session().state().current->away.lineup.slots_.at(2).number, 21);
}

// A lineup retyped by hand, in the running set or at a rally of a draft, offers the set's
// libero only where he stands now.
TEST_F(ScoutingScreenTest, LineupFixesOfferTheLiberoOnlyWhereHeStands) {
    const struct {
        const char* name;
        bool liberoOut;
        QStringList position6;
    } rows[] = {
        {"the libero on court at P6", false, {"Choose", "#6 P6", "#7 P7", "#8 P8"}},
        {"the libero gone out", true, {"Choose", "#6 P6", "#8 P8"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto ws = started();
        ws->liberoIn(ScoutSide::home, 7, 6);
        if (row.liberoOut)
            ws->liberoOut(ScoutSide::home);
        ASSERT_FALSE(ws->failure());
        show(std::move(ws));
        auto* correction = substituteOpen<ScoutCorrectionSheet>(screen, ScoutingScreen::Sheet::correction);
        ASSERT_TRUE(correction);
        correction->fixLineup(ScoutSide::home);
        settle();
        auto* fix = correction->findChild<ScoutLineupFix*>();
        ASSERT_TRUE(fix);
        EXPECT_EQ(comboOptions(find<QComboBox>(fix, "scoutLineup-home-6")), row.position6);
        // No other position takes him either.
        EXPECT_EQ(find<QComboBox>(fix, "scoutLineup-home-3")->findText("#7 P7"), -1);
        window.reset();
    }

    // A draft's rally: the six around the libero, who is not one of them.
    auto ws = started();
    ws->liberoIn(ScoutSide::home, 7, 6);
    ws->input(ScoutingInput::player(1));
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
    const auto touches = ws->session().state().touches;
    ASSERT_EQ(touches.size(), 1);
    show(std::move(ws));
    ScoutDraftLineupSheet draftSheet(*workspace, ScoutingWorkspace::RallyCheck{1, 1, touches});
    draftSheet.show();
    settle();
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(find<QComboBox>(&draftSheet, "scoutDraftLineup-" + QString::number(p))->findText("#7 P7"), -1) << p;
}
