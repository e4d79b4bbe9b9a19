#include "scouting/lists/ui/ScoutListParts.h"

#include "base/async/TaskKeeper.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"

namespace {

// The workspace keeps a reference to the library: the handle keeps the library alive
// for as long as the workspace is open.
std::shared_ptr<QObject> scoutListWorkspace(const MatchScoutDraft& draft, std::shared_ptr<MatchScoutLibrary> library) {
    auto* workspace = new ScoutingWorkspace(draft, *library);
    return std::shared_ptr<QObject>(workspace, [library](QObject* object) { delete object; });
}

} // namespace

ScoutListParts& ScoutListParts::shared() {
    static ScoutListParts parts = [] {
        ScoutListParts made;
        made.makeWorkspace = scoutListWorkspace;
        return made;
    }();
    return parts;
}

namespace scoutlists {

TaskKeeper& listTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QWidget* placeholderPart(const QString& identifier, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(identifier);
    widget->setFixedHeight(0);
    return widget;
}

} // namespace scoutlists
