// The court's context menus: the empty court's (adds things where the pointer last was),
// a marker's (acts on it, or on the whole selection it belongs to) and an arrow's.
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "design/BCIcon.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"

#include <QActionGroup>
#include <QMenu>

namespace {

QIcon courtMenuIcon(const QString& symbol) { return BCIcon::icon(symbol, 14, DiagramPalette::controlSymbol); }

// The title names what a click will do, not the present state: while allPinned holds for the ids
// it offers the move per phase, otherwise the shared spot.
QString pinTitle(const DiagramEditor& editor, const QList<QString>& ids) {
    return editor.allPinned(ids) ? QStringLiteral("Move per Phase") : QStringLiteral("Same Spot in All Phases");
}

// The title is fixed when the menu is built, but the value to set comes from asking allPinned
// again at the click. The ids are captured by copy, since the caller's list is gone by the time an
// entry is chosen; the editor is captured by reference and is also the connection's context, so
// its destruction drops the entry's handler.
void addPinToggle(QMenu& menu, DiagramEditor& editor, const QList<QString>& ids) {
    menu.addAction(pinTitle(editor, ids), &editor, [&editor, ids] { editor.setPinned(!editor.allPinned(ids), ids); });
}

} // namespace

// Returns false with the menu untouched when the plan can't be edited or the diagram is playing,
// and true once the entries are in.
bool DiagramCourtCanvas::fillEmptyCourtMenu(QMenu& menu) {
    DiagramEditor& diagram = editor();
    if (!planner().canEdit() || diagram.isPlaying())
        return false;
    // Taken once, while the menu is built, and copied into the entries below, so moving the
    // pointer down the menu doesn't shift where things land. Without a last pointer position the
    // next free spot stands in.
    const DrillContent::Point at = m_pointer.value_or(diagram.nextFreeSpot());
    menu.addAction(courtMenuIcon(QStringLiteral("volleyball")), QStringLiteral("Move Ball Here"), &diagram,
                   [&diagram, at] { diagram.placeBall(newDiagramID(), at.x, at.y); });
    menu.addAction(courtMenuIcon(QStringLiteral("cone")), QStringLiteral("Add Cone"), &diagram, [&diagram, at] {
        // The id is made inside the click and kept in the marker, because the select call after
        // addMarker needs the same one.
        const DrillContent::Marker cone{newDiagramID(), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.5, 0.5, true};
        diagram.addMarker(cone, at.x, at.y);
        diagram.select(cone.id, false);
    });
    menu.addAction(courtMenuIcon(QStringLiteral("note.text")), QStringLiteral("Add Note\u2026"), this, [this, at] {
        // This entry runs in the canvas's context, as it ends in the canvas's own
        // beginNoteEditing. The order matters: the note is added, then selected, and only then
        // opened for typing by its id.
        DiagramEditor& target = editor();
        const DrillContent::Marker note{newDiagramID(), QStringLiteral("note"), std::nullopt, QStringLiteral("Note"),
                                        0.5, 0.5, true};
        target.addMarker(note, at.x, at.y);
        target.select(note.id, false);
        beginNoteEditing(note.id);
    });
    menu.addAction(courtMenuIcon(QStringLiteral("pencil.tip")), QStringLiteral("Draw"), &diagram,
                   [&diagram] { diagram.setTool(DiagramEditor::Tool::draw); });
    menu.addSeparator();
    // The phase to duplicate is read at the click, not when the menu is built.
    menu.addAction(courtMenuIcon(QStringLiteral("plus.square.on.square")), QStringLiteral("Duplicate Phase"), &diagram,
                   [&diagram] { diagram.duplicatePhase(diagram.planner().selectedPhaseID()); });
    menu.addAction(QStringLiteral("Select All Players"), &diagram, [&diagram] { diagram.selectAllPlayers(); });
    return true;
}

// Builds one of three menus: for a group when several targets are found, for a marker with a
// player, or for anything else. An id the editor doesn't know returns false before an entry is
// added.
bool DiagramCourtCanvas::fillMarkerMenu(QMenu& menu, const QString& markerID) {
    DiagramEditor& diagram = editor();
    if (!planner().canEdit() || diagram.isPlaying())
        return false;
    const auto marker = diagram.marker(markerID);
    if (!marker)
        return false;
    // Stays empty for a participant marker that the planner finds nobody for; such a marker gets
    // the short menu at the end.
    const auto player = marker->kind == u"participant" ? planner().participant(*marker) : std::nullopt;
    const QSet<QString> selection = diagram.selection();
    QList<QString> targets;
    // With A, B and C selected, a menu opened on B acts on all three, while one opened on D acts
    // on D alone. The targets come out of a QSet, so their order means nothing.
    if (selection.contains(markerID) && selection.size() > 1)
        targets = QList<QString>(selection.begin(), selection.end());
    else
        targets = {markerID};

    if (targets.size() > 1) {
        menu.addAction(QStringLiteral("Line Up"), &diagram, [&diagram, targets] { diagram.lineUp(targets); });
        QAction* space =
            menu.addAction(QStringLiteral("Space Evenly"), &diagram, [&diagram, targets] { diagram.spaceEvenly(targets); });
        // Only groups of two or more get here, so this greys the entry out for exactly two, which
        // have no marker between them to space.
        space->setEnabled(targets.size() != 2);
        addPinToggle(menu, diagram, targets);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Back to Bench"), &diagram, [&diagram, targets] { diagram.deleteMarkers(targets); });
        return true;
    }

    if (player) {
        QMenu* playsAs = menu.addMenu(QStringLiteral("Plays As"));
        auto* group = new QActionGroup(playsAs);
        group->setExclusive(true);
        // The position set for this marker's slot wins over the player's own; it decides which row
        // below is ticked.
        const QString chosen = planner().slotPosition(*marker).value_or(player->position.value_or(QString()));
        for (const QString& code : positionCodes()) {
            QAction* row = playsAs->addAction(positionAbbreviation(code) + QStringLiteral(" \u00B7 ") + positionName(code),
                                              &diagram, [&diagram, code, markerID] { diagram.setPosition(code, markerID); });
            row->setCheckable(true);
            row->setChecked(code == chosen);
            row->setData(code);
            group->addAction(row);
        }
        menu.addSeparator();
        // Choosing this draws nothing yet: it makes the marker the selection and arms the editor
        // with its id and the arrow kind. The run entry differs only in that kind.
        menu.addAction(QStringLiteral("Pass from Here\u2026"), &diagram, [&diagram, markerID] {
            diagram.select(markerID, false);
            diagram.setArmed(DiagramEditor::Armed{markerID, QStringLiteral("ball")});
        });
        menu.addAction(QStringLiteral("Run from Here\u2026"), &diagram, [&diagram, markerID] {
            diagram.select(markerID, false);
            diagram.setArmed(DiagramEditor::Armed{markerID, QStringLiteral("run")});
        });
        if (!diagram.holdsBall(markerID))
            menu.addAction(QStringLiteral("Give the Ball"), &diagram,
                           [&diagram, markerID] { diagram.giveBall(markerID, newDiagramID()); });
        addPinToggle(menu, diagram, targets);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Back to Bench"), &diagram, [&diagram, targets] { diagram.deleteMarkers(targets); });
        return true;
    }

    // Notes, cones, balls, carts and slots without a player end up here, with the one marker as
    // the only target.
    if (marker->kind == u"note")
        menu.addAction(QStringLiteral("Edit Text\u2026"), this, [this, markerID] { beginNoteEditing(markerID); });
    if (marker->kind != u"ball")
        addPinToggle(menu, diagram, targets);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete"), &diagram, [&diagram, targets] { diagram.deleteMarkers(targets); });
    return true;
}

bool DiagramCourtCanvas::fillArrowMenu(QMenu& menu, const QString& pathID) {
    DiagramEditor& diagram = editor();
    if (!planner().canEdit())
        return false;
    // This copy only feeds the ticks and titles. Each entry goes back to the editor with the
    // path's id, so a click never works on the copied points.
    std::optional<DrillContent::MovementPath> path;
    for (const auto& candidate : m_phase.movementPaths)
        if (candidate.id == pathID)
            path = candidate;
    if (!path)
        return false;
    QMenu* type = menu.addMenu(QStringLiteral("Type"));
    auto* group = new QActionGroup(type);
    group->setExclusive(true);
    const auto current = DiagramEditing::arrowType(*path);
    for (const auto arrow : DiagramEditing::allArrowTypes()) {
        QAction* row = type->addAction(DiagramEditing::title(arrow), &diagram,
                                       [&diagram, arrow, pathID] { diagram.setArrowType(arrow, pathID); });
        row->setCheckable(true);
        row->setChecked(arrow == current);
        group->addAction(row);
    }
    // Two points make a straight arrow, which is offered a curve; a path with three, say, is
    // offered straightening.
    menu.addAction(path->points.size() == 2 ? QStringLiteral("Curve") : QStringLiteral("Straighten"), &diagram,
                   [&diagram, pathID] { diagram.toggleCurve(pathID); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete Arrow"), &diagram, [&diagram, pathID] {
        diagram.deletePath(pathID);
        // Checked after the deletion, so the selection is pruned only if it still names the arrow
        // that has just gone.
        if (diagram.selectedPathID() == pathID)
            diagram.pruneSelection();
    });
    return true;
}
