// The development backend's match scouts, driven by the account's real scout library:
// a draft reaches the server as a private draft, is published, and an open screen
// following the match hears of it through the realtime channel.
#include "DevBackendFixture.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/library/MatchUpdates.h"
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
    QCoro::Task<void> channel = MatchUpdates::run(api, QStringList{"match:" + match}, onChange, token);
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

