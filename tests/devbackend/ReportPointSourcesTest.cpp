// Where the point differential says each point came from. A match written as a scouting
// file writes it, both sides' contacts: after the touch that decided a rally the losing
// side's contacts of that play follow (the reception on an ace, the block and dig on a
// kill, the cover on a stuff block). Every source of every column, the players' credits
// and the rallies behind each source are compared with counts made here from who decided
// each rally.
#include "DevBackendFixture.h"
#include "PublishedDocument.h"
#include "reports/ReportStore.h"

#include <gtest/gtest.h>
#include <map>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::FilePlayer;
using devbackendtest::FileRally;
using devbackendtest::FileTouch;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using namespace Report;

namespace {

using S = ScoutSkill;
using Q = ScoutQuality;

FileTouch ourTouch(S skill, Q quality, int who) {
    return {true, skill, quality, who};
}
FileTouch theirTouch(S skill, Q quality) {
    return {false, skill, quality, -1};
}

// A rally with what decided it: the source it counts under, the touch that decided it
// and the touch of ours credited with the point (-1: none of ours).
struct DecidedRally {
    FileRally rally;
    std::variant<WonSource, LostSource> source;
    qsizetype decidedBy;
    qsizetype credited;
};

FileRally fileRally(qint64 set, QList<FileTouch> touches, bool won, std::optional<qsizetype> pointAt = std::nullopt) {
    return {set, std::move(touches), won, pointAt};
}

constexpr bool kWon = true;
constexpr bool kLost = false;

// Two sets; players 0 to 2 are ours.
const QList<DecidedRally> kDecidedRallies = {
    // Set 1.
    {fileRally(1, {ourTouch(S::serve, Q::perfect, 0), theirTouch(S::reception, Q::error)}, kWon), WonSource::ace, 0, 0},
    {fileRally(1, {theirTouch(S::serve, Q::perfect), ourTouch(S::reception, Q::error, 1)}, kLost), LostSource::opponentAce, 0, -1},
    {fileRally(1, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 1), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::perfect, 0),
          theirTouch(S::block, Q::error)}, kWon),
     WonSource::kill, 3, 3},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 2), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::perfect),
          ourTouch(S::block, Q::error, 1), ourTouch(S::dig, Q::error, 2)}, kLost),
     LostSource::opponentKill, 3, -1},
    {fileRally(1, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 1), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::poor, 0),
          theirTouch(S::block, Q::perfect), ourTouch(S::dig, Q::error, 1)}, kLost),
     LostSource::blocked, 4, 3},
    {fileRally(1, {ourTouch(S::serve, Q::error, 2)}, kLost), LostSource::serveError, 0, 0},
    {fileRally(1, {theirTouch(S::serve, Q::error)}, kWon), WonSource::opponentError, 0, -1},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::ok),
          ourTouch(S::block, Q::perfect, 1), theirTouch(S::dig, Q::error)}, kWon),
     WonSource::block, 4, 4},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::error)}, kWon),
     WonSource::opponentError, 3, -1},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::ok),
          ourTouch(S::dig, Q::ok, 2), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::error, 1)}, kLost),
     LostSource::attackError, 6, 6},
    {fileRally(1, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::error, 2)}, kLost), LostSource::receptionError, 1, 1},
    {fileRally(1, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 1), ourTouch(S::set, Q::error, 2)}, kLost),
     LostSource::otherError, 2, 2},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 2), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::ok),
          ourTouch(S::block, Q::error, 0)}, kLost),
     LostSource::blockError, 4, 4},
    {fileRally(1, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok)}, kLost), LostSource::other, -1, -1},
    // Set 2.
    {fileRally(2, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 1), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::ok, 0),
          theirTouch(S::dig, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::perfect), ourTouch(S::dig, Q::error, 1)}, kLost),
     LostSource::opponentKill, 6, -1},
    {fileRally(2, {ourTouch(S::serve, Q::ok, 2), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::poor),
          ourTouch(S::block, Q::perfect, 0), theirTouch(S::dig, Q::error)}, kWon),
     WonSource::block, 4, 4},
    {fileRally(2, {ourTouch(S::serve, Q::perfect, 1), theirTouch(S::reception, Q::error)}, kWon), WonSource::ace, 0, 0},
    {fileRally(2, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 0), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::ok, 1),
          theirTouch(S::dig, Q::ok), theirTouch(S::set, Q::ok), theirTouch(S::attack, Q::ok), ourTouch(S::dig, Q::ok, 2),
          ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::perfect, 0)}, kWon),
     WonSource::kill, 9, 9},
    {fileRally(2, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok)}, kWon), WonSource::other, -1, -1},
    {fileRally(2, {theirTouch(S::serve, Q::perfect), ourTouch(S::reception, Q::negative, 2)}, kLost), LostSource::opponentAce, 0, -1},
    {fileRally(2, {ourTouch(S::serve, Q::ok, 0), theirTouch(S::reception, Q::ok), theirTouch(S::set, Q::ok),
                   theirTouch(S::attack, Q::perfect)}, kLost),
     LostSource::opponentKill, 3, -1},
    // The file puts the point at the deciding touch, not after the contacts that follow it.
    {fileRally(2, {theirTouch(S::serve, Q::ok), ourTouch(S::reception, Q::ok, 1), ourTouch(S::set, Q::ok, 2), ourTouch(S::attack, Q::perfect, 0),
          theirTouch(S::dig, Q::error)}, kWon, 3),
     WonSource::kill, 3, 3},
};

// The counts a column should show.
struct SourceCounts {
    std::map<WonSource, qint64> won;
    std::map<LostSource, qint64> lost;
    qint64 points = 0;
    qint64 pointsLost = 0;
};

void countRally(SourceCounts& counts, const DecidedRally& r) {
    if (const auto* source = std::get_if<WonSource>(&r.source)) {
        ++counts.won[*source];
        ++counts.points;
    } else {
        ++counts.lost[std::get<LostSource>(r.source)];
        ++counts.pointsLost;
    }
}

void expectColumn(const Points& got, const SourceCounts& want) {
    for (const WonSource source : allWonSources) {
        const auto it = want.won.find(source);
        EXPECT_EQ(got.wonCount(source), it == want.won.end() ? 0 : it->second) << rawValue(source).toStdString();
    }
    for (const LostSource source : allLostSources) {
        const auto it = want.lost.find(source);
        EXPECT_EQ(got.lostCount(source), it == want.lost.end() ? 0 : it->second) << rawValue(source).toStdString();
    }
    EXPECT_EQ(got.points, want.points);
    EXPECT_EQ(got.pointsLost, want.pointsLost);
    EXPECT_EQ(got.differential, want.points - want.pointsLost);
}

} // namespace

TEST(ReportPointSources, EveryPointCountsUnderTheTouchThatDecidedItsRally) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const DemoWorld& world = backend.world();
    const devbackend::DemoTeam& team = world.teams.first();
    const QStringList matches = devbackendtest::startedMatchesOf(world.events, team.id, backend.now());
    ASSERT_GE(matches.size(), 3);
    const QString match = matches[2];

    QList<FilePlayer> players;
    QList<const TeamMember*> members;
    for (const TeamMember& member : team.members)
        if (member.jerseyNumber && players.size() < 3 && member.role == u"PLAYER") {
            players.append({*member.jerseyNumber, member.userId, member.user.name.value_or(QString()), false});
            members.append(&member);
        }
    ASSERT_EQ(players.size(), 3);
    QList<FileRally> rallies;
    for (const DecidedRally& r : kDecidedRallies)
        rallies.append(r.rally);
    const QString published = devbackendtest::publishDocument(
        api.get(), match, devbackendtest::fileDocument(team.name, QStringLiteral("Valley Blockers"), players, rallies));

    // The counts of the rallies: per set, for the match, and each player's credits.
    std::map<qint64, SourceCounts> perSet;
    SourceCounts whole;
    std::map<int, PlayerPoints> credits;
    std::map<QString, qint64> rallyCount; // per source's query value
    qint64 firstBallSideOuts = 0;
    for (const DecidedRally& r : kDecidedRallies) {
        countRally(perSet[r.rally.setNumber], r);
        countRally(whole, r);
        const bool won = std::holds_alternative<WonSource>(r.source);
        if (r.credited >= 0) {
            const FileTouch& t = r.rally.touches[r.credited];
            ASSERT_TRUE(t.ours);
            PlayerPoints& p = credits[t.who];
            (won ? p.points : p.errors) += 1;
            p.differential = p.points - p.errors;
        }
        const bool received = !r.rally.touches.isEmpty() && !r.rally.touches.first().ours;
        if (received && won && std::get<WonSource>(r.source) == WonSource::kill) {
            qint64 ownAttacks = 0;
            for (qsizetype i = 0; i <= r.decidedBy; ++i)
                ownAttacks += r.rally.touches[i].ours && r.rally.touches[i].skill == S::attack;
            firstBallSideOuts += ownAttacks == 1;
        }
    }

    QList<QString> errors;
    ReportStore reports(team.id, api.get(), Kind::pointDifferential,
                        [&errors](std::exception_ptr e) { errors << APIError::userMessage(e); });
    // A season around the demo's weeks, whatever the day the test runs on.
    const QDate today = backend.now().toUTC().date();
    await(reports.saveSeason(today.addDays(-60), today.addDays(60)));
    reports.setScope(ReportStore::Scope::match(match));
    await(reports.load());
    ASSERT_TRUE(reports.pointDifferential()) << errors.join("; ").toStdString();
    ASSERT_TRUE(reports.selectedMatch() && reports.selectedMatch()->counted);
    EXPECT_EQ(reports.selectedMatch()->counted->id, published);
    const PointDifferential match_ = *reports.pointDifferential();

    // Match scope: a column per set, and the whole match.
    ASSERT_EQ(match_.columns.size(), 2);
    for (const Points& column : match_.columns) {
        ASSERT_TRUE(column.setNumber);
        SCOPED_TRACE("set " + std::to_string(*column.setNumber));
        expectColumn(column, perSet.at(*column.setNumber));
    }
    {
        SCOPED_TRACE("match");
        expectColumn(match_.total, whole);
    }
    // One set only.
    for (const qint64 set : {1, 2}) {
        SCOPED_TRACE("set " + std::to_string(set) + " alone");
        reports.setSetNumber(set);
        await(reports.load());
        ASSERT_TRUE(reports.pointDifferential());
        expectColumn(reports.pointDifferential()->total, perSet.at(set));
    }
    reports.setSetNumber(std::nullopt);
    await(reports.load());

    // The players: what their own touches won and gave away, and nothing for the contacts
    // after a touch of theirs decided the rally. Their sum is the team row the table shows.
    PlayerPoints summed;
    for (int who = 0; who < 3; ++who) {
        SCOPED_TRACE(players[who].firstName.toStdString());
        const auto line = std::find_if(match_.players.cbegin(), match_.players.cend(),
                                       [&](const auto& l) { return l.key == members[who]->id; });
        ASSERT_NE(line, match_.players.cend());
        const PlayerPoints want = credits[who];
        EXPECT_EQ(line->numbers.points, want.points);
        EXPECT_EQ(line->numbers.errors, want.errors);
        EXPECT_EQ(line->numbers.differential, want.differential);
        summed.points += line->numbers.points;
        summed.errors += line->numbers.errors;
    }
    EXPECT_EQ(summed.points, match_.total.actionPoints());
    EXPECT_EQ(summed.errors, match_.total.errorPoints());

    // The box score credits the same points and errors.
    await(reports.setSentence(Sentence(Kind::boxScore)));
    const std::optional<BoxScore> boxScore = reports.boxScore(); // a copy: the store hands out values
    ASSERT_TRUE(boxScore);
    for (int who = 0; who < 3; ++who) {
        SCOPED_TRACE(players[who].firstName.toStdString());
        const auto& lines = boxScore->players;
        const auto line =
            std::find_if(lines.cbegin(), lines.cend(), [&](const auto& l) { return l.key == members[who]->id; });
        ASSERT_NE(line, lines.cend());
        EXPECT_EQ(line->numbers.points, credits[who].points);
        EXPECT_EQ(line->numbers.pointErrors, credits[who].errors);
    }
    EXPECT_EQ(reports.boxScore()->total.points, summed.points);
    EXPECT_EQ(reports.boxScore()->total.pointErrors, summed.errors);

    // Side-out: won on the first attack after the reception.
    await(reports.setSentence(Sentence(Kind::sideOut)));
    ASSERT_TRUE(reports.sideOut());
    EXPECT_EQ(reports.sideOut()->total.firstBallSideOuts, firstBallSideOuts);

    // Defence, what became of their nine attacks: dug twice (the counter-attacks), dug in
    // error twice (also the kill that went off our block first), a kill not dug, blocked
    // twice (our stuff blocks), and no dig twice (their attack error, and the one our block
    // touched out).
    await(reports.setSentence(Sentence(Kind::defense)));
    ASSERT_TRUE(reports.defense());
    const DefenseNumbers defense = reports.defense()->total;
    EXPECT_EQ(defense.attacks, 9);
    EXPECT_EQ(defense.dug, 2);
    EXPECT_EQ(defense.digError, 2);
    EXPECT_EQ(defense.notDug, 1);
    EXPECT_EQ(defense.blocked, 2);
    EXPECT_EQ(defense.noDig, 2);

    // The rallies behind each source: those that counted under it, pointing at the touch
    // that decided them (ours where ours is credited).
    for (const DecidedRally& r : kDecidedRallies) {
        const bool isWon = std::holds_alternative<WonSource>(r.source);
        ++rallyCount[isWon ? QStringLiteral("won=") + rawValue(std::get<WonSource>(r.source))
                           : QStringLiteral("lost=") + rawValue(std::get<LostSource>(r.source))];
    }
    auto checkCell = [&](const Cell& cell, const QString& id) {
        SCOPED_TRACE(id.toStdString());
        const TouchList list = await(reports.touches(cell));
        EXPECT_EQ(list.results.size(), rallyCount[id]);
        for (const TouchList::Result& result : list.results) {
            // Rally numbers restart each set; find the rally of the table.
            qsizetype seen = 0;
            const DecidedRally* row = nullptr;
            for (const DecidedRally& r : kDecidedRallies)
                if (r.rally.setNumber == result.setNumber && ++seen == result.rallyNumber)
                    row = &r;
            ASSERT_TRUE(row);
            ASSERT_TRUE(result.focus);
            EXPECT_EQ(*result.focus, row->credited >= 0 ? row->credited
                                     : row->decidedBy >= 0 ? row->decidedBy
                                                           : row->rally.touches.size() - 1);
        }
    };
    for (const WonSource source : allWonSources)
        checkCell(Cell::won(source), QStringLiteral("won=") + rawValue(source));
    for (const LostSource source : allLostSources)
        checkCell(Cell::lost(source), QStringLiteral("lost=") + rawValue(source));
    // A player's credits open the rallies credited to them.
    for (int who = 0; who < 3; ++who)
        for (const auto& [credit, count] : {std::pair{QStringLiteral("points"), credits[who].points},
                                            std::pair{QStringLiteral("errors"), credits[who].errors}}) {
            SCOPED_TRACE(players[who].firstName.toStdString() + " " + credit.toStdString());
            const Cell cell{QString(), {QueryItem{QStringLiteral("credit"), credit},
                                        QueryItem{QStringLiteral("player"), members[who]->id}}, std::nullopt};
            EXPECT_EQ(await(reports.touches(cell)).results.size(), count);
        }

    // Season scope: the match's column holds the same counts.
    reports.setScope(ReportStore::Scope::season());
    await(reports.setSentence(Sentence(Kind::pointDifferential)));
    ASSERT_TRUE(reports.pointDifferential());
    const auto column = std::find_if(reports.pointDifferential()->columns.cbegin(),
                                     reports.pointDifferential()->columns.cend(),
                                     [&](const Points& c) { return c.eventId == match; });
    ASSERT_NE(column, reports.pointDifferential()->columns.cend());
    {
        SCOPED_TRACE("season's column of the match");
        expectColumn(*column, whole);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}
