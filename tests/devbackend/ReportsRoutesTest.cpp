// The development backend's statistics reports, driven by the report store: numbers
// that add up from the demo scouts, a match and a set, a sentence, the rallies behind a
// number made into a video review, the counted scout of a match with two scouts, and
// the season's days; and what a player may not change.
#include "DevBackendFixture.h"
#include "reports/ReportStore.h"
#include "ReportsDemo.h"

#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;
using namespace Report;

namespace {

// Every test builds its own world, so changes one test makes never reach another. Declaration
// order matters: members are initialised top down, so the lines exist before the backend that
// prints into them, and the backend exists before the clients that ask for its origin.
struct ReportsWorld {
    PrintedLines printed;
    std::unique_ptr<DevBackend> backend;
    Client coach;
    Client player;
    QString team;

    ReportsWorld()
        : backend(std::make_unique<DevBackend>(devbackendtest::printingInto(printed))), coach(backend->origin()),
          player(backend->origin()) {
        const DemoWorld& world = backend->world();
        team = world.teams.first().id;
        // Signing in needs the code the backend printed. It is handed over as a callback rather
        // than a value, because no code has been printed yet when the call is made.
        coach.signIn(DemoWorld::coachEmail, [this] { return printed.codeFor(DemoWorld::coachEmail); });
        QString email;
        // Takes the first member who is not a coach and has an email; the `email.isEmpty()` test
        // keeps later members from replacing that choice.
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && world.person(member.userId) && world.person(member.userId)->email &&
                email.isEmpty())
                email = *world.person(member.userId)->email;
        player.signIn(email, [this, email] { return printed.codeFor(email); });
    }

    // Builds a fresh store on the same team for either client. The pointer to the error list is
    // captured as it is, so the list must outlive the store: declare it first. With null, reported
    // errors are dropped.
    std::unique_ptr<ReportStore> store(Client& client, Kind kind, QList<QString>* errors = nullptr) {
        return std::make_unique<ReportStore>(team, client.api.get(), kind, [errors](std::exception_ptr e) {
            if (errors)
                *errors << APIError::userMessage(e);
        });
    }
};

// Counts touches by their quality, so that the result can be held against the separately reported
// total.
qint64 sumOfQualities(const SkillNumbers& numbers) {
    qint64 sum = 0;
    for (const auto& [quality, count] : numbers.qualities)
        sum += count;
    return sum;
}

} // namespace

TEST(DevBackendReports, NumbersAddUpAcrossKindsScopesAndSentences) {
    ReportsWorld w;
    QList<QString> errors;
    auto reports = w.store(w.coach, Kind::boxScore, &errors);

    await(reports->load());
    ASSERT_TRUE(reports->boxScore()) << errors.join("; ").toStdString();
    // A copy, not a reference: the same store loads other scopes below, and the season's totals
    // are still needed for comparison then.
    const BoxScore season = *reports->boxScore();
    EXPECT_EQ(season.frame.scope, Report::Scope::season);
    EXPECT_TRUE(season.frame.canChooseScouts);
    ASSERT_FALSE(season.players.isEmpty());
    qint64 kills = 0;
    // The players' lines must account for all of the team's kills. A kill credited to nobody, or
    // to two players, would make the sums differ.
    for (const auto& line : season.players)
        kills += line.numbers.attack.kills;
    EXPECT_EQ(kills, season.total.attack.kills);
    EXPECT_GT(season.total.attack.total, 0);
    // The match with a DataVolley import beside the coach's scout waits for the coach.
    ASSERT_EQ(season.frame.matchesNeedingChoice().size(), 1);
    const QString waiting = season.frame.matchesNeedingChoice().first().eventId;
    ASSERT_GE(season.frame.countedMatches().size(), 1);
    const QString counted = season.frame.countedMatches().first().eventId;
    EXPECT_EQ(reports->seasonMatches(), season.frame.matches);

    // One match and its second set.
    reports->setScope(ReportStore::Scope::match(counted));
    // Scope and set are both put in place before the one load that follows, so the report is
    // checked for the two together.
    reports->setSetNumber(2);
    await(reports->load());
    EXPECT_EQ(reports->boxScore()->frame.scope, Report::Scope::match);
    EXPECT_EQ(reports->boxScore()->frame.setNumber, 2);
    // Strictly less: the season also holds serves from outside this one set. Equal numbers would
    // mean that the narrowing had no effect.
    EXPECT_LT(reports->boxScore()->total.serve.total, season.total.serve.total);
    EXPECT_EQ(reports->selectedMatch()->eventId, counted);

    // Attacks of one player after their serve, by rotation.
    const Cell::Person shooter = reports->knownPlayers().first();
    Sentence sentence(Kind::attack);
    sentence.player = shooter.key;
    sentence.playerName = shooter.name;
    sentence.after = Sentence::Step{SentenceTeam::them, ScoutSkill::serve, {}};
    sentence.groupBy = Sentence::Group::rotation;
    // Undoes the narrowing to one match and its second set, which the store would otherwise still
    // carry into the sentence.
    reports->setScope(ReportStore::Scope::season());
    reports->setSetNumber(std::nullopt);
    await(reports->setSentence(sentence));
    ASSERT_TRUE(reports->sentenceReport()) << errors.join("; ").toStdString();
    qint64 rows = 0;
    // The loop runs over a named copy, so the rows stay alive for its whole length however
    // `sentenceReport()` hands its result back.
    const SentenceReport byRotation = *reports->sentenceReport();
    for (const auto& row : byRotation.rows) {
        EXPECT_TRUE(row.key.startsWith("rotation-"));
        rows += row.numbers.total;
    }
    // Grouping must split the touches without loss or overlap: with rows of 4, 3 and 5 the total
    // has to be 12.
    EXPECT_EQ(rows, reports->sentenceReport()->total.total);
    EXPECT_EQ(sumOfQualities(reports->sentenceReport()->total), reports->sentenceReport()->total.total);
    EXPECT_FALSE(reports->zones()); // a step: no zone map

    // The plain serve report has its zone map.
    await(reports->setSentence(Sentence(Kind::serve)));
    ASSERT_TRUE(reports->skillReport());
    ASSERT_TRUE(reports->zones());
    // The sum starts with the touches that have no end zone, since no zone line holds them. With 3
    // of those and lines of 5 and 4, the total must be 12.
    qint64 landed = reports->zones()->withoutEnd;
    const ZoneMap zones = *reports->zones();
    for (const ZoneLine& line : zones.end)
        landed += line.numbers.total;
    EXPECT_EQ(landed, reports->skillReport()->total.total);

    // Point differential and side-out add up over their columns and rotations.
    await(reports->setSentence(Sentence(Kind::pointDifferential)));
    ASSERT_TRUE(reports->pointDifferential());
    qint64 won = 0;
    const PointDifferential differential = *reports->pointDifferential();
    for (const Points& column : differential.columns)
        won += column.points;
    EXPECT_EQ(won, reports->pointDifferential()->total.points);
    await(reports->setSentence(Sentence(Kind::sideOut)));
    ASSERT_TRUE(reports->sideOut());
    // Receptions that belong to no rotation are reported apart, so they start the sum; the
    // rotations alone could fall short of the total.
    qint64 received = reports->sideOut()->unassigned.received;
    const SideOutReport sideOut = *reports->sideOut();
    for (const RotationNumbers& rotation : sideOut.rotations)
        received += rotation.received;
    EXPECT_EQ(received, reports->sideOut()->total.received);
    await(reports->setSentence(Sentence(Kind::defense)));
    ASSERT_TRUE(reports->defense());
    EXPECT_GT(reports->defense()->total.attacks, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_FALSE(waiting.isEmpty());
}

TEST(DevBackendReports, ANumbersRalliesBecomeAVideoReview) {
    ReportsWorld w;
    auto reports = w.store(w.coach, Kind::attack);
    await(reports->load());
    ASSERT_TRUE(reports->skillReport());
    // A match counted by a published scout: a draft's rallies make no review.
    std::optional<QString> published;
    // There is no break, so the last match that fits is the one used. A match may also be counted
    // by a draft or an import, which is why both the kind and the progress are tested.
    for (const Match& match : reports->skillReport()->frame.countedMatches())
        if (match.counted && match.counted->kind == CandidateKind::scout && !match.counted->inProgress)
            published = match.eventId;
    ASSERT_TRUE(published);
    reports->setScope(ReportStore::Scope::match(*published));
    await(reports->load());
    ASSERT_TRUE(reports->skillReport());
    // Kept as a local copy because the search below returns an iterator into it, which must stay
    // valid until the line has been read.
    const QList<PersonLine<SkillNumbers>> players = reports->skillReport()->players;
    const auto scorer = std::find_if(players.cbegin(), players.cend(),
                                     [](const auto& l) { return l.numbers.count(ScoutQuality::perfect) > 0; });
    ASSERT_NE(scorer, players.cend());
    const auto line = *scorer;
    // The cell stands for the number a reader would tap: one player's perfect attacks. Its title
    // is also what the review is expected to be called.
    const Cell cell =
        Cell::skill(ScoutSkill::attack, {ScoutQuality::perfect}, {}, Cell::Person(line), QStringLiteral("Kills"));
    const TouchList list = await(reports->touches(cell));
    ASSERT_FALSE(list.results.isEmpty());
    qint64 matched = 0;
    // `matched` holds positions in the result's `touches`, not touches. With `matched` of {2},
    // only `touches[2]` has to be this player's kill; the other touches of the result are not
    // checked.
    for (const auto& result : list.results)
        for (qint64 at : result.matched) {
            const auto& touch = result.touches.at(at);
            EXPECT_EQ(touch.skill, ScoutSkill::attack);
            EXPECT_EQ(touch.quality, ScoutQuality::perfect);
            EXPECT_EQ(touch.playerNumber, line.number);
            ++matched;
        }
    // Ties the list to the number it came from: a kill missing from the touches, or listed twice,
    // shows up here.
    EXPECT_EQ(matched, line.numbers.count(ScoutQuality::perfect));
    EXPECT_TRUE(list.canCreateReview);

    const VideoReview review = await(reports->makeReview(cell, list));
    EXPECT_FALSE(review.id.isEmpty());
    EXPECT_EQ(review.title, cell.title);
    EXPECT_EQ(review.scoutIds, list.reviewScoutIds);

    // The rallies the team served are no touches of one player: no review.
    const TouchList rallies = await(reports->touches(Cell::sideOut(std::nullopt, true, Cell::Phase::served, "Srv")));
    // Makes sure the refusal below is not simply due to an empty list.
    EXPECT_FALSE(rallies.results.isEmpty());
    EXPECT_THROW(await(reports->makeReview(Cell::sideOut(std::nullopt, true, Cell::Phase::served, "Srv"), rallies)), APIError);
}

TEST(DevBackendReports, TheCoachChoosesTheCountedScoutAndTheSeasonDays) {
    ReportsWorld w;
    auto coach = w.store(w.coach, Kind::boxScore);
    await(coach->load());
    ASSERT_EQ(coach->boxScore()->frame.matchesNeedingChoice().size(), 1);
    const QString match = coach->boxScore()->frame.matchesNeedingChoice().first().eventId;

    const CountedScout before = await(coach->countedScout(match));
    ASSERT_EQ(before.candidates.size(), 2);
    EXPECT_FALSE(before.chosen);
    EXPECT_TRUE(before.canChoose);
    // This iterator points into `before.candidates` and is used again when the coach chooses, so
    // `before` has to stay in scope until then.
    const auto imported = std::find_if(before.candidates.cbegin(), before.candidates.cend(),
                                       [](const Candidate& c) { return c.source == PlayerMatch::Source::dvw; });
    ASSERT_NE(imported, before.candidates.cend());

    // The demo's first match counts the player's scout still being recorded, as the coach chose.
    ASSERT_EQ(coach->boxScore()->frame.matchesStillBeingScouted().size(), 1);
    const QString running = coach->boxScore()->frame.matchesStillBeingScouted().first().eventId;
    const CountedScout chosen = await(coach->countedScout(running));
    EXPECT_TRUE(chosen.chosen);
    ASSERT_TRUE(chosen.counted);
    EXPECT_EQ(chosen.counted->kind, CandidateKind::draft);

    // A player sees the candidates but may not choose.
    auto player = w.store(w.player, Kind::boxScore);
    EXPECT_FALSE(await(player->countedScout(match)).canChoose);
    // Caught by hand instead of with `EXPECT_THROW`, because the kind of the error matters too:
    // any other `APIError` would fail the check.
    try {
        await(player->chooseCountedScout(std::nullopt, match));
        ADD_FAILURE() << "a player chose";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::accessDenied);
    }

    const CountedScout after = await(coach->chooseCountedScout(Ref{imported->kind, imported->id}, match));
    EXPECT_TRUE(after.chosen);
    EXPECT_EQ(after.counted, (Ref{imported->kind, imported->id}));
    // No load comes between the choice and this check, so the awaited choice itself must have
    // brought the store's box score up to date.
    EXPECT_TRUE(coach->boxScore()->frame.matchesNeedingChoice().isEmpty());
    const auto nowCounted = coach->boxScore()->frame.countedMatches();
    const auto counted = std::find_if(nowCounted.cbegin(), nowCounted.cend(), [&](const Match& m) { return m.eventId == match; });
    ASSERT_NE(counted, nowCounted.cend());
    ASSERT_TRUE(counted->counted);
    EXPECT_EQ(counted->counted->source, PlayerMatch::Source::dvw);
    // This id is not among the match's candidates, so a well-formed reference alone is not enough
    // to be accepted.
    EXPECT_THROW(await(coach->chooseCountedScout(Ref{CandidateKind::scout, "elsewhere"}, match)), APIError);

    // Season days: saved as calendar days, read back unchanged, and back to July to June.
    await(coach->saveSeason(QDate(2020, 8, 1), QDate(2040, 5, 31)));
    ASSERT_TRUE(coach->season());
    EXPECT_EQ(coach->season()->source, Season::Source::team);
    EXPECT_EQ(dayFromText(coach->season()->startsOn), QDate(2020, 8, 1));
    EXPECT_EQ(dayFromText(coach->season()->endsOn), QDate(2040, 5, 31));
    EXPECT_THROW(await(coach->saveSeason(QDate(2040, 8, 1), QDate(2020, 5, 31))), APIError);
    // Even giving no days, which puts the standard season back, is refused to a player.
    EXPECT_THROW(await(player->saveSeason(std::nullopt, std::nullopt)), APIError);
    await(coach->saveSeason(std::nullopt, std::nullopt));
    EXPECT_EQ(coach->season()->source, Season::Source::standard);
    // Cuts off the four digits of the year, so "2031-07-01" leaves "-07-01" and the check holds in
    // whatever year it runs.
    EXPECT_EQ(coach->season()->startsOn.mid(4), "-07-01");
}

TEST(DevBackendReports, OtherTeamsAndUnreadableQueriesAreRefused) {
    ReportsWorld w;
    const QString otherTeam = w.backend->world().teams.last().id;
    ASSERT_NE(otherTeam, w.team);
    // Asked of the world rather than assumed: if the coach is also a member of the last team, the
    // row expecting a 404 there is left out. Without a verified account the lookup uses an empty
    // id.
    const bool coachInOther = w.backend->world().member(otherTeam, w.coach.api->tokens()->verifiedAccountID.value_or(QString()));
    struct Row {
        const char* name;
        QString path;
        int status;
    };
    // Two kinds of refusal: 404 where the address names something that is not there, 400 where the
    // report exists but its query cannot be answered.
    std::vector<Row> rows{
        {"unknown word", "teams/" + w.team + "/reports/fines", 404},
        {"sentence without grouping", "teams/" + w.team + "/reports/sentence?skill=attack", 400},
        {"touches of nothing", "teams/" + w.team + "/reports/touches?skill=Q", 400},
        {"set that does not exist", "teams/" + w.team + "/reports/box-score?eventId=x&set=9", 404},
    };
    if (!coachInOther)
        rows.push_back({"another team", "teams/" + otherTeam + "/reports/box-score", 404});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // Goes through the client's API directly, as the paths are written by hand instead of
            // being built by a store.
            await(w.coach.api->request<QJsonObject>(row.path, QStringLiteral("GET")));
            ADD_FAILURE() << "answered";
        } catch (const APIError& error) {
            EXPECT_EQ(error.status(), row.status);
        }
    }
}

// A kill the opponent's dig error closed (the app makes "attack, then their dig error" a kill)
// scores for the kill: K and Pts count it alike, not the opponent's error.
TEST(DevBackendReports, AKillTheOpponentsDigErrorClosedScoresForTheKill) {
    using devbackend::reports::DemoRally;
    using devbackend::reports::DemoScout;
    using devbackend::reports::DemoTouch;
    DemoScout scout;
    scout.id = QStringLiteral("s1");
    scout.eventId = QStringLiteral("m1");
    DemoRally rally;
    rally.won = true;
    rally.us = 1;
    const auto touch = [](bool ours, std::optional<qint64> player, ScoutSkill skill, ScoutQuality quality) {
        DemoTouch t;
        t.ours = ours;
        t.player = player;
        t.skill = skill;
        t.quality = quality;
        return t;
    };
    // Their serve, our reception by 7, our perfect attack by 9, then their dig error. The rally's
    // last touch is thus an opponent's error, and a count that looked at that touch alone would
    // credit the wrong source.
    rally.touches = {touch(false, std::nullopt, ScoutSkill::serve, ScoutQuality::ok),
                     touch(true, 7, ScoutSkill::reception, ScoutQuality::positive),
                     touch(true, 9, ScoutSkill::attack, ScoutQuality::perfect),
                     touch(false, std::nullopt, ScoutSkill::dig, ScoutQuality::error)};
    scout.rallies = {rally};
    devbackend::reports::Counted counted;
    // The entry keeps a pointer to `scout`, which therefore has to outlive both reports computed
    // below.
    counted.scouts = {devbackend::reports::CountedRallies{scout.eventId, QStringLiteral("Us vs. Them"), QDateTime(), &scout}};
    // The roster is empty although 7 and 9 touched the ball, so the totals checked here must not
    // depend on the players being known.
    const BoxScore box = devbackend::reports::boxScore(counted, devbackend::reports::Roster{}, Frame{});
    EXPECT_EQ(box.total.attack.kills, 1);
    EXPECT_EQ(box.total.points, 1) << "the kill is a point won by the team's own action";
    const PointDifferential points = devbackend::reports::pointDifferential(counted, devbackend::reports::Roster{}, false, Frame{});
    // The single won rally is booked under one source: 1 for the kill and 0 for the opponent's
    // error, never 1 for both.
    EXPECT_EQ(points.total.wonCount(WonSource::kill), 1);
    EXPECT_EQ(points.total.wonCount(WonSource::opponentError), 0);
}
