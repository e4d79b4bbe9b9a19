// The coach's roster: the team's members, and a member's season positions, birth year
// and e-mail address.
#include "Routes.h"

#include "api/contracts/MemberContracts.h"
#include "api/contracts/RequestBodies.h"
#include "records/Positions.h"

namespace devbackend {

namespace {

class RosterArea : public Area {
public:
    QString name() const override { return QStringLiteral("roster"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "teams/{}/members", [b](Call& call) {
            const DemoWorld& world = b->world();
            const DemoTeam* team = world.team(call.param(0));
            if (auto refusal = nonCoachRefusal(world, call.param(0), call.accountID))
                return *refusal;
            return DevBackend::reply(APIContracts::Roster{team->members});
        });
        backend.on("PATCH", "teams/{}/members/{}", [b](Call& call) {
            DemoWorld& world = b->world();
            DemoTeam* team = world.team(call.param(0));
            if (auto refusal = nonCoachRefusal(world, call.param(0), call.accountID))
                return *refusal;
            const auto found = std::find_if(team->members.begin(), team->members.end(), [&](const TeamMember& m) {
                return m.id == call.param(1) || m.userId == call.param(1);
            });
            if (found == team->members.end())
                return DevBackend::error(404, QStringLiteral("MemberNotFound"));
            const QJsonObject body = call.request.json();
            if (body.contains(QStringLiteral("secondaryPositions"))) {
                const auto change = DevBackend::body<PositionsBody>(call.request);
                if (!change)
                    return DevBackend::error(400, QStringLiteral("InvalidPosition"));
                for (const QString& code : change->secondaryPositions)
                    if (!positionCodes().contains(code))
                        return DevBackend::error(400, QStringLiteral("InvalidPosition"));
                if (change->position && !positionCodes().contains(*change->position))
                    return DevBackend::error(400, QStringLiteral("InvalidPosition"));
                found->position = change->position;
                found->secondaryPositions = change->secondaryPositions;
                return DevBackend::reply(APIContracts::PositionsMutation{found->position, change->secondaryPositions});
            }
            if (body.contains(QStringLiteral("birthYear"))) {
                const auto change = DevBackend::body<BirthYearBody>(call.request);
                const int thisYear = b->now().date().year();
                if (!change || (change->birthYear && (*change->birthYear < 1900 || *change->birthYear > thisYear)))
                    return DevBackend::error(400, QStringLiteral("InvalidBirthYear"));
                found->birthYear = change->birthYear;
                return DevBackend::reply(BirthYearBody{found->birthYear});
            }
            if (body.contains(QStringLiteral("email"))) {
                const auto change = DevBackend::body<MemberEmailBody>(call.request);
                if (!change || (change->email && !change->email->contains(u'@')))
                    return DevBackend::error(400, QStringLiteral("InvalidEmail"));
                // Only a place nobody has taken over yet gets its sign-in address from the coach.
                if (!found->user.isUnclaimed)
                    return DevBackend::error(409, QStringLiteral("MemberEmailNotEditable"));
                // As for a new place: an address that already signs in to an account is that account's.
                if (change->email && world.accountForEmail(*change->email))
                    return DevBackend::error(409, QStringLiteral("EmailAlreadyRegistered"));
                found->user.email = change->email;
                return DevBackend::reply(MemberEmailBody{found->user.email});
            }
            if (body.value(QStringLiteral("role")).toString() == u"COACH") {
                // The hand-over: the member becomes a coach of the team too, and takes over the
                // club from an administrator who hands over, so the club keeps someone to run it.
                DemoPerson* person = world.person(found->userId);
                if (!person || found->status != u"ACTIVE" || found->user.isGuest || found->user.isUnclaimed)
                    return DevBackend::error(400, QStringLiteral("MemberCannotCoach"));
                found->role = QStringLiteral("COACH");
                person->isCoach = true;
                if (const QString club = world.clubIdOf(*team); world.administers(club, call.accountID))
                    world.makeAdministrator(club, person->id);
                return DevBackend::reply(APIContracts::RoleMade{found->role});
            }
            return DevBackend::error(400, QStringLiteral("NothingToChange"));
        });
    }
};

} // namespace

std::unique_ptr<Area> makeRosterArea() {
    return std::make_unique<RosterArea>();
}

} // namespace devbackend
