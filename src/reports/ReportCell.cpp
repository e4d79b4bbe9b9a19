/*
 * Builds the cells of a report: each factory turns the figure's meaning into query items plus a
 * readable title. The ordered query is the cell's identity, used by id and the hash, and its item
 * names also tell whether the cell counts touches. Cell::skill is the only factory that attaches a
 * review filter, and zone builds on it but removes that filter. The raw-value functions translate
 * phases and defense outcomes for the query, and reviewResult converts a touch list entry into the
 * review's own type.
 */
#include "reports/ReportCell.h"

#include "base/Uuids.h"
#include "reports/ReportText.h"
#include "reports/ReportZones.h"

#include <QHash>
#include <QStringList>

namespace Report {

namespace {

// Limits the filter's name only; the cell title keeps the whole label.
constexpr qsizetype kReviewNameLimit = 80;

const QString kTitleSeparator = QStringLiteral(" \u00b7 ");

QueryItem cellItem(const char* name, const QString& value) {
    return QueryItem{QString::fromLatin1(name), value};
}

struct PhaseRow {
    Cell::Phase phase;
    const char* raw;
};
// Rows must stand in the enumerators' numeric order, starting at 0: rawValue uses int(phase) as
// the index, so a misplaced row would give the wrong text. phaseFromRawValue searches instead and
// does not depend on the order.
constexpr PhaseRow kPhaseRows[] = {{Cell::Phase::received, "received"},
                                   {Cell::Phase::sideOut, "sideOut"},
                                   {Cell::Phase::firstBallSideOut, "firstBallSideOut"},
                                   {Cell::Phase::served, "served"},
                                   {Cell::Phase::breakPoint, "breakPoint"}};

struct OutcomeRow {
    DefenseOutcome outcome;
    const char* raw;
    const char* label;
};
// Indexed by int(outcome) for both the raw value and the label, so the same ordering rule applies;
// a new outcome needs its row at the matching place.
constexpr OutcomeRow kOutcomeRows[] = {{DefenseOutcome::dug, "dug", "Dug"},
                                       {DefenseOutcome::digError, "digError", "Dig errors"},
                                       {DefenseOutcome::notDug, "notDug", "Not dug"},
                                       {DefenseOutcome::blocked, "blocked", "Blocked"},
                                       {DefenseOutcome::noDig, "noDig", "No dig recorded"}};

} // namespace

// Joins the items in query order, such as "defenseZone=5&outcome=dug". The same items in another
// order give another id, so factories must add them in a fixed order. An item without a value
// reads like one with an empty value.
QString Cell::id() const {
    QStringList parts;
    parts.reserve(query.size());
    for (const QueryItem& item : query)
        parts.append(item.name + u'=' + item.value.value_or(QString()));
    return parts.join(u'&');
}

// Cells made by skill and zone carry a "skill" item and count touches; lost, won, sideOut and
// defense cells do not.
bool Cell::countsTouches() const {
    for (const QueryItem& item : query)
        if (item.name == u"skill")
            return true;
    return false;
}

// Depends on the query alone, so neither the title nor the filter's random id affects the hash.
size_t qHash(const Cell& cell, size_t seed) {
    return qHash(cell.id(), seed);
}

// Repeated items express lists: two qualities give two "quality" items, and an empty list gives
// none. The player item uses the person's key, so a person without a number still gets a complete
// query, only no filter.
Cell Cell::skill(ScoutSkill skill, const QList<ScoutQuality>& qualities, const QList<ScoutQuality>& except,
                 const std::optional<Person>& person, const QString& label) {
    Cell cell;
    cell.query.append(cellItem("skill", coding::raw(skill)));
    for (ScoutQuality quality : qualities)
        cell.query.append(cellItem("quality", coding::raw(quality)));
    for (ScoutQuality quality : except)
        cell.query.append(cellItem("except", coding::raw(quality)));
    if (person)
        cell.query.append(cellItem("player", person->key));
    // A review filter cannot leave qualities out, and names a player only by number.
    if (except.isEmpty() && (!person || person->number)) {
        ReviewFilter filter;
        // A new id on each call, so two cells built from the same arguments share their id() but
        // not their filter's id.
        filter.id = uuidText(QUuid::createUuid());
        filter.name = leadingCharacters(label, kReviewNameLimit);
        filter.shows = ReviewFilter::Shows::touches;
        ReviewFilter::Step step;
        step.team = ReviewFilter::Team::us;
        // The condition above guarantees that a person who gets this far has a number, so
        // dereferencing it is valid.
        if (person)
            step.player = ReviewPlayer{*person->number, person->teamMemberId, person->name};
        step.skills = {skill};
        step.qualities = qualities;
        filter.steps = {step};
        filter.outcome = ReviewFilter::Outcome::any;
        cell.filter = filter;
    }
    cell.title = (person ? person->name : QStringLiteral("Team")) + kTitleSeparator + label;
    return cell;
}

Cell Cell::lost(LostSource source) {
    Cell cell;
    cell.query.append(cellItem("lost", rawValue(source)));
    cell.title = QStringLiteral("Points lost") + kTitleSeparator + label(source);
    return cell;
}

Cell Cell::won(WonSource source) {
    Cell cell;
    cell.query.append(cellItem("won", rawValue(source)));
    cell.title = QStringLiteral("Points won") + kTitleSeparator + label(source);
    return cell;
}

// The total flag wins over the rotation, which is then ignored. Otherwise an absent rotation
// becomes "none" and rotation 3 becomes "3", titled "Rotation 3" before the separator and label.
// "all" and "none" keep the team total and the unassigned rallies apart in the id.
Cell Cell::sideOut(std::optional<qint64> rotation, bool total, Phase phase, const QString& label) {
    QString first;
    QString value;
    if (total) {
        first = QStringLiteral("Team");
        value = QStringLiteral("all");
    } else if (!rotation) {
        first = QStringLiteral("Unassigned");
        value = QStringLiteral("none");
    } else {
        value = QString::number(*rotation);
        first = QStringLiteral("Rotation ") + value;
    }
    Cell cell;
    cell.query = {cellItem("rotation", value), cellItem("phase", rawValue(phase))};
    cell.title = first + kTitleSeparator + label;
    return cell;
}

Cell Cell::zone(ScoutSkill skill, qint64 zone, bool landing, bool errors, const std::optional<Person>& person) {
    // Without errors the skill word takes an "s": "Attacks from Zone 4" or "Serves landing in Zone
    // 1". With errors it reads "Attack errors from Zone 4".
    const QString label = skillWord(skill) + (errors ? QStringLiteral(" errors") : QStringLiteral("s")) + u' ' +
                          (landing ? QStringLiteral("landing in") : QStringLiteral("from")) + QStringLiteral(" Zone ") +
                          QString::number(zone);
    // The Cell:: qualifier is needed because the parameter named skill hides the method.
    Cell cell = Cell::skill(skill, errors ? errorQualities(skill) : QList<ScoutQuality>(), {}, person, label);
    // Added after the items from skill; the item name tells where a touch started from where it
    // landed, so the same zone number gives two different cells.
    cell.query.append(cellItem(landing ? "endZone" : "startZone", QString::number(zone)));
    // The filter made by skill knows nothing of the zone and would select touches from other zones
    // as well, so it must not stay on this cell.
    cell.filter = std::nullopt;
    return cell;
}

// Without an outcome the cell stands for the zone as a whole and has no outcome item. Zone 5 with
// dug gives "defenseZone=5&outcome=dug"; an absent zone is written as "none" so that it keeps an
// id of its own.
Cell Cell::defense(std::optional<qint64> zone, std::optional<DefenseOutcome> outcome) {
    Cell cell;
    cell.query.append(cellItem("defenseZone", zone ? QString::number(*zone) : QStringLiteral("none")));
    if (outcome)
        cell.query.append(cellItem("outcome", rawValue(*outcome)));
    cell.title = QStringLiteral("Defense") + kTitleSeparator +
                 (zone ? QStringLiteral("Zone ") + QString::number(*zone) : QStringLiteral("Without a Zone"));
    if (outcome)
        cell.title += kTitleSeparator + label(*outcome);
    return cell;
}

// For attacks a poor touch counts as an error too, so an attack error cell from zone carries two
// quality items where other skills carry one.
QList<ScoutQuality> Cell::errorQualities(ScoutSkill skill) {
    if (skill == ScoutSkill::attack)
        return {ScoutQuality::error, ScoutQuality::poor};
    return {ScoutQuality::error};
}

QString rawValue(Cell::Phase phase) {
    return QString::fromLatin1(kPhaseRows[int(phase)].raw);
}

// Exact, case-sensitive match; unknown text gives nothing instead of a default phase.
std::optional<Cell::Phase> phaseFromRawValue(QStringView text) {
    for (const PhaseRow& row : kPhaseRows)
        if (text == QLatin1StringView(row.raw))
            return row.phase;
    return std::nullopt;
}

QString skillWord(ScoutSkill skill) {
    switch (skill) {
    case ScoutSkill::serve: return QStringLiteral("Serve");
    case ScoutSkill::reception: return QStringLiteral("Reception");
    case ScoutSkill::set: return QStringLiteral("Set");
    case ScoutSkill::attack: return QStringLiteral("Attack");
    case ScoutSkill::block: return QStringLiteral("Block");
    case ScoutSkill::dig: return QStringLiteral("Dig");
    case ScoutSkill::freeball: return QStringLiteral("Free ball");
    }
    return {};
}

QString rawValue(DefenseOutcome outcome) {
    return QString::fromLatin1(kOutcomeRows[int(outcome)].raw);
}

std::optional<DefenseOutcome> defenseOutcomeFromRawValue(QStringView text) {
    for (const OutcomeRow& row : kOutcomeRows)
        if (text == QLatin1StringView(row.raw))
            return row.outcome;
    return std::nullopt;
}

QString label(DefenseOutcome outcome) {
    return QString::fromLatin1(kOutcomeRows[int(outcome)].label);
}

qint64 count(const DefenseNumbers& numbers, DefenseOutcome outcome) {
    switch (outcome) {
    case DefenseOutcome::dug: return numbers.dug;
    case DefenseOutcome::digError: return numbers.digError;
    case DefenseOutcome::notDug: return numbers.notDug;
    case DefenseOutcome::blocked: return numbers.blocked;
    case DefenseOutcome::noDig: return numbers.noDig;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

ReviewResult TouchList::Result::reviewResult() const {
    ReviewResult result;
    result.key = key;
    result.scoutID = scoutId;
    result.eventID = eventId;
    result.matchTitle = matchTitle;
    result.matchDate = matchDate;
    result.videoRecordingID = videoRecordingId;
    result.setNumber = setNumber;
    result.rallyNumber = rallyNumber;
    // Touches keep their order, each reduced to the five values a ReviewTouch takes here.
    for (const Touch& touch : touches)
        result.touches.append(ReviewTouch{touch.ours, touch.playerNumber, touch.skill, touch.quality, touch.videoTimeMs});
    result.matched = matched;
    result.focus = focus;
    result.won = won;
    // Without a score the result's own stays as constructed, so a missing score is not turned into
    // 0:0 here.
    if (score)
        result.score = ReviewResult::Score{score->us, score->them};
    return result;
}

} // namespace Report
