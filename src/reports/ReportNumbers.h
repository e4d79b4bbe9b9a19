#pragma once
// The numbers of the box score, the serve, reception and attack reports, the point
// differential and side-out by rotation, as the server computes them, and the three
// formatters every report text uses. The client decodes, compares and formats; it
// never recomputes a statistic.
#include "base/coding/Coding.h"
#include "reports/ReportFrame.h"
#include "scouting/ScoutQuality.h"

#include <QList>
#include <QString>
#include <array>
#include <map>
#include <optional>

namespace Report {

struct Numbers {
    struct Attack {
        qint64 kills = 0, errors = 0, blocked = 0, total = 0;
        bool operator==(const Attack&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("kills", &Attack::kills), coding::field("errors", &Attack::errors),
                           coding::field("blocked", &Attack::blocked), coding::field("total", &Attack::total));
    };
    struct Serve {
        qint64 aces = 0, errors = 0, total = 0;
        bool operator==(const Serve&) const = default;
        static constexpr auto coding = coding::fields(coding::field("aces", &Serve::aces),
                                                      coding::field("errors", &Serve::errors),
                                                      coding::field("total", &Serve::total));
    };
    struct Reception {
        qint64 perfect = 0, positive = 0, errors = 0, total = 0;
        bool operator==(const Reception&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("perfect", &Reception::perfect), coding::field("positive", &Reception::positive),
                           coding::field("errors", &Reception::errors), coding::field("total", &Reception::total));
    };
    struct Dig {
        qint64 digs = 0, errors = 0, total = 0;
        bool operator==(const Dig&) const = default;
        static constexpr auto coding = coding::fields(coding::field("digs", &Dig::digs),
                                                      coding::field("errors", &Dig::errors),
                                                      coding::field("total", &Dig::total));
    };
    struct Block {
        qint64 points = 0, errors = 0, total = 0;
        bool operator==(const Block&) const = default;
        static constexpr auto coding = coding::fields(coding::field("points", &Block::points),
                                                      coding::field("errors", &Block::errors),
                                                      coding::field("total", &Block::total));
    };

    qint64 sets = 0;
    Attack attack;
    Serve serve;
    Reception reception;
    Dig dig;
    Block block;
    std::optional<double> attackEfficiency;
    std::optional<double> serveEfficiency;
    std::optional<double> receptionPositiveRate;
    std::optional<double> receptionPerfectRate;
    qint64 points = 0;
    qint64 pointErrors = 0;

    bool operator==(const Numbers&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("sets", &Numbers::sets), coding::field("attack", &Numbers::attack),
        coding::field("serve", &Numbers::serve), coding::field("reception", &Numbers::reception),
        coding::field("dig", &Numbers::dig), coding::field("block", &Numbers::block),
        coding::field("attackEfficiency", &Numbers::attackEfficiency),
        coding::field("serveEfficiency", &Numbers::serveEfficiency),
        coding::field("receptionPositiveRate", &Numbers::receptionPositiveRate),
        coding::field("receptionPerfectRate", &Numbers::receptionPerfectRate),
        coding::field("points", &Numbers::points), coding::field("pointErrors", &Numbers::pointErrors));
};

// Numbers of one row of a skill or sentence report.
struct SkillNumbers {
    qint64 sets = 0;
    qint64 total = 0;
    std::map<QString, qint64> qualities; // keyed by the quality's symbol; unknown keys kept
    std::optional<double> efficiency;
    std::optional<double> perfectRate;
    std::optional<double> positiveRate;
    std::optional<double> errorRate;

    bool operator==(const SkillNumbers&) const = default;
    // The touches of one quality; 0 when the server sent none.
    qint64 count(ScoutQuality quality) const;

    static constexpr auto coding = coding::fields(
        coding::field("sets", &SkillNumbers::sets), coding::field("total", &SkillNumbers::total),
        coding::field("qualities", &SkillNumbers::qualities), coding::field("efficiency", &SkillNumbers::efficiency),
        coding::field("perfectRate", &SkillNumbers::perfectRate),
        coding::field("positiveRate", &SkillNumbers::positiveRate),
        coding::field("errorRate", &SkillNumbers::errorRate));
};

// A player's numbers in the point differential.
struct PlayerPoints {
    qint64 points = 0;
    qint64 errors = 0;
    qint64 differential = 0;

    bool operator==(const PlayerPoints&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("points", &PlayerPoints::points), coding::field("errors", &PlayerPoints::errors),
                       coding::field("differential", &PlayerPoints::differential));
};

// One row of a report for one person; on the wire the person's keys and the keys of
// its numbers share one object. Absent person fields are written as null.
template <class N>
struct PersonLine {
    QString key;
    std::optional<QString> teamMemberId;
    std::optional<qint64> number;
    QString name;
    std::optional<QString> position;
    N numbers;

    const QString& id() const { return key; }
    bool operator==(const PersonLine&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("key", &PersonLine::key), coding::field("teamMemberId", &PersonLine::teamMemberId).nullWhenAbsent(),
        coding::field("number", &PersonLine::number).nullWhenAbsent(), coding::field("name", &PersonLine::name),
        coding::field("position", &PersonLine::position).nullWhenAbsent(), coding::flat(&PersonLine::numbers));
};

struct BoxScore {
    Frame frame;
    QList<PersonLine<Numbers>> players;
    Numbers total;

    bool operator==(const BoxScore&) const = default;
    static constexpr auto coding = coding::fields(coding::flat(&BoxScore::frame),
                                                  coding::field("players", &BoxScore::players),
                                                  coding::field("total", &BoxScore::total));
};

// The plain report of one skill: serve, reception or attack.
struct SkillReport {
    Kind skill = Kind::serve;
    Frame frame;
    QList<PersonLine<SkillNumbers>> players;
    SkillNumbers total;

    bool operator==(const SkillReport&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("skill", &SkillReport::skill), coding::flat(&SkillReport::frame),
        coding::field("players", &SkillReport::players), coding::field("total", &SkillReport::total));
};

enum class WonSource { kill, ace, block, opponentError, other };
enum class LostSource { attackError, blocked, serveError, receptionError, blockError, otherError, opponentKill,
                        opponentAce, other };

constexpr std::array<WonSource, 5> allWonSources{WonSource::kill, WonSource::ace, WonSource::block,
                                                 WonSource::opponentError, WonSource::other};
constexpr std::array<LostSource, 9> allLostSources{
    LostSource::attackError, LostSource::blocked,      LostSource::serveError,
    LostSource::receptionError, LostSource::blockError, LostSource::otherError,
    LostSource::opponentKill, LostSource::opponentAce,  LostSource::other};

QString rawValue(WonSource source);
QString rawValue(LostSource source);
std::optional<WonSource> wonSourceFromRawValue(QStringView text);
std::optional<LostSource> lostSourceFromRawValue(QStringView text);
// "Kills", "Opponent aces", …: column titles and cell titles.
QString label(WonSource source);
QString label(LostSource source);
// Whether the loss was the team's own error (blocked attacks included).
bool isOwnError(LostSource source);

// One column of the point differential: one match, one set, or all together.
struct Points {
    std::optional<QString> eventId;
    std::optional<qint64> setNumber;
    std::map<QString, qint64> won;
    std::map<QString, qint64> lost;
    qint64 points = 0;
    qint64 pointsLost = 0;
    qint64 differential = 0;

    bool operator==(const Points&) const = default;
    qint64 wonCount(WonSource source) const;
    qint64 lostCount(LostSource source) const;
    // Kills, aces and stuff blocks; saturates rather than overflow.
    qint64 actionPoints() const;
    // The own errors among the lost points; saturates rather than overflow.
    qint64 errorPoints() const;

    static constexpr auto coding = coding::fields(
        coding::field("eventId", &Points::eventId), coding::field("setNumber", &Points::setNumber),
        coding::field("won", &Points::won), coding::field("lost", &Points::lost), coding::field("points", &Points::points),
        coding::field("pointsLost", &Points::pointsLost), coding::field("differential", &Points::differential));
};

struct PointDifferential {
    Frame frame;
    QList<Points> columns;
    QList<PersonLine<PlayerPoints>> players;
    Points total;

    bool operator==(const PointDifferential&) const = default;
    static constexpr auto coding = coding::fields(
        coding::flat(&PointDifferential::frame), coding::field("columns", &PointDifferential::columns),
        coding::field("players", &PointDifferential::players), coding::field("total", &PointDifferential::total));
};

struct RotationNumbers {
    std::optional<qint64> rotation;
    qint64 received = 0;
    qint64 sideOuts = 0;
    qint64 firstBallSideOuts = 0;
    qint64 served = 0;
    qint64 breakPoints = 0;
    std::optional<double> sideOutRate;
    std::optional<double> firstBallSideOutRate;
    std::optional<double> breakPointRate;

    bool operator==(const RotationNumbers&) const = default;
    // "R4", or "none" for a line that is not one rotation's.
    QString id() const;

    static constexpr auto coding = coding::fields(
        coding::field("rotation", &RotationNumbers::rotation), coding::field("received", &RotationNumbers::received),
        coding::field("sideOuts", &RotationNumbers::sideOuts),
        coding::field("firstBallSideOuts", &RotationNumbers::firstBallSideOuts),
        coding::field("served", &RotationNumbers::served), coding::field("breakPoints", &RotationNumbers::breakPoints),
        coding::field("sideOutRate", &RotationNumbers::sideOutRate),
        coding::field("firstBallSideOutRate", &RotationNumbers::firstBallSideOutRate),
        coding::field("breakPointRate", &RotationNumbers::breakPointRate));
};

struct SideOutReport {
    Frame frame;
    QList<RotationNumbers> rotations;
    RotationNumbers unassigned;
    RotationNumbers total;

    bool operator==(const SideOutReport&) const = default;
    static constexpr auto coding = coding::fields(
        coding::flat(&SideOutReport::frame), coding::field("rotations", &SideOutReport::rotations),
        coding::field("unassigned", &SideOutReport::unassigned), coding::field("total", &SideOutReport::total));
};

// Efficiencies: three decimals without the leading zero (".345", "−.100", "1.000");
// "–" for none or a value that is not a finite, printable number.
QString efficiencyText(std::optional<double> value);
// Rates as whole percentages, halves away from zero ("13%"); "–" for none or a value
// whose percentage is not a finite 64-bit number.
QString percentText(std::optional<double> value);
// "+7", "0", "−3" (with U+2212).
QString signedText(qint64 value);

// The dash of a missing number.
inline const QString& missingNumberText() {
    static const QString dash(QChar(0x2013));
    return dash;
}

} // namespace Report
