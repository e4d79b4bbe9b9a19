// A coach's tools on a training: the training's players, the Team Points awards of the
// event with their corrections, and the training groups the server forms.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"
#include "api/contracts/TeamPointContracts.h"
#include "events/TextLength.h"

#include <algorithm>

using namespace storesupport;

namespace {

APIError trainingRefusal(int status, const char* text) {
    return APIError::server(status, QString::fromUtf8(text));
}

bool hasTrainingPlayer(const std::optional<QList<TrainingPlayer>>& players, const QString& userID) {
    return players && std::any_of(players->cbegin(), players->cend(),
                                  [&](const TrainingPlayer& player) { return player.id == userID; });
}

} // namespace

void AppStore::requireTrainingCoach(const QString& eventID) const {
    if (!isCoach())
        throw APIError::accessDenied();
    std::optional<QString> eventTeam;
    if (const auto found = details().constFind(eventID); found != details().cend())
        eventTeam = found->event.teamId;
    const auto team = activeTeam();
    const std::optional<QString> activeID = team ? std::optional(team->id) : std::nullopt;
    if (eventTeam != activeID)
        throw APIError::accessDenied();
}

std::optional<QString> AppStore::teamPointsNotYet(const QString& eventID) const {
    const auto found = details().constFind(eventID);
    if (found == details().cend() || !found->event.date.isValid() || !(now() < found->event.date))
        return std::nullopt;
    const QString& type = found->event.type;
    const QString what = type == u"TRAINING" ? QStringLiteral("training")
                         : type == u"GAME"   ? QStringLiteral("match")
                                             : QStringLiteral("event");
    return QStringLiteral("You can award Team Points once the %1 has started.").arg(what);
}

bool AppStore::clearEventMark(const QString& eventID, const QUuid& capturedScope, const std::optional<QUuid>& version,
                              const IdMap<QUuid>& versions, IdSet& marks) const {
    if (scope() != capturedScope || versionOf(versions, eventID) != version)
        return false;
    return marks.remove(eventID);
}

void AppStore::clearSavingPointAwards(const QString& eventID, const QUuid& capturedScope) {
    if (scope() == capturedScope)
        editSavingPointAwards([&](IdSet& set) { set.remove(eventID); });
}

std::optional<QList<TrainingPlayer>> AppStore::trainingPlayersOf(const QString& eventID) const {
    const auto found = trainingPlayers().constFind(eventID);
    return found == trainingPlayers().cend() ? std::nullopt : std::optional(*found);
}

QCoro::Task<void> AppStore::loadTrainingPlayers(QString eventID) {
    try {
        requireTrainingCoach(eventID);
    } catch (const APIError&) {
        co_return;
    }
    if (loadingTrainingPlayers().contains(eventID))
        co_return;
    const QUuid captured = scope();
    const std::optional<QUuid> version = versionOf(eventVersions(), eventID);
    const auto current = [this, captured, version, eventID] {
        return scope() == captured && versionOf(eventVersions(), eventID) == version;
    };
    editLoadingTrainingPlayers([&](IdSet& set) { set.insert(eventID); });
    editTrainingPlayerErrors([&](IdMap<QString>& map) { map.remove(eventID); });
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/teams");
        APIContracts::GroupCandidates reply = co_await guarded(apiGet<APIContracts::GroupCandidates>(path));
        if (current())
            editTrainingPlayers([&](auto& map) { map.insert(eventID, reply.players); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && current()) {
        // A cancelled load and one that signed the account out leave no text behind.
        const auto text = shownError(failure);
        if (text && current())
            editTrainingPlayerErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
    }
    IdSet marks = loadingTrainingPlayers();
    if (clearEventMark(eventID, captured, version, eventVersions(), marks))
        setLoadingTrainingPlayers(marks);
}

QCoro::Task<void> AppStore::loadPointAwards(QString eventID) {
    try {
        requireTrainingCoach(eventID);
    } catch (const APIError&) {
        co_return;
    }
    if (loadingPointAwards().contains(eventID))
        co_return;
    const QUuid captured = scope();
    const std::optional<QUuid> version = versionOf(pointAwardVersions(), eventID);
    const auto current = [this, captured, version, eventID] {
        return scope() == captured && versionOf(pointAwardVersions(), eventID) == version;
    };
    editLoadingPointAwards([&](IdSet& set) { set.insert(eventID); });
    editPointAwardErrors([&](IdMap<QString>& map) { map.remove(eventID); });
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/points");
        APIContracts::PointAwards reply = co_await guarded(apiGet<APIContracts::PointAwards>(path));
        if (current())
            editPointAwards([&](auto& map) { map.insert(eventID, reply.awards); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && current()) {
        const auto text = shownError(failure);
        if (text && current())
            editPointAwardErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
    }
    IdSet marks = loadingPointAwards();
    if (clearEventMark(eventID, captured, version, pointAwardVersions(), marks))
        setLoadingPointAwards(marks);
}

QCoro::Task<PointAward> AppStore::awardPoints(QString eventID, QString userID, qint64 points) {
    requireTrainingCoach(eventID);
    if (const auto notYet = teamPointsNotYet(eventID))
        throw APIError::server(409, *notYet);
    if (points < 1 || points > 100 || !hasTrainingPlayer(trainingPlayersOf(eventID), userID))
        throw trainingRefusal(400, "Choose 1–100 points for a Going attendee.");
    const auto held = pointAwards().constFind(eventID);
    if (held == pointAwards().cend())
        throw trainingRefusal(409, "Point awards are still loading.");
    if (std::any_of(held->cbegin(), held->cend(), [&](const PointAward& award) { return award.userId == userID; }))
        throw trainingRefusal(409, "Team Points were already awarded. Correct the saved award instead.");
    if (savingPointAwards().contains(eventID))
        throw trainingRefusal(409, "An award is already being saved.");
    const APIContracts::PointRequest body{userID, points};
    std::function<QCoro::Task<APIContracts::PointMutation>(QString)> send =
        [this, body](QString path) -> QCoro::Task<APIContracts::PointMutation> {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("POST");
        co_return co_await guarded(api->requestWith<APIContracts::PointMutation>(path, method, body));
    };
    PointAward award = co_await guarded(savePointAward(eventID, userID, points, false, std::move(send)));
    co_return award;
}

QCoro::Task<PointAward> AppStore::correctPoints(QString eventID, QString userID, qint64 points, QString reason,
                                                qint64 expectedFinalPoints) {
    requireTrainingCoach(eventID);
    if (const auto notYet = teamPointsNotYet(eventID))
        throw APIError::server(409, *notYet);
    const QString trimmed = reason.trimmed();
    const qsizetype length = graphemeCount(trimmed);
    if (points < 0 || points > 100 || !hasTrainingPlayer(trainingPlayersOf(eventID), userID) || length < 3 ||
        length > kLongestCorrectionReason)
        throw trainingRefusal(400, "Enter 0–100 points and a correction reason.");
    const auto held = pointAwards().constFind(eventID);
    const PointAward* saved = nullptr;
    if (held != pointAwards().cend())
        for (const PointAward& award : *held)
            if (award.userId == userID) {
                saved = &award;
                break;
            }
    if (!saved || saved->finalPoints != expectedFinalPoints)
        throw trainingRefusal(409, "Points changed. Refresh before correcting them.");
    if (savingPointAwards().contains(eventID))
        throw trainingRefusal(409, "An award is already being saved.");
    const APIContracts::PointCorrectionRequest body{userID, points, trimmed, expectedFinalPoints};
    std::function<QCoro::Task<APIContracts::PointMutation>(QString)> send =
        [this, body](QString path) -> QCoro::Task<APIContracts::PointMutation> {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("PATCH");
        co_return co_await guarded(api->requestWith<APIContracts::PointMutation>(path, method, body));
    };
    PointAward award = co_await guarded(savePointAward(eventID, userID, points, true, std::move(send)));
    co_return award;
}

QCoro::Task<PointAward> AppStore::savePointAward(QString eventID, QString userID, qint64 points, bool replacing,
                                                 std::function<QCoro::Task<APIContracts::PointMutation>(QString)> send) {
    const QUuid captured = scope();
    editSavingPointAwards([&](IdSet& set) { set.insert(eventID); });
    std::exception_ptr failure;
    PointAward award;
    try {
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/points");
        const APIContracts::PointMutation reply = co_await guarded(send(path));
        if (scope() != captured)
            throw CancelledError();
        award = reply.award;
        if (award.userId != userID || award.rawPoints != std::optional<qint64>(points))
            throw APIError::invalidResponse();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (scope() == captured) {
            handleSessionExpiry(failure);
            // A conflict reloads the awards while the save still holds the event.
            if (scope() == captured && isServerStatus(failure, 409))
                co_await guarded(loadPointAwards(eventID));
        }
        clearSavingPointAwards(eventID, captured);
        std::rethrow_exception(failure);
    }
    editPointAwardVersions([&](IdMap<QUuid>& map) { map.insert(eventID, QUuid::createUuid()); });
    editLoadingPointAwards([&](IdSet& set) { set.remove(eventID); });
    editPointAwards([&](IdMap<QList<PointAward>>& map) {
        QList<PointAward>& list = map[eventID];
        if (replacing)
            list.removeIf([&](const PointAward& held) { return held.userId == userID; });
        list.append(award);
    });
    refreshRanksAfterAward();
    clearSavingPointAwards(eventID, captured);
    co_return award;
}

void AppStore::refreshRanksAfterAward() {
    m_background.start([this](CancellationToken) -> QCoro::Task<void> {
        if (!activeTeam())
            co_return;
        co_await guarded(loadLeaderboard());
    });
}

QCoro::Task<QList<TrainingGroup>> AppStore::generateGroups(QString eventID, qint64 groupSize, IdSet userIDs) {
    requireTrainingCoach(eventID);
    const auto players = trainingPlayersOf(eventID);
    const bool known = std::all_of(userIDs.cbegin(), userIDs.cend(),
                                   [&](const QString& id) { return hasTrainingPlayer(players, id); });
    if (groupSize < 2 || groupSize > 4 || userIDs.size() < 2 || userIDs.size() > 100 || !known)
        throw trainingRefusal(400, "Select at least two Going attendees.");
    if (generatingGroups().contains(eventID))
        throw trainingRefusal(409, "Groups are already being generated.");
    const QUuid captured = scope();
    const std::optional<QUuid> version = versionOf(eventVersions(), eventID);
    editGeneratingGroups([&](IdSet& set) { set.insert(eventID); });
    const auto endMark = [this, eventID, captured, version] {
        IdSet marks = generatingGroups();
        if (clearEventMark(eventID, captured, version, eventVersions(), marks))
            setGeneratingGroups(marks);
    };
    std::exception_ptr failure;
    QList<TrainingGroup> groups;
    try {
        APIContracts::GroupRequest body;
        body.groupSize = groupSize;
        body.userIds = sortedByCodePoints(userIDs);
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/teams");
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("POST");
        const APIContracts::GroupGeneration reply =
            co_await guarded(api->requestWith<APIContracts::GroupGeneration>(path, method, body));
        if (scope() != captured || versionOf(eventVersions(), eventID) != version)
            throw CancelledError();
        QList<QString> collected;
        bool fits = true;
        for (const TrainingGroup& group : reply.groups) {
            fits = fits && group.players.size() <= groupSize;
            for (const TrainingPlayer& player : group.players)
                collected.append(player.id);
        }
        const IdSet collectedSet(collected.cbegin(), collected.cend());
        if (!fits || collected.size() != userIDs.size() || collectedSet != userIDs)
            throw APIError::invalidResponse();
        groups = reply.groups;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (scope() == captured)
            handleSessionExpiry(failure);
        endMark();
        std::rethrow_exception(failure);
    }
    endMark();
    co_return groups;
}

QList<QString> AppStore::sortedByCodePoints(const IdSet& ids) {
    QList<QString> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return sorted;
}
