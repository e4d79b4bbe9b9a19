#pragma once
// The court of the desktop training planner: the selected phase of the selected block on a
// painted floor, its arrows, ink, the drag preview and bend handles drawn in one pass, and
// one clickable token per shown marker. Drags and taps go to the court interaction object,
// which edits the plan; the markers glide to their places on a phase change while
// `animateMovement` is on. Court points are the diagram's, placed as the court editor places
// them (a half court's net on the left in landscape).
#include "planner/store/CourtInteraction.h"
#include "planner/data/PlannerContracts.h"
#include "planner/desktop/DrillMarks.h"

#include <QMap>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <optional>

class CourtFloor;
class TrainingPlannerStore;

// One marker of the planner court, drawn by the drill painter: a player (disc in his side's
// colour, first name, position tag), a note or an object. A click selects it, or removes it
// with the Erase tool.
class PlannerCourtMarker : public QWidget {
    Q_OBJECT
public:
    PlannerCourtMarker(TrainingPlannerStore& planner, CourtInteraction& interaction, DrillContent::Marker marker,
                       double scale, QWidget* parent = nullptr);

    void setMarker(const DrillContent::Marker& marker, double scale);
    const DrillContent::Marker& marker() const { return m_marker; }
    QString positionText() const;
    bool outOfPosition() const;
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    QSize sizeHint() const override;
    // Where in the token its disc (or note, or object) is centred: the point it stands on.
    QPointF anchor() const;
    // Half the size of what it draws there.
    QSizeF extent() const;
    // Moves its drawing in the token (kept in the view) so it stays where it stands.
    void setShift(QPointF shift);
    // Its place lies at or past the view's edge: it is drawn held in sight there.
    void setHeld(bool held) { m_held = held; }
    bool held() const { return m_held; }
    double discRadius() const;
    double captionHeight() const;
    void setCaptionAbove(bool above);
    // A ball or cone drawn at the edge of the player it lies on.
    void setBeside(bool beside);
    // What paintEvent paints, each drawing recorded in `log` when one is given.
    void paintToken(QPainter& painter, drillmarks::Log* log) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    TrainingPlannerStore& m_planner;
    CourtInteraction& m_interaction;
    DrillContent::Marker m_marker;
    double m_scale = 1;
    bool m_captionAbove = false;
    bool m_beside = false;
    bool m_held = false;
    QPointF m_shift;
};

class PlannerCourtView : public QWidget {
    Q_OBJECT
public:
    PlannerCourtView(std::shared_ptr<TrainingPlannerStore> planner, CourtInteraction& interaction, bool landscape,
                     QWidget* parent = nullptr);

    void setAnimateMovement(bool on) { m_animate = on; }
    bool landscape() const { return m_landscape; }
    QSizeF courtSize() const { return m_court; }
    // (across, along): the size handed to the interaction object.
    QSizeF interactionSize() const;
    double scale() const { return std::max(1.0, interactionSize().width() / 300.0); }
    QPointF project(DrillContent::Point point) const;
    DrillContent::Point unproject(QPointF view) const;
    QRectF courtFrame() const;
    // Its court and where it places each marker, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const;
    QWidget* court() const { return m_courtWidget; }
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    // "#165DFC", "165dfc", "+165DFC": a colour; anything else: none.
    static std::optional<QColor> inkColour(const QString& text);
    // Accessibility text sizes switch off drags and token clicks.
    void setAccessibilityTextSize(bool on);
    bool dragsAllowed() const;

signals:
    void courtFrameChanged(QRectF frame);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Surface;

    void refresh();
    void layoutCourt();
    void paintDrawing(QPainter& painter) const;
    DrillContent::Point displayPoint(const DrillContent::Marker& marker) const;

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    CourtInteraction& m_interaction;
    const bool m_landscape;
    bool m_animate = false;
    bool m_accessibilitySize = false;
    QSizeF m_court;
    QWidget* m_courtWidget = nullptr;
    CourtFloor* m_floor = nullptr;
    QMap<QString, PlannerCourtMarker*> m_markers;
    std::optional<QString> m_seenPhaseID;
    QMap<QString, DrillContent::Point> m_glideFrom;
    QVariantAnimation m_glide;
    QRectF m_lastFrame;
};
