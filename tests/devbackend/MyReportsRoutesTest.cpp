// The development backend's saved reports, driven by the saved-reports store: the
// coach's demo reports, a new one saved, changed and shared, what a player of the team
// then sees, and what neither may do.
#include "DevBackendFixture.h"
#include "reports/ReportStore.h"
#include "scouting/library/MyReportsStore.h"

#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Keeps the order of the list, so comparing the result with an expected list checks the sorting as
// well as the content.
QStringList myReportsNames(const QList<MyReport>& reports) {
    QStringList names;
    for (const MyReport& report : reports)
        names << report.name;
    return names;
}

} // namespace

TEST(DevBackendMyReports, SavedReportsAreKeptChangedSharedAndDeleted) {
    // Declared before the backend that prints into it, so it is destroyed after it; the sign-ins
    // below are handed the same lines.
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoWorld& world = backend.world();
    const DemoTeam& team = world.teams.first();
    QString playerEmail;
    // The emptiness test makes the first active non-coach with an e-mail win; later matches leave
    // the address alone.
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && playerEmail.isEmpty())
            playerEmail = *world.person(member.userId)->email;
    ASSERT_FALSE(playerEmail.isEmpty());
    QString match;
    // With no break, the last past game in the world's order wins, measured against the real
    // clock.
    for (const Event& event : world.events)
        if (event.teamId == team.id && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    ASSERT_FALSE(match.isEmpty());

    auto coachAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto playerAPI = signedInAPI(backend, printed, playerEmail);
    // Both stores take a raw pointer to their API, so the owners above must outlive them. Each
    // store signs in as a different account on the same team, and the player's sees the coach's
    // changes only after another load().
    MyReportsStore coach(team.id, coachAPI.get());
    MyReportsStore player(team.id, playerAPI.get());

    // The demo: the coach's three reports, one of them shared with the team.
    await(coach.load());
    ASSERT_TRUE(coach.loaded());
    EXPECT_EQ(coach.mine().size(), 3);
    EXPECT_TRUE(coach.fromCoach().isEmpty());
    await(player.load());
    EXPECT_TRUE(player.mine().isEmpty());
    ASSERT_EQ(player.fromCoach().size(), 1);
    // A copy, because the later loads replace the player's list while this report is still needed.
    const MyReport demoShared = player.fromCoach().first();
    EXPECT_TRUE(demoShared.sharedAt && demoShared.sharedNote && demoShared.author && demoShared.author->name);
    EXPECT_EQ(demoShared.summary().section(QStringLiteral(" \u00B7 "), 0, 0), "Receptions of everyone by player");

    // A report of the shown match and set, saved, renamed and shared.
    ReportStore shown(team.id, coachAPI.get(), Report::Kind::attack, nullptr);
    shown.setScope(ReportStore::Scope::match(match));
    shown.setSetNumber(3);
    const MyReport saved = await(coach.save(QStringLiteral("Attacks in set 3"), shown));
    EXPECT_EQ(saved.eventId, match);
    EXPECT_EQ(saved.setNumber, 3);
    EXPECT_EQ(saved.matchTitle, world.event(match)->title);
    EXPECT_EQ(coach.mine().first().id, saved.id);

    // The set number is cleared along with the match; the update then has to empty the event,
    // title and set saved before, yet keep the name, which is not passed again.
    shown.setScope(ReportStore::Scope::season());
    shown.setSetNumber(std::nullopt);
    const MyReport seasonWide = await(coach.update(saved, shown));
    EXPECT_FALSE(seasonWide.eventId || seasonWide.matchTitle || seasonWide.setNumber);
    EXPECT_EQ(seasonWide.name, "Attacks in set 3");

    // The note comes back without its outer spaces.
    const MyReport shared = await(coach.share(seasonWide, QStringLiteral("  Watch the line shots. ")));
    EXPECT_EQ(shared.sharedNote, "Watch the line shots.");
    await(player.load());
    // The report just shared stands ahead of the demo's.
    EXPECT_EQ(myReportsNames(player.fromCoach()), QStringList({"Attacks in set 3", demoShared.name}));

    // Stopping sharing takes it out of the team's list; a player cannot touch it.
    MyReportInput stop;
    // Only the sharing flag is set here, and turning it off also clears the note and the author.
    stop.shared = false;
    const MyReport withdrawn = await(coach.update(shared, stop));
    EXPECT_FALSE(withdrawn.sharedAt || withdrawn.sharedNote || withdrawn.author);
    await(player.load());
    EXPECT_EQ(player.fromCoach().size(), 1);
    // Being able to read a shared report does not let the player delete it.
    EXPECT_THROW(await(player.deleteReport(demoShared)), APIError);
    EXPECT_THROW(await(player.save(QStringLiteral("   "), shown)), APIError);

    // The copy from the first save still identifies the report after its updates, and the count
    // returns from four to the demo's three.
    await(coach.deleteReport(saved));
    await(coach.load());
    EXPECT_EQ(coach.mine().size(), 3);
    EXPECT_FALSE(std::any_of(coach.mine().cbegin(), coach.mine().cend(),
                             [&](const MyReport& r) { return r.id == saved.id; }));

    // Another team's reports are not the player's to read.
    const QString playerID = *playerAPI->tokens()->verifiedAccountID;
    const auto other = std::find_if(world.teams.cbegin(), world.teams.cend(),
                                    [&](const DemoTeam& t) { return !world.member(t.id, playerID); });
    ASSERT_NE(other, world.teams.cend());
    MyReportsStore elsewhere(other->id, playerAPI.get());
    await(elsewhere.load());
    // A refused load does not throw, unlike the delete above: the store keeps the error and stays
    // unloaded.
    EXPECT_TRUE(elsewhere.error());
    EXPECT_FALSE(elsewhere.loaded());
}
