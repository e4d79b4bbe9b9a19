#pragma once
// A team's saved video review as the backend keeps it: a title, the match scouts it
// covers and its named filters. Report numbers turn into reviews of one filter; the
// review screens extend what they need of these records.
#include "base/coding/Coding.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <optional>

struct ReviewPlayer {
    qint64 number = 0;
    std::optional<QString> teamMemberId;
    std::optional<QString> name;

    bool operator==(const ReviewPlayer&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("number", &ReviewPlayer::number),
                       coding::field("teamMemberId", &ReviewPlayer::teamMemberId), coding::field("name", &ReviewPlayer::name));
};

struct ReviewFilter {
    enum class Shows { rallies, touches };
    enum class Outcome { any, weScore, theyScore };
    enum class Team { us, them, either };

    struct Step {
        Team team = Team::us;
        std::optional<ReviewPlayer> player;
        QList<ScoutSkill> skills;        // empty: any skill
        QList<ScoutQuality> qualities;   // empty: any quality

        bool operator==(const Step&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("team", &Step::team), coding::field("player", &Step::player),
                           coding::field("skills", &Step::skills), coding::field("qualities", &Step::qualities));
    };

    QString id;
    QString name;
    Shows shows = Shows::rallies;
    QList<Step> steps;
    Outcome outcome = Outcome::any;
    QList<QString> pinned;
    QList<QString> hidden;
    std::map<QString, QString> notes;

    bool operator==(const ReviewFilter&) const = default;

    // A new filter named `name`: a fresh upper-case UUID, whole rallies, any outcome and one
    // step of our team that takes any touch.
    static ReviewFilter make(const QString& name);
    // The step a user adds after `last` (none: the filter has no step yet): same team, open.
    static Step nextStep(const std::optional<Step>& last);
    // The words between two step cards: "then, same possession" when both steps name the
    // same team, else "then, next possession".
    static QString stepLink(Team from, Team to);

    static constexpr auto coding = coding::fields(
        coding::field("id", &ReviewFilter::id), coding::field("name", &ReviewFilter::name),
        coding::field("shows", &ReviewFilter::shows), coding::field("steps", &ReviewFilter::steps),
        coding::field("outcome", &ReviewFilter::outcome).orDefault(Outcome::any),
        coding::field("pinned", &ReviewFilter::pinned).orDefault(),
        coding::field("hidden", &ReviewFilter::hidden).orDefault(),
        coding::field("notes", &ReviewFilter::notes).orDefault());
};

template <> struct coding::Enum<ReviewFilter::Shows> {
    static constexpr std::array cases{std::pair{ReviewFilter::Shows::rallies, "rallies"},
                                      std::pair{ReviewFilter::Shows::touches, "touches"}};
};
template <> struct coding::Enum<ReviewFilter::Outcome> {
    static constexpr std::array cases{std::pair{ReviewFilter::Outcome::any, "any"},
                                      std::pair{ReviewFilter::Outcome::weScore, "weScore"},
                                      std::pair{ReviewFilter::Outcome::theyScore, "theyScore"}};
};
template <> struct coding::Enum<ReviewFilter::Team> {
    static constexpr std::array cases{std::pair{ReviewFilter::Team::us, "us"},
                                      std::pair{ReviewFilter::Team::them, "them"},
                                      std::pair{ReviewFilter::Team::either, "either"}};
};

struct VideoReview {
    QString id;
    QString teamId;
    QString title;
    QList<QString> scoutIds;
    QList<ReviewFilter> filters;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const VideoReview&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &VideoReview::id), coding::field("teamId", &VideoReview::teamId),
        coding::field("title", &VideoReview::title), coding::field("scoutIds", &VideoReview::scoutIds),
        coding::field("filters", &VideoReview::filters), coding::field("createdAt", &VideoReview::createdAt),
        coding::field("updatedAt", &VideoReview::updatedAt));
};

// The body that creates (or changes) a review; every key is always written.
struct VideoReviewInput {
    QString title;
    QList<QString> scoutIds;
    QList<ReviewFilter> filters;

    bool operator==(const VideoReviewInput&) const = default;
    static constexpr auto coding = coding::fields(coding::field("title", &VideoReviewInput::title),
                                                  coding::field("scoutIds", &VideoReviewInput::scoutIds),
                                                  coding::field("filters", &VideoReviewInput::filters));
};

// One row of a team's list of reviews.
struct VideoReviewSummary {
    QString id;
    QString title;
    QList<QString> scoutIds;
    qint64 filterCount = 0;
    QDateTime updatedAt;

    bool operator==(const VideoReviewSummary&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &VideoReviewSummary::id), coding::field("title", &VideoReviewSummary::title),
        coding::field("scoutIds", &VideoReviewSummary::scoutIds),
        coding::field("filterCount", &VideoReviewSummary::filterCount),
        coding::field("updatedAt", &VideoReviewSummary::updatedAt));
};

struct VideoReviewList {
    QList<VideoReviewSummary> reviews;
    bool operator==(const VideoReviewList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("reviews", &VideoReviewList::reviews));
};
