// The development backend's match scouts, driven by the account's real scout library:
// a draft reaches the server as a private draft, is published, and an open screen
// following the match hears of it through the realtime channel.
#include "DevBackendFixture.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/ScoutRequests.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using testsupport::await;
using testsupport::spinUntil;

namespace {

std::shared_ptr<MobileAPI> signedIn(DevBackend& backend, PrintedLines& printed, const QString& email) {
    auto api = std::make_shared<MobileAPI>(
        backend.origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    await(api->supabaseAuth().requestCode(email));
    std::optional<QString> code;
    if (!spinUntil([&] { return (code = printed.codeFor(email)).has_value(); }))
        throw std::runtime_error("no code printed");
    await(api->signIn(email, *code));
    await(api->bootstrap<APIContracts::Bootstrap>());
    return api;
}

} // namespace

TEST(DevBackendScouts, ADraftIsSavedPublishedAndHeardOfByFollowers) {
    PrintedLines printed;
    DevBackend::Options options;
    options.print = [&printed](const QString& line) { printed.lines << line; };
    DevBackend backend(options);
    auto api = signedIn(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;

    // The demo club has one published scout of its latest past match.
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QString match;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    ASSERT_FALSE(match.isEmpty());
    const auto scouts = await(ScoutRequests::matchScouts(api.get(), match));
    ASSERT_EQ(scouts.size(), 1);
    const MatchScoutDetail detail = await(ScoutRequests::matchScout(api.get(), scouts.first().id));
    ASSERT_TRUE(detail.document && detail.document->appRecord);
    EXPECT_FALSE(detail.scout.setScoreText().isEmpty());

    // A screen follows the match.
    int heard = 0;
    CancellationSource follow;
    MatchUpdates::OnChange onChange = [&heard]() -> QCoro::Task<void> {
        ++heard;
        co_return;
    };
    const CancellationToken token = follow.token();
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([&api]() -> MobileAPI* { return api.get(); });
    QCoro::Task<void> channel =
        MatchUpdates::run(credentials, QStringList{"match:" + match}, onChange, token);
    ASSERT_TRUE(spinUntil([&] { return heard == 1; })); // the join

    // A new scout goes to the server as a private draft and is published.
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    const MatchScoutDraft draft =
        library.queueSave(library.store().create(team, match, *detail.document->appRecord, std::nullopt, std::nullopt));
    EXPECT_FALSE(await(library.send(draft, false)));
    const MatchScoutDraft done = await(library.markDone(library.store().drafts(team, match).first()));
    EXPECT_EQ(done.status, MatchScoutDraft::Status::synced);
    EXPECT_FALSE(done.lastSyncError);
    ASSERT_TRUE(done.remoteScoutID);
    EXPECT_EQ(await(ScoutRequests::matchScouts(api.get(), match)).size(), 2);
    EXPECT_TRUE(spinUntil([&] { return heard >= 3; })); // the save and the publication

    const MatchScoutOverview overview = await(library.overview(team, match));
    EXPECT_FALSE(overview.teamError);
    ASSERT_EQ(overview.drafts.size(), 1);
    EXPECT_EQ(MatchScoutOverview::teamScoutsExcluding(overview.teamScouts, overview.drafts).size(), 1);

    await(library.discard(overview.drafts.first()));
    EXPECT_EQ(await(ScoutRequests::matchScouts(api.get(), match)).size(), 1);
    EXPECT_TRUE(await(ScoutRequests::privateDrafts(api.get(), match)).isEmpty());

    follow.cancel();
    await(std::move(channel));
}


TEST(DevBackendScouts, TheDemoSeasonHasScoutsVersionsRallyCallsAndTheRallyCheckSetting) {
    PrintedLines printed;
    DevBackend::Options options;
    options.print = [&printed](const QString& line) { printed.lines << line; };
    DevBackend backend(options);
    auto api = signedIn(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QStringList matches;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            matches << event.id;
    ASSERT_GE(matches.size(), 2);

    // Every past match has the coach's scout; the one before the latest also an import.
    for (const QString& match : matches) {
        const auto scouts = await(ScoutRequests::matchScouts(api.get(), match));
        EXPECT_TRUE(std::any_of(scouts.cbegin(), scouts.cend(),
                                [](const PlayerMatch::Scout& s) { return s.source == PlayerMatch::Source::app; }))
            << match.toStdString();
    }
    const QString earlier = matches[matches.size() - 2];
    const auto earlierScouts = await(ScoutRequests::matchScouts(api.get(), earlier));
    EXPECT_EQ(earlierScouts.size(), 2);
    EXPECT_TRUE(std::any_of(earlierScouts.cbegin(), earlierScouts.cend(),
                            [](const PlayerMatch::Scout& s) { return s.source == PlayerMatch::Source::dvw; }));

    // The coach's private scout of that match was saved differently by two devices.
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    const MatchScoutOverview overview = await(library.overview(team, earlier));
    ASSERT_EQ(overview.drafts.size(), 1);
    const MatchScoutDraft conflicted = overview.drafts.first();
    ASSERT_TRUE(conflicted.sync && conflicted.sync->server);
    EXPECT_TRUE(conflicted.sync->server->hasConflicts);
    ASSERT_EQ(conflicted.sync->server->alternatives.size(), 1);
    const MatchScoutDraft chosen =
        await(library.chooseVersion(conflicted.sync->server->alternatives.first().id, conflicted, false));
    ASSERT_TRUE(chosen.sync && chosen.sync->server);
    EXPECT_FALSE(chosen.sync->server->hasConflicts);
    EXPECT_FALSE(chosen.lastSyncError);

    // Rally Calls are offered and read.
    EXPECT_TRUE(await(ScoutRequests::rallyCallAvailability(api.get())));
    RallyCallRequest call;
    call.words = {"7", "serve", "ace", "point", "us"};
    const RallyCallResult read = await(ScoutRequests::sendRallyCall(api.get(), conflicted.id, call));
    ASSERT_EQ(read.touches.size(), 1);
    EXPECT_EQ(read.touches[0].player, 7);
    EXPECT_EQ(read.touches[0].skill, ScoutSkill::serve);
    EXPECT_EQ(read.touches[0].quality, ScoutQuality::perfect);
    EXPECT_EQ(read.pointWinner, RallyCallSide::own);

    // The team's Rally Check setting is read and changed by the coach.
    const QString settings = "teams/" + team + "/rally-check-settings";
    EXPECT_FALSE(await(api->get<RallyCheck::SettingsPayload>(settings)).settings.answersRequired);
    const RallyCheck::Settings on{true};
    const auto changed = await(api->requestWith<RallyCheck::SettingsPayload>(settings, "PATCH", on));
    EXPECT_TRUE(changed.settings.answersRequired);
    EXPECT_TRUE(await(api->get<RallyCheck::SettingsPayload>(settings)).settings.answersRequired);
}

TEST(DevBackendScouts, ARallyCheckComesFromAScoutReadFromTheVideoAndTakesAnswers) {
    PrintedLines printed;
    DevBackend::Options options;
    options.print = [&printed](const QString& line) { printed.lines << line; };
    DevBackend backend(options);
    auto api = signedIn(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QString match;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    const QString path = "events/" + match + "/rally-check";
    // The demo match's own AI scouting, read from its demo video.
    const auto demo = await(api->get<RallyCheck::Payload>(path)).rallyCheck;
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->videoId, "video-demo-1");
    EXPECT_FALSE(demo->rallies.isEmpty());

    const MatchScoutDetail detail =
        await(ScoutRequests::matchScout(api.get(), await(ScoutRequests::matchScouts(api.get(), match)).first().id));
    ScoutRecord record = *detail.document->appRecord;
    record.readFromVideo = true;
    qint64 at = 10000;
    for (ScoutingAction& action : record.actions)
        if (auto* touch = std::get_if<ScoutingAction::Touch>(&action.value))
            touch->input.videoTimeMs = (at += 4000);
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    MatchScoutDraft draft = library.store().create(team, match, record, std::nullopt, std::nullopt);
    draft.videoRecordingID = QStringLiteral("video-1");
    draft = library.queueSave(library.store().write(draft));
    EXPECT_FALSE(await(library.send(draft, false)));

    // A newer scout read from a video takes its place.
    const auto payload = await(api->get<RallyCheck::Payload>(path));
    ASSERT_TRUE(payload.rallyCheck);
    EXPECT_EQ(payload.rallyCheck->videoId, "video-1");
    ASSERT_FALSE(payload.rallyCheck->rallies.isEmpty());
    const RallyCheck::Rally first = payload.rallyCheck->rallies.first();
    EXPECT_EQ(first.startMs, 14000);
    EXPECT_TRUE(first.open.winner);

    RallyCheck::AnswerBody answer;
    answer.question = RallyCheck::Question::winner;
    answer.rallyStartMs = first.startMs;
    answer.winner = RallyCheck::Side::home;
    const auto result = await(api->requestWith<RallyCheck::AnswerResult>(
        "match-scout-drafts/" + draft.id.toString(QUuid::WithoutBraces) + "/rally-answers", "POST", answer));
    ASSERT_TRUE(result.rally.mine.winner);
    EXPECT_EQ(*result.rally.mine.winner, RallyCheck::Answer<RallyCheck::Side>::of(RallyCheck::Side::home));
}
