// A coach's changes to one event: deleting it, its guests (added as going, removed, or
// turned into team members) and moving a training out of a closed hall. A guest has a place
// of the team with the status "GUEST", seen in the event's answers and never in the team's
// own lists, and is one of the team's guests (its pool) like any guest an invitation reached.
#include "TextRules.h"
#include "base/JerseyNumber.h"
#include "Routes.h"

#include "api/contracts/EventContracts.h"
#include "api/contracts/MemberContracts.h"
#include "api/contracts/Mutation.h"
#include "api/contracts/Success.h"
#include "events/HallMove.h"
#include "events/TextLength.h"

#include <QSet>
#include <algorithm>

namespace devbackend {

namespace {

struct EventEditingGuestBody {
    QString name;
    static constexpr auto coding = coding::fields(coding::field("name", &EventEditingGuestBody::name));
};

// An absent position is a valid request. The handler passes it on as it is, and the reply then
// shows the member's roster position as the one in force.
struct EventEditingPositionBody {
    std::optional<QString> position;
    static constexpr auto coding = coding::fields(coding::field("position", &EventEditingPositionBody::position));
};

// The section and the start time together pick one of the offered options. The new place and time
// are then taken from that option, not from this body.
struct EventEditingMoveBody {
    QString hallSectionId;
    QString startTime;
    QString endTime;
    static constexpr auto coding = coding::fields(coding::field("hallSectionId", &EventEditingMoveBody::hallSectionId),
                                                  coding::field("startTime", &EventEditingMoveBody::startTime),
                                                  coding::field("endTime", &EventEditingMoveBody::endTime));
};

// One body serves two requests. With guestUserId left out it decodes to an empty id, and the
// handler then reads the same request again as a new player. The optional fields overwrite what
// the guest already has only when they are sent.
struct EventEditingConvertBody {
    QString guestUserId;
    std::optional<QString> name;
    std::optional<QString> position;
    std::optional<QString> jerseyNumber;
    static constexpr auto coding = coding::fields(
        coding::field("guestUserId", &EventEditingConvertBody::guestUserId).orDefault(),
        coding::field("name", &EventEditingConvertBody::name), coding::field("position", &EventEditingConvertBody::position),
        coding::field("jerseyNumber", &EventEditingConvertBody::jerseyNumber));
};

// Position and jersey number are plain texts here, and an empty one means that the player has
// none.
struct EventEditingNewPlayer {
    QString name;
    QString position;
    QString jerseyNumber;
    std::optional<QString> email;
    static constexpr auto coding = coding::fields(
        coding::field("name", &EventEditingNewPlayer::name), coding::field("position", &EventEditingNewPlayer::position),
        coding::field("jerseyNumber", &EventEditingNewPlayer::jerseyNumber),
        coding::field("email", &EventEditingNewPlayer::email));
};

// A coach's new place on the roster for a player who has no account yet.
ServerReply addUnclaimedPlayer(DevBackend& backend, DemoTeam& team, Call& call) {
    const auto body = DevBackend::body<EventEditingNewPlayer>(call.request);
    if (!body || body->name.trimmed().isEmpty() || !TextRules::isLine(body->name.trimmed()))
        return DevBackend::error(400, QStringLiteral("InvalidMember"));
    // An email that belongs to an account is refused with 409, so no second, unclaimed person is
    // made for somebody who can already sign in.
    if (body->email && backend.world().accountForEmail(*body->email))
        return DevBackend::error(409, QStringLiteral("EmailAlreadyRegistered"));
    // The place is filled as a local value and appended at the very end, so a jersey number
    // refused further down leaves the roster as it was.
    TeamMember place;
    place.userId = backend.newID(QStringLiteral("place"));
    // The place id joins team and user: team "t1" and user "p7" give "t1-p7". A converted guest
    // who had only a pool entry gets an id built the same way.
    place.id = team.id + u'-' + place.userId;
    place.role = QStringLiteral("PLAYER");
    place.status = QStringLiteral("ACTIVE");
    // An empty text leaves the position unset instead of storing an empty one.
    if (!body->position.isEmpty())
        place.position = body->position;
    place.secondaryPositions = QList<QString>();
    if (!body->jerseyNumber.isEmpty()) {
        // The client's rule: whole digits, 1 to 99 ("0x10", "-5" and "7.5" are no jersey number).
        const auto typed = JerseyNumber::typed(body->jerseyNumber);
        if (!typed)
            return DevBackend::error(400, JerseyNumber::refusal());
        const qint64 number = *typed;
        // Every place of the team counts here, guest places too. A place without a number has an
        // empty optional, which equals no number.
        for (const TeamMember& m : team.members)
            if (m.jerseyNumber == number)
                return DevBackend::error(409, QStringLiteral("JerseyNumberTaken"));
        place.jerseyNumber = number;
    }
    // There is no account to take an id from, so the identity shares the user id made for the
    // place.
    place.user = TeamMember::Identity{place.userId, body->name.trimmed(), body->email, std::nullopt, false, true,
                                      std::nullopt};
    team.members.append(place);
    return DevBackend::reply(APIContracts::MemberMutation{place}, 201);
}

// The guest pools belong to another area, reached by its name and cast to the interface it may
// also implement. The result is null when that area does not offer GuestPools, so callers test it
// and carry on with the team's guest places alone.
GuestPools* guestPoolsOf(DevBackend& backend) {
    return dynamic_cast<GuestPools*>(backend.area(QStringLiteral("invitations")));
}

// The guest a coach names at a training: one the team knows by that name (its pool, its
// guest places) or one of the club's other teams' guests, else someone new. A guest of the
// same name is the same person, as the team's lists would show her twice otherwise.
GuestPoolMember guestNamed(DevBackend& backend, const GuestPools* pools, const DemoTeam& team, const QString& name) {
    const DemoWorld& world = backend.world();
    // The first match wins: the team's own pool, then its guest places, then the pools of the
    // club's other teams. Each later step runs only while nobody is known, so changing the order
    // can change which id a name leads to.
    std::optional<GuestPoolMember> known = pools ? pools->pooledNamed(team.id, name) : std::nullopt;
    // Case does not matter: "anna" finds a guest place named "Anna", and the spelling already
    // stored is the one kept.
    for (const TeamMember& member : team.members)
        if (!known && member.status == u"GUEST" &&
            member.user.name.value_or(QString()).compare(name, Qt::CaseInsensitive) == 0) {
            known = GuestPoolMember{};
            known->id = member.userId;
            known->name = member.user.name.value_or(name);
        }
    // The team itself is skipped because its pool was asked first. Of the other teams only the
    // pools are searched, not their guest places.
    for (const DemoTeam* other : clubTeamsOf(world, team.id))
        if (!known && pools && other->id != team.id)
            known = pools->pooledNamed(other->id, name);
    // Only the id, name and position are taken over from a known guest. The account flags are
    // worked out again below, as the guest may have an account by now.
    GuestPoolMember guest;
    if (known) {
        guest.id = known->id;
        guest.name = known->name;
        guest.position = known->position;
    } else {
        // A new id is made only when no list knew the name. A known guest keeps the old id, and
        // with it the answers stored under that id.
        guest.id = backend.newID(QStringLiteral("guest"));
        guest.name = name;
    }
    const DemoPerson* person = world.person(guest.id);
    guest.hasAccount = person != nullptr;
    guest.hasApp = person != nullptr;
    return guest;
}

struct EventEditingMoved {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &EventEditingMoved::id));
};

// The free hall times of the demo club on any day.
QList<HallMoveOption> eventEditingFreeTimes() {
    // Both hall-move routes read this list, so a move accepts just the pairs of section and start
    // time that were offered.
    return {HallMoveOption{"hall-north", "hall-north-b", "North Hall, court B", "18:30", "20:00", "17:00", "22:00"},
            HallMoveOption{"hall-school", "hall-school-1", "School Gym", "19:00", "20:30", "18:00", "21:30"}};
}

// The area keeps no data of its own. Its handlers read and change the backend's world, and all but
// the member route go through one shared check that finds the event and refuses anyone who does
// not coach its team.
class EventEditingArea : public Area {
public:
    QString name() const override { return QStringLiteral("eventEditing"); }

    // Each team's next training lies in a closed hall: the hall plan closes it
    // (HallTimesRoutes.cpp), so the training and the plan tell the same closure.

    void addRoutes(DevBackend& backend) override {
        // The handlers run after this method has returned, so they hold the pointer by value, and
        // the backend has to outlive them.
        DevBackend* b = &backend;
        // The event, when the account coaches its team.
        const auto coached = [b](Call& call, ServerReply& refusal) -> Event* {
            DemoWorld& world = b->world();
            // The search runs on the mutable list because the hall move changes the event in
            // place. The pointer handed out leads into that list, so it must not be used after the
            // list is sorted or an event is removed.
            const auto found = std::find_if(world.events.begin(), world.events.end(),
                                            [&](const Event& e) { return e.id == call.param(0); });
            // An unknown event, or one without a team, is passed on as an empty team id. The code
            // below depends on that id being refused: it dereferences the iterator, and the
            // handlers dereference the event's teamId without a test.
            if (auto refused = nonCoachRefusal(
                    world, found == world.events.end() ? QString() : found->teamId.value_or(QString()), call.accountID)) {
                // The refusal is written only when null is returned, so a handler may read it only
                // in that case.
                refusal = *refused;
                return nullptr;
            }
            return &*found;
        };

        backend.on("DELETE", "events/{}", [b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            DemoWorld& world = b->world();
            // The id is copied because the pointer leads into the list that is about to shrink.
            // Comparing through it while elements move would test against the wrong event.
            const QString id = event->id;
            // The answers go together with the event, so none is left that names an event no
            // longer there.
            world.responses.removeIf([&](const DemoResponse& r) { return r.eventId == id; });
            world.events.removeIf([&](const Event& e) { return e.id == id; });
            return DevBackend::reply(APIContracts::Success{true});
        });

        // The team's guests the coach may put on the event: its pool, then its guest places
        // outside the pool.
        backend.on("GET", "events/{}/guests", [b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            APIContracts::PredefinedGuests guests;
            const QString teamId = *event->teamId;
            // Remembers who was listed from the pool, as a guest can be in both sources. A pool of
            // g1 and g2 with guest places g2 and g3 gives g1, g2, g3.
            QSet<QString> listed;
            if (const GuestPools* pools = guestPoolsOf(*b))
                for (const GuestPoolMember& pooled : pools->poolOf(teamId)) {
                    guests.guests.append(PredefinedGuest{pooled.id, pooled.name});
                    listed.insert(pooled.id);
                }
            for (const TeamMember& member : b->world().team(teamId)->members)
                if (member.status == u"GUEST" && !listed.contains(member.userId))
                    guests.guests.append(PredefinedGuest{member.userId, member.user.name.value_or(QString())});
            return DevBackend::reply(guests);
        });

        backend.on("POST", "events/{}/guests", [b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            const auto body = DevBackend::body<EventEditingGuestBody>(call.request);
            // A body that cannot be read becomes an empty name, so it gets the same refusal as a
            // name of blanks only.
            const QString name = body ? body->name.trimmed() : QString();
            if (name.isEmpty() || !TextRules::isLine(name, kLongestGuestName))
                return DevBackend::error(400, QStringLiteral("InvalidName"));
            DemoWorld& world = b->world();
            DemoTeam* team = world.team(*event->teamId);
            GuestPools* pools = guestPoolsOf(*b);
            // The guest is settled first, because the place, the pool entry and the answer below
            // must all carry the same id.
            const GuestPoolMember guest = guestNamed(*b, pools, *team, name);
            // The guest's place in the team: what lists her among the team's answers.
            if (!world.answerer(team->id, guest.id)) {
                // Reached only when the team has no answerer with this id, so adding the same
                // guest to a second event does not make a second place.
                TeamMember place;
                place.id = b->newID(QStringLiteral("place"));
                place.userId = guest.id;
                place.role = QStringLiteral("PLAYER");
                // The status and the isGuest flag are set as a pair. The guest list and the
                // conversion look at the status, while removing a guest from an event looks at the
                // flag.
                place.status = QStringLiteral("GUEST");
                place.user.id = guest.id;
                place.user.name = guest.name;
                place.user.isGuest = true;
                team->members.append(place);
            }
            if (pools)
                pools->putOnTraining(world, b->now(), *event, guest);
            // The guest counts as going at once, without being asked for an answer.
            DemoResponse response;
            response.eventId = event->id;
            response.userId = guest.id;
            response.status = ResponseStatus::going;
            response.updatedAt = b->now();
            world.setResponse(response);
            return DevBackend::reply(
                APIContracts::Mutation{APIContracts::Mutation::Response{ResponseStatus::going, std::nullopt, guest.id}});
        });

        backend.on("DELETE", "events/{}/guests/{}", [b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            const QList<TeamMember>& places = b->world().team(*event->teamId)->members;
            // Only a place marked as a guest passes. The id of a regular member ends in 404, so
            // this route cannot delete a member's own answer.
            const bool guest = std::any_of(places.cbegin(), places.cend(), [&](const TeamMember& m) {
                return m.userId == call.param(1) && m.user.isGuest;
            });
            if (!guest)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            const QString id = event->id;
            const QString guestId = call.param(1);
            // Only the answer to this event goes. The guest's place stays, so the guest can be
            // picked again from the list, and removing the same guest twice succeeds both times.
            b->world().responses.removeIf([&](const DemoResponse& r) { return r.eventId == id && r.userId == guestId; });
            return DevBackend::reply(APIContracts::Success{true});
        });

        backend.on("PUT", "events/{}/positions/{}", [b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            const auto body = DevBackend::body<EventEditingPositionBody>(call.request);
            // A missing position passes, but an empty text does not. The length counts UTF-16
            // units: 40 are accepted, 41 are refused.
            if (!body || (body->position && (body->position->isEmpty() || body->position->size() > 40)))
                return DevBackend::error(400, QStringLiteral("InvalidPosition"));
            DemoWorld& world = b->world();
            const QList<TeamMember>& places = world.team(*event->teamId)->members;
            // Coaches and guests are not found here, as only active places with another role take
            // a position for an event.
            const auto member = std::find_if(places.cbegin(), places.cend(), [&](const TeamMember& m) {
                return m.userId == call.param(1) && m.status == u"ACTIVE" && m.role != u"COACH";
            });
            if (member == places.cend())
                return DevBackend::error(404, QStringLiteral("MemberNotFound"));
            world.setEventPosition(event->id, member->userId, body->position);
            // The reply holds the roster position, the event's own one and the one in force.
            // Roster "left" with event "right" gives "right"; roster "left" with no event position
            // gives "left".
            EventPositions positions{member->userId, member->position,
                                     member->secondaryPositions.value_or(QList<QString>()), body->position,
                                     body->position ? body->position : member->position};
            return DevBackend::reply(APIContracts::EventPositionMutation{positions});
        });

        backend.on("GET", "events/{}/hall-move", [coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            HallMoveOptions answer;
            answer.note = event->hallClosure;
            // An open hall is no error here: the answer then has no note and no options.
            if (event->hallClosure)
                answer.options = eventEditingFreeTimes();
            return DevBackend::reply(answer);
        });

        backend.on("POST", "events/{}/hall-move", [b, coached](Call& call) {
            ServerReply refusal;
            Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            // A successful move clears the closure, so sending the same move again stops here with
            // 409.
            if (!event->hallClosure)
                return DevBackend::error(409, QStringLiteral("TrainingNotClosed"));
            const auto body = DevBackend::body<EventEditingMoveBody>(call.request);
            // The list is kept in a local because the iterator found below points into it until
            // the end of the handler.
            const QList<HallMoveOption> free = eventEditingFreeTimes();
            // A missing body matches no option, so it gets the same 409 as a time that was never
            // offered.
            const auto option = std::find_if(free.cbegin(), free.cend(), [&](const HallMoveOption& o) {
                return body && o.hallSectionId == body->hallSectionId && o.startTime == body->startTime;
            });
            if (option == free.cend())
                return DevBackend::error(409, QStringLiteral("HallTimeTaken"));
            // The training keeps its day; the time is read in the day's own zone.
            const QDateTime local = event->date.toLocalTime();
            const QTime start = QTime::fromString(option->startTime, QStringLiteral("HH:mm"));
            // The day is the local one, not the UTC one. At UTC+2 a training stored as 23:30 UTC
            // on the 4th is at 01:30 on the 5th, so a start of 18:30 becomes the 5th at 18:30
            // local time, stored as 16:30 UTC.
            event->date = QDateTime(local.date(), start, local.timeZone()).toUTC();
            event->location = option->place;
            // Without the closure the event offers no more free times and takes no further move.
            event->hallClosure.reset();
            // The id is taken before sorting, since the pointer may lead to a different event
            // afterwards.
            const QString id = event->id;
            // The event pages are cut from this list in its stored order, so a changed date needs
            // a new sort. Events with the same date keep their order.
            std::stable_sort(b->world().events.begin(), b->world().events.end(),
                             [](const Event& x, const Event& y) { return x.date < y.date; });
            return DevBackend::reply(EventEditingMoved{id});
        });

        backend.on("POST", "teams/{}/members", [b](Call& call) {
            DemoWorld& world = b->world();
            if (auto refusal = nonCoachRefusal(world, call.param(0), call.accountID))
                return *refusal;
            // The team is used without a null test, which depends on the coach check above having
            // refused an unknown team.
            DemoTeam* team = world.team(call.param(0));
            const auto body = DevBackend::body<EventEditingConvertBody>(call.request);
            if (!body || (body->name && !TextRules::isLine(*body->name)))
                return DevBackend::error(400, QStringLiteral("InvalidMember"));
            // A new player is checked by other rules: a name is required there, while a guest
            // being converted can keep the stored one.
            if (body->guestUserId.isEmpty())
                return addUnclaimedPlayer(*b, *team, call);
            // The guest is an event's guest place, or only in the team's guest pool.
            GuestPools* pools = guestPoolsOf(*b);
            const std::optional<GuestPoolMember> pooled =
                pools ? pools->pooled(team->id, body->guestUserId) : std::nullopt;
            // Only places that still have the guest status match, so an active member cannot be
            // converted through a place again.
            auto found = std::find_if(team->members.begin(), team->members.end(), [&](const TeamMember& m) {
                return m.userId == body->guestUserId && m.status == u"GUEST";
            });
            // Past this line there is a guest place or a pool entry. The code that builds a place
            // from the pool entry dereferences it on the strength of this.
            if (found == team->members.end() && !pooled)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            // The number is checked in full before anything is written, so a refusal leaves both
            // the roster and the guest unchanged.
            std::optional<qint64> jersey;
            if (body->jerseyNumber && !body->jerseyNumber->trimmed().isEmpty()) {
                jersey = JerseyNumber::typed(*body->jerseyNumber);
                if (!jersey)
                    return DevBackend::error(400, JerseyNumber::refusal());
                for (const TeamMember& m : team->members)
                    if (m.jerseyNumber == jersey)
                        return DevBackend::error(409, QStringLiteral("JerseyNumberTaken"));
            }
            if (found == team->members.end()) {
                TeamMember place;
                // The new place keeps the guest's id, so answers already stored under it still
                // belong to the same person.
                place.userId = body->guestUserId;
                place.id = team->id + u'-' + place.userId;
                place.role = QStringLiteral("PLAYER");
                place.user.id = place.userId;
                place.user.name = pooled->name;
                place.position = pooled->position;
                place.secondaryPositions = QList<QString>();
                team->members.append(place);
                // Appending can move the list's storage and make the old iterator invalid, so it
                // is set again to the new last place.
                found = team->members.end() - 1;
            }
            // Without a number in the request, the place keeps the one it has.
            if (jersey)
                found->jerseyNumber = jersey;
            // A guest who signs in with an account of their own keeps it: only a guest
            // without one gets a place to claim.
            const DemoPerson* person = b->world().person(found->userId);
            // All checks are done by now. From here an existing guest place and one just appended
            // are treated alike, and the latter gets its status only at this point.
            found->status = QStringLiteral("ACTIVE");
            found->user.isGuest = false;
            found->user.isUnclaimed = person == nullptr;
            if (person) {
                found->user.email = person->email;
                found->user.emailVerified = person->emailVerified;
            }
            if (body->name)
                found->user.name = body->name;
            if (body->position)
                found->position = body->position;
            // The pools are told last, when the world already shows the guest as an active member.
            if (pools)
                pools->becameMember(b->world(), b->now(), team->id, found->userId);
            return DevBackend::reply(APIContracts::MemberMutation{*found}, 201);
        });
    }
};

} // namespace

std::unique_ptr<Area> makeEventEditingArea() {
    return std::make_unique<EventEditingArea>();
}

} // namespace devbackend
