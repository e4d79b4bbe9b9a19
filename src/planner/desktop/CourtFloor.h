#pragma once
// A volleyball court painted as an indoor floor: boards of the diagram's court colour (dark
// in a dark window), lines with a dark edge, the net and, on request, the six zone numbers. It stretches over the rectangle it
// is given and only draws.
#include "design/BrindleTokens.h"
#include "planner/diagram/DrillContent.h"

#include <QWidget>

class QPainter;

class CourtFloor : public QWidget {
    Q_OBJECT
public:
    CourtFloor(DrillContent::Court court, bool landscape, QWidget* parent = nullptr);

    void setCourt(DrillContent::Court court, bool landscape);
    static void paint(QPainter& painter, QSizeF size, const DrillContent::Court& court, bool landscape,
                      BCColorScheme scheme = BCColorScheme::light);
    // Along the long axis: where the net and the attack lines lie.
    static double netPosition(QSizeF size, const DrillContent::Court& court, bool landscape);
    static QList<double> attackLines(QSizeF size, const DrillContent::Court& court, bool landscape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrillContent::Court m_court;
    bool m_landscape;
};
