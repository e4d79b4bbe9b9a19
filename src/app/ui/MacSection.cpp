/*
 * Describes the desktop sections in one constant table and decides which of them a user gets.
 * Lookups by section index the table, while fromRawValue() scans it for a matching text. groups()
 * lays out the sections from the coach flag and the club name, and allowed() flattens that same
 * result, so the two cannot disagree.
 */
#include "app/ui/MacSection.h"

#include <array>

namespace {
struct Row {
    MacSection section;
    const char* raw;
    const char* title;
    const char* symbol;
};
// The entries must stand in the enum's order, because row() uses the enum's number as the index:
// roster is 8, so rows[8] has to be the roster entry. A new section needs its entry at the
// matching position and a larger array size.
constexpr std::array<Row, 20> rows{{
    {MacSection::trainings, "trainings", "Trainings", "figure.volleyball"},
    {MacSection::drills, "drills", "Drills", "books.vertical"},
    {MacSection::scouting, "scouting", "Scouting", "video.badge.waveform"},
    {MacSection::videoReviews, "videoReviews", "Video reviews", "play.rectangle.on.rectangle"},
    {MacSection::reports, "reports", "Reports", "chart.bar.doc.horizontal"},
    {MacSection::matchPlans, "matchPlans", "Match plans", "list.bullet.clipboard"},
    {MacSection::calendar, "calendar", "Calendar", "calendar"},
    {MacSection::attendance, "attendance", "Attendance", "checklist"},
    {MacSection::roster, "roster", "Roster", "person.3"},
    {MacSection::guests, "guests", "Guests", "person.badge.plus"},
    {MacSection::league, "league", "League", "list.number"},
    {MacSection::ranks, "ranks", "Ranks", "chart.bar.xaxis.ascending"},
    {MacSection::playerCards, "playerCards", "Player cards", "person.text.rectangle"},
    {MacSection::squad, "squad", "Squad", "rectangle.stack.badge.person.crop"},
    {MacSection::matches, "matches", "My matches", "chart.xyaxis.line"},
    {MacSection::fines, "fines", "Fines", "eurosign.circle"},
    {MacSection::clubTeams, "clubTeams", "Teams", "person.3.sequence"},
    {MacSection::clubHallTimes, "clubHallTimes", "Hall times", "building.2"},
    {MacSection::clubReferees, "clubReferees", "Referees", "flag"},
    {MacSection::clubBenchmarks, "clubBenchmarks", "Benchmarks", "chart.bar"},
}};
// Expects a declared enumerator: the index is not range-checked.
const Row& row(MacSection section) {
    return rows[size_t(section)];
}
} // namespace

namespace MacSections {

QList<MacSection> allCases() {
    QList<MacSection> all;
    for (const Row& r : rows)
        all.append(r.section);
    return all;
}

QString rawValue(MacSection section) {
    return QString::fromLatin1(row(section).raw);
}

// Text kept from rawValue() resolves only while the table's raw text stays the same, so renaming
// one orphans saved values. An unknown text, or "Calendar" for "calendar", gives nullopt.
std::optional<MacSection> fromRawValue(const QString& raw) {
    for (const Row& r : rows)
        if (raw == QLatin1String(r.raw))
            return r.section;
    return std::nullopt;
}

QString title(MacSection section) {
    return QString::fromLatin1(row(section).title);
}

QString symbol(MacSection section) {
    return QString::fromLatin1(row(section).symbol);
}

// A coach gets 15 sections and no "My matches"; anyone else gets 8, with reports listed under
// Team.
QList<Group> groups(bool isCoach, const std::optional<QString>& clubName) {
    using S = MacSection;
    QList<Group> result;
    if (isCoach) {
        result.append({QStringLiteral("Coach"), {S::trainings, S::drills, S::scouting, S::videoReviews, S::reports, S::matchPlans}});
        result.append({QStringLiteral("Team"), {S::calendar, S::attendance, S::roster, S::guests, S::league}});
        result.append({QStringLiteral("Players"), {S::ranks, S::playerCards, S::squad, S::fines}});
    } else {
        result.append({QStringLiteral("Team"), {S::calendar, S::league, S::roster, S::reports}});
        result.append({QStringLiteral("You"), {S::ranks, S::squad, S::matches, S::fines}});
    }
    // The club group depends on the name being present, not on the coach flag. A present but empty
    // name still adds the group, with an empty title.
    if (clubName)
        result.append({*clubName, {S::clubTeams, S::clubHallTimes, S::clubReferees, S::clubBenchmarks}});
    return result;
}

// No section repeats, since the groups built for one user never overlap.
QList<MacSection> allowed(bool isCoach, const std::optional<QString>& clubName) {
    QList<MacSection> all;
    for (const Group& group : groups(isCoach, clubName))
        all.append(group.sections);
    return all;
}

} // namespace MacSections
