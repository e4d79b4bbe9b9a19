// Club rights and name, the club load, and the referee loads the shell reads.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

// Answers what the account may do in the club and loads the club, its referee duties and its
// licences. Loads of whole-club data first ask canManageClub and end quietly without the right,
// while the loads of the account's own duties and licences need no such right. Fetches compare the
// scope from before the request with the one after it, so a late reply stores nothing. Failed
// whole-club fetches leave an error text, failed own loads only reach the session check.
bool AppStore::canManageClub() const {
    const auto boot = bootstrap();
    if (!boot)
        return false;
    if (boot->user.role == QStringLiteral("ADMIN"))
        return true;
    return boot->user.isCoach;
}

// Narrower than canManageClub: a coach without the ADMIN role may load the club's boards but is no
// administrator here.
bool AppStore::administersClub(const APIContracts::Bootstrap& boot) { return boot.user.role == QStringLiteral("ADMIN"); }

bool AppStore::isClubAdministrator() const {
    const auto boot = bootstrap();
    return boot && administersClub(*boot);
}

QString AppStore::clubName() const {
    // The loaded club wins over the bootstrap, whose organization can be absent; the fixed word is
    // left for when neither has a name to give.
    if (const auto loaded = club())
        return loaded->organization.name;
    if (const auto boot = bootstrap(); boot && boot->organization)
        return boot->organization->name;
    return QStringLiteral("Club");
}

QCoro::Task<void> AppStore::loadClub() {
    if (!canManageClub())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("club"), [this]() { return fetchClub(); }));
}

QCoro::Task<void> AppStore::fetchClub() {
    const QUuid captured = scope();
    setClubLoading(true);
    setClubError(std::nullopt);
    std::exception_ptr failure;
    try {
        Club loaded = co_await guarded(apiGet<Club>(QStringLiteral("club")));
        if (scope() == captured)
            setClub(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    // Failure and scope are tested together, so an error from an earlier scope can't replace the
    // text of the present one.
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setClubError(*text);
    }
    if (scope() == captured)
        setClubLoading(false);
}

// Runs without a loading flag, an error text or a name in m_loads. A caller that awaits it can't
// tell success from failure, since the exception ends here.
QCoro::Task<void> AppStore::loadOwnRefereeDuties() {
    const QUuid captured = scope();
    std::exception_ptr failure;
    try {
        OwnRefereeDutyList own = co_await guarded(apiSend<OwnRefereeDutyList>(QStringLiteral("me/referee-duties"), QStringLiteral("GET"), std::nullopt));
        if (scope() == captured)
            setOwnRefereeDuties(std::move(own.duties));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is handed over only for the scope that made the request; an old request must not
    // act on a newer session.
    if (failure && scope() == captured)
        handleSessionExpiry(failure);
}

QCoro::Task<void> AppStore::loadRefereeDuties() {
    if (!canManageClub())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("refereeDuties"), [this]() { return fetchRefereeDuties(); }));
}

QCoro::Task<void> AppStore::fetchRefereeDuties() {
    const QUuid captured = scope();
    setRefereeDutiesLoading(true);
    setRefereeDutiesError(std::nullopt);
    std::exception_ptr failure;
    try {
        RefereeDuties board = co_await guarded(apiGet<RefereeDuties>(QStringLiteral("club/referee-duties")));
        if (scope() == captured)
            setRefereeDuties(std::move(board));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setRefereeDutiesError(*text);
    }
    if (scope() == captured)
        setRefereeDutiesLoading(false);
}

qint64 AppStore::openRefereeDutyCount() const {
    const auto board = refereeDuties();
    // A reader without edit rights gets 0 even when the board has open duties, and so does a board
    // that isn't loaded yet.
    if (!board || !board->canEdit)
        return 0;
    return board->openCount;
}

QCoro::Task<void> AppStore::loadOwnRefereeLicences() {
    const QUuid captured = scope();
    std::exception_ptr failure;
    try {
        OwnRefereeLicenceList own =
            co_await guarded(apiSend<OwnRefereeLicenceList>(QStringLiteral("me/referee-licences"), QStringLiteral("GET"), std::nullopt));
        if (scope() == captured)
            setOwnRefereeLicences(std::move(own.licences));
    } catch (...) {
        failure = std::current_exception();
    }
    // As with the own duties, earlier licences stay in place when the request fails.
    if (failure && scope() == captured)
        handleSessionExpiry(failure);
}

QCoro::Task<void> AppStore::loadRefereeLicences() {
    if (!canManageClub())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("refereeLicences"), [this]() { return fetchRefereeLicences(); }));
}

QCoro::Task<void> AppStore::fetchRefereeLicences() {
    const QUuid captured = scope();
    setRefereeLicencesLoading(true);
    setRefereeLicencesError(std::nullopt);
    std::exception_ptr failure;
    try {
        RefereeLicences register_ = co_await guarded(apiGet<RefereeLicences>(QStringLiteral("club/referee-licences")));
        if (scope() == captured)
            setRefereeLicences(std::move(register_));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setRefereeLicencesError(*text);
    }
    // Reached after success and failure alike, because the handler above keeps the exception
    // instead of letting it leave.
    if (scope() == captured)
        setRefereeLicencesLoading(false);
}
