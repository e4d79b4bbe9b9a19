// The development backend's match videos, driven by the match video store with the real
// review-copy maker: camera files joined and uploaded in parts, or resumably to the video
// host, a cut upload that resumes, the read links and deletion.
#include "DevBackendFixture.h"

#include "support/video/VideoFixtures.h"
#include "api/URLError.h"
#include "video/FfmpegReviewCopyMaker.h"
#include "video/MatchVideoStore.h"
#include "video/PlayerMatchReadURL.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// The production transport, except that the first part upload loses its connection.
class CuttingTransport : public HTTPTransport {
public:
    std::shared_ptr<HTTPTransport> inner =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    // Counts each part upload, not just the one that is cut: the first sees 0 and fails, the
    // second sees 1 and goes through. Other requests do not reach the increment.
    int cuts = 0;
    // As a coroutine it delivers the thrown error through the task, so the caller meets it on
    // awaiting, as with a real broken connection.
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        if (request.method == "PUT" && request.url.path().startsWith("/parts/") && cuts++ == 0)
            throw URLError(URLError::networkConnectionLost, "cut");
        co_return co_await inner->send(std::move(request));
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return inner->download(std::move(request), std::move(destination), maxBytes);
    }
};

// The order of the members matters, as they are destroyed from the last to the first: the store
// goes before the folder and the API client it uses, and the backend before the lines it prints
// into.
struct VideoWorld {
    PrintedLines printed;
    std::unique_ptr<DevBackend> backend;
    std::shared_ptr<MobileAPI> api;
    QTemporaryDir dir;
    std::unique_ptr<MatchVideoStore> store;
    QString teamID;
    QString match; // a match of the coach's team

    // Declared last but still set before the constructor's body runs, which hands it to the API
    // client. It stays reachable here so that a test can read the count.
    std::shared_ptr<CuttingTransport> transport = std::make_shared<CuttingTransport>();

    explicit VideoWorld(bool resumable) {
        // The variable is set only while the backend is being built and removed right after, so it
        // chooses the upload kind for this backend and does not reach later ones in the same
        // program.
        qputenv("BRINDLECOT_DEV_VIDEO_UPLOAD", resumable ? "resumable" : "parts");
        backend = std::make_unique<DevBackend>(devbackendtest::printingInto(printed));
        qunsetenv("BRINDLECOT_DEV_VIDEO_UPLOAD");
        const DemoTeam& team = backend->world().teams.first();
        teamID = team.id;
        for (const Event& event : backend->world().events)
            if (event.teamId == team.id && event.type == u"GAME" && match.isEmpty())
                match = event.id;
        api = std::make_shared<MobileAPI>(backend->origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                                          transport);
        // The sign-in code is read from the lines the backend prints, so printed must already be
        // connected to it.
        const auto boot = devbackendtest::signInWithCode(
            *api, DemoWorld::coachEmail, [this] { return printed.codeFor(DemoWorld::coachEmail); });
        store = std::make_unique<MatchVideoStore>(api, dir.filePath("MatchVideos/o"), dir.filePath("imports"),
                                                  std::make_shared<FfmpegReviewCopyMaker>());
        store->switchAccount(boot.user.id);
    }

    // Makes two clips of two seconds each in the temporary folder. It returns a value and so
    // cannot use ASSERT; when a clip cannot be made, it throws and the test fails there.
    MatchVideoImportRequest twoFiles() {
        QList<QUrl> files;
        for (const char* name : {"GX010001.MP4", "GX020001.MP4"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            if (!testsupport::makeVideo(path, {640, 360, 2.0, 30, true, 0}))
                throw std::runtime_error("ffmpeg is needed");
            files << QUrl::fromLocalFile(path);
        }
        return {match, teamID, files, "Baseline", ReviewCopyQuality::p720, {}};
    }
};

} // namespace

TEST(DevBackendMatchVideos, ACutMultipartUploadResumesAndTheVideoReadsBack) {
    VideoWorld world(false);
    // Waits end at once, so a retry after the cut costs no time, but a cancelled job still stops
    // here.
    world.store->sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
        cancel.throwIfCancelled();
        co_return;
    };
    const QUuid id = await(world.store->importVideo(world.twoFiles()), std::chrono::seconds(120));
    // importVideo gives back the id while the job may still be running. Waiting for failed as well
    // as ready ends the wait early on an error, and the job's message is then printed.
    ASSERT_TRUE(spinUntil([&] {
        const auto job = world.store->job(id);
        return job && (job->phase == MatchVideoJob::Phase::ready || job->phase == MatchVideoJob::Phase::failed);
    }, std::chrono::seconds(120)));
    const MatchVideoJob job = *world.store->job(id);
    ASSERT_EQ(job.phase, MatchVideoJob::Phase::ready) << job.message.value_or("").toStdString();
    EXPECT_EQ(job.localCopyRemoved, true);
    // Two clips of 2.0 seconds make 4.0 when joined; the tolerance leaves room for the coding.
    EXPECT_NEAR(*job.durationSec, 4.0, 0.2);
    EXPECT_GE(world.transport->cuts, 2); // the cut part was sent again

    const auto videos = await(world.api->get<QList<MatchVideo>>("events/" + MobileAPI::pathSegment(world.match) +
                                                                 "/match-videos"));
    ASSERT_EQ(videos.size(), 1);
    EXPECT_EQ(videos[0].id, job.videoID);
    EXPECT_EQ(videos[0].status, MatchVideo::Status::ready);
    EXPECT_EQ(videos[0].sizeBytes, job.sizeBytes);
    const auto link = await(world.api->get<PlayerMatch::ReadURL>("match-videos/" + MobileAPI::pathSegment(*job.videoID) +
                                                                  "/read-url"));
    HTTPRequest read;
    // The link is fetched as raw bytes because the answer is the video itself and not JSON.
    read.url = link.readUrl;
    const HTTPResult bytes = await(world.api->sendRaw(read));
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.data.size(), job.sizeBytes);
    // An MP4 file begins with a four-byte box size followed by the type "ftyp", so bytes 4 to 7
    // show that a real video came back.
    EXPECT_EQ(bytes.data.mid(4, 4), "ftyp");

    // Deleting the job must also remove the video on the backend, which is why the list is asked
    // for again below.
    await(world.store->deleteJob(id));
    EXPECT_TRUE(world.store->jobs().isEmpty());
    EXPECT_TRUE(await(world.api->get<QList<MatchVideo>>("events/" + MobileAPI::pathSegment(world.match) +
                                                         "/match-videos"))
                    .isEmpty());
}

// The store is set up as in the test before; only the backend's answer makes it choose the other
// protocol.
TEST(DevBackendMatchVideos, AResumableUploadGoesToTheVideoHost) {
    VideoWorld world(true);
    world.store->sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
        cancel.throwIfCancelled();
        co_return;
    };
    const QUuid id = await(world.store->importVideo(world.twoFiles()), std::chrono::seconds(120));
    ASSERT_TRUE(spinUntil([&] {
        const auto job = world.store->job(id);
        return job && (job->phase == MatchVideoJob::Phase::ready || job->phase == MatchVideoJob::Phase::failed);
    }, std::chrono::seconds(120)));
    const MatchVideoJob job = *world.store->job(id);
    ASSERT_EQ(job.phase, MatchVideoJob::Phase::ready) << job.message.value_or("").toStdString();
    EXPECT_EQ(job.uploadProtocol, "mux-resumable");
    EXPECT_EQ(job.uploadedBytes, job.sizeBytes);
}

// The demo video is coded once for the user, in the cache folder: a second backend (another
// test program, a restart) copies it, and so serves it also where ffmpeg is not to be found.
TEST(DevBackendMatchVideos, TheDemoVideoIsCodedOnceForEveryBackend) {
    QTemporaryDir cache, noTools;
    // Keeps the two variables as they were before the changes below and puts them back in its
    // destructor, so also when an ASSERT leaves the test early.
    struct Variables {
        QByteArray cache = qgetenv("XDG_CACHE_HOME"), path = qgetenv("PATH");
        ~Variables() {
            qputenv("XDG_CACHE_HOME", cache);
            qputenv("PATH", path);
        }
    } kept;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    // Each call builds a backend of its own and destroys it on return, so a second call can share
    // nothing with the first except the cache folder.
    const auto readDemoVideo = [] {
        PrintedLines printed;
        DevBackend backend(devbackendtest::printingInto(printed));
        const auto api = devbackendtest::signedInAPI(backend, printed, DemoWorld::coachEmail);
        const auto link = await(api->get<PlayerMatch::ReadURL>("match-videos/video-demo-1/read-url"));
        HTTPRequest read;
        read.url = link.readUrl;
        return await(api->sendRaw(read)).data;
    };
    const QByteArray first = readDemoVideo();
    // Checked before the comparison at the end, which two empty answers would otherwise pass.
    ASSERT_EQ(first.mid(4, 4), "ftyp");
    // Points to an empty folder, so ffmpeg cannot be found through it. This must come after the
    // first read, which has to code the video because the cache is still empty.
    qputenv("PATH", noTools.path().toUtf8());
    QByteArray second;
    try {
        second = readDemoVideo();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the second backend could not serve the demo video: " << error.what();
    }
    EXPECT_EQ(second, first);
}
