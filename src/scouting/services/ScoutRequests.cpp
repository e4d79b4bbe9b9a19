/*
 * Turns each scout request into a path, a method and a typed answer, with no state of its own.
 * Nothing is caught here, so an identifier that can't be encoded, a failed request or an
 * unreadable answer reaches whoever awaits the task. The client is held as a plain pointer and
 * must stay alive until the task ends. Most requests leave encoding and decoding to the client;
 * savePrivateDraft does both itself on a worker and asks in between whether the save is still
 * wanted.
 */
#include "scouting/services/ScoutRequests.h"

#include "base/async/OffMainThread.h"
#include "api/contracts/Success.h"
#include "base/Uuids.h"
#include "base/async/Cancellation.h"

namespace ScoutRequests {

// The common stem for a known draft: saving, reading, deleting, publishing, its versions and its
// rally calls all build on it. A UUID's text needs no percent-encoding, unlike the string
// identifiers elsewhere.
QString draftPath(const QUuid& draftID) {
    return QStringLiteral("match-scout-drafts/") + uuidText(draftID);
}

// Used as it stands to discard a version, and with "/select" added to make a version the chosen
// one.
QString versionPath(const QUuid& draftID, const QUuid& versionID) {
    return draftPath(draftID) + QStringLiteral("/versions/") + uuidText(versionID);
}

// Identifiers are taken by value here and below, since a task can outlive the string its caller
// passed.
QCoro::Task<QList<PlayerMatch::Scout>> matchScouts(MobileAPI* api, QString eventID) {
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-scouts");
    PlayerMatch::ScoutList list = co_await api->request<PlayerMatch::ScoutList>(path, QStringLiteral("GET"));
    co_return list.scouts;
}

QCoro::Task<MatchScoutDetail> matchScout(MobileAPI* api, QString id) {
    const QString path = QStringLiteral("match-scouts/") + MobileAPI::pathSegment(id);
    MatchScoutDetail detail = co_await api->get<MatchScoutDetail>(path);
    co_return detail;
}

// The answer is read and dropped: the caller learns the outcome from the task ending normally or
// throwing.
QCoro::Task<void> deleteMatchScout(MobileAPI* api, QString id) {
    const QString path = QStringLiteral("match-scouts/") + MobileAPI::pathSegment(id);
    co_await api->request<APIContracts::Success>(path, QStringLiteral("DELETE"));
}

QCoro::Task<APIContracts::ScoutedMatches> scoutedMatches(MobileAPI* api, QString teamID) {
    const QString path = QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/scouted-matches");
    APIContracts::ScoutedMatches matches = co_await api->get<APIContracts::ScoutedMatches>(path);
    co_return matches;
}

// Requests the same path as matchScout but reads the answer as another type, so a change to that
// path has to be made in both.
QCoro::Task<PlayerMatch::ScoutDetail> scoutStatistics(MobileAPI* api, QString id) {
    const QString path = QStringLiteral("match-scouts/") + MobileAPI::pathSegment(id);
    PlayerMatch::ScoutDetail detail = co_await api->get<PlayerMatch::ScoutDetail>(path);
    co_return detail;
}

QCoro::Task<PlayerMatch::MyTouches> myTouches(MobileAPI* api, QString id) {
    const QString path = QStringLiteral("match-scouts/") + MobileAPI::pathSegment(id) + QStringLiteral("/my-touches");
    PlayerMatch::MyTouches touches = co_await api->get<PlayerMatch::MyTouches>(path);
    co_return touches;
}

QCoro::Task<QList<PrivateMatchScout>> privateDrafts(MobileAPI* api, QString eventID) {
    const QString path =
        QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-scout-drafts");
    PrivateDrafts::DraftList list = co_await api->get<PrivateDrafts::DraftList>(path);
    co_return list.drafts;
}

// A new draft is posted under its event; a known one is put at its own path, and eventID is then
// unused. An empty stillWanted means the save is always wanted.
QCoro::Task<PrivateMatchScout> savePrivateDraft(MobileAPI* api, PrivateDraftSave save, QString eventID, bool isNew,
                                                std::function<bool()> stillWanted) {
    // Worked out before the save is moved into the encoding step below, because it reads
    // save.draftId.
    const QString path = isNew ? QStringLiteral("events/") + MobileAPI::pathSegment(eventID) +
                                     QStringLiteral("/match-scout-drafts")
                               : draftPath(save.draftId);
    const QString method = isNew ? QStringLiteral("POST") : QStringLiteral("PUT");
    // The body holds the whole scout (every touch and the log it was built from): it is
    // encoded on a worker, like the answer is decoded, so a long scout's send costs the
    // main thread no more than a short one's. The caller keeps the client alive meanwhile.
    auto encode = [save = std::move(save)]() { return coding::encode(save, coding::wire()); };
    // The step owns the save, so the worker shares no data with the caller while encoding.
    std::optional<QByteArray> body = co_await offMainThread(std::move(encode));
    // Meanwhile the library may have stopped (a sign-out) or gone: the save is not sent,
    // least of all under a session signed in since.
    if (stillWanted && !stillWanted())
        throw CancelledError();
    const MobileAPI::Headers none;
    // stillWanted is not asked again from here on: a stop during the request does not hold back
    // the save. The client's plain send is used because the body is already encoded.
    HTTPResult result = co_await api->send(path, method, std::move(body), none);
    auto decode = [data = std::move(result.data)]() { return coding::decode<PrivateMatchScout>(data, coding::wire()); };
    // An error here comes after the server has replied, so the caller can't take it as proof that
    // nothing was saved.
    PrivateMatchScout answer = co_await offMainThread(std::move(decode));
    co_return answer;
}

QCoro::Task<PrivateMatchScout> privateDraft(MobileAPI* api, QUuid id) {
    PrivateMatchScout answer = co_await api->get<PrivateMatchScout>(draftPath(id));
    co_return answer;
}

QCoro::Task<void> deletePrivateDraft(MobileAPI* api, QUuid id, qint64 baseRevision) {
    // The mutation id is new on each call, so a repeated deletion counts as another mutation. No
    // version is named, as the whole draft is meant.
    PrivateDrafts::VersionMutation body{QUuid::createUuid(), baseRevision, std::nullopt};
    co_await api->requestWith<APIContracts::Success>(draftPath(id), QStringLiteral("DELETE"), body);
}

QCoro::Task<PrivateDraftPublication> publishPrivateDraft(MobileAPI* api, QUuid draftID, std::optional<QUuid> versionID,
                                                         QUuid mutationID, qint64 baseRevision) {
    // The only request that passes a version in the body. The mutation id comes from the caller,
    // who can send the same one again when repeating the request.
    PrivateDrafts::VersionMutation body{mutationID, baseRevision, versionID};
    PrivateDraftPublication answer = co_await api->requestWith<PrivateDraftPublication>(
        draftPath(draftID) + QStringLiteral("/publish"), QStringLiteral("POST"), body);
    co_return answer;
}

QCoro::Task<PrivateMatchScout> selectPrivateDraftVersion(MobileAPI* api, QUuid draftID, QUuid versionID,
                                                         QUuid mutationID, qint64 baseRevision) {
    // The version is already in the path, so the body leaves it empty. The answer is the whole
    // draft, not just the selected version.
    PrivateDrafts::VersionMutation body{mutationID, baseRevision, std::nullopt};
    PrivateMatchScout answer = co_await api->requestWith<PrivateMatchScout>(
        versionPath(draftID, versionID) + QStringLiteral("/select"), QStringLiteral("POST"), body);
    co_return answer;
}

QCoro::Task<PrivateMatchScout> discardPrivateDraftVersion(MobileAPI* api, QUuid draftID, QUuid versionID,
                                                          QUuid mutationID, qint64 baseRevision) {
    // Same body as for selecting; only the DELETE method and the path without "/select" tell the
    // two apart.
    PrivateDrafts::VersionMutation body{mutationID, baseRevision, std::nullopt};
    PrivateMatchScout answer =
        co_await api->requestWith<PrivateMatchScout>(versionPath(draftID, versionID), QStringLiteral("DELETE"), body);
    co_return answer;
}

QCoro::Task<PrivateMatchScout> reopenScout(MobileAPI* api, QString scoutID, QUuid draftID,
                                           PrivateMatchScout::Device sourceDevice) {
    const QString path = QStringLiteral("match-scouts/") + MobileAPI::pathSegment(scoutID) +
                         QStringLiteral("/private-draft");
    // The caller picks the draft's id and so knows it before the answer, but the mutation id is
    // made here: a repeat with the same draft id carries a different mutation id.
    PrivateDrafts::Reopen body{draftID, QUuid::createUuid(), std::move(sourceDevice)};
    PrivateMatchScout answer = co_await api->requestWith<PrivateMatchScout>(path, QStringLiteral("POST"), body);
    co_return answer;
}

// The touches in the answer point into request.words by index, so the caller has to keep the words
// in the order sent to make sense of them.
QCoro::Task<RallyCallResult> sendRallyCall(MobileAPI* api, QUuid draftID, RallyCallRequest request) {
    RallyCallResult result = co_await api->requestWith<RallyCallResult>(
        draftPath(draftID) + QStringLiteral("/rally-calls"), QStringLiteral("POST"), request);
    co_return result;
}

// The path names neither event nor draft, so the answer is tied to neither. A failed request
// throws and is not reported as false.
QCoro::Task<bool> rallyCallAvailability(MobileAPI* api) {
    RallyCallAvailability answer = co_await api->get<RallyCallAvailability>(QStringLiteral("rally-calls"));
    co_return answer.available;
}

} // namespace ScoutRequests
