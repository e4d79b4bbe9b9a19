/*
 * Shows one phase of a drill on a court and turns mouse, Tab and Escape input into calls on the
 * editor. Changes in the editor, the planner store or the desktop state lead to relayout(), which
 * first has computeFrame() settle m_projection, m_phase and m_frame and then places the court
 * view, the hit widgets, the overlays and the selection bar from them. Painting reads the same
 * three members, so picture and hit areas agree. The widgets on the court convert pointer
 * positions to court points through m_projection and hand them to the editor, whose changed signal
 * closes the circle.
 */
#include "planner/desktop/DiagramCourtCanvas.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "planner/data/PlannerText.h"
#include "planner/desktop/DesktopBenchChip.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCourtLayer.h"
#include "planner/desktop/DiagramMarkerToken.h"
#include "planner/desktop/DrillMarks.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramSelectionBar.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DiagramToolbarCenter.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPainterPath>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using Marker = DrillContent::Marker;
using Tool = DiagramEditor::Tool;

double courtCanvasDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Word-by-word capitals of a kind with "_" as spaces ("ball_cart" gives "Ball Cart").
QString courtCanvasKindName(const QString& kind) { return positionName(kind); }

// One left-button gesture on the court: a click, or a drag once the pointer has gone
// `threshold` points from the press. Whether a drag acts is decided on its first move.
struct CourtGesture {
    explicit CourtGesture(double distance = 3) : threshold(distance) {}

    double threshold;
    std::optional<QPointF> start;
    bool dragging = false;
    bool live = false;

    // Resets the flags as well as the start, because release() leaves `live` as the last gesture
    // set it.
    void press(QPointF at) {
        start = at;
        dragging = false;
        live = false;
    }
    // True while the moves belong to a live drag.
    bool move(QPointF at, const std::function<bool()>& decide) {
        if (!start)
            return false;
        if (!dragging) {
            // With a threshold of 3, a press at (10, 10) and a move to (12, 11) is about 2.2
            // points and still a click; a move to (14, 10) is 4 and starts the drag. After that
            // the distance is no longer checked, so coming back near the press does not turn the
            // drag into a click.
            if (courtCanvasDistance(at, *start) < threshold)
                return false;
            dragging = true;
            // Asked once per gesture, so a drag refused at its start stays refused even if editing
            // becomes possible halfway.
            live = decide();
        }
        return live;
    }
    // A deadDrag passed the threshold but was refused. It is kept apart from a click so that
    // dragging something locked does not select it on release; none means the release had no press
    // here.
    enum class End { none, click, drag, deadDrag };
    End release() {
        if (!start)
            return End::none;
        start.reset();
        if (!dragging)
            return End::click;
        dragging = false;
        return live ? End::drag : End::deadDrag;
    }
};

// A rounded panel floating over the court.
class CourtCanvasPanel : public QFrame {
public:
    CourtCanvasPanel(double radius, QWidget* parent) : QFrame(parent), m_radius(radius) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the thin outline inside the widget. A panel 40 high has a body of 39, so
        // as a capsule it gets a radius of 19.5.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = m_radius < 0 ? body.height() / 2 : m_radius;
        QColor fill = palette().window().color();
        fill.setAlphaF(0.92);
        painter.setPen(QPen(palette().mid().color(), 0.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(body, radius, radius);
    }

private:
    double m_radius; // < 0: a capsule
};

} // namespace

QList<DrillContent::Marker> layeredMarkers(QList<DrillContent::Marker> markers) {
    return drillmarks::layered(std::move(markers));
}

// ---------------------------------------------------------------------------------------------
// The court view: paints the court and the tokens, and takes the empty court's gestures.

class DiagramCourtCanvas::CourtView : public QWidget {
public:
    CourtView(DiagramCourtCanvas& canvas) : QWidget(&canvas), m_canvas(canvas) {
        setObjectName(QStringLiteral("plannerCourt"));
        // Moves without a pressed button are needed too: they report the pointer's court point to
        // the canvas.
        setMouseTracking(true);
        // A click does not bring the focus here; the handlers call focusCourt(), which gives it to
        // the canvas.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_canvas.paintCourt(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_gesture.press(event->position());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF at = event->position();
        if (!m_gesture.start) {
            m_canvas.setPointer(m_canvas.projection().courtPoint(at));
            return;
        }
        // The empty court refuses no drag; what it means under the current tool is left to the
        // editor.
        if (!m_gesture.move(at, [] { return true; }))
            return;
        m_canvas.focusCourt();
        const auto projection = m_canvas.projection();
        // Sends the press point and the present point with each move, not the step since the last
        // one.
        m_canvas.editor().dragChanged(projection.courtPoint(*m_gesture.start), projection.courtPoint(at),
                                      event->modifiers().testFlag(Qt::ShiftModifier), true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const auto end = m_gesture.release();
        if (end == CourtGesture::End::drag) {
            m_canvas.editor().finishDrag();
            return;
        }
        if (end != CourtGesture::End::click)
            return;
        m_canvas.focusCourt();
        DiagramEditor& editor = m_canvas.editor();
        editor.tap(m_canvas.projection().courtPoint(event->position()), 0.3);
        // With the text tool, a tap that leaves a note selected opens its editor at once. The kind
        // is checked because the selection may hold another sort of marker.
        if (editor.tool() == Tool::text && !editor.selection().isEmpty()) {
            const auto marker = editor.marker(*editor.selection().begin());
            if (marker && marker->kind == u"note")
                m_canvas.beginNoteEditing(marker->id);
        }
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // Filled at the moment of the request, so the entries match the state of the court; a
        // false return opens nothing.
        QMenu menu(this);
        if (m_canvas.fillEmptyCourtMenu(menu))
            menu.exec(event->globalPos());
    }

private:
    DiagramCourtCanvas& m_canvas;
    CourtGesture m_gesture;
};

// ---------------------------------------------------------------------------------------------
// One marker's element: its hit area, hover, clicks, drags, menu and accessibility. The
// court view paints the token itself.

class DiagramCourtCanvas::MarkerElement : public QWidget {
public:
    // A child of the court view, not of the canvas, so its geometry and the projection's view
    // points share one coordinate system.
    MarkerElement(DiagramCourtCanvas& canvas, const QString& id) : QWidget(canvas.m_view), m_canvas(canvas), m_id(id) {
        setObjectName(QStringLiteral("planner-marker-") + id);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QString id() const { return m_id; }
    // Set by syncElements() on each relayout. It turns drags off and makes a click stop the
    // playback.
    void setPlaying(bool playing) { m_playing = playing; }

protected:
    void enterEvent(QEnterEvent*) override { m_canvas.setHoveredID(m_id); }
    void leaveEvent(QEvent*) override {
        // Clears the hover only while it is still this marker's own, so a leave does not wipe an
        // id that another element has set.
        if (m_canvas.hoveredID() == m_id)
            m_canvas.setHoveredID(std::nullopt);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // Measured in the court view, since the element moves along with its marker during a drag
        // and its own coordinates would shift under the pointer.
        m_gesture.press(m_canvas.m_view->mapFromGlobal(event->globalPosition()));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF at = m_canvas.m_view->mapFromGlobal(event->globalPosition());
        // Without edit rights or during playback the drag is dead: the marker stays put, and the
        // release neither selects it nor stops the playback.
        if (!m_gesture.move(at, [this] { return m_canvas.planner().canEdit() && !m_playing; }))
            return;
        m_canvas.focusCourt();
        const auto projection = m_canvas.projection();
        // Ctrl skips snapping here.
        m_canvas.editor().markerDragChanged(m_id, projection.courtPoint(*m_gesture.start), projection.courtPoint(at),
                                            event->modifiers().testFlag(Qt::ControlModifier));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const auto end = m_gesture.release();
        if (end == CourtGesture::End::drag)
            m_canvas.editor().finishDrag();
        if (end != CourtGesture::End::click)
            return;
        // Qt sends press, release, double-click, release. The first release has already acted as a
        // click; the flag swallows the second, which would otherwise call select() again, with
        // Shift perhaps undoing the first.
        if (m_afterDoubleClick) {
            m_afterDoubleClick = false;
            return;
        }
        m_canvas.focusCourt();
        DiagramEditor& editor = m_canvas.editor();
        // During playback a click on a token stops it and leaves the selection alone.
        if (m_playing) {
            editor.stopPlayback();
            return;
        }
        editor.select(m_id, event->modifiers().testFlag(Qt::ShiftModifier));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // The second press of a double-click arrives as this event and not as mousePressEvent(),
        // so the gesture has to be started here for its release to be recognised.
        m_gesture.press(m_canvas.m_view->mapFromGlobal(event->globalPosition()));
        m_afterDoubleClick = true;
        const auto marker = m_canvas.editor().marker(m_id);
        if (marker && marker->kind == u"note")
            m_canvas.beginNoteEditing(m_id);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        if (m_canvas.fillMarkerMenu(menu, m_id))
            menu.exec(event->globalPos());
    }

private:
    DiagramCourtCanvas& m_canvas;
    const QString m_id;
    CourtGesture m_gesture;
    bool m_playing = false;
    bool m_afterDoubleClick = false;
};

// ---------------------------------------------------------------------------------------------
// The arrow handle of the one selected player.

class DiagramCourtCanvas::ArrowHandle : public QWidget {
public:
    explicit ArrowHandle(DiagramCourtCanvas& canvas) : QWidget(canvas.m_view), m_canvas(canvas) {
        setObjectName(QStringLiteral("plannerArrowHandle"));
        setAccessibleName(QStringLiteral("Arrow handle"));
        setToolTip(QStringLiteral("Drag onto a player for a pass, anywhere else for a run"));
        setCursor(Qt::CrossCursor);
        setFixedSize(28, 28);
        setAttribute(Qt::WA_TranslucentBackground);
        // The round mask keeps the corners of the box from taking clicks meant for what lies
        // beneath.
        setMask(QRegion(0, 0, 28, 28, QRegion::Ellipse));
        setFocusPolicy(Qt::NoFocus);
    }
    // The player the handle stands at, set by syncElements(). A drag works on m_id, the copy taken
    // at the press, so a relayout that points the handle elsewhere does not switch players in
    // mid-drag.
    QString markerID;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An 18 point disc centred in the 28 point box: 5 + 18 / 2 = 14. The white ring is drawn
        // 0.75 further in, half its pen width, so its outer edge meets the disc's.
        const QRectF disc(5, 5, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DiagramPalette::accent.resolve(BCColorScheme::light));
        painter.drawEllipse(disc);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
        BCIcon::paint(painter, disc, QStringLiteral("arrow.up.right"), Qt::white, 10);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // There is no threshold here: the press itself is the first step of the drag, so the
        // release calls finishDrag() even when the pointer has not moved.
        m_pressed = true;
        m_id = markerID;
        m_canvas.focusCourt();
        change(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_pressed)
            change(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return QWidget::mouseReleaseEvent(event);
        m_pressed = false;
        m_canvas.editor().finishDrag();
    }

private:
    void change(QMouseEvent* event) {
        const QPointF at = m_canvas.m_view->mapFromGlobal(event->globalPosition());
        m_canvas.editor().arrowHandleDragChanged(m_id, m_canvas.projection().courtPoint(at));
    }

    DiagramCourtCanvas& m_canvas;
    QString m_id;
    bool m_pressed = false;
};

// ---------------------------------------------------------------------------------------------
// The invisible middle handle of one arrow: selects it, bends it, opens its menu.

class DiagramCourtCanvas::MidHandle : public QWidget {
public:
    MidHandle(DiagramCourtCanvas& canvas, const QString& pathID) : QWidget(canvas.m_view), m_canvas(canvas), m_id(pathID) {
        setObjectName(QStringLiteral("planner-path-") + pathID);
        setFixedSize(26, 26);
        setAttribute(Qt::WA_NoSystemBackground);
        setMask(QRegion(0, 0, 26, 26, QRegion::Ellipse));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_gesture.press(m_canvas.m_view->mapFromGlobal(event->globalPosition()));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF at = m_canvas.m_view->mapFromGlobal(event->globalPosition());
        // An arrow has to be selected before it bends. A drag on an unselected one is dead and
        // does not even select it; a click selects it, and the next drag bends it.
        if (m_gesture.move(at, [this] {
                return m_canvas.editor().selectedPathID() == m_id && m_canvas.planner().canEdit();
            }))
            m_canvas.editor().bendDragChanged(m_id, m_canvas.projection().courtPoint(at));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const auto end = m_gesture.release();
        if (end == CourtGesture::End::drag)
            m_canvas.editor().finishDrag();
        if (end != CourtGesture::End::click)
            return;
        m_canvas.focusCourt();
        m_canvas.editor().selectPath(m_id);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        if (m_canvas.fillArrowMenu(menu, m_id))
            menu.exec(event->globalPos());
    }

private:
    DiagramCourtCanvas& m_canvas;
    const QString m_id;
    // Shorter than the default of 3, so bending starts 2 points from the press.
    CourtGesture m_gesture{2.0};
};

// ---------------------------------------------------------------------------------------------

DiagramCourtCanvas::DiagramCourtCanvas(DesktopDiagramState& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_state(state), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("courtArea"));
    setFocusPolicy(Qt::StrongFocus);
    // The court is a stop of its own: the keyboard's ring goes round it.
    setProperty("bc.focusRing", true);
    // The court fits itself into what is left between the side columns of a narrow window.
    setMinimumSize(180, 200);
    setAutoFillBackground(true);
    // The view comes first: the handles take it as their parent through m_view.
    m_view = new CourtView(*this);
    m_arrowHandle = new ArrowHandle(*this);
    m_arrowHandle->hide();

    // The floating tool palette.
    auto* palette = new CourtCanvasPanel(12, this);
    palette->setObjectName(QStringLiteral("diagramToolPalette"));
    auto* tools = new QVBoxLayout(palette);
    // The kit's buttons keep their own room round their bodies: the palette adds little.
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(0);
    for (const Tool tool : DiagramEditor::allTools()) {
        auto* button = BCButton::iconOnly(DiagramToolbarCenter::toolSymbol(tool), DiagramEditor::title(tool),
                                          BCButton::Variant::ghost, BCButton::Size::small, palette);
        button->setObjectName(QStringLiteral("diagramPaletteTool-") + DiagramEditor::title(tool));
        button->setToolTip(DiagramEditor::title(tool) + QStringLiteral(" (") + DiagramToolbarCenter::toolLetter(tool) +
                           QLatin1Char(')'));
        button->setCheckable(true);
        // Buttons without focus leave the keyboard with the court, so the plain tool letters go on
        // working after a click.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, [this, tool, button] {
            editor().setTool(tool);
            // A click on the tool already in use would uncheck its button; the mark is set back to
            // what the editor says.
            button->setChecked(editor().tool() == tool);
        });
        tools->addWidget(button);
    }
    m_palette = palette;

    // The bench dock.
    auto* dock = new CourtCanvasPanel(-1, this);
    dock->setObjectName(QStringLiteral("diagramBenchDock"));
    auto* benchRow = new QHBoxLayout(dock);
    benchRow->setContentsMargins(10, 6, 10, 6);
    benchRow->setSpacing(8);
    m_benchDock = dock;

    // The snap box.
    auto* snapPanel = new CourtCanvasPanel(-1, this);
    snapPanel->setObjectName(QStringLiteral("diagramSnapPanel"));
    auto* snapRow = new QHBoxLayout(snapPanel);
    snapRow->setContentsMargins(10, 6, 10, 6);
    auto* snap = new BCCheckBox(QStringLiteral("Snap"), snapPanel);
    snap->setOneLine(true);
    snap->setObjectName(QStringLiteral("diagramSnap"));
    snap->setFocusPolicy(Qt::NoFocus);
    connect(snap, &QCheckBox::toggled, this, [this](bool on) {
        // placeOverlay() also sets this box from the editor. The comparison stops that change from
        // being sent back as a new one.
        if (editor().snapping() != on)
            editor().setSnapping(on);
    });
    snapRow->addWidget(snap);
    m_snap = snapPanel;

    m_selectionBar = new DiagramSelectionBar(*this, this);
    m_selectionBar->hide();

    // About 60 relayouts a second during playback; relayout() starts and stops the timer itself.
    m_ticker.setInterval(16);
    connect(&m_ticker, &QTimer::timeout, this, &DiagramCourtCanvas::relayout);
    connect(&editor(), &DiagramEditor::changed, this, &DiagramCourtCanvas::relayout);
    connect(&planner(), &TrainingPlannerStore::changed, this, &DiagramCourtCanvas::relayout);
    connect(&m_state, &DesktopDiagramState::changed, this, &DiagramCourtCanvas::relayout);
    // Comes last because it touches the view, palette, dock, Snap box and bar made above, and
    // gives the projection and the phase their first computed values.
    relayout();
}

DiagramCourtCanvas::~DiagramCourtCanvas() = default;

QWidget* DiagramCourtCanvas::courtView() const { return m_view; }

DiagramEditor& DiagramCourtCanvas::editor() const { return m_state.editor(); }
TrainingPlannerStore& DiagramCourtCanvas::planner() const { return m_state.editor().planner(); }

// Derives the width from the height left after the margins and cuts it to the room. A canvas of
// 1000 by 600 with the navigator leaves 560 of height; 560 * 1.6 = 896 fits into 960, so the full
// court is 896 by 560. Without the navigator 490 are left and the court is 784 by 490, which keeps
// room for the bench row. A canvas smaller than the margins gives zero, not a negative size.
QSizeF DiagramCourtCanvas::courtSize(QSizeF canvas, bool half, bool showsNavigator) {
    const double ratio = half ? 1.0 : 1.6;
    const double availW = std::max(canvas.width() - 40, 0.0);
    const double availH = std::max(canvas.height() - (showsNavigator ? 40 : 110), 0.0);
    const double w = std::min(availH * ratio, availW);
    return {w, w / ratio};
}

// Rests on the size in m_projection, so after a resize computeFrame() has to run before this is
// asked.
QPointF DiagramCourtCanvas::courtOrigin() const {
    const QSizeF court = m_projection.size;
    const double x = (width() - court.width()) * 0.5;
    const double centred = (height() - court.height()) * 0.5;
    // With the bench and Snap on the canvas the court stands at the top, the bench row under
    // it: centred, a court as wide as its room left a band above it as tall as the bench
    // row's room below, and in a short window pushed the bench out of the page.
    if (m_state.showsNavigator())
        return {x, centred};
    // The margin is an upper limit: a court so tall that centring puts it higher than the margin
    // stays centred.
    return {x, std::min(centred, double(courtOverlayMargin))};
}

QVariant DiagramCourtCanvas::drillPictureMarks() const {
    // What the court view paints, run again with its drawings recorded.
    QPicture picture;
    // The picture is a throwaway target; what counts is the log filled along the way. The offset
    // `at` carries the view's coordinates over to the canvas's.
    QPainter painter(&picture);
    drillmarks::Log painted;
    paintCourt(painter, &painted);
    painter.end();
    const QPointF at = m_view->mapTo(this, QPoint(0, 0));
    return QVariant::fromValue(drillmarks::pictureMarks(m_projection.courtRect().translated(at), true, &m_phase,
                                                        drillmarks::Detail::written, painted, at));
}

// In window coordinates, with the projection's exact size rather than the view's, which was
// rounded to whole pixels.
QRectF DiagramCourtCanvas::courtFrame() const {
    return QRectF(m_view->mapTo(m_view->window(), QPoint(0, 0)), QSizeF(m_projection.size));
}

// The court view paints the tokens, so a hover change repaints that view and needs no relayout.
// The early return spares the repaint when nothing has changed.
void DiagramCourtCanvas::setHoveredID(std::optional<QString> id) {
    if (m_hoveredID == id)
        return;
    m_hoveredID = std::move(id);
    m_view->update();
}

void DiagramCourtCanvas::focusCourt() {
    setFocus(Qt::MouseFocusReason);
    // Set here as well because setFocus() brings no focusInEvent() when the canvas already has the
    // focus.
    m_state.setCourtFocused(true);
}

void DiagramCourtCanvas::beginNoteEditing(const QString& markerID) {
    if (m_hooks.editNote)
        m_hooks.editNote(markerID);
}

void DiagramCourtCanvas::place(const QString& participantID) {
    // A click on a bench chip: the next free spot, the new marker alone selected.
    if (editor().placePlayer(participantID, {}, true))
        m_state.placedFromBench();
}

// The slot's position comes before the player's own, and "UNIVERSAL" counts as no answer in both.
// A player standing in another position's slot is thus named by the slot, while in a "UNIVERSAL"
// slot their own position is used. An open slot has no player and gets nothing here; openSlotTag()
// covers it.
std::optional<QString> DiagramCourtCanvas::playsAs(const Marker& marker) const {
    const auto player = planner().participant(marker);
    if (!player)
        return std::nullopt;
    const auto slot = planner().slotPosition(marker);
    if (slot && *slot != u"UNIVERSAL")
        return slot;
    if (player->position && *player->position != u"UNIVERSAL")
        return player->position;
    return std::nullopt;
}

QString DiagramCourtCanvas::openSlotTag(const Marker& marker) const {
    const auto slot = planner().slotPosition(marker);
    return slot && *slot != u"UNIVERSAL" ? positionAbbreviation(*slot) : QString();
}

// An open slot reads as "Open slot", followed by the position's name unless there is none or it is
// "UNIVERSAL". A player's label uses playsAs(), so the spoken position matches the painted one.
QString DiagramCourtCanvas::markerAccessibilityLabel(const Marker& marker) const {
    if (marker.kind == u"participant") {
        if (const auto player = planner().participant(marker)) {
            QString label = player->displayName();
            if (const auto code = playsAs(marker))
                label += QStringLiteral(", ") + positionName(*code);
            return label;
        }
        const auto slot = planner().slotPosition(marker);
        return QStringLiteral("Open slot") +
               (slot && *slot != u"UNIVERSAL" ? QStringLiteral(", ") + positionName(*slot) : QString());
    }
    if (marker.kind == u"note")
        return QStringLiteral("Note: ") + marker.label.value_or(QString());
    return courtCanvasKindName(marker.kind);
}

// Coordinates are fractions of the court shown, so y is scaled by 9 m on a half court and by 18 m
// on a full one. A marker at x 0.5, y 0.5 on a full court reads 9.0 m from the far baseline and
// 4.5 m from the left sideline; on a half court both are 4.5. The locale supplies the decimal
// sign.
QString DiagramCourtCanvas::markerAccessibilityValue(const Marker& marker) const {
    const QLocale locale;
    const double length = editor().isHalfCourt() ? 9.0 : 18.0;
    return locale.toString(marker.y * length, 'f', 1) + QStringLiteral(" m from the far baseline, ") +
           locale.toString(marker.x * 9.0, 'f', 1) + QStringLiteral(" m from the left sideline");
}

// With no phase, or one without a label, the text falls back to "Phase", as in "Full court,
// Phase".
QString DiagramCourtCanvas::courtAccessibilityLabel() const {
    const auto phase = planner().selectedPhase();
    QString label = QStringLiteral("Phase");
    if (phase && phase->label)
        label = *phase->label;
    return (editor().isHalfCourt() ? QStringLiteral("Half") : QStringLiteral("Full")) + QStringLiteral(" court, ") +
           label;
}

// Empty for an open slot and for markers that are not players. paintCourt() lends it to the layer
// as its name lookup.
QString DiagramCourtCanvas::playerInitials(const QString& markerID) const {
    const auto marker = editor().marker(markerID);
    if (!marker || marker->kind != u"participant")
        return {};
    const auto player = planner().participant(*marker);
    return player ? player->initials() : QString();
}

void DiagramCourtCanvas::computeFrame() {
    DiagramEditor& diagram = editor();
    const bool half = diagram.isHalfCourt();
    // Set before the early returns below, so the projection is up to date whichever phase ends up
    // on view.
    m_projection = DiagramProjection{courtSize(QSizeF(size()), half, m_state.showsNavigator()), true, CourtSpace{half}};
    m_frame.reset();
    if (diagram.isPlaying())
        m_frame = diagram.playbackFrame(QDateTime::currentDateTimeUtc());
    if (m_frame) {
        const auto block = planner().selectedBlock();
        QList<DrillContent::Phase> phases;
        if (block)
            phases = block->drillContent.phases;
        if (!phases.isEmpty()) {
            const int last = int(phases.size()) - 1;
            // While markers are moving, the phase they head for supplies the list of markers and
            // the frame their places. With three phases, index 0 in progress shows phases[1], and
            // index 2 in progress is held at 2 by `last`; without progress, index 0 shows
            // phases[0].
            const int index = std::clamp(m_frame->progress ? std::min(m_frame->phaseIndex + 1, last) : m_frame->phaseIndex,
                                         0, last);
            m_phase = phases[index];
            for (Marker& marker : m_phase.markers) {
                // A marker without an entry in the frame keeps its place from the chosen phase.
                // The new places go into the copy in m_phase, not into the stored drill.
                const auto found = m_frame->positions.constFind(marker.id);
                if (found != m_frame->positions.constEnd()) {
                    marker.x = found->x;
                    marker.y = found->y;
                }
            }
            return;
        }
        // There are no phases to play. Dropping the frame makes syncElements() and paintCourt()
        // treat the court as standing still, since they ask m_frame and not the editor.
        m_frame.reset();
    }
    if (auto phase = diagram.displayedPhase()) {
        m_phase = std::move(*phase);
        return;
    }
    // With nothing to display, an empty "Phase 1" stands in. It is rebuilt only when m_phase
    // differs from it, so its random id stays the same from one relayout to the next.
    if (m_phase.label != QStringLiteral("Phase 1") || !m_phase.markers.isEmpty() || !m_phase.movementPaths.isEmpty() ||
        !m_phase.inkStrokes.isEmpty() || m_phase.transitionMs)
        m_phase = DrillContent::Phase{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Phase 1"),
                                      {}, {}, {}, std::nullopt};
}

void DiagramCourtCanvas::relayout() {
    // Setting check boxes and placing widgets can send signals that lead back here. Such a nested
    // call is dropped, not queued.
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    // The order matters: this step gives the projection, the projection gives the view's geometry,
    // and placeOverlay() sets its row under that geometry.
    computeFrame();
    // Compared with the timer's own state, so start() is called on a change and does not begin the
    // interval again on each relayout.
    if (editor().isPlaying() != m_ticker.isActive()) {
        if (editor().isPlaying())
            m_ticker.start();
        else
            m_ticker.stop();
    }
    m_view->setGeometry(QRectF(courtOrigin(), m_projection.size).toRect());
    m_view->setAccessibleName(courtAccessibilityLabel());
    syncElements();
    placeOverlay();
    syncSelectionBar();
    m_view->update();
    m_relayingOut = false;
}

void DiagramCourtCanvas::syncElements() {
    DiagramEditor& diagram = editor();
    TrainingPlannerStore& store = planner();
    const bool playing = m_frame.has_value();
    // The order of the raise() calls below sets the stacking: arrow middles lowest, markers above
    // them, the arrow handle on top. Widgets are reused by id, so one being dragged survives the
    // relayouts that its own drag causes.
    const double s = m_projection.scale();

    // Arrow middle handles.
    QSet<QString> paths;
    if (!playing) {
        for (const auto& path : m_phase.movementPaths) {
            // first() and last() below need at least one point.
            if (path.points.isEmpty())
                continue;
            // With three points the handle sits on the middle one, the bend. Otherwise it goes
            // halfway between the ends: (0.2, 0.4) and (0.6, 0.8) give (0.4, 0.6).
            const DrillContent::Point anchor =
                path.points.size() == 3
                    ? path.points[1]
                    : DrillContent::Point{(path.points.first().x + path.points.last().x) / 2,
                                          (path.points.first().y + path.points.last().y) / 2};
            // A new id inserts a null pointer; the reference then stores the fresh widget straight
            // into the map.
            MidHandle*& handle = m_midHandles[path.id];
            if (!handle)
                handle = new MidHandle(*this, path.id);
            const QString type = DiagramEditing::title(DiagramEditing::arrowType(path));
            if (diagram.selectedPathID() == path.id)
                handle->setToolTip(QStringLiteral("Drag to bend"));
            else
                handle->setToolTip(type);
            handle->setAccessibleName(type + QStringLiteral(" arrow"));
            const QPointF centre = m_projection.viewPoint(anchor);
            // 13 is half the handle's fixed size of 26, so its centre lands on the anchor.
            handle->move(QPoint(qRound(centre.x() - 13), qRound(centre.y() - 13)));
            handle->show();
            handle->raise();
            paths.insert(path.id);
        }
    }
    diagramwidgets::discardExcept(m_midHandles, paths);

    // Marker elements.
    QSet<QString> shown;
    const auto placeOf = [this](const Marker& m) { return m_projection.viewPoint({m.x, m.y}); };
    // The same radius and arguments as in paintCourt(). They have to stay equal, or the hit areas
    // would drift away from the painted tokens.
    for (const drillmarks::Placed& placed : drillmarks::arrange(m_phase.markers, placeOf, 0.42 * s, true)) {
        const Marker& marker = placed.marker;
        std::optional<PlannerContracts::Participant> player;
        if (marker.kind == u"participant")
            player = store.participant(marker); // none: an open slot
        MarkerElement*& element = m_markers[marker.id];
        if (!element)
            element = new MarkerElement(*this, marker.id);
        element->setPlaying(playing);
        // This token is not painted. It is asked for its look and bounds, because a note's hit
        // area follows its bounds and not the round token's square.
        DiagramMarkerToken token;
        token.marker = marker;
        token.player = player;
        token.radius = 0.42 * s;
        const QPointF centre = placed.centre;
        QRectF hit = token.look() == DiagramMarkerToken::Look::note ? token.bounds(centre)
                                                                     : QRectF(centre - QPointF(token.radius, token.radius),
                                                                              QSizeF(2 * token.radius, 2 * token.radius));
        // Keeps small tokens easy to hit: at a scale of 20 the radius is 8.4, and the square of
        // 16.8 grows to 28; at a scale of 50 the square of 42 stays as it is.
        hit = hit.united(QRectF(centre - QPointF(14, 14), QSizeF(28, 28)));
        element->setGeometry(hit.toAlignedRect());
        element->setAccessibleName(markerAccessibilityLabel(marker));
        element->setAccessibleDescription(markerAccessibilityValue(marker));
        element->show();
        element->raise();
        shown.insert(marker.id);
    }
    // A marker that disappears under the pointer may bring no leave event, so its hover is cleared
    // here.
    if (m_hoveredID && !shown.contains(*m_hoveredID))
        m_hoveredID.reset();
    diagramwidgets::discardExcept(m_markers, shown);

    // The arrow handle.
    const auto source = playing ? std::nullopt : diagram.arrowHandleMarkerID();
    // The editor names a marker, but the handle needs one that is in the phase on view; otherwise
    // this stays empty.
    std::optional<Marker> sourceMarker;
    if (source)
        for (const Marker& marker : m_phase.markers)
            if (marker.id == *source)
                sourceMarker = marker;
    if (sourceMarker) {
        m_arrowHandle->markerID = sourceMarker->id;
        // Up and to the right of the token's centre, at a scale of 50 by 31 points each way. The
        // 14 in the next step is half the handle's size.
        const QPointF centre = m_projection.viewPoint({sourceMarker->x, sourceMarker->y}) + QPointF(0.62 * s, -0.62 * s);
        m_arrowHandle->move(QPoint(qRound(centre.x() - 14), qRound(centre.y() - 14)));
        m_arrowHandle->show();
        m_arrowHandle->raise();
    } else if (!(QWidget::mouseGrabber() == m_arrowHandle)) {
        m_arrowHandle->hide();
    }
}

void DiagramCourtCanvas::placeOverlay() {
    const bool shown = !m_state.showsNavigator();
    const bool editable = planner().canEdit();
    m_palette->setVisible(shown);
    m_benchDock->setVisible(shown);
    m_snap->setVisible(shown);
    if (!shown)
        return;
    m_palette->setEnabled(editable);
    for (auto* button : m_palette->findChildren<BCButton*>()) {
        // Buttons are matched by accessible name, so the names given in the constructor have to
        // stay equal to DiagramEditor::title().
        const bool current = button->accessibleName() == DiagramEditor::title(editor().tool());
        button->setChecked(current);
    }
    auto* snap = m_snap->findChild<QCheckBox*>();
    if (snap->isChecked() != editor().snapping())
        snap->setChecked(editor().snapping());
    // Runs before the sizes are asked for, as new chips change the dock's sizeHint().
    syncBench();
    const QRect area = rect().adjusted(courtOverlayMargin, courtOverlayMargin, -courtOverlayMargin, -courtOverlayMargin);
    const QSize paletteSize = m_palette->sizeHint();
    m_palette->setGeometry(QRect(QPoint(area.left(), area.center().y() - paletteSize.height() / 2), paletteSize));
    // The bench and Snap stand just under the court, within the canvas.
    const QSize dockSize = m_benchDock->sizeHint();
    const QSize snapSize = m_snap->sizeHint();
    const int rowHeight = std::max(dockSize.height(), snapSize.height());
    // Just under the court where there is room, otherwise up against the bottom of the area, even
    // if the row then covers the court's lower edge.
    const int rowBottom = std::min(area.bottom(), m_view->geometry().bottom() + courtOverlayGap + rowHeight);
    // The bench centred under the court, or, where it would run under Snap (the largest text),
    // as far left as the tools let it and no wider than the room before Snap.
    const int snapLeft = area.right() - snapSize.width() + 1;
    int dockLeft = area.center().x() - dockSize.width() / 2;
    int dockWidth = dockSize.width();
    // Suppose a gap of 10, Snap starting at 700 and the tools ending at 60. A dock 600 wide moves
    // to max(70, 90) = 90 and keeps its width. One 650 wide would have to start at 40, so it is
    // held at 70 and cut to 620, ending 10 before Snap.
    if (dockLeft + dockWidth + courtOverlayGap > snapLeft) {
        dockLeft = std::max(area.left() + paletteSize.width() + courtOverlayGap, snapLeft - courtOverlayGap - dockWidth);
        dockWidth = std::min(dockWidth, snapLeft - courtOverlayGap - dockLeft);
    }
    // bottom() is the last pixel row inside a rectangle, hence the + 1: with rowBottom at 500, a
    // dock 40 high starts at 461 and ends on 500. Snap shares that bottom line.
    m_benchDock->setGeometry(QRect(QPoint(dockLeft, rowBottom - dockSize.height() + 1), QSize(dockWidth, dockSize.height())));
    m_snap->setGeometry(QRect(QPoint(snapLeft, rowBottom - snapSize.height() + 1), snapSize));
    m_palette->raise();
    m_benchDock->raise();
    m_snap->raise();
}

void DiagramCourtCanvas::syncBench() {
    const auto bench = planner().benchParticipants();
    // Sums up what the row was built from, so the chips are rebuilt on a change and not on each
    // playback tick, which would also destroy a chip in mid-drag. The separators keep neighbouring
    // fields apart: "ab" and "c" differ from "a" and "bc". The last letter makes the key non-empty
    // even for an empty bench, so a first call with no stored key builds the row. Further player
    // data that chips should react to has to be added here.
    QString key;
    for (const auto& player : bench)
        key += player.id + QLatin1Char('\n') + player.name.value_or(QString()) + QLatin1Char('\n') +
               player.position.value_or(QString()) + QLatin1Char('\x1f');
    key += planner().canEdit() ? u'e' : u'r';
    if (key == m_benchKey)
        return;
    m_benchKey = key;
    auto* row = static_cast<QHBoxLayout*>(m_benchDock->layout());
    diagramwidgets::discardItems(row);
    auto* title = new QLabel(QStringLiteral("Bench"), m_benchDock);
    title->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
    title->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(title);
    auto* divider = new QFrame(m_benchDock);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(18);
    row->addWidget(divider);
    if (bench.isEmpty()) {
        auto* everyone = new QLabel(QStringLiteral("Everyone is on court"), m_benchDock);
        everyone->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
        everyone->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(everyone);
    }
    for (const auto& player : bench) {
        // A copy for the callbacks, which outlive this loop and the local bench list.
        const QString id = player.id;
        auto* chip = new DesktopBenchChip(
            player, true, [this, id] { place(id); },
            [this, id](QPointF point) {
                if (m_hooks.benchDrag)
                    m_hooks.benchDrag(id, point);
            },
            [this, id](QPointF point) {
                if (m_hooks.benchDrop)
                    m_hooks.benchDrop(id, point);
            },
            m_benchDock);
        row->addWidget(chip);
    }
    // Placed by hand, the dock takes its size from its rows: they show at once.
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* widget = row->itemAt(i)->widget())
            widget->show();
    // Makes the layout take in the new widgets now rather than at a later event, because
    // placeOverlay() asks for the dock's size straight afterwards.
    row->activate();
    m_benchDock->adjustSize();
}

std::optional<QPointF> DiagramCourtCanvas::selectionBarAnchor() const {
    const DiagramEditor& diagram = editor();
    if (diagram.isPlaying() || diagram.preview().liftedPlayerID)
        return std::nullopt;
    QList<QPointF> points;
    for (const Marker& marker : diagram.selectedMarkers())
        if (marker.kind == u"participant")
            points.append(m_projection.viewPoint({marker.x, marker.y}));
    const qsizetype n = points.size();
    // A single player gets no bar while the inspector is open, and nobody gets one while both side
    // columns are. Two players with the inspector alone still do. Cones and notes do not count
    // towards n.
    if (n == 0 || (n == 1 && m_state.showsInspector()) || (m_state.showsNavigator() && m_state.showsInspector()))
        return std::nullopt;
    double meanX = 0;
    double topY = points.first().y();
    for (const QPointF& p : points) {
        meanX += p.x();
        topY = std::min(topY, p.y());
    }
    meanX /= double(n);
    const double W = width();
    const QPointF origin = courtOrigin();
    // Centred over the players and 44 above the highest, but kept 200 from the sides and 28 from
    // the top. In a canvas 1000 wide with the origin at (100, 20), players at (50, 120) and (90,
    // 80) give x = 170, raised to 200, and y = 20 + 80 - 44 = 56. Below a width of 400 the two
    // side limits cross and the right one wins.
    const double x = std::min(std::max(origin.x() + meanX, 200.0), W - 200);
    const double y = std::max(origin.y() + topY - 44, 28.0);
    return QPointF(x, y);
}

void DiagramCourtCanvas::syncSelectionBar() {
    auto* bar = static_cast<DiagramSelectionBar*>(m_selectionBar);
    const auto anchor = selectionBarAnchor();
    if (!anchor) {
        bar->hide();
        return;
    }
    // Comes before sizeHint(), so the size is that of the refreshed contents. The anchor is the
    // bar's centre, hence the halves taken off below.
    bar->refresh();
    const QSize size = bar->sizeHint();
    bar->setGeometry(QRect(QPoint(qRound(anchor->x() - size.width() / 2.0), qRound(anchor->y() - size.height() / 2.0)),
                           size));
    bar->show();
    bar->raise();
}

// Serves the court view and, with a log, drillPictureMarks(). It paints m_phase and m_projection
// as the last relayout left them and changes neither.
void DiagramCourtCanvas::paintCourt(QPainter& painter, drillmarks::Log* log) const {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DiagramCourtLayer layer;
    layer.editor = &editor();
    layer.phase = m_phase;
    layer.projection = m_projection;
    layer.tokenRadius = 0.42;
    // Arrows are hidden while markers are on the move and shown again when playback rests on a
    // phase.
    layer.showsPaths = !m_frame || !m_frame->progress;
    layer.playerName = [this](const QString& id) { return playerInitials(id); };
    layer.paint(painter, scheme);

    const DiagramEditor& diagram = editor();
    const TrainingPlannerStore& store = planner();
    const QSet<QString> selection = diagram.selection();
    const bool half = diagram.isHalfCourt();
    const double radius = 0.42 * m_projection.scale();
    const auto placeOf = [this](const Marker& m) { return m_projection.viewPoint({m.x, m.y}); };
    for (const drillmarks::Placed& placed : drillmarks::arrange(m_phase.markers, placeOf, radius, true)) {
        const Marker& marker = placed.marker;
        DiagramMarkerToken token;
        token.marker = marker;
        if (marker.kind == u"participant") {
            token.player = store.participant(marker);
            // With a player the token carries the position played and the fill-in mark; without
            // one it stands for an open slot and carries the slot's tag.
            if (token.player) {
                const auto code = playsAs(marker);
                token.playsAs = code ? positionAbbreviation(*code) : QString();
                token.fillIn = store.isRelatedFit(marker);
            } else {
                token.slotTag = openSlotTag(marker);
            }
        }
        token.selected = selection.contains(marker.id);
        token.hovered = m_hoveredID == marker.id;
        // The far half is y below 0.5, and it exists on a full court only.
        token.farSide = !half && marker.y < 0.5;
        token.radius = radius;
        token.beside = placed.beside;
        token.paint(painter, placed.centre, scheme, log);
    }
}

void DiagramCourtCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void DiagramCourtCanvas::keyPressEvent(QKeyEvent* event) {
    // Without a hook Escape goes the usual way through QWidget, which passes it on towards the
    // parent.
    if (event->key() == Qt::Key_Escape && m_hooks.escape) {
        m_hooks.escape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab step through the markers before they leave the court. Returning true keeps the
// focus here, with the newly reached marker as the whole selection. Without edit rights the keys
// just move the focus.
bool DiagramCourtCanvas::focusNextPrevChild(bool next) {
    DiagramEditor& editor = this->editor();
    if (hasFocus() && editor.planner().canEdit()) {
        QList<DrillContent::Marker> markers = editor.visibleMarkers();
        // Reading order: down the court as it shows, then across.
        std::stable_sort(markers.begin(), markers.end(), [this](const auto& a, const auto& b) {
            const QPointF pa = m_projection.viewPoint({a.x, a.y}), pb = m_projection.viewPoint({b.x, b.y});
            return std::abs(pa.y() - pb.y()) > 1 ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        const QSet<QString> chosen = editor.selection();
        qsizetype at = -1;
        if (chosen.size() == 1)
            for (qsizetype i = 0; i < markers.size(); ++i)
                if (markers.at(i).id == *chosen.cbegin())
                    at = i;
        // With none or several selected, forward starts at the first marker and backward at the
        // last. Of three markers, index 2 going forward gives 3, which is out of range, so the
        // selection is cleared and the focus moves on. A court without markers lets go at once,
        // with 0 or -1.
        const qsizetype to = at < 0 ? (next ? 0 : markers.size() - 1) : at + (next ? 1 : -1);
        if (to >= 0 && to < markers.size()) {
            editor.select(markers.at(to).id, false);
            return true;
        }
        // Past the last marker (or before the first) the keyboard leaves the court.
        editor.clearSelection();
    }
    return QWidget::focusNextPrevChild(next);
}

bool DiagramCourtCanvas::fillKeyboardMenu(QMenu& menu, QPoint* at) {
    *at = rect().center();
    // One selected marker gets its own menu at its place; none or several get the empty court's
    // menu at the centre set above. A false return means there is no menu to open.
    const QSet<QString> chosen = editor().selection();
    if (chosen.size() != 1)
        return fillEmptyCourtMenu(menu);
    const auto marker = editor().marker(*chosen.cbegin());
    if (!marker)
        return false;
    *at = m_view->mapTo(this, m_projection.viewPoint({marker->x, marker->y}).toPoint());
    return fillMarkerMenu(menu, marker->id);
}

void DiagramCourtCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // Requests made with the mouse are answered by the child widgets under the pointer. The
    // keyboard's request arrives here because the canvas, not its court children, holds the focus.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QPoint at;
    if (fillKeyboardMenu(menu, &at))
        menu.exec(mapToGlobal(at));
}

void DiagramCourtCanvas::focusInEvent(QFocusEvent* event) {
    // Covers focus that arrives by Tab or from other code, where no mouse handler has called
    // focusCourt().
    m_state.setCourtFocused(true);
    QWidget::focusInEvent(event);
}

void DiagramCourtCanvas::focusOutEvent(QFocusEvent* event) {
    // A menu opened over the court (the Diagram menu among them) takes the keyboard only
    // for a moment and hands it back; its entries act on the court meanwhile.
    // Other popups (the note editor) take the typing, so the court lets go for them.
    const bool toMenu = (event->reason() == Qt::PopupFocusReason &&
                         qobject_cast<QMenu*>(QApplication::activePopupWidget())) ||
                        event->reason() == Qt::MenuBarFocusReason;
    // Clearing the flag for a menu as well would disable the plain-key entries of the Diagram menu
    // just as it opens.
    if (!toMenu)
        m_state.setCourtFocused(false);
    QWidget::focusOutEvent(event);
}
