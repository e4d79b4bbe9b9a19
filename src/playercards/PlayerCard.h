/*
 * Plain value types that carry a card from the server's answer to the screen, with CardView as the
 * outermost. Each struct pairs its members with their keys in a `coding` table and compares all of
 * them through a defaulted ==. A new member is compared without further work but needs its own
 * line in the table to be coded. Rows name their benchmark by id alone, and CardView brings the
 * benchmarks along beside the card.
 */
#pragma once
// A team's card settings and the drawn card of one member. Every number on a card (scores,
// fills, tier, improvements) comes from the server; the client only draws it.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace PlayerCards {

// The initialisers are what a default-made value holds: scores shown, no crest and an empty
// colourway.
struct Settings {
    QString colourway;
    bool showScores = true;
    std::optional<QString> crestImage; // server path; removed only through the crest request

    bool operator==(const Settings&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("colourway", &Settings::colourway),
                       coding::field("showScores", &Settings::showScores),
                       coding::field("crestImage", &Settings::crestImage));
};

// Wraps the settings one level down, under the key "settings".
struct SettingsResult {
    Settings settings;
    bool operator==(const SettingsResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("settings", &SettingsResult::settings));
};

// Carries the crest path alone, apart from the other settings; empty means there is no crest
// image.
struct CrestResult {
    std::optional<QString> crestImage;
    bool operator==(const CrestResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("crestImage", &CrestResult::crestImage));
};

// A new tier also needs its text in the coding::Enum cases at the end.
enum class Tier { bronze, silver, gold };

struct Member {
    QString id;
    QString name;
    // Optional, so a member without a number stays distinct from one who wears 0.
    std::optional<qint64> jerseyNumber;
    std::optional<QString> position;

    bool operator==(const Member&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("id", &Member::id), coding::field("name", &Member::name),
                       coding::field("jerseyNumber", &Member::jerseyNumber),
                       coding::field("position", &Member::position));
};

struct Card {
    // One benchmark's line on the card. It has no name or unit of its own, so these have to come
    // from the benchmark with this id.
    struct Row {
        QString benchmarkId;
        double current = 0;
        // Empty means no earlier value, which differs from an earlier value of 0.
        std::optional<double> previous;
        double target = 0;
        // Comes ready-made beside `current` and `target`; nothing here works it out from them, so
        // changing one leaves it as it was.
        double fill = 0;
        std::optional<double> previousFill;
        bool isPersonalBest = false;

        bool operator==(const Row&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("benchmarkId", &Row::benchmarkId), coding::field("current", &Row::current),
            coding::field("previous", &Row::previous), coding::field("target", &Row::target),
            coding::field("fill", &Row::fill), coding::field("previousFill", &Row::previousFill),
            coding::field("isPersonalBest", &Row::isPersonalBest));
    };

    struct CardSection {
        Section section = Section::athletics;
        // Empty when the section has no score, as in each block of Card::empty(); a score of 0 is
        // a real score.
        std::optional<qint64> score;
        QList<Row> rows;

        bool operator==(const CardSection&) const = default;

        static constexpr auto coding =
            coding::fields(coding::field("section", &CardSection::section),
                           coding::field("score", &CardSection::score), coding::field("rows", &CardSection::rows));
    };

    // Nothing here ensures that a section is present or appears once, so look one up with
    // section(), which handles both.
    QList<CardSection> sections;
    std::optional<qint64> overall;
    std::optional<qint64> previousOverall;
    // Can be missing, unlike the tier of a row in TestDayResults.
    std::optional<Tier> tier;
    qint64 improvedCount = 0;

    // The first block of `section`, or none.
    std::optional<CardSection> section(Section section) const;
    // Three empty sections in card order, nothing else: what a preview draws without a card.
    static const Card& empty();

    bool operator==(const Card&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("sections", &Card::sections), coding::field("overall", &Card::overall),
        coding::field("previousOverall", &Card::previousOverall), coding::field("tier", &Card::tier),
        coding::field("improvedCount", &Card::improvedCount));
};

// The day without its attendees or results. Its finish is not optional as it is in TestDay, so a
// day still running has no proper form here.
struct TestDayDate {
    QString id;
    QDateTime startedAt;
    QDateTime finishedAt;

    bool operator==(const TestDayDate&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("id", &TestDayDate::id), coding::field("startedAt", &TestDayDate::startedAt),
                       coding::field("finishedAt", &TestDayDate::finishedAt));
};

struct CardView {
    Member member;
    Card card;
    QList<Benchmark> benchmarks;
    Settings settings;
    // Empty when there is no such day to name, so check it before reading a date.
    std::optional<TestDayDate> lastTestDay;
    std::optional<QString> coverImage;

    bool operator==(const CardView&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("member", &CardView::member), coding::field("card", &CardView::card),
        coding::field("benchmarks", &CardView::benchmarks), coding::field("settings", &CardView::settings),
        coding::field("lastTestDay", &CardView::lastTestDay), coding::field("coverImage", &CardView::coverImage));
};

} // namespace PlayerCards

// Stands outside PlayerCards because a specialisation belongs to a namespace that encloses its
// template. It has to come before the first use that would instantiate the coding of Tier.
template <> struct coding::Enum<PlayerCards::Tier> {
    static constexpr std::array cases{std::pair{PlayerCards::Tier::bronze, "bronze"},
                                      std::pair{PlayerCards::Tier::silver, "silver"},
                                      std::pair{PlayerCards::Tier::gold, "gold"}};
};

// Pairs with BC_CODING_INSTANTIATE in PlayerCard.cpp; both must name the same type.
BC_CODING_EXTERN(PlayerCards::CardView);
