#pragma once
// A Test Day: the coach measures the members present on the team's benchmarks, one value
// per member and benchmark; its results count once it is finished. The server computes
// progress, bests, rewards and payouts.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkRewards.h"
#include "playercards/PlayerCard.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace PlayerCards {

struct TestDay {
    // One benchmark of the day with the number of results recorded: one flat object.
    struct Progress {
        Benchmark benchmark;
        qint64 recorded = 0;

        const QString& id() const { return benchmark.id; }
        bool operator==(const Progress&) const = default;

        static constexpr auto coding = coding::fields(coding::flat(&Progress::benchmark),
                                                      coding::field("recorded", &Progress::recorded));
    };

    struct Entry {
        QString memberId;
        QString benchmarkId;
        std::optional<double> value;
        std::optional<double> previousBest;
        bool isPersonalBest = false;
        std::optional<RewardAmount> reward;
        std::optional<RewardAmount> payout;

        bool operator==(const Entry&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("memberId", &Entry::memberId), coding::field("benchmarkId", &Entry::benchmarkId),
            coding::field("value", &Entry::value), coding::field("previousBest", &Entry::previousBest),
            coding::field("isPersonalBest", &Entry::isPersonalBest), coding::field("reward", &Entry::reward),
            coding::field("payout", &Entry::payout));
    };

    QString id;
    QDateTime startedAt;
    std::optional<QDateTime> finishedAt;
    QList<Member> attendees;
    QList<Progress> benchmarks;
    QList<Entry> entries;
    std::optional<PayoutTotals> payoutTotals;

    bool isRunning() const { return !finishedAt.has_value(); }
    // The first entry of this member on this benchmark, or none.
    std::optional<Entry> entry(const QString& memberID, const QString& benchmarkID) const;
    // The attendee to measure next on `benchmarkID`: the first one after `after` (wrapping
    // round, `after` itself last and skipped) without a value; none when all have one.
    std::optional<Member> nextMember(const std::optional<QString>& after, const QString& benchmarkID) const;
    qsizetype personalBestCount() const;

    bool operator==(const TestDay&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &TestDay::id), coding::field("startedAt", &TestDay::startedAt),
        coding::field("finishedAt", &TestDay::finishedAt), coding::field("attendees", &TestDay::attendees),
        coding::field("benchmarks", &TestDay::benchmarks), coding::field("entries", &TestDay::entries),
        coding::field("payoutTotals", &TestDay::payoutTotals));
};

struct RunningTestDay {
    std::optional<TestDay> testDay;
    bool operator==(const RunningTestDay&) const = default;
    static constexpr auto coding = coding::fields(coding::field("testDay", &RunningTestDay::testDay));
};

struct TestDayResult {
    TestDay testDay;
    bool operator==(const TestDayResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("testDay", &TestDayResult::testDay));
};

struct Attendance {
    QList<QString> memberIds;
    bool operator==(const Attendance&) const = default;
    static constexpr auto coding = coding::fields(coding::field("memberIds", &Attendance::memberIds));
};

// Records, changes or (with no value, written as null) removes one result.
struct ResultEntry {
    QString memberId;
    QString benchmarkId;
    std::optional<double> value;

    bool operator==(const ResultEntry&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("memberId", &ResultEntry::memberId),
                       coding::field("benchmarkId", &ResultEntry::benchmarkId),
                       coding::field("value", &ResultEntry::value).nullWhenAbsent());
};

} // namespace PlayerCards

BC_CODING_EXTERN(PlayerCards::TestDayResult);
BC_CODING_EXTERN(PlayerCards::RunningTestDay);
