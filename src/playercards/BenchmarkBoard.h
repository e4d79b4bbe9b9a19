/*
 * Holds plain values that are decoded whole, compared by value and then read. Each type names its
 * JSON keys in a static coding table that stands after its fields, since the table's member
 * pointers need them declared. A new field joins the defaulted comparison by itself but must be
 * added to the table by hand. The few methods only derive texts or a gap from the stored fields
 * and change nothing.
 */
#pragma once
// Benchmark boards (a team's and its club group's), one member's history on a benchmark
// with the target that counts and the reward on offer, and the viewer's board opt-in.
// The server ranks and counts; the client keeps its order and derives only texts.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/PlayerCard.h"
#include "playercards/RewardKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace PlayerCards {

// The id and name pair used for the team of an entry, the club group of a club board and the team
// of a target source.
struct GroupName {
    QString id;
    QString name;
    bool operator==(const GroupName&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &GroupName::id), coding::field("name", &GroupName::name));
};

// Nests the types of its parts; ClubBoard below reuses Entry, so a change to Entry reaches both
// boards.
struct Board {
    struct Entry {
        // Empty when the entry has no place; the client doesn't work one out from the position in
        // the list.
        std::optional<qint64> rank;
        Member member;
        // Decides the form of id(): with team "t1" and member "m7" it is "t1/m7", without a team
        // just "m7". The team part keeps a member who is listed under two teams apart.
        std::optional<GroupName> team;
        // Optional because 0 is a value of its own and can't stand for a missing result.
        std::optional<double> value;
        std::optional<double> previous;
        bool isYou = false;

        // "team/member" on club boards, the member alone otherwise.
        QString id() const { return team ? team->id + QLatin1Char('/') + member.id : member.id; }
        bool operator==(const Entry&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("rank", &Entry::rank), coding::field("member", &Entry::member),
            coding::field("team", &Entry::team), coding::field("value", &Entry::value),
            coding::field("previous", &Entry::previous), coding::field("isYou", &Entry::isYou));
    };

    struct TestDayStart {
        QString id;
        QDateTime startedAt;
        bool operator==(const TestDayStart&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &TestDayStart::id),
                                                      coding::field("startedAt", &TestDayStart::startedAt));
    };

    struct ClubGroupReach {
        QString id;
        QString name;
        qint64 teamCount = 0;
        bool operator==(const ClubGroupReach&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &ClubGroupReach::id), coding::field("name", &ClubGroupReach::name),
                           coding::field("teamCount", &ClubGroupReach::teamCount));
    };

    Benchmark benchmark;
    QList<Entry> entries;
    // Empty when there is no such Test Day to name.
    std::optional<TestDayStart> lastTestDay;
    bool optedIn = false;
    // Counts that arrive as given, separate from the entries; visibilitySummary() prints these two
    // and never the length of the list.
    qint64 shownCount = 0;
    qint64 playerCount = 0;
    // Optional here, while ClubBoard always holds its club group.
    std::optional<ClubGroupReach> clubGroup;

    // "Team boards show 3 of 12 players."
    QString visibilitySummary() const;

    bool operator==(const Board&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("benchmark", &Board::benchmark), coding::field("entries", &Board::entries),
        coding::field("lastTestDay", &Board::lastTestDay), coding::field("optedIn", &Board::optedIn),
        coding::field("shownCount", &Board::shownCount), coding::field("playerCount", &Board::playerCount),
        coding::field("clubGroup", &Board::clubGroup));
};

// Its entries are meant to carry a team, which makes their ids unique across teams. It has no
// lastTestDay, and the team count stands at the top level instead of inside the club group.
struct ClubBoard {
    Benchmark benchmark;
    GroupName clubGroup;
    QList<Board::Entry> entries;
    qint64 teamCount = 0;
    bool optedIn = false;
    qint64 shownCount = 0;
    qint64 playerCount = 0;

    bool operator==(const ClubBoard&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("benchmark", &ClubBoard::benchmark), coding::field("clubGroup", &ClubBoard::clubGroup),
        coding::field("entries", &ClubBoard::entries), coding::field("teamCount", &ClubBoard::teamCount),
        coding::field("optedIn", &ClubBoard::optedIn), coding::field("shownCount", &ClubBoard::shownCount),
        coding::field("playerCount", &ClubBoard::playerCount));
};

// Where a member's target comes from: the target's keys at the top level, beside "team"
// and the club group's standard.
struct TargetSource {
    // Adds the target number to an id and name; lines() formats it in the benchmark's unit, as no
    // unit is kept here.
    struct ClubStandard {
        QString id;
        QString name;
        double target = 0;
        bool operator==(const ClubStandard&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &ClubStandard::id), coding::field("name", &ClubStandard::name),
                           coding::field("target", &ClubStandard::target));
    };

    // Flattened in the coding table, so its scope keys and "value" share one object with "team"
    // and "clubGroup". For example, an age-group target puts "scope", "underAge" and "value" next
    // to "team". A field added here must not take one of those key names.
    Target target;
    GroupName team;
    // The standard's own object, held whatever the scope of the target is; lines() decides whether
    // it gets a line of its own.
    std::optional<ClubStandard> clubGroup;

    // The headline ("Team Target for U16.") and, when it adds something, the club
    // standard line, values in `benchmark`'s unit.
    std::pair<QString, std::optional<QString>> lines(const Benchmark& benchmark) const;

    bool operator==(const TargetSource&) const = default;

    static constexpr auto coding =
        coding::fields(coding::flat(&TargetSource::target), coding::field("team", &TargetSource::team),
                       coding::field("clubGroup", &TargetSource::clubGroup));
};

// The optional parts are independent: remainingToTarget() reads only `latest`, `target` and the
// direction, while rewardLine() reads `reward` and `results`. A history can therefore offer a
// reward before there is any result.
struct BenchmarkHistory {
    struct Result {
        double value = 0;
        QDateTime at;
        Source source = Source::testDay;
        // Optional, since a result need not belong to a Test Day; `source` tells where it came
        // from.
        std::optional<QString> testDayId;
        bool operator==(const Result&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("value", &Result::value), coding::field("at", &Result::at),
                           coding::field("source", &Result::source), coding::field("testDayId", &Result::testDayId));
    };

    // Stands apart from `results` with its own value and time, so code that changes one must keep
    // the other in step.
    struct Latest {
        double value = 0;
        QDateTime at;
        // The result before this one and the best before this one can differ: after 12.1, 12.6 and
        // now 12.3, with lower better, they are 12.6 and 12.1.
        std::optional<double> previous;
        std::optional<double> previousBest;
        bool isPersonalBest = false;
        bool operator==(const Latest&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("value", &Latest::value), coding::field("at", &Latest::at),
                           coding::field("previous", &Latest::previous),
                           coding::field("previousBest", &Latest::previousBest),
                           coding::field("isPersonalBest", &Latest::isPersonalBest));
    };

    // The amount and kind make up the end of rewardLine(); the goal in front of them comes from
    // the results, not from the offer.
    struct Offer {
        RewardKind kind = RewardKind::teamPoints;
        qint64 amount = 0;
        std::optional<QString> setBy;
        bool operator==(const Offer&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("kind", &Offer::kind), coding::field("amount", &Offer::amount),
                           coding::field("setBy", &Offer::setBy));
    };

    Member member;
    Benchmark benchmark;
    // The number remainingToTarget() measures against. The source below explains where it comes
    // from, and its lines() doesn't print the target's value.
    double target = 0;
    std::optional<TargetSource> targetSource;
    QList<Result> results;
    // Empty before a first result, which remainingToTarget() answers with none instead of the full
    // target.
    std::optional<Latest> latest;
    std::optional<Offer> reward;

    // How far the latest result still is from the target; none once reached (within half
    // a thousandth) or before a first result.
    std::optional<double> remainingToTarget() const;
    // "Beat 12.4 s for 20 Squad Tokens", from the best of `results`; none without an offer.
    std::optional<QString> rewardLine() const;

    bool operator==(const BenchmarkHistory&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("member", &BenchmarkHistory::member), coding::field("benchmark", &BenchmarkHistory::benchmark),
        coding::field("target", &BenchmarkHistory::target),
        coding::field("targetSource", &BenchmarkHistory::targetSource),
        coding::field("results", &BenchmarkHistory::results), coding::field("latest", &BenchmarkHistory::latest),
        coding::field("reward", &BenchmarkHistory::reward));
};

// Carries the opt-in alone, under the same "optedIn" key that both boards use.
struct BoardChoice {
    bool optedIn = false;
    bool operator==(const BoardChoice&) const = default;
    static constexpr auto coding = coding::fields(coding::field("optedIn", &BoardChoice::optedIn));
};

} // namespace PlayerCards

// The same three types are listed with BC_CODING_INSTANTIATE in the .cpp; keep the two lists
// alike.
BC_CODING_EXTERN(PlayerCards::Board);
BC_CODING_EXTERN(PlayerCards::ClubBoard);
BC_CODING_EXTERN(std::optional<PlayerCards::BenchmarkHistory>);
