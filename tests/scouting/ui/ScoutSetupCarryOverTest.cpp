// The next set's lineup sheet: what carries over from the set before, and when the
// screen offers it by itself.
#include "ScoutingScreenFixture.h"

#include "scouting/ui/ScoutSetupSheet.h"
#include "design/BCButton.h"

#include <QComboBox>
#include <QToolButton>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

QComboBox* setupCarryOverCombo(QWidget* sheet, const QString& accessibleName) {
    for (QComboBox* box : sheet->findChildren<QComboBox*>())
        if (box->accessibleName() == accessibleName)
            return box;
    ADD_FAILURE() << "no " << accessibleName.toStdString();
    return nullptr;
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
        QComboBox* libero = setupCarryOverCombo(sheet, "Libero");
        QComboBox* slot = setupCarryOverCombo(sheet, "Libero replaces");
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

// A won match opens no sheet for a further set; "Next set" still offers it.
TEST_F(ScoutingScreenTest, AWonMatchOpensNoNextSetsSheet) {
    struct Case {
        qint64 decidingSet;
        QList<ScoutSide> winners;
        bool opens;
    } cases[] = {
        {5, {ScoutSide::home, ScoutSide::home, ScoutSide::home}, false},
        {5, {ScoutSide::home, ScoutSide::away, ScoutSide::home}, true},
        {3, {ScoutSide::away, ScoutSide::away}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winners.size());
        ScoutRecord record = workspaceRecord();
        record.rules.decidingSetNumber = c.decidingSet;
        auto ws = open(newDraft(record));
        for (ScoutSide winner : c.winners) {
            ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
            ws->endSet(winner);
        }
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        show(std::move(ws));
        EXPECT_EQ(qobject_cast<ScoutSetupSheet*>(screen->currentSheet()) != nullptr, c.opens);
        if (!c.opens) {
            auto* next = find<QToolButton>(screen, "scoutNextSet");
            ASSERT_TRUE(next->isVisibleTo(screen));
            next->click();
            settle();
            auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->windowTitle(), "Set " + QString::number(c.winners.size() + 1) + " lineup");
        }
        window.reset();
    }
}
