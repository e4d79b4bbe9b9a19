// A coach's match video on the development backend: two camera files imported on the
// import screen, joined by ffmpeg, uploaded in parts with one cut that resumes, then
// played beside the scout in the scouting screen's pane, sought, sped up and deleted.
#include "support/devbackend/DevBackendViewTest.h"

#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "scouting/ui/ScoutVideoPanel.h"
#include "scouting/ui/ScoutingScreenParts.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "support/video/VideoFixtures.h"
#include "video/ui/MatchVideoImportView.h"
#include "video/MatchVideoStore.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kVideoE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// The production transport, except that the first part upload loses its connection.
class FirstPartCut : public HTTPTransport {
public:
    std::shared_ptr<HTTPTransport> inner =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    int cuts = 0;
    int partPuts = 0;
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        if (request.method == "PUT" && request.url.path().startsWith("/parts/") && partPuts++ == 0) {
            ++cuts;
            throw URLError(URLError::networkConnectionLost, "cut");
        }
        co_return co_await inner->send(std::move(request));
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return inner->download(std::move(request), std::move(destination), maxBytes);
    }
};

class MatchVideoEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    MatchVideoEndToEndTest() : DevBackendViewTest(kVideoE2ENow) {}
    QTemporaryDir camera;
};

TEST_F(MatchVideoEndToEndTest, ImportedFootagePlaysBesideTheScoutAndIsDeleted) {
    auto cutting = std::make_shared<FirstPartCut>();
    transport = cutting;
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    store->matchVideos().sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
        co_await sleepFor(std::chrono::milliseconds(1), cancel); // resumes without the real waits
    };
    QString match;
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date < kVideoE2ENow)
            match = event.id;
    ASSERT_FALSE(match.isEmpty());

    // 1. The coach opens the match's video screen and picks two camera chapters.
    QList<QUrl> files;
    for (const char* name : {"GX020001.MP4", "GX010001.MP4"}) {
        const QString path = camera.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::makeVideo(path, {640, 360, 2.0, 30, true, 0}));
        files << QUrl::fromLocalFile(path);
    }
    MatchVideoImportView import(*store, match);
    import.resize(700, 900);
    import.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains(match); }, std::chrono::seconds(10)));
    import.filesChosen(files);
    EXPECT_EQ(import.sources()[0].url.fileName(), "GX010001.MP4"); // chapters in order
    find<QLineEdit>(&import, "matchVideoImport-camera")->setText("Sideline");
    settle();
    auto* start = find<BCButton>(&import, "matchVideoImport-start");
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);

    // 2. The review copy is made and uploaded; the cut part goes again.
    ASSERT_TRUE(waitFor([&] { return !import.starting(); }, std::chrono::seconds(60)));
    ASSERT_FALSE(import.failure()) << import.failure()->toStdString();
    EXPECT_TRUE(import.sources().isEmpty());
    ASSERT_EQ(store->matchVideos().jobs().size(), 1);
    const QUuid jobID = store->matchVideos().jobs().first().id;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto job = store->matchVideos().job(jobID);
            return job && (job->phase == MatchVideoJob::Phase::ready || job->phase == MatchVideoJob::Phase::failed);
        },
        std::chrono::seconds(120)));
    const MatchVideoJob job = *store->matchVideos().job(jobID);
    ASSERT_EQ(job.phase, MatchVideoJob::Phase::ready) << job.message.value_or("").toStdString();
    EXPECT_EQ(cutting->cuts, 1);
    ASSERT_TRUE(job.videoID);

    // 3. The scouting screen's parts put the scout video model and its pane beside the scout.
    ScoutingScreenParts parts = ScoutingScreenParts::standard();
    std::unique_ptr<ScoutingVideo> standardVideo(parts.video(nullptr));
    ASSERT_NE(qobject_cast<ScoutVideoModel*>(standardVideo.get()), nullptr);
    std::unique_ptr<QWidget> standardPane(parts.videoPanel(*standardVideo, match, false, nullptr));
    EXPECT_NE(qobject_cast<ScoutVideoPanel*>(standardPane.get()), nullptr);

    // The pane lists the new video and the coach plays it: the player gets the signed stream.
    auto* engine = new ScriptedPlaybackEngine;
    ScoutVideoModel model(store.get(), nullptr, engine);
    model.setAssociation({std::nullopt, job.videoID});
    ScoutVideoPanel pane(model, match);
    pane.resize(640, 480);
    pane.show();
    // The first read link makes the stream (ffmpeg, in the backend): slow on a busy machine.
    ASSERT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; }, std::chrono::seconds(90)));
    EXPECT_EQ(engine->source.path(), "/hls/" + *job.videoID + "/index.m3u8");
    EXPECT_EQ(engine->source.host(), "127.0.0.1");
    // The stream answers with a playlist.
    HTTPRequest get;
    get.url = engine->source;
    const HTTPResult playlist = await(cutting->inner->send(get));
    EXPECT_EQ(playlist.status, 200);
    EXPECT_TRUE(playlist.data.startsWith("#EXTM3U"));
    engine->ready(4000);
    ASSERT_TRUE(waitFor([&] { settle(); return !model.loading() && model.isUsable(); }));
    EXPECT_EQ(model.playingTitle(), QString("Sideline"));
    QStringList items;
    for (QAction* action : find<BCMenuButton>(&pane, "scoutVideoSource")->menu()->actions())
        items << action->text();
    EXPECT_TRUE(items.contains("Sideline · Ready online")) << items.join(", ").toStdString();

    // 4. It plays, the coach jumps forward and picks 1.5×; scouting reads the time.
    QTest::mouseClick(find<BCButton>(&pane, "scoutPlayPause"), Qt::LeftButton);
    EXPECT_TRUE(model.isPlaying());
    QTest::mouseClick(find<BCButton>(&pane, "scoutVideoJumpForward2"), Qt::LeftButton);
    EXPECT_EQ(engine->seeks.last(), 2000);
    engine->report(2000);
    EXPECT_EQ(model.currentMilliseconds(), 2000);
    auto* speed = find<BCMenuButton>(&pane, "scoutVideoSpeed");
    speed->menu()->actions()[3]->trigger();
    settle();
    EXPECT_EQ(engine->rate, 1.5);
    EXPECT_EQ(speed->text(), "1.5×");

    // Then deletes it: the team's storage no longer lists it, nor does the pane.
    await(store->matchVideos().deleteJob(jobID));
    EXPECT_FALSE(store->matchVideos().job(jobID));
    await(model.refresh(match));
    for (const auto& option : model.options())
        EXPECT_NE(option.id(), "remote-" + *job.videoID);
    EXPECT_EQ(model.availability(),
              QString("The linked Review Copy is unavailable on this device. Your scout is saved."));
}

} // namespace
