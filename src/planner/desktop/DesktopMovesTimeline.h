#pragma once
// The strip under the court: one row per player placed on the diagram showing in which
// phases they stand and between which they move, on a time axis built from the phases'
// transition times; a chip per phase above it (click to show the phase, drag sideways to
// change how long the move into it takes); a red playhead at the selected phase's start
// or following a playback.
#include "planner/diagram/DrillContent.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class DesktopDiagramState;

class DesktopMovesTimeline : public QWidget {
    Q_OBJECT
public:
    struct Drag {
        int index = 0;
        qint64 ms = 0;
        bool operator==(const Drag&) const = default;
    };

    DesktopMovesTimeline(DesktopDiagramState& state, double rowHeight = 24, double leading = 160,
                         QWidget* parent = nullptr);

    QList<double> startTimes() const;
    QList<DrillContent::Marker> rows() const;
    double scale() const;
    double xOf(double seconds) const { return m_leading + 20 + seconds * scale(); }
    double playheadTime(const QDateTime& at) const;
    // "no phase", or "phase 2, 3, 5": the phases a row's player moves into.
    QString movesSummary(const QList<std::optional<DrillContent::Point>>& positions) const;
    QList<std::optional<DrillContent::Point>> positions(const DrillContent::Marker& row) const;
    std::optional<Drag> dragging() const { return m_dragging; }
    // The proposal of a chip drag of `translation` points, with the scale the drag began with.
    std::optional<qint64> proposal(int index, double translation, double scaleAtStart) const;
    void setDragging(std::optional<Drag> drag);
    void endDrag();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Chip;
    class RowLabel;

    void refresh();
    void layoutChildren();
    bool moves(const std::optional<DrillContent::Point>& a, const std::optional<DrillContent::Point>& b) const;

    DesktopDiagramState& m_state;
    const double m_rowHeight;
    const double m_leading;
    std::optional<Drag> m_dragging;
    QList<Chip*> m_chips;
    QList<RowLabel*> m_labels;
    QTimer m_ticker;
};
