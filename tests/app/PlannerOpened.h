#pragma once
// The training planner opened as a coach opens it: Trainings → the next training → Open planner.
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QAbstractButton>

namespace shelltest {

// The planner's workspace once it shows a plan of blocks; null where it did not open.
inline DesktopTrainingWorkspace* openedPlanner(QMainWindow* window, DesktopRootView* main) {
    using testsupport::ui::settle;
    using testsupport::ui::waitFor;
    main->select(DesktopSection::trainings);
    QAbstractButton* open = nullptr;
    if (!waitFor([&] {
            settle();
            open = window->findChild<QAbstractButton*>("openTrainingPlanner");
            return open && open->isEnabled() && open->isVisible();
        }, std::chrono::seconds(10)))
        return nullptr;
    open->click();
    DesktopTrainingWorkspace* workspace = nullptr;
    waitFor([&] {
        settle();
        auto* planner = window->findChild<DesktopPlannerView*>();
        workspace = planner ? planner->workspace() : nullptr;
        return workspace && workspace->isVisible() && !workspace->planner()->blocks().isEmpty();
    }, std::chrono::seconds(10));
    return workspace && workspace->isVisible() && !workspace->planner()->blocks().isEmpty() ? workspace : nullptr;
}

} // namespace shelltest
