#pragma once
// The compact report tables of the report screen: a fixed column of names (or rotations)
// beside a band of number columns that scrolls sideways, one row per person line and a
// closing team row, the viewer's own row highlighted across the whole table. A number that
// stands for recorded touches opens them through the screen's open action. Built on one
// generic table (`PhoneReportTable`) with a fixed column set per report: the box score, a
// skill report, side-out by rotation and the point differential's players.
#include "design/BrindleTokens.h"
#include "reports/ReportCell.h"
#include "reports/ReportColumns.h"
#include "reports/ReportNumbers.h"
#include "reports/desktop/ReportGrid.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BCSurface;
class QScrollArea;

namespace PhoneReportTable {

using Person = Report::Cell::Person;

template <class N>
struct Column {
    QString title; // also the column's identity within its table
    double width = 0;
    bool bold = false;
    std::function<QString(const N&)> value;
    // The cell behind a number, given the row's numbers and person (none on the team row);
    // absent for columns whose numbers never open (rates of nothing, efficiencies, differences).
    std::function<std::optional<Report::Cell>(const N&, const std::optional<Person>&)> cell;
};

template <class N>
struct Row {
    QString id;
    QString name;
    std::optional<qint64> number;
    N numbers;
    bool mine = false;  // the viewer's own line
    bool total = false; // the team row
    std::optional<Person> person;
};

template <class N>
struct Table {
    QString identifier;
    QList<Report::PersonLine<N>> lines;
    N total;
    // The viewer's team-member id on the active team: a line whose team-member id equals it
    // is the viewer's own.
    std::optional<QString> viewerID;
    QList<Column<N>> columns;
    std::function<QString(const N&)> spoken;
    QString nameTitle;
    bool shortNames = true;
};

// One row per line, in order, then the team row "Team".
template <class N>
QList<Row<N>> rows(const Table<N>& table) {
    QList<Row<N>> out;
    for (const auto& line : table.lines) {
        const bool mine = table.viewerID && line.teamMemberId && *table.viewerID == *line.teamMemberId;
        out.append(Row<N>{line.key, line.name, line.number, line.numbers, mine, false, Person(line)});
    }
    out.append(Row<N>{QStringLiteral("team"), QStringLiteral("Team"), std::nullopt, table.total, false, true,
                      std::nullopt});
    return out;
}

// The numbers of a row that open, as (column index, cell): none without an open action; a
// column without a cell maker, or whose text is "0", "0%" or "–", is left out.
template <class N>
QList<std::pair<int, Report::Cell>> cells(const Table<N>& table, const Row<N>& row, bool hasAction) {
    QList<std::pair<int, Report::Cell>> out;
    if (!hasAction)
        return out;
    for (int c = 0; c < table.columns.size(); ++c) {
        const Column<N>& column = table.columns.at(c);
        if (!column.cell || !ReportGrid::opens(column.value(row.numbers), Report::Cell{}, true))
            continue;
        if (auto cell = column.cell(row.numbers, row.person))
            out.append({c, std::move(*cell)});
    }
    return out;
}

// The name as shown: with short names only its last word (the team row always "Team").
QString shownName(const QString& name, bool shortNames, bool total);
// The full name, ", you" for the viewer's row, ": " and the spoken numbers.
template <class N>
QString spokenLabel(const Table<N>& table, const Row<N>& row) {
    return row.name + (row.mine ? QStringLiteral(", you") : QString()) + QStringLiteral(": ") +
           (table.spoken ? table.spoken(row.numbers) : QString());
}

// The drawn form: the name column (hidden from assistive technologies) and the number band
// (its lines speak for the rows). Row height (40), name column (116) and column widths grow
// with the text size like the subheadline style; at an accessibility size the shirt numbers
// are hidden and the name column is at most 168 points wide.
struct Drawn {
    ReportGrid::Model names;
    ReportGrid::Model numbers;
    bool operator==(const Drawn&) const = default;
};
constexpr double rowHeight = 40;
constexpr double nameWidth = 116;
constexpr double accessibleNameWidth = 168;
Drawn drawnParts(const QString& identifier, const QString& nameTitle, bool shortNames,
                 const QList<QString>& titles, const QList<double>& widths, const QList<bool>& bold,
                 const QList<Row<int>>& shape, const QList<QList<QString>>& texts,
                 const QList<QList<std::optional<Report::Cell>>>& rowCells, const QList<QString>& spoken,
                 BC::DynamicTypeSize size);

template <class N>
Drawn drawn(const Table<N>& table, BC::DynamicTypeSize size = BC::DynamicTypeSize::large) {
    QList<QString> titles;
    QList<double> widths;
    QList<bool> bold;
    for (const auto& column : table.columns) {
        titles.append(column.title);
        widths.append(column.width);
        bold.append(column.bold);
    }
    QList<Row<int>> shape;
    QList<QList<QString>> texts;
    QList<QList<std::optional<Report::Cell>>> rowCells;
    QList<QString> spoken;
    for (const Row<N>& row : rows(table)) {
        shape.append(Row<int>{row.id, row.name, row.number, 0, row.mine, row.total, row.person});
        QList<QString> line;
        QList<std::optional<Report::Cell>> lineCells;
        for (const auto& column : table.columns) {
            line.append(column.value(row.numbers));
            lineCells.append(column.cell ? column.cell(row.numbers, row.person) : std::nullopt);
        }
        texts.append(line);
        rowCells.append(lineCells);
        spoken.append(spokenLabel(table, row));
    }
    return drawnParts(table.identifier, table.nameTitle, table.shortNames, titles, widths, bold, shape, texts,
                      rowCells, spoken, size);
}

} // namespace PhoneReportTable

// The box score: "Pts", "K", "E", "TA", "Eff", "SA", "SE", "Rec", "Pos", "Perf", "D", "BS", "+/−".
namespace PhoneBoxScoreTable {
const QList<PhoneReportTable::Column<Report::Numbers>>& columns();
PhoneReportTable::Table<Report::Numbers> table(const Report::BoxScore& boxScore, std::optional<QString> viewerID);
extern const char* const legend;
} // namespace PhoneBoxScoreTable

// A serve, reception or attack report (or a sentence report's rows) by the skill's columns.
namespace PhoneSkillTable {
QList<PhoneReportTable::Column<Report::SkillNumbers>> columns(Report::Kind skill);
PhoneReportTable::Table<Report::SkillNumbers> table(const Report::SkillReport& report, std::optional<QString> viewerID);
} // namespace PhoneSkillTable

// Side-out by rotation: R1…R6, "Unassigned" when it counts a rally, then the team.
namespace PhoneSideOutTable {
PhoneReportTable::Table<Report::RotationNumbers> table(const Report::SideOutReport& report);
extern const char* const legend;
} // namespace PhoneSideOutTable

// The drawn table: the name column beside the number band, on a rounded surface.
class PhoneReportTableView : public QWidget {
    Q_OBJECT
public:
    PhoneReportTableView(const PhoneReportTable::Drawn& drawn, ReportGridView::OpenCell openCell,
                         QWidget* parent = nullptr);

    ReportGridView* names() const { return m_names; }
    ReportGridView* numbers() const { return m_numbers; }

    // Builds the drawn form of `table` (at the environment's text size) and shows it.
    template <class N>
    static PhoneReportTableView* make(const PhoneReportTable::Table<N>& table, ReportGridView::OpenCell openCell,
                                      QWidget* parent);

private:
    ReportGridView* m_names;
    ReportGridView* m_numbers;
    QScrollArea* m_band;
};

namespace PhoneReportTable {
// The user's text size (tracked by a render that reads it).
BC::DynamicTypeSize typeSizeNow();
} // namespace PhoneReportTable

template <class N>
PhoneReportTableView* PhoneReportTableView::make(const PhoneReportTable::Table<N>& table,
                                                 ReportGridView::OpenCell openCell, QWidget* parent) {
    return new PhoneReportTableView(PhoneReportTable::drawn(table, PhoneReportTable::typeSizeNow()),
                                    std::move(openCell), parent);
}
