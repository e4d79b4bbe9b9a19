// Turning an event's guest into a member of the team roster.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include "api/contracts/MemberContracts.h"
#include "base/async/Cancellation.h"

#include <QPointer>
#include <algorithm>

using namespace storesupport;


// Sends a coach's conversion of one guest to the server, then brings the held data that names her
// into line: the roster is patched in place, while attendance, the leaderboard and guest
// invitations are read again. The checks throw before the write key is set, so a refused call
// leaves no mark behind. From the first await on, the store may be gone or its scope changed, so
// both are tested before state is touched. A failure is held until the key is cleared, then passed
// to the caller.
QCoro::Task<TeamMember> AppStore::convertGuest(QString guestID, std::optional<QString> name,
                                               std::optional<QString> position, QString jerseyNumber) {
    const std::optional<QString> jersey = checkedJerseyNumber(jerseyNumber);
    const auto team = activeTeam();
    if (!isCoach() || !team)
        throw APIError::accessDenied();
    // The prefix keeps this apart from other keys in rosterWrites(). It blocks a second conversion
    // of the same guest only: "convert-g1" and "convert-g2" may run together.
    const QString key = QStringLiteral("convert-") + guestID;
    if (rosterWrites().contains(key))
        throw APIError::server(409, QStringLiteral("A player is already being added."));
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("guestUserId"), guestID);
    if (name && !name->trimmed().isEmpty())
        body.insert(QStringLiteral("name"), name->trimmed());
    if (position && !position->isEmpty())
        body.insert(QStringLiteral("position"), *position);
    if (jersey)
        body.insert(QStringLiteral("jerseyNumber"), *jersey);
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members");
    const QUuid captured = scope();
    editRosterWrites([&](IdSet& set) { set.insert(key); });
    // QPointer turns null when the store is destroyed during an await; reading a member through
    // this would then be invalid.
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    TeamMember created;
    try {
        const APIContracts::MemberMutation mutation =
            co_await guarded(apiSend<APIContracts::MemberMutation>(path, QStringLiteral("POST"), body));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        created = mutation.member;
        setRosterVersion(QUuid::createUuid());
        // An entry with the guest's id is removed first, so she is replaced and not listed twice.
        // The stable sort leaves members that rank equal in their order, with the new one after
        // them.
        editTeamMembers([&](QList<TeamMember>& members) {
            members.removeIf([&](const TeamMember& m) { return m.userId == guestID; });
            members.append(created);
            std::stable_sort(members.begin(), members.end(), &AppStore::rosterOrder);
        });
        setRosterLoaded(true);
        // The keys are copied because the loads below suspend, and the details may change
        // meanwhile.
        const QStringList loaded = details().keys();
        for (const QString& eventID : loaded) {
            co_await guarded(loadAttendance(eventID));
            if (!self)
                throw CancelledError();
        }
        if (activeTeam())
            co_await guarded(loadLeaderboard());
        if (!self)
            throw CancelledError();
        // She is no longer a guest: the trainings' guest lists that named her are read again.
        // The conversion has happened; a list that cannot be read now keeps its old form.
        QStringList invitedTo;
        // The ids are gathered before any load, since loadGuestInvitation() inserts into the very
        // map walked here.
        for (auto it = guestInvitations().cbegin(); it != guestInvitations().cend(); ++it)
            if (it->invitation && std::any_of(it->invitation->guests.cbegin(), it->invitation->guests.cend(),
                                              [&](const auto& guest) { return guest.id == guestID; }))
                invitedTo.append(it.key());
        for (const QString& eventID : std::as_const(invitedTo)) {
            try {
                co_await guarded(loadGuestInvitation(eventID));
            } catch (const CancelledError&) {
                throw;
            } catch (const ScopeChanged&) {
                throw;
            } catch (...) {
            }
            if (!self)
                throw CancelledError();
        }
        // The server has made the conversion by now, but the caller still gets ScopeChanged,
        // because the roster it belongs to is no longer the active one.
        if (scope() != captured)
            throw ScopeChanged();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && scope() == captured) {
        if (failure)
            handleSessionExpiry(failure);
        editRosterWrites([&](IdSet& set) { set.remove(key); });
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return created;
}
