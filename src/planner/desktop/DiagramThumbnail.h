#pragma once
// A small drawing of one phase of a court diagram, the court lying on its side with the
// net, the phase's arrows and its markers drawn small (notes and ink left out); a player
// marker nobody is cast on by the block's assignments is an open slot. It only draws; the
// scale comes from the height, so a wider area shows more of the surround at the right.
#include "design/BrindleTokens.h"
#include "planner/data/TrainingPlan.h"
#include "planner/diagram/DrillContent.h"
#include "planner/desktop/DrillMarks.h"

#include <QWidget>

class QPainter;

class DiagramThumbnail : public QWidget {
    Q_OBJECT
public:
    using Assignments = QList<TrainingBlock::Assignment>;
    DiagramThumbnail(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments,
                     QWidget* parent = nullptr);

    void setPhase(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments);
    static void paint(QPainter& painter, QSizeF size, const DrillContent::Phase& phase, const DrillContent::Court& court,
                      const Assignments& assignments, BCColorScheme scheme, drillmarks::Log* log = nullptr);

    // The court's lines in a drawing of `size`, and where a drill's point is drawn there.
    static QRectF courtLines(QSizeF size, const DrillContent::Court& court);
    static QPointF markerPoint(QSizeF size, const DrillContent::Court& court, DrillContent::Point p);
    // Its court, the markers it shows and what it draws of them, as a DrillPictureMarks;
    // the same for a drawing of `size` that a widget puts at `at`.
    Q_INVOKABLE QVariant drillPictureMarks() const;
    static QVariant drillPictureMarks(QSizeF size, const DrillContent::Phase& phase, const DrillContent::Court& court,
                                      const Assignments& assignments, BCColorScheme scheme, QPointF at = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrillContent::Phase m_phase;
    DrillContent::Court m_court;
    Assignments m_assignments;
};
