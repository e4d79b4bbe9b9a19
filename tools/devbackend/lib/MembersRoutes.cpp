// Members and deletions: a player's teammates, removing a member, the team's player
// covers, and deleting the account, a team or the empty club with an e-mailed code.
#include "PlayerCoversRoutes.h"
#include "Routes.h"

#include "api/contracts/MemberContracts.h"
#include "api/contracts/Success.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace devbackend {

namespace {

// The codes e-mailed for a deletion, by account.
struct MembersState {
    QMap<QString, QString> deletionCodes;
    bool operator==(const MembersState&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("deletionCodes", &MembersState::deletionCodes).orDefault());
};

struct MembersCodeBody {
    QString code;
    static constexpr auto coding = coding::fields(coding::field("code", &MembersCodeBody::code));
};
struct MembersCovers {
    QMap<QString, QString> covers;
    static constexpr auto coding = coding::fields(coding::field("covers", &MembersCovers::covers));
};

// What deleting the account would leave behind.
struct MembersDeletionSummary {
    struct TeamRef {
        QString id;
        QString name;
        static constexpr auto coding = coding::fields(coding::field("id", &TeamRef::id), coding::field("name", &TeamRef::name));
    };
    struct OpenFine {
        QString teamId;
        QString teamName;
        qint64 amountCents = 0;
        QString currency;
        static constexpr auto coding =
            coding::fields(coding::field("teamId", &OpenFine::teamId), coding::field("teamName", &OpenFine::teamName),
                           coding::field("amountCents", &OpenFine::amountCents), coding::field("currency", &OpenFine::currency));
    };
    struct Organization {
        QString name;
        bool isSoleAdmin = false;
        static constexpr auto coding = coding::fields(coding::field("name", &Organization::name),
                                                      coding::field("isSoleAdmin", &Organization::isSoleAdmin));
    };
    std::optional<QString> email;
    std::optional<QString> serviceEmail;
    bool canConfirmByEmail = false;
    QList<TeamRef> soleCoachTeams;
    QList<OpenFine> openFines;
    std::optional<Organization> organization;
    static constexpr auto coding = coding::fields(
        coding::field("email", &MembersDeletionSummary::email), coding::field("serviceEmail", &MembersDeletionSummary::serviceEmail),
        coding::field("canConfirmByEmail", &MembersDeletionSummary::canConfirmByEmail),
        coding::field("soleCoachTeams", &MembersDeletionSummary::soleCoachTeams),
        coding::field("openFines", &MembersDeletionSummary::openFines),
        coding::field("organization", &MembersDeletionSummary::organization));
};

bool membersSoleCoach(const DemoTeam& team, const QString& accountID) {
    int coaches = 0;
    bool isOne = false;
    for (const TeamMember& m : team.members)
        if (m.role == u"COACH" && m.status == u"ACTIVE") {
            ++coaches;
            isOne = isOne || m.userId == accountID;
        }
    return isOne && coaches == 1;
}

// The refusal of a change that would leave the club's teams without an administrator in
// any of them: the administrator would be left out of the club's sections.
std::optional<ServerReply> membersStrandRefusal(const DemoWorld& world, const QString& clubId,
                                               const std::function<void(DemoWorld&)>& change) {
    if (!clubId.isEmpty() && world.strandsClub(clubId, change))
        return DevBackend::error(409, QStringLiteral("LastAdministrator"));
    return std::nullopt;
}

bool membersSoleAdministrator(const DemoWorld& world, const QString& accountID) {
    const QString club = world.clubOf(accountID);
    if (!world.administers(club, accountID))
        return false;
    return std::count_if(world.people.cbegin(), world.people.cend(),
                         [&](const DemoPerson& p) { return world.administers(club, p.id); }) == 1;
}

// Why the account may not be deleted for the club's sake: it is the club's only
// administrator, or its going would leave the club's teams without one who reaches them (the
// other administrators hold no team place). The deletion summary's `isSoleAdmin` reads it, so
// the deletion page says so before a code is sent.
std::optional<ServerReply> membersAccountDeletionRefusal(const DemoWorld& world, const QString& accountID) {
    if (membersSoleAdministrator(world, accountID))
        return DevBackend::error(409, QStringLiteral("LastAdministrator"));
    return membersStrandRefusal(world, world.clubOf(accountID), [&](DemoWorld& after) {
        for (DemoTeam& team : after.teams)
            team.members.removeIf([&](const TeamMember& m) { return m.userId == accountID; });
        after.people.removeIf([&](const DemoPerson& p) { return p.id == accountID; });
    });
}

// A deleted account as the team's records name it: its ids (the account's and its places')
// and its name.
struct MembersFormer {
    QSet<QString> ids;
    QString name;

    // A scout names its players by first and last name, linked to the member or not.
    bool namedBy(const QJsonObject& object) const {
        if (ids.contains(object.value(u"player").toObject().value(u"teamMemberID").toString()))
            return true;
        QString full = object.value(u"firstName").toString();
        if (const QString last = object.value(u"lastName").toString(); !last.isEmpty())
            full += u' ' + last;
        return !name.isEmpty() && full == name;
    }
};

// Every person named in `value` as the account is named as a former player, without an
// address or a picture: a text that is its name, an object with one of its ids and a "name",
// and a scout's player of its name or linked to it. True when one was.
bool membersUnname(QJsonValue& value, const MembersFormer& former) {
    bool changed = false;
    if (value.isString()) {
        if (!former.name.isEmpty() && value.toString() == former.name) {
            value = formerMemberName();
            changed = true;
        }
    } else if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue item = array.at(i);
            if (membersUnname(item, former)) {
                array.replace(i, item);
                changed = true;
            }
        }
        if (changed)
            value = array;
    } else if (value.isObject()) {
        QJsonObject object = value.toObject();
        if (former.ids.contains(object.value(u"id").toString()) && object.value(u"name").isString()) {
            object.insert(u"name", formerMemberName());
            for (const char* personal : {"email", "avatarUrl", "photoUrl"})
                object.remove(QLatin1String(personal));
            changed = true;
        }
        if (object.value(u"firstName").isString() && former.namedBy(object)) {
            object.insert(u"firstName", formerMemberName());
            object.remove(u"lastName");
            changed = true;
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue inner = it.value();
            if (membersUnname(inner, former)) {
                it.value() = inner;
                changed = true;
            }
        }
        if (changed)
            value = object;
    }
    return changed;
}

class MembersArea : public AreaWith<MembersState> {
public:
    QString name() const override { return QStringLiteral("members"); }

    // The code e-mailed to the account, once: a wrong or missing code refuses.
    // Wrong tries count as for every e-mailed code (DevBackend::codeGuard()).
    std::optional<ServerReply> codeRefusal(DevBackend& backend, Call& call) {
        const QString key = QStringLiteral("deletion:") + call.accountID;
        // While locked, a code sent before the lock still deletes.
        const auto locked = backend.codeGuard().lockedUntil(key, backend.now());
        const auto body = DevBackend::body<MembersCodeBody>(call.request);
        const auto held = state.deletionCodes.constFind(call.accountID);
        if (!body || held == state.deletionCodes.cend() || *held != body->code) {
            if (backend.codeGuard().wrong(key, backend.now())) // burnt: only a new code deletes
                state.deletionCodes.remove(call.accountID);
            return locked ? backend.codesLocked(*locked) : DevBackend::error(400, QStringLiteral("InvalidVerificationCode"));
        }
        backend.codeGuard().passed(key);
        return std::nullopt;
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "teams/{}/teammates", [b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            if (!team || !b->world().member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            APIContracts::Roster roster;
            for (const TeamMember& m : team->members)
                if (m.status == u"ACTIVE")
                    roster.members.append(m);
            return DevBackend::reply(roster);
        });
        backend.on("DELETE", "teams/{}/members/{}", [b](Call& call) {
            DemoTeam* team = b->world().team(call.param(0));
            if (!team || !b->world().member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!b->world().isCoach(team->id, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (call.param(1) == call.accountID)
                return DevBackend::error(409, QStringLiteral("CannotRemoveSelf"));
            const QString teamID = team->id;
            const QString userID = call.param(1);
            if (auto refusal = membersStrandRefusal(b->world(), b->world().clubIdOf(*team), [&](DemoWorld& after) {
                    after.team(teamID)->members.removeIf([&](const TeamMember& m) { return m.userId == userID; });
                }))
                return *refusal;
            const qsizetype removed =
                team->members.removeIf([&](const TeamMember& m) { return m.userId == userID; });
            if (removed == 0)
                return DevBackend::error(404, QStringLiteral("MemberNotFound"));
            return DevBackend::reply(APIContracts::Success{true});
        });
        backend.on("GET", "teams/{}/player-covers", [b](Call& call) {
            const QString team = call.param(0);
            if (!b->world().member(team, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // The covers the team's players shared on their player pages.
            MembersCovers answer;
            if (const DemoTeam* demo = b->world().team(team))
                for (const TeamMember& member : demo->members)
                    if (const auto path = playerCoverPath(*b, team, member.userId))
                        answer.covers.insert(member.userId, *path);
            return DevBackend::reply(answer);
        });
        backend.on("GET", "account", [b](Call& call) {
            const DemoWorld& world = b->world();
            const DemoPerson* person = world.person(call.accountID);
            MembersDeletionSummary summary;
            summary.email = person ? person->email : std::nullopt;
            summary.serviceEmail = QStringLiteral("support@brindlecot.test");
            summary.canConfirmByEmail = summary.email.has_value();
            for (const DemoTeam* team : world.teamsOf(call.accountID))
                if (membersSoleCoach(*team, call.accountID))
                    summary.soleCoachTeams.append({team->id, team->name});
            // `isSoleAdmin` says what the deletion will decide for the club's sake, by the same
            // rule: the club's only administrator, or the only one of them with a place in one of
            // its teams. The page then refuses at its first step, before any code is sent.
            if (const QString club = world.clubOf(call.accountID); world.administers(club, call.accountID))
                summary.organization = MembersDeletionSummary::Organization{
                    world.club(club)->name, membersAccountDeletionRefusal(world, call.accountID).has_value()};
            return DevBackend::reply(summary);
        });
        backend.on("POST", "account/deletion-code", [this, b](Call& call) {
            const DemoPerson* person = b->world().person(call.accountID);
            if (!person || !person->email)
                return DevBackend::error(409, QStringLiteral("EmailConfirmationRequired"));
            const QString key = QStringLiteral("deletion:") + call.accountID;
            if (const auto until = b->codeGuard().lockedUntil(key, b->now()))
                return b->codesLocked(*until);
            if (!b->codeGuard().maySend(key, b->now()))
                return DevBackend::error(429, QStringLiteral("CodeRateLimited"));
            b->codeGuard().sent(key, b->now());
            state.deletionCodes.insert(call.accountID, b->mailCode(QStringLiteral("Deletion code"), *person->email));
            return DevBackend::reply(APIContracts::DeletionCodeSent{*person->email});
        });
        backend.on("DELETE", "account", [this, b](Call& call) {
            if (auto refusal = codeRefusal(*b, call))
                return *refusal;
            DemoWorld& world = b->world();
            for (const DemoTeam* team : world.teamsOf(call.accountID))
                if (membersSoleCoach(*team, call.accountID) && team->members.size() > 1)
                    return DevBackend::error(409, QStringLiteral("OnlyCoach"));
            const QString account = call.accountID;
            if (auto refusal = membersAccountDeletionRefusal(world, account))
                return *refusal;
            state.deletionCodes.remove(account);
            DemoPerson person;
            if (const DemoPerson* held = world.person(account))
                person = *held;
            person.id = account;
            MembersFormer former{{account}, person.name};
            for (const DemoTeam& team : std::as_const(world.teams))
                for (const TeamMember& m : team.members)
                    if (m.userId == account)
                        former.ids.insert(m.id);
            for (DemoTeam& team : world.teams)
                team.members.removeIf([&](const TeamMember& m) { return m.userId == account; });
            world.people.removeIf([&](const DemoPerson& p) { return p.id == account; });
            // The licence was the person's; the club finds another referee for its duties.
            if (auto* referees = dynamic_cast<RefereeRegister*>(b->area(QStringLiteral("clubReferees"))))
                referees->forgetHolder(account);
            for (AccountKept* area : b->areasAs<AccountKept>())
                area->forgetAccount(person);
            // What the team keeps of the account (its fines, plans, test days and results)
            // names it no more.
            for (Area* area : b->areasAs<Area>()) {
                QJsonValue kept = area->save();
                if (membersUnname(kept, former))
                    area->load(kept);
            }
            world.takeovers.removeIf([&](const DemoTakeover& t) { return t.accountId == account; });
            world.sessions.removeIf([&](const DemoSession& s) { return s.accountId == account; });
            b->accessTokens.removeIf([&](const auto& entry) { return entry.value() == account; });
            return DevBackend::reply(APIContracts::Deleted{true});
        });
        backend.on("DELETE", "teams/{}", [this, b](Call& call) {
            DemoWorld& world = b->world();
            const DemoTeam* team = world.team(call.param(0));
            if (!team || !world.member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!world.isCoach(team->id, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (auto refusal = codeRefusal(*b, call))
                return *refusal;
            const QString id = team->id;
            // The club's last administrator in a team keeps a way into the club.
            if (auto refusal = membersStrandRefusal(world, world.clubIdOf(*team), [&](DemoWorld& after) {
                    after.teams.removeIf([&](const DemoTeam& t) { return t.id == id; });
                }))
                return *refusal;
            state.deletionCodes.remove(call.accountID);
            world.teams.removeIf([&](const DemoTeam& t) { return t.id == id; });
            world.events.removeIf([&](const Event& e) { return e.teamId == id; });
            return DevBackend::reply(APIContracts::TeamDeleted{true, world.teams.isEmpty()});
        });
        backend.on("DELETE", "organization", [b](Call& call) {
            DemoWorld& world = b->world();
            const QString club = world.clubOf(call.accountID);
            if (!world.administers(club, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (std::any_of(world.teams.cbegin(), world.teams.cend(),
                            [&](const DemoTeam& team) { return world.inClub(team, club); }))
                return DevBackend::error(409, QStringLiteral("OrganizationHasTeams"));
            // A club of its own goes with its administrators' rights; the demo club stays.
            if (club != world.organization.id) {
                world.ownClubs.removeIf([&](const Club::Organization& own) { return own.id == club; });
                for (DemoPerson& person : world.people)
                    if (person.clubId == club) {
                        person.clubId.clear();
                        person.role.reset();
                    }
            }
            return DevBackend::reply(APIContracts::Deleted{true});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeMembersArea() {
    return std::make_unique<MembersArea>();
}

bool claimPlace(DevBackend& backend, QString teamId, QString placeId, QString accountId) {
    if (!backend.world().takeOverPlace(teamId, placeId, accountId))
        return false;
    for (PlaceClaimed* area : backend.areasAs<PlaceClaimed>())
        area->followClaim(backend.world(), teamId, placeId, accountId);
    return true;
}

bool followClaimIn(QJsonValue& value, const QString& placeId, const QString& accountId) {
    if (value.isString()) {
        if (value.toString() != placeId)
            return false;
        value = accountId;
        return true;
    }
    bool changed = false;
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue item = array.at(i);
            if (followClaimIn(item, placeId, accountId)) {
                array.replace(i, item);
                changed = true;
            }
        }
        if (changed)
            value = array;
    } else if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue inner = it.value();
            if (followClaimIn(inner, placeId, accountId)) {
                it.value() = inner;
                changed = true;
            }
        }
        if (changed)
            value = object;
    }
    return changed;
}

} // namespace devbackend
