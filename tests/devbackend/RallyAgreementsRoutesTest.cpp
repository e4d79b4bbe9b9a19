// The development backend's rally agreements: what teammates' Rally Check answers agree
// on settles the guessed winner in the workspace of a scout read from the video, and the
// demo's AI scouting starts with a few answers agreed.
#include "DevBackendFixture.h"
#include "scouting/RallyCheck.h"
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/RallyAgreement.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using testsupport::await;
using testsupport::spinUntil;

namespace {

struct AgreementsWorld {
    PrintedLines printed;
    std::unique_ptr<DevBackend> backend;
    QString team;
    QStringList playerEmails;

    AgreementsWorld() {
        backend = std::make_unique<DevBackend>(devbackendtest::printingInto(printed));
        const DemoWorld& world = backend->world();
        team = world.teams.first().id;
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && world.person(member.userId) && world.person(member.userId)->email)
                playerEmails << *world.person(member.userId)->email;
    }

    std::shared_ptr<MobileAPI> signIn(const QString& email) {
        return devbackendtest::signedInAPI(*backend, printed, email);
    }

    static QString agreementsPath(const QUuid& draft) {
        return "match-scout-drafts/" + draft.toString(QUuid::WithoutBraces).toUpper() + "/rally-agreements";
    }
};

// A reading of the match video: two rallies, each a serve, a reception and an attack.
MatchScoutDocument agreementsReading() {
    MatchScoutDocument reading;
    const QList<std::pair<ScoutSide, ScoutSkill>> rally{
        {ScoutSide::home, ScoutSkill::serve}, {ScoutSide::away, ScoutSkill::reception}, {ScoutSide::away, ScoutSkill::attack}};
    for (qint64 r = 0; r < 2; ++r)
        for (qint64 k = 0; k < rally.size(); ++k) {
            MatchScoutDocument::Touch touch;
            touch.side = rally[k].first;
            touch.skill = rally[k].second;
            touch.setNumber = 1;
            touch.rallyIndex = r;
            touch.touchIndex = k;
            touch.videoTimeMs = 10000 + r * 10000 + k * 1000;
            reading.touches.append(touch);
        }
    return reading;
}

} // namespace

TEST(DevBackendRallyAgreements, TeammatesAgreementSettlesTheGuessedWinnerOfAScoutReadFromTheVideo) {
    AgreementsWorld w;
    ASSERT_GE(w.playerEmails.size(), 3);
    auto coach = w.signIn(DemoWorld::coachEmail);
    QString match;
    for (const Event& event : w.backend->world().events)
        if (event.teamId == w.team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc() &&
            match.isEmpty())
            match = event.id;

    // The coach's scout read from the video guesses that we won both rallies.
    ScoutRecord record = makeScoutRecordFromVideoRead(agreementsReading(), ScoutSide::home,
                                                      w.backend->world().teams.first().name, "Valley Blockers", {}, {});
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), w.backend->origin().toString(),
                                                   *coach->tokens()->verifiedAccountID, "DEVICE"),
                              coach, [](QUuid) { return std::nullopt; });
    MatchScoutDraft draft = library.store().create(w.team, match, record, std::nullopt, std::nullopt);
    draft.videoRecordingID = QStringLiteral("video-1");
    draft = library.queueSave(library.store().write(draft));
    EXPECT_FALSE(await(library.send(draft, false)));

    // Teammates answer the first rally: two say the opponent won it, one can't tell; the
    // second rally gets one answer, which agrees with nobody.
    // A token goes to an answer a teammate's agrees with, none to the first of its kind, to
    // "Can't tell" or to one nobody shares (each answer once credited +1).
    struct Answer {
        int player;
        qint64 rallyStartMs;
        std::optional<RallyCheck::Side> winner;
        qint64 tokens;
    };
    const QList<Answer> answers{{0, 10000, RallyCheck::Side::away, 0},
                                {1, 10000, RallyCheck::Side::away, 1},
                                {2, 10000, std::nullopt, 0},
                                {0, 20000, RallyCheck::Side::away, 0}};
    std::vector<std::shared_ptr<MobileAPI>> players;
    for (int p = 0; p < 3; ++p)
        players.push_back(w.signIn(w.playerEmails[p]));
    for (const Answer& a : answers) {
        RallyCheck::AnswerBody body;
        body.question = RallyCheck::Question::winner;
        body.rallyStartMs = a.rallyStartMs;
        body.winner = a.winner;
        if (!a.winner)
            body.cantTell = true;
        const auto result = await(players[a.player]->requestWith<RallyCheck::AnswerResult>(
            "match-scout-drafts/" + draft.id.toString(QUuid::WithoutBraces) + "/rally-answers", "POST", body));
        EXPECT_EQ(result.tokensEarned, a.tokens) << a.player << " " << a.rallyStartMs;
    }

    ScoutingWorkspace workspace(library.store().drafts(w.team, match).first(), library);
    ASSERT_EQ(workspace.session().state().current->homeScore, 2);
    await(workspace.refreshRallyAgreements());
    EXPECT_EQ(workspace.rallyAgreements(),
              (QList<RallyAgreement>{{RallyCheck::Question::winner, 10000, ScoutSide::away, std::nullopt, 2}}));
    EXPECT_FALSE(workspace.failure());
    EXPECT_EQ(workspace.session().state().current->homeScore, 1);
    EXPECT_EQ(workspace.session().state().current->awayScore, 1);

    // Another player's draft is not theirs to read.
    try {
        await(players[0]->get<RallyAgreementList>(AgreementsWorld::agreementsPath(draft.id)));
        ADD_FAILURE() << "a player read the coach's agreements";
    } catch (const APIError& error) {
        EXPECT_EQ(error.status(), 404);
    }
}

TEST(DevBackendRallyAgreements, TheDemoAIScoutingStartsWithAgreedRallies) {
    AgreementsWorld w;
    auto coach = w.signIn(DemoWorld::coachEmail);
    const QUuid demo = QUuid::fromString(QStringLiteral("3f9b2d40-6a1c-4c8e-b0d7-5e2a9c4f1b63"));
    const RallyAgreementList list = await(coach->get<RallyAgreementList>(AgreementsWorld::agreementsPath(demo)));
    // Rallies 1 to 4 agree on their winner (the third by two answers to one), the fifth is
    // split; the first two also agree on their end.
    QList<std::pair<RallyCheck::Question, qint64>> agreed;
    for (const RallyAgreement& a : list.agreements)
        agreed.append({a.question, a.answers});
    using Q = RallyCheck::Question;
    EXPECT_EQ(agreed, (QList<std::pair<Q, qint64>>{
                          {Q::winner, 3}, {Q::end, 3}, {Q::winner, 3}, {Q::end, 3}, {Q::winner, 2}, {Q::winner, 3}}));
    for (const RallyAgreement& a : list.agreements)
        EXPECT_EQ(a.winner.has_value(), a.question == Q::winner);

    // The players see the same agreement in their Rally Check.
    QString latest;
    for (const Event& event : w.backend->world().events)
        if (event.teamId == w.team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            latest = event.id;
    auto player = w.signIn(w.playerEmails.first());
    const auto check = await(player->get<RallyCheck::Payload>("events/" + latest + "/rally-check")).rallyCheck;
    ASSERT_TRUE(check);
    ASSERT_GE(check->rallies.size(), 5);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r + 1);
        const auto winner = std::find_if(list.agreements.cbegin(), list.agreements.cend(), [&](const RallyAgreement& a) {
            return a.question == Q::winner && a.rallyStartMs == check->rallies[r].startMs;
        });
        EXPECT_EQ(check->rallies[r].agreed.winner.has_value(), winner != list.agreements.cend());
    }
    try {
        await(player->get<RallyAgreementList>(AgreementsWorld::agreementsPath(demo)));
        ADD_FAILURE() << "a player read the AI scouting's agreements";
    } catch (const APIError& error) {
        EXPECT_EQ(error.status(), 404);
    }
}
