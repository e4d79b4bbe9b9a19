#pragma once
// The two answers that place touches on the court: the zone map of serves or attacks
// (where they started and landed) and the defense report (where the opponent's attacks
// landed and what became of them). Zones are 1 to 9 of a half court.
#include "reports/ReportFrame.h"
#include "reports/ReportNumbers.h"

namespace Report {

struct ZoneLine {
    qint64 zone = 0;
    SkillNumbers numbers;

    qint64 id() const { return zone; }
    bool operator==(const ZoneLine&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("zone", &ZoneLine::zone), coding::flat(&ZoneLine::numbers));
};

struct ZoneMap {
    Kind skill = Kind::serve;
    std::optional<QString> player;
    Scope scope = Scope::season;
    std::optional<qint64> setNumber;
    QList<ZoneLine> start;
    QList<ZoneLine> end;
    qint64 withoutStart = 0;
    qint64 withoutEnd = 0;
    qint64 errorsWithoutStart = 0;
    qint64 errorsWithoutEnd = 0;
    SkillNumbers total;

    bool operator==(const ZoneMap&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("skill", &ZoneMap::skill), coding::field("player", &ZoneMap::player),
        coding::field("scope", &ZoneMap::scope), coding::field("setNumber", &ZoneMap::setNumber),
        coding::field("start", &ZoneMap::start), coding::field("end", &ZoneMap::end),
        coding::field("withoutStart", &ZoneMap::withoutStart), coding::field("withoutEnd", &ZoneMap::withoutEnd),
        coding::field("errorsWithoutStart", &ZoneMap::errorsWithoutStart),
        coding::field("errorsWithoutEnd", &ZoneMap::errorsWithoutEnd), coding::field("total", &ZoneMap::total));
};

struct DefenseNumbers {
    qint64 attacks = 0;
    qint64 dug = 0;
    qint64 digError = 0;
    qint64 notDug = 0;
    qint64 blocked = 0;
    qint64 noDig = 0;
    std::optional<double> digRate;

    bool operator==(const DefenseNumbers&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("attacks", &DefenseNumbers::attacks), coding::field("dug", &DefenseNumbers::dug),
        coding::field("digError", &DefenseNumbers::digError), coding::field("notDug", &DefenseNumbers::notDug),
        coding::field("blocked", &DefenseNumbers::blocked), coding::field("noDig", &DefenseNumbers::noDig),
        coding::field("digRate", &DefenseNumbers::digRate));
};

struct DefenseZoneLine {
    qint64 zone = 0;
    DefenseNumbers numbers;

    qint64 id() const { return zone; }
    bool operator==(const DefenseZoneLine&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("zone", &DefenseZoneLine::zone), coding::flat(&DefenseZoneLine::numbers));
};

struct DefenseReport {
    Frame frame;
    QList<DefenseZoneLine> zones;
    DefenseNumbers withoutZone;
    DefenseNumbers total;

    bool operator==(const DefenseReport&) const = default;
    static constexpr auto coding = coding::fields(
        coding::flat(&DefenseReport::frame), coding::field("zones", &DefenseReport::zones),
        coding::field("withoutZone", &DefenseReport::withoutZone), coding::field("total", &DefenseReport::total));
};

enum class DefenseOutcome { dug, digError, notDug, blocked, noDig };

constexpr std::array<DefenseOutcome, 5> allDefenseOutcomes{DefenseOutcome::dug, DefenseOutcome::digError,
                                                           DefenseOutcome::notDug, DefenseOutcome::blocked,
                                                           DefenseOutcome::noDig};

QString rawValue(DefenseOutcome outcome);
std::optional<DefenseOutcome> defenseOutcomeFromRawValue(QStringView text);
// "Dug", "Dig errors", "Not dug", "Blocked", "No dig recorded".
QString label(DefenseOutcome outcome);
// The count of one outcome in a line's numbers.
qint64 count(const DefenseNumbers& numbers, DefenseOutcome outcome);

// The court's zone rows as drawn: the own half from the net backwards, and the
// opponent's half from the far end towards the net.
constexpr std::array<std::array<int, 3>, 3> ownHalfRows{{{4, 3, 2}, {7, 8, 9}, {5, 6, 1}}};
constexpr std::array<std::array<int, 3>, 3> opponentHalfRows{{{1, 6, 5}, {9, 8, 7}, {2, 3, 4}}};

} // namespace Report
