#pragma once
// The texts the scout lists show for a draft or a team scout.
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/library/MatchScoutDraftStore.h"

#include <QLocale>
#include <QString>
#include <exception>

namespace scoutlists {

// The synchronisation status line of a scout kept on this device.
QString statusText(const MatchScoutDraft& draft);

// "Scouted in the app", "VolleyStation", "DataVolley".
QString sourceName(PlayerMatch::Source source);
// The second line of a team scout's row: the source, " · " and the set scores ("no score" without).
QString teamScoutDetail(const PlayerMatch::Scout& scout);

// "12 Rallies · 87 Touches": the touches that carry a skill and their distinct rallies.
QString videoReadSummary(const MatchScoutDocument& document, const QLocale& locale = QLocale());

// The text of an error met while opening a scout: a scouting error's own sentence,
// any other through APIError::userMessage.
QString openingReason(std::exception_ptr error);

// The line for scout files of the event kept on this computer that cannot be read: how many,
// and where they are.
QString unreadableDraftsText(const QList<MatchScoutDraftStore::Unreadable>& files);

} // namespace scoutlists
