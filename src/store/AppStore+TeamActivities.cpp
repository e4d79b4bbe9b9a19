// Pending match ratings, squad home and event squad cards.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

using namespace storesupport;

QCoro::Task<void> AppStore::loadPendingMatchRatings() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    const QUuid captured = scope();
    try {
        auto answer = co_await apiGet<APIContracts::PendingMatchRatings>(
            QStringLiteral("teams/") + pathID(teamID) + QStringLiteral("/match-ratings/pending"));
        if (scope() != captured)
            co_return;
        QList<PendingMatchRating> pending;
        for (PendingMatchRating& rating : answer.pending)
            if (rating.event.teamId == teamID)
                pending.append(std::move(rating));
        setPendingMatchRatings(std::move(pending));
        if (answer.latest && answer.latest->teamId == teamID)
            setLatestMatch(answer.latest);
        else
            setLatestMatch(std::nullopt);
        setPendingMatchRatingsLoaded(true);
    } catch (...) {
        // A late failure belongs to a team that is no longer shown.
        if (scope() == captured)
            handleSessionExpiry(std::current_exception());
    }
}

std::optional<PendingMatchRating> AppStore::blockingMatchRating(const Event& event) const {
    if (event.type != QLatin1String("TRAINING"))
        return std::nullopt;
    const QList<PendingMatchRating> pending = pendingMatchRatings();
    for (const PendingMatchRating& rating : pending) {
        if (!rating.blocking)
            continue;
        if (event.teamId && rating.event.teamId == *event.teamId)
            return rating;
        return std::nullopt;
    }
    return std::nullopt;
}

QCoro::Task<void> AppStore::loadSquad() {
    if (!activeTeam())
        co_return;
    co_await m_loads.run(QStringLiteral("squad"), [this]() -> QCoro::Task<void> {
        const auto team = activeTeam();
        if (!team)
            co_return;
        const QUuid captured = scope();
        setSquadLoading(true);
        setSquadError(std::nullopt);
        std::exception_ptr failure;
        try {
            auto home = co_await apiGet<SquadHome>(QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/squad"));
            if (scope() == captured)
                setSquad(std::move(home));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && scope() == captured) {
            handleSessionExpiry(failure);
            if (!isCancelled(failure))
                setSquadError(APIError::userMessage(failure));
        }
        if (scope() == captured)
            setSquadLoading(false);
    });
}

QCoro::Task<void> AppStore::loadEventCards(QString eventID) {
    if (!activeTeam())
        co_return;
    co_await m_loads.run(QStringLiteral("eventCards-") + eventID, [this, eventID]() -> QCoro::Task<void> {
        const QUuid captured = scope();
        try {
            auto cards = co_await apiGet<EventSquadCards>(QStringLiteral("events/") + pathID(eventID) +
                                                          QStringLiteral("/squad-cards"));
            if (scope() == captured)
                editEventCards([&](auto& map) { map.insert(eventID, std::move(cards)); });
        } catch (...) {
            if (scope() == captured)
                handleSessionExpiry(std::current_exception());
        }
    });
}
