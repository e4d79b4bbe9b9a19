// A review copy whose making was killed halfway, then the program started again: the
// half-written file is never taken for the copy, and the job makes it again from the
// camera's files with the real ffmpeg.
#include "video/MatchVideoStore.h"

#include "api/InMemoryTokenStorage.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/video/KilledReviewCopy.h"
#include "support/video/VideoFixtures.h"
#include "video/FfmpegReviewCopyMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeReply;
using testsupport::spinUntil;
using P = MatchVideoJob::Phase;

namespace {

class ReviewCopyRestartTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString origin = base.filePath("MatchVideos/x");
    std::shared_ptr<testsupport::FakeTransport> transport = std::make_shared<testsupport::FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api =
        std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);

    void SetUp() override {
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}});
        });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        // The upload that follows a made copy waits here, so the copy stays to be looked at.
        transport->on("POST", "/api/mobile/events/ev1/match-videos", [](const HTTPRequest&) {
            FakeReply reply = FakeReply::json(500, QJsonObject{});
            reply.hold = true;
            return reply;
        });
        storage->item = coding::encode(SessionTokens{"stored", "r0", std::nullopt, std::nullopt}, coding::file());
        ASSERT_TRUE(await(api->restoreSession()));
    }

    std::unique_ptr<MatchVideoStore> makeStore() {
        return std::make_unique<MatchVideoStore>(api, origin, base.filePath("imports"),
                                                 std::make_shared<FfmpegReviewCopyMaker>(), nullptr,
                                                 [] { return qint64(1) << 40; });
    }

    QStringList leftovers(const MatchVideoStore& store, const MatchVideoJob& job) const {
        return QDir(store.jobDirectory(job)).entryList({"review-copy.mp4*"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(ReviewCopyRestartTest, AHalfWrittenCopyIsNeverTakenAndTheJobMakesItAgainFromTheOriginals) {
    const QString camera = base.filePath("cam/GX010042.MP4");
    ASSERT_TRUE(QDir().mkpath(base.filePath("cam")));
    ASSERT_TRUE(testsupport::makeVideo(camera, {320, 240, 2, 15, true, 0})) << "ffmpeg is needed";
    struct Case {
        const char* name;
        bool bookmarks;
        P phase;
        std::optional<QString> message;
    } cases[] = {
        // The originals can be reached: the copy is made again at once.
        {"linked originals", true, P::uploading, std::nullopt},
        // Nothing to make it from: the job says so, and no half file can be uploaded by "Try again".
        {"imported without bookmarks", false, P::failed,
         QString("Processing was interrupted. Import the files again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(origin).removeRecursively();
        auto store = makeStore();
        store->switchAccount("acc");
        const QUuid id =
            store->addWaitingJob({"ev1", "t1", {QUrl::fromLocalFile(camera)}, "Baseline", ReviewCopyQuality::p720, {}});
        store->updateJob(id, true, [&](MatchVideoJob& job) {
            job.phase = P::processing;
            if (!c.bookmarks)
                job.sourceBookmarks.reset();
        });
        const QString destination = *store->reviewCopyURL(id);
        store.reset();

        QTemporaryDir scratch;
        const QString killed = testsupport::killReviewCopyMidWrite(QStringLiteral(BC_REVIEW_COPY_PARENT_PATH), camera,
                                                                   destination, scratch.path());
        ASSERT_TRUE(killed.isEmpty()) << killed.toStdString();
        // What the killed run wrote is under another name than the copy's.
        EXPECT_FALSE(QFile::exists(destination));

        store = makeStore();
        store->switchAccount("acc");
        const MatchVideoJob job = *store->job(id);
        EXPECT_FALSE(store->reviewCopyExists(job));
        EXPECT_FALSE(store->canRetry(id));
        EXPECT_TRUE(leftovers(*store, job).isEmpty()) << leftovers(*store, job).join(", ").toStdString();
        EXPECT_EQ(job.phase, c.bookmarks ? P::processing : P::failed);

        ASSERT_TRUE(spinUntil([&] { return store->job(id)->phase != P::processing; }));
        EXPECT_EQ(store->job(id)->phase, c.phase);
        EXPECT_EQ(store->job(id)->message, c.message);
        if (!c.bookmarks)
            continue;
        // The new copy is whole: it plays for the camera's two seconds.
        ASSERT_TRUE(store->reviewCopyExists(*store->job(id)));
        EXPECT_EQ(leftovers(*store, job), QStringList{"review-copy.mp4"});
        const FfmpegReviewCopyMaker prober;
        const auto made = await(prober.probe(destination, {}));
        EXPECT_TRUE(made.hasVideo);
        EXPECT_NEAR(made.duration, 2.0, 0.2);
        store.reset();
        transport->release();
    }
}

} // namespace
