#pragma once
// The club benchmark matrix: one column per club group after the benchmark column, the
// rows grouped under section bands, each cell with its group's target and floor. It is a
// table view over a small model, so only the cells in view are painted. The highlighted
// cell is the screen's; the matrix reports clicks and keys and paints what it is given.
#include "playercards/ClubBenchmarks.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

class ClubBenchmarkMatrixModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        IdentifierRole = Qt::UserRole + 1, // "club-benchmark-cell-<row key>-<group id>"
        KindRole,                          // a Kind
        RowKeyRole,
        CellRole, // the cell's ClubBenchmarks::Cell, when it holds one
        TextsRole,      // what the cell shows: its target and "from <floor>", or "Not tracked"
        OverriddenRole, // whether a team overrides the cell's value
    };
    enum class Kind { band, header, cell, message };

    explicit ClubBenchmarkMatrixModel(QObject* parent = nullptr);

    void setMatrix(ClubBenchmarks::Matrix matrix, QString noRowsText);
    const ClubBenchmarks::Matrix& matrix() const { return m_matrix; }
    // The model index of a cell (column 0 of the matrix is model column 1), or an invalid one.
    QModelIndex indexOf(const ClubBenchmarks::Position& position) const;
    QModelIndex indexOfIdentifier(const QString& identifier) const;
    std::optional<ClubBenchmarks::Position> positionAt(const QModelIndex& index) const;
    // The model rows that stand for whole-width bands or the no-rows text.
    QList<int> spannedRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Line {
        Kind kind;
        PlayerCards::Section section = PlayerCards::Section::athletics;
        ClubBenchmarks::Row row;
        QList<QStringList> texts; // each cell's TextsRole
    };
    ClubBenchmarks::Matrix m_matrix{{}, {}};
    QList<Line> m_lines;
    QString m_noRowsText;
};

class DesktopClubBenchmarkMatrix : public QTableView {
    Q_OBJECT
public:
    explicit DesktopClubBenchmarkMatrix(QWidget* parent = nullptr);

    ClubBenchmarkMatrixModel* matrixModel() const { return m_model; }
    void setMatrix(ClubBenchmarks::Matrix matrix, const QString& noRowsText);
    // The cell painted as selected; scrolls it into view when `reveal`.
    void setHighlight(std::optional<ClubBenchmarks::Position> position, bool reveal);
    std::optional<ClubBenchmarks::Position> highlight() const { return m_highlight; }
    // The area of a cell in the viewport, for clicks.
    QRect cellRect(const ClubBenchmarks::Position& position) const;

    // Arrow keys, Home and End go to this handler; it answers whether it took the key.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyHandler;

signals:
    void cellChosen(const ClubBenchmarks::Position& position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Columns and rows as wide and tall as their texts need at the text size.
    void fitToText();

    ClubBenchmarkMatrixModel* m_model;
    std::optional<ClubBenchmarks::Position> m_highlight;
};
