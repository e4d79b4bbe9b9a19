#pragma once
// The sections of the desktop main window, their sidebar groups and which of them a
// user may see.
#include <QList>
#include <QString>
#include <optional>

enum class MacSection {
    trainings, drills, scouting, videoReviews, reports, matchPlans, calendar, attendance, roster, guests, league,
    ranks, playerCards, squad, matches, fines, clubTeams, clubHallTimes, clubReferees, clubBenchmarks
};

namespace MacSections {
QList<MacSection> allCases();
QString rawValue(MacSection section);
// Exact, case-sensitive match of the raw value.
std::optional<MacSection> fromRawValue(const QString& raw);
QString title(MacSection section);
QString symbol(MacSection section);

struct Group {
    QString title;
    QList<MacSection> sections;
    bool operator==(const Group&) const = default;
};
QList<Group> groups(bool isCoach, const std::optional<QString>& clubName);
// Every section of `groups` in group order.
QList<MacSection> allowed(bool isCoach, const std::optional<QString>& clubName);
} // namespace MacSections
