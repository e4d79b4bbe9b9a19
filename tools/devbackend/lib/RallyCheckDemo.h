#pragma once
// The demo match's AI scouting: a private scout the scout engine read from the demo
// match video for the team's coach, so that the players of the demo team have a Rally
// Check to answer and the coach reads what they agree on in his own draft.
#include "records/Event.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QDateTime>

namespace devbackend {

// A scout read from `videoID`, with `record`'s timed touches, for `match`, owned by
// `coachId` (who uploaded the video).
PrivateMatchScout rallyCheckDemoDraft(const Event& match, const ScoutRecord& record, const QString& videoID,
                                      const QString& coachId, const QDateTime& now);

} // namespace devbackend
