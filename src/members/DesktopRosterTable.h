#pragma once
// The roster's table: the kit's painted table (BCPaintedTable) with the roster's cells
// (DesktopRosterCells), its rows alternating. Its columns start at their widths at the normal
// text size (the name, positions and account as wide as their widest cells) and grow with the
// text; the last fills what the others leave and is never less than it needs. The number and
// the name stay at the leading edge when the figures scroll sideways, in half the view at most
// (the name narrowed, its texts elided, where both do not fit there).
#include "design/BCPaintedTable.h"

#include <QHash>

#include <utility>

class DesktopRosterCells;
class DesktopRosterModel;

class DesktopRosterTable : public BCPaintedTable {
    Q_OBJECT
public:
    explicit DesktopRosterTable(QWidget* parent = nullptr);

    void setModel(DesktopRosterModel* model);
    DesktopRosterCells* cells() const { return m_cells; }

    // A row's height at the surface's font: a line and its padding, at least 34 (the avatar).
    int rowHeight() const override;
    // Whether a person may drag `column`'s edge: the name, positions and account; the number
    // and the figures keep their widths.
    bool isInteractive(int column) const override;
    // The width the table needs for every column to show whole, the last at its least: an
    // empty inspector beside it gives way before the table is narrower than that.
    int figuresWidth() const;

protected:
    QList<int> fittedWidths(int width) const override;
    void forgetMeasures() override;
    void cellsChanged(const QModelIndex& from, const QModelIndex& to) override;

private:
    DesktopRosterModel* roster() const;
    // The width `column` starts at at the normal text size (its widest cells for the name,
    // positions and account), measured once until the rows or the text change.
    int normalWidth(int column) const;
    // The normal-size width grown with the text size, by no more than its title and cells need.
    int grownWidth(int column, int normal) const;

    DesktopRosterCells* m_cells = nullptr;
    mutable QHash<int, int> m_normalWidths; // by column, until the rows or the text change
    mutable QHash<std::pair<int, int>, int> m_grownWidths; // by column and normal width, likewise
};
