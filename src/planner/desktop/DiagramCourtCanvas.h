#pragma once
// The court of the desktop diagram editor: the court drawing fitted into the space it is
// given, with one small child element per marker ("planner-marker-<id>") for hover,
// clicks, drags, menus and accessibility, the arrow handle of the one selected player, an
// invisible middle handle per arrow ("planner-path-<id>") by which it is selected and
// bent, the floating tool palette, bench dock and "Snap" box while the navigator is
// hidden, and the selection bar over the selected players. During a playback it ticks
// with the display and draws the animated frame. Pointer locations are taken in the court
// view's own coordinates (origin at its top-left corner). Main thread only.
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DrillMarks.h"
#include "planner/data/PlannerContracts.h"
#include "planner/diagram/CourtSpace.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class DesktopDiagramState;
class DiagramEditor;
class QMenu;
class TrainingPlannerStore;

// Notes at the bottom, players on top, everything else between; stable within a layer.
QList<DrillContent::Marker> layeredMarkers(QList<DrillContent::Marker> markers);

class DiagramCourtCanvas : public QWidget {
    Q_OBJECT
public:
    // What the canvas asks of the editor around it.
    struct Hooks {
        std::function<void(const QString& markerID)> editNote;
        std::function<void(const QString& participantID, QPointF windowPoint)> benchDrag;
        std::function<void(const QString& participantID, QPointF windowPoint)> benchDrop;
        std::function<void()> escape;
    };

    DiagramCourtCanvas(DesktopDiagramState& state, Hooks hooks, QWidget* parent = nullptr);
    ~DiagramCourtCanvas() override;

    DesktopDiagramState& state() const { return m_state; }
    DiagramEditor& editor() const;
    TrainingPlannerStore& planner() const;

    // The court's size in a canvas of `canvas`, by court mode and whether the navigator shows.
    static QSizeF courtSize(QSizeF canvas, bool half, bool showsNavigator);
    DiagramProjection projection() const { return m_projection; }
    QWidget* courtView() const;
    // Where the court view's top-left corner stands in the canvas.
    QPointF courtOrigin() const;
    // The tool palette's, bench's and Snap's distance from the canvas's edges, and the bench
    // row's from the court.
    static constexpr int courtOverlayMargin = 14;
    static constexpr int courtOverlayGap = 8;
    // The court view's frame in window coordinates.
    QRectF courtFrame() const;
    // Its court and where it draws each marker of the phase shown, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const;

    // The phase drawn now: the playback's frame, else the displayed phase, else an empty one.
    const DrillContent::Phase& framePhase() const { return m_phase; }
    bool isShowingPlayback() const { return m_frame.has_value(); }
    // Where the selection bar's centre goes, in canvas coordinates; none when it is hidden.
    std::optional<QPointF> selectionBarAnchor() const;
    QWidget* selectionBar() const { return m_selectionBar; }
    QWidget* toolPalette() const { return m_palette; }
    // What it would like; short of room, the side columns keep their own widths longer.
    QSize sizeHint() const override { return {640, 400}; }
    QWidget* benchDock() const { return m_benchDock; }
    QWidget* snapBox() const { return m_snap; }

    // View state shared with the menus: the marker under the pointer and the last court
    // point hovered over the empty court (kept when the pointer leaves).
    std::optional<QString> hoveredID() const { return m_hoveredID; }
    void setHoveredID(std::optional<QString> id);
    std::optional<DrillContent::Point> pointer() const { return m_pointer; }
    void setPointer(std::optional<DrillContent::Point> point) { m_pointer = point; }

    // Texts of a marker element and of the court.
    QString markerAccessibilityLabel(const DrillContent::Marker& marker) const;
    QString markerAccessibilityValue(const DrillContent::Marker& marker) const;
    QString courtAccessibilityLabel() const;
    // The position code a player marker plays as (slot, else own; never "UNIVERSAL").
    std::optional<QString> playsAs(const DrillContent::Marker& marker) const;
    // An open slot's position tag ("S", "OH"), or empty.
    QString openSlotTag(const DrillContent::Marker& marker) const;

    // The context menus, filled into `menu`; false when none is offered.
    bool fillEmptyCourtMenu(QMenu& menu);
    bool fillMarkerMenu(QMenu& menu, const QString& markerID);
    bool fillArrowMenu(QMenu& menu, const QString& pathID);
    // The Menu key's: the chosen marker's menu (`at` its place), else the empty court's.
    bool fillKeyboardMenu(QMenu& menu, QPoint* at);

    // Puts a bench player at the next free spot (a click on a bench chip).
    void place(const QString& participantID);
    void beginNoteEditing(const QString& markerID);
    void focusCourt();

    // Paints the court drawing and the marker tokens of the frame phase, in court view
    // coordinates (the court view's paint, also used to draw into an image).
    void paintCourt(QPainter& painter, drillmarks::Log* log = nullptr) const;
    // Lays the canvas out again now (it also does so on every change it observes).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab walk the court's markers (reading order) before they leave the court.
    bool focusNextPrevChild(bool next) override;
    // The Menu key: the chosen marker's menu, else the empty court's.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class CourtView;
    class MarkerElement;
    class ArrowHandle;
    class MidHandle;

    void computeFrame();
    void syncElements();
    void syncSelectionBar();
    void syncBench();
    void placeOverlay();
    QString playerInitials(const QString& markerID) const;

    DesktopDiagramState& m_state;
    Hooks m_hooks;
    DiagramProjection m_projection;
    DrillContent::Phase m_phase;
    std::optional<DiagramPlayback::Frame> m_frame;
    std::optional<QString> m_hoveredID;
    std::optional<DrillContent::Point> m_pointer;
    QTimer m_ticker;
    bool m_relayingOut = false;

    CourtView* m_view = nullptr;
    QHash<QString, MarkerElement*> m_markers;
    QHash<QString, MidHandle*> m_midHandles;
    ArrowHandle* m_arrowHandle = nullptr;
    QWidget* m_selectionBar = nullptr;
    QString m_selectionBarKey;
    QWidget* m_palette = nullptr;
    QWidget* m_benchDock = nullptr;
    QString m_benchKey;
    QWidget* m_snap = nullptr;
};
