#pragma once
// The drill-down cell behind a report number: the title of the sheet that lists its
// touches, the query items that select exactly those touches, and, where the selection
// can be written as one, the video review filter of the same touches. Also the touch
// list the server answers for a cell.
#include "base/coding/Coding.h"
#include "reports/ReportFrame.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportSentence.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"
#include "video/ReviewDocument.h"
#include "video/ReviewResult.h"

#include <QList>
#include <QString>
#include <optional>

namespace Report {

enum class DefenseOutcome;

struct Cell {
    // The row a cell belongs to.
    struct Person {
        QString key;
        QString name;
        std::optional<qint64> number;
        std::optional<QString> teamMemberId;

        Person() = default;
        Person(QString key, QString name, std::optional<qint64> number = std::nullopt,
               std::optional<QString> teamMemberId = std::nullopt)
            : key(std::move(key)), name(std::move(name)), number(number), teamMemberId(std::move(teamMemberId)) {}
        template <class N>
        explicit Person(const PersonLine<N>& line)
            : key(line.key), name(line.name), number(line.number), teamMemberId(line.teamMemberId) {}

        const QString& id() const { return key; }
        bool operator==(const Person&) const = default;
    };

    // The phase of play of a side-out cell.
    enum class Phase { received, sideOut, firstBallSideOut, served, breakPoint };

    QString title;
    QList<QueryItem> query;
    std::optional<ReviewFilter> filter;

    // The query written name=value joined by "&", nothing encoded.
    QString id() const;
    // Equal ids and titles; the filter plays no part.
    bool operator==(const Cell& other) const { return title == other.title && id() == other.id(); }
    // Whether the cell counts touches (it names a skill) rather than rallies.
    bool countsTouches() const;

    // The touches of one skill of a row (none: the whole team), optionally narrowed.
    static Cell skill(ScoutSkill skill, const QList<ScoutQuality>& qualities, const QList<ScoutQuality>& except,
                      const std::optional<Person>& person, const QString& label);
    // The rallies lost through one source.
    static Cell lost(LostSource source);
    // The rallies won through one source.
    static Cell won(WonSource source);
    // The rallies of one phase in one row of the side-out report.
    static Cell sideOut(std::optional<qint64> rotation, bool total, Phase phase, const QString& label);
    // The touches of a skill that started (or landed) in one zone; never a review.
    static Cell zone(ScoutSkill skill, qint64 zone, bool landing, bool errors, const std::optional<Person>& person);
    // The attacks that landed in one zone (none: without a zone), optionally of one outcome.
    static Cell defense(std::optional<qint64> zone, std::optional<DefenseOutcome> outcome);
    // The qualities that count as errors of a skill: error, and a blocked attack.
    static QList<ScoutQuality> errorQualities(ScoutSkill skill);
};

size_t qHash(const Cell& cell, size_t seed = 0);

QString rawValue(Cell::Phase phase);
std::optional<Cell::Phase> phaseFromRawValue(QStringView text);
// "Serve", "Reception", "Set", "Attack", "Block", "Dig", "Free ball".
QString skillWord(ScoutSkill skill);

// The rallies behind a cell.
struct TouchList {
    struct Touch {
        bool ours = false;
        std::optional<qint64> playerNumber;
        ScoutSkill skill = ScoutSkill::serve;
        std::optional<ScoutQuality> quality;
        std::optional<qint64> videoTimeMs;

        bool operator==(const Touch&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("ours", &Touch::ours), coding::field("playerNumber", &Touch::playerNumber),
            coding::field("skill", &Touch::skill), coding::field("quality", &Touch::quality),
            coding::field("videoTimeMs", &Touch::videoTimeMs));
    };
    struct Score {
        qint64 us = 0;
        qint64 them = 0;
        bool operator==(const Score&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("us", &Score::us), coding::field("them", &Score::them));
    };
    struct Result {
        QString key;
        CandidateKind scoutKind = CandidateKind::scout;
        QString scoutId;
        QString eventId;
        QString matchTitle;
        QDateTime matchDate;
        std::optional<QString> videoRecordingId;
        qint64 setNumber = 0;
        qint64 rallyNumber = 0;
        QList<Touch> touches;
        QList<qint64> matched;
        std::optional<qint64> focus;
        std::optional<bool> won;
        std::optional<Score> score;

        bool operator==(const Result&) const = default;
        // The rally as the review player takes it.
        ReviewResult reviewResult() const;

        static constexpr auto coding = coding::fields(
            coding::field("key", &Result::key), coding::field("scoutKind", &Result::scoutKind),
            coding::field("scoutId", &Result::scoutId), coding::field("eventId", &Result::eventId),
            coding::field("matchTitle", &Result::matchTitle), coding::field("matchDate", &Result::matchDate),
            coding::field("videoRecordingId", &Result::videoRecordingId),
            coding::field("setNumber", &Result::setNumber), coding::field("rallyNumber", &Result::rallyNumber),
            coding::field("touches", &Result::touches), coding::field("matched", &Result::matched),
            coding::field("focus", &Result::focus), coding::field("won", &Result::won),
            coding::field("score", &Result::score));
    };

    Scope scope = Scope::season;
    std::optional<qint64> setNumber;
    bool canCreateReview = false;
    QList<QString> reviewScoutIds;
    qint64 draftMatches = 0;
    QList<Result> results;

    bool operator==(const TouchList&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("scope", &TouchList::scope), coding::field("setNumber", &TouchList::setNumber),
        coding::field("canCreateReview", &TouchList::canCreateReview),
        coding::field("reviewScoutIds", &TouchList::reviewScoutIds),
        coding::field("draftMatches", &TouchList::draftMatches), coding::field("results", &TouchList::results));
};

} // namespace Report
