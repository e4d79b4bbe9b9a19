// What a team has from the day it is made, and what the game pays: a team made at sign-up
// has its side-quest settings and its drill library at once, with nothing it did not do
// (no runs, no packs, no Team Points); a drill counts the trainings that ran it; and a Rally
// Check answer a teammate agrees with pays its Squad Token into the wallet, once, the earlier
// answer as well as the later one.
#include "DevBackendFixture.h"

#include "club/leagues/Leaderboard.h"
#include "events/EventDraft.h"
#include "planner/data/PlannerContracts.h"
#include "scouting/RallyCheck.h"
#include "squad/SideQuests.h"
#include "squad/SquadContracts.h"
#include "squad/SquadRoute.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDate kNewTeamToday(2026, 3, 11);
const QDateTime kNewTeamNow(kNewTeamToday, QTime(10, 0), Qt::UTC);

class NewTeamContent : public ::testing::Test {
protected:
    PrintedLines printed;
    QDateTime clock = kNewTeamNow;
    DevBackend backend{[this] {
        DevBackend::Options o;
        o.today = kNewTeamToday;
        o.zone = QTimeZone::utc();
        o.print = [this](const QString& line) { printed.lines << line; };
        o.now = [this] { return clock; };
        return o;
    }()};
    std::vector<std::unique_ptr<Client>> clients;

    Client& signedIn(const QString& email) {
        clients.push_back(std::make_unique<Client>(backend.origin()));
        Client& client = *clients.back();
        try {
            client.signIn(email, [&] { return printed.codeFor(email); });
        } catch (const APIError&) {
            // A new address has no team yet: its bootstrap asks for onboarding.
        }
        return client;
    }

    // A coach who signs up today and makes his team.
    std::pair<Client*, Team> newTeam() {
        Client& coach = signedIn(QStringLiteral("new.coach@example.test"));
        await(coach.api->send(QStringLiteral("onboarding"), QStringLiteral("POST"),
                              QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson()));
        const auto boot = await(coach.api->bootstrap<APIContracts::Bootstrap>());
        if (boot.teams.size() != 1)
            throw std::runtime_error("onboarding made no team");
        return {&coach, boot.teams.first()};
    }

    QString teamPath(const QString& team, const QString& rest) const {
        return QStringLiteral("teams/") + MobileAPI::pathSegment(team) + u'/' + rest;
    }

    qint64 totalPointsOf(MobileAPI& api, const QString& team, const QString& userId) {
        const auto board = await(api.get<Leaderboard>(teamPath(team, QStringLiteral("leaderboard"))));
        for (const Leaderboard::Entry& entry : board.leaderboard)
            if (entry.id == userId)
                return entry.totalPoints;
        throw std::runtime_error("not on the leaderboard");
    }

    qint64 tokensOf(MobileAPI& api, const QString& team) {
        return await(api.get<SquadHome>(teamPath(team, QStringLiteral("squad")))).tokenBalance;
    }
};

} // namespace

// "For the Team" answers a new team's coach with the settings every team starts with, and
// keeps what he changes.
TEST_F(NewTeamContent, ANewTeamHasItsSideQuestSettings) {
    auto [coach, team] = newTeam();
    const QString path = teamPath(team.id, QStringLiteral("side-quests/settings"));
    const auto shown = await(coach->api->get<SideQuests::SettingsPayload>(path));
    EXPECT_EQ(shown.settings, (SideQuests::Settings{true, true, true, true, 2}));
    ASSERT_TRUE(shown.dutyTypes);
    ASSERT_FALSE(shown.dutyTypes->isEmpty());

    const auto changed = await(coach->api->requestWith<SideQuests::SettingsPayload>(
        path, "PATCH", SideQuests::Settings{true, false, true, true, 3}));
    EXPECT_EQ(changed.settings, (SideQuests::Settings{true, false, true, true, 3}));
    const auto driving = await(coach->api->requestWith<SideQuests::SettingsPayload>(
        path, "PATCH", SideQuests::DrivingBody{{shown.dutyTypes->last().id}}));
    EXPECT_EQ(driving.settings, changed.settings);
    const auto again = await(coach->api->get<SideQuests::SettingsPayload>(path));
    EXPECT_EQ(again.settings, changed.settings);
    ASSERT_TRUE(again.dutyTypes);
    for (const SideQuests::DutyType& type : *again.dutyTypes)
        EXPECT_EQ(type.drivingDuty, type.id == shown.dutyTypes->last().id) << type.id.toStdString();

    // The board leaves out the quest he turned off, and stands at nothing with no packs.
    const auto board = await(coach->api->get<SideQuests::Board>(teamPath(team.id, QStringLiteral("side-quests"))));
    EXPECT_EQ(board.quests.size(), 3);
    for (const SideQuests::Progress& progress : board.quests) {
        EXPECT_NE(progress.quest, SideQuests::Quest::helper);
        EXPECT_EQ(progress.count, 0) << coding::raw(progress.quest).toStdString();
    }
    EXPECT_TRUE(board.packs.isEmpty());
}

// The library is there for the team's first training with no runs; a drill counts the
// trainings that ran it once they have begun.
TEST_F(NewTeamContent, ANewTeamsDrillLibraryCountsOnlyTheRunsItsPlansMade) {
    auto [coach, team] = newTeam();
    EventDraft draft(team, std::nullopt, kNewTeamNow);
    draft.title = QStringLiteral("Tuesday training");
    draft.date = kNewTeamNow.addDays(2);
    const HTTPResult made = await(coach->api->send(QStringLiteral("events"), QStringLiteral("POST"),
                                                   coding::encode(draft.body(), coding::wire())));
    const QJsonObject event = QJsonDocument::fromJson(made.data).object().value("event").toObject();
    const QString eventID = event.value("id").toString();
    ASSERT_FALSE(eventID.isEmpty()) << made.data.toStdString();
    const QDateTime trainingAt = QDateTime::fromString(event.value("date").toString(), Qt::ISODateWithMs);
    const QString plan = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/training-plan");
    const auto library = [&] {
        std::map<QString, PlannerContracts::LibraryDrill> drills;
        const auto found = await(coach->api->get<PlannerContracts::LibrarySearch>(plan + QStringLiteral("/library/search")));
        for (const auto& section : found.sections)
            for (const auto& drill : section.drills)
                drills[drill.id] = drill;
        return drills;
    };

    const auto first = library();
    ASSERT_FALSE(first.empty());
    for (const auto& [id, drill] : first) {
        EXPECT_EQ(drill.runCount.value_or(0), 0) << id.toStdString();
        EXPECT_FALSE(drill.lastRunAt) << id.toStdString();
    }

    const QString used = first.begin()->first;
    await(coach->api->send(plan + QStringLiteral("/blocks/from-library"), QStringLiteral("POST"),
                           QJsonDocument(QJsonObject{{"libraryDrillId", used}}).toJson()));
    for (const auto& [id, drill] : library())
        EXPECT_EQ(drill.runCount.value_or(0), 0) << "the training is still to come: " << id.toStdString();

    clock = kNewTeamNow.addDays(3);
    for (const auto& [id, drill] : library()) {
        EXPECT_EQ(drill.runCount.value_or(0), id == used ? 1 : 0) << id.toStdString();
        EXPECT_EQ(drill.lastRunAt, id == used ? std::optional<QDateTime>(trainingAt) : std::nullopt)
            << id.toStdString();
    }
}

// Reading Squad and its side quests gives nobody Team Points: a new team has no packs and its
// coach's Ranks stand at nothing; a demo player's stand where they stood.
TEST_F(NewTeamContent, SideQuestsMoveRanksOnlyByWhatWasGiven) {
    auto [coach, team] = newTeam();
    const QString coachID = *backend.world().accountForEmail(QStringLiteral("new.coach@example.test"));
    await(coach->api->get<SquadHome>(teamPath(team.id, QStringLiteral("squad"))));
    const auto board = await(coach->api->get<SideQuests::Board>(teamPath(team.id, QStringLiteral("side-quests"))));
    EXPECT_TRUE(board.packs.isEmpty());
    EXPECT_EQ(totalPointsOf(*coach->api, team.id, coachID), 0);

    const DemoTeam& demo = backend.world().teams.first();
    const TeamMember* player = nullptr;
    for (const TeamMember& member : demo.members)
        if (!player && member.role != u"COACH" && member.status == u"ACTIVE" && backend.world().person(member.userId) &&
            backend.world().person(member.userId)->email)
            player = &member;
    ASSERT_TRUE(player);
    Client& demoPlayer = signedIn(*backend.world().person(player->userId)->email);
    const qint64 before = totalPointsOf(*demoPlayer.api, demo.id, player->userId);
    await(demoPlayer.api->get<SquadHome>(teamPath(demo.id, QStringLiteral("squad"))));
    const auto demoBoard = await(demoPlayer.api->get<SideQuests::Board>(teamPath(demo.id, QStringLiteral("side-quests"))));
    EXPECT_EQ(totalPointsOf(*demoPlayer.api, demo.id, player->userId), before);
    for (const SideQuests::Pack& pack : demoBoard.packs)
        EXPECT_LT(pack.unlockedAt, kNewTeamNow) << "the season's packs were there before anyone looked";
}

// Each answer a teammate's agrees with pays its member one Squad Token, once: the later answer
// at once, and the earlier one when the later comes. "Can't tell", a lone answer and a
// disagreeing one pay nothing, nor does an agreeing answer given again.
TEST_F(NewTeamContent, ARallyCheckAgreementPaysEachAgreeingAnswerOneTokenOnce) {
    const DemoWorld& world = backend.world();
    const DemoTeam& team = world.teams.first();
    QList<QString> players;
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && !players.contains(member.userId))
            players.append(member.userId);
    ASSERT_GE(players.size(), 5);
    std::map<QString, Client*> signedInAs;
    for (const QString& id : players.mid(0, 5))
        signedInAs[id] = &signedIn(*world.person(id)->email);

    // The AI scouting of the latest match: its first rally agreed by earlier teammates, its
    // last answered by nobody.
    QString matchID;
    for (const Event& event : world.events)
        if (event.teamId == team.id && event.type == u"GAME" && event.date < kNewTeamNow)
            matchID = event.id;
    const QJsonObject payload =
        QJsonDocument::fromJson(await(signedInAs[players[0]]->api->send(QStringLiteral("events/") + MobileAPI::pathSegment(matchID) +
                                                                            QStringLiteral("/rally-check"),
                                                                        QStringLiteral("GET")))
                                    .data)
            .object();
    const auto check = coding::decodeJson<RallyCheck::Check>(payload.value("rallyCheck"), coding::wire());
    ASSERT_GE(check.rallies.size(), 2);
    const RallyCheck::Rally& agreed = check.rallies.first();
    ASSERT_TRUE(agreed.agreed.winner);
    ASSERT_FALSE(agreed.mine.winner) << "the first player has not answered it";
    const RallyCheck::Rally& open = check.rallies.last();
    ASSERT_FALSE(open.agreed.winner);
    // Those who said the agreed winner before.
    QList<QString> earlier;
    for (const QJsonValue& a : backend.area(QStringLiteral("matchScouts"))->save().toObject().value("rallyAnswers").toArray())
        if (a["rallyStartMs"].toInteger() == agreed.startMs && a["question"].toString() == u"winner" &&
            a["winner"] == coding::encodeJson(*agreed.agreed.winner, coding::wire()) && !a["cantTell"].toBool())
            earlier.append(a["userId"].toString());
    ASSERT_FALSE(earlier.isEmpty());
    for (const QString& id : earlier)
        if (!signedInAs.count(id))
            signedInAs[id] = &signedIn(*world.person(id)->email);

    std::map<QString, qint64> wallet;
    for (const auto& [id, client] : signedInAs)
        wallet[id] = tokensOf(*client->api, team.id);

    struct Answer {
        QString player;
        qint64 rallyStartMs;
        std::optional<RallyCheck::Side> winner; // none: can't tell
        qint64 earned;
        QList<QString> paid; // whose wallets grow by one
    };
    const QList<Answer> answers{
        {players[0], agreed.startMs, agreed.agreed.winner, 1, QList<QString>{players[0]} + earlier},
        {players[0], agreed.startMs, agreed.agreed.winner, 0, {}},
        {players[1], open.startMs, RallyCheck::Side::home, 0, {}},
        {players[2], open.startMs, std::nullopt, 0, {}},
        {players[3], open.startMs, RallyCheck::Side::away, 0, {}},
        {players[4], open.startMs, RallyCheck::Side::home, 1, {players[4], players[1]}},
        {players[1], open.startMs, RallyCheck::Side::home, 0, {}},
    };
    for (const Answer& a : answers) {
        RallyCheck::AnswerBody body;
        body.question = RallyCheck::Question::winner;
        body.rallyStartMs = a.rallyStartMs;
        body.winner = a.winner;
        if (!a.winner)
            body.cantTell = true;
        const auto result = await(signedInAs[a.player]->api->requestWith<RallyCheck::AnswerResult>(
            QStringLiteral("match-scout-drafts/") + check.draftId + QStringLiteral("/rally-answers"), "POST", body));
        EXPECT_EQ(result.tokensEarned, a.earned) << a.player.toStdString() << " " << a.rallyStartMs;
        for (const QString& id : a.paid)
            wallet[id] += 1;
        for (const auto& [id, client] : signedInAs)
            EXPECT_EQ(tokensOf(*client->api, team.id), wallet[id])
                << id.toStdString() << " after " << a.player.toStdString() << " answered " << a.rallyStartMs;
    }

    // The rally route books the token under its own title.
    const auto route =
        await(signedInAs[players[0]]->api->get<SquadRoute>(teamPath(team.id, QStringLiteral("squad/rally-route"))));
    ASSERT_FALSE(route.activity.isEmpty());
    EXPECT_EQ(route.activity.first().source, "RALLY_ANSWER");
    EXPECT_EQ(route.activity.first().delta, 1);
}
