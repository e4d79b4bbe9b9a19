// The coach's roster and a player's teammates of the active team, and the member writes
// on it: adding players, positions, removal, birth years.
#include "store/AppStore.h"
#include "api/contracts/PredefinedGuest.h"
#include "api/contracts/Success.h"
#include "events/GuestPool.h"
#include "store/AppStoreRequests.h"
#include "base/OneLineText.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include "api/contracts/MemberContracts.h"
#include "api/contracts/RequestBodies.h"
#include "base/NameOrder.h"
#include "base/async/Cancellation.h"
#include "records/Positions.h"

#include <QPointer>
#include <QTextBoundaryFinder>
#include <algorithm>

using namespace storesupport;

namespace {

// Characters as a reader counts them (grapheme clusters).
int rosterGraphemes(const QString& text) {
    // The finder starts at position 0 and returns -1 past the end, so empty text gives 0. An e
    // followed by a combining accent counts as 1, although QString::size() is 2.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString memberBusy() {
    return QStringLiteral("A change to this member is already in progress.");
}

using MemberPositions = AppStore::MemberPositions;

// The primary position, then one field for each position a member may also cover.
const QList<fieldmerge::Field<MemberPositions>>& positionFields() {
    // Built once, at the first call. Splitting the record into fields lets two people change
    // different positions of a member without a conflict: one may set the primary position while
    // the other adds a cover.
    static const QList<fieldmerge::Field<MemberPositions>> fields = [] {
        QList<fieldmerge::Field<MemberPositions>> list{fieldmerge::member(
            QStringLiteral("primary position"), &MemberPositions::position,
            [](const std::optional<QString>& code) { return code ? positionName(*code) : QStringLiteral("None"); })};
        for (const QString& code : positionCodes()) {
            // A code that is also the primary position does not count as covered. With primary A
            // and secondary A and B, only B is covered. The code is captured by value because
            // these functions outlive the loop.
            const auto covers = [code](const MemberPositions& p) {
                return p.secondaryPositions.contains(code) && p.position != code;
            };
            list.append({QStringLiteral("cover of ") + positionName(code),
                         [covers](const MemberPositions& a, const MemberPositions& b) { return covers(a) == covers(b); },
                         [covers, code](MemberPositions& into, const MemberPositions& from) {
                             // Removing first keeps the code from appearing twice when it was
                             // already in the list, and drops it when the other side does not
                             // cover it.
                             into.secondaryPositions.removeAll(code);
                             if (covers(from))
                                 into.secondaryPositions.append(code);
                         },
                         [covers](const MemberPositions& p) {
                             return covers(p) ? QStringLiteral("covered") : QStringLiteral("not covered");
                         }});
        }
        return list;
    }();
    return fields;
}

// Treats the whole value as one field, for records that have nothing smaller to merge: the value
// is taken over entirely or not at all.
template <typename V>
fieldmerge::Field<V> wholeField(QString name, std::function<QString(const V&)> shown) {
    return {std::move(name), [](const V& a, const V& b) { return a == b; }, [](V& into, const V& from) { into = from; },
            std::move(shown)};
}

QString shownBirthYear(const std::optional<qint64>& year) {
    return year ? QString::number(*year) : QStringLiteral("none");
}

// Blank text reads as none, in line with trimmedEmail, which treats it as no address.
QString shownEmail(const std::optional<QString>& email) {
    return email && !email->trimmed().isEmpty() ? email->trimmed() : QStringLiteral("none");
}

// Missing, empty and blank addresses all become nullopt, so the merge does not see a change
// between them, nor between an address and the same one with spaces around it.
std::optional<QString> trimmedEmail(const std::optional<QString>& email) {
    return email && !email->trimmed().isEmpty() ? std::optional(email->trimmed()) : std::nullopt;
}

} // namespace

// Fetches the full member list to learn what the server holds for one member now, and leaves the
// held roster untouched. An empty result means the member is no longer in the team. The three edit
// methods below use it as the third side of their merge.
QCoro::Task<std::optional<TeamMember>> AppStore::savedRosterMember(QString memberID) {
    const auto team = activeTeam();
    if (!isCoach() || !team)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members");
    QPointer<AppStore> self(this);
    const QUuid captured = scope();
    const APIContracts::Roster roster = co_await guarded(apiGet<APIContracts::Roster>(path));
    // The store may be gone after the wait, so self has to be tested before scope() is called on
    // it.
    if (!self)
        throw CancelledError();
    if (scope() != captured)
        throw ScopeChanged();
    for (const TeamMember& member : roster.members)
        if (member.userId == memberID)
            co_return member;
    co_return std::nullopt;
}

// Merges three versions: what the editor opened with, what the user made of it, and what the
// server holds now. The asker goes to settle, and an empty result ends the save as cancelled.
QCoro::Task<void> AppStore::savePositionEdits(QString memberID, MemberPositions opened, MemberPositions mine,
                                              fieldmerge::Asker ask) {
    QPointer<AppStore> self(this);
    const std::optional<TeamMember> now = co_await guarded(savedRosterMember(memberID));
    // One who left meanwhile is refused by the save itself.
    const MemberPositions saved =
        now ? MemberPositions{now->position, now->secondaryPositions.value_or(QList<QString>())} : opened;
    const auto& fields = positionFields();
    const std::optional<MemberPositions> settled = co_await guarded(fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask)));
    if (!self || !settled)
        throw CancelledError();
    // The merged result is already on the server, so no write is sent and the held row just takes
    // over the server's values. For a member who has left, now is empty and this shortcut is
    // skipped, so the save goes ahead and can be refused.
    if (now && sameRecord(*settled, saved, fields)) {
        editRosterMember(memberID, [&](TeamMember& m) {
            m.position = now->position;
            m.secondaryPositions = now->secondaryPositions;
        });
        co_return;
    }
    co_await guarded(updatePositions(memberID, settled->position, settled->secondaryPositions));
}

// Follows the same steps as savePositionEdits with the year as a single field. If the member was
// not found, the opened value stands in for the saved one, so the merge sees no change from
// elsewhere.
QCoro::Task<void> AppStore::saveBirthYearEdit(QString memberID, std::optional<qint64> opened,
                                              std::optional<qint64> mine, fieldmerge::Asker ask) {
    QPointer<AppStore> self(this);
    const std::optional<TeamMember> now = co_await guarded(savedRosterMember(memberID));
    const std::optional<qint64> saved = now ? now->birthYear : opened;
    const QList<fieldmerge::Field<std::optional<qint64>>> fields{wholeField<std::optional<qint64>>(QStringLiteral("birth year"), shownBirthYear)};
    // The two optionals mean different things. An empty outer one is a cancelled edit; an outer
    // one holding an empty inner one is a settled decision to have no birth year, and is sent as
    // such.
    const std::optional<std::optional<qint64>> settled =
        co_await guarded(fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask)));
    if (!self || !settled)
        throw CancelledError();
    if (now && *settled == saved) {
        editRosterMember(memberID, [&](TeamMember& m) { m.birthYear = saved; });
        co_return;
    }
    co_await guarded(updateBirthYear(memberID, *settled));
}

QCoro::Task<void> AppStore::saveMemberEmailEdit(QString memberID, std::optional<QString> opened,
                                                std::optional<QString> mine, fieldmerge::Asker ask) {
    QPointer<AppStore> self(this);
    const std::optional<TeamMember> now = co_await guarded(savedRosterMember(memberID));
    opened = trimmedEmail(opened);
    mine = trimmedEmail(mine);
    const std::optional<QString> saved = now ? trimmedEmail(now->user.email) : opened;
    const QList<fieldmerge::Field<std::optional<QString>>> fields{wholeField<std::optional<QString>>(QStringLiteral("e-mail"), shownEmail)};
    const std::optional<std::optional<QString>> settled =
        co_await guarded(fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask)));
    if (!self || !settled)
        throw CancelledError();
    if (now && *settled == saved) {
        // The row takes the address exactly as the server sent it, not the trimmed copy used for
        // comparing.
        editRosterMember(memberID, [&](TeamMember& m) { m.user.email = now->user.email; });
        co_return;
    }
    co_await guarded(saveMemberEmail(memberID, *settled));
}

// Sorting calls this many times, so the collator is built once per thread and kept. Equal names
// give false both ways, as a strict ordering for the standard sorts requires.
bool AppStore::rosterOrder(const TeamMember& a, const TeamMember& b) {
    thread_local const QCollator collator = nameCollator();
    return collator.compare(a.displayName(), b.displayName()) < 0;
}

// Checks the scope itself because handleSessionExpiry runs just before it in runRosterWrite and
// may have changed it. A key in the set of a new scope must stay.
void AppStore::endRosterWrite(const QString& key, const QUuid& capturedScope) {
    if (scope() != capturedScope)
        return;
    editRosterWrites([&](IdSet& set) { set.remove(key); });
}

std::optional<TeamMember> AppStore::rosterMember(const QString& memberID) const {
    const QList<TeamMember> members = teamMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(),
                                    [&](const TeamMember& m) { return m.userId == memberID; });
    if (found == members.cend())
        return std::nullopt;
    return *found;
}

// Does nothing when the member isn't in the held roster, so a late answer for a removed member has
// no effect. The check up front is also what allows found to be dereferenced without a test.
void AppStore::editRosterMember(const QString& memberID, const std::function<void(TeamMember&)>& change) {
    if (!rosterMember(memberID))
        return;
    editTeamMembers([&](QList<TeamMember>& members) {
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const TeamMember& m) { return m.userId == memberID; });
        change(*found);
    });
}

// The common gate of the member writes: it throws unless the user is a coach with an active team
// and the member is in the held roster. Callers that look the member up right afterwards, with no
// wait between, can rely on finding it.
QString AppStore::rosterMemberPath(const QString& memberID, const QString& rest) const {
    const auto team = activeTeam();
    if (!isCoach() || !team || !rosterMember(memberID))
        throw APIError::accessDenied();
    return QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members/") + pathID(memberID) + rest;
}

// Runs one roster write per key: request talks to the server, apply then changes the held state.
// Both are taken by value because a lambda coroutine reads its captures from the function object,
// and the copies in this frame live until both have finished.
QCoro::Task<void> AppStore::runRosterWrite(QString key, QString busy, std::function<QCoro::Task<void>()> request,
                                           std::function<QCoro::Task<void>()> apply) {
    // Check and insertion happen with no wait between them, so of two calls with the same key the
    // second always gets the 409. Different keys do not block each other: two members can be
    // changed at once.
    if (rosterWrites().contains(key))
        throw APIError::server(409, busy);
    const QUuid captured = scope();
    editRosterWrites([&](IdSet& set) { set.insert(key); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        co_await guarded(request());
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        // The new version comes after the request and before apply. A roster load that started
        // earlier may have read the list before this write, and now drops its answer. A load
        // started inside apply captures the new version and counts.
        setRosterVersion(QUuid::createUuid());
        co_await guarded(apply());
        if (!self)
            throw CancelledError();
    } catch (...) {
        failure = std::current_exception();
    }
    // If the scope has changed, neither the session nor the key is touched here, and the failure
    // still reaches the caller below.
    if (self && scope() == captured) {
        if (failure)
            handleSessionExpiry(failure);
        endRosterWrite(key, captured);
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Someone who is no coach or has no team gets a quiet return here, not the accessDenied that the
// writes throw.
QCoro::Task<void> AppStore::loadRoster() {
    if (!isCoach() || !activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("roster"), [this]() { return fetchRoster(); }));
}

QCoro::Task<void> AppStore::fetchRoster() {
    const auto team = activeTeam();
    if (!isCoach() || !team)
        co_return;
    // The scope tells whether the session context is still the same, the version whether a write
    // was finished meanwhile. If a member is removed while the list is on its way, the version
    // differs and the old list can't bring that member back.
    const QUuid captured = scope();
    const QUuid version = rosterVersion();
    setRosterLoading(true);
    setRosterError(std::nullopt);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members");
        const APIContracts::Roster roster = co_await guarded(apiGet<APIContracts::Roster>(path));
        if (scope() == captured && rosterVersion() == version) {
            // Holds pointers into current, so that list must stay alive and unchanged while the
            // map is used. It is a copy of the roster, which setTeamMembers further down does not
            // disturb.
            QHash<QString, const TeamMember*> held;
            const QList<TeamMember> current = teamMembers();
            for (const TeamMember& m : current)
                if (!held.contains(m.userId))
                    held.insert(m.userId, &m);
            QList<TeamMember> merged;
            merged.reserve(roster.members.size());
            for (const TeamMember& loaded : roster.members) {
                // The held row goes along so that keepingInvitations can carry over its
                // invitations. For a member not held before, the lookup gives null and nullopt is
                // passed.
                const TeamMember* before = held.value(loaded.userId);
                merged.append(loaded.keepingInvitations(before ? std::optional(*before) : std::nullopt));
            }
            setTeamMembers(std::move(merged));
            setRosterLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured && rosterVersion() == version) {
        if (const auto text = shownError(failure))
            setRosterError(*text);
    }
    // Depends on the scope alone: a load whose answer was dropped because of a newer version must
    // still end the loading state.
    if (scope() == captured)
        setRosterLoading(false);
}

// Open to any user with an active team, coach or not. It keeps its own list, loaded flag and
// error, apart from the roster. On failure the teammates held so far stay in place.
QCoro::Task<void> AppStore::loadTeammates() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setTeammatesError(std::nullopt);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/teammates");
        APIContracts::Roster roster = co_await guarded(apiGet<APIContracts::Roster>(path));
        if (scope() == captured) {
            setTeammates(std::move(roster.members));
            setTeammatesLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setTeammatesError(*text);
    }
}

// Checks the input before access, so a bad address is reported first, then the name, then the
// jersey number. The created member is returned after it has been put into the held roster.
QCoro::Task<TeamMember> AppStore::addPlayer(QString name, std::optional<QString> position, QString jerseyNumber,
                                            QString email) {
    const QString trimmedName = oneLineText(name).trimmed();
    const QString trimmedEmail = email.trimmed();
    if (!trimmedEmail.isEmpty() && !isValidEmail(trimmedEmail))
        throw APIError::server(400, QStringLiteral("Enter a valid email address."));
    // The length is counted in graphemes after trimming: 100 visible characters pass even when
    // they take more code units, and 101 are refused.
    if (trimmedName.isEmpty() || rosterGraphemes(trimmedName) > 100)
        throw APIError::server(400, QStringLiteral("Enter a name up to 100 characters."));
    const std::optional<QString> jersey = checkedJerseyNumber(jerseyNumber);
    const auto team = activeTeam();
    if (!isCoach() || !team)
        throw APIError::accessDenied();
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("name"), trimmedName);
    // Position and jersey number are sent as empty strings when missing, while the e-mail key is
    // left out altogether.
    body.insert(QStringLiteral("position"), position.value_or(QString()));
    body.insert(QStringLiteral("jerseyNumber"), jersey.value_or(QString()));
    if (!trimmedEmail.isEmpty())
        body.insert(QStringLiteral("email"), trimmedEmail);
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members");
    // Shared by both lambdas and this frame: request fills it, apply copies it into the roster,
    // and the end of the method returns it.
    auto created = std::make_shared<TeamMember>();
    const std::function<QCoro::Task<void>()> request = [this, path, body, created]() -> QCoro::Task<void> {
        const APIContracts::MemberMutation mutation =
            co_await guarded(apiSend<APIContracts::MemberMutation>(path, QStringLiteral("POST"), body));
        *created = mutation.member;
    };
    const std::function<QCoro::Task<void>()> apply = [this, created]() -> QCoro::Task<void> {
        editTeamMembers([&](QList<TeamMember>& members) {
            members.append(*created);
            // Sorting after the append puts the new player in name order. Being stable, the sort
            // keeps players with equal names in their order, so the new one comes after them.
            std::stable_sort(members.begin(), members.end(), &AppStore::rosterOrder);
        });
        setRosterLoaded(true);
        co_return;
    };
    try {
        co_await guarded(
            runRosterWrite(QStringLiteral("create"), QStringLiteral("A player is already being added."), request, apply));
    } catch (...) {
        // Everything else passes through memberEmailError before it is thrown on. The busy refusal
        // has to skip that step to reach the caller word for word.
        const std::exception_ptr failure = std::current_exception();
        // The refusal of a second creation is the store's own sentence, not a server code.
        if (isServerError(failure, 409, QStringLiteral("A player is already being added.")))
            throw;
        std::rethrow_exception(memberEmailError(failure));
    }
    TeamMember member = *created;
    co_return member;
}

QCoro::Task<QList<PredefinedGuest>> AppStore::convertibleGuests() {
    const GuestPool pool = co_await guarded(loadGuestPool());
    QList<PredefinedGuest> guests;
    guests.reserve(pool.guests.size());
    for (const GuestPoolMember& guest : pool.guests)
        guests.append(PredefinedGuest{guest.id, guest.name});
    co_return guests;
}

// Both the primary and the secondary codes must be known, or nothing is sent. On success the held
// row takes the positions from the answer, not the ones passed in.
QCoro::Task<void> AppStore::updatePositions(QString memberID, std::optional<QString> position,
                                            QList<QString> secondaryPositions) {
    const QString path = rosterMemberPath(memberID);
    const QStringList& codes = positionCodes();
    if (position && !codes.contains(*position))
        throw APIError::accessDenied();
    for (const QString& code : secondaryPositions)
        if (!codes.contains(code))
            throw APIError::accessDenied();
    PositionsBody body;
    body.position = position;
    // Walking the known codes, not the input, gives a fixed order and drops duplicates and the
    // primary. With known codes A, B, C, primary A and secondary C, A, B, C, the body holds B, C.
    // Without a primary no code is left out.
    for (const QString& code : codes)
        if (secondaryPositions.contains(code) && code != position)
            body.secondaryPositions.append(code);
    auto answer = std::make_shared<APIContracts::PositionsMutation>();
    const std::function<QCoro::Task<void>()> request = [this, path, body, answer]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        // The local shared pointer keeps the API object alive through the wait, even if the store
        // lets go of its own.
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("PATCH");
        const QByteArray bytes = coding::encode(body, coding::wire());
        const HTTPResult result = co_await guarded(api->send(path, method, bytes));
        *answer = coding::decode<APIContracts::PositionsMutation>(result.data, coding::wire());
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID, answer]() -> QCoro::Task<void> {
        editRosterMember(memberID, [&](TeamMember& m) {
            m.position = answer->position;
            m.secondaryPositions = answer->secondaryPositions;
        });
        co_return;
    };
    co_await guarded(runRosterWrite(memberID, memberBusy(), request, apply));
}

// Removes a member from the team, but not the coach's own account: that is refused here before any
// request.
QCoro::Task<void> AppStore::removeMember(QString memberID) {
    if (!isCoach() || !activeTeam())
        throw APIError::accessDenied();
    if (const auto boot = bootstrap(); boot && boot->user.id == memberID)
        throw APIError::accessDenied();
    const QString path = rosterMemberPath(memberID);
    const std::function<QCoro::Task<void>()> request = [this, path]() -> QCoro::Task<void> {
        const std::optional<MobileAPI::StringBody> none;
        const APIContracts::Success answer =
            co_await guarded(apiSend<APIContracts::Success>(path, QStringLiteral("DELETE"), none));
        // An answer that arrives but does not report success counts as a failure, so apply doesn't
        // run and the member stays in the held roster.
        if (!answer.success)
            throw APIError::invalidResponse();
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID]() -> QCoro::Task<void> {
        editTeamMembers([&](QList<TeamMember>& members) {
            members.removeIf([&](const TeamMember& m) { return m.userId == memberID; });
        });
        setRosterLoaded(true);
        // The member leaves the lists of those who have not answered; attendance loads
        // still running for those events drop their answers.
        IdSet affected = loadingAttendance();
        const IdMap<QList<Attendee::Member>> unanswered = noResponse();
        for (auto it = unanswered.cbegin(); it != unanswered.cend(); ++it)
            affected.insert(it.key());
        for (const QString& eventID : std::as_const(affected)) {
            // The new version makes counts() in loadAttendance false for loads still running. They
            // then no longer remove their loading mark, so the next line has to do it.
            editAttendanceVersions([&](IdMap<QUuid>& versions) { versions.insert(eventID, QUuid::createUuid()); });
            editLoadingAttendance([&](IdSet& set) { set.remove(eventID); });
            if (unanswered.contains(eventID))
                editNoResponse([&](IdMap<QList<Attendee::Member>>& lists) {
                    lists[eventID].removeIf([&](const Attendee::Member& m) { return m.id == memberID; });
                });
        }
        co_return;
    };
    co_await guarded(runRosterWrite(memberID, memberBusy(), request, apply));
}

// An empty year is sent like any other value. The held row takes the year from the answer, so it
// shows what the server stored even where that differs from what was sent.
QCoro::Task<void> AppStore::updateBirthYear(QString memberID, std::optional<qint64> birthYear) {
    const QString path = rosterMemberPath(memberID);
    auto answer = std::make_shared<BirthYearBody>();
    const std::function<QCoro::Task<void>()> request = [this, path, birthYear, answer]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("PATCH");
        const BirthYearBody body{birthYear};
        *answer = co_await guarded(api->requestWith<BirthYearBody>(path, method, body));
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID, answer]() -> QCoro::Task<void> {
        editRosterMember(memberID, [&](TeamMember& m) { m.birthYear = answer->birthYear; });
        co_return;
    };
    co_await guarded(runRosterWrite(memberID, memberBusy(), request, apply));
}
