/*
 * Loads a team's board and opens packs through the API, publishing results in bindable properties.
 * open posts the request, then awaits load so that the board reflects the outcome before the
 * opening flag drops. Both coroutines catch request errors, hand them to report and keep a user
 * message. After each await they check a QPointer, since the store may be destroyed while
 * suspended.
 */
#include "squad/SideQuestStore.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"

#include <QPointer>

SideQuestStore::SideQuestStore(QString teamID, MobileAPI* api, ErrorHandler onError, QObject* parent)
    : QObject(parent), m_teamID(std::move(teamID)), m_api(api), m_onError(std::move(onError)) {}

QString SideQuestStore::basePath() const {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(m_teamID) + QStringLiteral("/side-quests");
}

QString SideQuestStore::openPath(const QString& teamID, const QString& packID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/side-quests/packs/") +
           MobileAPI::pathSegment(packID) + QStringLiteral("/open");
}

// Cancellations never reach the handler, and an empty handler is allowed.
void SideQuestStore::report(const std::exception_ptr& error) const {
    if (m_onError && !isCancellation(error))
        m_onError(error);
}

QCoro::Task<void> SideQuestStore::load() {
    QPointer<SideQuestStore> self(this);
    m_loadError = std::nullopt;
    std::optional<SideQuests::Board> board;
    std::exception_ptr error;
    try {
        // Built inside the try because basePath can throw; the error then ends up in loadError.
        const QString path = basePath();
        board = co_await m_api->get<std::optional<SideQuests::Board>>(path);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (!error) {
        // A successful reply without a board clears the one held.
        m_board = board;
        co_return;
    }
    report(error);
    m_loadError = APIError::userMessage(error);
}

QCoro::Task<std::optional<SideQuests::Pack>> SideQuestStore::open(SideQuests::Pack pack) {
    // The flag is set before the first await, so a second call made during the request or the
    // reload ends here.
    if (m_opening.value())
        co_return std::nullopt;
    QPointer<SideQuestStore> self(this);
    m_opening = true;
    m_openError = std::nullopt;
    std::optional<SideQuests::Pack> opened;
    std::exception_ptr error;
    try {
        const QString path = openPath(m_teamID, pack.id);
        HTTPResult reply = co_await m_api->send(path, QStringLiteral("POST"));
        opened = coding::decode<SideQuests::Opened>(reply.data, coding::wire()).pack;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (error) {
        report(error);
        m_openError = APIError::userMessage(error);
    }
    // Reloads after a failed opening too. load resets only its own error, so openError stays
    // readable.
    co_await load();
    if (!self)
        co_return std::nullopt;
    m_opening = false;
    co_return opened;
}
