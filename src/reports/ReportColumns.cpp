/*
 * Builds the tables' columns and rows as records whose small functions read one number from a row
 * of results, many of them paired with the cell that opens what lies behind that number. The skill
 * columns depend on the kind and are built anew on each call, while the side-out columns and point
 * rows are built once and shared by reference. The spoken summaries format the same ready-made
 * rates and counts through the same text helpers, so a figure reads alike in a table and in
 * speech.
 */
#include "reports/ReportColumns.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include <QStringList>

using namespace Report;

namespace {

// Best to worst. The quality columns and the spoken row both walk this list, so changing its order
// changes both together.
constexpr std::array<ScoutQuality, 6> kColumnQualities{ScoutQuality::perfect, ScoutQuality::positive,
                                                       ScoutQuality::ok,      ScoutQuality::negative,
                                                       ScoutQuality::poor,    ScoutQuality::error};

// Decides which kinds have a skill table. None makes both columns() and
// skillRowAccessibilityText() return empty before they touch any number.
std::optional<ScoutSkill> columnSkill(Kind kind) {
    switch (kind) {
    case Kind::serve: return ScoutSkill::serve;
    case Kind::reception: return ScoutSkill::reception;
    case Kind::attack: return ScoutSkill::attack;
    default: return std::nullopt;
    }
}

// Binds everything but the person, who is known only when a number is opened. The captures are
// values because the function outlives this call inside the column list. An empty list of
// qualities leaves the skill's touches unnarrowed.
std::function<Cell(const std::optional<Cell::Person>&)> columnCell(ScoutSkill skill, QList<ScoutQuality> qualities,
                                                                   QString title) {
    return [skill, qualities = std::move(qualities), title = std::move(title)](const std::optional<Cell::Person>& person) {
        return Cell::skill(skill, qualities, {}, person, title);
    };
}

} // namespace

QString skillQualityWord(ScoutQuality quality, Kind kind) {
    switch (quality) {
    case ScoutQuality::perfect:
        // The same stored quality is an ace for a serve and a kill for an attack, so the word
        // needs the kind as well.
        return kind == Kind::serve ? QStringLiteral("Ace") : kind == Kind::attack ? QStringLiteral("Kill")
                                                                                  : QStringLiteral("Perfect");
    case ScoutQuality::positive: return QStringLiteral("Positive");
    case ScoutQuality::ok: return QStringLiteral("Ok");
    case ScoutQuality::negative: return QStringLiteral("Negative");
    // A poor attack is a blocked one, which is also why the attack error column below selects
    // poor.
    case ScoutQuality::poor: return kind == Kind::attack ? QStringLiteral("Blocked") : QStringLiteral("Poor");
    case ScoutQuality::error: return QStringLiteral("Error");
    }
    return {};
}

namespace SkillColumns {

QList<Column> columns(Kind kind) {
    const std::optional<ScoutSkill> skill = columnSkill(kind);
    if (!skill)
        return {};
    using Q = ScoutQuality;
    QList<Column> out;
    // The plural is made by adding an s to the kind's title, as the spoken row does, so a kind
    // added here needs a title that forms its plural that way.
    out.append({QStringLiteral("Tot"), 40, false, [](const SkillNumbers& n) { return QString::number(n.total); },
                columnCell(*skill, {}, title(kind) + u's')});
    // One reader per rate, shared by the kinds: perfectRate stands under Ace, Perf or Kill
    // depending on the branch taken.
    const auto efficiency = [](const SkillNumbers& n) { return efficiencyText(n.efficiency); };
    const auto perfect = [](const SkillNumbers& n) { return percentText(n.perfectRate); };
    const auto positive = [](const SkillNumbers& n) { return percentText(n.positiveRate); };
    const auto errors = [](const SkillNumbers& n) { return percentText(n.errorRate); };
    switch (kind) {
    case Kind::serve:
        // The empty function marks a number that does not open. Test cell before calling it, since
        // calling an empty std::function throws.
        out.append({QStringLiteral("Eff"), 54, true, efficiency, {}});
        out.append({QStringLiteral("Ace"), 50, false, perfect, columnCell(*skill, {Q::perfect}, QStringLiteral("Aces"))});
        out.append({QStringLiteral("Err"), 50, false, errors, columnCell(*skill, {Q::error}, QStringLiteral("Serve errors"))});
        break;
    case Kind::reception:
        // Positive includes perfect, so the cell selects both: 5 perfect and 7 positive of 24
        // receptions are 12 touches, or 50%.
        out.append({QStringLiteral("Pos"), 52, true, positive,
                    columnCell(*skill, {Q::perfect, Q::positive}, QStringLiteral("Positive receptions"))});
        out.append({QStringLiteral("Perf"), 52, false, perfect,
                    columnCell(*skill, {Q::perfect}, QStringLiteral("Perfect receptions"))});
        out.append({QStringLiteral("Err"), 50, false, errors,
                    columnCell(*skill, {Q::error}, QStringLiteral("Reception errors"))});
        break;
    // Only attack gets here, because columnSkill() has already turned away the kinds without a
    // skill table.
    default:
        out.append({QStringLiteral("Eff"), 54, true, efficiency, {}});
        out.append({QStringLiteral("Kill"), 50, false, perfect, columnCell(*skill, {Q::perfect}, QStringLiteral("Kills"))});
        out.append({QStringLiteral("Err"), 50, false, errors,
                    columnCell(*skill, {Q::error, Q::poor}, QStringLiteral("Attack errors and blocked attacks"))});
        break;
    }
    // The loop variable is captured by value, as the function runs long after the loop has ended.
    // The symbol is both the column title and part of the sheet title, where the kind's own word
    // follows it: a perfect serve ends in "Ace".
    for (ScoutQuality quality : kColumnQualities) {
        const QString symbol = coding::raw(quality);
        out.append({symbol, 34, false, [quality](const SkillNumbers& n) { return QString::number(n.count(quality)); },
                    columnCell(*skill, {quality},
                               title(kind) + u' ' + symbol + QStringLiteral(" \u00b7 ") + skillQualityWord(quality, kind))});
    }
    return out;
}

} // namespace SkillColumns

QString skillRowAccessibilityText(const SkillNumbers& numbers, Kind kind) {
    if (!columnSkill(kind))
        return {};
    QStringList parts;
    for (ScoutQuality quality : kColumnQualities)
        parts << QString::number(numbers.count(quality)) + u' ' + skillQualityWord(quality, kind);
    QString text = QString::number(numbers.total) + u' ' + title(kind).toLower() + QStringLiteral("s: ") +
                   parts.join(QStringLiteral(", ")) + QStringLiteral(", ");
    // Follows the headline columns: reception has no efficiency column, so its two rates are
    // spoken instead.
    if (kind == Kind::reception)
        text += percentText(numbers.positiveRate) + QStringLiteral(" positive, ") + percentText(numbers.perfectRate) +
                QStringLiteral(" perfect");
    else
        text += QStringLiteral("efficiency ") + efficiencyText(numbers.efficiency);
    return text;
}

namespace SideOutColumns {

// The row gives the rotation and the column gives the phase, so one column record serves every
// row. The label, not the short column title, is handed to the cell.
Cell Column::cell(const RotationNumbers& row, bool team) const {
    return Cell::sideOut(row.rotation, team, phase, label);
}

const QList<Column>& columns() {
    // Built on first use and kept until the program ends, so callers may hold the reference. The
    // phase must match the number beside it: SO shows a percentage but opens the side-outs, while
    // Rec opens all rallies received.
    static const QList<Column> list{
        {QStringLiteral("SO"), 54, true, [](const RotationNumbers& n) { return percentText(n.sideOutRate); },
         Cell::Phase::sideOut, QStringLiteral("Side-outs")},
        {QStringLiteral("1st"), 50, false, [](const RotationNumbers& n) { return percentText(n.firstBallSideOutRate); },
         Cell::Phase::firstBallSideOut, QStringLiteral("First-ball side-outs")},
        {QStringLiteral("Rec"), 42, false, [](const RotationNumbers& n) { return QString::number(n.received); },
         Cell::Phase::received, QStringLiteral("Rallies received")},
        {QStringLiteral("BP"), 50, false, [](const RotationNumbers& n) { return percentText(n.breakPointRate); },
         Cell::Phase::breakPoint, QStringLiteral("Break points")},
        {QStringLiteral("Srv"), 42, false, [](const RotationNumbers& n) { return QString::number(n.served); },
         Cell::Phase::served, QStringLiteral("Rallies served")}};
    return list;
}

} // namespace SideOutColumns

// The receptions and serves named here are the rallies received and served, the same counts the
// Rec and Srv columns show.
QString sideOutSummary(const RotationNumbers& n) {
    return QStringLiteral("side-out ") + percentText(n.sideOutRate) + QStringLiteral(" of ") + counted(n.received, QStringLiteral("reception"), QStringLiteral("receptions")) +
           QStringLiteral(", first ball ") + percentText(n.firstBallSideOutRate) +
           QStringLiteral(", break points ") + percentText(n.breakPointRate) + QStringLiteral(" of ") +
           counted(n.served, QStringLiteral("serve"), QStringLiteral("serves"));
}

QString boxScoreSummary(const Numbers& n) {
    return counted(n.points, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(", ") +
           counted(n.attack.kills, QStringLiteral("kill"), QStringLiteral("kills")) + QStringLiteral(" of ") +
           counted(n.attack.total, QStringLiteral("attack"), QStringLiteral("attacks")) + QStringLiteral(", efficiency ") +
           efficiencyText(n.attackEfficiency) + QStringLiteral(", ") +
           counted(n.serve.aces, QStringLiteral("ace"), QStringLiteral("aces")) + QStringLiteral(", ") +
           counted(n.reception.total, QStringLiteral("reception"), QStringLiteral("receptions")) + QStringLiteral(", ") +
           percentText(n.receptionPositiveRate) + QStringLiteral(" positive, ") +
           counted(n.dig.digs, QStringLiteral("dig"), QStringLiteral("digs")) + QStringLiteral(", ") +
           counted(n.block.points, QStringLiteral("stuff block"), QStringLiteral("stuff blocks"));
}

namespace {

// One point of a source, as a count of 1 names it.
QString oneOf(WonSource source) {
    // Without a default, compilers that check switches can point out a newly added source. Until
    // it has a case, it reads as "other".
    switch (source) {
    case WonSource::kill: return QStringLiteral("kill");
    case WonSource::ace: return QStringLiteral("ace");
    case WonSource::block: return QStringLiteral("stuff block");
    case WonSource::opponentError: return QStringLiteral("opponent error");
    case WonSource::other: break;
    }
    return QStringLiteral("other");
}

QString oneOf(LostSource source) {
    // These words stand in the middle of a sentence, so they are lower case, like the lowered
    // labels used for larger counts.
    switch (source) {
    case LostSource::attackError: return QStringLiteral("attack error");
    case LostSource::blocked: return QStringLiteral("blocked attack");
    case LostSource::serveError: return QStringLiteral("serve error");
    case LostSource::receptionError: return QStringLiteral("reception error");
    case LostSource::blockError: return QStringLiteral("block error");
    case LostSource::otherError: return QStringLiteral("other error");
    case LostSource::opponentKill: return QStringLiteral("opponent kill");
    case LostSource::opponentAce: return QStringLiteral("opponent ace");
    case LostSource::other: break;
    }
    return QStringLiteral("other");
}

} // namespace

QString pointsSummary(const Points& points) {
    QStringList won;
    // Sources that counted nothing are left out: 12 kills, 0 aces and 1 stuff block give "12
    // kills, 1 stuff block". The totals come from the points record and are not summed from these
    // parts.
    for (WonSource source : allWonSources)
        if (const qint64 n = points.wonCount(source); n >= 1)
            won << counted(n, oneOf(source), label(source).toLower());
    QStringList lost;
    for (LostSource source : allLostSources)
        if (const qint64 n = points.lostCount(source); n >= 1)
            lost << counted(n, oneOf(source), label(source).toLower());
    return QString::number(points.points) + QStringLiteral(" won (") + won.join(QStringLiteral(", ")) +
           QStringLiteral("), ") + QString::number(points.pointsLost) + QStringLiteral(" lost (") +
           lost.join(QStringLiteral(", ")) + QStringLiteral("), difference ") + signedText(points.differential);
}

namespace PointDifferentialText {

// The set number is tested first, so a column with both a set and an event is titled by its set.
// The locale matters only for the short date.
QString columnTitle(const Points& column, const QList<Match>& matches, bool longForm, const QLocale& locale) {
    if (column.setNumber)
        return QStringLiteral("Set ") + QString::number(*column.setNumber);
    if (!column.eventId)
        return {};
    for (const Match& match : matches)
        if (match.eventId == *column.eventId)
            return longForm ? match.title : dayMonthText(match.date, locale);
    return {};
}

} // namespace PointDifferentialText

namespace PointRows {

Tone Row::tone(const Points& column) const {
    // A row without a count function reads as 0 rather than throwing.
    const qint64 v = count ? count(column) : 0;
    // Signed rows are coloured by sign, with an even 0 left in ink. Otherwise only a zero in a
    // source row fades: 0 aces is subtle, but 0 points won stays ink because it is a total.
    if (signed_)
        return v > 0 ? Tone::success : v < 0 ? Tone::danger : Tone::ink;
    return v != 0 || isTotal ? Tone::ink : Tone::subtle;
}

const QList<Row>& rows() {
    // The lambda runs once, on the first call, and every later call returns the same list.
    static const QList<Row> all = [] {
        QList<Row> out;
        out.append({QStringLiteral("won"), QStringLiteral("Points won"), true, [](const Points& p) { return p.points; },
                    false, std::nullopt});
        // The order is written out here rather than taken from allWonSources, so a new source must
        // be added here too. The "won-" and "lost-" prefixes keep the ids apart where both sides
        // have a source of the same name, such as other.
        for (WonSource source : {WonSource::kill, WonSource::ace, WonSource::block, WonSource::opponentError,
                                  WonSource::other})
            out.append({QStringLiteral("won-") + rawValue(source), label(source), false,
                        [source](const Points& p) { return p.wonCount(source); }, false, Cell::won(source)});
        out.append({QStringLiteral("lost"), QStringLiteral("Points lost"), true,
                    [](const Points& p) { return p.pointsLost; }, false, std::nullopt});
        for (LostSource source : {LostSource::attackError, LostSource::blocked, LostSource::serveError,
                                  LostSource::receptionError, LostSource::blockError, LostSource::otherError,
                                  LostSource::opponentKill, LostSource::opponentAce, LostSource::other})
            out.append({QStringLiteral("lost-") + rawValue(source), label(source), false,
                        [source](const Points& p) { return p.lostCount(source); }, false, Cell::lost(source)});
        // The one signed row, and so the only one that tone() can draw as success or danger. Like
        // the two totals it has no cell and does not open.
        out.append({QStringLiteral("difference"), QStringLiteral("Difference"), true,
                    [](const Points& p) { return p.differential; }, true, std::nullopt});
        return out;
    }();
    return all;
}

} // namespace PointRows
