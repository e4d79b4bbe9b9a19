/*
 * Looks things up in a received hall plan and words its places and closed days for display. The
 * lookups walk the lists in the order received and return copies, so changing a result leaves the
 * plan as it was. Day texts are checked and read through `HallGrid` before they are formatted.
 */
#include "club/HallTimes.h"

#include "base/DateFieldFormat.h"
#include "club/HallGrid.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// Day of the month and abbreviated month in the user's locale ("Mar 4", "4 Mar"), in UTC so
// the day shown is the day written. A text that is no day stays as it is.
QString hallTimesDayText(const QString& day) {
    // Without this check `HallGrid::date` would turn an unreadable text into 1 January 1970.
    if (!HallGrid::isDay(day))
        return day;
    return formatDateFields(HallGrid::date(day), "dMMM", QTimeZone::utc(), QLocale());
}

} // namespace

QString HallTimes::Hall::placeName(const QString& sectionID) const {
    if (sections.size() < 2)
        return name;
    for (const Section& section : sections)
        if (section.id == sectionID)
            return name + QStringLiteral(", ") + section.name;
    // An id that matches no section gives the hall's name alone.
    return name;
}

std::optional<HallTimes::Team> HallTimes::team(const QString& id) const {
    for (const Team& t : teams)
        if (t.id == id)
            return t;
    return std::nullopt;
}

std::optional<HallTimes::Hall> HallTimes::hall(const QString& id) const {
    for (const Hall& h : halls)
        if (h.id == id)
            return h;
    return std::nullopt;
}

QList<HallTimes::Series> HallTimes::linkCandidates(const Slot& slot) const {
    QList<Series> result;
    // A series linked to another slot is left out; one linked to this slot stays, so the present
    // link is among the candidates.
    for (const Series& series : linkableSeries)
        if (series.teamId == slot.teamId && series.weekday == slot.weekday &&
            (!series.hallSlotId || *series.hallSlotId == slot.id))
            result.append(series);
    return result;
}

QList<HallTimes::FlaggedTraining> HallTimes::flaggedTrainings(const QString& teamID) const {
    QList<FlaggedTraining> result;
    // A training hit by two closures appears once under each; `FlaggedTraining::id` joins both ids
    // to keep the entries apart.
    for (const Closure& closure : closures)
        for (const AffectedTraining& training : closure.trainings)
            if (training.teamId == teamID)
                result.append({closure, training});
    return result;
}

QString HallTimes::closureReasonText(const HallClosureNote& note) {
    return note.reason + QStringLiteral(" \u00B7 ") + dayRangeText(note.startsOn, note.endsOn);
}

QString HallTimes::dayRangeText(const QString& from, const QString& to) {
    // The texts are compared, not the days they stand for.
    if (from == to)
        return hallTimesDayText(from);
    return hallTimesDayText(from) + QString::fromUtf8(" – ") + hallTimesDayText(to);
}

BC_CODING_INSTANTIATE(HallTimes);
