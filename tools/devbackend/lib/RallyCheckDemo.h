#pragma once
// The demo match's AI scouting: a private scout the scout engine read from the demo
// match video, so that the players of the demo team have a Rally Check to answer.
#include "records/Event.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QDateTime>

namespace devbackend {

// The account that authors the AI scouting; it is nobody's, so no one lists it as their own.
inline constexpr auto rallyCheckDemoAuthor = "scout-engine";

// A scout read from `videoID`, with `record`'s timed touches, for `match`.
PrivateMatchScout rallyCheckDemoDraft(const Event& match, const ScoutRecord& record, const QString& videoID,
                                      const QDateTime& now);

} // namespace devbackend
