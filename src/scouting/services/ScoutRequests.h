#pragma once
// The backend requests about published scouts and private scout drafts.
// Event, team and scout identifiers are percent-encoded into the path (one that
// cannot be fails the call); draft and version UUIDs stand as upper-case text.
#include "api/MobileAPI.h"
#include "scouting/MatchScoutDetail.h"
#include "scouting/PlayerMatchScout.h"
#include "scouting/PlayerMatchStatistics.h"
#include "scouting/PlayerMatchTouches.h"
#include "scouting/services/PrivateMatchScout.h"
#include "scouting/services/RallyCall.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace ScoutRequests {

// Published scouts.
QCoro::Task<QList<PlayerMatch::Scout>> matchScouts(MobileAPI* api, QString eventID);
QCoro::Task<MatchScoutDetail> matchScout(MobileAPI* api, QString id);
QCoro::Task<void> deleteMatchScout(MobileAPI* api, QString id);
QCoro::Task<APIContracts::ScoutedMatches> scoutedMatches(MobileAPI* api, QString teamID);
// A published scout with its statistics, and the viewer's own touches in it.
QCoro::Task<PlayerMatch::ScoutDetail> scoutStatistics(MobileAPI* api, QString id);
QCoro::Task<PlayerMatch::MyTouches> myTouches(MobileAPI* api, QString id);

// Private drafts.
QCoro::Task<QList<PrivateMatchScout>> privateDrafts(MobileAPI* api, QString eventID);
// The body is encoded on a worker first; a save no longer wanted by then (`stillWanted`
// answers false: its sender stopped or went) is not sent and ends in CancelledError.
QCoro::Task<PrivateMatchScout> savePrivateDraft(MobileAPI* api, PrivateDraftSave save, QString eventID, bool isNew,
                                                std::function<bool()> stillWanted = {});
QCoro::Task<PrivateMatchScout> privateDraft(MobileAPI* api, QUuid id);
QCoro::Task<void> deletePrivateDraft(MobileAPI* api, QUuid id, qint64 baseRevision);
QCoro::Task<PrivateDraftPublication> publishPrivateDraft(MobileAPI* api, QUuid draftID, std::optional<QUuid> versionID,
                                                         QUuid mutationID, qint64 baseRevision);
QCoro::Task<PrivateMatchScout> selectPrivateDraftVersion(MobileAPI* api, QUuid draftID, QUuid versionID,
                                                         QUuid mutationID, qint64 baseRevision);
QCoro::Task<PrivateMatchScout> discardPrivateDraftVersion(MobileAPI* api, QUuid draftID, QUuid versionID,
                                                          QUuid mutationID, qint64 baseRevision);
QCoro::Task<PrivateMatchScout> reopenScout(MobileAPI* api, QString scoutID, QUuid draftID,
                                           PrivateMatchScout::Device sourceDevice);

// Rally Call recognition.
QCoro::Task<RallyCallResult> sendRallyCall(MobileAPI* api, QUuid draftID, RallyCallRequest request);
QCoro::Task<bool> rallyCallAvailability(MobileAPI* api);

// The paths, for tests and for the request builders above.
QString draftPath(const QUuid& draftID);
QString versionPath(const QUuid& draftID, const QUuid& versionID);

} // namespace ScoutRequests
