/*
 * Value types for two answers, the list of finished days and the full results of one day, and for
 * the correction a coach sends. TestDayResults keeps the grid sparse: rows give the members,
 * benchmarks give the columns, and each entry names its cell by member and benchmark id. entry()
 * does that join by a linear search. As in PlayerCard.h, each struct lists its keys in a `coding`
 * table that has to grow with its members.
 */
#pragma once
// The finished Test Days of a team and the results of one beside the previous one, as a
// grid of members by benchmarks, with the coach's corrections.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"
#include "playercards/PlayerCard.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace PlayerCards {

// Says how a result moved, not which number is larger: where lower is better, a smaller value can
// be the better one.
enum class Trend { better, worse, same };

// Used both for the items of the list and for the head of a result, so one type describes a day in
// either place.
struct TestDaySummary {
    QString id;
    QDateTime startedAt;
    // Not optional: a summary stands for a day that has ended.
    QDateTime finishedAt;
    qint64 tested = 0;

    bool operator==(const TestDaySummary&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &TestDaySummary::id), coding::field("startedAt", &TestDaySummary::startedAt),
        coding::field("finishedAt", &TestDaySummary::finishedAt), coding::field("tested", &TestDaySummary::tested));
};

struct TestDayList {
    QList<TestDaySummary> testDays;
    bool operator==(const TestDayList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("testDays", &TestDayList::testDays));
};

struct TestDayResults {
    // One member's line in the grid. The values aren't here; they are found in `entries` through
    // the member's id.
    struct Row {
        Member member;
        // False puts the member into awayMembers().
        bool present = false;
        // Both scores are optional, so subtract them only after checking that each is there.
        std::optional<qint64> overall;
        std::optional<qint64> previousOverall;
        // Has no empty state: a row made by default reads as bronze.
        Tier tier = Tier::bronze;

        const QString& id() const { return member.id; }
        bool operator==(const Row&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("member", &Row::member), coding::field("present", &Row::present),
            coding::field("overall", &Row::overall), coding::field("previousOverall", &Row::previousOverall),
            coding::field("tier", &Row::tier));
    };

    // One change of a recorded value, with the number before and after it. Both are plain numbers,
    // so a correction replaces a value and can't stand for a removal.
    struct Correction {
        struct Coach {
            QString id;
            QString name;
            bool operator==(const Coach&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("id", &Coach::id), coding::field("name", &Coach::name));
        };

        double previousValue = 0;
        double value = 0;
        QDateTime correctedAt;
        // May be empty, so a display has to manage without a coach's name.
        std::optional<Coach> correctedBy;

        bool operator==(const Correction&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("previousValue", &Correction::previousValue), coding::field("value", &Correction::value),
            coding::field("correctedAt", &Correction::correctedAt),
            coding::field("correctedBy", &Correction::correctedBy));
    };

    // One filled cell of the grid.
    struct Entry {
        QString memberId;
        QString benchmarkId;
        // Always a number, unlike the value in TestDay::Entry: a cell without a result is a
        // missing entry, not an entry without a value.
        double value = 0;
        // Kept apart from `previousBest` because the two can differ: after results of 40 and then
        // 38, with higher better, the previous one is 38 and the best is 40.
        std::optional<double> previous;
        std::optional<double> previousBest;
        bool isPersonalBest = false;
        // Empty when there is no trend to show, which isn't the same as Trend::same.
        std::optional<Trend> trend;
        QList<Correction> corrections;

        bool operator==(const Entry&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("memberId", &Entry::memberId), coding::field("benchmarkId", &Entry::benchmarkId),
            coding::field("value", &Entry::value), coding::field("previous", &Entry::previous),
            coding::field("previousBest", &Entry::previousBest),
            coding::field("isPersonalBest", &Entry::isPersonalBest), coding::field("trend", &Entry::trend),
            coding::field("corrections", &Entry::corrections));
    };

    TestDaySummary testDay;
    // Empty when there is no earlier day to set beside this one.
    std::optional<TestDaySummary> previousTestDay;
    QList<Benchmark> benchmarks;
    QList<Row> rows;
    QList<Entry> entries;

    std::optional<Entry> entry(const QString& memberID, const QString& benchmarkID) const;
    // The members of the rows marked away, in row order.
    QList<Member> awayMembers() const;

    bool operator==(const TestDayResults&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("testDay", &TestDayResults::testDay),
        coding::field("previousTestDay", &TestDayResults::previousTestDay),
        coding::field("benchmarks", &TestDayResults::benchmarks), coding::field("rows", &TestDayResults::rows),
        coding::field("entries", &TestDayResults::entries));
};

// Wraps the results one level down, under the key "results".
struct TestDayResultsResult {
    TestDayResults results;
    bool operator==(const TestDayResultsResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("results", &TestDayResultsResult::results));
};

// What is sent to change one cell. The value isn't optional, so this can't remove a result as a
// ResultEntry without a value does.
struct ResultCorrection {
    QString memberId;
    QString benchmarkId;
    double value = 0;

    bool operator==(const ResultCorrection&) const = default;

    static constexpr auto coding = coding::fields(coding::field("memberId", &ResultCorrection::memberId),
                                                  coding::field("benchmarkId", &ResultCorrection::benchmarkId),
                                                  coding::field("value", &ResultCorrection::value));
};

} // namespace PlayerCards

// Declared before the extern line below because a specialisation must be known before its first
// use.
template <> struct coding::Enum<PlayerCards::Trend> {
    static constexpr std::array cases{std::pair{PlayerCards::Trend::better, "better"},
                                      std::pair{PlayerCards::Trend::worse, "worse"},
                                      std::pair{PlayerCards::Trend::same, "same"}};
};

BC_CODING_EXTERN(PlayerCards::TestDayResultsResult);
