#pragma once
// The small views of benchmark boards: a Benchmark's symbol tile, its chip, one ranked
// row and the ranked list (whole, or cut to its first rows keeping the viewer's own).
// Plain views of the values they are given: no state, no loading, no navigation.
#include "design/BrindleTokens.h"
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
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_selected;
};

// One text a board row paints: what it says, its colour token and what it speaks.
struct BenchmarkBoardRowText {
    QString label;
    BCColor colour;
    QString spoken;
    QString text() const { return label; }
    BCColor colorToken() const { return colour; }
    QString accessibleName() const { return spoken.isEmpty() ? label : spoken; }
};

// One ranked row, painted whole (rank circle, initials, name, "You", detail, value and
// change) so that a long board stays one light widget per row.
class BenchmarkBoardRow : public QWidget {
    Q_OBJECT
public:
    BenchmarkBoardRow(const PlayerCards::Board::Entry& entry, const PlayerCards::Benchmark& benchmark,
                      QWidget* parent = nullptr);
    const BenchmarkBoardRowText* valueLabel() const { return &m_value; }
    const BenchmarkBoardRowText* changeLabel() const { return m_change ? &*m_change : nullptr; }
    const BenchmarkBoardRowText* detailLabel() const { return m_detail ? &*m_detail : nullptr; }
    const BenchmarkBoardRowText* rankBadge() const { return &m_rank; }
    const BenchmarkBoardRowText* youBadge() const { return m_you ? &*m_you : nullptr; }
    bool isYou() const { return m_isYou; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_isYou;
    std::optional<qint64> m_rankValue;
    QString m_name;
    BenchmarkBoardRowText m_rank;
    std::optional<BenchmarkBoardRowText> m_you;
    std::optional<BenchmarkBoardRowText> m_detail;
    BenchmarkBoardRowText m_value;
    bool m_hasValue = false;
    std::optional<BenchmarkBoardRowText> m_change;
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
