// The coach's writes on the fine board: issue, edit, delete, mark as paid, waive and
// reopen. The store never patches the board: every successful write reloads it through
// the coalesced "fineBoard" load. One write per key (a fine's id, or "issue") at a time.
#include "store/AppStore.h"
#include "api/contracts/Success.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

namespace {

using FineStatus = FineBoard::Fine::Status;

QString fineBusy() { return QStringLiteral("A change is already being saved."); }

} // namespace

void AppStore::endFineWrite(const QString& key, const QUuid& capturedScope) {
    if (scope() == capturedScope)
        editFineWrites([&](IdSet& set) { set.remove(key); });
}

QCoro::Task<void> AppStore::runFineWrite(QString key, std::function<QCoro::Task<void>()> operation) {
    if (fineWrites().contains(key))
        throw APIError::server(409, fineBusy());
    const QUuid captured = scope();
    editFineWrites([&](IdSet& set) { set.insert(key); });
    std::exception_ptr failure;
    try {
        co_await guarded(operation());
        if (scope() != captured)
            throw ScopeChanged();
    } catch (...) {
        failure = std::current_exception();
    }
    endFineWrite(key, captured);
    if (!failure)
        co_return;
    if (scope() == captured)
        handleSessionExpiry(failure);
    std::rethrow_exception(failure);
}

QCoro::Task<void> AppStore::refreshFineBoardAfterWrite() {
    // The refresh's own failure lands in fineBoardError, not with the writer.
    if (activeTeam())
        co_await guarded(loadFineBoard());
}

QCoro::Task<void> AppStore::issueFine(FineCatalogItem item, QList<QString> memberIDs, std::optional<qint64> quantity,
                                      std::optional<QString> eventID, QString note) {
    const auto team = activeTeam();
    if (!team || !isCoach() || memberIDs.isEmpty() || !item.isActive)
        throw APIError::accessDenied();
    APIContracts::FineIssueRequest body;
    if (item.unitLabel) {
        if (!quantity || *quantity < 1)
            throw APIError::server(400, QStringLiteral("Enter how many ") + *item.unitLabel + QStringLiteral("."));
        body.quantity = quantity;
    }
    body.catalogItemId = item.id;
    body.issuedToUserIds = memberIDs;
    body.eventId = eventID;
    const QString reason = note.trimmed();
    if (!reason.isEmpty())
        body.reason = reason;
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines");
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const std::function<QCoro::Task<void>()> send = [api, path, body]() -> QCoro::Task<void> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        co_await api->requestWith<APIContracts::FineIssued>(path, QStringLiteral("POST"), body);
    };
    co_await guarded(runFineWrite(QStringLiteral("issue"), send));
    co_await guarded(refreshFineBoardAfterWrite());
}

template <typename Reply, typename Body>
QCoro::Task<void> AppStore::sendFineChange(FineBoard::Fine fine, QString method, std::optional<QString> action,
                                           std::optional<Body> body) {
    const auto team = activeTeam();
    if (!team)
        throw APIError::accessDenied();
    QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/") + pathID(fine.id);
    if (action)
        path += u'/' + *action;
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const std::function<QCoro::Task<void>()> send = [api, path, method, body]() -> QCoro::Task<void> {
        // The lambda holds its own pointers and touches nothing of the store.
        if (body)
            co_await api->requestWith<Reply>(path, method, *body); // outside the store
        else
            co_await api->request<Reply>(path, method); // outside the store
    };
    // The write key is the fine's id as it is, not as the path encodes it.
    co_await guarded(runFineWrite(fine.id, send));
    co_await guarded(refreshFineBoardAfterWrite());
}

namespace {

// Who may change a fine in a given state: coaches only, before anything is marked or sent.
void checkFineChange(bool coach, const FineBoard::Fine& fine, std::initializer_list<FineStatus> allowed) {
    if (!coach || std::find(allowed.begin(), allowed.end(), fine.status) == allowed.end())
        throw APIError::accessDenied();
}

} // namespace

namespace {

// A fine's edit as the PATCH carries it: the count (of a fine counted in units) and the note.
APIContracts::FineEditRequest fineEditOf(const FineBoard::Fine& fine) {
    APIContracts::FineEditRequest edit;
    if (fine.unitLabel)
        edit.quantity = fine.quantity;
    edit.reason = fine.reason.value_or(QString()).trimmed();
    return edit;
}

QList<fieldmerge::Field<APIContracts::FineEditRequest>> fineEditFields() {
    using Edit = APIContracts::FineEditRequest;
    return {fieldmerge::member(QStringLiteral("count"), &Edit::quantity,
                               [](const std::optional<qint64>& count) {
                                   return count ? QString::number(*count) : QStringLiteral("nothing");
                               }),
            fieldmerge::member(QStringLiteral("note"), &Edit::reason, fieldmerge::quoted)};
}

} // namespace

QCoro::Task<void> AppStore::editFine(FineBoard::Fine fine, std::optional<qint64> quantity, QString note,
                                     fieldmerge::Asker ask) {
    checkFineChange(isCoach(), fine, {FineStatus::open});
    const auto team = activeTeam();
    if (!team)
        throw APIError::accessDenied();
    APIContracts::FineEditRequest body;
    if (fine.unitLabel)
        body.quantity = quantity;
    body.reason = note.trimmed();
    // Read past the board held here: the fine as it is saved at this moment. The PATCH carries
    // every field, so a field this coach left alone takes the saved value, not the opened one.
    const QUuid captured = scope();
    const FineBoard board = co_await guarded(
        apiGet<FineBoard>(QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/board")));
    if (scope() != captured)
        throw ScopeChanged();
    for (const FineBoard::Fine& now : board.fines)
        if (now.id == fine.id) {
            body = co_await guarded(fieldmerge::settle(
                fieldmerge::merge(fineEditFields(), fineEditOf(fine), body, fineEditOf(now)), ask));
            if (scope() != captured)
                throw ScopeChanged();
            break;
        }
    co_await guarded(sendFineChange<APIContracts::FineMutation, APIContracts::FineEditRequest>(
        fine, QStringLiteral("PATCH"), std::nullopt, std::optional(body)));
}

QCoro::Task<void> AppStore::deleteFine(FineBoard::Fine fine) {
    checkFineChange(isCoach(), fine, {FineStatus::open});
    co_await guarded(sendFineChange<APIContracts::Success, APIContracts::FineWaiveRequest>(
        fine, QStringLiteral("DELETE"), std::nullopt, std::nullopt));
}

QCoro::Task<void> AppStore::markFinePaid(FineBoard::Fine fine) {
    checkFineChange(isCoach(), fine, {FineStatus::open});
    co_await guarded(sendFineChange<APIContracts::FineMutation, APIContracts::FineWaiveRequest>(
        fine, QStringLiteral("POST"), QStringLiteral("mark-paid"), std::nullopt));
}

QCoro::Task<void> AppStore::waiveFine(FineBoard::Fine fine, QString reason) {
    checkFineChange(isCoach(), fine, {FineStatus::open});
    const APIContracts::FineWaiveRequest body{reason.trimmed()};
    co_await guarded(sendFineChange<APIContracts::FineMutation, APIContracts::FineWaiveRequest>(
        fine, QStringLiteral("POST"), QStringLiteral("waive"), std::optional(body)));
}

QCoro::Task<void> AppStore::reopenFine(FineBoard::Fine fine) {
    checkFineChange(isCoach(), fine, {FineStatus::paid, FineStatus::waived});
    co_await guarded(sendFineChange<APIContracts::FineMutation, APIContracts::FineWaiveRequest>(
        fine, QStringLiteral("POST"), QStringLiteral("reopen"), std::nullopt));
}
