#pragma once
// The roster's table: the kit's painted table (BCPaintedTable) with the roster's cells
// (DesktopRosterCells), its rows alternating. Its columns start at their widths at the normal
// text size (the name, positions and account as wide as their widest cells) and grow with the
// text; the last fills what the others leave and is never less than it needs. The number and
// the name stay at the leading edge when the figures scroll sideways, in half the view at most
// (the name narrowed, its texts elided, where both do not fit there).
//
// A table that folds where narrow (the roster's own) goes narrow instead at an accessibility
// size where its columns outgrow the view and the kept number and name would take more than
// half of it (the largest text in a small window): the positions,
// the account and the figures take no width and stand on smaller, muted lines under the name,
// so that nothing it shows needs a sideways scroll.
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

    // Whether the table goes narrow where its columns outgrow it at an accessibility size.
    void setFoldsWhenNarrow(bool folds);
    // Whether it is narrow now: the columns after the name folded under it.
    bool isNarrow() const { return m_narrow; }
    // Narrow, whether `column` is one of those folded under the name (it takes no width).
    bool isFolded(int column) const;
    // The texts a narrow row draws under its name: its positions, account and figures, each as
    // it reads out of its column ("Points: 40"), on as few lines of the name's width as they
    // fit on; none while the table is wide.
    QStringList foldedLines(int row) const;
    // The least width a narrow table shows its rows in: the number and a name whose folded
    // texts take two lines at most, for the rows measured for a column's width.
    int narrowLeast() const;
    // The room the folded lines keep from the name cell's sides.
    static int foldedMargin(const QWidget* table);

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

    // `column`'s width while the table is wide (the last at its least).
    int wideWidth(int column) const;
    // The widths of a narrow table: the number's, and the name's the rest.
    QList<int> narrowWidths(int width, int jersey) const;
    // Whether a drag of `column`'s edge gives it a width while the table is wide.
    bool dragsWidth(int column) const;
    // The folded texts of `row`, each as it reads out of its column.
    QStringList foldedParts(int row) const;
    // The folded texts' room across a name's cell `nameWidth` wide.
    int foldedWidth(int nameWidth) const;

    DesktopRosterCells* m_cells = nullptr;
    bool m_foldsWhenNarrow = false;
    mutable bool m_narrow = false;
    // Narrow, the most folded lines a measured row takes, which every row is made tall enough for.
    mutable int m_foldedLineCount = 0;
    mutable QHash<int, int> m_normalWidths; // by column, until the rows or the text change
    mutable QHash<std::pair<int, int>, int> m_grownWidths; // by column and normal width, likewise
};
