#pragma once
// The tools of the training workspace's compact court: the chosen tool, the live preview
// of a drag, and the one edit of the selected phase each gesture ends in. Points are
// normalised to the court drawing (0 to 1 across its width and height); hit distances
// are in drawing points. Main thread only.
#include "planner/diagram/DrillContent.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QSizeF>
#include <memory>
#include <optional>

class TrainingPlannerStore;

enum class PlannerTool { select, path, ink, erase, ball, cone, ballCart };

namespace plannertool {
const QList<PlannerTool>& allCases();
// The raw value, which is the title.
QString title(PlannerTool tool);
} // namespace plannertool

class CourtInteraction : public QObject {
    Q_OBJECT
public:
    using Point = DrillContent::Point;

    struct Preview {
        QList<Point> stroke;
        std::optional<QString> movingMarkerID;
        std::optional<Point> movingPoint;
        std::optional<QString> bendingPathID;
        std::optional<Point> bendPoint;
        bool operator==(const Preview&) const = default;
        bool isEmpty() const { return *this == Preview(); }
    };

    explicit CourtInteraction(std::shared_ptr<TrainingPlannerStore> planner, QObject* parent = nullptr);

    TrainingPlannerStore& planner() const { return *m_planner; }
    PlannerTool tool() const { return m_tool.value(); }
    void setTool(PlannerTool tool) { m_tool = tool; }
    Preview preview() const { return m_preview.value(); }
    QSizeF size() const { return m_size.value(); }

    void dragChanged(Point from, Point to, QSizeF size);
    void dragEnded(Point at);
    void tap(Point at, QSizeF size);
    void markerTapped(const QString& markerID);
    void resetPreview();

    // Hit tests, in drawing points at the current size.
    std::optional<DrillContent::Marker> marker(Point at) const;
    std::optional<int> bendHandleIndex(Point at, const QList<DrillContent::MovementPath>& paths) const;
    std::optional<int> pathIndex(Point at, const QList<DrillContent::MovementPath>& paths) const;
    std::optional<int> inkIndex(Point at, const QList<DrillContent::InkStroke>& strokes) const;
    bool hitsPolyline(const QList<Point>& points, Point at) const;

signals:
    void changed();

private:
    double distance(Point a, Point b) const;
    void editPhase(const std::function<void(DrillContent::Phase&)>& edit);

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CourtInteraction, PlannerTool, m_tool, PlannerTool::select,
                                         &CourtInteraction::changed)
    Q_OBJECT_BINDABLE_PROPERTY(CourtInteraction, Preview, m_preview, &CourtInteraction::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CourtInteraction, QSizeF, m_size, QSizeF(1, 1), &CourtInteraction::changed)
};
