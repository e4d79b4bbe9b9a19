/*
 * Defines the values exchanged for home challenges, each with its coding keys. HomeChallengeResult
 * is the shared core: it appears as the latest result in a player's HomeChallenge, as the content
 * of LoggedHomeChallenge, and flattened into PendingHomeChallenge. Requests refer to things by id
 * only: HomeChallengeEntry names a benchmark, and HomeChallengeReview names results.
 */
#pragma once
// Home Challenges: a player logs a benchmark value at home; it counts once a coach
// confirms it. The player's list, logging, the coach's review queue and reviews.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"
#include "playercards/PlayerCard.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace PlayerCards {

// A result's state, distinct from the decision below: the coded words differ too, "confirmed" here
// against "confirm" there.
enum class HomeChallengeStatus { pending, confirmed, rejected };
enum class HomeChallengeDecision { confirm, reject };

// One logged value and what became of it. The benchmark is given by id alone; the types that hold
// a result beside a benchmark carry the full Benchmark separately.
struct HomeChallengeResult {
    struct Reviewer {
        QString id;
        QString name;
        bool operator==(const Reviewer&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Reviewer::id), coding::field("name", &Reviewer::name));
    };

    QString id;
    QString benchmarkId;
    double value = 0;
    HomeChallengeStatus status = HomeChallengeStatus::pending;
    QDateTime loggedAt;
    // Both review fields may be empty, and the type does not tie them to `status`, so test each
    // before use.
    std::optional<Reviewer> reviewedBy;
    std::optional<QDateTime> reviewedAt;

    bool operator==(const HomeChallengeResult&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &HomeChallengeResult::id), coding::field("benchmarkId", &HomeChallengeResult::benchmarkId),
        coding::field("value", &HomeChallengeResult::value), coding::field("status", &HomeChallengeResult::status),
        coding::field("loggedAt", &HomeChallengeResult::loggedAt),
        coding::field("reviewedBy", &HomeChallengeResult::reviewedBy),
        coding::field("reviewedAt", &HomeChallengeResult::reviewedAt));
};

// One entry of the player's list: a benchmark with the player's standing on it.
struct HomeChallenge {
    Benchmark benchmark;
    // Empty means that there is no best value, which differs from a best of 0.
    std::optional<double> best;
    std::optional<HomeChallengeResult> latest;

    // The challenge goes by its benchmark's id, not by that of the latest result. The reference
    // points into this object and must not outlive it.
    const QString& id() const { return benchmark.id; }
    bool operator==(const HomeChallenge&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("benchmark", &HomeChallenge::benchmark),
                       coding::field("best", &HomeChallenge::best), coding::field("latest", &HomeChallenge::latest));
};

// One result in a coach's review queue: the result's keys at the top level, beside the
// member, the benchmark and the member's best (null when none).
struct PendingHomeChallenge {
    // Flattened when coded, so its keys share one level with "member", "benchmark" and "best"; a
    // new key in HomeChallengeResult must not clash with these.
    HomeChallengeResult result;
    Member member;
    Benchmark benchmark;
    // Coded as an explicit null when empty, a setting that HomeChallenge::best does not have.
    std::optional<double> best;

    // Here the id is the result's, so two results for the same benchmark stay distinct.
    const QString& id() const { return result.id; }
    bool operator==(const PendingHomeChallenge&) const = default;

    static constexpr auto coding = coding::fields(
        coding::flat(&PendingHomeChallenge::result), coding::field("member", &PendingHomeChallenge::member),
        coding::field("benchmark", &PendingHomeChallenge::benchmark),
        coding::field("best", &PendingHomeChallenge::best).nullWhenAbsent());
};

struct HomeChallengeList {
    QList<HomeChallenge> homeChallenges;
    bool operator==(const HomeChallengeList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("homeChallenges", &HomeChallengeList::homeChallenges));
};

// What a player logs: just the benchmark and the value. The id, status and time belong to
// HomeChallengeResult.
struct HomeChallengeEntry {
    QString benchmarkId;
    double value = 0;
    bool operator==(const HomeChallengeEntry&) const = default;
    static constexpr auto coding = coding::fields(coding::field("benchmarkId", &HomeChallengeEntry::benchmarkId),
                                                  coding::field("value", &HomeChallengeEntry::value));
};

struct LoggedHomeChallenge {
    HomeChallengeResult homeChallenge;
    bool operator==(const LoggedHomeChallenge&) const = default;
    static constexpr auto coding = coding::fields(coding::field("homeChallenge", &LoggedHomeChallenge::homeChallenge));
};

struct PendingHomeChallenges {
    QList<PendingHomeChallenge> pending;
    bool operator==(const PendingHomeChallenges&) const = default;
    static constexpr auto coding = coding::fields(coding::field("pending", &PendingHomeChallenges::pending));
};

// One decision covers every listed result, so confirming some and rejecting others takes two
// reviews.
struct HomeChallengeReview {
    QList<QString> resultIds;
    // Confirm is the default, so set this explicitly when the results are to be rejected.
    HomeChallengeDecision decision = HomeChallengeDecision::confirm;
    bool operator==(const HomeChallengeReview&) const = default;
    static constexpr auto coding = coding::fields(coding::field("resultIds", &HomeChallengeReview::resultIds),
                                                  coding::field("decision", &HomeChallengeReview::decision));
};

// Carries a count beside a list of pending entries of the same type as in PendingHomeChallenges,
// so both can feed the same queue.
struct HomeChallengeReviewResult {
    qint64 reviewed = 0;
    QList<PendingHomeChallenge> pending;
    bool operator==(const HomeChallengeReviewResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("reviewed", &HomeChallengeReviewResult::reviewed),
                                                  coding::field("pending", &HomeChallengeReviewResult::pending));
};

} // namespace PlayerCards

// Neither enum here declares a fallback, in contrast to DutyRewards::Status.
template <> struct coding::Enum<PlayerCards::HomeChallengeStatus> {
    static constexpr std::array cases{std::pair{PlayerCards::HomeChallengeStatus::pending, "pending"},
                                      std::pair{PlayerCards::HomeChallengeStatus::confirmed, "confirmed"},
                                      std::pair{PlayerCards::HomeChallengeStatus::rejected, "rejected"}};
};
template <> struct coding::Enum<PlayerCards::HomeChallengeDecision> {
    static constexpr std::array cases{std::pair{PlayerCards::HomeChallengeDecision::confirm, "confirm"},
                                      std::pair{PlayerCards::HomeChallengeDecision::reject, "reject"}};
};

// The types coded as whole messages; each line needs its match in HomeChallenge.cpp.
BC_CODING_EXTERN(PlayerCards::HomeChallengeList);
BC_CODING_EXTERN(PlayerCards::PendingHomeChallenges);
BC_CODING_EXTERN(PlayerCards::HomeChallengeReviewResult);
