// A small match scouted as a coach does it: the new-scout sheet's roster with this match's
// jersey numbers, the set started and a player changed on the desktop, every touch entered
// from a phone through the Scouting Remote, then marked done. The development backend's
// reports of it are compared, cell by cell, with counts made here from the table the match
// was entered from: who each touch belongs to, who decided each rally, the score, the serve
// and the rotations.
#include "DevBackendFixture.h"
#include "reports/ReportStore.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/lists/NewScoutDraft.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"
#include "scouting/remote/RemotePhone.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/workspace/ScoutingRemoteWorkspaceAdapter.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using testsupport::spinUntil;
using namespace Report;

namespace {

constexpr auto Home = ScoutSide::home;
constexpr auto Away = ScoutSide::away;
using S = ScoutSkill;
using Q = ScoutQuality;
constexpr int them = -1;

// One touch: the side, the skill, our player (0 to 6, the scout's roster in order) or
// `them`, the quality, and whether it is a contact on the touch that decided the rally, one
// a scout who codes one side's contacts of a point leaves out (the reception error on an ace,
// the block touch and dig error on a kill, the cover dig and its error on a stuff block).
struct CountedTouch {
    ScoutSide side;
    ScoutSkill skill;
    int who;
    ScoutQuality quality;
    bool onTheDecidingTouch = false;
};

// One rally as it was played: its touches, who won it and the touch its point is put down
// to, by who decided it: our kill, ace or stuff block when we won it; when we lost it, our
// attack their stuff block stopped, or our first error where no kill or ace of theirs
// decided it; else none. Every contact recorded after the deciding touch that continues its
// play (the reception on an ace, block touches and digs on a kill, cover digs and errors on
// a stuff block) belongs to the rally and decides nothing. `in` and `out`: a change of
// players before the rally.
struct CountedRally {
    QList<CountedTouch> touches;
    ScoutSide winner;
    int creditedTo;
    int out = -1;
    int in = -1;
};

// One set, we at home and serving first. Player 6 comes in for player 2 before rally 7.
const QList<CountedRally> kScoutedMatchRallies = {
    {{{Home, S::serve, 0, Q::perfect}, {Away, S::reception, them, Q::error, true}}, Home, 0}, // ace, and their reception error
    {{{Home, S::serve, 0, Q::positive}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::perfect}, {Home, S::block, 3, Q::error, true}}, Away, -1}, // their kill, and our block error
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 4, Q::perfect}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 2, Q::perfect}, {Away, S::block, them, Q::error, true}}, Home, 3}, // our first-ball kill, their block error
    {{{Home, S::serve, 1, Q::error}}, Away, 0},                                      // serve error
    {{{Away, S::serve, them, Q::perfect}, {Home, S::reception, 5, Q::error, true}}, Away, -1}, // their ace, our reception error
    {{{Away, S::serve, them, Q::positive}, {Home, S::reception, 4, Q::positive}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 3, Q::poor}, {Away, S::block, them, Q::perfect}}, Away, 3},    // blocked
    {{{Away, S::serve, them, Q::error}}, Home, -1, 2, 6},                             // their serve error
    {{{Home, S::serve, 6, Q::ok}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::ok}, {Home, S::dig, 4, Q::positive}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 6, Q::perfect}}, Home, 6},                                   // counter-attack kill
    {{{Home, S::serve, 6, Q::positive}, {Away, S::reception, them, Q::positive}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::error}}, Home, -1},                                 // their attack error
    {{{Home, S::serve, 6, Q::ok}, {Away, S::reception, them, Q::poor}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::perfect}}, Away, -1},                               // their kill
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 0, Q::negative}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 5, Q::error}}, Away, 3},                                     // attack error
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 4, Q::ok}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 3, Q::ok}, {Away, S::dig, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::ok}, {Home, S::dig, 5, Q::error}}, Away, -1},          // dug into the net: their kill
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 0, Q::positive}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 4, Q::ok}, {Away, S::dig, them, Q::positive}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::ok}, {Home, S::block, 3, Q::perfect}}, Home, 7},       // stuff block
    {{{Home, S::serve, 3, Q::perfect}}, Home, 0},                                    // ace
    // The plays a decided rally goes on with, as scouting files record them.
    {{{Home, S::serve, 3, Q::ok}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::ok}, {Home, S::dig, 4, Q::positive}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 2, Q::perfect}, {Away, S::block, them, Q::poor, true}, {Away, S::dig, them, Q::error, true}},
     Home, 6}, // our kill, their block touch and dig error
    {{{Home, S::serve, 3, Q::positive}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::poor}, {Home, S::block, 2, Q::perfect}, {Away, S::dig, them, Q::error, true}},
     Home, 4}, // our stuff block, their cover dig error
    {{{Home, S::serve, 3, Q::ok}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::ok}, {Home, S::dig, 5, Q::ok}, {Home, S::set, 1, Q::ok}, {Home, S::attack, 4, Q::poor},
      {Away, S::block, them, Q::perfect}, {Home, S::dig, 5, Q::negative, true}, {Home, S::set, 1, Q::error, true}},
     Away, 6}, // their stuff block, our cover dig and cover error
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 0, Q::positive}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 3, Q::ok}, {Away, S::dig, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::perfect}, {Home, S::block, 2, Q::positive, true}, {Home, S::dig, 4, Q::negative, true}},
     Away, -1}, // their kill, our block touch and dig that decide nothing
    {{{Home, S::reception, 4, Q::error, true}, {Away, S::serve, them, Q::perfect}}, Away, -1}, // our reception error, then their ace
    {{{Away, S::serve, them, Q::ok}, {Home, S::reception, 0, Q::ok}, {Home, S::set, 1, Q::ok},
      {Home, S::attack, 6, Q::perfect}, {Away, S::dig, them, Q::error, true}}, Home, 3}, // our kill, their dig error
    {{{Home, S::serve, 3, Q::ok}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::error}}, Home, -1},                                 // their attack error, nothing after it
    {{{Home, S::serve, 3, Q::ok}, {Away, S::reception, them, Q::ok}, {Away, S::set, them, Q::ok},
      {Away, S::attack, them, Q::perfect}, {Home, S::block, 2, Q::poor, true}, {Home, S::dig, 4, Q::error, true}},
     Away, -1}, // their kill, our block touch and dig error
    {{{Home, S::reception, 0, Q::positive}, {Home, S::set, 1, Q::ok}, {Home, S::attack, 3, Q::perfect}}, Home, 2},
    // its serve not entered, after a decided rally: a rally of its own
};

// What the table says of one person, or of the team.
struct TableCounts {
    Numbers box;
    std::map<ScoutSkill, std::map<ScoutQuality, qint64>> qualities;
};

bool scoutedMatchIsPoint(const CountedTouch& t) {
    return t.quality == Q::perfect && (t.skill == S::serve || t.skill == S::attack || t.skill == S::block);
}

bool scoutedMatchIsError(const CountedTouch& t) {
    return t.quality == Q::error || (t.skill == S::attack && t.quality == Q::poor);
}

void countTouch(Numbers& n, const CountedTouch& t) {
    const bool point = scoutedMatchIsPoint(t);
    const bool error = t.quality == Q::error;
    switch (t.skill) {
    case S::attack:
        n.attack.total += 1;
        n.attack.kills += point;
        n.attack.errors += error;
        n.attack.blocked += t.quality == Q::poor;
        break;
    case S::serve:
        n.serve.total += 1;
        n.serve.aces += point;
        n.serve.errors += error;
        break;
    case S::reception:
        n.reception.total += 1;
        n.reception.perfect += t.quality == Q::perfect;
        n.reception.positive += t.quality == Q::perfect || t.quality == Q::positive;
        n.reception.errors += error;
        break;
    case S::dig:
        n.dig.total += 1;
        n.dig.digs += !error;
        n.dig.errors += error;
        break;
    case S::block:
        n.block.total += 1;
        n.block.points += point;
        n.block.errors += error;
        break;
    default:
        break;
    }
}

std::optional<double> scoutedMatchRate(qint64 part, qint64 total) {
    return total > 0 ? std::optional(double(part) / double(total)) : std::nullopt;
}

void finishNumbers(Numbers& n) {
    n.sets = 1;
    n.attackEfficiency = scoutedMatchRate(n.attack.kills - n.attack.errors - n.attack.blocked, n.attack.total);
    n.serveEfficiency = scoutedMatchRate(n.serve.aces - n.serve.errors, n.serve.total);
    n.receptionPositiveRate = scoutedMatchRate(n.reception.positive, n.reception.total);
    n.receptionPerfectRate = scoutedMatchRate(n.reception.perfect, n.reception.total);
}

void expectNumbers(const Numbers& got, const Numbers& want) {
    EXPECT_EQ(got.sets, want.sets);
    EXPECT_EQ(got.attack, want.attack);
    EXPECT_EQ(got.serve, want.serve);
    EXPECT_EQ(got.reception, want.reception);
    EXPECT_EQ(got.dig, want.dig);
    EXPECT_EQ(got.block, want.block);
    EXPECT_EQ(got.attackEfficiency, want.attackEfficiency);
    EXPECT_EQ(got.serveEfficiency, want.serveEfficiency);
    EXPECT_EQ(got.receptionPositiveRate, want.receptionPositiveRate);
    EXPECT_EQ(got.receptionPerfectRate, want.receptionPerfectRate);
    EXPECT_EQ(got.points, want.points) << "points won";
    EXPECT_EQ(got.pointErrors, want.pointErrors) << "points given away";
}

void expectSkill(const SkillNumbers& got, const std::map<ScoutQuality, qint64>& want) {
    qint64 total = 0;
    for (const ScoutQuality q : {Q::perfect, Q::positive, Q::ok, Q::negative, Q::poor, Q::error}) {
        const auto it = want.find(q);
        const qint64 count = it == want.end() ? 0 : it->second;
        EXPECT_EQ(got.count(q), count) << coding::raw(q).toStdString();
        total += count;
    }
    EXPECT_EQ(got.total, total);
}

// Who decided a rally, as the table says: the touch its point is put down to, else the
// opponent's touch that decided it.
std::pair<std::optional<WonSource>, std::optional<LostSource>> scoutedMatchDecidedBy(const CountedRally& rally) {
    const bool won = rally.winner == Home;
    if (rally.creditedTo >= 0) {
        const CountedTouch& t = rally.touches[rally.creditedTo];
        if (won)
            return {t.skill == S::attack ? WonSource::kill : t.skill == S::serve ? WonSource::ace : WonSource::block,
                    std::nullopt};
        switch (t.skill) {
        case S::attack: return {std::nullopt, t.quality == Q::poor ? LostSource::blocked : LostSource::attackError};
        case S::serve: return {std::nullopt, LostSource::serveError};
        case S::reception: return {std::nullopt, LostSource::receptionError};
        case S::block: return {std::nullopt, LostSource::blockError};
        default: return {std::nullopt, LostSource::otherError};
        }
    }
    // Nothing of ours: their kill or ace, or their error. An attack dug into the net
    // right after it is a kill, as the scout records it.
    for (qsizetype i = 0; i < rally.touches.size(); ++i) {
        const CountedTouch& t = rally.touches[i];
        const bool dugIntoTheNet = t.skill == S::attack && i + 1 < rally.touches.size() &&
                                   rally.touches[i + 1].side != t.side && rally.touches[i + 1].skill == S::dig &&
                                   rally.touches[i + 1].quality == Q::error &&
                                   (t.quality == Q::positive || t.quality == Q::ok || t.quality == Q::negative);
        if (t.who != them)
            continue;
        if (won && t.quality == Q::error)
            return {WonSource::opponentError, std::nullopt};
        if (!won && (scoutedMatchIsPoint(t) || dugIntoTheNet) && t.skill != S::block)
            return {std::nullopt, t.skill == S::attack ? LostSource::opponentKill : LostSource::opponentAce};
    }
    if (won)
        return {WonSource::other, std::nullopt};
    return {std::nullopt, LostSource::other};
}

void scoutedMatchSettle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The table as a scout who codes one side's contacts of a point records it.
QList<CountedRally> withoutContactsOnTheDecidingTouch(QList<CountedRally> rallies) {
    for (CountedRally& rally : rallies)
        for (qsizetype i = rally.touches.size() - 1; i >= 0; --i)
            if (rally.touches[i].onTheDecidingTouch) {
                rally.touches.removeAt(i);
                if (rally.creditedTo == i)
                    rally.creditedTo = -1;
                else if (rally.creditedTo > i)
                    rally.creditedTo -= 1;
            }
    return rallies;
}

void checkScoutedMatch(const QList<CountedRally>& kScoutedMatchRallies) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const DemoWorld& world = backend.world();
    const devbackend::DemoTeam& team = world.teams.first();
    // The demo's first match: the reports count a player's scout of it still being recorded.
    QString match;
    for (const Event& event : world.events)
        if (match.isEmpty() && event.teamId == team.id && event.type == u"GAME" &&
            event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    ASSERT_FALSE(match.isEmpty());

    // The new-scout sheet: seven players, each wearing another teammate's number today, the
    // last one a number nobody in the team has.
    QList<ScoutRosterCandidate> candidates = ScoutRosterCandidate::candidates(team.members, {}, {});
    QList<qsizetype> playing; // the candidates on the roster, in the sheet's order
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        ScoutRosterCandidate& candidate = candidates[i];
        const auto member = std::find_if(team.members.cbegin(), team.members.cend(),
                                         [&](const TeamMember& m) { return m.userId == candidate.userID; });
        if (candidate.isCoach || member == team.members.cend() || !member->jerseyNumber || playing.size() == 7)
            candidate.jersey.reset();
        else
            playing.append(i);
    }
    ASSERT_EQ(playing.size(), 7);
    QList<qint64> worn;
    for (qsizetype i = 0; i < 7; ++i)
        worn.append(i == 6 ? 15 : *candidates[playing[(i + 1) % 7]].jersey);
    for (qsizetype i = 0; i < 7; ++i)
        candidates[playing[i]].jersey = worn[i];
    const auto nameOf = [&](int who) { return candidates[playing[who]].name; };
    const auto memberOf = [&](int who) -> const TeamMember& {
        return *std::find_if(team.members.cbegin(), team.members.cend(),
                             [&](const TeamMember& m) { return m.userId == candidates[playing[who]].userID; });
    };

    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    Team shownTeam;
    shownTeam.id = team.id;
    shownTeam.name = team.name;
    scoutlists::NewScoutInput input;
    input.ownName = team.name;
    input.opponentName = QStringLiteral("Valley Blockers");
    input.candidates = candidates;
    ScoutingWorkspace workspace(scoutlists::createNewScout(library, shownTeam, match, input, std::nullopt, std::nullopt),
                                library);
    ASSERT_EQ(workspace.startSet(worn.mid(0, 6), {}, Home), ScoutingWorkspace::Outcome::applied);

    // A phone pairs and enters every touch.
    auto network = InMemoryScoutingRemoteNetwork::make();
    ScoutingRemoteWorkspaceAdapter remoteWorkspace(workspace);
    const ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    ScoutingRemoteHost host(pairing, remoteWorkspace, network->transport());
    host.start();
    remotefx::RemotePhone phone(network->transport(), pairing);
    phone.hello(pairing, coach, QUuid::createUuid(), QStringLiteral("Sideline phone"));
    ASSERT_TRUE(spinUntil([&] { return host.state().kind == ScoutingRemoteHost::State::connected; }));

    qsizetype entered = 0;
    qint64 us = 0;
    qint64 theirs = 0;
    for (qsizetype r = 0; r < kScoutedMatchRallies.size(); ++r) {
        SCOPED_TRACE("rally " + std::to_string(r + 1));
        const CountedRally& rally = kScoutedMatchRallies[r];
        if (rally.out >= 0) {
            ASSERT_EQ(workspace.substitute(Home, worn[rally.out], worn[rally.in]), ScoutingWorkspace::Outcome::applied);
        }
        for (const CountedTouch& touch : rally.touches) {
            phone.input(ScoutingRemoteInput::side(touch.side));
            phone.input(ScoutingRemoteInput::skill(touch.skill));
            if (touch.who != them)
                phone.input(ScoutingRemoteInput::player(worn[touch.who]));
            phone.input(ScoutingRemoteInput::quality(touch.quality));
            phone.input(ScoutingRemoteInput::confirm());
            ++entered;
            ASSERT_TRUE(spinUntil([&] {
                return workspace.session().state().touches.size() == entered || workspace.failure().has_value();
            }));
            ASSERT_FALSE(workspace.failure()) << workspace.failure()->toStdString();
        }
        (rally.winner == Home ? us : theirs) += 1;
        scoutedMatchSettle();
        ASSERT_TRUE(workspace.session().state().current);
        // One point a rally, whatever both sides' contacts say.
        EXPECT_EQ(workspace.session().state().current->homeScore, us);
        EXPECT_EQ(workspace.session().state().current->awayScore, theirs);
    }
    await(workspace.markDone());
    ASSERT_FALSE(workspace.failure()) << workspace.failure()->toStdString();
    ASSERT_TRUE(workspace.draft().remoteScoutID);
    const QString published = *workspace.draft().remoteScoutID;

    // The table's counts: per person, for the team, and per rotation.
    std::map<int, TableCounts> byPerson;
    TableCounts teamCounts;
    std::map<qint64, RotationNumbers> rotations;
    qint64 rotation = 1;
    bool weServe = true;
    for (const CountedRally& rally : kScoutedMatchRallies) {
        qint64 ownAttacks = 0;
        for (const CountedTouch& t : rally.touches) {
            if (t.who == them)
                continue;
            countTouch(byPerson[t.who].box, t);
            countTouch(teamCounts.box, t);
            ++byPerson[t.who].qualities[t.skill][t.quality];
            ++teamCounts.qualities[t.skill][t.quality];
            ownAttacks += t.skill == S::attack;
        }
        const bool won = rally.winner == Home;
        const CountedTouch* credited = rally.creditedTo >= 0 ? &rally.touches[rally.creditedTo] : nullptr;
        if (credited) {
            EXPECT_NE(credited->who, them);
            EXPECT_TRUE(won ? scoutedMatchIsPoint(*credited) : scoutedMatchIsError(*credited));
            for (Numbers* n : {&byPerson[credited->who].box, &teamCounts.box})
                (won ? n->points : n->pointErrors) += 1;
        }
        RotationNumbers& n = rotations[rotation];
        if (weServe) {
            ++n.served;
            n.breakPoints += won;
        } else {
            ++n.received;
            n.sideOuts += won;
            n.firstBallSideOuts +=
                won && credited && credited->skill == S::attack && ownAttacks == 1;
            if (won)
                rotation = rotation % 6 + 1;
        }
        weServe = won;
    }
    for (auto& [who, counts] : byPerson)
        finishNumbers(counts.box);
    finishNumbers(teamCounts.box);

    // Marked done: the scout just published counts for the match, over the one the coach
    // had chosen before.
    QList<QString> errors;
    ReportStore reports(team.id, api.get(), Kind::boxScore,
                        [&errors](std::exception_ptr e) { errors << APIError::userMessage(e); });
    const CountedScout counting = await(reports.countedScout(match));
    EXPECT_EQ(counting.counted, (Ref{CandidateKind::scout, published}));
    reports.setScope(ReportStore::Scope::match(match));
    await(reports.load());
    ASSERT_TRUE(reports.boxScore()) << errors.join("; ").toStdString();
    ASSERT_TRUE(reports.selectedMatch() && reports.selectedMatch()->counted);
    EXPECT_EQ(reports.selectedMatch()->counted->id, published);
    EXPECT_EQ(reports.selectedMatch()->counted->setScores, (QList<SetScore>{{1, us, theirs}}));
    EXPECT_EQ(us, 12);
    EXPECT_EQ(theirs, 11);
    const BoxScore box = *reports.boxScore();
    std::map<Kind, SkillReport> skills;
    for (const Kind kind : {Kind::serve, Kind::reception, Kind::attack}) {
        await(reports.setSentence(Sentence(kind)));
        ASSERT_TRUE(reports.skillReport());
        skills.emplace(kind, *reports.skillReport());
    }
    await(reports.setSentence(Sentence(Kind::sideOut)));
    ASSERT_TRUE(reports.sideOut());
    const SideOutReport sideOut = *reports.sideOut();
    await(reports.setSentence(Sentence(Kind::pointDifferential)));
    ASSERT_TRUE(reports.pointDifferential());
    const PointDifferential differential = *reports.pointDifferential();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    // Each row is the person the scout recorded, under this match's name and number.
    ASSERT_EQ(box.players.size(), qsizetype(byPerson.size()));
    for (const auto& [who, counts] : byPerson) {
        SCOPED_TRACE(nameOf(who).toStdString());
        const TeamMember& member = memberOf(who);
        const auto line = std::find_if(box.players.cbegin(), box.players.cend(),
                                       [&](const auto& l) { return l.key == member.id; });
        ASSERT_NE(line, box.players.cend());
        EXPECT_EQ(line->number, worn[who]);
        EXPECT_EQ(line->name, nameOf(who));
        EXPECT_EQ(line->teamMemberId, member.userId);
        expectNumbers(line->numbers, counts.box);
        for (const auto& [kind, skill] : {std::pair{Kind::serve, S::serve}, std::pair{Kind::reception, S::reception},
                                          std::pair{Kind::attack, S::attack}}) {
            SCOPED_TRACE(rawValue(kind).toStdString());
            const QList<PersonLine<SkillNumbers>>& rows = skills.at(kind).players;
            const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const auto& l) { return l.key == member.id; });
            const auto wanted = counts.qualities.find(skill);
            if (wanted == counts.qualities.end()) {
                EXPECT_EQ(row, rows.cend());
                continue;
            }
            ASSERT_NE(row, rows.cend());
            EXPECT_EQ(row->number, worn[who]);
            EXPECT_EQ(row->name, nameOf(who));
            expectSkill(row->numbers, wanted->second);
        }
    }
    {
        SCOPED_TRACE("team");
        expectNumbers(box.total, teamCounts.box);
        expectSkill(skills.at(Kind::serve).total, teamCounts.qualities[S::serve]);
        expectSkill(skills.at(Kind::reception).total, teamCounts.qualities[S::reception]);
        expectSkill(skills.at(Kind::attack).total, teamCounts.qualities[S::attack]);
    }

    // The point differential: every rally once, under who decided it.
    {
        SCOPED_TRACE("point differential");
        std::map<WonSource, qint64> wonBy;
        std::map<LostSource, qint64> lostBy;
        for (const CountedRally& rally : kScoutedMatchRallies) {
            const auto [won, lost] = scoutedMatchDecidedBy(rally);
            if (won)
                ++wonBy[*won];
            if (lost)
                ++lostBy[*lost];
        }
        const Points& total = differential.total;
        for (const WonSource source : allWonSources)
            EXPECT_EQ(total.wonCount(source), wonBy[source]) << rawValue(source).toStdString();
        for (const LostSource source : allLostSources)
            EXPECT_EQ(total.lostCount(source), lostBy[source]) << rawValue(source).toStdString();
        EXPECT_EQ(total.points, us);
        EXPECT_EQ(total.pointsLost, theirs);
        EXPECT_EQ(total.differential, us - theirs);
        for (const auto& [who, counts] : byPerson) {
            SCOPED_TRACE(nameOf(who).toStdString());
            const QString key = memberOf(who).id;
            const auto line = std::find_if(differential.players.cbegin(), differential.players.cend(),
                                           [&](const auto& l) { return l.key == key; });
            const PlayerPoints got = line == differential.players.cend() ? PlayerPoints{} : line->numbers;
            EXPECT_EQ(got.points, counts.box.points);
            EXPECT_EQ(got.errors, counts.box.pointErrors);
        }
    }

    // Side-out by rotation: every rally once, in the rotation it was played in.
    ASSERT_EQ(sideOut.rotations.size(), 6);
    RotationNumbers total;
    for (qsizetype r = 0; r < 6; ++r) {
        SCOPED_TRACE("rotation " + std::to_string(r + 1));
        const RotationNumbers& got = sideOut.rotations[r];
        const RotationNumbers want = rotations[r + 1];
        EXPECT_EQ(got.rotation, r + 1);
        EXPECT_EQ(got.received, want.received);
        EXPECT_EQ(got.sideOuts, want.sideOuts);
        EXPECT_EQ(got.firstBallSideOuts, want.firstBallSideOuts);
        EXPECT_EQ(got.served, want.served);
        EXPECT_EQ(got.breakPoints, want.breakPoints);
        total.received += want.received;
        total.sideOuts += want.sideOuts;
        total.firstBallSideOuts += want.firstBallSideOuts;
        total.served += want.served;
        total.breakPoints += want.breakPoints;
    }
    EXPECT_EQ(sideOut.unassigned.received + sideOut.unassigned.served, 0);
    EXPECT_EQ(sideOut.total.received, total.received);
    EXPECT_EQ(sideOut.total.sideOuts, total.sideOuts);
    EXPECT_EQ(sideOut.total.firstBallSideOuts, total.firstBallSideOuts);
    EXPECT_EQ(sideOut.total.served, total.served);
    EXPECT_EQ(sideOut.total.breakPoints, total.breakPoints);
    EXPECT_EQ(total.received + total.served, kScoutedMatchRallies.size());

    // The season's row of a person is the person, whatever numbers they wore: the sum of
    // their rows of every counted match, named and numbered as the team has them.
    std::map<QString, Numbers> summed;
    reports.setScope(ReportStore::Scope::season());
    await(reports.setSentence(Sentence(Kind::boxScore)));
    ASSERT_TRUE(reports.boxScore());
    const BoxScore season = *reports.boxScore();
    for (const Match& counted : season.frame.countedMatches()) {
        reports.setScope(ReportStore::Scope::match(counted.eventId));
        await(reports.load());
        ASSERT_TRUE(reports.boxScore());
        const BoxScore one = *reports.boxScore();
        for (const auto& line : one.players) {
            Numbers& n = summed[line.key];
            n.attack.kills += line.numbers.attack.kills;
            n.attack.total += line.numbers.attack.total;
            n.serve.aces += line.numbers.serve.aces;
            n.serve.total += line.numbers.serve.total;
            n.reception.total += line.numbers.reception.total;
            n.points += line.numbers.points;
            n.pointErrors += line.numbers.pointErrors;
        }
    }
    ASSERT_EQ(season.players.size(), qsizetype(summed.size()));
    for (const auto& line : season.players) {
        SCOPED_TRACE(line.name.toStdString());
        const auto member = std::find_if(team.members.cbegin(), team.members.cend(),
                                         [&](const TeamMember& m) { return m.id == line.key; });
        ASSERT_NE(member, team.members.cend());
        EXPECT_EQ(line.number, member->jerseyNumber);
        EXPECT_EQ(line.name, member->user.name.value_or(QString()));
        const Numbers& n = summed.at(line.key);
        EXPECT_EQ(line.numbers.attack.kills, n.attack.kills);
        EXPECT_EQ(line.numbers.attack.total, n.attack.total);
        EXPECT_EQ(line.numbers.serve.aces, n.serve.aces);
        EXPECT_EQ(line.numbers.serve.total, n.serve.total);
        EXPECT_EQ(line.numbers.reception.total, n.reception.total);
        EXPECT_EQ(line.numbers.points, n.points);
        EXPECT_EQ(line.numbers.pointErrors, n.pointErrors);
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

} // namespace

TEST(ScoutedMatchCounts, AMatchScoutedWithThisMatchsNumbersCountsForItsPeople) {
    checkScoutedMatch(withoutContactsOnTheDecidingTouch(kScoutedMatchRallies));
}

// Both sides' contacts of a point recorded, as scouting files have them: one point a rally.
TEST(ScoutedMatchCounts, BothSidesContactsOfAPointCountOneRally) {
    checkScoutedMatch(kScoutedMatchRallies);
}
