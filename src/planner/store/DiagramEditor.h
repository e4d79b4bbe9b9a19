/*
 * Keeps the editing state in bindable properties that share one changed signal without arguments,
 * so a listener learns that something moved and reads again what it shows. A pointer gesture is
 * described step by step in a Preview and a DragMode, both separate from the plan itself, until
 * finishDrag or cancelInteraction is called. Edits of the selected block have two private helpers,
 * applyEdit and noteIfChanged, which count an edit only when the block really differs. Playback
 * rests on a start time, and the caller supplies the clock for every frame.
 */
#pragma once
// The desktop court-diagram editor's state over the planner store: the tool, the
// selection, the armed marker, view options, the live preview of a gesture, the edit
// counter behind the undo pill and the phase playback. It never keeps a copy of the
// diagram: reads go through the planner's selected block and phase, edits through its
// selected-block edit (with undo and autosave). Coordinates are the diagram's normalised
// court coordinates; distances are metres (x × 9, y × 9 or 18). Main thread only.
#include "base/async/TaskHandle.h"
#include "planner/diagram/CourtSpace.h"
#include "planner/diagram/DiagramEditing.h"
#include "planner/data/TrainingPlan.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QProperty>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A forward declaration is enough, since this header only holds a shared_ptr to the planner and
// returns a reference to it. Code that calls the planner has to include its header.
class TrainingPlannerStore;

class DiagramEditor : public QObject {
    Q_OBJECT
public:
    using Point = DrillContent::Point;
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    // Exactly one tool is current at a time, and a new editor starts with select.
    enum class Tool { select, run, ball, draw, text, cone };
    static const QList<Tool>& allTools();
    static QString title(Tool tool);

    // The kind of drag under way. It is kept as an optional, so having no drag is the empty state
    // and needs no value here.
    enum class DragMode { move, arrow, ink, marquee, bend };

    // A marker together with the action it is armed for. The kind is a plain string, so a misspelt
    // value compiles and simply compares unequal.
    struct Armed {
        QString markerID;
        QString kind; // "ball" or "run"
        bool operator==(const Armed&) const = default;
    };

    // An arrow while it is being drawn. Both ends are always present as points, while the markers
    // at either end are optional, so a draft can start or end on bare court.
    struct ArrowDraft {
        std::optional<QString> fromMarkerID;
        Point start;
        Point end;
        std::optional<QString> targetMarkerID;
        std::optional<QString> kind;
        bool operator==(const ArrowDraft&) const = default;
    };

    // Everything a gesture shows before it becomes an edit. A default-constructed Preview means
    // that nothing is under way. The defaulted equality matters: the property holding it compares
    // old and new, so a pointer move that yields the same preview sends no signal. A new field
    // takes part in that comparison by itself, provided its type can be compared.
    struct Preview {
        // Positions are held by ID beside the plan, so dropping the preview is enough to abandon a
        // move. The moving and origins maps use the same kind of key and can be matched entry by
        // entry.
        QMap<QString, Point> moving;
        QMap<QString, Point> origins;
        std::optional<DiagramSnapping::Result> snap;
        std::optional<ArrowDraft> arrow;
        // The path ID and the bend value belong together: the number means nothing without the
        // path it applies to.
        std::optional<QString> bendPathID;
        std::optional<double> bend;
        QList<Point> ink;
        std::optional<std::pair<Point, Point>> marquee;
        QSet<QString> marqueeBase;
        std::optional<QString> liftedPlayerID;
        std::optional<Point> placement;
        bool operator==(const Preview&) const = default;
    };

    // The planner must not be null, because planner() dereferences the pointer without a check.
    // The editor shares ownership, so the planner lives at least as long as the editor.
    explicit DiagramEditor(std::shared_ptr<TrainingPlannerStore> planner, QObject* parent = nullptr);
    ~DiagramEditor() override;

    TrainingPlannerStore& planner() const { return *m_planner; }

    // --- State -------------------------------------------------------------------------
    Tool tool() const { return m_tool.value(); }
    // Changes the tool alone; selection, armed marker and preview stay as they are. Setting the
    // current tool again sends no signal.
    void setTool(Tool tool) { m_tool = tool; }
    QSet<QString> selection() const { return m_selection.value(); }
    // Replaces the whole set without checking that the IDs exist, and leaves the selected path and
    // ink stroke untouched. Those two have no plain setter and are chosen through selectPath and
    // selectInk.
    void setSelection(QSet<QString> ids) { m_selection = std::move(ids); }
    std::optional<QString> selectedPathID() const { return m_selectedPathID.value(); }
    std::optional<QString> selectedInkID() const { return m_selectedInkID.value(); }
    // The armed marker is an ordinary member, not a property. A property binding that reads it is
    // therefore not evaluated again when it changes; listen to the signal instead.
    std::optional<Armed> armed() const { return m_armed; }
    // Notifies on every assignment.
    void setArmed(std::optional<Armed> armed);
    bool showsGhosts() const { return m_showsGhosts.value(); }
    void setShowsGhosts(bool on) { m_showsGhosts = on; }
    bool snapping() const { return m_snapping.value(); }
    void setSnapping(bool on) { m_snapping = on; }
    bool drawing() const { return m_drawing.value(); }
    void setDrawing(bool on) { m_drawing = on; }
    bool reduceMotion() const { return m_reduceMotion.value(); }
    void setReduceMotion(bool on) { m_reduceMotion = on; }
    double targetRadius() const { return m_targetRadius.value(); }
    // The radius is in metres, not in court coordinates. The default of 0.9 equals 0.1 across the
    // court (0.9 / 9), and along it 0.05 on a full court (0.9 / 18) or 0.1 on a half court.
    void setTargetRadius(double metres) { m_targetRadius = metres; }
    Preview preview() const { return m_preview.value(); }
    std::optional<DragMode> dragMode() const { return m_dragMode.value(); }
    int editCount() const { return m_editCount.value(); }
    bool showsUndoPill() const { return m_showsUndoPill.value(); }
    // Hides the pill only; the edit count keeps its value.
    void hideUndoPill() { m_showsUndoPill = false; }
    std::optional<QDateTime> playStart() const { return m_playStart.value(); }
    // Derived from the start time, so there is no second flag that could disagree with it.
    bool isPlaying() const { return m_playStart.value().has_value(); }

    // The undo pill's and the playback's waits; sleepFor by default.
    Sleeper sleep;

    // --- Views of the displayed phase ----------------------------------------------------
    bool isHalfCourt() const;
    // Returns a copy, or none. Changing the copy does not change the plan; use the editing
    // commands for that.
    std::optional<DrillContent::Phase> displayedPhase() const;
    // Every marker of the displayed phase, a player marker nobody is cast on included: it shows
    // as an open slot that can be moved like any other, so a drill's positions can be arranged
    // before anyone answers.
    QList<DrillContent::Marker> visibleMarkers() const;
    QList<DrillContent::Marker> participantMarkers() const;
    // The players on court: the player markers someone is cast on (open slots not counted).
    qsizetype playersOnCourt() const;
    QList<DiagramEditing::Ghost> ghostMarkers() const;
    std::optional<QString> arrowHandleMarkerID() const;
    std::optional<DrillContent::Marker> marker(const QString& id) const;
    QList<DrillContent::Marker> selectedMarkers() const;
    QList<Point> occupiedPoints() const;

    // --- Selection and bookkeeping --------------------------------------------------------
    void select(const QString& markerID, bool extending);
    void selectPath(const QString& pathID);
    void selectInk(const QString& inkID);
    void clearSelection();
    void selectAllPlayers();
    void pruneSelection();
    Point nextFreeSpot() const;
    void cancelInteraction();
    void noteEdit();

    // --- Pointer gestures ------------------------------------------------------------------
    void tap(Point at, double tolerance);
    void dragChanged(Point from, Point to, bool shift, bool allowsMarquee = true);
    void markerDragChanged(const QString& markerID, Point from, Point to, bool skipSnapping);
    void arrowHandleDragChanged(const QString& markerID, Point to);
    void bendDragChanged(const QString& pathID, Point to);
    void finishDrag();
    void liftPlayer(const QString& participantID);
    void moveLiftedPlayer(Point to, bool offCourt);
    void endLift();
    bool placePlayer(const QString& participantID, Point at, bool atFreeSpot);
    void updateMove(const QString& grabbing, Point from, Point to, bool skipSnapping);
    void updateArrowDraft(Point to);
    std::optional<DrillContent::Marker> arrowTarget(const std::optional<QString>& from, Point near) const;

    // --- Editing commands --------------------------------------------------------------------
    void addMarker(const DrillContent::Marker& marker, double x, double y);
    void addPath(const DrillContent::MovementPath& path);
    void addInkStroke(const QList<Point>& points);
    void moveMarkers(const QMap<QString, Point>& targets);
    void moveMarker(const QString& markerID, double x, double y);
    void nudge(const QList<QString>& markerIDs, double dx, double dy);
    void lineUp(const QList<QString>& markerIDs);
    void spaceEvenly(const QList<QString>& markerIDs);
    void setPinned(bool pinned, const QList<QString>& markerIDs);
    void deleteMarkers(const QList<QString>& markerIDs);
    void setNoteText(const QString& text, const QString& markerID);
    void placeBall(const QString& id, double x, double y);
    void giveBall(const QString& playerID, const QString& ballID);
    void setPosition(const std::optional<QString>& position, const QString& markerID);
    void deletePath(const QString& pathID);
    void deleteInk(const QString& inkID);
    void setArrowType(DiagramEditing::ArrowType type, const QString& pathID);
    void toggleCurve(const QString& pathID);
    void setBend(double bend, const QString& pathID);
    void duplicatePhase(const std::optional<QString>& phaseID);
    void deletePhase(const QString& phaseID);
    void movePhase(const QString& phaseID, int by);
    void renamePhase(const QString& phaseID, const QString& name);
    void setTransition(qint64 ms, const QString& phaseID);
    void deleteSelection();

    bool allPinned(const QList<QString>& markerIDs) const;
    bool holdsBall(const QString& markerID) const;
    qint64 transitionMs(const QString& phaseID) const;
    bool hitsPolyline(const QList<Point>& points, Point at, double tolerance) const;
    // The index refers to the list passed in, so use it before that list changes. None means that
    // nothing was hit, which is different from index 0.
    std::optional<int> pathIndex(Point at, const QList<DrillContent::MovementPath>& paths, double tolerance) const;
    std::optional<int> inkIndex(Point at, const QList<DrillContent::InkStroke>& strokes, double tolerance) const;

    // --- Playback ------------------------------------------------------------------------------
    void togglePlayback(const QDateTime& now);
    void stopPlayback();
    // The time comes from the caller, as it does in togglePlayback. Both should be given the same
    // clock, since a frame depends on the time passed since the start.
    std::optional<DiagramPlayback::Frame> playbackFrame(const QDateTime& at) const;
    void selectPhase(const std::optional<QString>& phaseID);
    void stepPhase(int by);

signals:
    void changed();

private:
    std::optional<TrainingBlock> selectedBlock() const;
    // The factor that turns a normalised y into metres. A y distance of 0.5 is 9 m on a full court
    // and 4.5 m on a half court, so the same coordinates mean different lengths once the court
    // kind changes.
    double courtLength() const { return isHalfCourt() ? 9.0 : 18.0; }
    double metres(Point a, Point b) const;
    // Runs one edit of the selected block and counts it when the block changed. With
    // `needsPhase`, nothing happens without a selected phase; the edit gets its index.
    void applyEdit(bool needsPhase, const std::function<void(TrainingBlock&, int phaseIndex)>& edit);
    // Notes an edit when the selected block differs from `before`.
    void noteIfChanged(const std::optional<TrainingBlock>& before);
    // Takes the draft by reference. A caller passing the arrow of a Preview should hold its own
    // copy of that Preview, which preview() already returns.
    void commitArrow(const ArrowDraft& arrow);
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    // The pointer is const, so an editor stays with one planner for life; another planner needs
    // another editor.
    const std::shared_ptr<TrainingPlannerStore> m_planner;
    std::optional<Armed> m_armed;
    // The undo pill and the playback have a handle each, so one wait can be replaced or ended
    // without disturbing the other.
    TaskHandle m_undoPillTask;
    TaskHandle m_playTask;

    // Each property emits changed when an assignment gives it a different value. Setting several
    // in a row can therefore signal several times, and a listener may see the states in between.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, Tool, m_tool, Tool::select, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, QSet<QString>, m_selection, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, std::optional<QString>, m_selectedPathID, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, std::optional<QString>, m_selectedInkID, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, bool, m_showsGhosts, true, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, bool, m_snapping, true, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, bool, m_drawing, false, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, bool, m_reduceMotion, false, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, double, m_targetRadius, 0.9, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, Preview, m_preview, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, std::optional<DragMode>, m_dragMode, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, int, m_editCount, 0, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DiagramEditor, bool, m_showsUndoPill, false, &DiagramEditor::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DiagramEditor, std::optional<QDateTime>, m_playStart, &DiagramEditor::changed)
};
