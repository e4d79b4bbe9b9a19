/*
 * Turns computed report numbers into grid models for the box score, the skill reports, side-out by
 * rotation and the point differential. Each builder lays out its header and then its lines from
 * the same column order, which keeps titles over their values. Texts are formatted first, then
 * given a width, a tone, a weight and, where one exists, the cell behind the number. Player and
 * rotation grids close with a Team line below a divider, while the point sources put their totals
 * in the last column. The box score's column list is built once and shared; otherwise the builders
 * work from their arguments.
 */
#include "reports/desktop/DesktopReportTables.h"
#include "base/Counted.h"

#include "records/Positions.h"

using namespace Report;
using ReportGrid::Align;
using ReportGrid::Line;
using ReportGrid::Tone;
using ReportGrid::Value;
using ReportGrid::Weight;

namespace {

using Person = std::optional<Cell::Person>;

// Makes the function a column later calls with a line's person to get its cell. Everything is
// captured by value because the result is stored in a column and outlives these parameters. The
// person stays an argument since one column serves the player lines as well as the Team line,
// which passes none.
std::function<Cell(const Person&)> touches(ScoutSkill skill, QList<ScoutQuality> qualities, QList<ScoutQuality> except,
                                           QString label) {
    return [=](const Person& person) { return Cell::skill(skill, qualities, except, person, label); };
}

QString count(qint64 value) {
    return QString::number(value);
}

// The three leading cells of the box score and the skill grid: number, name, sets.
QList<Value> leadingValues(const std::optional<qint64>& number, const QString& name,
                           const std::optional<QString>& position, qint64 sets) {
    // A missing number gives blank text instead of dropping the value, so the Team line keeps the
    // same three leading columns as the players.
    Value shirt{number ? QString::number(*number) : QString(), 30, Align::trailing, Tone::secondary};
    Value person{name, 148, Align::leading, Tone::ink};
    person.leadingPadding = 10;
    if (position && !position->isEmpty())
        person.badge = positionAbbreviation(*position);
    Value setCount{QLocale().toString(sets), 34, Align::center, Tone::ink};
    return {shirt, person, setCount};
}

// Widths, alignment and the name's padding repeat those in leadingValues. Change both together, or
// the titles no longer stand over their values.
QList<Value> leadingHeader(const QString& nameTitle) {
    Value name{nameTitle, 148, Align::leading, Tone::secondary};
    name.leadingPadding = 10;
    return {Value{QStringLiteral("#"), 30, Align::trailing, Tone::secondary}, name,
            Value{QStringLiteral("Sets"), 34, Align::center, Tone::secondary}};
}

// Raises only values still at regular weight, so it has to run after a line's own weights are set.
// On the Team line of the box score, Pts stays bold while its neighbours become semibold.
void weigh(QList<Value>& values, Weight weight) {
    for (Value& value : values)
        if (value.weight == Weight::regular)
            value.weight = weight;
}

const QString kTeam = QStringLiteral("Team");

} // namespace

namespace DesktopReportTone {

// Judges the finished text, not a number: just the exact string "0" is muted, and any other text,
// including an empty one, gets the ink tone.
Tone count(const QString& text) {
    return text == QLatin1String("0") ? Tone::secondary : Tone::ink;
}

// The upper limit is inclusive and the lower one exclusive: 0.2 gives success, 0.05 gives ink and
// 0.04 gives danger. A missing value is kept apart from a poor one: it is secondary, while an
// efficiency of 0 is danger.
Tone efficiency(std::optional<double> value) {
    if (!value)
        return Tone::secondary;
    if (*value >= 0.2)
        return Tone::success;
    if (*value < 0.05)
        return Tone::danger;
    return Tone::ink;
}

Tone signedValue(qint64 value) {
    return value > 0 ? Tone::success : value < 0 ? Tone::danger : Tone::ink;
}

} // namespace DesktopReportTone

namespace DesktopBoxScore {

// Each column gives its title, width, text function, tone function and cell function, in that
// order. An empty tone function makes boxValues use the tone for counts, and an empty cell
// function leaves the number without touches to open. The header and the lines both walk this
// list, so adding or moving a column here changes them together.
const QList<Group>& groups() {
    using Q = ScoutQuality;
    using S = ScoutSkill;
    // Built on the first call and then returned by reference for the rest of the program. Its
    // functions must therefore capture nothing from a single report; numbers and person arrive as
    // arguments.
    static const QList<Group> all = [] {
        const auto ta = QStringLiteral("TA");
        QList<Group> out;
        // E adds blocked attacks to errors, so 3 errors and 2 blocked attacks show 5, and its cell
        // asks for the error and poor qualities to cover both. A change to the sum needs the same
        // change to the qualities. Eff hands its number to the tone function, because the fallback
        // would see only the formatted text.
        out.append({QStringLiteral("Attack"),
                    {{QStringLiteral("K"), 38, [](const Numbers& n) { return count(n.attack.kills); }, {},
                      touches(S::attack, {Q::perfect}, {}, QStringLiteral("Kills"))},
                     {QStringLiteral("E"), 38,
                      [](const Numbers& n) { return count(n.attack.errors + n.attack.blocked); }, {},
                      touches(S::attack, {Q::error, Q::poor}, {}, QStringLiteral("Attack errors and blocked attacks"))},
                     {ta, 38, [](const Numbers& n) { return count(n.attack.total); }, {},
                      touches(S::attack, {}, {}, QStringLiteral("Attacks"))},
                     {QStringLiteral("Eff"), 52, [](const Numbers& n) { return efficiencyText(n.attackEfficiency); },
                      [](const Numbers& n, const QString&) { return DesktopReportTone::efficiency(n.attackEfficiency); },
                      {}}}});
        out.append({QStringLiteral("Serve"),
                    {{QStringLiteral("SA"), 38, [](const Numbers& n) { return count(n.serve.aces); }, {},
                      touches(S::serve, {Q::perfect}, {}, QStringLiteral("Aces"))},
                     {QStringLiteral("SE"), 38, [](const Numbers& n) { return count(n.serve.errors); }, {},
                      touches(S::serve, {Q::error}, {}, QStringLiteral("Serve errors"))},
                     {ta, 38, [](const Numbers& n) { return count(n.serve.total); }, {},
                      touches(S::serve, {}, {}, QStringLiteral("Serves"))}}});
        // Pos and Perf show rates, yet their cells ask only for the touches of the named
        // qualities, not for all receptions. Perfect receptions belong to both, so what Perf opens
        // is also part of what Pos opens.
        out.append({QStringLiteral("Reception"),
                    {{ta, 38, [](const Numbers& n) { return count(n.reception.total); }, {},
                      touches(S::reception, {}, {}, QStringLiteral("Receptions"))},
                     {QStringLiteral("Pos"), 52, [](const Numbers& n) { return percentText(n.receptionPositiveRate); },
                      {}, touches(S::reception, {Q::perfect, Q::positive}, {}, QStringLiteral("Positive receptions"))},
                     {QStringLiteral("Perf"), 52, [](const Numbers& n) { return percentText(n.receptionPerfectRate); },
                      {}, touches(S::reception, {Q::perfect}, {}, QStringLiteral("Perfect receptions"))},
                     {QStringLiteral("Err"), 38, [](const Numbers& n) { return count(n.reception.errors); }, {},
                      touches(S::reception, {Q::error}, {}, QStringLiteral("Reception errors"))}}});
        // The cell is described by exclusion: it names no required quality and leaves out errors,
        // so a dig of any other quality belongs to it.
        out.append({QStringLiteral("Dig"),
                    {{QStringLiteral("D"), 38, [](const Numbers& n) { return count(n.dig.digs); }, {},
                      touches(S::dig, {}, {Q::error}, QStringLiteral("Digs"))}}});
        out.append({QStringLiteral("Block"),
                    {{QStringLiteral("BS"), 38, [](const Numbers& n) { return count(n.block.points); }, {},
                      touches(S::block, {Q::perfect}, {}, QStringLiteral("Stuff blocks"))},
                     {QStringLiteral("BE"), 38, [](const Numbers& n) { return count(n.block.errors); }, {},
                      touches(S::block, {Q::error}, {}, QStringLiteral("Block errors"))}}});
        // This group has no title but still takes up its width in the group row. The difference is
        // worked out once for the text and once for the tone, and the two must stay the same
        // expression: 12 points and 5 point errors give 7 in the success tone.
        out.append({QString(),
                    {{QStringLiteral("Pts"), 38, [](const Numbers& n) { return count(n.points); }, {}, {}},
                     {QStringLiteral("+/\u2212"), 52,
                      [](const Numbers& n) { return signedText(n.points - n.pointErrors); },
                      [](const Numbers& n, const QString&) {
                          return DesktopReportTone::signedValue(n.points - n.pointErrors);
                      },
                      {}}}});
        return out;
    }();
    return all;
}

namespace {

// Flattens the groups into one run of values, in the same nested order as the header built by
// grid. The text is set before the tone because the fallback tone is judged from it.
QList<Value> boxValues(const Numbers& numbers, const Person& person) {
    QList<Value> out;
    for (const Group& group : groups())
        for (const Column& column : group.columns) {
            Value value;
            value.text = column.value(numbers);
            value.width = column.width;
            value.tone = column.tone ? column.tone(numbers, value.text) : DesktopReportTone::count(value.text);
            // The column is recognised by its title, so renaming it in groups() without changing
            // this test would lose the bold weight.
            if (column.title == QLatin1String("Pts"))
                value.weight = Weight::bold;
            if (column.cell)
                value.cell = column.cell(person);
            out.append(value);
        }
    return out;
}

} // namespace

ReportGrid::Model grid(const BoxScore& boxScore) {
    ReportGrid::Model model;
    model.identifier = QStringLiteral("boxScore");
    model.name = QStringLiteral("Box score");
    // The blank first cell covers the three leading columns: 30 + 148 + 34 is 212, and the name's
    // leading padding of 10 makes 222. If one of these changes, this number must follow, or the
    // group titles shift away from their columns.
    QList<Value> groupRow{Value{QString(), 222}};
    QList<Value> columnRow = leadingHeader(QStringLiteral("Player"));
    for (const Group& group : groups()) {
        // A group title is as wide as its columns together; for Attack that is 38 + 38 + 38 + 52 =
        // 166.
        double width = 0;
        for (const Column& column : group.columns) {
            width += column.width;
            columnRow.append(Value{column.title, column.width, Align::center, Tone::secondary});
        }
        groupRow.append(Value{group.title, width, Align::center, Tone::secondary});
    }
    model.header = {groupRow, columnRow};
    for (int i = 0; i < boxScore.players.size(); ++i) {
        const auto& player = boxScore.players.at(i);
        Line line;
        line.id = player.key;
        line.values = leadingValues(player.number, player.name, player.position, player.numbers.sets);
        line.values.append(boxValues(player.numbers, Cell::Person(player)));
        // Counting starts at zero, so the second, fourth and further even lines are shaded.
        line.shaded = i % 2 == 1;
        line.accessibleText = player.name + QStringLiteral(": ") + boxScoreSummary(player.numbers);
        model.lines.append(line);
    }
    Line team;
    team.id = QStringLiteral("team");
    team.values = leadingValues(std::nullopt, kTeam, std::nullopt, boxScore.total.sets);
    // Without a person the cells are asked for the whole team. The numbers come from the report's
    // own total and are not summed from the lines above.
    team.values.append(boxValues(boxScore.total, std::nullopt));
    weigh(team.values, Weight::semibold);
    team.dividerBefore = true;
    team.accessibleText = kTeam + QStringLiteral(": ") + boxScoreSummary(boxScore.total);
    model.lines.append(team);
    return model;
}

} // namespace DesktopBoxScore

namespace DesktopSkillGrid {

// Looks for the quality whose raw code equals the column title and returns its word for this
// skill. A title that is no quality code, or a skill outside the three tested first, gives an
// empty string and so an empty tooltip.
QString help(const QString& title, Kind skill) {
    if (skill != Kind::serve && skill != Kind::reception && skill != Kind::attack)
        return {};
    for (ScoutQuality quality : {ScoutQuality::perfect, ScoutQuality::positive, ScoutQuality::ok,
                                 ScoutQuality::negative, ScoutQuality::poor, ScoutQuality::error})
        if (coding::raw(quality) == title)
            return skillQualityWord(quality, skill);
    return {};
}

namespace {

QList<Value> skillValues(const QList<SkillColumns::Column>& columns, const SkillNumbers& numbers, const Person& person) {
    QList<Value> out;
    for (const auto& column : columns) {
        Value value;
        value.text = column.value(numbers);
        // The added 6 must match the header's in grid, or values and titles drift apart a little
        // more with each column.
        value.width = column.width + 6;
        // The efficiency column is known by its title and takes its tone from the number; the
        // other columns are judged by their text.
        value.tone = column.title == QLatin1String("Eff") ? DesktopReportTone::efficiency(numbers.efficiency)
                                                          : DesktopReportTone::count(value.text);
        if (column.headline)
            value.weight = Weight::bold;
        if (column.cell)
            value.cell = column.cell(person);
        out.append(value);
    }
    return out;
}

} // namespace

// Fetches the columns once and uses them for the header, the lines and the Team line, so each row
// has the same cells in the same order. The caller names the second column, since the lines need
// not stand for players. The total is shown as passed in.
ReportGrid::Model grid(Kind skill, const QList<PersonLine<SkillNumbers>>& lines, const SkillNumbers& total,
                       const QString& nameTitle) {
    const QList<SkillColumns::Column> columns = SkillColumns::columns(skill);
    ReportGrid::Model model;
    model.identifier = QStringLiteral("skillReport");
    QList<Value> header = leadingHeader(nameTitle);
    for (const auto& column : columns) {
        Value title{column.title, column.width + 6, Align::center, Tone::secondary};
        title.tooltip = help(column.title, skill);
        header.append(title);
    }
    model.header = {header};
    for (int i = 0; i < lines.size(); ++i) {
        const auto& entry = lines.at(i);
        Line line;
        line.id = entry.key;
        line.values = leadingValues(entry.number, entry.name, entry.position, entry.numbers.sets);
        line.values.append(skillValues(columns, entry.numbers, Cell::Person(entry)));
        line.shaded = i % 2 == 1;
        line.accessibleText = entry.name + QStringLiteral(": ") + skillRowAccessibilityText(entry.numbers, skill);
        model.lines.append(line);
    }
    Line team;
    team.id = QStringLiteral("team");
    team.values = leadingValues(std::nullopt, kTeam, std::nullopt, total.sets);
    team.values.append(skillValues(columns, total, std::nullopt));
    weigh(team.values, Weight::semibold);
    team.dividerBefore = true;
    team.accessibleText = kTeam + QStringLiteral(": ") + skillRowAccessibilityText(total, skill);
    model.lines.append(team);
    return model;
}

} // namespace DesktopSkillGrid

namespace DesktopSideOutGrid {

const char* const footnote =
    "SO: Rallies won when receiving. 1st: won with the first attack after reception. BP: Rallies won when serving. "
    "Unassigned Rallies have no rotation of the Team recorded.";

// A rotation is judged only from its fourth reception on, so a poor start over three rallies is
// not marked. A rate of 0.25 over 4 receptions is weak; exactly 0.5 is not, and neither is a
// missing rate.
bool isWeak(const RotationNumbers& numbers) {
    return numbers.received > 3 && numbers.sideOutRate && *numbers.sideOutRate < 0.5;
}

QString help(const QString& title) {
    if (title == QLatin1String("SO"))
        return QStringLiteral("Side-out: Rallies won when receiving");
    if (title == QLatin1String("1st"))
        return QStringLiteral("First-ball side-out: won with the first attack after reception");
    if (title == QLatin1String("Rec"))
        return QStringLiteral("Rallies received");
    if (title == QLatin1String("BP"))
        return QStringLiteral("Break point: Rallies won when serving");
    // Reached by every title not named above, so a new side-out column needs its own branch, or
    // its tooltip will speak of rallies served.
    return QStringLiteral("Rallies served");
}

namespace {

Line sideOutLine(const RotationNumbers& numbers, bool team) {
    Line line;
    // Three kinds of line share this function: the Team, a numbered rotation and the rallies
    // without one. The choices below test for the Team first and for a missing rotation second, so
    // the optional is read only when it holds a value.
    const bool unassigned = !team && !numbers.rotation;
    const QString name = team ? kTeam
                         : unassigned ? QStringLiteral("Unassigned")
                                      : QStringLiteral("Rotation ") + QString::number(*numbers.rotation);
    const QString shortName = team ? kTeam
                              : unassigned ? QStringLiteral("Unassigned")
                                           : u'R' + QString::number(*numbers.rotation);
    // A numbered rotation gets an id such as "R3", and the unassigned line gets "none". The Team's
    // id is set afterwards and replaces either.
    line.id = numbers.rotation ? u'R' + QString::number(*numbers.rotation) : QStringLiteral("none");
    if (team)
        line.id = QStringLiteral("team");
    Value title{name, 120, Align::leading, unassigned ? Tone::secondary : Tone::ink};
    title.leadingPadding = 14;
    line.values.append(title);
    // The Team line is not marked weak whatever its rate, while the unassigned line is judged like
    // a rotation. The warning tone then colours only the headline columns.
    const bool weak = !team && isWeak(numbers);
    for (const auto& column : SideOutColumns::columns()) {
        Value value;
        value.text = column.value(numbers);
        value.width = column.width + 12;
        value.tone = column.headline && weak ? Tone::warning : Tone::ink;
        if (column.headline)
            value.weight = Weight::bold;
        value.cell = column.cell(numbers, team);
        line.values.append(value);
    }
    if (team)
        weigh(line.values, Weight::semibold);
    line.accessibleText = shortName + QStringLiteral(": ") + sideOutSummary(numbers);
    return line;
}

} // namespace

ReportGrid::Model grid(const SideOutReport& report) {
    ReportGrid::Model model;
    model.identifier = QStringLiteral("sideOut");
    model.name = QStringLiteral("Side-out by rotation");
    Value rotation{QStringLiteral("Rotation"), 120, Align::leading, Tone::secondary};
    rotation.leadingPadding = 14;
    QList<Value> header{rotation};
    for (const auto& column : SideOutColumns::columns()) {
        Value title{column.title, column.width + 12, Align::center, Tone::secondary};
        title.tooltip = help(column.title);
        header.append(title);
    }
    model.header = {header};
    QList<RotationNumbers> rows = report.rotations;
    // The extra line appears only when at least one rally lacks a rotation; otherwise it would
    // hold nothing but empty counts.
    if (report.unassigned.received + report.unassigned.served >= 1) {
        RotationNumbers unassigned = report.unassigned;
        // Clears the rotation on a copy, leaving the report untouched. sideOutLine recognises the
        // unassigned line by this missing value alone.
        unassigned.rotation.reset();
        rows.append(unassigned);
    }
    for (int i = 0; i < rows.size(); ++i) {
        Line line = sideOutLine(rows.at(i), false);
        line.shaded = i % 2 == 1;
        model.lines.append(line);
    }
    Line team = sideOutLine(report.total, true);
    team.dividerBefore = true;
    model.lines.append(team);
    return model;
}

} // namespace DesktopSideOutGrid

namespace DesktopPointDifferential {

// The result is never empty and ends with the total, which sources relies on when it treats the
// last column as Total. None or one column gives just the total; three columns give four.
QList<Points> shownColumns(const PointDifferential& report) {
    if (report.columns.size() < 2)
        return {report.total};
    QList<Points> out = report.columns;
    out.append(report.total);
    return out;
}

ReportGrid::Model sources(const PointDifferential& report, const QLocale& locale) {
    const QList<Points> columns = shownColumns(report);
    ReportGrid::Model model;
    model.identifier = QStringLiteral("pointSources");
    model.name = QStringLiteral("Point sources");
    Value source{QStringLiteral("Source"), 160, Align::leading, Tone::secondary};
    source.leadingPadding = 14;
    QList<Value> header{source};
    // Filled in step with the columns, so the same index later pairs each spoken title with its
    // value.
    QStringList longTitles;
    for (int i = 0; i < columns.size(); ++i) {
        const bool last = i == columns.size() - 1;
        Value title{last ? QStringLiteral("Total")
                         : PointDifferentialText::columnTitle(columns.at(i), report.frame.matches, false, locale),
                    64, Align::center, Tone::secondary};
        title.tooltip = last ? QString()
                             : PointDifferentialText::columnTitle(columns.at(i), report.frame.matches, true, locale);
        longTitles.append(last ? QStringLiteral("total") : title.tooltip);
        header.append(title);
    }
    model.header = {header};
    // Lets the first total row go without a divider; each later total row gets one, which
    // separates the blocks of sources.
    bool firstTotal = true;
    for (const PointRows::Row& row : PointRows::rows()) {
        Line line;
        line.id = row.id;
        line.minHeight = 26;
        line.shaded = row.isTotal;
        line.dividerBefore = row.isTotal && !firstTotal;
        if (row.isTotal)
            firstTotal = false;
        Value title{row.title, 160, Align::leading, row.isTotal ? Tone::ink : Tone::secondary,
                    row.isTotal ? Weight::semibold : Weight::regular};
        title.leadingPadding = 14;
        line.values.append(title);
        QStringList spoken;
        for (int i = 0; i < columns.size(); ++i) {
            const bool last = i == columns.size() - 1;
            const qint64 n = row.count(columns.at(i));
            Value value;
            value.text = row.signed_ ? signedText(n) : QString::number(n);
            value.width = 64;
            value.weight = row.isTotal || last ? Weight::semibold : Weight::regular;
            // Translates the row's tone into the grid's own type. There is no default, so a tone
            // added to PointRows needs a case here, or the value keeps its initial tone.
            switch (row.tone(columns.at(i))) {
            case PointRows::Tone::ink: value.tone = Tone::ink; break;
            case PointRows::Tone::subtle: value.tone = Tone::subtle; break;
            case PointRows::Tone::success: value.tone = Tone::success; break;
            case PointRows::Tone::danger: value.tone = Tone::danger; break;
            }
            // The cell belongs to the row and is the same whichever column is drawn, so it is
            // attached only to the total.
            if (last)
                value.cell = row.cell;
            line.values.append(value);
            spoken.append(longTitles.at(i) + u' ' + value.text);
        }
        line.accessibleText = row.title + QStringLiteral(": ") + spoken.join(QStringLiteral(", "));
        model.lines.append(line);
    }
    return model;
}

ReportGrid::Model players(const PointDifferential& report) {
    constexpr double kCard = 300;
    constexpr double kSide = 14;
    // What the card leaves for the name: 300 less 14 on each side and the number columns of 40, 40
    // and 46 is 146. The name column is then 160 wide, so a change to one number column must be
    // made here as well.
    const double nameWidth = kCard - 2 * kSide - 40 - 40 - 46;
    ReportGrid::Model model;
    model.identifier = QStringLiteral("pointPlayers");
    model.name = QStringLiteral("Points by player");
    model.fixedWidth = kCard;
    Value player{QStringLiteral("Player"), kSide + nameWidth, Align::leading, Tone::secondary};
    player.leadingPadding = kSide;
    model.header = {{player, Value{QStringLiteral("Pts"), 40, Align::trailing, Tone::secondary},
                     Value{QStringLiteral("Err"), 40, Align::trailing, Tone::secondary},
                     Value{QStringLiteral("+/\u2212"), 46, Align::trailing, Tone::secondary}}};
    // Builds player lines and the Team line alike, so both keep the header's four columns. It
    // captures by reference and must not be kept beyond this call.
    const auto makeLine = [&](const QString& id, const QString& name, qint64 points, qint64 errors,
                              qint64 difference, const Person& person) {
        Line line;
        line.id = id;
        Value title{name, kSide + nameWidth, Align::leading, Tone::ink};
        title.leadingPadding = kSide;
        Value pts{QString::number(points), 40, Align::trailing, Tone::ink};
        Value err{QString::number(errors), 40, Align::trailing, Tone::secondary};
        // Only a player's points and errors get cells, each asking by credit and by the player's
        // key. The Team line passes no person and so opens nothing, and the difference has no cell
        // on any line.
        if (person) {
            pts.cell = Cell{person->name + QStringLiteral(" \u00b7 points"),
                            {QueryItem{QStringLiteral("credit"), QStringLiteral("points")},
                             QueryItem{QStringLiteral("player"), person->key}},
                            std::nullopt};
            err.cell = Cell{person->name + QStringLiteral(" \u00b7 errors"),
                            {QueryItem{QStringLiteral("credit"), QStringLiteral("errors")},
                             QueryItem{QStringLiteral("player"), person->key}},
                            std::nullopt};
        }
        Value diff{signedText(difference), 46, Align::trailing, DesktopReportTone::signedValue(difference),
                   Weight::bold};
        line.values = {title, pts, err, diff};
        line.accessibleText = name + QStringLiteral(": ") + counted(points, QStringLiteral("point"), QStringLiteral("points")) +
                              QStringLiteral(", ") + counted(errors, QStringLiteral("error"), QStringLiteral("errors")) +
                              QStringLiteral(", ") + signedText(difference);
        return line;
    };
    for (const auto& entry : report.players)
        model.lines.append(makeLine(entry.key, entry.name, entry.numbers.points, entry.numbers.errors,
                                    entry.numbers.differential, Cell::Person(entry)));
    // Player lines take their difference ready-made from the report, but the Team's is worked out
    // here: 40 action points and 28 error points give 12, shown in the success tone.
    const qint64 action = report.total.actionPoints();
    const qint64 errors = report.total.errorPoints();
    Line team = makeLine(QStringLiteral("team"), kTeam, action, errors, action - errors, std::nullopt);
    // Runs on the finished line, so the difference, already bold, keeps its weight and the other
    // values become semibold.
    weigh(team.values, Weight::semibold);
    team.dividerBefore = true;
    model.lines.append(team);
    model.footnote = QStringLiteral("Kills, aces and stuff blocks against errors and blocked attacks.");
    return model;
}

} // namespace DesktopPointDifferential
