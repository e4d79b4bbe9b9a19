#pragma once
// The first card of a Benchmark's detail: the latest counted result, its change since the
// result before, the distance to the Target, a Floor-to-Target bar, the history chart with
// the Target across it, and where the Target comes from. Draws one history; no state.
#include "design/BCSurface.h"
#include "playercards/BenchmarkBoard.h"
#include "playercards/BenchmarkViewText.h"

class QPainterPath;
class QPen;

class BCTextLabel;

// The progress from the Floor to the Target as a filled capsule.
class BenchmarkTargetBar : public QWidget {
    Q_OBJECT
public:
    explicit BenchmarkTargetBar(double progress, QWidget* parent = nullptr);
    double progress() const { return m_progress; }
    // The fill's width on a track of `trackWidth`: never under 10 points while above 0.
    static double fillWidth(double progress, double trackWidth);
    QSize sizeHint() const override { return {200, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
};

// Every result in its own column, the Target as a dashed rule, values under the points and
// day labels along the bottom.
class BenchmarkHistoryChart : public QWidget {
    Q_OBJECT
public:
    explicit BenchmarkHistoryChart(PlayerCards::BenchmarkHistory history, QWidget* parent = nullptr);
    std::pair<double, double> domain() const { return m_domain; }
    QSize sizeHint() const override { return {320, 170}; }
    QSize minimumSizeHint() const override { return {120, 170}; }
    // QPainter::drawText(r, Qt::AlignCenter, text) for a one-line label, drawing the same
    // pixels from a layout kept per text and font.
    static void drawLabel(QPainter& p, const QRectF& r, const QString& text);
    // QPainter::drawPath(curve) with `pen` and no brush, drawing the same pixels from an
    // outline kept per curve and pen where it can.
    static void strokeCurve(QPainter& p, const QPainterPath& curve, const QPen& pen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerCards::BenchmarkHistory m_history;
    std::pair<double, double> m_domain;
    // Each result's texts, made once: painting and the spoken description share them.
    QList<PlayerCards::SummaryText::ChartLabel> m_labels;
};

class BenchmarkSummaryCard : public BCSurface {
    Q_OBJECT
public:
    explicit BenchmarkSummaryCard(const PlayerCards::BenchmarkHistory& history, QWidget* parent = nullptr);

    BCTextLabel* valueLabel() const { return m_value; }
    BCTextLabel* unitLabel() const { return m_unit; }
    BCTextLabel* changeLabel() const { return m_change; }
    BCTextLabel* targetStatusLabel() const { return m_targetStatus; }
    BenchmarkTargetBar* targetBar() const { return m_bar; }
    BenchmarkHistoryChart* chart() const { return m_chart; }
    QWidget* personalBestBadge() const { return m_personalBest; }
    QWidget* targetSourceLine() const { return m_source; }
    BCTextLabel* emptyTitle() const { return m_emptyTitle; }

private:
    BCTextLabel* m_value = nullptr;
    BCTextLabel* m_unit = nullptr;
    BCTextLabel* m_change = nullptr;
    BCTextLabel* m_targetStatus = nullptr;
    BenchmarkTargetBar* m_bar = nullptr;
    BenchmarkHistoryChart* m_chart = nullptr;
    QWidget* m_personalBest = nullptr;
    QWidget* m_source = nullptr;
    BCTextLabel* m_emptyTitle = nullptr;
};
