// The team's fine catalogue: its load, and a coach's new, changed and archived items. Like
// the board, the store never patches the catalogue: every successful write reloads it
// through the coalesced "fineCatalog" load.
#include "store/AppStore.h"
#include "api/MobileAPI.h"
#include "api/contracts/Success.h"
#include "store/AppStoreRequests.h"
#include "base/OneLineText.h"
#include "store/StoreSupport.h"

using namespace storesupport;

QCoro::Task<void> AppStore::loadFineCatalog() {
    if (!activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("fineCatalog"), [this]() { return fetchFineCatalog(); }));
}

QCoro::Task<void> AppStore::fetchFineCatalog() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setFineCatalogLoading(true);
    setFineCatalogError(std::nullopt);
    std::exception_ptr failure;
    try {
        QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/catalog");
        if (isCoach())
            path += QStringLiteral("?includeInactive=true");
        auto catalog = co_await guarded(apiGet<APIContracts::FineCatalog>(path));
        if (scope() == captured) {
            setFineCatalog(std::move(catalog.items));
            setFineCatalogLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setFineCatalogError(*text);
    }
    if (scope() == captured)
        setFineCatalogLoading(false);
}

QCoro::Task<void> AppStore::refreshFineCatalogAfterWrite() {
    // The refresh's own failure lands in fineCatalogError, not with the writer.
    if (activeTeam())
        co_await guarded(loadFineCatalog());
}

QCoro::Task<FineCatalogItem> AppStore::saveFineCatalogItem(std::optional<FineCatalogItem> item, QString title,
                                                            QString description, qint64 defaultAmountCents,
                                                            std::optional<QString> unitLabel,
                                                            std::optional<qint64> paymentPeriodDays) {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    APIContracts::FineCatalogRequest body;
    body.title = oneLineText(title).trimmed();
    body.description = description.trimmed();
    body.defaultAmountCents = defaultAmountCents;
    if (unitLabel && !unitLabel->trimmed().isEmpty())
        body.unitLabel = oneLineText(*unitLabel).trimmed();
    body.paymentPeriodDays = paymentPeriodDays;
    QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/catalog");
    if (item)
        path += u'/' + pathID(item->id);
    const QString method = item ? QStringLiteral("PATCH") : QStringLiteral("POST");
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const std::function<QCoro::Task<FineCatalogItem>()> send = [api, path, method,
                                                                 body]() -> QCoro::Task<FineCatalogItem> {
        // The lambda holds its own pointers and touches nothing of the store.
        APIContracts::FineCatalogMutation saved =
            co_await api->requestWith<APIContracts::FineCatalogMutation>(path, method, body); // outside the store
        FineCatalogItem kept = saved.item;
        co_return kept;
    };
    // A new item is keyed "catalog"; a change by the item's id as it is.
    const QString key = item ? item->id : QStringLiteral("catalog");
    FineCatalogItem saved = co_await guarded(writeFine<FineCatalogItem>(key, send));
    co_await guarded(refreshFineCatalogAfterWrite());
    co_return saved;
}

QCoro::Task<void> AppStore::archiveFineCatalogItem(FineCatalogItem item) {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/catalog/") + pathID(item.id);
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const std::function<QCoro::Task<void>()> send = [api, path]() -> QCoro::Task<void> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        co_await api->request<APIContracts::Success>(path, QStringLiteral("DELETE"));
    };
    co_await guarded(runFineWrite(item.id, send));
    co_await guarded(refreshFineCatalogAfterWrite());
}
