// Events: the pages of upcoming and past events, one event's detail, and a coach's new
// and changed events.
#include "Routes.h"
#include "TextRules.h"

#include "api/contracts/EventContracts.h"
#include "api/contracts/Events.h"
#include "base/Dates.h"
#include "events/EventDetail.h"
#include "events/EventDraft.h"
#include "events/TextLength.h"

#include <algorithm>

namespace devbackend {

namespace {

// The event as the account sees it: with its own saved answer only.
Event forViewer(const DemoWorld& world, Event event, const QString& accountID) {
    // The event came in by value, so replacing its answers changes only this copy and not the
    // stored event. An account that has not answered gets an empty list.
    QList<Event::SavedResponse> own;
    if (const DemoResponse* response = world.response(event.id, accountID))
        own.append(Event::SavedResponse{response->status, accountID});
    event.rsvps = own;
    return event;
}

EventDetail detailFor(const DemoWorld& world, const Event& event, const QString& accountID) {
    EventDetail detail;
    detail.event = forViewer(world, event, accountID);
    // Each status starts at zero, so the summary names them all even when nobody has answered.
    for (const ResponseStatus status : ResponseStatuses::allCases)
        detail.rsvpSummary[ResponseStatuses::rawValue(status)] = 0;
    // The same people the attendance lists, guests included: the counts agree with it.
    for (const DemoResponse& response : world.responsesTo(event.id))
        if (world.answerer(*event.teamId, response.userId))
            ++detail.rsvpSummary[ResponseStatuses::rawValue(response.status)];
    // The account's own answer is given here with its reason and time, which the saved response
    // inside the event does not carry.
    if (const DemoResponse* own = world.response(event.id, accountID))
        detail.viewerRsvp = EventDetail::Response{own->status, own->reason, own->updatedAt};
    return detail;
}

// Gives the code of the first rule broken, or nothing when the draft may be stored. The team comes
// first, so an account that does not coach it learns nothing about the other fields. Callers turn
// "Forbidden" into 403 and any other code into 400.
std::optional<QString> checkedDraft(const DemoWorld& world, const EventDraft::Body& body, const QString& accountID) {
    if (!world.isCoach(body.teamId, accountID))
        return QStringLiteral("Forbidden");
    // What is stored (trimmed) keeps to the limits the editor holds the typed texts to.
    if (body.title.trimmed().isEmpty() || !TextRules::isLine(body.title.trimmed(), EventDraft::longestTitle))
        return QStringLiteral("InvalidTitle");
    if (!TextRules::isLine(body.location.trimmed(), EventDraft::longestLocation))
        return QStringLiteral("InvalidLocation");
    if (!TextRules::isNote(body.description.trimmed(), EventDraft::longestDescription))
        return QStringLiteral("InvalidDescription");
    if (body.type != u"TRAINING" && body.type != u"GAME")
        return QStringLiteral("InvalidType");
    // The date is parsed only to see that it can be; apply parses it again and dereferences the
    // result without a test.
    if (!parseServerDate(body.date))
        return QStringLiteral("InvalidDate");
    return std::nullopt;
}

// Call it only after checkedDraft has passed the same body, as it takes the team and the date for
// granted. The id, the hall closure and other fields not set here stay as they are, which lets one
// method serve new and changed events.
void apply(Event& event, const DemoWorld& world, const EventDraft::Body& body) {
    event.teamId = body.teamId;
    event.team = Event::TeamContext{body.teamId, world.team(body.teamId)->name};
    event.title = body.title.trimmed();
    event.type = body.type;
    event.date = parseServerDate(body.date)->toUTC();
    // A text of blanks only is stored as no location, and the description follows the same rule.
    event.location = body.location.trimmed().isEmpty() ? std::nullopt : std::optional(body.location.trimmed());
    event.description =
        body.description.trimmed().isEmpty() ? std::nullopt : std::optional(body.description.trimmed());
    event.rsvpReminderMinutesBefore = body.rsvpReminderMinutesBefore;
}

// The event pages rely on the stored order being oldest first and do not sort for themselves, so
// this has to run after an event is added or its date changes.
void sortEvents(QList<Event>& events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.date < b.date; });
}

class EventsArea : public Area {
public:
    QString name() const override { return QStringLiteral("events"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "events", [b](Call& call) {
            const DemoWorld& world = b->world();
            // A key missing from the query gives an empty text. Without a period the upcoming
            // events are listed, and without a teamId those of all teams the account can see.
            const auto value = [&](const char* key) {
                return call.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
            };
            const auto dayStart = parseServerDate(value("dayStart"));
            if (!dayStart)
                return DevBackend::error(400, QStringLiteral("InvalidDayStart"));
            const bool past = value("period") == u"past";
            const QString teamId = value("teamId");
            bool limitOk = false;
            // A limit that is missing, no number or below 1 becomes 50, and a larger one is cut to
            // 100: "0" gives 50, "500" gives 100.
            qsizetype limit = value("limit").toLongLong(&limitOk);
            if (!limitOk || limit < 1)
                limit = 50;
            limit = std::min<qsizetype>(limit, 100);
            bool cursorOk = true;
            // The cursor is the plain position of the next event among the matches. Unlike a bad
            // limit, a bad cursor such as "abc" or "-1" is refused.
            const qsizetype offset = call.query.hasQueryItem(QStringLiteral("cursor"))
                                         ? value("cursor").toLongLong(&cursorOk)
                                         : 0;
            if (!cursorOk || offset < 0)
                return DevBackend::error(400, QStringLiteral("InvalidCursor"));

            QList<Event> matching;
            for (const Event& event : world.events) {
                if (!world.canSee(call.accountID, event) || (!teamId.isEmpty() && event.teamId != teamId))
                    continue;
                // An event exactly at the start of the day is upcoming, so one from earlier today
                // is not yet in the past.
                if (past ? event.date < *dayStart : event.date >= *dayStart)
                    matching.append(event);
            }
            // The stored order is oldest first; turning it round puts the latest past event on the
            // first page.
            if (past)
                std::reverse(matching.begin(), matching.end());
            APIContracts::Events page;
            for (qsizetype i = offset; i < matching.size() && i < offset + limit; ++i)
                page.events.append(forViewer(world, matching[i], call.accountID));
            // With 120 matches and a limit of 50 the cursors are 50 and 100. The third page holds
            // the last 20 and has no cursor, as 150 is not below 120. An offset beyond the end
            // gives an empty page.
            if (offset + limit < matching.size())
                page.nextCursor = QString::number(offset + limit);
            return DevBackend::reply(page);
        });
        backend.on("GET", "events/{}", [b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            // An event the account may not see gets the same 404 as one that does not exist, so
            // the reply does not tell them apart.
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(detailFor(world, *event, call.accountID));
        });
        backend.on("POST", "events", [b](Call& call) {
            DemoWorld& world = b->world();
            const auto body = DevBackend::body<EventDraft::Body>(call.request);
            if (!body)
                return DevBackend::error(400, QStringLiteral("InvalidEvent"));
            if (const auto refusal = checkedDraft(world, *body, call.accountID))
                return DevBackend::error(*refusal == u"Forbidden" ? 403 : 400, *refusal);
            Event event;
            event.id = b->newID(QStringLiteral("event"));
            apply(event, world, *body);
            // The list takes a copy. The reply is built from the local event, which sorting cannot
            // move.
            world.events.append(event);
            sortEvents(world.events);
            return DevBackend::reply(APIContracts::EventMutation{forViewer(world, event, call.accountID)}, 201);
        });
        backend.on("PATCH", "events/{}", [b](Call& call) {
            DemoWorld& world = b->world();
            const auto body = DevBackend::body<EventDraft::Body>(call.request);
            const auto found = std::find_if(world.events.begin(), world.events.end(),
                                            [&](const Event& e) { return e.id == call.param(0); });
            // Comes before the checks of body and role, so an account that cannot see the event
            // gets 404 whatever it sends.
            if (found == world.events.end() || !world.canSee(call.accountID, *found))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!body)
                return DevBackend::error(400, QStringLiteral("InvalidEvent"));
            // This asks for a coach of the event's present team, and checkedDraft then asks the
            // same for the team in the body. Moving an event to another team therefore takes a
            // coach of both.
            if (!world.isCoach(*found->teamId, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (const auto refusal = checkedDraft(world, *body, call.accountID))
                return DevBackend::error(*refusal == u"Forbidden" ? 403 : 400, *refusal);
            apply(*found, world, *body);
            // The copy is made before sorting, because the iterator may stand on another event
            // once the list is in its new order.
            const Event changed = *found;
            sortEvents(world.events);
            return DevBackend::reply(APIContracts::EventMutation{forViewer(world, changed, call.accountID)});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeEventsArea() {
    return std::make_unique<EventsArea>();
}

} // namespace devbackend
