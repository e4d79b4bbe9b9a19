/*
 * Turns reports into two-part tables in stages. The table() functions pick the lines, team
 * numbers, columns and spoken text for one kind of report; the drawn() template then evaluates the
 * columns into plain strings and cells, and drawnParts() lays these out as two grid models, one
 * for names and one for numbers. PhoneReportTableView finally sets the two grids side by side.
 * Both models must describe the same rows in the same order, since separate widgets draw the
 * halves of each row.
 */
#include "reports/ui/PhoneReportTables.h"

#include "design/BCEnvironment.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSurface.h"

#include <QHBoxLayout>
#include <limits>

using namespace Report;
using PhoneReportTable::Column;
using PhoneReportTable::Person;
using ReportGrid::Align;
using ReportGrid::Line;
using ReportGrid::Tone;
using ReportGrid::Value;
using ReportGrid::Weight;

namespace {

constexpr double kPhoneTableSide = 12;

// A cell maker of the skill tables: the touches of a skill with these qualities (none: all),
// without the excepted ones, for the row's person or the team.
std::function<std::optional<Cell>(const Numbers&, const std::optional<Person>&)>
phoneTouches(ScoutSkill skill, QList<ScoutQuality> qualities, QList<ScoutQuality> except, QString label) {
    // Everything is captured by copy because the maker is stored in a static column list and runs
    // long after this call has returned. The row's numbers are ignored: the cell depends on the
    // filter and the person alone, so the filter has to match what the column counts.
    return [=](const Numbers&, const std::optional<Person>& person) -> std::optional<Cell> {
        return Cell::skill(skill, qualities, except, person, label);
    };
}

QString phoneCount(qint64 value) {
    return QString::number(value);
}

// points − point errors, held at the ends of the 64-bit range.
qint64 phoneDifference(qint64 a, qint64 b) {
    qint64 out = 0;
    // The sign of b tells which end was passed. Subtracting a negative number can only overflow
    // upwards, so the maximum minus −1 stays at the maximum; subtracting a positive one can only
    // overflow downwards, so the minimum minus 1 stays at the minimum.
    if (qSubOverflow(a, b, &out))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

} // namespace

namespace PhoneReportTable {

QString shownName(const QString& name, bool shortNames, bool total) {
    if (total || !shortNames)
        return name;
    // Skipping empty parts keeps a trailing or doubled space from producing an empty last word:
    // "Ana Maria Silva " gives "Silva". A name that is empty or only spaces has no words and is
    // returned unchanged. One-word names such as "R1" come out as they are.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.last();
}

// Works on strings and cells instead of the report's number types, so one compiled function serves
// every table. The lists run in parallel: titles, widths and bold have one entry per column;
// shape, texts, rowCells and spoken have one per row, and each inner list has one per column. They
// are indexed without a length check, so a caller must fill them together, as drawn() does.
Drawn drawnParts(const QString& identifier, const QString& nameTitle, bool shortNames, const QList<QString>& titles,
                 const QList<double>& widths, const QList<bool>& bold, const QList<Row<int>>& shape,
                 const QList<QList<QString>>& texts, const QList<QList<std::optional<Cell>>>& rowCells,
                 const QList<QString>& spoken, BC::DynamicTypeSize size) {
    Drawn drawn;
    const bool accessibilitySize = BC::isAccessibilitySize(size);
    const double height = BC::scaled(rowHeight, BC::TextStyle::subheadline, size);
    // Scaling 100 and dividing by 100 gives one factor for all columns, used for header and rows
    // alike so that they stay aligned. If 100 grows to 120, the factor is 1.2 and a column 40 wide
    // becomes 48.
    const double columnScale = BC::scaled(100, BC::TextStyle::subheadline, size) / 100;
    double width = BC::scaled(nameWidth, BC::TextStyle::subheadline, size);
    if (accessibilitySize)
        width = std::min(width, accessibleNameWidth);
    drawn.names.identifier = identifier + QStringLiteral("Names");
    drawn.names.bare = true;
    drawn.names.accessibilityHidden = true;
    Value nameHeader{nameTitle, width, Align::leading, Tone::secondary};
    nameHeader.leadingPadding = kPhoneTableSide;
    drawn.names.header = {{nameHeader}};

    drawn.numbers.identifier = identifier;
    drawn.numbers.bare = true;
    QList<Value> header;
    double bandWidth = 0;
    for (int c = 0; c < titles.size(); ++c) {
        header.append(Value{titles.at(c), widths.at(c) * columnScale, Align::center, Tone::secondary});
        bandWidth += widths.at(c) * columnScale;
    }
    drawn.numbers.header = {header};
    // The side margin is added once, after the last column. Columns of 46, 46 and 52 at factor 1
    // give 144, and 156 with the margin.
    drawn.numbers.fixedWidth = bandWidth + kPhoneTableSide;

    // Each row becomes one line in either grid. Id, minimum height, highlight and divider are set
    // alike on both; changing one side alone would break the row's alignment or cut its highlight
    // in half.
    for (int r = 0; r < shape.size(); ++r) {
        const Row<int>& row = shape.at(r);
        Line names;
        names.id = row.id;
        names.minHeight = height;
        names.selected = row.mine;
        names.dividerBefore = row.total; // the rule between the last line and the team row
        Value name{shownName(row.name, shortNames, row.total), width, Align::leading, Tone::ink,
                   row.mine || row.total ? Weight::semibold : Weight::regular};
        name.leadingPadding = kPhoneTableSide;
        if (row.number && !accessibilitySize)
            name.badge = QString::number(*row.number);
        names.values = {name};
        drawn.names.lines.append(names);

        Line numbers;
        numbers.id = row.id;
        numbers.minHeight = height;
        numbers.selected = row.mine;
        numbers.dividerBefore = row.total;
        // The spoken text already begins with the full name, so this line can stand for the whole
        // row while the name grid is hidden.
        numbers.accessibleText = spoken.at(r);
        for (int c = 0; c < titles.size(); ++c) {
            // The viewer's own row makes only the name semibold; its numbers follow the column's
            // weight. In the team row every number is semibold.
            Value value{texts.at(r).at(c), widths.at(c) * columnScale, Align::center, Tone::ink,
                        bold.at(c) || row.total ? Weight::semibold : Weight::regular};
            value.cell = rowCells.at(r).at(c);
            numbers.values.append(value);
        }
        drawn.numbers.lines.append(numbers);
    }
    return drawn;
}

BC::DynamicTypeSize typeSizeNow() {
    return BCEnvironment::instance().typeSize();
}

} // namespace PhoneReportTable

namespace PhoneBoxScoreTable {

const char* const legend =
    "Pts: points won. K, E, TA: kills, attack errors (blocked included) and attacks. Eff: (K \u2212 E) \u00f7 TA. "
    "SA, SE: aces and serve errors. Rec: receptions; Pos and Perf: the share that was positive or perfect. "
    "D: digs. BS: stuff blocks. +/\u2212: points won minus points given away by errors.";

const QList<Column<Numbers>>& columns() {
    using Q = ScoutQuality;
    using S = ScoutSkill;
    // A column's count and its cell must cover the same touches. "E" adds errors and blocked
    // attacks, so 3 and 2 show 5, and its cell asks for both error and poor attacks. "D" takes all
    // dig touches except errors. "Pts", "Eff" and "+/−" have no cell maker, so they do not open.
    static const QList<Column<Numbers>> all{
        {QStringLiteral("Pts"), 40, true, [](const Numbers& n) { return phoneCount(n.points); }, {}},
        {QStringLiteral("K"), 38, false, [](const Numbers& n) { return phoneCount(n.attack.kills); },
         phoneTouches(S::attack, {Q::perfect}, {}, QStringLiteral("Kills"))},
        {QStringLiteral("E"), 38, false, [](const Numbers& n) { return phoneCount(n.attack.errors + n.attack.blocked); },
         phoneTouches(S::attack, {Q::error, Q::poor}, {}, QStringLiteral("Attack errors and blocked attacks"))},
        {QStringLiteral("TA"), 40, false, [](const Numbers& n) { return phoneCount(n.attack.total); },
         phoneTouches(S::attack, {}, {}, QStringLiteral("Attacks"))},
        {QStringLiteral("Eff"), 54, false, [](const Numbers& n) { return efficiencyText(n.attackEfficiency); }, {}},
        {QStringLiteral("SA"), 38, false, [](const Numbers& n) { return phoneCount(n.serve.aces); },
         phoneTouches(S::serve, {Q::perfect}, {}, QStringLiteral("Aces"))},
        {QStringLiteral("SE"), 38, false, [](const Numbers& n) { return phoneCount(n.serve.errors); },
         phoneTouches(S::serve, {Q::error}, {}, QStringLiteral("Serve errors"))},
        {QStringLiteral("Rec"), 40, false, [](const Numbers& n) { return phoneCount(n.reception.total); },
         phoneTouches(S::reception, {}, {}, QStringLiteral("Receptions"))},
        {QStringLiteral("Pos"), 52, false, [](const Numbers& n) { return percentText(n.receptionPositiveRate); },
         phoneTouches(S::reception, {Q::perfect, Q::positive}, {}, QStringLiteral("Positive receptions"))},
        {QStringLiteral("Perf"), 52, false, [](const Numbers& n) { return percentText(n.receptionPerfectRate); },
         phoneTouches(S::reception, {Q::perfect}, {}, QStringLiteral("Perfect receptions"))},
        {QStringLiteral("D"), 38, false, [](const Numbers& n) { return phoneCount(n.dig.digs); },
         phoneTouches(S::dig, {}, {Q::error}, QStringLiteral("Digs"))},
        {QStringLiteral("BS"), 38, false, [](const Numbers& n) { return phoneCount(n.block.points); },
         phoneTouches(S::block, {Q::perfect}, {}, QStringLiteral("Stuff blocks"))},
        {QStringLiteral("+/\u2212"), 46, false,
         [](const Numbers& n) { return signedText(phoneDifference(n.points, n.pointErrors)); }, {}},
    };
    return all;
}

PhoneReportTable::Table<Numbers> table(const BoxScore& boxScore, std::optional<QString> viewerID) {
    PhoneReportTable::Table<Numbers> out;
    out.identifier = QStringLiteral("boxScore");
    out.lines = boxScore.players;
    // The team row comes from the report's own total and is not summed from the player lines.
    out.total = boxScore.total;
    out.viewerID = std::move(viewerID);
    out.columns = columns();
    out.spoken = [](const Numbers& n) { return boxScoreSummary(n); };
    out.nameTitle = QStringLiteral("Player");
    return out;
}

} // namespace PhoneBoxScoreTable

namespace PhoneSkillTable {

QList<Column<SkillNumbers>> columns(Kind skill) {
    QList<Column<SkillNumbers>> out;
    for (const SkillColumns::Column& column : SkillColumns::columns(skill)) {
        Column<SkillNumbers> converted{column.title, column.width, column.headline, column.value, {}};
        // The maker is wrapped only when there is one. A wrapper around an empty function would
        // itself count as present, so drawn() would call it and the empty function inside would
        // throw.
        if (column.cell)
            converted.cell = [make = column.cell](const SkillNumbers&, const std::optional<Person>& person)
                -> std::optional<Cell> { return make(person); };
        out.append(std::move(converted));
    }
    return out;
}

PhoneReportTable::Table<SkillNumbers> table(const SkillReport& report, std::optional<QString> viewerID) {
    PhoneReportTable::Table<SkillNumbers> out;
    out.identifier = QStringLiteral("skillReport");
    out.lines = report.players;
    out.total = report.total;
    out.viewerID = std::move(viewerID);
    out.columns = columns(report.skill);
    out.spoken = [skill = report.skill](const SkillNumbers& n) { return skillRowAccessibilityText(n, skill); };
    out.nameTitle = QStringLiteral("Player");
    return out;
}

} // namespace PhoneSkillTable

namespace PhoneSideOutTable {

const char* const legend =
    "SO: Rallies won when receiving. 1st: won with the first attack after reception. BP: Rallies won when serving. "
    "Unassigned Rallies have no rotation of the Team recorded.";

PhoneReportTable::Table<RotationNumbers> table(const SideOutReport& report) {
    PhoneReportTable::Table<RotationNumbers> out;
    out.identifier = QStringLiteral("sideOut");
    // Rotations borrow the person line so that the generic table can show them. No team-member id
    // or viewer id is set, so no rotation is ever highlighted as the viewer's own.
    const auto line = [](const RotationNumbers& numbers) {
        PersonLine<RotationNumbers> person;
        person.key = numbers.id();
        person.name = numbers.rotation ? QStringLiteral("R") + QString::number(*numbers.rotation)
                                       : QStringLiteral("Unassigned");
        person.numbers = numbers;
        return person;
    };
    for (const RotationNumbers& rotation : report.rotations)
        out.lines.append(line(rotation));
    // The line for unassigned rallies appears from the first rally received or served: 0 and 1
    // show it, 0 and 0 leave it out.
    if (report.unassigned.received + report.unassigned.served >= 1)
        out.lines.append(line(report.unassigned));
    out.total = report.total;
    for (const SideOutColumns::Column& column : SideOutColumns::columns())
        out.columns.append(Column<RotationNumbers>{
            column.title, column.width, column.headline, column.value,
            [column](const RotationNumbers& numbers, const std::optional<Person>& person) -> std::optional<Cell> {
                // A missing person marks the team row, because rows() gives a person to every
                // other line; the flag passed on is therefore true for the team alone. Which
                // rotation is meant comes from the numbers. The column is captured by copy, as the
                // loop variable is gone when this runs.
                return column.cell(numbers, !person.has_value());
            }});
    out.spoken = [](const RotationNumbers& n) { return sideOutSummary(n); };
    out.nameTitle = QStringLiteral("Rotation");
    return out;
}

} // namespace PhoneSideOutTable

PhoneReportTableView::PhoneReportTableView(const PhoneReportTable::Drawn& drawn, ReportGridView::OpenCell openCell,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(drawn.numbers.identifier + QStringLiteral("Table"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, this);
    outer->addWidget(surface);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_names = new ReportGridView(drawn.names, {}, surface);
    // Both halves are aligned to the top because the band becomes taller than the names when its
    // scroll bar shows; centring would then shift the rows against each other.
    row->addWidget(m_names, 0, Qt::AlignTop);
    // The numbers scroll sideways in a band as tall as they are, and its scroll bar while it shows.
    auto* band = new BCSidewaysStrip(surface);
    m_band = band;
    m_numbers = new ReportGridView(drawn.numbers, std::move(openCell));
    band->setContent(m_numbers); // the surface shows through
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps the band from growing wider than its columns; when there is less room it shrinks and
    // scrolls.
    band->setMaximumWidth(m_numbers->sizeHint().width());
    row->addWidget(m_band, 1, Qt::AlignTop);
    // Takes the width left over once the band has reached its maximum, so names and numbers stay
    // together at the leading edge.
    row->addStretch(0);
}
