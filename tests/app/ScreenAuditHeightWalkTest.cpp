// The page-height check on the court editor in the smallest window, against the development
// backend: its page fits, so Undo, Play and the bench are in view together.
#include "PlannerOpened.h"
#include "ScreenAudit.h"

#include "app/ui/DesktopSection.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QAbstractButton>

using namespace shelltest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {
// Signs in as the demo coach, opens the planner's court editor on the first block, shrinks the
// window, and only then measures, failing with the line of each fault about a page being too tall.
class ScreenAuditHeightWalk : public ShellTest {};
}

TEST_F(ScreenAuditHeightWalk, TheCourtEditorsPageFitsTheSmallestWindow) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    QMainWindow* window = app->mainWindow();
    DesktopTrainingWorkspace* workspace = openedPlanner(window, mainView());
    ASSERT_TRUE(workspace);
    // first() needs a non-empty list, so the demo plan must hold at least one block.
    workspace->editDiagram(workspace->planner()->blocks().first().id);
    // The editor is looked up afresh on each poll, as it may not exist or show yet.
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto* editor = workspace->findChild<DesktopCourtEditor*>();
        return editor && editor->isVisible();
    }, std::chrono::seconds(10)));
    window->resize(1000, 640);
    for (int turn = 0; turn < 4; ++turn)
        settle();
    // Qt holds a resize to the window's minimum size, so content that forces a larger window fails
    // here instead of being measured at the wrong height.
    ASSERT_EQ(window->size(), QSize(1000, 640));

    screenaudit::Auditor auditor;
    auditor.checkPageHeight(window);
    QStringList faults;
    // Faults are picked by their wording, so this text must stay in step with the auditor's
    // message; other faults are ignored.
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.detail.contains(QLatin1String("px taller than")))
            faults << f.line();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
