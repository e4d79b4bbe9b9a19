// Guests: the guest's own home and invited events, and a coach's invitation of one
// training's free places.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QVariant>

using namespace storesupport;

namespace {

QString guestsUnlockKey(const std::optional<APIContracts::Bootstrap>& boot) {
    return QStringLiteral("guestRanksUnlocked.") + (boot ? boot->user.id : QString());
}

} // namespace

QCoro::Task<void> AppStore::loadGuestHome() {
    if (phase() != Phase::ready)
        co_return;
    const QUuid account = accountScope();
    const QUuid request = QUuid::createUuid();
    setGuestHomeRequest(request);
    setGuestHomeLoading(true);
    setGuestHomeError(std::nullopt);
    const auto current = [this, account, request] {
        return accountScope() == account && guestHomeRequest() == request;
    };
    try {
        GuestHome home = co_await guarded(apiGet<GuestHome>(QStringLiteral("guest")));
        if (current()) {
            if (!guestHome()) {
                // The celebrated unlocks are read once per held guest home, then kept in memory.
                IdSet celebrated;
                const QVariant stored = setupDefaults().value(guestsUnlockKey(bootstrap()));
                if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList)
                    for (const QVariant& item : stored.toList())
                        if (item.typeId() == QMetaType::QString)
                            celebrated.insert(item.toString());
                setCelebratedRanksUnlocks(celebrated);
            }
            setGuestHome(home);
            // One detail at a time, in the order of the list.
            const QList<GuestEvent> events = home.events;
            for (const GuestEvent& event : events) {
                if (!event.invited)
                    continue;
                const QString id = event.id;
                co_await guarded(loadGuestEvent(id));
                if (!current())
                    break;
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (current()) {
            if (const auto text = shownError(failure))
                setGuestHomeError(*text);
        }
    }
    if (current())
        setGuestHomeLoading(false);
}

QCoro::Task<void> AppStore::loadGuestEvent(QString eventID) {
    const QUuid account = accountScope();
    try {
        GuestEventDetail detail =
            co_await guarded(apiGet<GuestEventDetail>(QStringLiteral("guest/events/") + pathID(eventID)));
        if (accountScope() == account)
            editGuestEvents([&](IdMap<GuestEventDetail>& map) { map.insert(eventID, detail); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (accountScope() != account)
            co_return;
        handleSessionExpiry(failure);
        if (isServerStatus(failure, 404) && guestEvents().contains(eventID))
            editGuestEvents([&](IdMap<GuestEventDetail>& map) { map.remove(eventID); });
    }
}

QCoro::Task<GuestInvitationSheet> AppStore::loadGuestInvitation(QString eventID) {
    const QUuid captured = scope();
    try {
        GuestInvitationSheet sheet = co_await guarded(apiGet<GuestInvitationSheet>(
            QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guest-invitation")));
        // A sheet of the team that was active before a switch is not kept.
        if (scope() != captured)
            throw CancelledError();
        editGuestInvitations([&](IdMap<GuestInvitationSheet>& map) { map.insert(eventID, sheet); });
        co_return sheet;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (scope() == captured)
            handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}
