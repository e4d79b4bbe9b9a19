/*
 * Builds a volleyball club's demo data around a given day and answers who belongs where in it.
 * generate() fills people, teams, events and answers in that order, since later steps read earlier
 * ones; its choices come from a hash instead of chance, so the same day and zone give the same
 * world. The methods after it search those lists from the front, and several hand out pointers
 * into them, which hold only until the list changes. Membership questions rest on member(), club
 * questions on clubOf(), and positions for single events live in the shared areas map.
 */
#include "DemoWorld.h"

#include "api/EmailAddress.h"

#include "base/DateFieldFormat.h"

#include <QJsonObject>
#include <algorithm>

namespace devbackend {

// The same text gives the same number in every run. generate() relies on this for birth years and
// answers, so changing the arithmetic here changes the whole demo club.
quint32 stableHash(const QString& text) {
    // FNV-1a over UTF-8: unlike qHash it has no per-process seed.
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast matters for letters outside ASCII: where char is signed, such a byte would
        // widen to a negative number and flip the upper bits of the hash too.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// A link may hold either id of a member: "player-ana" and "team-first-player-ana" both name the
// same place. An unset or empty link names no one.
bool scoutLinkNames(const std::optional<QString>& link, const TeamMember& member) {
    return link && !link->isEmpty() && (*link == member.userId || *link == member.id);
}

namespace {

struct PlayerSeed {
    const char* id;
    const char* name;
    const char* position;
    qint64 number;
    std::initializer_list<const char*> secondary;
};

// A dozen players. The first nine play in the first team, the last six in the under-18s
// (three play in both).
const PlayerSeed kPlayers[] = {
    {"player-ana", "Ana Kovač", "SETTER", 2, {}},
    {"player-ben", "Ben Okafor", "OUTSIDE", 7, {"OPPOSITE"}},
    {"player-chloe", "Chloé Martin", "MIDDLE", 11, {}},
    {"player-dario", "Dario Rossi", "OPPOSITE", 9, {"OUTSIDE"}},
    {"player-emma", "Emma Lindqvist", "LIBERO", 1, {}},
    {"player-felix", "Felix Braun", "MIDDLE", 14, {"OPPOSITE"}},
    {"player-grace", "Grace Chen", "OUTSIDE", 5, {"LIBERO"}},
    {"player-hugo", "Hugo Duarte", "SETTER", 3, {"UNIVERSAL"}},
    {"player-ines", "Inês Sousa", "UNIVERSAL", 8, {"OUTSIDE", "MIDDLE"}},
    {"player-jonas", "Jonas Weber", "MIDDLE", 12, {}},
    {"player-kira", "Kira Tanaka", "OUTSIDE", 4, {}},
    {"player-leo", "Leo Haddad", "LIBERO", 6, {"OUTSIDE"}},
};

const char* kOpponents[] = {"Falcons", "Harbour Spikers", "Northside VC", "Red Lions", "Valley Blockers", "Tigers"};

// Takes what follows the first dash, so "player-ana" becomes "ana". Without a dash indexOf() gives
// -1 and the whole id is used.
QString emailFor(const QString& id) {
    return id.mid(id.indexOf('-') + 1) + QStringLiteral("@brindlecot.test");
}

// One team's weekly rhythm. matchEvery is used as a divisor, so it has to be at least 1, and the
// first training day decides which of the two descriptions a training gets.
struct Schedule {
    QString teamId;
    QString teamName;
    QString shortName;
    QList<int> trainingDays; // 1 = Monday
    QTime trainingTime;
    int matchDay;
    QTime matchTime;
    int matchEvery; // weeks
};

} // namespace

// The order of the steps counts: rosters pick people by index, answers need the rosters and the
// events, and the guest comes last so that the answer loop does not roll for her.
DemoWorld DemoWorld::generate(QDate today, const QTimeZone& zone) {
    DemoWorld world;
    world.generatedFor = today.toString(Qt::ISODate);
    world.organization = Club::Organization{QStringLiteral("club-brindlecot"), QStringLiteral("Brindlecot Volleyball Club")};
    const QDateTime since = QDate(today.year() - 1, 1, 1).startOfDay(Qt::UTC);

    DemoPerson coach;
    coach.id = QStringLiteral("coach-sam");
    coach.name = QStringLiteral("Sam Whitaker");
    coach.email = QString::fromLatin1(coachEmail);
    coach.emailVerified = since;
    coach.isCoach = true;
    coach.role = QStringLiteral("ADMIN"); // the club's administrator too
    // The coach has to stay first in the list: the rosters below find player i at index i + 1.
    world.people.append(coach);
    for (const PlayerSeed& seed : kPlayers) {
        DemoPerson player;
        player.id = QString::fromUtf8(seed.id);
        // Names hold letters outside Latin-1, such as the č of the first player, so they are read
        // as UTF-8; the position codes are plain ASCII.
        player.name = QString::fromUtf8(seed.name);
        player.email = emailFor(player.id);
        player.emailVerified = since;
        world.people.append(player);
    }

    // Makes one person's place in one team. The member id joins both ids, so someone in two teams
    // has two member ids but a single user id. Without a seed, as for the coach, position, number
    // and birth year stay unset.
    const auto memberOf = [&](const QString& teamId, const DemoPerson& person, const QString& role,
                              const PlayerSeed* seed) {
        TeamMember member;
        member.id = teamId + QStringLiteral("-") + person.id;
        member.userId = person.id;
        member.role = role;
        member.status = QStringLiteral("ACTIVE");
        if (seed) {
            member.position = QString::fromLatin1(seed->position);
            QList<QString> secondary;
            for (const char* code : seed->secondary)
                secondary.append(QString::fromLatin1(code));
            member.secondaryPositions = secondary;
            member.jerseyNumber = seed->number;
            // The hash takes off another 0 to 5 years. For a world made in 2030 the first team is
            // born from 2001 to 2006 and the under-18s from 2009 to 2014.
            member.birthYear = today.year() - (teamId.endsWith(QLatin1String("u18")) ? 16 : 24) -
                               qint64(stableHash(person.id) % 6);
        }
        member.user = TeamMember::Identity{person.id, person.name, person.email, std::nullopt, false, false,
                                           person.emailVerified};
        return member;
    };

    const QList<Schedule> schedules = {
        {QStringLiteral("team-first"), QStringLiteral("First Team"), QStringLiteral("First Team"), {2, 4},
         QTime(19, 0), 6, QTime(16, 0), 1},
        {QStringLiteral("team-u18"), QStringLiteral("Under 18"), QStringLiteral("U18"), {1, 3}, QTime(17, 30), 7,
         QTime(11, 0), 2},
    };
    for (const Schedule& schedule : schedules) {
        DemoTeam team{schedule.teamId, schedule.teamName, {}};
        team.members.append(memberOf(team.id, coach, QStringLiteral("COACH"), nullptr));
        const bool first = team.id == u"team-first";
        // Seeds 0 to 8 form the first team and 6 to 11 the under-18s, so 6, 7 and 8 are in both.
        // The + 1 steps over the coach, and kPlayers and people must keep the same order.
        for (int i = first ? 0 : 6; i < (first ? 9 : 12); ++i)
            team.members.append(memberOf(team.id, world.people.at(i + 1), QStringLiteral("PLAYER"), &kPlayers[i]));
        if (!first) {
            // A place the coach made for a new player who has not taken it over yet.
            TeamMember place;
            // No entry in people has this user id, so person() finds nobody for the place until
            // takeOverPlace() puts an account on it.
            place.id = team.id + QStringLiteral("-place-mila");
            place.userId = QStringLiteral("place-mila");
            place.role = QStringLiteral("PLAYER");
            place.status = QStringLiteral("ACTIVE");
            place.position = QStringLiteral("OPPOSITE");
            place.secondaryPositions = QList<QString>();
            place.jerseyNumber = 10;
            place.user = TeamMember::Identity{place.userId, QStringLiteral("Mila Novak"), std::nullopt, std::nullopt,
                                              false, true, std::nullopt};
            team.members.append(place);
        }
        world.teams.append(team);
    }

    // Six weeks each way, whole weeks from a Monday.
    const QDate start = today.addDays(-42 - (today.dayOfWeek() - 1));
    const QDate end = today.addDays(42);
    for (const Schedule& schedule : schedules) {
        const Event::TeamContext context{schedule.teamId, schedule.teamName};
        int week = 0;
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            // The first Monday is left out so that counting starts at week 0; today then falls in
            // week 6.
            if (day.dayOfWeek() == 1 && day != start)
                ++week;
            Event event;
            event.teamId = schedule.teamId;
            event.team = context;
            event.rsvpReminderMinutesBefore = 24 * 60;
            const QString stamp = day.toString(QStringLiteral("yyyyMMdd"));
            // Each day gives a team at most one event, and training goes before a match. That is
            // why team, kind and day are enough for a unique id.
            if (schedule.trainingDays.contains(day.dayOfWeek())) {
                event.id = schedule.teamId + QStringLiteral("-training-") + stamp;
                event.title = schedule.shortName + QStringLiteral(" training");
                event.type = QStringLiteral("TRAINING");
                // The time is set in the club's zone and then stored in UTC, so training stays at
                // 19:00 on the wall clock when summer time begins or ends.
                event.date = QDateTime(day, schedule.trainingTime, zone).toUTC();
                event.location = QStringLiteral("Riverside Sports Hall");
                event.description = day.dayOfWeek() == schedule.trainingDays.first()
                                        ? QStringLiteral("Serve and receive, then six against six.")
                                        : QStringLiteral("Blocking footwork and transition play.");
            } else if (day.dayOfWeek() == schedule.matchDay && week % schedule.matchEvery == 0) {
                // Counts matches, not weeks. With a match every second week, week 4 is round 2:
                // the third opponent, at home. Using the week itself would make all those matches
                // home games.
                const int round = week / schedule.matchEvery;
                const QString opponent = QString::fromLatin1(kOpponents[round % std::size(kOpponents)]);
                const bool home = round % 2 == 0;
                event.id = schedule.teamId + QStringLiteral("-match-") + stamp;
                event.title = schedule.shortName + QStringLiteral(" vs. ") + opponent;
                event.type = QStringLiteral("GAME");
                event.date = QDateTime(day, schedule.matchTime, zone).toUTC();
                event.location = home ? QStringLiteral("Riverside Sports Hall")
                                      : opponent + QStringLiteral(" Arena");
                event.description = home ? QStringLiteral("League match at home. Be there an hour before the start.")
                                         : QStringLiteral("League match away. The bus leaves the hall two hours before.");
            } else {
                // Neither training nor match: the event begun above is dropped.
                continue;
            }
            world.events.append(event);
        }
    }
    // The loop above lists one team's events after the other's. seasonText() and the search for
    // the guest's training both need them by date; events at the same moment keep the order of the
    // teams.
    std::stable_sort(world.events.begin(), world.events.end(),
                     [](const Event& a, const Event& b) { return a.date < b.date; });

    // Answers: nearly everyone has answered past events and the coming week; fewer have
    // answered events further ahead.
    const QDateTime todayStart = today.startOfDay(zone);
    const QStringList reasons = {QStringLiteral("Work shift"), QStringLiteral("Exams this week"),
                                 QStringLiteral("Knee is still sore"), QStringLiteral("Family visit")};
    for (const Event& event : world.events) {
        // Today counts as day 0. Day 7 still gets the share of 70 and day 8 drops to 25.
        const qint64 daysAhead = todayStart.daysTo(event.date);
        const int answeredShare = daysAhead < 0 ? 95 : daysAhead < 8 ? 70 : 25;
        for (const TeamMember& member : world.team(*event.teamId)->members) {
            // Nobody stands behind such a place yet, so it has no answers.
            if (member.user.isUnclaimed)
                continue;
            // One roll decides everything: the last two digits whether there is an answer, the two
            // before them which one. A roll of 123456 gives 56, an answer for past events and the
            // coming week but not further ahead, and then 34, which is going.
            const quint32 roll = stableHash(event.id + u'/' + member.userId);
            // Event ids carry their date, so an event's roll stays the same when the world is made
            // for a later day. As the share rises from 25 to 70 to 95, answers are added and none
            // is taken back.
            if (int(roll % 100) >= answeredShare)
                continue;
            DemoResponse response;
            response.eventId = event.id;
            response.userId = member.userId;
            const quint32 kind = (roll / 100) % 100;
            // A coach who answers is always going. For players 78 in 100 are going, the next 10
            // are maybe, and the last 12 decline with a reason.
            if (member.role == u"COACH" || kind < 78) {
                response.status = ResponseStatus::going;
            } else if (kind < 88) {
                response.status = ResponseStatus::maybe;
            } else {
                response.status = ResponseStatus::notGoing;
                response.reason = reasons.at(int(roll % quint32(reasons.size())));
            }
            response.updatedAt = event.date.addDays(-2 - qint64(roll % 5)).addSecs(-3600 * qint64(roll % 9));
            world.responses.append(response);
        }
    }

    // A guest who came to the first team's latest training: on its leaderboard, marked as
    // a guest, until a coach makes them a member. She signs in with an account of her own
    // that has no team.
    DemoPerson noor;
    noor.id = QStringLiteral("guest-noor");
    noor.name = QStringLiteral("Noor Haddad");
    noor.email = QString::fromLatin1(guestEmail);
    noor.emailVerified = since;
    world.people.append(noor);
    DemoTeam& firstTeam = world.teams.first();
    TeamMember guest;
    guest.id = firstTeam.id + QStringLiteral("-guest-noor");
    guest.userId = QStringLiteral("guest-noor");
    guest.role = QStringLiteral("PLAYER");
    // With this status member() does not find her, so she sees no events and teamsOf() leaves the
    // team out; answerer() finds her by the guest mark instead.
    guest.status = QStringLiteral("GUEST");
    guest.user.id = guest.userId;
    guest.user.name = noor.name;
    guest.user.isGuest = true;
    firstTeam.members.append(guest);
    // Runs from the newest event back and stops at the first match. A training later today does
    // not count, since only events before the start of the day qualify.
    for (auto it = world.events.crbegin(); it != world.events.crend(); ++it)
        if (it->teamId == firstTeam.id && it->type == u"TRAINING" && it->date < todayStart) {
            DemoResponse response;
            response.eventId = it->id;
            response.userId = guest.userId;
            response.status = ResponseStatus::going;
            response.updatedAt = it->date.addDays(-1);
            world.responses.append(response);
            break;
        }
    return world;
}

// Reads only the ends of the list, so events must be sorted by date. The locale is fixed, which
// keeps the text the same on every machine; without events the text is empty.
QString DemoWorld::seasonText(const QTimeZone& zone) const {
    if (events.isEmpty())
        return QString();
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    return formatDateFields(events.first().date, "dMMM", zone, english) + QStringLiteral(" – ") +
           formatDateFields(events.last().date, "dMMM", zone, english);
}

// Gives null for an unknown id, which includes the user id of a place nobody has taken over. The
// pointer goes stale when people grows or detaches.
const DemoPerson* DemoWorld::person(const QString& id) const {
    for (const DemoPerson& person : people)
        if (person.id == id)
            return &person;
    return nullptr;
}

// Non-const iteration: a list shared with a copy of the world detaches before it is changed.
DemoPerson* DemoWorld::person(const QString& id) {
    for (DemoPerson& person : people)
        if (person.id == id)
            return &person;
    return nullptr;
}

std::optional<QString> DemoWorld::accountForEmail(const QString& email) const {
    // Both sides in their one form: a spelling that has none finds no one.
    const auto wanted = EmailAddress::normalised(email);
    // Needed for more than speed: two missing forms compare equal, so without this an unusable
    // spelling would match a person whose own address is unusable.
    if (!wanted)
        return std::nullopt;
    for (const DemoPerson& person : people)
        if (person.email && EmailAddress::normalised(*person.email) == wanted)
            return person.id;
    return std::nullopt;
}

const DemoTeam* DemoWorld::team(const QString& id) const {
    for (const DemoTeam& team : teams)
        if (team.id == id)
            return &team;
    return nullptr;
}

DemoTeam* DemoWorld::team(const QString& id) {
    for (DemoTeam& team : teams)
        if (team.id == id)
            return &team;
    return nullptr;
}

const Event* DemoWorld::event(const QString& id) const {
    for (const Event& event : events)
        if (event.id == id)
            return &event;
    return nullptr;
}

// Counts ACTIVE places only, so a guest is not a member. A place not yet taken over is one, under
// its own user id, and waitingPlaces() depends on that.
const TeamMember* DemoWorld::member(const QString& teamId, const QString& userId) const {
    const DemoTeam* found = team(teamId);
    if (!found)
        return nullptr;
    for (const TeamMember& member : found->members)
        if (member.userId == userId && member.status == u"ACTIVE")
            return &member;
    return nullptr;
}

// Wider than member(): whoever may hold an answer in the team, which adds guests. For "guest-noor"
// in the first team member() gives null and this gives her place.
const TeamMember* DemoWorld::answerer(const QString& teamId, const QString& userId) const {
    if (const TeamMember* found = member(teamId, userId))
        return found;
    const DemoTeam* found = team(teamId);
    if (!found)
        return nullptr;
    for (const TeamMember& place : found->members)
        if (place.userId == userId && place.user.isGuest)
            return &place;
    return nullptr;
}

// Goes by the role of the active place in this one team, not by the isCoach mark on the person.
bool DemoWorld::isCoach(const QString& teamId, const QString& userId) const {
    const TeamMember* found = member(teamId, userId);
    return found && found->role == u"COACH";
}

QList<const DemoTeam*> DemoWorld::teamsOf(const QString& userId) const {
    QList<const DemoTeam*> result;
    for (const DemoTeam& team : teams)
        if (member(team.id, userId))
            result.append(&team);
    return result;
}

// Three cases: a team outside any club gives an empty id, a team that names no club belongs to the
// demo club, and any other gives the club it names.
QString DemoWorld::clubIdOf(const DemoTeam& team) const {
    if (team.outsideClub)
        return {};
    return team.clubId.isEmpty() ? organization.id : team.clubId;
}

// The first rule that fits wins: the club named on the person, a team with a club of its own, any
// team in a club, then the administrator's role. Someone who plays in the first team and belongs
// to a team of another club therefore lands in that other club.
QString DemoWorld::clubOf(const QString& accountID) const {
    const DemoPerson* found = person(accountID);
    // club() finds nothing for an empty id or a club that is gone, so both fall through to the
    // teams.
    if (found && club(found->clubId))
        return found->clubId;
    const QList<const DemoTeam*> teams = teamsOf(accountID);
    // A club of its own first: its coach runs it, whatever other team it plays in.
    for (const DemoTeam* team : teams)
        if (!team->outsideClub && !team->clubId.isEmpty())
            return team->clubId;
    for (const DemoTeam* team : teams)
        if (const QString id = clubIdOf(*team); !id.isEmpty())
            return id;
    // The demo club's administrator; one who ran a club of its own administers no other.
    return found && found->role == u"ADMIN" && found->clubId.isEmpty() ? organization.id : QString();
}

const Club::Organization* DemoWorld::club(const QString& id) const {
    // An organization whose id is still empty must not be found by an empty id.
    if (id.isEmpty())
        return nullptr;
    if (id == organization.id)
        return &organization;
    const auto found = std::find_if(ownClubs.cbegin(), ownClubs.cend(),
                                    [&](const Club::Organization& club) { return club.id == id; });
    return found == ownClubs.cend() ? nullptr : &*found;
}

// The role alone names no club; it counts only for the one clubOf() gives. The check for an empty
// id is needed because clubOf() returns an empty id for someone without a club, and the two would
// match.
bool DemoWorld::administers(const QString& clubId, const QString& accountID) const {
    const DemoPerson* found = person(accountID);
    return found && found->role == u"ADMIN" && !clubId.isEmpty() && clubOf(accountID) == clubId;
}

// An unknown person or club changes nothing. A person holds one such club at a time, so a second
// call replaces the first.
void DemoWorld::makeAdministrator(const QString& clubId, const QString& personId) {
    DemoPerson* found = person(personId);
    if (!found || !club(clubId))
        return;
    found->role = QStringLiteral("ADMIN");
    // A club of its own is named on the person: an administrator of it administers no other.
    found->clubId = clubId == organization.id ? QString() : clubId;
}

void DemoWorld::unmakeAdministrator(const QString& personId) {
    if (DemoPerson* found = person(personId)) {
        found->role.reset();
        // clubOf() reads this id before anything else, so leaving it would keep the person in the
        // club after the role is gone.
        found->clubId.clear();
    }
}

// An administrator belongs to the club even without a place in one of its teams.
bool DemoWorld::hasClubPerson(const QString& clubId, const DemoPerson& person) const {
    if (administers(clubId, person.id))
        return true;
    const QList<const DemoTeam*> teams = teamsOf(person.id);
    return std::any_of(teams.cbegin(), teams.cend(), [&](const DemoTeam* team) { return inClub(*team, clubId); });
}

// Only people with a place in one of the club's teams count: an administrator outside them is
// passed over before the role is looked at. A club whose teams hold no such people has nobody to
// cut off and counts as reached.
bool DemoWorld::administratorReachesClub(const QString& clubId) const {
    bool anyoneInATeam = false;
    for (const DemoPerson& person : people) {
        const QList<const DemoTeam*> teams = teamsOf(person.id);
        if (std::none_of(teams.cbegin(), teams.cend(), [&](const DemoTeam* team) { return inClub(*team, clubId); }))
            continue;
        if (administers(clubId, person.id))
            return true;
        anyoneInATeam = true;
    }
    return !anyoneInATeam;
}

// Tries the change on a copy and compares before with after. This world stays as it is, so a
// caller who gets false still has to make the change itself.
bool DemoWorld::strandsClub(const QString& clubId, const std::function<void(DemoWorld&)>& change) const {
    // A club already out of reach holds back no other change.
    if (!administratorReachesClub(clubId))
        return false;
    // Only clubs, people and teams are copied. A change passed in here finds no events, answers or
    // areas and must not depend on them.
    DemoWorld after;
    after.organization = organization;
    after.ownClubs = ownClubs;
    after.people = people;
    after.teams = teams;
    change(after);
    return !after.administratorReachesClub(clubId);
}

// Someone who also holds an active place in the team is a member there, and the team is left out.
QList<const DemoTeam*> DemoWorld::guestTeamsOf(const QString& userId) const {
    QList<const DemoTeam*> result;
    for (const DemoTeam& team : teams)
        if (!member(team.id, userId) &&
            std::any_of(team.members.cbegin(), team.members.cend(), [&](const TeamMember& place) {
                return place.userId == userId && place.status == u"GUEST";
            }))
            result.append(&team);
    return result;
}

// An event without a team is seen by nobody, and guests do not see the team's events.
bool DemoWorld::canSee(const QString& userId, const Event& event) const {
    return event.teamId && member(*event.teamId, userId);
}

const DemoResponse* DemoWorld::response(const QString& eventId, const QString& userId) const {
    for (const DemoResponse& response : responses)
        if (response.eventId == eventId && response.userId == userId)
            return &response;
    return nullptr;
}

// Keeps one answer per event and user, which response() relies on as it stops at the first. A new
// answer takes the old one's slot in the list.
void DemoWorld::setResponse(DemoResponse response) {
    for (DemoResponse& held : responses)
        if (held.eventId == response.eventId && held.userId == response.userId) {
            held = std::move(response);
            return;
        }
    responses.append(std::move(response));
}

// Returns copies, so the result stays valid when answers change afterwards.
QList<DemoResponse> DemoWorld::responsesTo(const QString& eventId) const {
    QList<DemoResponse> result;
    for (const DemoResponse& response : responses)
        if (response.eventId == eventId)
            result.append(response);
    return result;
}

// Kept with the areas' own state, so a saved club keeps them.
static const QString demoEventPositionsKey = QStringLiteral("eventPositions");

// Puts an account on an unclaimed place and moves the place's answers and positions to it. Gives
// false, with nothing changed, when the team, the account or such a place is not found.
// placeUserId must not refer to the place's own userId, which is overwritten before the records
// are moved.
bool DemoWorld::takeOverPlace(const QString& teamId, const QString& placeUserId, const QString& accountId) {
    const auto eventOfTeam = [&](const QString& eventId) {
        const Event* held = event(eventId);
        return held && held->teamId == teamId;
    };
    DemoTeam* found = team(teamId);
    DemoPerson* taker = person(accountId);
    if (!found || !taker)
        return false;
    for (TeamMember& member : found->members) {
        if (member.userId != placeUserId || !member.user.isUnclaimed)
            continue;
        // The place's name is used only when the account has no real one: empty, without an
        // address, or equal to the part before the @. An account named "mila" after its address
        // becomes "Mila Novak". This has to come before the identity is rebuilt, which overwrites
        // the place's name and copies the account's.
        if (member.user.name && (taker->name.isEmpty() || !taker->email || taker->name == taker->email->section(u'@', 0, 0)))
            taker->name = *member.user.name;
        // The member id stays, so a link that names the place by it still matches in
        // scoutLinkNames().
        member.userId = accountId;
        member.user = TeamMember::Identity{accountId, taker->name, taker->email, std::nullopt, false, false,
                                           taker->emailVerified};
        member.claimLink.reset();
        member.claimLinkStatus.reset();
        member.qrInvitation.reset();
        member.qrInvitationStatus.reset();
        // The team's answers and positions only: a reset place's account may hold places
        // in other teams, whose records stay its own.
        for (DemoResponse& response : responses)
            if (response.userId == placeUserId && eventOfTeam(response.eventId))
                response.userId = accountId;
        QJsonObject positions = areas[demoEventPositionsKey].toObject();
        // keys() is a list of its own, so entries can be taken out and put in during the loop. A
        // key is the event id, a slash and the user id, split at the first slash.
        for (const QString& key : positions.keys()) {
            const QString eventId = key.section(u'/', 0, 0);
            if (key.section(u'/', 1) == placeUserId && eventOfTeam(eventId))
                positions.insert(eventId + u'/' + accountId, positions.take(key));
        }
        // The object was a copy; without writing it back the moved positions would be lost.
        areas[demoEventPositionsKey] = positions;
        return true;
    }
    return false;
}

namespace {
// One address named on a place and one signed in with: compared as accounts are found by
// their address (DemoWorld::accountForEmail).
bool demoWorldSameAddress(const std::optional<QString>& named, const QString& email) {
    // Both in their one form: a spelling without one names no place.
    const auto form = EmailAddress::normalised(email);
    return named && form && EmailAddress::normalised(*named) == form;
}
} // namespace

// Only notes offers; the places change in takeOverPlace(). The account's earlier offers go first,
// so calling this at each sign-in does not pile up duplicates.
void DemoWorld::offerPlacesNamedWith(const QString& email, const QString& accountId) {
    takeovers.removeIf([&](const DemoTakeover& t) { return t.accountId == accountId; });
    for (const DemoTeam& team : teams) {
        // One place a team: never a second one beside a place the account holds already.
        if (member(team.id, accountId))
            continue;
        for (const TeamMember& place : team.members)
            if (place.status == u"ACTIVE" && place.user.isUnclaimed && !place.user.isGuest &&
                demoWorldSameAddress(place.user.email, email)) {
                takeovers.append(DemoTakeover{accountId, team.id, place.userId});
                break;
            }
    }
}

// Offers are not removed when a place is taken, so each is checked again here: the place must
// still be there, still be unclaimed and still name the account's present address.
QList<DemoTakeover> DemoWorld::waitingPlaces(const QString& accountId) const {
    QList<DemoTakeover> waiting;
    const DemoPerson* taker = person(accountId);
    if (!taker || !taker->email)
        return waiting;
    for (const DemoTakeover& takeover : takeovers) {
        if (takeover.accountId != accountId)
            continue;
        const TeamMember* place = member(takeover.teamId, takeover.placeUserId);
        if (place && place->user.isUnclaimed && demoWorldSameAddress(place->user.email, *taker->email))
            waiting.append(takeover);
    }
    return waiting;
}

// An unknown id gives an account with nothing but that id. The club is left unset, not empty, for
// someone who has none.
Account DemoWorld::account(const QString& userId) const {
    Account account;
    account.id = userId;
    if (const DemoPerson* found = person(userId)) {
        account.name = found->name;
        account.email = found->email;
        account.emailVerified = found->emailVerified;
        account.isCoach = found->isCoach;
        account.role = found->role;
        // In the club as the bootstrap has it: the club of its teams, or the one it administers.
        if (const QString club = clubOf(userId); !club.isEmpty())
            account.organizationId = club;
    }
    return account;
}

Team DemoWorld::teamFor(const DemoTeam& team, const QString& userId) const {
    Team result;
    result.id = team.id;
    result.name = team.name;
    // For anyone without an active place, guests included, the membership stays unset.
    if (const TeamMember* found = member(team.id, userId))
        result.membership = Team::Membership{found->role, found->status, found->position};
    return result;
}

std::optional<QString> DemoWorld::eventPosition(const QString& eventId, const QString& userId) const {
    // Looks the entry up with find(), as this method is const and must not create it. A missing or
    // non-text value reads as no position.
    const auto found = areas.find(demoEventPositionsKey);
    if (found == areas.end())
        return std::nullopt;
    const QJsonValue position = found->second.toObject().value(eventId + u'/' + userId);
    return position.isString() ? std::optional<QString>(position.toString()) : std::nullopt;
}

// No position removes the entry instead of storing an empty one. The whole object is read, changed
// and written back, since toObject() gives a copy.
void DemoWorld::setEventPosition(const QString& eventId, const QString& userId,
                                 const std::optional<QString>& position) {
    QJsonObject positions = areas[demoEventPositionsKey].toObject();
    if (position)
        positions.insert(eventId + u'/' + userId, *position);
    else
        positions.remove(eventId + u'/' + userId);
    areas[demoEventPositionsKey] = positions;
}

} // namespace devbackend
