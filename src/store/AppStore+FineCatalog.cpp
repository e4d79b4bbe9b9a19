// The team's fine catalogue: its load, and a coach's new, changed and archived items. Like
// the board, the store never patches the catalogue: every successful write reloads it
// through the coalesced "fineCatalog" load.
#include "store/AppStore.h"
#include "base/Counted.h"
#include "api/MobileAPI.h"
#include "api/contracts/Success.h"
#include "store/AppStoreRequests.h"
#include "base/OneLineText.h"
#include "club/FineMoney.h"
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

namespace {

// A catalogue entry's body as the save sends it.
APIContracts::FineCatalogRequest catalogRequestOf(const QString& title, const QString& description, qint64 cents,
                                                  const std::optional<QString>& unitLabel,
                                                  std::optional<qint64> paymentPeriodDays) {
    APIContracts::FineCatalogRequest body;
    body.title = oneLineText(title).trimmed();
    body.description = description.trimmed();
    body.defaultAmountCents = cents;
    if (unitLabel && !unitLabel->trimmed().isEmpty())
        body.unitLabel = oneLineText(*unitLabel).trimmed();
    body.paymentPeriodDays = paymentPeriodDays;
    return body;
}

APIContracts::FineCatalogRequest catalogRequestOf(const FineCatalogItem& item) {
    return catalogRequestOf(item.title, item.description.value_or(QString()), item.defaultAmountCents, item.unitLabel,
                            item.paymentPeriodDays);
}

QList<fieldmerge::Field<APIContracts::FineCatalogRequest>> catalogFields() {
    using Body = APIContracts::FineCatalogRequest;
    const auto text = [](const std::optional<QString>& value) { return fieldmerge::quoted(value.value_or(QString())); };
    return {fieldmerge::member(QStringLiteral("title"), &Body::title, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("description"), &Body::description, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("amount"), &Body::defaultAmountCents, amountText),
            fieldmerge::member(QStringLiteral("unit"), &Body::unitLabel, text),
            fieldmerge::member(QStringLiteral("payment period"), &Body::paymentPeriodDays,
                               [](const std::optional<qint64>& days) {
                                   return days ? counted(*days, QStringLiteral("day"), QStringLiteral("days"))
                                               : QStringLiteral("none");
                               })};
}

} // namespace

QCoro::Task<FineCatalogItem> AppStore::saveFineCatalogItem(std::optional<FineCatalogItem> item, QString title,
                                                            QString description, qint64 defaultAmountCents,
                                                            std::optional<QString> unitLabel,
                                                            std::optional<qint64> paymentPeriodDays,
                                                            fieldmerge::Asker ask) {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    APIContracts::FineCatalogRequest body =
        catalogRequestOf(title, description, defaultAmountCents, unitLabel, paymentPeriodDays);
    QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/catalog");
    if (item) {
        // Read past the catalogue held here: the entry as it is saved at this moment. The PATCH
        // carries every field, so a field this coach left alone takes the saved value.
        const QUuid captured = scope();
        const auto catalog = co_await guarded(apiGet<APIContracts::FineCatalog>(path + QStringLiteral("?includeInactive=true")));
        if (scope() != captured)
            throw ScopeChanged();
        for (const FineCatalogItem& now : catalog.items)
            if (now.id == item->id) {
                body = co_await guarded(fieldmerge::settle(
                    fieldmerge::merge(catalogFields(), catalogRequestOf(*item), body, catalogRequestOf(now)), ask));
                if (scope() != captured)
                    throw ScopeChanged();
                break;
            }
        path += u'/' + pathID(item->id);
    }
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
