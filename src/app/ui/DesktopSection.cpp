/*
 * Serves the text and the access rules of the sections from one constant table and one grouping
 * function. Title, symbol and raw value are read by using the enum value as the row index, while
 * the way back from a raw value scans the rows. The role and the optional club name decide the
 * groups, and the flat list of allowed sections is derived from those groups, so the two cannot
 * disagree.
 */
#include "app/ui/DesktopSection.h"

#include <array>

namespace {
struct Row {
    DesktopSection section;
    const char* raw;
    const char* title;
    const char* symbol;
};
// Rows stand in the enum's declaration order, because the lookup is by position: calendar is
// enumerator 6 and so must be rows[6]. A new section needs its row at the matching place and a
// larger array size.
constexpr std::array<Row, 20> rows{{
    {DesktopSection::trainings, "trainings", "Trainings", "figure.volleyball"},
    {DesktopSection::drills, "drills", "Drills", "books.vertical"},
    {DesktopSection::scouting, "scouting", "Scouting", "video.badge.waveform"},
    {DesktopSection::videoReviews, "videoReviews", "Video reviews", "play.rectangle.on.rectangle"},
    {DesktopSection::reports, "reports", "Reports", "chart.bar.doc.horizontal"},
    {DesktopSection::matchPlans, "matchPlans", "Match plans", "list.bullet.clipboard"},
    {DesktopSection::calendar, "calendar", "Calendar", "calendar"},
    {DesktopSection::attendance, "attendance", "Attendance", "checklist"},
    {DesktopSection::roster, "roster", "Roster", "person.3"},
    {DesktopSection::guests, "guests", "Guests", "person.badge.plus"},
    {DesktopSection::league, "league", "League", "list.number"},
    {DesktopSection::ranks, "ranks", "Ranks", "chart.bar.xaxis.ascending"},
    {DesktopSection::playerCards, "playerCards", "Player cards", "person.text.rectangle"},
    {DesktopSection::squad, "squad", "Squad", "rectangle.stack.badge.person.crop"},
    {DesktopSection::matches, "matches", "My matches", "chart.xyaxis.line"},
    {DesktopSection::fines, "fines", "Fines", "eurosign.circle"},
    {DesktopSection::clubTeams, "clubTeams", "Teams", "person.3.sequence"},
    {DesktopSection::clubHallTimes, "clubHallTimes", "Hall times", "building.2"},
    {DesktopSection::clubReferees, "clubReferees", "Referees", "flag"},
    {DesktopSection::clubBenchmarks, "clubBenchmarks", "Benchmarks", "chart.bar"},
}};
const Row& row(DesktopSection section) {
    return rows[size_t(section)];
}
} // namespace

namespace DesktopSections {

QList<DesktopSection> allCases() {
    QList<DesktopSection> all;
    for (const Row& r : rows)
        all.append(r.section);
    return all;
}

// DesktopRootView stores this string in the settings, so after a renamed raw value a saved choice
// is no longer found and the calendar opens.
QString rawValue(DesktopSection section) {
    return QString::fromLatin1(row(section).raw);
}

// An empty or unknown string matches no row and gives nullopt, leaving the fallback to the caller.
std::optional<DesktopSection> fromRawValue(const QString& raw) {
    for (const Row& r : rows)
        if (raw == QLatin1String(r.raw))
            return r.section;
    return std::nullopt;
}

QString title(DesktopSection section) {
    return QString::fromLatin1(row(section).title);
}

QString symbol(DesktopSection section) {
    return QString::fromLatin1(row(section).symbol);
}

// Calendar has to stay in both branches, since DesktopRootView falls back to it without checking
// that it is allowed.
QList<Group> groups(bool isCoach, const std::optional<QString>& clubName) {
    using S = DesktopSection;
    QList<Group> result;
    if (isCoach) {
        result.append({QStringLiteral("Coach"), {S::trainings, S::drills, S::scouting, S::videoReviews, S::reports, S::matchPlans}});
        result.append({QStringLiteral("Team"), {S::calendar, S::attendance, S::roster, S::guests, S::league}});
        result.append({QStringLiteral("Players"), {S::ranks, S::playerCards, S::squad, S::fines}});
    } else {
        result.append({QStringLiteral("Team"), {S::calendar, S::league, S::roster, S::reports}});
        result.append({QStringLiteral("You"), {S::ranks, S::squad, S::matches, S::fines}});
    }
    // The club group depends only on the name being present, not on the role: a player with a club
    // gets 4 + 4 + 4 = 12 sections.
    if (clubName)
        result.append({*clubName, {S::clubTeams, S::clubHallTimes, S::clubReferees, S::clubBenchmarks}});
    return result;
}

QList<DesktopSection> allowed(bool isCoach, const std::optional<QString>& clubName) {
    QList<DesktopSection> all;
    for (const Group& group : groups(isCoach, clubName))
        all.append(group.sections);
    return all;
}

} // namespace DesktopSections
