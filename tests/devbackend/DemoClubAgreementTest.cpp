// The demo club tells one story: what one screen of the development backend shows, every
// other screen that shows the same thing agrees with.
#include "DevBackendFixture.h"

#include "club/HallTimes.h"
#include "club/leagues/TeamLeague.h"
#include "scouting/services/ScoutRequests.h"
#include "squad/CardDefinition.h"
#include "squad/SideQuests.h"
#include "squad/SquadHome.h"
#include "squad/SquadRoute.h"

#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// A Friday: the week's two trainings (Tuesday and Thursday) lie behind it.
const QDate kDemoClubToday(2026, 3, 13);
// The backend's clock and the tests' own date comparisons both use this moment, so "past" and
// "next" mean the same on either side. It is built from the day above, which must stay defined
// first. In Berlin it is 11:00 on that Friday.
const QDateTime kDemoClubNow(kDemoClubToday, QTime(10, 0), Qt::UTC);

// Each test gets its own backend, so one test's changes to the world do not reach another's. The
// clients are locals of the tests and go before the backend they talk to.
class DemoClubAgreement : public ::testing::Test {
protected:
    // Runs options() while only `printed` is constructed, which is enough because the lambdas made
    // there run later.
    DemoClubAgreement() : backend(options()) {}

    DevBackend::Options options() {
        DevBackend::Options o;
        o.today = kDemoClubToday;
        o.zone = QTimeZone("Europe/Berlin");
        // The clock stands still for the whole test, so no event slips from coming to past between
        // two requests.
        o.now = [] { return kDemoClubNow; };
        o.print = [this](const QString& line) { printed.lines << line; };
        return o;
    }

    // Signs in the way the app does: ask for a code, wait for the backend to print it, sign in
    // with it, read the bootstrap. Each call makes a client with its own token storage, so a
    // player and a coach can be signed in side by side.
    std::shared_ptr<MobileAPI> signedIn(const QString& email) {
        auto api = std::make_shared<MobileAPI>(
            backend.origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
            std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
        await(api->supabaseAuth().requestCode(email));
        std::optional<QString> code;
        // The lambda stores the code as it tests for it, so `code` is sure to hold a value once
        // spinUntil succeeds; a timeout ends the test with an exception instead of an empty
        // dereference.
        if (!spinUntil([&] { return (code = printed.codeFor(email)).has_value(); }))
            throw std::runtime_error("no code printed");
        await(api->signIn(email, *code));
        await(api->bootstrap<APIContracts::Bootstrap>());
        return api;
    }

    // A reference into the live world, not a copy: it shows later changes and holds only while the
    // list of teams is left alone.
    const DemoTeam& firstTeam() const { return backend.world().teams.first(); }

    // The first team's first player with a jersey and an account: on every demo scout.
    const TeamMember& player() const {
        // The tests dereference the jersey number and look up the account without asking again, so
        // both are required here. A guest or an unclaimed place without an account is passed over.
        for (const TeamMember& m : firstTeam().members)
            if (m.role == u"PLAYER" && m.status == u"ACTIVE" && m.jerseyNumber && backend.world().person(m.userId))
                return m;
        throw std::runtime_error("no player");
    }
    QString playerEmail() const { return *backend.world().person(player().userId)->email; }

    // Declared before the backend so that it is built first and destroyed last: the print callback
    // writes into it for as long as the backend lives.
    PrintedLines printed;
    DevBackend backend;
};

} // namespace

TEST_F(DemoClubAgreement, MyTouchesFollowTheStatisticsOfEveryScoutedMatch) {
    auto api = signedIn(playerEmail());
    // The statistics know a player by shirt number and not by account, so the number is what links
    // the two screens.
    const qint64 number = *player().jerseyNumber;
    int scouted = 0;
    for (const Event& event : backend.world().events) {
        // Only the first team's matches that have begun by the fixed clock can have a scout to
        // compare.
        if (event.teamId != firstTeam().id || event.type != u"GAME" || event.date >= kDemoClubNow)
            continue;
        for (const PlayerMatch::Scout& scout : await(ScoutRequests::matchScouts(api.get(), event.id))) {
            SCOPED_TRACE(event.title.toStdString() + " " + scout.id.toStdString());
            const auto detail = await(ScoutRequests::scoutStatistics(api.get(), scout.id));
            const auto& lines = detail.statistics.home.players;
            // The player's own team is looked up on the home side of the statistics. `lines`
            // refers into `detail`, which must stay alive while `line` is used.
            const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                           [&](const PlayerMatch::Statistics::Player& p) { return p.playerNumber == number; });
            // A scout without the player, or one that lists her with no action, promises no
            // touches, so it is neither checked nor counted.
            if (line == lines.cend() || line->totalActions == 0)
                continue;
            ++scouted;
            EXPECT_FALSE(await(ScoutRequests::myTouches(api.get(), scout.id)).touches.isEmpty())
                << "the statistics list " << line->totalActions << " touches of the player";
        }
    }
    // Keeps the test from passing on nothing: if every scout were skipped above, no expectation in
    // the loop would have run.
    EXPECT_GE(scouted, 2) << "older matches as well as the latest";
}

TEST_F(DemoClubAgreement, SquadSideQuestsHallsAndLeagueAgreeWithTheRestOfTheClub) {
    const QString team = firstTeam().id;
    // The player went to both of this week's trainings.
    QStringList attended;
    // Friday is day 5, so fewer than five days back reaches Monday. Tuesday is 3 days back and
    // Thursday 1, both in; last Sunday is 5 days back and out.
    for (const Event& event : backend.world().events)
        if (event.teamId == team && event.type == u"TRAINING" && event.date < kDemoClubNow &&
            event.date.date().daysTo(kDemoClubToday) < kDemoClubToday.dayOfWeek())
            attended << event.id;
    // The pair bonus below is expected to be earned by two trainings, so any other number would
    // make that fact meaningless.
    ASSERT_EQ(attended.size(), 2);
    for (const QString& id : attended) {
        // The generated answer goes first, so that the player has a single answer to each training
        // and not an older one beside the new.
        backend.world().responses.removeIf(
            [&](const devbackend::DemoResponse& r) { return r.eventId == id && r.userId == player().userId; });
        devbackend::DemoResponse going;
        going.eventId = id;
        going.userId = player().userId;
        going.status = ResponseStatus::going;
        // Five days back is Sunday 8 March, before both trainings, so the answer was given in
        // time.
        going.updatedAt = kDemoClubNow.addDays(-5);
        backend.world().responses.append(going);
    }
    // From here on this local hides the fixture's player(), so whatever needs the team member has
    // to come before it.
    auto player = signedIn(playerEmail());
    auto coach = signedIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto squad = await(player->get<SquadHome>("teams/" + team + "/squad"));
    const auto route = await(player->get<SquadRoute>("teams/" + team + "/squad/rally-route"));
    const auto quests = await(player->get<SideQuests::Board>("teams/" + team + "/side-quests"));
    const auto halls = await(coach->get<HallTimes>("club/hall-times"));
    const auto league = await(coach->get<TeamLeague>("teams/" + team + "/league"));

    const Event* nextTraining = nullptr;
    const Event* nextMatch = nullptr;
    // Takes the first hit in list order as the next one, which counts on the world's events being
    // in date order. The pointers refer into that list, so nothing may add or remove events while
    // they are in use.
    for (const Event& event : backend.world().events) {
        if (event.teamId != team || event.date <= kDemoClubNow)
            continue;
        if (!nextTraining && event.type == u"TRAINING")
            nextTraining = &event;
        if (!nextMatch && event.type == u"GAME")
            nextMatch = &event;
    }
    ASSERT_TRUE(nextTraining && nextMatch);
    ASSERT_FALSE(league.upcoming.isEmpty());
    QStringList hallNames;
    for (const HallTimes::Hall& hall : halls.halls)
        hallNames << hall.name;
    // The closure the next training names, and the closure of the plan that lists it.
    const auto closureText = [](const QString& id, const QString& place, const QString& reason, const QString& from,
                                const QString& until) {
        return id + u' ' + place + QStringLiteral(" closed \u00b7 ") + reason + u' ' + from + QStringLiteral("\u2013") + until;
    };
    const std::optional<HallClosureNote>& note = nextTraining->hallClosure;
    // This text differs from the "<no closure>" used below, so a training with no closure on
    // either side fails the comparison instead of matching by accident.
    QString listedBy = QStringLiteral("<not a closure of the plan>");
    for (const HallTimes::Closure& closure : halls.closures)
        for (const HallTimes::AffectedTraining& hit : closure.trainings)
            if (hit.eventId == nextTraining->id)
                listedBy = closureText(closure.id, closure.place, closure.reason, closure.startsOn, closure.endsOn);

    // Both sides of a fact are turned into text, so that one loop can compare them all and a
    // failure prints the two versions next to each other.
    struct Fact {
        const char* what;
        QString one;
        QString other;
    };
    // A missing value becomes a text that shows up in the failure: no token rule reads "+0", and a
    // hall unknown to the plan is set against all the plan's hall names joined by "|". The card's
    // side is the first word of its short effect, so it has to begin with the signed number. Start
    // times are both written in UTC, so a different offset for the same instant is no
    // disagreement.
    const Fact facts[] = {
        {"Ace Serve's tokens: the card and the rules",
         CardDefinition::fromKind(QStringLiteral("ACE_SERVE"))->shortEffect.section(u' ', 0, 0),
         QStringLiteral("+") + QString::number(squad.rules.aceServeTokens.value_or(0))},
        {"the season line says Season once", QStringLiteral("Season ") + quests.season,
         QStringLiteral("Season ") + QString::number(kDemoClubToday.year())},
        {"the pair bonus after two trainings attended",
         QString::number(int(route.pairBonus.state)), QString::number(int(SquadRoute::PairBonus::State::earned))},
        {"the next training's closed hall is a hall of the plan",
         nextTraining->hallClosure ? nextTraining->hallClosure->place : QStringLiteral("<no closure>"),
         nextTraining->hallClosure && hallNames.contains(nextTraining->hallClosure->place)
             ? nextTraining->hallClosure->place
             : hallNames.join(u'|')},
        {"the next training's closure is the one the hall plan lists it under",
         note ? closureText(note->id, note->place, note->reason, note->startsOn, note->endsOn)
              : QStringLiteral("<no closure>"),
         listedBy},
        {"the league's next opponent is the calendar's", QStringLiteral("First Team vs. ") + league.upcoming.first().opponent.name,
         nextMatch->title},
        {"the league's next match starts when the calendar's does",
         league.upcoming.first().startsAt.toUTC().toString(Qt::ISODate), nextMatch->date.toUTC().toString(Qt::ISODate)},
    };
    // Expectations and not assertions, so one disagreement does not hide the others.
    for (const Fact& fact : facts)
        EXPECT_EQ(fact.one, fact.other) << fact.what;
}
