#pragma once
// The calendar's event table: the kit's painted table (BCPaintedTable) with the calendar's cells
// (CalendarCellDelegate), its date kept at the start edge while the rest scrolls sideways. It
// lays its columns out as the calendar's kit table does (BCDesktopTable): widths given at the
// normal text size and grown with it, the event's title narrowing down to half its width before
// the counts scroll out of view, and the last column filling what the others leave, never less
// than 60; a width a person drags stays (the event's title then no longer narrows). Where even
// so the columns outgrow the view, it goes compact: the answer's symbol beside the time, and the
// place and the counts under the event's title.
#include "design/BCPaintedTable.h"

class CalendarCellDelegate;

class DesktopCalendarTable : public BCPaintedTable {
    Q_OBJECT
public:
    explicit DesktopCalendarTable(QWidget* parent = nullptr);

    // The calendar's table model (DesktopCalendarTableModel), or another of its columns.
    void setModel(QAbstractItemModel* model);

    // A row's height at the surface's font: two lines and their padding, at least 40 (compact:
    // the title's line and one or two smaller ones).
    int rowHeight() const override;
    // Whether the table is compact: its answer drawn as its symbol beside the time, its place and
    // counts under the event's title.
    bool isCompact() const;

protected:
    QList<int> fittedWidths(int width) const override;
    void forgetMeasures() override {
        m_widestTitleWord = -1;
        m_widestPlaceLine = -1;
        m_widestTimeLine = -1;
    }
    void cellsChanged(const QModelIndex& from, const QModelIndex& to) override;
    int leastColumnWidth() const override;
    bool viewportEvent(QEvent* event) override;

private:
    // The compact table's widths: the date's (never less than the time and the answer's symbol
    // take), and the event's the rest.
    QList<int> compactWidths(int width, int date) const;
    // The normal-size width of `column` grown with the text size, by no more than its title
    // and cells need.
    int grownWidth(int column, int normal) const;
    // The widest word of the events' titles, in their font: measured once until the rows,
    // their titles or the font change.
    int widestTitleWord() const;

    // The widest of the rows' place and counts on one line, in their font: measured once until
    // the rows, their places or counts, or the font change.
    int widestPlaceLine() const;
    // Whether every row's place and counts fit an event's cell `eventWidth` wide on one line.
    bool placeLineFits(int eventWidth) const;

    CalendarCellDelegate* m_delegate = nullptr;
    mutable int m_widestTitleWord = -1;
    mutable int m_widestPlaceLine = -1;
    mutable int m_widestTimeLine = -1; // the widest time with the answer's symbol beside it
};
