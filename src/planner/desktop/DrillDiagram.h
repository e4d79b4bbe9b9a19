#pragma once
// A still picture of one phase of a drill's court diagram: the court lying on its side
// with its lines and net, the phase's arrows and its players, cones and balls, with the
// cast players' initials, notes and ink in large pictures. It only draws.
#include "planner/data/TrainingPlan.h"
#include "planner/desktop/DrillMarks.h"

#include <QWidget>

class QPainter;

class DrillDiagram : public QWidget {
    Q_OBJECT
public:
    DrillDiagram(DrillContent content, QList<TrainingBlock::Assignment> assignments, int phaseIndex, bool showsInitials,
                 QWidget* parent = nullptr);

    // Width to height: 1 for a half court, 2 otherwise.
    static double aspectRatio(const DrillContent& content);
    static double markerRadius(QSizeF size, bool showsInitials);
    // The court's lines in a picture of `size`, inside a margin that holds a marker whole.
    static QRectF courtRect(QSizeF size, const DrillContent& content, bool showsInitials);
    // Where a drill's point is drawn in a picture of `size`.
    static QPointF markerPoint(QSizeF size, const DrillContent& content, bool showsInitials, DrillContent::Point p);
    // What a player's disc reads in a large picture: the cast player's initials, else the
    // slot's position as stored, else nothing.
    static QString playerText(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                              const DrillContent::Marker& marker);
    static void paint(QPainter& painter, QSizeF size, const DrillContent& content,
                      const QList<TrainingBlock::Assignment>& assignments, int phaseIndex, bool showsInitials,
                      drillmarks::Log* log = nullptr);

    // Its court, the markers it shows and what it draws of them, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const;
    // Another drill's drawing in the same place (a card shown again for another drill).
    void setContent(DrillContent content);
    // Paints what paintEvent paints at the painter's origin, for a widget of `size`.
    void paintFitted(QPainter& painter, QSize size) const;
    static void paintFitted(QPainter& painter, QSize size, const DrillContent& content,
                            const QList<TrainingBlock::Assignment>& assignments, int phaseIndex, bool showsInitials,
                            drillmarks::Log* log = nullptr);
    // Names everything the drawing depends on apart from the size.
    const QByteArray& drawingKey() const;
    static QByteArray drawingKey(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                 int phaseIndex, bool showsInitials);
    // Whether the parent painted this widget's drawing in the paint under way (told before
    // each of its paints): the widget's own paint then leaves it alone.
    void setSkipNextPaint(bool skip) { m_skipNextPaint = skip; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrillContent m_content;
    const QList<TrainingBlock::Assignment> m_assignments;
    const int m_phaseIndex;
    const bool m_showsInitials;
    mutable QByteArray m_drawingKey;
    bool m_skipNextPaint = false;
};
