// Guests: the guest's own home, invited events, answers and ranks; a coach's invitation
// of one training's free places and the team's guest pool. Guest and share links sign a
// guest in: they are never logged.
#include "store/AppStore.h"
#include "events/GuestPool.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"
#include "events/GuestWire.h"
#include "records/Positions.h"

#include <QPointer>
#include <algorithm>

#include <QStringList>
#include <QVariant>

using namespace storesupport;

namespace {

// The key carries the user id, so accounts on one device keep separate records: user "u7" gives
// "guestRanksUnlocked.u7". Without a bootstrap the key ends at the dot.
QString guestsUnlockKey(const std::optional<APIContracts::Bootstrap>& boot) {
    return QStringLiteral("guestRanksUnlocked.") + (boot ? boot->user.id : QString());
}

} // namespace

// Loads the guest's home and then the detail of each invited event. The newest call wins: each
// call stores its own request id, and an older one that finds another id there writes nothing
// more, neither data nor error.
QCoro::Task<void> AppStore::loadGuestHome() {
    if (phase() != Phase::ready)
        co_return;
    const QUuid account = accountScope();
    const QUuid request = QUuid::createUuid();
    setGuestHomeRequest(request);
    setGuestHomeLoading(true);
    setGuestHomeError(std::nullopt);
    // Tested again after each await. The account part drops answers for someone who has signed
    // out, the request part those overtaken by a newer load.
    const auto current = [this, account, request] {
        return accountScope() == account && guestHomeRequest() == request;
    };
    try {
        GuestHome home = co_await guarded(apiGet<GuestHome>(QStringLiteral("guest")));
        if (current()) {
            // The set is filled before the home is stored. pendingRanksUnlock() reports nothing
            // without a home, so it can't offer an unlock that was celebrated in an earlier run.
            if (!guestHome()) {
                // The celebrated unlocks are read once per held guest home, then kept in memory.
                IdSet celebrated;
                const QVariant stored = setupDefaults().value(guestsUnlockKey(bootstrap()));
                // The stored list may come back as strings or as variants, so both are accepted.
                // Another type counts as nothing stored, and items that aren't strings are
                // skipped.
                if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList)
                    for (const QVariant& item : stored.toList())
                        if (item.typeId() == QMetaType::QString)
                            celebrated.insert(item.toString());
                setCelebratedRanksUnlocks(celebrated);
            }
            setGuestHome(home);
            // One detail at a time, in the order of the list.
            const QList<GuestEvent> events = home.events;
            // loadGuestEvent() deals with its own failures, so one event that can't be read
            // doesn't keep the later ones from loading.
            for (const GuestEvent& event : events) {
                if (!event.invited)
                    continue;
                const QString id = event.id;
                co_await guarded(loadGuestEvent(id));
                // A newer load walks its own list; going on here would only ask for the same
                // details twice.
                if (!current())
                    break;
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (current()) {
            const auto text = shownError(failure);
            // An expired session signed the account out: no text for the signed-out store.
            if (text && current())
                setGuestHomeError(*text);
        }
    }
    // An overtaken load leaves the flag alone, because it now belongs to the newer request.
    if (current())
        setGuestHomeLoading(false);
}

// Refreshes one event's detail and doesn't report a failure to the caller. A 404 drops the held
// detail, as the server no longer has it for this guest; after other failures the old one stays.
QCoro::Task<void> AppStore::loadGuestEvent(QString eventID) {
    const QUuid account = accountScope();
    try {
        GuestEventDetail detail =
            co_await guarded(apiGet<GuestEventDetail>(QStringLiteral("guest/events/") + pathID(eventID)));
        if (accountScope() == account)
            editGuestEvents([&](IdMap<GuestEventDetail>& map) { map.insert(eventID, detail); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The failure belongs to the earlier account, so it must not touch the session or the
        // details of the present one.
        if (accountScope() != account)
            co_return;
        handleSessionExpiry(failure);
        if (isServerStatus(failure, 404) && guestEvents().contains(eventID))
            editGuestEvents([&](IdMap<GuestEventDetail>& map) { map.remove(eventID); });
    }
}

// Reads an event's invitation sheet, keeps it under the event's id and returns it. Unlike
// loadGuestEvent(), it passes failures on, so callers choose what they mean: convertGuest() and
// remindGuestInvitation() go on with the old sheet.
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
        // This also skips the CancelledError thrown above after a switch, which says nothing about
        // the session.
        if (scope() == captured)
            handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// For requests whose answer body isn't needed. Path and method are taken by value, so they live in
// the coroutine across the await; a reference to a caller's temporary could dangle.
QCoro::Task<void> AppStore::apiSendIgnoringReply(QString path, QString method) {
    if (!m_api)
        throw CancelledError();
    // The local copy keeps the API object alive until the reply is in, even if the store lets go
    // of its own pointer.
    std::shared_ptr<MobileAPI> api = m_api;
    co_await guarded(api->send(path, method));
}

// Saves the guest's answer, then reloads the event and the home. One answer per event runs at a
// time; a second call for the same event gets a 409 until the reloads are done too. The reloads
// keep their failures to themselves, so an answer the server took is still reported as saved.
QCoro::Task<GuestInvitationState> AppStore::answerGuestInvitation(QString eventID, GuestAnswer answer) {
    if (guestAnswering().contains(eventID))
        throw APIError::server(409, QStringLiteral("Your answer is already being saved."));
    const QUuid account = accountScope();
    // The guard key is the event's id as it is, not as the path encodes it.
    editGuestAnswering([&](IdSet& set) { set.insert(eventID); });
    try {
        const QString path = QStringLiteral("guest/events/") + pathID(eventID) + QStringLiteral("/rsvp");
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        GuestWire::AnswerBody body;
        body.status = answer;
        const QString method = QStringLiteral("PUT");
        const GuestWire::GuestAnswered reply =
            co_await guarded(api->requestWith<GuestWire::GuestAnswered>(path, method, body));
        // The PUT has succeeded, but after a change of account nothing of it may be written, and
        // the mark is left alone as well.
        if (accountScope() != account)
            throw CancelledError();
        // The event and the home are current before the answer is reported.
        co_await guarded(loadGuestEvent(eventID));
        co_await guarded(loadGuestHome());
        editGuestAnswering([&](IdSet& set) { set.remove(eventID); });
        GuestInvitationState invitation = reply.invitation;
        co_return invitation;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (accountScope() == account) {
            handleSessionExpiry(failure);
            // handleSessionExpiry() can sign the account out, so the account is compared again
            // before the set is edited.
            if (accountScope() == account)
                editGuestAnswering([&](IdSet& set) { set.remove(eventID); });
        }
        std::rethrow_exception(failure);
    }
}

// The steps build on each other: if the DELETE fails, nothing is reloaded. The home comes last
// because loadGuestHome() goes by the phase and account it finds, and those should be the ones
// after the bootstrap.
QCoro::Task<void> AppStore::leaveGuestTeam(QString teamID) {
    const QString path = QStringLiteral("guest/teams/") + pathID(teamID);
    co_await guarded(apiSendIgnoringReply(path, QStringLiteral("DELETE")));
    // The new bootstrap settles whether the account is still a guest anywhere.
    co_await guarded(loadBootstrap());
    co_await guarded(loadGuestHome());
}

// The board goes to the caller alone and isn't kept in the store, so every call asks the server.
QCoro::Task<GuestLeaderboard> AppStore::loadGuestLeaderboard(QString teamID) {
    try {
        const QString path = QStringLiteral("guest/teams/") + pathID(teamID) + QStringLiteral("/leaderboard");
        GuestLeaderboard board = co_await guarded(apiGet<GuestLeaderboard>(path));
        co_return board;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// Names the guest's teams from the best source held. With a home of team A in the pool and team B
// not, the result is A alone; before a home is loaded, every guest team of the bootstrap is named.
QList<QString> AppStore::guestTeamNames() const {
    QList<QString> names;
    if (const auto& home = guestHome()) {
        for (const GuestTeam& team : home->teams)
            if (team.inPool)
                names.append(team.name);
        // Returned even when empty: a loaded home with no pool team must not fall back to the
        // bootstrap's list, which isn't filtered.
        return names;
    }
    if (const auto& boot = bootstrap(); boot && boot->guestTeams)
        for (const Event::TeamContext& team : *boot->guestTeams)
            names.append(team.name);
    return names;
}

// Gives the first leaderboard team whose unlock hasn't been celebrated, one per call. With teams 3
// and 5 on the list and 3 celebrated, it returns 5; once markRanksUnlockCelebrated() has taken 5,
// it returns nothing.
std::optional<GuestTeam> AppStore::pendingRanksUnlock() const {
    const auto& home = guestHome();
    if (!home)
        return std::nullopt;
    const IdSet celebrated = celebratedRanksUnlocks();
    for (const GuestTeam& team : home->leaderboardTeams())
        if (!celebrated.contains(team.id))
            return team;
    return std::nullopt;
}

// Records the unlock in memory first, which moves pendingRanksUnlock() on at once, and then writes
// the whole set to the settings. Marking a team twice changes nothing.
void AppStore::markRanksUnlockCelebrated(const QString& teamID) {
    editCelebratedRanksUnlocks([&](IdSet& set) { set.insert(teamID); });
    const IdSet celebrated = celebratedRanksUnlocks();
    QStringList ids(celebrated.cbegin(), celebrated.cend());
    // Sorted so that the stored list doesn't depend on the order in which the set yields its ids.
    ids.sort();
    setupDefaults().setValue(guestsUnlockKey(bootstrap()), ids);
}

// Sends the draft's invitation and replaces the held sheet with the one in the reply, so no second
// read is needed. A draft that can't be sent is refused before any request is made.
QCoro::Task<GuestInvitationSheet> AppStore::sendGuestInvitation(QString eventID, GuestInvitationDraft draft) {
    if (!draft.canSend())
        throw APIError::server(400, QStringLiteral("Pick at least one guest and write a message."));
    const QUuid captured = scope();
    // The trimmed message, and only the guests not invited by an earlier send.
    const GuestInvitationDraft::Request body = draft.request();
    try {
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guest-invitation");
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("POST");
        GuestInvitationSheet sheet = co_await guarded(api->requestWith<GuestInvitationSheet>(path, method, body));
        // The server has accepted the invitation by now. After a switch only its sheet is dropped,
        // and the caller sees a cancelled call.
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

// Works in two parts with different rules: a failed reminder is thrown to the caller, while a
// failed reload of the sheet afterwards is swallowed. Throwing there would make reminders already
// sent look like a failure and invite a second round.
QCoro::Task<qint64> AppStore::remindGuestInvitation(QString eventID) {
    qint64 reminded = 0;
    try {
        const QString path =
            QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guest-invitation/remind");
        const GuestWire::Reminded reply =
            co_await guarded(apiSend<GuestWire::Reminded>(path, QStringLiteral("POST"), MobileAPI::StringBody{}));
        reminded = reply.reminded;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
    // The count stands even when the sheet can't be reloaded; the old sheet then stays.
    try {
        co_await guarded(loadGuestInvitation(eventID));
    } catch (...) {
    }
    co_return reminded;
}

// Fetches the share of one guest for one event and hands it to the caller; this method keeps no
// copy.
QCoro::Task<GuestShare> AppStore::shareGuestInvitation(QString eventID, QString guestID) {
    try {
        const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guest-invitation/guests/") +
                             pathID(guestID) + QStringLiteral("/share");
        const GuestWire::GuestShareResult reply = co_await guarded(apiGet<GuestWire::GuestShareResult>(path));
        GuestShare share = reply.share;
        co_return share;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// Builds the path for the pool calls and is also their permission check: without an active team or
// the coach's role it throws. The rest is appended as it stands, so callers encode ids and bring
// the leading slash. Team "t1" with "/g2/link" gives "teams/t1/guests/g2/link".
QString AppStore::guestPoolPath(const QString& rest) const {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    return QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/guests") + rest;
}

QCoro::Task<GuestPool> AppStore::loadGuestPool() {
    // Built outside the try, so a refusal made here on the device isn't handed to
    // handleSessionExpiry().
    const QString path = guestPoolPath({});
    try {
        GuestPool pool = co_await guarded(apiGet<GuestPool>(path));
        co_return pool;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// Only the server's pool changes; no held list is edited, so a pool the caller still shows has to
// be loaded again.
QCoro::Task<void> AppStore::removeTeamGuest(QString guestID) {
    const QString path = guestPoolPath(u'/' + pathID(guestID));
    try {
        co_await guarded(apiSendIgnoringReply(path, QStringLiteral("DELETE")));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// Returns the position from the server's reply, not the one sent, so the caller shows what was
// really stored. An empty optional stands for no position.
QCoro::Task<std::optional<QString>> AppStore::setTeamGuestPosition(QString guestID, std::optional<QString> position) {
    const QString path = guestPoolPath(u'/' + pathID(guestID));
    try {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        GuestWire::GuestPositionBody body;
        body.position = position;
        const QString method = QStringLiteral("PATCH");
        const GuestWire::Updated reply = co_await guarded(api->requestWith<GuestWire::Updated>(path, method, body));
        std::optional<QString> stored = reply.guest.position;
        co_return stored;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}

// Saves an edited position without undoing a change made elsewhere since the form was opened.
// Opened A, mine A, saved B: this coach changed nothing, so B stays and no PATCH goes out. Opened
// A, mine C, saved A: C is sent. Opened A, mine C, saved B is the conflict that ask is for.
QCoro::Task<std::optional<QString>> AppStore::saveGuestPositionEdit(QString guestID, std::optional<QString> opened,
                                                                     std::optional<QString> mine, fieldmerge::Asker ask) {
    QPointer<AppStore> self(this);
    const QUuid captured = scope();
    // Read past any load: the guest as saved at this moment.
    const GuestPool pool = co_await guarded(loadGuestPool());
    if (!self)
        throw CancelledError();
    // setTeamGuestPosition() builds its path from the team active at that moment, so going on
    // after a switch would pair this guest with another team.
    if (scope() != captured)
        throw ScopeChanged();
    // The iterator points into the local pool, which stays unchanged to the end, so it may be used
    // after the awaits below.
    const auto found = std::find_if(pool.guests.cbegin(), pool.guests.cend(),
                                    [&](const GuestPoolMember& g) { return g.id == guestID; });
    // One removed meanwhile is refused by the save itself.
    const std::optional<QString> saved = found != pool.guests.cend() ? found->position : opened;
    using Position = std::optional<QString>;
    // The whole value is a single field, described by its name, how to compare it, how to take it
    // over and how to show it to the coach.
    const QList<fieldmerge::Field<Position>> fields{
        {QStringLiteral("position"), [](const Position& a, const Position& b) { return a == b; },
         [](Position& into, const Position& from) { into = from; },
         [](const Position& code) { return code ? positionName(*code) : QStringLiteral("None"); }}};
    const std::optional<Position> settled = co_await guarded(fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask)));
    // Only the outer optional is tested. An empty inner one is a valid outcome, no position, and
    // must not be taken for a cancel.
    if (!self || !settled)
        throw CancelledError();
    // Skips a write that would change nothing. The guest must have been found: for a missing one
    // the saved value is just the opened one, and stopping here would report success for a guest
    // no longer in the pool.
    if (found != pool.guests.cend() && *settled == saved)
        co_return saved;
    Position stored = co_await guarded(setTeamGuestPosition(guestID, *settled));
    co_return stored;
}

// Asks the server for a guest's link and returns it without keeping it in the store. The shared
// flag goes into the body unchanged, and the choice it makes is left to the server.
QCoro::Task<PlayerQRInvitation> AppStore::issueGuestLink(QString guestID, bool shared) {
    const QString path = guestPoolPath(u'/' + pathID(guestID) + QStringLiteral("/link"));
    try {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        GuestWire::LinkBody body;
        body.shared = shared;
        const QString method = QStringLiteral("POST");
        const GuestWire::GuestLinkIssued reply =
            co_await guarded(api->requestWith<GuestWire::GuestLinkIssued>(path, method, body));
        PlayerQRInvitation link = reply.guestLink;
        co_return link;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
}
