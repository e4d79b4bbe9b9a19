#pragma once
// The pages of the training workspace's inspector other than the drills page.
#include "planner/desktop/DesktopTrainingWorkspace.h"

class QWidget;

// The page for `page`, or nothing where the workspace shows its own.
QWidget* makeTrainingInspectorPage(TrainingSidebar page, DesktopTrainingWorkspace& workspace, QWidget* parent);
