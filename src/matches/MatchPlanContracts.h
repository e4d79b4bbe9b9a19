#pragma once
#include "base/coding/Coding.h"
#include "matches/MatchPlan.h"

#include <optional>

namespace MatchPlanContracts {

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

} // namespace MatchPlanContracts
