/*
 * Common base of the card stores: it builds the team's path, passes failures on, and wraps
 * operations in a busy flag.
 */
#include "playercards/services/PlayerCardsStore.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"

#include <QPointer>

PlayerCardsStore::PlayerCardsStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : QObject(parent), m_api(api), m_teamID(std::move(teamID)), m_onError(std::move(onError)) {}

QString PlayerCardsStore::playerCardsPath(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/player-cards");
}

void PlayerCardsStore::report(std::exception_ptr error) const {
    if (m_onError && !isCancellation(error))
        m_onError(error);
}

void PlayerCardsStore::fail(std::exception_ptr error) {
    // A cancelled operation leaves the error text untouched and calls nobody.
    if (isCancellation(error))
        return;
    report(error);
    m_error = APIError::userMessage(error);
}

QCoro::Task<void> PlayerCardsStore::perform(QCoro::Task<void> operation) {
    QPointer<PlayerCardsStore> self(this);
    m_loading = true;
    m_error = std::nullopt;
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    // The operation may have outlived the store.
    if (!self)
        co_return;
    if (failure)
        fail(failure);
    // Lowered last, so whoever reacts to it already finds the error text set.
    m_loading = false;
}
