#pragma once
// The columns and rows the report tables are made of: the skill table's columns with the
// cell behind each openable number, the side-out columns, the point-differential column
// titles and number tones, and the texts that speak a row or a column.
#include "reports/ReportCell.h"
#include "reports/ReportNumbers.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace SkillColumns {

struct Column {
    QString title;
    double width = 0;
    bool headline = false;
    std::function<QString(const Report::SkillNumbers&)> value;
    // Present when the column's numbers open; none stands for the team row.
    std::function<Report::Cell(const std::optional<Report::Cell::Person>&)> cell;
};

// "Tot", the kind's three rates, then one column per quality; empty for other kinds.
QList<Column> columns(Report::Kind kind);

} // namespace SkillColumns

// "24 receptions: 5 Perfect, 7 Positive, …, 50% positive, 21% perfect"; empty for other kinds.
QString skillRowAccessibilityText(const Report::SkillNumbers& numbers, Report::Kind kind);
// The quality's word in a skill table of `kind` ("Ace", "Kill", "Blocked", …).
QString skillQualityWord(ScoutQuality quality, Report::Kind kind);

namespace SideOutColumns {

struct Column {
    QString title;
    double width = 0;
    bool headline = false;
    std::function<QString(const Report::RotationNumbers&)> value;
    Report::Cell::Phase phase = Report::Cell::Phase::sideOut;
    QString label;

    // The cell of this column's number in a row; `team` for the team total row.
    Report::Cell cell(const Report::RotationNumbers& row, bool team) const;
};

// "SO", "1st", "Rec", "BP", "Srv".
const QList<Column>& columns();

} // namespace SideOutColumns

// "side-out 55% of 40 receptions, first ball 38%, break points 30% of 37 serves".
QString sideOutSummary(const Report::RotationNumbers& numbers);
// "12 points, 8 kills of 20 attacks, efficiency .250, …, 2 stuff blocks".
QString boxScoreSummary(const Report::Numbers& numbers);
// "25 won (12 kills, …), 20 lost (…), difference +5".
QString pointsSummary(const Report::Points& points);

namespace PointDifferentialText {

// "Set 2"; a match's day and short month (short form) or its title (long form); empty
// when no match of the report has the column's event.
QString columnTitle(const Report::Points& column, const QList<Report::Match>& matches, bool longForm,
                    const QLocale& locale = QLocale());

} // namespace PointDifferentialText

namespace PointRows {

// How a point-differential number is drawn; the views map it to their colour tokens.
enum class Tone { ink, subtle, success, danger };

struct Row {
    QString id;
    QString title;
    bool isTotal = false;
    std::function<qint64(const Report::Points&)> count;
    bool signed_ = false;
    std::optional<Report::Cell> cell;

    Tone tone(const Report::Points& column) const;
};

// "Points won" and its five sources, "Points lost" and its nine, then "Difference".
const QList<Row>& rows();

} // namespace PointRows
