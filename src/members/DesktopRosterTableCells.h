#pragma once
// The roster's cells as its table draws them: the name beside its avatar (a ring round the
// signed-in member's, "Coach" after a coach's name), the positions as a pill and codes, the
// other columns as the stock cells draw them. Every roster table shares the advances of the
// texts it has measured, so a table made again shapes only the texts none has measured yet.
#include <QStyledItemDelegate>

class DesktopRosterModel;

class DesktopRosterCells : public QStyledItemDelegate {
public:
    static DesktopRosterCells* make(QObject* parent = nullptr);

    // The width of the widest positions cell, at least `least`, read from the rows themselves.
    virtual int positionsColumnWidth(const DesktopRosterModel& model, int least, bool grid) const = 0;
    // The width of the widest name cell, at least `least`, each name shaped only where it could
    // make the column wider.
    virtual int nameColumnWidth(const DesktopRosterModel& model, int least, bool grid) const = 0;

protected:
    using QStyledItemDelegate::QStyledItemDelegate;
};
