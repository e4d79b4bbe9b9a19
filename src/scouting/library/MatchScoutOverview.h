#pragma once
#include "scouting/PlayerMatchScout.h"
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/library/MatchScoutDraftStore.h"

// The scouts of one event: the account's local drafts beside the team's
// published scouts (absent when a step failed, with its text in teamError).
struct MatchScoutOverview {
    QList<MatchScoutDraft> drafts;
    std::optional<QList<PlayerMatch::Scout>> teamScouts;
    std::optional<QString> teamError;
    // Draft files of the event that are kept on disk but cannot be used.
    QList<MatchScoutDraftStore::Unreadable> unreadableDrafts;

    bool operator==(const MatchScoutOverview&) const = default;

    // The published scouts that no local draft stands for.
    static QList<PlayerMatch::Scout> teamScoutsExcluding(const std::optional<QList<PlayerMatch::Scout>>& scouts,
                                                         const QList<MatchScoutDraft>& drafts);
};
