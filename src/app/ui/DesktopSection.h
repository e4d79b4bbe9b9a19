#pragma once
// The sections of the desktop main window, their sidebar groups and which of them a
// user may see.
#include <QList>
#include <QString>
#include <optional>

enum class DesktopSection {
    trainings, drills, scouting, videoReviews, reports, matchPlans, calendar, attendance, roster, guests, league,
    ranks, playerCards, squad, matches, fines, clubTeams, clubHallTimes, clubReferees, clubBenchmarks
};

namespace DesktopSections {
QList<DesktopSection> allCases();
QString rawValue(DesktopSection section);
// Exact, case-sensitive match of the raw value.
std::optional<DesktopSection> fromRawValue(const QString& raw);
QString title(DesktopSection section);
QString symbol(DesktopSection section);

struct Group {
    QString title;
    QList<DesktopSection> sections;
    bool operator==(const Group&) const = default;
};
QList<Group> groups(bool isCoach, const std::optional<QString>& clubName);
// Every section of `groups` in group order.
QList<DesktopSection> allowed(bool isCoach, const std::optional<QString>& clubName);
} // namespace DesktopSections
