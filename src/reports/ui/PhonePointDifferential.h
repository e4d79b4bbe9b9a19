#pragma once
// The point differential on the report screen: three summary tiles (won, lost, difference),
// the grid of point sources by match or set with a total column whose numbers open their
// touches, and the players' table of points won by own actions against errors.
#include "reports/ReportNumbers.h"
#include "reports/ui/PhoneReportTables.h"

#include <QWidget>
#include <optional>

namespace PhonePointDifferential {
// "Pts", "Err", "+/−".
const QList<PhoneReportTable::Column<Report::PlayerPoints>>& playerColumns();
// A player's "points" or "errors": the cell titled "<name> · <credit>" with the query items
// "credit" and "player"; none for the team row.
std::optional<Report::Cell> creditCell(const std::optional<Report::Cell::Person>& person, const QString& credit);
// The players' table; its team row counts the total's action points against its error points.
PhoneReportTable::Table<Report::PlayerPoints> players(const Report::PointDifferential& report,
                                                       std::optional<QString> viewerID);
// "more won than lost", "more lost than won" or "level".
QString differenceContext(qint64 difference);
extern const char* const legend;
} // namespace PhonePointDifferential

class PhonePointDifferentialView : public QWidget {
    Q_OBJECT
public:
    PhonePointDifferentialView(const Report::PointDifferential& report, std::optional<QString> viewerID,
                               ReportGridView::OpenCell openCell, QWidget* parent = nullptr);

    ReportGridView* sources() const { return m_sources; }
    PhoneReportTableView* playersTable() const { return m_players; }

private:
    ReportGridView* m_sources = nullptr;
    PhoneReportTableView* m_players = nullptr;
};
