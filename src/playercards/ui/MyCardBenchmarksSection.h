#pragma once
// The Benchmarks of a member's own card: each with its latest value and how it compares
// with the previous result; a row asks for the Benchmark's detail.
#include "playercards/PlayerCard.h"

#include <QAbstractButton>
#include <QWidget>

class BCTextLabel;

class MyCardBenchmarkRow : public QAbstractButton {
    Q_OBJECT
public:
    MyCardBenchmarkRow(const PlayerCards::Benchmark& benchmark, const std::optional<PlayerCards::Card::Row>& row,
                       QWidget* parent = nullptr);
    BCTextLabel* statusLabel() const { return m_status; }
    BCTextLabel* valueLabel() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    BCTextLabel* m_status;
    BCTextLabel* m_value = nullptr;
};

class MyCardBenchmarksSection : public QWidget {
    Q_OBJECT
public:
    explicit MyCardBenchmarksSection(const PlayerCards::CardView& view, QWidget* parent = nullptr);
    QList<MyCardBenchmarkRow*> rows() const { return m_rows; }

signals:
    // The row of a Benchmark was pressed: its detail should open.
    void benchmarkRequested(const QString& benchmarkID);

private:
    QList<MyCardBenchmarkRow*> m_rows;
};
