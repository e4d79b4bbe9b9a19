/*
 * Gives destinations their names, their identifier rules and a hash that agrees with their
 * equality. The hash mixes the case first and then whatever the payload holds.
 */
#include "app/ui/Navigation.h"

#include <QHash>
#include <QJsonDocument>
#include <array>

namespace {
// Indexed by the case's number, so the order must follow the enum: match is 4 and names[4] is
// "match".
constexpr std::array<const char*, Destination::caseCount> names{
    "event", "attendance", "trainingGroups", "pointAwards", "match", "matchPlan", "ranks", "devices", "roster",
    "teamMember", "playerPage", "squadRoute", "fines", "fineCatalog", "league", "deleteAccount", "deleteTeam",
    "notifications", "reports", "report", "myReport", "sharedReport", "testDay", "benchmarkDetail",
    "teamBenchmarks", "scouting", "videoReview", "dutyRewards", "sideQuests"};
} // namespace

QString Destination::caseName(Case c) {
    return QString::fromLatin1(names[size_t(c)]);
}

// A report also carries a string, its kind, yet answers false here; cases not listed fall to the
// default.
bool Destination::takesIdentifier(Case c) {
    switch (c) {
    case Case::event:
    case Case::attendance:
    case Case::trainingGroups:
    case Case::pointAwards:
    case Case::match:
    case Case::matchPlan:
    case Case::teamMember:
    case Case::playerPage:
    case Case::deleteTeam:
    case Case::benchmarkDetail:
    case Case::videoReview:
        return true;
    default:
        return false;
    }
}

QString Destination::identifier() const {
    if (const auto* text = std::get_if<QString>(&m_payload))
        return *text;
    return {};
}

size_t qHash(const Destination& destination, size_t seed) {
    size_t h = ::qHash(int(destination.kind()), seed);
    // Equal destinations must hash alike: a scouting route is hashed by its workspace pointer, as
    // its equality compares it. Without a payload only the case and seed count.
    const auto& payload = destination.payload();
    if (const auto* text = std::get_if<QString>(&payload))
        h = ::qHash(*text, h);
    else if (const auto* saved = std::get_if<QJsonObject>(&payload))
        h = ::qHash(QJsonDocument(*saved).toJson(QJsonDocument::Compact), h);
    else if (const auto* route = std::get_if<ScoutingRoute>(&payload))
        h = ::qHash(quintptr(route->workspace.get()), h);
    return h;
}
