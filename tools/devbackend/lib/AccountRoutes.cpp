// The signed-in account: bootstrap, identity, device sessions, the first team, the
// language and a new e-mail address.
#include "Routes.h"
#include "TextRules.h"

#include "api/EmailAddress.h"
#include "api/contracts/Bootstrap.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Sessions.h"
#include "api/contracts/Success.h"

namespace devbackend {

namespace {

// The account travels under a "user" key. auth/me and the takeover POST both answer with this, so
// a change to its shape reaches both routes.
struct UserReply {
    Account user;
    static constexpr auto coding = coding::fields(coding::field("user", &UserReply::user));
};

// Body of both steps of an address change. The first step reads only the address; the second also
// compares the code. An absent code equals no stored one, so leaving it out fails like a wrong
// code.
struct EmailRequest {
    QString email;
    std::optional<QString> code;
    static constexpr auto coding =
        coding::fields(coding::field("email", &EmailRequest::email), coding::field("code", &EmailRequest::code));
};

struct PendingEmailReply {
    QString pendingEmail;
    static constexpr auto coding = coding::fields(coding::field("pendingEmail", &PendingEmailReply::pendingEmail));
};

// The pair sits one level down: "tokens" holds "accessToken" and "refreshToken", hence the nested
// struct with a coding of its own.
struct TokensReply {
    struct Tokens {
        QString accessToken;
        QString refreshToken;
        static constexpr auto coding = coding::fields(coding::field("accessToken", &Tokens::accessToken),
                                                      coding::field("refreshToken", &Tokens::refreshToken));
    };
    Tokens tokens;
    static constexpr auto coding = coding::fields(coding::field("tokens", &TokensReply::tokens));
};

struct TeamNameBody {
    QString teamName;
    static constexpr auto coding = coding::fields(coding::field("teamName", &TeamNameBody::teamName));
};

// E-mail changes waiting for their code.
struct PendingEmail {
    // An account has at most one entry, because asking for a new change removes the earlier one
    // before appending.
    QString accountId;
    // Held in the form EmailAddress::normalised gives. The verify step has to normalise its input
    // the same way before comparing.
    QString email;
    QString code;
    bool operator==(const PendingEmail&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("accountId", &PendingEmail::accountId),
                       coding::field("email", &PendingEmail::email), coding::field("code", &PendingEmail::code));
};

// Holds only the address changes in progress. People, teams, clubs and sessions belong to the
// backend's world, and the live tokens to the backend itself.
struct AccountState {
    QList<PendingEmail> pending;
    bool operator==(const AccountState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("pending", &AccountState::pending));
};

// Each route works on the shared world through the backend; only the two e-mail routes and
// forgetAccount touch this area's own state. Those two handlers capture this and every handler
// that needs the backend captures its pointer, so both objects must live as long as the registered
// routes.
class AccountArea : public AreaWith<AccountState>, public AccountKept {
public:
    QString name() const override { return QStringLiteral("account"); }

    // An address change a deleted account had begun is forgotten with its code.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        state.pending.removeIf([&](const PendingEmail& p) { return p.accountId == accountId; });
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        // The order of the refusals matters. An account with a waiting place and no team is told
        // to confirm that place; were the team check first, it would be sent to onboarding and
        // could found a team it does not need.
        backend.on("GET", "bootstrap", [b](Call& call) {
            DemoWorld& world = b->world();
            // A place named with the address signed in with waits to be confirmed first.
            if (!world.waitingPlaces(call.accountID).isEmpty())
                return DevBackend::error(409, QStringLiteral("UnclaimedMemberConfirmationRequired"));
            const QList<const DemoTeam*> teams = world.teamsOf(call.accountID);
            const QList<const DemoTeam*> guestTeams = world.guestTeamsOf(call.accountID);
            // A guest without a team of its own is ready with its guest teams alone.
            if (teams.isEmpty() && guestTeams.isEmpty())
                return DevBackend::error(409, QStringLiteral("OnboardingRequired"));
            APIContracts::Bootstrap boot;
            boot.user = world.account(call.accountID);
            // The account's club, for its own people only.
            if (const Club::Organization* club = world.club(world.clubOf(call.accountID)))
                boot.organization = *club;
            for (const DemoTeam* team : teams)
                boot.teams.append(world.teamFor(*team, call.accountID));
            // The default is whichever team teamsOf lists first. An account with guest teams only
            // gets no default from here.
            if (!boot.teams.isEmpty())
                boot.defaultTeamId = boot.teams.first().id;
            boot.currentSessionId = call.sessionID;
            // Set to an empty list before the loop, so that the arrow below has a value to append
            // to and an account without guest teams still answers with a list.
            boot.guestTeams = QList<Event::TeamContext>();
            for (const DemoTeam* team : guestTeams)
                boot.guestTeams->append(Event::TeamContext{team->id, team->name});
            return DevBackend::reply(boot);
        });
        backend.on("GET", "auth/me",
                   [b](Call& call) { return DevBackend::reply(UserReply{b->world().account(call.accountID)}); });

        backend.on("GET", "sessions", [b](Call& call) {
            APIContracts::Sessions answer;
            // Revoked sessions stay in the world's list and are merely left out here, so the
            // status test is what makes a signed-out device disappear.
            for (const DemoSession& session : b->world().sessions)
                if (session.accountId == call.accountID && session.device.status == u"ACTIVE")
                    answer.sessions.append(session.device);
            answer.currentSessionId = call.sessionID;
            return DevBackend::reply(answer);
        });
        backend.on("DELETE", "sessions/{}", [b](Call& call) {
            for (DemoSession& session : b->world().sessions) {
                // Both the id and the owner must match. The id of another account's session
                // therefore ends in the same 404 as an id that does not exist.
                if (session.device.id != call.param(0) || session.accountId != call.accountID)
                    continue;
                session.device.status = QStringLiteral("REVOKED");
                // Both tokens go together: a refresh token left behind could still be traded for a
                // new access token after the device was signed out.
                b->accessTokens.remove(session.accessToken);
                b->refreshTokens.remove(session.refreshToken);
                return DevBackend::reply(APIContracts::Success{true});
            }
            return DevBackend::error(404, QStringLiteral("NotFound"));
        });

        // Every refusal comes before the first write, so a request that is turned down leaves the
        // person, the clubs and the teams as they were.
        backend.on("POST", "onboarding", [b](Call& call) {
            DemoWorld& world = b->world();
            const auto body = DevBackend::body<TeamNameBody>(call.request);
            // The name is judged trimmed and later stored trimmed: "  Falcons " becomes "Falcons",
            // and a name of spaces alone is refused.
            if (!body || body->teamName.trimmed().isEmpty() || !TextRules::isLine(body->teamName.trimmed()))
                return DevBackend::error(400, QStringLiteral("InvalidTeamName"));
            // Only teams of its own count here. An account that is just a guest elsewhere can
            // still found its first team.
            if (!world.teamsOf(call.accountID).isEmpty())
                return DevBackend::error(409, QStringLiteral("AlreadyOnboarded"));
            DemoPerson* person = world.person(call.accountID);
            if (!person)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            person->isCoach = true;
            DemoTeam team{b->newID(QStringLiteral("team")), body->teamName.trimmed(), {}};
            team.madeAtSignUp = true;
            // As a real sign-up does: the new team makes a club of its own, which its coach
            // administers (its teams, hall times, referees and benchmarks are his to run).
            team.clubId = QStringLiteral("club-") + team.id;
            world.ownClubs.append(Club::Organization{team.clubId, team.name});
            person->role = QStringLiteral("ADMIN");
            person->clubId = team.clubId;
            TeamMember coach;
            // Joins team and person, for example "t1-p1", so the same person has a different
            // member id in each team.
            coach.id = team.id + QStringLiteral("-") + person->id;
            coach.userId = person->id;
            coach.role = QStringLiteral("COACH");
            coach.status = QStringLiteral("ACTIVE");
            coach.user = TeamMember::Identity{person->id, person->name, person->email, std::nullopt, false, false,
                                              person->emailVerified};
            team.members.append(coach);
            // Appending copies the team, so it comes last, once the club id and the coach are in
            // place. Later changes to the local variable would not reach the world.
            world.teams.append(team);
            return DevBackend::reply(OnboardingCreated{QString(), team.id});
        });

        backend.on("GET", "account/locale", [b](Call& call) {
            const DemoPerson* person = b->world().person(call.accountID);
            // An unknown person reads as having no language chosen, whereas the PUT below refuses
            // the same case with 400.
            return DevBackend::reply(LanguagePreference{person ? person->locale : std::nullopt});
        });
        backend.on("PUT", "account/locale", [b](Call& call) {
            const auto body = DevBackend::body<LanguageChange>(call.request);
            DemoPerson* person = b->world().person(call.accountID);
            if (!body || !person)
                return DevBackend::error(400, QStringLiteral("InvalidLocale"));
            person->locale = body->locale;
            return DevBackend::reply(LanguagePreference{person->locale});
        });

        // Checks run from the address itself to its owner, the lock and the sending limit. Nothing
        // is recorded until all have passed, so a refused request leaves an earlier pending code
        // in force.
        backend.on("POST", "auth/email", [this, b](Call& call) {
            const auto body = DevBackend::body<EmailRequest>(call.request);
            const auto address = body ? EmailAddress::normalised(body->email) : std::nullopt;
            if (!address)
                return DevBackend::error(400, QStringLiteral("InvalidEmail"));
            const QString email = *address;
            // The caller's own current address is let through; only one held by a different
            // account is a conflict.
            if (const auto owner = b->world().accountForEmail(email); owner && *owner != call.accountID)
                return DevBackend::error(409, QStringLiteral("EmailInUse"));
            // Counts per account and purpose: account "a1" gives "email-change:a1". The verify
            // route must build exactly the same key, or its wrong tries would not count towards
            // the lock checked here.
            const QString key = QStringLiteral("email-change:") + call.accountID;
            if (const auto until = b->codeGuard().lockedUntil(key, b->now()))
                return b->codesLocked(*until);
            if (!b->codeGuard().maySend(key, b->now()))
                return DevBackend::error(429, QStringLiteral("CodeRateLimited"));
            b->codeGuard().sent(key, b->now());
            // Only the newest request counts. Asking for one address and then another leaves just
            // the second, and the first code no longer confirms anything.
            state.pending.removeIf([&](const PendingEmail& p) { return p.accountId == call.accountID; });
            const PendingEmail pending{call.accountID, email, b->mailCode(QStringLiteral("Confirmation code"), email)};
            state.pending.append(pending);
            // The reply repeats the normalised address, which may differ from what was typed, and
            // leaves the code out.
            return DevBackend::reply(PendingEmailReply{email});
        });
        backend.on("POST", "auth/email/verify", [this, b](Call& call) {
            const QString key = QStringLiteral("email-change:") + call.accountID;
            // While locked, a code sent before the lock still confirms.
            const auto locked = b->codeGuard().lockedUntil(key, b->now());
            const auto body = DevBackend::body<EmailRequest>(call.request);
            // An unreadable body or address becomes an empty string, which the search below
            // rejects outright, so such a request is counted as a wrong try as well.
            const QString email = body ? EmailAddress::normalised(body->email).value_or(QString()) : QString();
            // Account, address and code must all fit the same entry. The right code sent with a
            // different address fails.
            const auto found = std::find_if(state.pending.begin(), state.pending.end(), [&](const PendingEmail& p) {
                return p.accountId == call.accountID && !email.isEmpty() && p.email == email && body &&
                       p.code == body->code;
            });
            if (found == state.pending.end()) {
                if (b->codeGuard().wrong(key, b->now())) // burnt: only a new code confirms
                    state.pending.removeIf([&](const PendingEmail& p) { return p.accountId == call.accountID; });
                // The lock was read before this try was counted. A lock set off by this very try
                // therefore shows only on the next one, while this one still answers 400.
                return locked ? b->codesLocked(*locked) : DevBackend::error(400, QStringLiteral("InvalidVerificationCode"));
            }
            b->codeGuard().passed(key);
            // Taken out as soon as it has matched, so a code confirms once and sending it again
            // counts as wrong.
            state.pending.erase(found);
            DemoPerson* person = b->world().person(call.accountID);
            if (!person)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // The account's address changes only here, after the code has matched; until then the
            // old one stays in force. The verified mark is the time of confirmation, not a plain
            // flag.
            person->email = email;
            person->emailVerified = b->now();
            const auto [access, refresh] = b->issue(call.accountID);
            return DevBackend::reply(TokensReply{{access, refresh}});
        });

        // The places named with the address the account signed in with (DemoWorld::waitingPlaces):
        // what they are, and taking them over.
        backend.on("GET", "auth/member-takeover", [b](Call& call) {
            const DemoWorld& world = b->world();
            const QList<DemoTakeover> waiting = world.waitingPlaces(call.accountID);
            if (waiting.isEmpty())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            MemberTakeover answer;
            answer.teams = QList<MemberTakeover::TeamRef>();
            for (const DemoTakeover& takeover : waiting) {
                const DemoTeam* team = world.team(takeover.teamId);
                const Club::Organization* organization = world.club(world.clubIdOf(*team));
                // A team without a club is answered with an empty club name.
                const QString club = organization ? organization->name : QString();
                // The single fields describe the first waiting place only, while the list carries
                // them all. With two places waiting, playerName, teamName and organizationName
                // come from the first and teams has two entries.
                if (answer.teams->isEmpty()) {
                    const TeamMember* place = world.member(takeover.teamId, takeover.placeUserId);
                    answer.playerName = place->user.name.value_or(QString());
                    answer.teamName = team->name;
                    answer.organizationName = club;
                }
                answer.teams->append(MemberTakeover::TeamRef{team->id, team->name, club});
            }
            return DevBackend::reply(answer);
        });
        backend.on("POST", "auth/member-takeover", [b](Call& call) {
            DemoWorld& world = b->world();
            // A list held by value, so the loop below keeps its own entries whatever claimPlace
            // changes in the world.
            const QList<DemoTakeover> waiting = world.waitingPlaces(call.accountID);
            if (waiting.isEmpty())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            for (const DemoTakeover& takeover : waiting)
                claimPlace(*b, takeover.teamId, takeover.placeUserId, call.accountID);
            // Cleared by account in one go, after the places have been claimed. Entries left
            // behind would still name places that are already taken over.
            world.takeovers.removeIf([&](const DemoTakeover& t) { return t.accountId == call.accountID; });
            // The account is read again after the claims, so the reply reflects whatever they
            // changed.
            return DevBackend::reply(UserReply{world.account(call.accountID)});
        });
    }
};

} // namespace

// The class is local to this source file, so other code obtains the area through this function, as
// a plain Area that the caller owns.
std::unique_ptr<Area> makeAccountArea() {
    return std::make_unique<AccountArea>();
}

} // namespace devbackend
