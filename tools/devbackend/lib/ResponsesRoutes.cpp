// Answers to events: the account's own, a coach's answer for a member, and who answered
// what (the coach's attendance with the members still to answer and their positions).
#include "Routes.h"
#include "TextRules.h"

#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/Mutation.h"

namespace devbackend {

namespace {

struct AnswerBody {
    ResponseStatus status = ResponseStatus::going;
    std::optional<QString> reason;
    static constexpr auto coding =
        coding::fields(coding::field("status", &AnswerBody::status), coding::field("reason", &AnswerBody::reason));
};

Attendee::Member memberOf(const TeamMember& member) {
    return Attendee::Member{member.userId, member.user.name, member.user.email, member.user.image, member.user.isGuest};
}

QList<Attendee> attendeesOf(const DemoWorld& world, const Event& event) {
    QList<Attendee> attendees;
    for (const DemoResponse& response : world.responsesTo(event.id)) {
        // A guest of the event answers without a place in the team.
        const TeamMember* member = world.answerer(*event.teamId, response.userId);
        if (!member)
            continue;
        attendees.append(Attendee{QStringLiteral("rsvp-") + event.id + u'-' + response.userId, response.status,
                                  response.reason, memberOf(*member)});
    }
    return attendees;
}

// `own`: the account answers for itself (a coach answering for a member is not held up).
ServerReply saveAnswer(DevBackend& backend, const Event& event, const QString& userId, const ServerRequest& request,
                       bool own) {
    const auto body = DevBackend::body<AnswerBody>(request);
    if (!body || (body->reason && !TextRules::isNote(*body->reason)))
        return DevBackend::error(400, QStringLiteral("InvalidStatus"));
    if (own) {
        if (auto refusal = backend.answerRefusal(event, userId))
            return *refusal;
    }
    DemoResponse response;
    response.eventId = event.id;
    response.userId = userId;
    response.status = body->status;
    if (body->reason && !body->reason->trimmed().isEmpty())
        response.reason = body->reason->trimmed();
    response.updatedAt = backend.now();
    backend.world().setResponse(response);
    return DevBackend::reply(
        APIContracts::Mutation{APIContracts::Mutation::Response{response.status, response.reason, userId}});
}

class ResponsesArea : public Area {
public:
    QString name() const override { return QStringLiteral("responses"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("PUT", "events/{}/rsvp", [b](Call& call) {
            const Event* event = b->world().event(call.param(0));
            if (!event || !b->world().canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return saveAnswer(*b, *event, call.accountID, call.request, true);
        });
        backend.on("PATCH", "events/{}/rsvp/{}", [b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!world.isCoach(*event->teamId, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (!world.member(*event->teamId, call.param(1)))
                return DevBackend::error(404, QStringLiteral("MemberNotFound"));
            return saveAnswer(*b, *event, call.param(1), call.request, false);
        });
        backend.on("GET", "events/{}/attendees", [b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(APIContracts::Attendees{attendeesOf(world, *event)});
        });
        backend.on("GET", "events/{}/attendance", [b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!world.isCoach(*event->teamId, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            APIContracts::CoachAttendance answer;
            answer.attendees = attendeesOf(world, *event);
            QList<EventPositions> positions;
            for (const TeamMember& member : world.team(*event->teamId)->members) {
                if (member.status != u"ACTIVE")
                    continue;
                if (!world.response(event->id, member.userId))
                    answer.noResponse.append(memberOf(member));
                if (member.role != u"COACH") {
                    const std::optional<QString> atEvent = world.eventPosition(event->id, member.userId);
                    positions.append(EventPositions{member.userId, member.position,
                                                    member.secondaryPositions.value_or(QList<QString>()), atEvent,
                                                    atEvent ? atEvent : member.position});
                }
            }
            answer.positions = positions;
            return DevBackend::reply(answer);
        });
    }
};

} // namespace

std::unique_ptr<Area> makeResponsesArea() {
    return std::make_unique<ResponsesArea>();
}

} // namespace devbackend
