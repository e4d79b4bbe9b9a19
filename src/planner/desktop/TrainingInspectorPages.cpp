/*
 * Chooses the widget for each inspector page from the workspace's current training; the result
 * belongs to `parent`, and a null result means there is no page to insert.
 */
#include "planner/desktop/TrainingInspectorPages.h"

#include "planner/desktop/TrainingAttendanceInspector.h"
#include "planner/desktop/TrainingEventInspector.h"
#include "planner/desktop/TrainingGroupsInspector.h"
#include "planner/desktop/TrainingGuestsInspector.h"

#include <QDateTime>
#include <QPointer>

QWidget* makeTrainingInspectorPage(TrainingSidebar page, DesktopTrainingWorkspace& workspace, QWidget* parent) {
    switch (page) {
    case TrainingSidebar::attendance: {
        // The way to the guests page is offered only for a training that has not begun.
        std::function<void()> showGuests;
        // The clock is read once, when the page is built, and the comparison is strict: a training
        // starting at exactly `now` gets an empty showGuests. The closure holds a QPointer, so a
        // call after the workspace is gone does nothing.
        const QDateTime now = workspace.now ? workspace.now() : QDateTime::currentDateTimeUtc();
        if (workspace.event().date > now)
            showGuests = [ws = QPointer(&workspace)] {
                if (ws)
                    ws->showGuests();
            };
        return new TrainingAttendanceInspector(workspace.app(), workspace.event().id, std::move(showGuests), parent);
    }
    case TrainingSidebar::event: return new TrainingEventInspector(workspace.app(), workspace.event(), parent);
    case TrainingSidebar::teams: return new TrainingGroupsInspector(workspace.app(), workspace.event().id, parent);
    case TrainingSidebar::guests: return new TrainingGuestsInspector(workspace.app(), workspace.event().id, parent);
    case TrainingSidebar::drills: return nullptr;
    }
    // Reached only by a value outside the cases above.
    return nullptr;
}
