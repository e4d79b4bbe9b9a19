#pragma once
// The tables of the desktop report detail as drawn grids: the box score in its five skill
// groups, a skill report (or a sentence report) by quality, side-out by rotation, and the
// point differential's sources and players. Each is built from a loaded report alone; the
// numbers are the server's, these functions only format, colour and link them.
#include "reports/ReportColumns.h"
#include "reports/desktop/ReportGrid.h"

#include <QLocale>
#include <functional>

namespace DesktopBoxScore {

struct Column {
    QString title;
    double width = 0;
    std::function<QString(const Report::Numbers&)> value;
    std::function<ReportGrid::Tone(const Report::Numbers&, const QString& text)> tone; // none: the default tone
    std::function<Report::Cell(const std::optional<Report::Cell::Person>&)> cell;   // none: opens nothing
};
struct Group {
    QString title;
    QList<Column> columns;
};

// Attack, Serve, Reception, Dig, Block and the untitled points group.
const QList<Group>& groups();
ReportGrid::Model grid(const Report::BoxScore& boxScore);

} // namespace DesktopBoxScore

namespace DesktopReportTone {
// Secondary for exactly "0", else ink.
ReportGrid::Tone count(const QString& text);
// Secondary when absent; success from 0.2; danger below 0.05; else ink.
ReportGrid::Tone efficiency(std::optional<double> value);
// Success above 0, danger below, ink at 0.
ReportGrid::Tone signedValue(qint64 value);
} // namespace DesktopReportTone

namespace DesktopSkillGrid {
ReportGrid::Model grid(Report::Kind skill, const QList<Report::PersonLine<Report::SkillNumbers>>& lines,
                       const Report::SkillNumbers& total, const QString& nameTitle);
// The header tooltip of a column: the quality's word for a quality code, else empty.
QString help(const QString& title, Report::Kind skill);
} // namespace DesktopSkillGrid

namespace DesktopSideOutGrid {
ReportGrid::Model grid(const Report::SideOutReport& report);
// A rotation or unassigned line with more than 3 receptions and a side-out rate under 50 %.
bool isWeak(const Report::RotationNumbers& numbers);
QString help(const QString& title);
extern const char* const footnote;
} // namespace DesktopSideOutGrid

namespace DesktopPointDifferential {
// Only the total with fewer than two columns; otherwise every column and then the total.
QList<Report::Points> shownColumns(const Report::PointDifferential& report);
ReportGrid::Model sources(const Report::PointDifferential& report, const QLocale& locale = QLocale());
ReportGrid::Model players(const Report::PointDifferential& report);
} // namespace DesktopPointDifferential
