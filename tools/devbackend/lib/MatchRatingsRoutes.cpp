// Match ratings: after a match everyone who played rates their own game. The ratings of
// one match, the member's own save, a coach's exclusions, the matches still to rate and
// the rule that a player who let one wait too long rates it before answering a training.
#include "Routes.h"
#include "TextRules.h"

#include "matches/MatchRatings.h"
#include "matches/PendingMatchRating.h"

namespace devbackend {

namespace {

// The window is open at both ends: isOpen() wants the match to have begun and now to be strictly
// before the date plus 14 days, so at exactly 14 days saving is refused and the match leaves the
// pending list.
constexpr qint64 kOpenDays = 14;  // ratings are taken this long after the match
// Counted from the match date like kOpenDays and has to stay below it: a pending rating blocks
// from day 3 until the window closes on day 14, and after that it no longer holds up anything.
constexpr qint64 kBlockDays = 3;  // after this long a pending rating holds up answers

// One member's own rating of one match. The pair of eventId and userId acts as the key: the save
// route removes the old entry before it appends the new one, because the list itself does not stop
// duplicates.
struct DemoRating {
    QString eventId;
    QString userId;
    MatchRating rating;
    bool operator==(const DemoRating&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("eventId", &DemoRating::eventId), coding::field("userId", &DemoRating::userId),
                       coding::field("rating", &DemoRating::rating));
};

// Takes a member out of the players of one match. Equality over both fields is what contains() and
// removeAll() go by, so a further field here would change which exclusions count as the same one.
struct Exclusion {
    QString eventId;
    QString userId;
    bool operator==(const Exclusion&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("eventId", &Exclusion::eventId), coding::field("userId", &Exclusion::userId));
};

struct RatingsState {
    QList<DemoRating> ratings;
    QList<Exclusion> exclusions;
    bool operator==(const RatingsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("ratings", &RatingsState::ratings),
                                                  coding::field("exclusions", &RatingsState::exclusions));
};

using D = MatchRating::Discipline;

// Chooses which disciplines a player is asked about. A member without a position and a code not
// listed here both reach the last return and are asked about all of them. This only shapes the
// form and the seed: the save route accepts a value for any discipline, whatever the position.
QList<D> disciplinesFor(const std::optional<QString>& position) {
    const QString code = position.value_or(QString());
    if (code == u"SETTER")
        return {D::serving, D::setting, D::blocking, D::defense};
    if (code == u"LIBERO")
        return {D::passing, D::defense};
    if (code == u"MIDDLE")
        return {D::serving, D::attacking, D::blocking};
    if (code == u"OPPOSITE")
        return {D::serving, D::attacking, D::blocking, D::defense};
    if (code == u"OUTSIDE")
        return {D::serving, D::passing, D::attacking, D::blocking, D::defense};
    return {MatchRating::allDisciplines.begin(), MatchRating::allDisciplines.end()};
}

// Keeps only the ratings and the exclusions; who played, who is still to rate and who is held up
// are worked out from the world's events, members and responses on each request. players() is the
// base of all of it, so a changed response, a member who is no longer active or a new exclusion
// shows at once in the view, in the pending list and in the right to save.
class MatchRatingsArea : public AreaWith<RatingsState>, public AccountKept, public PlaceClaimed {
public:
    // The place's ratings of the team's matches, and the coach's exclusions of it, are the
    // account's.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Only the user id is rewritten, and only for events of the claimed team, so entries under
        // the same id for another team's events stay as they are.
        for (DemoRating& held : state.ratings)
            if (held.userId == placeId && eventOfTeam(world, held.eventId, teamId))
                held.userId = accountId;
        for (Exclusion& held : state.exclusions)
            if (held.userId == placeId && eventOfTeam(world, held.eventId, teamId))
                held.userId = accountId;
    }

    QString name() const override { return QStringLiteral("matchRatings"); }

    // A deleted account's self-ratings go.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        state.ratings.removeIf([&](const DemoRating& r) { return r.userId == accountId; });
        state.exclusions.removeIf([&](const Exclusion& e) { return e.userId == accountId; });
    }

    // Gives the first match, or null when the member has not rated. The pointer goes into
    // state.ratings, so it must not be held across an append or a removal.
    const DemoRating* ratingOf(const QString& eventId, const QString& userId) const {
        for (const DemoRating& rating : state.ratings)
            if (rating.eventId == eventId && rating.userId == userId)
                return &rating;
        return nullptr;
    }
    bool excluded(const QString& eventId, const QString& userId) const {
        return state.exclusions.contains(Exclusion{eventId, userId});
    }
    // Who played: the active members who said they would come, less the excluded.
    QList<const TeamMember*> players(const DemoWorld& world, const Event& event) const {
        QList<const TeamMember*> result;
        for (const TeamMember& member : world.team(*event.teamId)->members) {
            const DemoResponse* response = world.response(event.id, member.userId);
            if (member.status == u"ACTIVE" && response && response->status == ResponseStatus::going &&
                !excluded(event.id, member.userId))
                result.append(&member);
        }
        return result;
    }
    // The list is kept in a local so that both iterators come from the same one; two calls of
    // players() would give iterators of two different lists.
    bool played(const DemoWorld& world, const Event& event, const QString& userId) const {
        const auto list = players(world, event);
        return std::any_of(list.cbegin(), list.cend(), [&](const TeamMember* m) { return m->userId == userId; });
    }
    static bool isOpen(const Event& event, const QDateTime& now) {
        return event.date < now && now < event.date.addDays(kOpenDays);
    }

    // Fills the ratings from a hash of event, member and a fixed word instead of random numbers,
    // so the ids alone decide who rated and what. It reads the world's events and responses, which
    // therefore have to be there before this runs.
    void seed(DemoWorld& world, const QDateTime& now) override {
        // Every match before the latest one of each team is rated; the latest one by half
        // the players only.
        QMap<QString, QString> latest;
        // Each past match overwrites the one before it, so what remains is the last in list order;
        // that is the latest match as long as the events are listed by date.
        for (const Event& event : world.events)
            if (event.type == u"GAME" && event.date < now)
                latest[*event.teamId] = event.id;
        for (const Event& event : world.events) {
            if (event.type != u"GAME" || event.date >= now)
                continue;
            for (const TeamMember* member : players(world, event)) {
                const quint32 roll = stableHash(event.id + member->userId + QStringLiteral("rating"));
                // In a team's latest match the coach and players with an even roll stay without a
                // rating, which gives the pending list and the answer rule something to show.
                if (latest.value(*event.teamId) == event.id && (member->role == u"COACH" || roll % 2 == 0))
                    continue;
                MatchRating rating;
                // Overall runs from 3 to 5 and a discipline from 4 to 9, inside the ranges the
                // save route accepts. With a roll of 100, overall is 3 + 1 = 4; the first
                // discipline is left out because 100 >> 4 is 6, which 3 divides; the third is kept
                // because 100 >> 6 is 1, and its value is 4 + 6 % 6 = 4.
                rating.overall = 3 + qint64(roll % 3);
                const QList<D> asked = member->role == u"COACH" ? QList<D>() : disciplinesFor(member->position);
                for (qsizetype i = 0; i < asked.size(); ++i)
                    if ((roll >> (i + 4)) % 3 != 0)
                        rating.value(asked[i]) = 4 + qint64((roll >> (2 * i)) % 6);
                if (roll % 5 == 0)
                    rating.notes = QStringLiteral("Good serve pressure, passing was shaky in the second set.");
                rating.updatedAt = event.date.addSecs(20 * 3600);
                state.ratings.append(DemoRating{event.id, member->userId, rating});
            }
        }
    }

    // Builds the whole answer for one viewer; the read route and the exclusion routes share it. It
    // also works for a closed match: the ratings stay readable and only canRate and required turn
    // false.
    MatchRatings view(const DemoWorld& world, const Event& event, const QString& accountID, const QDateTime& now) const {
        MatchRatings answer;
        answer.event = MatchRatings::EventInfo{event.id, event.title, event.date, *event.teamId};
        answer.open = isOpen(event, now);
        const bool coach = world.isCoach(*event.teamId, accountID);
        const TeamMember* self = world.member(*event.teamId, accountID);
        answer.viewer.canRate = answer.open && played(world, event, accountID);
        // A coach who played may rate but does not have to, and gets an empty discipline list, so
        // only the overall value and the notes are asked for.
        answer.viewer.required = answer.viewer.canRate && !coach;
        answer.viewer.position = self ? self->position : std::nullopt;
        answer.viewer.disciplines = coach ? QList<D>() : disciplinesFor(answer.viewer.position);
        // Looked up apart from players(), so a member who was excluded after rating still sees the
        // rating they gave.
        if (const DemoRating* own = ratingOf(event.id, accountID))
            answer.viewer.rating = own->rating;
        if (excluded(event.id, accountID))
            answer.viewer.excluded = true;
        QList<MatchRatings::Entry> playerRatings;
        QList<MatchRatings::Person> pending;
        // Every player lands in exactly one place: pending without a rating, otherwise under the
        // coaches' or the players' ratings. Coaches' ratings go to every viewer, while the other
        // two lists are handed over further down.
        for (const TeamMember* member : players(world, event)) {
            const MatchRatings::Person person{member->userId, member->user.name.value_or(QString()), std::nullopt};
            const DemoRating* rating = ratingOf(event.id, member->userId);
            if (!rating) {
                pending.append(person);
                continue;
            }
            const MatchRatings::Entry entry{person, member->role, member->position, rating->rating};
            if (member->role == u"COACH")
                answer.coachRatings.append(entry);
            else
                playerRatings.append(entry);
        }
        // The players' own ratings and who is still to rate are for the coach's eyes.
        if (coach) {
            answer.playerRatings = playerRatings;
            answer.pendingMembers = pending;
            // Excluded people are missing from players(), so they are collected from the
            // exclusions themselves. One who is no longer a member of the team is left out, as
            // there is no name to show.
            QList<MatchRatings::Person> out;
            for (const Exclusion& exclusion : state.exclusions)
                if (exclusion.eventId == event.id)
                    if (const TeamMember* member = world.member(*event.teamId, exclusion.userId))
                        out.append(MatchRatings::Person{member->userId, member->user.name.value_or(QString()),
                                                        std::nullopt});
            answer.excludedMembers = out;
        }
        return answer;
    }

    // Lists the open matches this user played and has not rated. The pending route shows the list
    // and the answer rule looks in it for a blocking entry, so both always agree on what is due.
    QList<PendingMatchRating> pendingFor(const DemoWorld& world, const QString& teamId, const QString& userId,
                                         const QDateTime& now) const {
        QList<PendingMatchRating> pending;
        const bool coach = world.isCoach(teamId, userId);
        for (const Event& event : world.events) {
            // An event without a team never equals teamId and is skipped here, which matters
            // because played() dereferences the event's team.
            if (event.teamId != teamId || event.type != u"GAME" || !isOpen(event, now))
                continue;
            if (!played(world, event, userId) || ratingOf(event.id, userId))
                continue;
            PendingMatchRating rating;
            rating.event = PendingMatchRating::Match{event.id, event.title, event.date, event.location, teamId};
            // A coach is asked too, but never held up.
            if (!coach) {
                // The block starts at exactly three days, not after them: for a match at 18:00 on
                // day 0, blocking is false at 17:59 on day 3 and true from 18:00.
                rating.blocksFrom = event.date.addDays(kBlockDays);
                rating.blocking = !(now < *rating.blocksFrom);
            }
            pending.append(rating);
        }
        return pending;
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        // An unknown event, one that is no match and one the caller may not see all give null, so
        // the routes answer the same 404 for each. The route handlers copy this lambda and the
        // backend pointer, because they run after addRoutes has returned.
        const auto match = [b](Call& call) -> const Event* {
            const Event* event = b->world().event(call.param(0));
            if (!event || event->type != u"GAME" || !b->world().canSee(call.accountID, *event))
                return nullptr;
            return event;
        };
        // Returning nothing lets the answer through. Only answers to a training are held up, so a
        // member can still respond to a match while a rating is due. The hold ends when the rating
        // is saved, the member is excluded from that match or the window closes.
        backend.addAnswerRule([this, b](const Event& event, const QString& userId) -> std::optional<ServerReply> {
            if (event.type != u"TRAINING")
                return std::nullopt;
            for (const PendingMatchRating& rating : pendingFor(b->world(), *event.teamId, userId, b->now()))
                if (rating.blocking)
                    return DevBackend::error(409, QStringLiteral("MatchRatingRequired"));
            return std::nullopt;
        });
        backend.on("GET", "teams/{}/match-ratings/pending", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            if (!world.member(call.param(0), call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            APIContracts::PendingMatchRatings answer;
            answer.pending = pendingFor(world, call.param(0), call.accountID, b->now());
            // The last past match in list order wins, whether or not it is still open, rated or
            // played by the caller, so latest can be set while pending is empty.
            for (const Event& event : world.events)
                if (event.teamId == call.param(0) && event.type == u"GAME" && event.date < b->now())
                    answer.latest =
                        PendingMatchRating::Match{event.id, event.title, event.date, event.location, call.param(0)};
            return DevBackend::reply(answer);
        });
        backend.on("GET", "events/{}/match-rating", [this, b, match](Call& call) {
            const Event* event = match(call);
            if (!event)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(view(b->world(), *event, call.accountID, b->now()));
        });
        backend.on("PUT", "events/{}/match-rating", [this, b, match](Call& call) {
            const Event* event = match(call);
            if (!event)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const auto body = DevBackend::body<APIContracts::MatchRatingRequest>(call.request);
            // Overall is required and goes from 1 to 5, whereas the disciplines below are optional
            // and go from 0 to 10. The new rating is built in a local, so a value refused later
            // leaves the stored one untouched.
            if (!body || body->overall < 1 || body->overall > 5)
                return DevBackend::error(400, QStringLiteral("InvalidRating"));
            // Tested again on saving because the form may have been opened before the window
            // closed or before a coach excluded the member.
            if (!isOpen(*event, b->now()) || !played(b->world(), *event, call.accountID))
                return DevBackend::error(403, QStringLiteral("RatingClosed"));
            MatchRating rating;
            rating.overall = body->overall;
            for (const D discipline : MatchRating::allDisciplines) {
                const APIContracts::MatchRatingRequest& sent = *body;
                // The last branch takes whatever is not named above it, so a discipline added to
                // the enum would be read from the defense field until it has a branch of its own.
                const std::optional<qint64> value = discipline == D::serving    ? sent.serving
                                                    : discipline == D::passing  ? sent.passing
                                                    : discipline == D::setting  ? sent.setting
                                                    : discipline == D::attacking ? sent.attacking
                                                    : discipline == D::blocking ? sent.blocking
                                                                                : sent.defense;
                if (value && (*value < 0 || *value > 10))
                    return DevBackend::error(400, QStringLiteral("InvalidRating"));
                rating.value(discipline) = value;
            }
            if (!TextRules::isNote(body->notes))
                return DevBackend::error(400, QStringLiteral("InvalidRating"));
            // Notes of nothing but blanks stay unset. As the whole rating is replaced, saving
            // without notes or without a discipline also clears what an earlier save held there.
            if (!body->notes.trimmed().isEmpty())
                rating.notes = body->notes.trimmed();
            rating.updatedAt = b->now();
            // Removing before appending keeps one rating per member and match, which ratingOf()
            // counts on, since it stops at the first it finds.
            state.ratings.removeIf([&](const DemoRating& r) { return r.eventId == event->id && r.userId == call.accountID; });
            state.ratings.append(DemoRating{event->id, call.accountID, rating});
            return DevBackend::reply(APIContracts::MatchRatingMutation{rating});
        });
        // Both methods share one handler; exclude is captured by value so that each registration
        // keeps its own.
        for (const char* method : {"PUT", "DELETE"}) {
            const bool exclude = qstrcmp(method, "PUT") == 0;
            backend.on(QString::fromLatin1(method), "events/{}/match-rating/exclusions/{}",
                       [this, b, match, exclude](Call& call) {
                           const Event* event = match(call);
                           if (!event)
                               return DevBackend::error(404, QStringLiteral("NotFound"));
                           if (!b->world().isCoach(*event->teamId, call.accountID))
                               return DevBackend::error(403, QStringLiteral("Forbidden"));
                           if (!b->world().member(*event->teamId, call.param(1)))
                               return DevBackend::error(404, QStringLiteral("MemberNotFound"));
                           const Exclusion exclusion{event->id, call.param(1)};
                           // Removing first makes a repeated PUT leave a single entry and a DELETE
                           // without an entry do nothing. The member's rating is not touched, so
                           // it shows again once the exclusion is lifted. The answer is the full
                           // view, as the lists of players and pending members change with it.
                           state.exclusions.removeAll(exclusion);
                           if (exclude)
                               state.exclusions.append(exclusion);
                           return DevBackend::reply(view(b->world(), *event, call.accountID, b->now()));
                       });
        }
    }
};

} // namespace

// The class lives in the unnamed namespace, so this is the one way for other sources to create the
// area.
std::unique_ptr<Area> makeMatchRatingsArea() {
    return std::make_unique<MatchRatingsArea>();
}

} // namespace devbackend
