// The squad game: the viewer's squad home, weekly route and event cards, and the three
// writes (open a pack, choose a card of an offer, play a card on the next training).
// Writes check only what the loaded squad home already shows; the server decides the
// rest, and every successful write reloads instead of patching.
#include "store/AppStore.h"
#include "squad/CardDefinition.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

namespace {

const QString kNotGoing = QStringLiteral("NO");

QString checkedPackPath(const std::optional<Team>& team, const std::optional<SquadHome>& home) {
    if (!team || !home)
        throw APIError::accessDenied();
    if (!home->canOpenPack())
        throw APIError::server(400, home->packHint().value_or(QStringLiteral("Pack unavailable.")));
    return QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/squad/packs");
}

QString checkedChoicePath(const std::optional<Team>& team, const std::optional<SquadHome>& home,
                          const QString& offerId, int choiceIndex) {
    if (!team || !home || !home->pendingPackOffer || home->pendingPackOffer->id != offerId)
        throw APIError::accessDenied();
    // Only the two sides of an offer; the offer's own option count is the server's business.
    if (choiceIndex != 0 && choiceIndex != 1)
        throw APIError::accessDenied();
    return QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/squad/packs/choose");
}

// The identifier of the training the card would be played on.
QString checkedActivationTraining(const std::optional<SquadHome>& home, const QString& cardId,
                                  const std::optional<QString>& teammateId, const QDateTime& now) {
    if (!home || !home->nextTraining)
        throw APIError::accessDenied();
    const SquadHome::NextTraining& training = *home->nextTraining;
    const auto card = std::find_if(home->cards.cbegin(), home->cards.cend(),
                                   [&](const SquadHome::Card& held) { return held.id == cardId; });
    if (card == home->cards.cend())
        throw APIError::accessDenied();
    if (!(now < training.lockAt))
        throw APIError::accessDenied();
    // A lifeline covers a declined training, whatever the server's eligibility says.
    const bool playable = card->type == QLatin1StringView(SquadCardType::liberoLifeline)
                              ? training.viewerRsvp == kNotGoing
                              : training.cardEligible;
    if (!playable)
        throw APIError::accessDenied();
    if (card->type == QLatin1StringView(SquadCardType::chooseTeammate) && !teammateId)
        throw APIError::accessDenied();
    return training.id;
}

} // namespace

void AppStore::endSquadFlag(SquadFlag flag, const QUuid& capturedScope) {
    // After a team switch the flag belongs to the new team's loads and writes.
    if (scope() != capturedScope)
        return;
    switch (flag) {
    case SquadFlag::loading:
        setSquadLoading(false);
        break;
    case SquadFlag::routeLoading:
        setSquadRouteLoading(false);
        break;
    case SquadFlag::writing:
        setSquadWriting(false);
        break;
    }
}

QCoro::Task<void> AppStore::refreshSquad() {
    if (!activeTeam())
        co_return;
    const CoalescedLoads::Operation operation = [this] { return loadSquad(); };
    co_await guarded(m_loads.run(QStringLiteral("squad"), operation));
}

QCoro::Task<void> AppStore::loadSquad() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    const QUuid captured = scope();
    setSquadLoading(true);
    setSquadError(std::nullopt);
    std::exception_ptr failure;
    try {
        auto home = co_await guarded(apiGet<SquadHome>(QStringLiteral("teams/") + pathID(teamID) + QStringLiteral("/squad")));
        if (scope() == captured)
            setSquad(std::move(home));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setSquadError(*text);
    }
    endSquadFlag(SquadFlag::loading, captured);
}

// Not coalesced: of two overlapping loads the one that ends last decides.
QCoro::Task<void> AppStore::loadSquadRoute() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    const QUuid captured = scope();
    setSquadRouteLoading(true);
    setSquadRouteError(std::nullopt);
    std::exception_ptr failure;
    try {
        auto route = co_await guarded(apiGet<SquadRoute>(QStringLiteral("teams/") + pathID(teamID) +
                                                 QStringLiteral("/squad/rally-route")));
        if (scope() == captured)
            setSquadRoute(std::move(route));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setSquadRouteError(*text);
    }
    endSquadFlag(SquadFlag::routeLoading, captured);
}

QCoro::Task<void> AppStore::loadEventCards(QString eventID) {
    if (!activeTeam())
        co_return;
    const CoalescedLoads::Operation operation = [this, eventID] { return fetchEventCards(eventID); };
    co_await guarded(m_loads.run(QStringLiteral("eventCards-") + eventID, operation));
}

QCoro::Task<void> AppStore::fetchEventCards(QString eventID) {
    const QUuid captured = scope();
    try {
        auto cards = co_await guarded(apiGet<std::optional<EventSquadCards>>(QStringLiteral("events/") + pathID(eventID) +
                                                                     QStringLiteral("/squad-cards")));
        // A null reply leaves an earlier entry for the event in place.
        if (cards && scope() == captured)
            editEventCards([&](IdMap<EventSquadCards>& map) { map.insert(eventID, std::move(*cards)); });
    } catch (...) {
        // Event cards are an extra on the event: a failed load changes and shows nothing.
    }
}

// The leaderboard load already runs as the coalesced load "ranks".
QCoro::Task<void> AppStore::refreshRanks() {
    co_await guarded(loadLeaderboard());
}

template <typename T>
QCoro::Task<T> AppStore::writeSquad(std::function<QCoro::Task<T>()> operation) {
    if (squadWriting())
        throw APIError::server(409, QStringLiteral("A Squad change is already being saved."));
    const QUuid captured = scope();
    setSquadWriting(true);
    std::exception_ptr failure;
    try {
        T result = co_await guarded(operation());
        if (scope() == captured) {
            endSquadFlag(SquadFlag::writing, captured);
            co_return result;
        }
        // The team changed while the write ran: its reply is dropped.
        failure = std::make_exception_ptr(ScopeChanged());
    } catch (...) {
        failure = std::current_exception();
    }
    if (scope() == captured)
        handleSessionExpiry(failure);
    endSquadFlag(SquadFlag::writing, captured);
    std::rethrow_exception(failure);
}

QCoro::Task<APIContracts::PackPurchase> AppStore::openPack() {
    const QString path = checkedPackPath(activeTeam(), squad());
    const std::function<QCoro::Task<APIContracts::PackPurchase>()> request = [this, path] {
        const std::optional<MobileAPI::StringBody> noBody;
        return apiSend<APIContracts::PackPurchase>(path, QStringLiteral("POST"), noBody);
    };
    APIContracts::PackPurchase purchase = co_await guarded(writeSquad(request));
    auto home = refreshSquad();
    auto ranks = refreshRanks();
    co_await guarded(std::move(home));
    co_await guarded(std::move(ranks));
    co_return purchase;
}

QCoro::Task<CardDefinition> AppStore::choosePackCard(QString offerId, int choiceIndex) {
    const QString path = checkedChoicePath(activeTeam(), squad(), offerId, choiceIndex);
    const APIContracts::PackChoiceRequest body{offerId, choiceIndex};
    const std::function<QCoro::Task<APIContracts::PackChoice>()> request = [this, path, body] {
        return m_api->requestWith<APIContracts::PackChoice>(path, QStringLiteral("POST"), body);
    };
    const APIContracts::PackChoice choice = co_await guarded(writeSquad(request));
    co_await guarded(refreshSquad());
    // Every present kind has a definition, the generic one included.
    co_return *CardDefinition::fromKind(choice.card.type);
}

QCoro::Task<void> AppStore::activateCard(QString cardId, std::optional<QString> teammateId) {
    const QString trainingID = checkedActivationTraining(squad(), cardId, teammateId, m_now());
    const QString path = QStringLiteral("events/") + pathID(trainingID) + QStringLiteral("/squad/activate");
    const APIContracts::ActivationRequest body{cardId, teammateId};
    const std::function<QCoro::Task<APIContracts::CardActivation>()> request = [this, path, body] {
        return m_api->requestWith<APIContracts::CardActivation>(path, QStringLiteral("POST"), body);
    };
    co_await guarded(writeSquad(request));
    auto home = refreshSquad();
    auto ranks = refreshRanks();
    auto cards = loadEventCards(trainingID);
    co_await guarded(std::move(home));
    co_await guarded(std::move(ranks));
    co_await guarded(std::move(cards));
}
