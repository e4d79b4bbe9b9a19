#pragma once
#include "base/coding/Coding.h"
#include "matches/MatchPlan.h"

#include <map>
#include <optional>

namespace MatchPlanContracts {

// The longest new opponent's name and match number a plan takes, in characters as people
// count them (the match number once trimmed).
inline constexpr qsizetype kLongestOpponentName = 120;
inline constexpr qsizetype kLongestMatchNumber = 40;
// A card's label once trimmed, in characters as people count them; its notes and block, and a
// section's text, in UTF-16 units; its players as typed (a cut of what twenty players take).
inline constexpr qsizetype kLongestCardLabel = 60;
inline constexpr qsizetype kLongestCardText = 20000;
inline constexpr qsizetype kLongestSectionText = 20000;
inline constexpr qsizetype kLongestCardPlayersText = 2000;

// Reply of loading an event's plan: no plan (missing or null) while the event has none.
struct Read {
    std::optional<MatchPlan> plan;
    bool canManage = false;
    bool operator==(const Read&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("plan", &Read::plan), coding::field("canManage", &Read::canManage));
};

// Body of starting a plan: a known opponent by id or a new one; absent keys are left out.
struct Start {
    struct NewOpponent {
        QString name;
        std::optional<QString> samsTeamUuid;
        bool operator==(const NewOpponent&) const = default;
        static constexpr auto coding = coding::fields(coding::field("name", &NewOpponent::name),
                                                      coding::field("samsTeamUuid", &NewOpponent::samsTeamUuid));
    };
    std::optional<QString> opponentId;
    std::optional<NewOpponent> opponent;
    std::optional<QString> matchNumber;
    std::optional<bool> startEmpty;
    bool operator==(const Start&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("opponentId", &Start::opponentId), coding::field("opponent", &Start::opponent),
                       coding::field("matchNumber", &Start::matchNumber), coding::field("startEmpty", &Start::startEmpty));
};

// Reply of starting a plan, with the earlier plan the server copied, if any.
struct Started {
    MatchPlan plan;
    std::optional<MatchPlan::CopySource> copiedFrom;
    bool operator==(const Started&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("plan", &Started::plan), coding::field("copiedFrom", &Started::copiedFrom));
};

struct Suggestion {
    std::optional<MatchPlan::OpponentSuggestion> suggestion;
    bool operator==(const Suggestion&) const = default;
    static constexpr auto coding = coding::fields(coding::field("suggestion", &Suggestion::suggestion));
};

struct CopySources {
    QList<MatchPlan::CopySource> copySources;
    bool operator==(const CopySources&) const = default;
    static constexpr auto coding = coding::fields(coding::field("copySources", &CopySources::copySources));
};

struct Opponents {
    QList<MatchPlan::Opponent> opponents;
    bool operator==(const Opponents&) const = default;
    static constexpr auto coding = coding::fields(coding::field("opponents", &Opponents::opponents));
};

// Reply that carries the whole changed plan (number, share, withdraw).
struct Mutation {
    MatchPlan plan;
    bool operator==(const Mutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("plan", &Mutation::plan));
};

// Body of changing the match number: always written, null (clearing it) unless the
// number shows something; a number that does is sent untrimmed.
struct Header {
    std::optional<QString> matchNumber;
    bool operator==(const Header&) const = default;
    void encode(coding::Writer& w) const;
    static Header decode(coding::Reader& r);
};

struct SectionSave {
    QString text;
    qint64 baseRevision = 0;
    bool operator==(const SectionSave&) const = default;
    static constexpr auto coding = coding::fields(coding::field("text", &SectionSave::text),
                                                  coding::field("baseRevision", &SectionSave::baseRevision));
};

// The stored section, and who saved it after the edit's base revision, if anybody.
struct SectionSaved {
    MatchPlan::Section section;
    std::optional<MatchPlan::Person> changedInMeantimeBy;
    bool operator==(const SectionSaved&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("section", &SectionSaved::section),
                       coding::field("changedInMeantimeBy", &SectionSaved::changedInMeantimeBy));
};

struct CardResult {
    MatchPlan::Card card;
    bool operator==(const CardResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("card", &CardResult::card));
};

struct Cards {
    QList<MatchPlan::Card> cards;
    bool operator==(const Cards&) const = default;
    static constexpr auto coding = coding::fields(coding::field("cards", &Cards::cards));
};

struct Reorder {
    QList<QString> cardIds;
    bool operator==(const Reorder&) const = default;
    static constexpr auto coding = coding::fields(coding::field("cardIds", &Reorder::cardIds));
};

// Body of saving a card: the input's five keys, every player complete, and
// "baseRevision", all in one object. Read back only by the development backend.
struct CardSave {
    MatchPlan::CardInput input;
    qint64 baseRevision = 0;
    bool operator==(const CardSave&) const = default;
    void encode(coding::Writer& w) const;
    static CardSave decode(coding::Reader& r);
};

struct CardSaved {
    MatchPlan::Card card;
    std::optional<MatchPlan::Person> changedInMeantimeBy;
    bool operator==(const CardSaved&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("card", &CardSaved::card),
                       coding::field("changedInMeantimeBy", &CardSaved::changedInMeantimeBy));
};

struct Deleted {
    bool deleted = false;
    bool operator==(const Deleted&) const = default;
    static constexpr auto coding = coding::fields(coding::field("deleted", &Deleted::deleted));
};

// What the team's scouts know about a plan's opponent: the matches the figures come
// from, the scouts that could not be read, and the counts per opponent jersey number.
struct ScoutEvidence {
    struct Match {
        QString eventId;
        QString title;
        QDateTime date;
        QString scoutId;
        bool operator==(const Match&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("eventId", &Match::eventId), coding::field("title", &Match::title),
                           coding::field("date", &Match::date), coding::field("scoutId", &Match::scoutId));
    };
    struct Route {
        std::optional<qint64> startZone;
        qint64 endZone = 0;
        qint64 count = 0;
        bool operator==(const Route&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("startZone", &Route::startZone), coding::field("endZone", &Route::endZone),
                           coding::field("count", &Route::count));
    };
    struct Player {
        qint64 jerseyNumber = 0;
        qint64 matches = 0;
        qint64 attacks = 0;
        qint64 kills = 0;
        qint64 attackErrors = 0;
        qint64 serves = 0;
        qint64 aces = 0;
        qint64 serveErrors = 0;
        qint64 receptions = 0;
        qint64 positiveReceptions = 0;
        QList<Route> attackRoutes;
        // End zone → the attacks that landed there, whatever their start; checked sums
        // (a total beyond 64 bits stays at the largest value).
        std::map<qint64, qint64> attacksByEndZone() const;
        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("jerseyNumber", &Player::jerseyNumber), coding::field("matches", &Player::matches),
            coding::field("attacks", &Player::attacks), coding::field("kills", &Player::kills),
            coding::field("attackErrors", &Player::attackErrors), coding::field("serves", &Player::serves),
            coding::field("aces", &Player::aces), coding::field("serveErrors", &Player::serveErrors),
            coding::field("receptions", &Player::receptions),
            coding::field("positiveReceptions", &Player::positiveReceptions),
            coding::field("attackRoutes", &Player::attackRoutes));
    };
    MatchPlan::Opponent opponent;
    QList<Match> matches;
    qint64 unreadableScouts = 0;
    QList<Player> players;
    bool operator==(const ScoutEvidence&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("opponent", &ScoutEvidence::opponent), coding::field("matches", &ScoutEvidence::matches),
        coding::field("unreadableScouts", &ScoutEvidence::unreadableScouts),
        coding::field("players", &ScoutEvidence::players));
};

} // namespace MatchPlanContracts

size_t qHash(const MatchPlanContracts::ScoutEvidence::Route& route, size_t seed = 0);
