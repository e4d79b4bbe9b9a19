#pragma once
// The small views of benchmark boards: a Benchmark's symbol tile, its chip, one ranked
// row and the ranked list (whole, or cut to its first rows keeping the viewer's own).
// Plain views of the values they are given: no state, no loading, no navigation.
#include "playercards/BenchmarkBoard.h"

#include <QAbstractButton>
#include <QWidget>
#include <optional>

class BCTextLabel;

class BenchmarkIconTile : public QWidget {
    Q_OBJECT
public:
    explicit BenchmarkIconTile(QString symbol, double side = 40, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_side;
};

class BenchmarkChip : public QAbstractButton {
    Q_OBJECT
public:
    BenchmarkChip(const PlayerCards::Benchmark& benchmark, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_selected;
};

class BenchmarkBoardRow : public QWidget {
    Q_OBJECT
public:
    BenchmarkBoardRow(const PlayerCards::Board::Entry& entry, const PlayerCards::Benchmark& benchmark,
                      QWidget* parent = nullptr);
    BCTextLabel* valueLabel() const { return m_value; }
    BCTextLabel* changeLabel() const { return m_change; }
    BCTextLabel* detailLabel() const { return m_detail; }
    QWidget* rankBadge() const { return m_rank; }
    QWidget* youBadge() const { return m_you; }
    bool isYou() const { return m_isYou; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isYou;
    QWidget* m_rank;
    QWidget* m_you = nullptr;
    BCTextLabel* m_detail = nullptr;
    BCTextLabel* m_value;
    BCTextLabel* m_change = nullptr;
};

class BenchmarkBoardList : public QWidget {
    Q_OBJECT
public:
    BenchmarkBoardList(const PlayerCards::Board& board, std::optional<qsizetype> limit, QWidget* parent = nullptr);
    QList<BenchmarkBoardRow*> rows() const { return m_rows; }
    BCTextLabel* emptyText() const { return m_empty; }

private:
    QList<BenchmarkBoardRow*> m_rows;
    BCTextLabel* m_empty = nullptr;
};
