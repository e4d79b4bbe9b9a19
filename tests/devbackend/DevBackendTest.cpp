// The development backend in process, driven by the real client.
#include "DevBackendFixture.h"

#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/EventContracts.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Events.h"
#include "api/contracts/MemberContracts.h"
#include "api/contracts/Mutation.h"
#include "api/contracts/TeamPointContracts.h"
#include "base/Dates.h"
#include "records/PlayerQR.h"
#include "records/Positions.h"
#include "events/EventDetail.h"
#include "events/EventDraft.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDate kToday(2026, 3, 11); // a Wednesday
// Ten in the morning, so events of the same day can lie on either side of it, while the event
// lists split at midnight.
const QDateTime kNow(kToday, QTime(10, 0), Qt::UTC);

// Day, zone and clock are fixed together so that the generated club and the backend's idea of now
// fit each other. The print callback keeps a reference to `printed`, which therefore has to
// outlive the backend. Only the restart test passes a folder.
DevBackend::Options options(PrintedLines& printed, const QString& folder = QString()) {
    DevBackend::Options result;
    result.today = kToday;
    result.zone = QTimeZone::utc();
    result.dataFolder = folder;
    result.print = [&printed](const QString& line) { printed.lines << line; };
    result.now = [] { return kNow; };
    return result;
}

// Midnight of kToday, already percent-encoded because it is put straight into a query string. It
// has to be changed along with kToday.
QString dayStart() {
    return QStringLiteral("2026%2D03%2D11T00%3A00%3A00Z");
}

// Every page of upcoming (or past) events.
QList<Event> allEvents(MobileAPI& api, bool past = false) {
    QList<Event> events;
    std::optional<QString> cursor;
    QSet<QString> cursors;
    // Follows the cursor from page to page until a page brings none. With pages of 20, a season of
    // more than 20 events needs at least two rounds.
    do {
        QString path = QStringLiteral("events?limit=20&dayStart=") + dayStart();
        if (past)
            path += QStringLiteral("&period=past");
        if (cursor)
            path += QStringLiteral("&cursor=") + *cursor;
        const auto page = await(api.get<APIContracts::Events>(path));
        events += page.events;
        cursor = page.nextCursor;
        // A cursor seen before would send the loop round the same pages for ever, so it ends the
        // test with an error instead.
        if (cursor && cursors.contains(*cursor))
            throw std::runtime_error("the cursor repeats");
        if (cursor)
            cursors.insert(*cursor);
    } while (cursor);
    return events;
}

// The usual setting: a fresh backend on the fixed Wednesday with no data folder. Tests that move
// the clock or restart the backend build their own.
class DevBackendTest : public ::testing::Test {
protected:
    // Stands before the backend because the backend's options hold a reference to it.
    PrintedLines printed;
    DevBackend backend{options(printed)};

    // The lambda is asked again and again until the code for this address has been printed.
    APIContracts::Bootstrap signIn(Client& client, const QString& email) {
        return client.signIn(email, [&] { return printed.codeFor(email); });
    }
};

TEST(DemoWorldTest, OneClubOfACoachAndADozenPlayersInTwoTeams) {
    const DemoWorld world = DemoWorld::generate(kToday, QTimeZone::utc());
    // Compares two whole worlds, so anything random or taken from the real clock in the generation
    // would show here.
    EXPECT_EQ(world, DemoWorld::generate(kToday, QTimeZone::utc())) << "the same day gives the same club";
    ASSERT_EQ(world.teams.size(), 2);
    // Gathered over both teams by account, so a player who is in both counts once.
    QSet<QString> players;
    int places = 0;
    int guests = 0;
    for (const devbackend::DemoTeam& team : world.teams) {
        int coaches = 0;
        // Starts empty for each team: two teams may use the same shirt number, two players of one
        // team may not.
        QSet<qint64> numbers;
        for (const TeamMember& member : team.members) {
            if (member.role == u"COACH") {
                ++coaches;
                continue;
            }
            if (member.status == u"GUEST") {
                ++guests; // a guest has neither a position nor a shirt number
                continue;
            }
            // An unclaimed place is counted apart from the players, but goes on to the same
            // checks: it too needs a position and a shirt number.
            if (member.user.isUnclaimed)
                ++places;
            else
                players.insert(member.userId);
            // It is not enough that a position is set; it must also be one that positionCode
            // knows.
            EXPECT_TRUE(member.position && positionCode(*member.position)) << member.userId.toStdString();
            // An assertion, because the next lines dereference the number.
            ASSERT_TRUE(member.jerseyNumber);
            EXPECT_FALSE(numbers.contains(*member.jerseyNumber)) << "shirt numbers are unique in a team";
            numbers.insert(*member.jerseyNumber);
        }
        EXPECT_EQ(coaches, 1);
    }
    EXPECT_EQ(players.size(), 12);
    EXPECT_EQ(places, 1) << "one place waits for its player";
    EXPECT_EQ(guests, 1) << "one guest came to a training of the first team";

    // A season of both kinds around the day, each event with answers.
    int trainings = 0, matches = 0, before = 0, after = 0;
    // Whatever is not a training counts as a match, and an event exactly at kNow counts as after
    // it.
    for (const Event& event : world.events) {
        (event.type == u"TRAINING" ? trainings : matches) += 1;
        (event.date < kNow ? before : after) += 1;
        EXPECT_TRUE(event.date > kNow.addDays(-50) && event.date < kNow.addDays(50));
    }
    EXPECT_GT(trainings, 40);
    EXPECT_GT(matches, 8);
    EXPECT_GT(before, 20);
    EXPECT_GT(after, 20);
    // More than three answers an event on average, not for each single event.
    EXPECT_GT(world.responses.size(), world.events.size() * 3);
}

// Goes from the sign-in through the paged lists to one event, and checks each reading against the
// world held in process or against another reading of the same thing.
TEST_F(DevBackendTest, TheCoachSignsInWithThePrintedCodeAndReadsTheSeason) {
    Client coach(backend.origin());
    const auto boot = signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    EXPECT_EQ(boot.user.id, "coach-sam");
    EXPECT_FALSE(boot.currentSessionId.isEmpty());
    ASSERT_EQ(boot.teams.size(), 2);
    for (const Team& team : boot.teams)
        EXPECT_TRUE(team.isCoach(boot.user.role)) << team.id.toStdString();
    ASSERT_TRUE(boot.initialTeam());

    // A code works once.
    const QString used = *printed.codeFor(QString::fromLatin1(DemoWorld::coachEmail));
    EXPECT_THROW(await(coach.api->signIn(QString::fromLatin1(DemoWorld::coachEmail), used)), APIError);

    // A second client asks for a new code at the same instant, as the clock does not move. The
    // code used up before must not stand in its way.
    Client again(backend.origin());
    signIn(again, QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> upcoming = allEvents(*again.api);
    const QList<Event> past = allEvents(*again.api, true);
    // Upcoming and past are two separate queries split at the same midnight, so together they have
    // to give the whole season. An event lost or listed twice at the split changes the sum.
    EXPECT_EQ(upcoming.size() + past.size(), backend.world().events.size()) << "both teams' events, each once";
    ASSERT_GT(upcoming.size(), 20) << "more than one page";
    // The split is the start of the day and not kNow, so an event from earlier today is still
    // listed as upcoming.
    const QDateTime start = *parseServerDate(u"2026-03-11T00:00:00Z");
    for (qsizetype i = 0; i < upcoming.size(); ++i) {
        EXPECT_GE(upcoming[i].date, start);
        // The list is joined from several pages, so comparing neighbours also checks the order
        // across the page breaks.
        if (i > 0) {
            EXPECT_LE(upcoming[i - 1].date, upcoming[i].date);
        }
    }
    for (const Event& event : past)
        EXPECT_LT(event.date, start);

    // The detail counts what the attendance lists.
    const Event& next = upcoming.first();
    const auto detail = await(again.api->get<EventDetail>(QStringLiteral("events/") + MobileAPI::pathSegment(next.id)));
    EXPECT_EQ(detail.event.id, next.id);
    const auto attendance = await(again.api->get<APIContracts::CoachAttendance>(
        QStringLiteral("events/") + MobileAPI::pathSegment(next.id) + QStringLiteral("/attendance")));
    // The summary counts by kind of answer while the attendance lists people, so the counts are
    // added up before the two are compared.
    qint64 counted = 0;
    for (const auto& [status, count] : detail.rsvpSummary)
        counted += count;
    EXPECT_EQ(counted, attendance.attendees.size());
    const auto* team = backend.world().team(*next.teamId);
    // Each member of the team is either among the answers or among those without one, so the two
    // lists make up the team.
    EXPECT_EQ(attendance.attendees.size() + attendance.noResponse.size(), team->members.size());
    ASSERT_TRUE(attendance.positions);
    // One less than the members, because the team's one coach has no positions.
    EXPECT_EQ(attendance.positions->size(), team->members.size() - 1) << "every player's positions";
}

// What the sign-in answers to a code after some wrong guesses and some minutes.
TEST(DevBackendSignInCodeTest, ACodeTakesFiveTriesAndTenMinutes) {
    // One sign-in with the right code: how many wrong guesses come first, how long after the
    // request it happens, and whether it is let in.
    struct Case {
        const char* what;
        int wrongGuesses;
        qint64 secondsLater;
        bool accepted;
    };
    // The cases sit on both sides of each limit. After four wrong guesses the right code is the
    // fifth try and still counts; after five it comes too late. At 600 seconds the code is good,
    // at 601 it is not.
    const Case cases[] = {
        {"right away", 0, 0, true},
        {"after four wrong guesses", 4, 0, true},
        {"after five wrong guesses", 5, 0, false},
        {"at ten minutes", 0, 10 * 60, true},
        {"past ten minutes", 0, 10 * 60 + 1, false},
    };
    const QString email = QStringLiteral("ana@brindlecot.test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintedLines printed;
        // Captured by reference, so setting this variable moves the backend's time. It is declared
        // before the backend that reads it.
        QDateTime clock = kNow;
        DevBackend::Options o = options(printed);
        o.now = [&clock] { return clock; };
        // A new backend for each case, so the tries counted in one do not weigh on the next.
        DevBackend backend(o);
        Client client(backend.origin());
        await(client.api->supabaseAuth().requestCode(email));
        const QString code = *printed.codeFor(email);
        // The next number, wrapped round and padded to six digits, is always well formed and never
        // the right one: 000041 gives 000042, and 999999 gives 000000.
        const QString wrong = QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
        for (int i = 0; i < c.wrongGuesses; ++i) {
            try {
                await(client.api->signIn(email, wrong));
                // Reached only when the sign-in did not throw. It records the failure and lets the
                // test go on.
                ADD_FAILURE() << "a wrong code signed in";
            } catch (const APIError& error) {
                EXPECT_EQ(error.code(), "InvalidVerificationCode");
            }
        }
        // Counted from kNow and not from the clock's last value, so each case's seconds are the
        // age of the code.
        clock = kNow.addSecs(c.secondsLater);
        if (c.accepted) {
            EXPECT_NO_THROW(await(client.api->signIn(email, code)));
            continue;
        }
        // The right code is refused with the same error as a wrong guess, so the answer does not
        // tell which of the two it was.
        try {
            await(client.api->signIn(email, code));
            ADD_FAILURE() << "the code signed in";
        } catch (const APIError& error) {
            EXPECT_EQ(error.code(), "InvalidVerificationCode");
        }
        // A new code, a minute after the first, signs in.
        clock = kNow.addSecs(60);
        await(client.api->supabaseAuth().requestCode(email));
        EXPECT_NO_THROW(await(client.api->signIn(email, *printed.codeFor(email))));
    }
}

// Asking for codes costs the backend nothing later: an address longer than any (one of 30 MiB
// took 120 MB for good and held every other request for seconds) is refused before any work
// and leaves no record, and the codes nobody used are forgotten once they can no longer sign in.
TEST(DevBackendSignInCodeTest, AskingForCodesCostsNothingLater) {
    PrintedLines printed;
    QDateTime clock = kNow;
    DevBackend::Options o = options(printed);
    o.now = [&clock] { return clock; };
    DevBackend backend(o);
    Client client(backend.origin());
    const QString domain = QStringLiteral("@brindlecot.test");
    // One address is only somewhat too long (316 characters), the other has more than eight
    // million. A failure prints the length and not the address itself.
    for (const QString& address : {QString(300, u'a') + domain, QString(8 * 1024 * 1024, u'a') + domain}) {
        EXPECT_THROW(await(client.api->supabaseAuth().requestCode(address)), APIError) << address.size();
        EXPECT_THROW(await(client.api->signIn(address, QStringLiteral("123456"))), APIError) << address.size();
    }
    // Both stores are checked, the codes given out and the guard's records of tries, since the
    // refused requests and the refused sign-ins could each have left something behind.
    EXPECT_EQ(backend.signInCodeCount(), 0);
    EXPECT_EQ(backend.codeGuard().recordCount(), 0);

    // Forty different addresses, as a second request for the same one would not show that the
    // count grows.
    for (int i = 0; i < 40; ++i)
        await(client.api->supabaseAuth().requestCode(QStringLiteral("person%1").arg(i) + domain));
    EXPECT_EQ(backend.signInCodeCount(), 40);
    // One second past the lifetime, the first moment at which none of the forty codes can sign in
    // any more.
    clock = kNow.addSecs(DevBackend::kSignInCodeLifetimeSeconds + 1);
    // The old codes go when a new one is asked for: this single request takes the count from 40 to
    // 1, without a timer.
    await(client.api->supabaseAuth().requestCode(QStringLiteral("late") + domain));
    EXPECT_EQ(backend.signInCodeCount(), 1) << "only the code that can still sign in";
    EXPECT_NO_THROW(await(client.api->signIn(QStringLiteral("late") + domain, *printed.codeFor(QStringLiteral("late") + domain))));
}

// Follows one answer through each place that shows it: the reply to the change, the event's
// detail, the event list and the coach's attendance.
TEST_F(DevBackendTest, AnAnswerIsKeptAndReadBackByThePlayerAndTheCoach) {
    Client ana(backend.origin());
    signIn(ana, QStringLiteral("ana@brindlecot.test"));
    const QList<Event> upcoming = allEvents(*ana.api);
    // The iterator points into `upcoming`, which must therefore stay unchanged to the end of the
    // test. The later list is read into a variable of its own.
    const auto training = std::find_if(upcoming.cbegin(), upcoming.cend(),
                                       [](const Event& e) { return e.type == u"TRAINING"; });
    ASSERT_NE(training, upcoming.cend());
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(training->id);

    // The wire has its own words for the answers: "NO" is read back as notGoing, "MAYBE" as maybe
    // and "YES" as going.
    const MobileAPI::StringBody answer{{"status", "NO"}, {"reason", "Exams this week"}};
    const auto saved = await(ana.api->request<APIContracts::Mutation>(path + QStringLiteral("/rsvp"), "PUT", answer));
    // The reply names the player whose answer it is, though the request did not: the backend takes
    // her from the session.
    EXPECT_EQ(saved.rsvp, (APIContracts::Mutation::Response{ResponseStatus::notGoing, "Exams this week", "player-ana"}));

    const auto detail = await(ana.api->get<EventDetail>(path));
    ASSERT_TRUE(detail.viewerRsvp);
    EXPECT_EQ(detail.viewerRsvp->status, ResponseStatus::notGoing);
    EXPECT_EQ(detail.viewerRsvp->reason, "Exams this week");
    // Exact equality works only because the backend's clock stands still.
    EXPECT_EQ(detail.viewerRsvp->updatedAt, kNow);
    // The list is fetched anew, because the first one was read before the answer and cannot show
    // it.
    const QList<Event> listed = allEvents(*ana.api);
    const auto again = std::find_if(listed.cbegin(), listed.cend(), [&](const Event& e) { return e.id == training->id; });
    ASSERT_NE(again, listed.cend());
    EXPECT_EQ(again->savedStatus(QStringLiteral("player-ana")), ResponseStatus::notGoing);

    // The coach sees it, and answers for her in turn.
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    const auto attendance =
        await(coach.api->get<APIContracts::CoachAttendance>(path + QStringLiteral("/attendance")));
    const auto row = std::find_if(attendance.attendees.cbegin(), attendance.attendees.cend(),
                                  [](const Attendee& a) { return a.user.id == u"player-ana"; });
    ASSERT_NE(row, attendance.attendees.cend());
    EXPECT_EQ(row->status, ResponseStatus::notGoing);
    EXPECT_EQ(row->reason, "Exams this week");
    // An empty reason clears the old one. It comes back as no reason at all and not as an empty
    // text, which is checked below.
    const MobileAPI::StringBody maybe{{"status", "MAYBE"}, {"reason", ""}};
    // A player answers for herself with PUT on /rsvp; the coach names the member in the path and
    // uses PATCH. The "%2D" is the hyphen of the member's id, encoded as in a path segment.
    await(coach.api->request<APIContracts::Mutation>(path + QStringLiteral("/rsvp/player%2Dana"), "PATCH", maybe));
    const auto changed = await(ana.api->get<EventDetail>(path));
    ASSERT_TRUE(changed.viewerRsvp);
    EXPECT_EQ(changed.viewerRsvp->status, ResponseStatus::maybe);
    EXPECT_FALSE(changed.viewerRsvp->reason);

    // A guest the coach adds as going counts in the event's summary as in its attendance.
    const MobileAPI::StringBody guest{{"name", "Mia Guest"}};
    await(coach.api->request<APIContracts::Mutation>(path + QStringLiteral("/guests"), "POST", guest));
    const auto listedNow = await(coach.api->get<APIContracts::CoachAttendance>(path + QStringLiteral("/attendance")));
    // Counted from the list instead of compared with a fixed number, so the check holds however
    // many players were going before the guest came.
    const auto going = std::count_if(listedNow.attendees.cbegin(), listedNow.attendees.cend(),
                                     [](const Attendee& a) { return a.status == ResponseStatus::going; });
    const auto summary = await(coach.api->get<EventDetail>(path)).rsvpSummary;
    const auto yes = summary.find(QStringLiteral("YES"));
    ASSERT_NE(yes, summary.end());
    EXPECT_EQ(qint64(yes->second), qint64(going));
}

// Kira plays in the under-18s only, so whatever belongs to the first team has to stay out of her
// reach.
TEST_F(DevBackendTest, APlayerSeesOnlyHerOwnTeamsAndNoCoachLists) {
    Client kira(backend.origin());
    const auto boot = signIn(kira, QStringLiteral("kira@brindlecot.test"));
    ASSERT_EQ(boot.teams.size(), 1);
    EXPECT_EQ(boot.teams.first().id, "team-u18");
    EXPECT_FALSE(boot.teams.first().isCoach(boot.user.role));
    for (const Event& event : allEvents(*kira.api))
        EXPECT_EQ(event.teamId, "team-u18");

    // Takes the first event if it is the first team's and otherwise the second, so one of the
    // world's first two events has to belong to that team.
    const QString firstTeamEvent = backend.world().events.first().teamId == u"team-first"
                                       ? backend.world().events.first().id
                                       : backend.world().events.at(1).id;
    try {
        await(kira.api->get<EventDetail>(QStringLiteral("events/") + MobileAPI::pathSegment(firstTeamEvent)));
        ADD_FAILURE() << "another team's event";
    } catch (const APIError& error) {
        // The answer is "not found" and not "forbidden", so it does not tell her that the event
        // exists.
        EXPECT_EQ(error.status(), 404);
    }
    const QString own = allEvents(*kira.api).first().id;
    // Even for her own team's event the coach's attendance is refused, while the plain list of
    // attendees below is open to her. The pair shows that it is her role that decides here and not
    // the team.
    EXPECT_THROW(await(kira.api->get<APIContracts::CoachAttendance>(QStringLiteral("events/") +
                                                                      MobileAPI::pathSegment(own) +
                                                                      QStringLiteral("/attendance"))),
                 APIError);
    EXPECT_NO_THROW(await(kira.api->get<APIContracts::Attendees>(QStringLiteral("events/") +
                                                                  MobileAPI::pathSegment(own) +
                                                                  QStringLiteral("/attendees"))));
}

// Runs two backends one after the other on the same folder and lets the second prove what the
// first has written.
TEST(DevBackendDataTest, TheDataFolderKeepsAnswersAndSessionsAcrossARestart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder inside the temporary one that does not exist yet, so the first backend also has to
    // create it.
    const QString data = folder.filePath(QStringLiteral("club"));
    PrintedLines printed;
    // Shared with the first client and kept beyond it, as a phone keeps its tokens while the
    // backend restarts.
    std::shared_ptr<InMemoryTokenStorage> storage;
    QString eventID;
    {
        // The block ends the first backend before the second opens the same files.
        DevBackend first(options(printed, data));
        Client ana(first.origin());
        storage = ana.storage;
        ana.signIn(QStringLiteral("ana@brindlecot.test"), [&] { return printed.codeFor("ana@brindlecot.test"); });
        eventID = allEvents(*ana.api).first().id;
        const MobileAPI::StringBody answer{{"status", "MAYBE"}, {"reason", "Late shift"}};
        await(ana.api->request<APIContracts::Mutation>(
            QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/rsvp"), "PUT", answer));
    }
    const QString file = folder.filePath(QStringLiteral("club/world.json"));
    // Masks out the rights of the group and of others; what is left must be empty, whatever the
    // owner may do.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions()) << "the file holds tokens";

    DevBackend second(options(printed, data));
    // The same device session goes on: the stored tokens refresh against the new run.
    MobileAPI api(second.origin(), std::nullopt, storage,
                  std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    // No code is asked for here: the session has to come back from the stored tokens alone, which
    // works only if the second backend knows it from the folder.
    EXPECT_TRUE(await(api.restoreSession()));
    const auto detail = await(api.get<EventDetail>(QStringLiteral("events/") + MobileAPI::pathSegment(eventID)));
    ASSERT_TRUE(detail.viewerRsvp);
    EXPECT_EQ(detail.viewerRsvp->status, ResponseStatus::maybe);
    EXPECT_EQ(detail.viewerRsvp->reason, "Late shift");
}

} // namespace

namespace {

// Takes a new event through its creation, a change and the reading by others, then does the same
// for the account's language.
TEST_F(DevBackendTest, ACoachsNewAndChangedEventsAndTheLanguageAreKept) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    EventDraft::Body body{QStringLiteral("team-u18"), QStringLiteral("Beach session"), QStringLiteral("TRAINING"),
                          QStringLiteral("2026-03-14T09:00:00Z"), QStringLiteral("Lakeside courts"), QString(), 1440};
    const auto created = await(coach.api->requestWith<APIContracts::EventMutation>(QStringLiteral("events"), "POST", body));
    EXPECT_EQ(created.event.title, "Beach session");
    EXPECT_EQ(created.event.teamId, "team-u18");
    // The empty description of the body comes back as no description, not as an empty text.
    EXPECT_FALSE(created.event.description);
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(created.event.id);

    body.title = QStringLiteral("Beach session (moved)");
    body.date = QStringLiteral("2026-03-15T09:00:00Z");
    // Sends the whole body again and not just the two changed fields, so the other fields keep
    // their values.
    await(coach.api->requestWith<APIContracts::EventMutation>(path, "PATCH", body));
    const auto detail = await(coach.api->get<EventDetail>(path));
    EXPECT_EQ(detail.event.title, "Beach session (moved)");
    EXPECT_EQ(detail.event.date, *parseServerDate(u"2026-03-15T09:00:00Z"));
    const QList<Event> listed = allEvents(*coach.api);
    // The date moved by a day, so the event has to turn up once at its new place and not a second
    // time at the old one.
    EXPECT_EQ(std::count_if(listed.cbegin(), listed.cend(), [&](const Event& e) { return e.id == created.event.id; }), 1);

    // A player of the team sees it; she cannot create events.
    Client kira(backend.origin());
    signIn(kira, QStringLiteral("kira@brindlecot.test"));
    EXPECT_NO_THROW(await(kira.api->get<EventDetail>(path)));
    // The same body that a coach may send, so the refusal is due to who is asking and not to what
    // is sent.
    EXPECT_THROW(await(kira.api->requestWith<APIContracts::EventMutation>(QStringLiteral("events"), "POST", body)),
                 APIError);

    const LanguageChange german{QStringLiteral("de")};
    await(coach.api->requestWith<LanguagePreference>(QStringLiteral("account/locale"), "PUT", german));
    EXPECT_EQ(await(coach.api->get<LanguagePreference>(QStringLiteral("account/locale"))).locale, "de");
    // Left without a language, which takes the choice back: the account then has no locale stored,
    // as checked below.
    const LanguageChange system;
    await(coach.api->requestWith<LanguagePreference>(QStringLiteral("account/locale"), "PUT", system));
    EXPECT_FALSE(await(coach.api->get<LanguagePreference>(QStringLiteral("account/locale"))).locale);
}

} // namespace

namespace {

// On a match too a coach awards Team Points (and makes groups): its page offers the row, and
// the backend once served points for trainings only ("This isn't available anymore").
TEST_F(DevBackendTest, TheCoachAwardsPointsOnAMatchToo) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> upcoming = allEvents(*coach.api);
    const auto match = std::find_if(upcoming.cbegin(), upcoming.cend(), [](const Event& e) {
        return e.type == u"GAME" && e.teamId == u"team-first";
    });
    // An assertion, because the iterator is dereferenced next.
    ASSERT_NE(match, upcoming.cend());
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(match->id);
    // Moves the match in the backend's world to 09:30, half an hour before its clock. `match` is
    // the client's copy and keeps the old date, which does no harm as only its id is used.
    devbackendtest::beginEvent(backend.world(), match->id, kNow.addSecs(-1800));
    const auto candidates = await(coach.api->get<APIContracts::GroupCandidates>(path + QStringLiteral("/teams")));
    ASSERT_FALSE(candidates.players.isEmpty());
    const APIContracts::PointRequest award{candidates.players.first().id, 2};
    const auto awarded =
        await(coach.api->requestWith<APIContracts::PointMutation>(path + QStringLiteral("/points"), "POST", award));
    EXPECT_EQ(awarded.award.finalPoints, 2);
    const auto awards = await(coach.api->get<APIContracts::PointAwards>(path + QStringLiteral("/points")));
    EXPECT_EQ(awards.awards.size(), 1);
}

// Goes through the coach's work on one team in order. Each step uses the result of the one before:
// the candidates give the player for the points, and the points awarded are what the corrections
// are checked against.
TEST_F(DevBackendTest, TheCoachKeepsTheRosterAwardsPointsAndMakesEvenGroups) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    const auto roster = await(coach.api->get<APIContracts::Roster>(QStringLiteral("teams/team%2Dfirst/members")));
    ASSERT_EQ(roster.members.size(), 11); // the coach, nine players and a guest
    // The first value is the main position, the list holds the others. Both are stored as sent, so
    // the list replaces what the player had before.
    const PositionsBody positions{QStringLiteral("LIBERO"), {QStringLiteral("OUTSIDE")}};
    await(coach.api->requestWith<APIContracts::PositionsMutation>(QStringLiteral("teams/team%2Dfirst/members/player%2Dben"),
                                                                 "PATCH", positions));
    const auto changed = await(coach.api->get<APIContracts::Roster>(QStringLiteral("teams/team%2Dfirst/members")));
    const auto ben = std::find_if(changed.members.cbegin(), changed.members.cend(),
                                  [](const TeamMember& m) { return m.userId == u"player-ben"; });
    ASSERT_NE(ben, changed.members.cend());
    EXPECT_EQ(ben->position, "LIBERO");
    EXPECT_EQ(ben->secondaryPositions, QList<QString>{"OUTSIDE"});

    // The next training, once begun: its going players get points once, corrected against what
    // the coach saw.
    const QList<Event> upcoming = allEvents(*coach.api);
    const auto training = std::find_if(upcoming.cbegin(), upcoming.cend(), [](const Event& e) {
        return e.type == u"TRAINING" && e.teamId == u"team-first";
    });
    ASSERT_NE(training, upcoming.cend());
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(training->id);
    devbackendtest::beginEvent(backend.world(), training->id, kNow.addSecs(-1800));
    const auto candidates = await(coach.api->get<APIContracts::GroupCandidates>(path + QStringLiteral("/teams")));
    // Enough players to fill a group of three below.
    ASSERT_GE(candidates.players.size(), 3);
    const QString player = candidates.players.first().id;
    const APIContracts::PointRequest award{player, 3};
    const auto awarded =
        await(coach.api->requestWith<APIContracts::PointMutation>(path + QStringLiteral("/points"), "POST", award));
    EXPECT_EQ(awarded.award.finalPoints, 3);
    // Awarding is not repeatable: the second identical request must fail instead of adding three
    // more points.
    EXPECT_THROW(await(coach.api->requestWith<APIContracts::PointMutation>(path + QStringLiteral("/points"), "POST", award)),
                 APIError);
    // The last value is what the coach believes the player has. Here it says 2 while 3 are stored,
    // so the change is refused and cannot overwrite points that were altered in the meantime.
    const APIContracts::PointCorrectionRequest stale{player, 5, QStringLiteral("Great blocking"), 2};
    try {
        await(coach.api->requestWith<APIContracts::PointMutation>(path + QStringLiteral("/points"), "PATCH", stale));
        ADD_FAILURE() << "a correction against changed points";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::server(409, "PointsChanged"));
    }
    // The same correction with the true old value, 3, goes through and sets the points to 5.
    const APIContracts::PointCorrectionRequest correction{player, 5, QStringLiteral("Great blocking"), 3};
    await(coach.api->requestWith<APIContracts::PointMutation>(path + QStringLiteral("/points"), "PATCH", correction));
    const auto awards = await(coach.api->get<APIContracts::PointAwards>(path + QStringLiteral("/points")));
    // Still one award: the correction changes the existing one and adds none. It also shows that
    // the refused requests left nothing behind.
    ASSERT_EQ(awards.awards.size(), 1);
    EXPECT_EQ(awards.awards.first().finalPoints, 5);

    // Groups of at most three, as the check on the largest one below shows. All candidates are put
    // in, so nobody may be missing from the result.
    APIContracts::GroupRequest request{3, {}};
    for (const TrainingPlayer& candidate : candidates.players)
        request.userIds.append(candidate.id);
    const auto groups =
        await(coach.api->requestWith<APIContracts::GroupGeneration>(path + QStringLiteral("/teams"), "POST", request));
    QSet<QString> placed;
    // Starts above any possible group size, so the first group sets it.
    qsizetype smallest = 100, largest = 0;
    for (const TrainingGroup& group : groups.groups) {
        smallest = std::min(smallest, group.players.size());
        largest = std::max(largest, group.players.size());
        for (const TrainingPlayer& member : group.players)
            placed.insert(member.id);
    }
    // The set holds distinct ids, so equal sizes mean that nobody who was asked for was left out.
    EXPECT_EQ(placed.size(), request.userIds.size()) << "everyone once";
    // Even means that sizes differ by one at most: seven players in groups of three have to become
    // 3, 2 and 2, since 3, 3 and 1 would differ by two.
    EXPECT_LE(largest - smallest, 1);
    EXPECT_LE(largest, 3);

    // Players have none of this.
    Client ana(backend.origin());
    signIn(ana, QStringLiteral("ana@brindlecot.test"));
    EXPECT_THROW(await(ana.api->get<APIContracts::Roster>(QStringLiteral("teams/team%2Dfirst/members"))), APIError);
    EXPECT_THROW(await(ana.api->get<APIContracts::PointAwards>(path + QStringLiteral("/points"))), APIError);
}

} // namespace

namespace {

// The body of the position request. The value is optional because the same request both sets a
// position and, without a value, clears it.
struct DevBackendPositionBody {
    std::optional<QString> position;
    static constexpr auto coding = coding::fields(coding::field("position", &DevBackendPositionBody::position));
};

// A member has a season position and may have another for a single event. The test follows which
// of the two is in force as the event's own is set and then cleared.
TEST_F(DevBackendTest, ACoachSetsAndClearsAMembersPositionAtAnEvent) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> listed = allEvents(*coach.api);
    ASSERT_FALSE(listed.isEmpty());
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(listed.first().id);
    const auto before = await(coach.api->get<APIContracts::CoachAttendance>(path + QStringLiteral("/attendance")));
    ASSERT_TRUE(before.positions && !before.positions->isEmpty());
    // A copy from before the change: its season position is what the member has to fall back to in
    // the end.
    const EventPositions member = before.positions->first();
    EXPECT_FALSE(member.eventPosition);
    const QString positionPath = path + QStringLiteral("/positions/") + MobileAPI::pathSegment(member.userId);

    const auto set = await(coach.api->requestWith<APIContracts::EventPositionMutation>(
        positionPath, "PUT", DevBackendPositionBody{QStringLiteral("LIBERO")}));
    EXPECT_EQ(set.positions.eventPosition, "LIBERO");
    // `position` is the one in force, so it follows the event's own position as long as that is
    // set.
    EXPECT_EQ(set.positions.position, "LIBERO");
    const auto after = await(coach.api->get<APIContracts::CoachAttendance>(path + QStringLiteral("/attendance")));
    // Looked up by member and not by index, so the order of the second reading does not matter.
    const auto shown = std::find_if(after.positions->cbegin(), after.positions->cend(),
                                    [&](const EventPositions& p) { return p.userId == member.userId; });
    ASSERT_NE(shown, after.positions->cend());
    EXPECT_EQ(shown->eventPosition, "LIBERO");

    const auto cleared = await(coach.api->requestWith<APIContracts::EventPositionMutation>(
        positionPath, "PUT", DevBackendPositionBody{std::nullopt}));
    EXPECT_FALSE(cleared.positions.eventPosition);
    // With the event's position gone, the season's is in force again, so setting the one did not
    // overwrite the other.
    EXPECT_EQ(cleared.positions.position, member.seasonPosition);

    // Only a coach sets positions, and only for the team's own players.
    Client kira(backend.origin());
    signIn(kira, QStringLiteral("kira@brindlecot.test"));
    EXPECT_THROW(await(kira.api->requestWith<APIContracts::EventPositionMutation>(
                     positionPath, "PUT", DevBackendPositionBody{QStringLiteral("LIBERO")})),
                 APIError);
    // The coach may set positions, so here it is the unknown member that makes the request fail.
    EXPECT_THROW(await(coach.api->requestWith<APIContracts::EventPositionMutation>(
                     path + QStringLiteral("/positions/nobody"), "PUT", DevBackendPositionBody{QStringLiteral("LIBERO")})),
                 APIError);
}

TEST_F(DevBackendTest, TheCalendarFeedServesTheAccountsEventsAtASecretAddress) {
    Client kira(backend.origin());
    signIn(kira, QStringLiteral("kira@brindlecot.test"));
    const QUrl feed = await(kira.api->calendarFeedURL());
    EXPECT_EQ(feed.scheme(), "webcal");
    // Asking twice must not make a new address, or a calendar that subscribed to the first would
    // lose its feed.
    EXPECT_EQ(await(kira.api->calendarFeedURL()), feed) << "one address per account";

    HTTPRequest request;
    request.url = feed;
    // The address is meant for calendar apps. The transport speaks HTTP, so only the scheme is
    // exchanged and the rest stays as given.
    request.url.setScheme(QStringLiteral("http"));
    const HTTPResult result = await(kira.api->sendRaw(request));
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.header("Content-Type")->startsWith("text/calendar"));
    const QString text = QString::fromUtf8(result.data);
    // Counts past and coming events alike, since the feed is expected to hold the team's whole
    // season and not only what lies ahead.
    qsizetype own = 0;
    for (const Event& event : backend.world().events)
        if (event.teamId == u"team-u18")
            ++own;
    EXPECT_EQ(text.count(QStringLiteral("BEGIN:VEVENT")), own) << "the under-18s' events only";

    // The same host and folder with a made-up name, so the refusal depends on the secret part
    // alone.
    request.url.setPath(QStringLiteral("/api/mobile/calendar/guessed.ics"));
    EXPECT_EQ(await(kira.api->sendRaw(request)).status, 404);
}

} // namespace

namespace {

// Returns a reference into the backend's world. Taking over the place changes that world, so copy
// what is needed before the claim.
const TeamMember& milasPlace(const DevBackend& backend) {
    for (const TeamMember& member : backend.world().team("team-u18")->members)
        if (member.userId == u"place-mila")
            return member;
    throw std::runtime_error("no place");
}

// Takes the link through its whole life: the coach finds it in the roster, a newcomer looks at it
// without signing in, signs in, claims it, and the next person is turned away.
TEST_F(DevBackendTest, TheUnclaimedPlaceIsTakenOverWithItsClaimLink) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    const auto roster = await(coach.api->get<APIContracts::Roster>(QStringLiteral("teams/team%2Du18/members")));
    const auto place = std::find_if(roster.members.cbegin(), roster.members.cend(),
                                    [](const TeamMember& m) { return m.user.isUnclaimed; });
    ASSERT_NE(place, roster.members.cend());
    ASSERT_TRUE(place->claimLink);
    // Copied out of the roster, as it serves both the claim and the later attempt by someone else.
    const QString code = place->claimLink->token;

    Client mila(backend.origin());
    // Read by a client with no session, since whoever opens the link has no account yet.
    const auto landing = await(mila.api->claimLinkLanding(code));
    EXPECT_EQ(landing.status, "VALID");
    EXPECT_EQ(landing.playerName, "Mila Novak");
    EXPECT_EQ(landing.teamName, "Under 18");
    // Gives back the address to sign in with, and that one, not the text typed in, is used from
    // here on.
    const QString email = await(mila.api->checkClaimEmail(code, QStringLiteral("mila@example.org")));
    EXPECT_EQ(email, "mila@example.org");
    await(mila.api->supabaseAuth().requestCode(email));
    await(mila.api->signIn(email, *printed.codeFor(email)));
    // Comes after the sign-in because it ties the place to the account that is signed in.
    await(mila.api->claimLink(code));
    // Read after the claim, so that it shows the team and the name which the new account took over
    // from the place.
    const auto boot = await(mila.api->bootstrap<APIContracts::Bootstrap>());
    ASSERT_EQ(boot.teams.size(), 1);
    EXPECT_EQ(boot.teams.first().id, "team-u18");
    EXPECT_EQ(boot.user.name, "Mila Novak");
    EXPECT_EQ(await(mila.api->claimLinkLanding(code)).status, "CLAIMED");

    // Someone else, new here, finds the link used.
    Client other(backend.origin());
    const QString someone = QStringLiteral("someone@example.org");
    await(other.api->supabaseAuth().requestCode(someone));
    await(other.api->signIn(someone, *printed.codeFor(someone)));
    try {
        await(other.api->claimLink(code));
        ADD_FAILURE() << "a claimed link";
    } catch (const APIError& error) {
        // This account is signed in and has claimed nothing itself, so the conflict can only come
        // from the link having been used.
        EXPECT_EQ(error, APIError::server(409, "ClaimLinkClaimed"));
    }
}

TEST_F(DevBackendTest, TheUnclaimedPlaceIsTakenOverWithItsPlayerQRCodeWithoutAnAccount) {
    // Taken straight from the world, in place of scanning the code, and copied before the claim
    // changes the place.
    const QString token = milasPlace(backend).qrInvitation->token;
    Client phone(backend.origin());
    const PlayerQRLanding landing = await(phone.api->playerQRLanding(token));
    ASSERT_TRUE(landing.isValid());
    // Claiming also signs the phone in: no code is asked for, and yet the bootstrap can be read
    // right after.
    await(phone.api->claimPlayerQR(token, landing));
    const auto boot = await(phone.api->bootstrap<APIContracts::Bootstrap>());
    ASSERT_EQ(boot.teams.size(), 1);
    EXPECT_EQ(boot.teams.first().id, "team-u18");
    EXPECT_EQ(boot.user.name, "Mila Novak");
    EXPECT_FALSE(boot.user.email) << "an account without an address yet";
    EXPECT_EQ(await(phone.api->playerQRLanding(token)).status, "CLAIMED");
}

} // namespace

// A route that fails is named on the output by its pattern: its path may hold a link's secret.
TEST(DevBackendFaultsTest, AFailingRouteIsNamedWithoutItsPath) {
    PrintedLines printed;
    DevBackend backend(devbackendtest::printingInto(printed));
    // The "{}" stands for one segment of the path. The route is public, so the request below
    // reaches the handler without a session.
    backend.on(
        "GET", "faulty/{}", [](devbackend::Call&) -> devserver::ServerReply { throw std::runtime_error("broken"); },
        DevBackend::Access::publicRoute);
    // Handed to the backend directly, without client or network, so the status is the backend's
    // own answer.
    devserver::ServerRequest request;
    request.method = QStringLiteral("GET");
    // The full path carries the /api/mobile prefix, which the route's pattern leaves out.
    request.path = QStringLiteral("/api/mobile/faulty/s3cret-token");
    // The handler's exception is caught and becomes a reply, so one failing route does not take
    // the backend down.
    EXPECT_EQ(backend.answer(request).status, 500);
    ASSERT_FALSE(printed.lines.isEmpty());
    // The text of the exception is printed too, so a handler must not put a secret into its
    // message.
    EXPECT_EQ(printed.lines.last(), QStringLiteral("GET faulty/{} failed: broken"));
    // Looks through everything printed and not just the last line, in case the path is named
    // elsewhere.
    EXPECT_FALSE(printed.lines.join(u'\n').contains(u"s3cret"));
}
