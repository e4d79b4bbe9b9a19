/*
 * Drives a MatchVideoStore from import to deletion with fakes around it: an in-memory transport
 * that answers for backend and storage, a copy maker that writes known bytes, and a sleep that
 * records waits instead of spending them. The fixture signs in, clears the recorded requests and
 * builds the store; a test must call switchAccount before it imports. The store then makes the
 * copy, creates the server record, sends parts or chunks and completes, while tests change the
 * replies and wait for a phase. The last tests send the bytes over real loopback connections, with
 * cut bodies and a restart.
 */
#include "video/MatchVideoStore.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLError.h"
#include "base/async/Sleep.h"
#include "base/Uuids.h"
#include "platform/FileBookmark.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/api/RawLoopbackServer.h"
#include "api/URLSessionTransport.h"

#include <QCryptographicHash>
#include "video/ReviewCopyError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::spinUntil;
using P = MatchVideoJob::Phase;

namespace {

const QString kVideoStoreOrigin = QStringLiteral("https://api.example.test");

// Measures nothing and writes `copyBytes` bytes as the copy, unless told to fail or hold.
class FakeMaker : public ReviewCopyMaking {
public:
    // The estimate and the copy size differ on purpose of use: the import checks look at the
    // estimate, while the upload deals with the 2500 bytes that are really written.
    Estimate estimate{1000, 10};
    qint64 copyBytes = 2500;
    std::exception_ptr failure;
    bool hold = false;
    int made = 0;

    QCoro::Task<Estimate> inspect(QList<QString>, ReviewCopyQuality, CancellationToken) override {
        co_return Estimate(estimate);
    }
    QCoro::Task<Copy> makeCopy(QList<QString>, ReviewCopyQuality quality, QString destination, Progress progress,
                               CancellationToken cancel) override {
        // Counted before the hold and the failure, so made tells how many copies were begun, not
        // how many were finished.
        ++made;
        if (hold)
            co_await sleepFor(std::chrono::hours(1), cancel); // until the job is stopped
        if (failure)
            std::rethrow_exception(failure);
        QDir().mkpath(QFileInfo(destination).absolutePath());
        QFile file(destination);
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(copyBytes, 0);
        // The pattern repeats after 251 bytes, which doesn't divide 1000, so the parts begin with
        // different bytes and a mixed-up range shows.
        for (qint64 i = 0; i < copyBytes; ++i)
            bytes[i] = char(i % 251);
        file.write(bytes);
        file.close();
        progress(0.5);
        co_return Copy{copyBytes, 10.0, reviewCopyQuality::resolutionLabel(quality)};
    }
};

// The size of 2500 matches the copy FakeMaker writes. Part size and count are left out when empty,
// as for an upload in chunks or a finished video.
QJsonObject videoJson(const QString& status, std::optional<qint64> partSize, std::optional<qint64> partCount,
                      const QString& protocol = {}) {
    QJsonObject video{{"id", "vid-1"}, {"eventId", "ev1"}, {"status", status}, {"sizeBytes", 2500},
                      {"createdAt", "2026-01-01T10:00:00Z"}};
    if (partSize)
        video.insert("partSizeBytes", double(*partSize));
    if (partCount)
        video.insert("partCount", double(*partCount));
    if (!protocol.isEmpty())
        video.insert("uploadProtocol", protocol);
    return video;
}

class MatchVideoStoreTest : public ::testing::Test {
protected:
    // Declared before the paths built from it, since members are initialised in order of
    // declaration; the same holds for transport and storage, which api needs.
    QTemporaryDir base;
    QString origin = base.filePath("MatchVideos/x");
    QString temp = base.filePath("imports");
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api = std::make_shared<MobileAPI>(QUrl(kVideoStoreOrigin), std::nullopt, storage, transport);
    std::shared_ptr<FakeMaker> maker = std::make_shared<FakeMaker>();
    qint64 freeBytes = 1LL << 40;
    std::unique_ptr<MatchVideoStore> store;
    QList<std::chrono::milliseconds> waits;
    bool holdWaits = false; // waits last until cancelled

    // The storage answers each part PUT with this.
    std::function<FakeReply(const HTTPRequest&)> putPart = [](const HTTPRequest& request) {
        FakeReply reply = FakeReply::text(200, {});
        // The tag is the part number in quotes, so the completion request can show which reply a
        // part's tag came from.
        reply.headers.insert("etag", "\"" + request.url.path().section('/', -1) + "\"");
        return reply;
    };
    QJsonObject created = videoJson("UPLOADING", 1000, 3);
    QJsonObject completed = videoJson("READY", std::nullopt, std::nullopt);

    void SetUp() override {
        QDir().mkpath(temp);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}});
        });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/api/mobile/events/ev1/match-videos",
                      [this](const HTTPRequest&) { return FakeReply::json(200, created); });
        // Gives one address for each part number asked for; the path ends in that number, which
        // putPart and the tests read back.
        transport->on("POST", "/api/mobile/match-videos/vid-1/part-urls", [](const HTTPRequest& request) {
            QJsonArray parts;
            for (const auto& n : FakeTransport::bodyObject(request)["partNumbers"].toArray())
                parts.append(QJsonObject{{"partNumber", n}, {"url", "https://store.example.test/p/" +
                                                                        QString::number(n.toInt())}});
            return FakeReply::json(200, QJsonObject{{"parts", parts}, {"expiresAt", "2026-01-01T11:00:00Z"}});
        });
        transport->on("PUT", "/p/*", [this](const HTTPRequest& request) { return putPart(request); });
        transport->on("POST", "/api/mobile/match-videos/vid-1/complete",
                      [this](const HTTPRequest&) { return FakeReply::json(200, completed); });
        // The session must be stored before restoreSession reads it, and the requests are cleared
        // after it, so that the recorded traffic starts with the test's own.
        storage->item = coding::encode(SessionTokens{"stored", "r0", std::nullopt, std::nullopt}, coding::file());
        ASSERT_TRUE(await(api->restoreSession()));
        transport->requests.clear();
        store = makeStore();
    }

    // Can be called again with the same folder to play an application restart; the stores share
    // the fixture's transport, maker and list of waits.
    std::unique_ptr<MatchVideoStore> makeStore() {
        auto made = std::make_unique<MatchVideoStore>(api, origin, temp, maker, nullptr, [this] { return freeBytes; });
        // Replaces real waiting. It notes the duration and returns at once, so long series of
        // retries run in moments; with holdWaits it stays until the token is cancelled, which
        // freezes a job between attempts. The check at the end makes a cancelled job stop even
        // where no time is spent.
        made->sleep = [this](std::chrono::milliseconds duration, CancellationToken cancel) -> QCoro::Task<void> {
            waits << duration;
            if (holdWaits)
                co_await sleepFor(std::chrono::hours(1), cancel);
            cancel.throwIfCancelled();
        };
        return made;
    }

    QString makeFile(const QString& path, QByteArray bytes = "x") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // With no sources given, it uses one file at a fixed path, so two default requests point at
    // the same file. The recovery test relies on this when it removes that file for two jobs.
    MatchVideoImportRequest request(QList<QUrl> sources = {}, QString label = "Baseline") {
        if (sources.isEmpty())
            sources << QUrl::fromLocalFile(makeFile(base.filePath("cam/GX010042.MP4")));
        return {"ev1", "t1", sources, label, ReviewCopyQuality::p720, {}};
    }

    int sent(const QString& method) const {
        int n = 0;
        for (const auto& request : transport->requests)
            n += request.method == method ? 1 : 0;
        return n;
    }

    // EXPECT doesn't end the function, and value(0) gives a default job when the list is empty, so
    // a wrong count is reported without a crash.
    MatchVideoJob onlyJob() const {
        EXPECT_EQ(store->jobs().size(), 1);
        return store->jobs().value(0);
    }
    // Waits for the first job to reach `phase` with its work ended; says where it stands otherwise.
    ::testing::AssertionResult settled(P phase) {
        // Waits for the task to end as well as for the phase, so that files and counters read
        // afterwards no longer change under the test.
        if (spinUntil([&] {
                return !store->jobs().isEmpty() && store->jobs()[0].phase == phase &&
                       !store->hasTaskRunning(store->jobs()[0].id);
            }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        if (!store->jobs().isEmpty())
            failure << "phase " << coding::raw(store->jobs()[0].phase).toStdString() << " message "
                    << store->jobs()[0].message.value_or("-").toStdString() << " running "
                    << store->hasTaskRunning(store->jobs()[0].id);
        for (const auto& request : transport->requests)
            failure << "\n" << FakeTransport::routeKey(request).toStdString();
        return failure;
    }
};

TEST_F(MatchVideoStoreTest, ImportMakesTheCopyUploadsItInPartsAndRemovesIt) {
    // The slash in the account name must not open a subfolder; the folder is named by the Base64
    // form, checked at the end.
    store->switchAccount("acc/1");
    const QUuid id = await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::ready));
    const MatchVideoJob job = onlyJob();
    EXPECT_EQ(job.id, id);
    EXPECT_EQ(job.sizeBytes, 2500);
    EXPECT_EQ(job.videoID, "vid-1");
    EXPECT_EQ(job.localCopyRemoved, true);
    EXPECT_EQ(job.uploadedParts.size(), 3u);
    EXPECT_FALSE(QFile::exists(store->jobDirectory(job) + "/review-copy.mp4"));
    // Parts are the copy's byte ranges; the last is shorter.
    QList<HTTPRequest> puts;
    for (const auto& request : transport->requests)
        if (request.method == "PUT")
            puts << request;
    ASSERT_EQ(puts.size(), 3);
    for (const auto& put : puts) {
        const int n = put.url.path().section('/', -1).toInt();
        EXPECT_EQ(put.body->size(), n == 3 ? 500 : 1000);
        // Compares with FakeMaker's pattern at the part's offset: part 2 must start with 1000 %
        // 251 = 247 and part 3 with 2000 % 251 = 243. A part read from the wrong offset could have
        // the right size but would fail here.
        EXPECT_EQ(uchar(put.body->at(0)), uchar(((n - 1) * 1000) % 251));
        EXPECT_FALSE(put.hasCredentials());
    }
    // The creation names the job; the completion lists parts in order.
    const auto create = FakeTransport::bodyObject(transport->matching("POST", "/api/mobile/events/ev1/match-videos")[0]);
    EXPECT_EQ(create["clientRequestId"].toString(), uuidText(id));
    EXPECT_EQ(create["resolution"].toString(), "720p");
    const auto complete = FakeTransport::bodyObject(transport->matching("POST", "/api/mobile/match-videos/vid-1/complete")[0]);
    EXPECT_EQ(complete["parts"].toArray()[0].toObject()["etag"].toString(), "\"1\"");
    // The job file is user-only and reads back the same.
    const QString file = store->jobDirectory(job) + "/job.json";
    EXPECT_EQ((QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)).toInt(), 0);
    EXPECT_EQ((QFileInfo(store->jobDirectory(job)).permissions() & QFileDevice::ExeOther).toInt(), 0);
    // A second store over the same folder plays the next start. The job is ready by now, so
    // loading it must change nothing and the two records compare equal.
    auto reloaded = makeStore();
    reloaded->switchAccount("acc/1");
    ASSERT_EQ(reloaded->jobs().size(), 1);
    EXPECT_EQ(reloaded->jobs()[0], job);
    EXPECT_TRUE(store->jobDirectory(job).contains("/YWNjLzE=/"));
}

TEST_F(MatchVideoStoreTest, ImportChecksRefuseBeforeAnythingIsCreated) {
    EXPECT_THROW(await(store->importVideo(request())), APIError); // unbound
    store->switchAccount("acc");
    // The rows sit on both sides of the limits: 80 characters pass and 81 fail, and spaces alone
    // fail; an estimate of 1000 bytes needs 1100 free, a tenth more, so 1099 is refused;
    // 12884901888 bytes, 12 GiB, pass and one byte more fails.
    struct Case {
        QString label;
        qint64 estimate;
        qint64 free;
        bool accepted;
    } cases[] = {
        {QString(80, 'a'), 1000, 1100, true},     {QString(81, 'a'), 1000, 1100, false},
        // Characters as people count them: an accented letter of two code units counts once.
        {QStringLiteral("e\u0301").repeated(80), 1000, 1100, true},
        {QStringLiteral("e\u0301").repeated(81), 1000, 1100, false},
        {"   ", 1000, 1100, false},                {"Cam", 1000, 1099, false},
        {"Cam", 12884901888, 1LL << 40, true},     {"Cam", 12884901889, 1LL << 40, false},
    };
    for (const auto& c : cases) {
        maker->estimate = {c.estimate, 10};
        freeBytes = c.free;
        // Held copies keep accepted jobs from going on to the upload, so this loop looks at the
        // checks alone.
        maker->hold = true;
        // Accepted jobs stay in the list from row to row, hence the comparison with the count
        // before. A refused import must add no job.
        const qsizetype before = store->jobs().size();
        bool threw = false;
        try {
            await(store->importVideo(request({}, c.label)));
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, !c.accepted) << c.label.size() << " " << c.estimate << " " << c.free;
        EXPECT_EQ(store->jobs().size(), before + (c.accepted ? 1 : 0));
    }
    EXPECT_THROW(await(store->importVideo(MatchVideoImportRequest{"ev1", "t1", {}, "Cam", ReviewCopyQuality::p720, {}})),
                 APIError);
}

TEST_F(MatchVideoStoreTest, OnlyTheAppsOwnTemporaryCopiesAreDeleted) {
    store->switchAccount("acc");
    const QUrl own = QUrl::fromLocalFile(makeFile(temp + "/picked.mov"));
    const QUrl elsewhere = QUrl::fromLocalFile(makeFile(base.filePath("Videos/keep.mov")));
    const QUrl notPicked = QUrl::fromLocalFile(makeFile(temp + "/other.mov"));
    auto req = request({own, elsewhere});
    // Three cases: own is picked and inside the import folder, so it is deleted; elsewhere is
    // picked but lies outside; notPicked lies inside but isn't a source of this import. Being
    // listed as temporary isn't enough by itself.
    req.temporarySources = {own, elsewhere, notPicked};
    await(store->importVideo(req));
    ASSERT_TRUE(settled(P::ready));
    EXPECT_FALSE(QFile::exists(own.toLocalFile()));
    EXPECT_TRUE(QFile::exists(elsewhere.toLocalFile())); // listed, but not ours to delete
    EXPECT_TRUE(QFile::exists(notPicked.toLocalFile()));
    EXPECT_FALSE(onlyJob().temporarySources);
}

TEST_F(MatchVideoStoreTest, AFailedCopyFailsAnImportAndLeavesALinkedJobWaiting) {
    store->switchAccount("acc");
    maker->failure = std::make_exception_ptr(ReviewCopyError::noVideo("a.mov"));
    await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::failed));
    EXPECT_EQ(onlyJob().message, "a.mov has no video. Remove it from the list and try again.");

    // A waiting job exists before its copy is made, so a failed copy puts it back to waiting,
    // where it can be started again, whereas the plain import above ends as failed.
    const QUuid linked = store->addWaitingJob(request({QUrl::fromLocalFile(makeFile(base.filePath("cam/b.mov")))}));
    await(store->startJob(linked, "Cam", ReviewCopyQuality::p1080));
    // The job is waiting before the start too, so the phase alone would prove nothing; the message
    // shows that the copy was tried and failed.
    ASSERT_TRUE(spinUntil([&] { return store->job(linked)->phase == P::waiting && store->job(linked)->message; }));
    EXPECT_TRUE(store->job(linked)->message->startsWith("a.mov has no video."));
    // Re-choosing files by other names changes nothing; the same names replace the bookmarks.
    const auto before = store->job(linked)->sourceBookmarks;
    store->replaceSources(linked, {makeFile(base.filePath("other/c.mov"))});
    EXPECT_EQ(store->job(linked)->sourceBookmarks, before);
    store->replaceSources(linked, {makeFile(base.filePath("other/b.mov"))});
    EXPECT_NE(store->job(linked)->sourceBookmarks, before);
    // The bookmark now points to other/b.mov, so removing that file makes the source unreachable
    // although cam/b.mov is still there. The start throws and leaves the job waiting.
    QFile::remove(base.filePath("other/b.mov"));
    EXPECT_THROW(await(store->startJob(linked, "Cam", ReviewCopyQuality::p720)), MatchVideoStore::SourceFailure);
    EXPECT_EQ(store->job(linked)->phase, P::waiting);
}

TEST_F(MatchVideoStoreTest, RecoveryAfterARestartGoesByPhase) {
    store->switchAccount("acc");
    maker->hold = true;
    const QUuid imported = await(store->importVideo(request()));
    const QUuid linked = store->addWaitingJob(request());
    store->updateJob(linked, true, [](MatchVideoJob& job) { job.phase = P::processing; });
    store->updateJob(imported, true, [](MatchVideoJob& job) { job.phase = P::processing; });
    // A camera whose card is still there, with what a killed run and an older version left.
    const QUuid reachable =
        store->addWaitingJob(request({QUrl::fromLocalFile(makeFile(base.filePath("card/GX010043.MP4")))}));
    store->updateJob(reachable, true, [](MatchVideoJob& job) { job.phase = P::processing; });
    const QString copy = *store->reviewCopyURL(reachable);
    // Two leftovers, one under a temporary name and one under the final name. Neither may be taken
    // for a finished copy, so recovery must remove both.
    makeFile(copy + ".partial-0123456789ab", "half");
    makeFile(copy, "half");
    // Destroys the store, which plays the end of the application. The store->reset() further down
    // is the store's own method instead: it keeps the object, and the next switchAccount loads the
    // jobs from disk again.
    store.reset();
    QFile::remove(base.filePath("cam/GX010042.MP4")); // the card of the other two is gone
    // Taken after the old store is gone, so the comparison below counts copies begun by the
    // restart alone: one, for the reachable job.
    const int made = maker->made;

    // A job that lacks what the upload needs fails instead of hanging on "uploading".
    auto restarted = makeStore();
    store = std::move(restarted);
    store->switchAccount("acc");
    EXPECT_EQ(store->job(imported)->phase, P::failed);
    EXPECT_EQ(store->job(imported)->message, "Processing was interrupted. Import the files again.");
    EXPECT_EQ(store->job(linked)->phase, P::waiting);
    EXPECT_EQ(store->job(linked)->message, "Preparing was interrupted. Upload again to continue.");
    // The reachable one makes its copy again, from nothing.
    EXPECT_EQ(store->job(reachable)->phase, P::processing);
    EXPECT_FALSE(store->job(reachable)->message);
    EXPECT_EQ(maker->made, made + 1);
    // The maker is still holding, so the new copy hasn't been written yet, and an empty list
    // proves that both leftovers are gone.
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList({"review-copy*"}, QDir::Files), QStringList{});

    // An uploading job needs its finished copy. This one never had one, so it fails with the
    // missing-copy text.
    store->updateJob(linked, true, [](MatchVideoJob& job) { job.phase = P::uploading; });
    store->reset();
    store->switchAccount("acc");
    EXPECT_EQ(store->job(linked)->phase, P::failed);
    EXPECT_EQ(store->job(linked)->message, MatchVideoStore::missingCopyText);
    // Files of other accounts and damaged folders are left alone.
    makeFile(origin + "/YWNj/BROKEN/job.json", "{");
    store->reset();
    store->switchAccount("acc");
    EXPECT_EQ(store->jobs().size(), 3);
    EXPECT_TRUE(QFile::exists(origin + "/YWNj/BROKEN/job.json"));
}

TEST_F(MatchVideoStoreTest, ServerGivenSizesAndAddressesAreCheckedBeforeAnyByteIsSent) {
    store->switchAccount("acc");
    // 2500 bytes at 1000 each take exactly three parts, so 0, 2 and 4 are refused. One part of
    // 2^40 bytes does agree in number, so that row needs a limit on the part size itself. The last
    // two rows have a correct record and a link that isn't https.
    struct Case {
        const char* name;
        QJsonObject video;
        QString partURL;
    } cases[] = {
        {"no parts", videoJson("UPLOADING", 1000, 0), "https://store.example.test/p/1"},
        {"too few parts", videoJson("UPLOADING", 1000, 2), "https://store.example.test/p/1"},
        {"too many parts", videoJson("UPLOADING", 1000, 4), "https://store.example.test/p/1"},
        {"huge part", videoJson("UPLOADING", 1LL << 40, 1), "https://store.example.test/p/1"},
        {"already ready", videoJson("READY", 1000, 3), "https://store.example.test/p/1"},
        {"plain http", videoJson("UPLOADING", 1000, 3), "http://store.example.test/p/1"},
        {"file url", videoJson("UPLOADING", 1000, 3), "file:///etc/passwd"},
    };
    // The refusal counts as an interruption, which resumes by itself after a wait. Holding that
    // wait keeps the job in this phase long enough to be looked at.
    holdWaits = true;
    for (const auto& c : cases) {
        created = c.video;
        transport->on("POST", "/api/mobile/match-videos/vid-1/part-urls", [&](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"parts", QJsonArray{QJsonObject{{"partNumber", 1}, {"url", c.partURL}}}},
                                                    {"expiresAt", "2026-01-01T11:00:00Z"}});
        });
        // Lets go of the jobs before their folder is deleted, and then binds the account again, so
        // each row starts with an empty list, as onlyJob needs.
        store->reset();
        QDir(origin).removeRecursively();
        store->switchAccount("acc");
        await(store->importVideo(request()));
        ASSERT_TRUE(spinUntil([&] { return onlyJob().phase == P::interrupted; })) << c.name;
        EXPECT_EQ(onlyJob().message, "The connection dropped. The upload continues from the last finished "
                                     "part by itself, or click Resume.");
        store->pause(onlyJob().id);
        EXPECT_EQ(sent("PUT"), 0) << c.name;
    }
}

TEST_F(MatchVideoStoreTest, PartRepliesDecideBetweenStoredExpiredRetriedAndRefused) {
    store->switchAccount("acc");
    int calls = 0;
    // The counter takes the PUTs of the three parts together, so the limits bound the refusals by
    // total: part 1 can get a 503 within the first two calls, part 2 an expired address within the
    // first five. After that both pass, whichever order the parts are sent in.
    putPart = [&](const HTTPRequest& request) {
        ++calls;
        const int n = request.url.path().section('/', -1).toInt();
        if (n == 1 && calls < 3)
            return FakeReply::text(503, {}); // retried
        if (n == 2 && calls < 6)
            return FakeReply::text(400, "<Code>ExpiredToken</Code>"); // new address next round
        FakeReply reply = FakeReply::text(200, {});
        // The header names in these replies differ in case, as etag, ETAG and ETag; the lookup
        // must not depend on it.
        reply.headers.insert("ETAG", "\"t" + QByteArray::number(n) + "\"");
        return reply;
    };
    await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::ready));
    EXPECT_EQ(onlyJob().uploadedParts.at(1), "\"t1\"");

    putPart = [](const HTTPRequest&) { return FakeReply::text(401, {}); };
    store->retry(onlyJob().id); // ready jobs can't be retried
    EXPECT_EQ(onlyJob().phase, P::ready);
    store->reset();
    QDir(origin).removeRecursively();
    store->switchAccount("acc");
    await(store->importVideo(request()));
    // A 401 from storage ends in failed, unlike the 503 and the expired address, which the job got
    // over by itself.
    ASSERT_TRUE(settled(P::failed));
    EXPECT_EQ(onlyJob().message, "The team's storage refused part of the upload (401). Try again.");
    EXPECT_TRUE(store->canRetry(onlyJob().id));
    const auto before = onlyJob().clientRequestID;
    putPart = [](const HTTPRequest& request) {
        FakeReply reply = FakeReply::text(200, {});
        reply.headers.insert("ETag", request.url.path().section('/', -1));
        return reply;
    };
    store->retry(onlyJob().id);
    ASSERT_TRUE(settled(P::ready));
    EXPECT_NE(onlyJob().clientRequestID, before);
}

TEST_F(MatchVideoStoreTest, FailuresAreRecordedAndResumedWithGrowingWaits) {
    store->switchAccount("acc");
    int creates = 0;
    transport->on("POST", "/api/mobile/events/ev1/match-videos", [&](const HTTPRequest&) {
        ++creates;
        return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")));
    });
    await(store->importVideo(request()));
    // The phase is interrupted between attempts as well, so the wait is for the text that comes
    // when automatic resuming gives up.
    ASSERT_TRUE(spinUntil([&] { return onlyJob().message && onlyJob().message->startsWith("The upload keeps losing"); }));
    EXPECT_EQ(onlyJob().phase, P::interrupted);
    EXPECT_EQ(creates, 13 * 6); // six sends per attempt, thirteen attempts
    QList<qint64> expected;
    for (int resume = 1; resume <= 13; ++resume) {
        // These are retryDelay(1) to retryDelay(5): one send and five retries make the six sends.
        // Twelve resumes lie between thirteen attempts, so the list has 13 * 5 + 12 = 77 waits.
        expected << 2 << 4 << 8 << 16 << 30; // the retries of each attempt
        if (resume <= 12)
            expected << MatchVideoUploadSettings::autoResumeDelay(resume).count();
    }
    QList<qint64> seconds;
    for (auto wait : waits)
        seconds << wait.count() / 1000;
    EXPECT_EQ(seconds, expected);
    // Guards the expectation itself, since it is built with the store's own delay function: the
    // sixth wait, the first resume, is 15 seconds.
    EXPECT_EQ(expected.mid(5, 1), QList<qint64>{15});

    struct Case {
        FakeReply reply;
        P phase;
        QString message;
    } cases[] = {
        {FakeReply::json(409, QJsonObject{{"error", "Conflict"}}), P::failed,
         "The team's storage no longer accepts this upload. Try again to upload a new copy."},
        {FakeReply::json(403, QJsonObject{{"error", "Forbidden"}}), P::failed,
         "You no longer have Coach access to this match."},
    };
    for (const auto& c : cases) {
        transport->on("POST", "/api/mobile/events/ev1/match-videos", [&](const HTTPRequest&) { return c.reply; });
        if (store->canRetry(onlyJob().id))
            store->retry(onlyJob().id);
        else
            store->resume(onlyJob().id);
        ASSERT_TRUE(settled(c.phase));
        EXPECT_EQ(onlyJob().message, c.message);
    }
}

TEST_F(MatchVideoStoreTest, ResumableUploadProbesSendsChunksAndPolls) {
    store->switchAccount("acc");
    created = videoJson("UPLOADING", std::nullopt, std::nullopt, "mux-resumable");
    int sessions = 0;
    qint64 held = 0; // bytes the host holds
    transport->on("POST", "/api/mobile/match-videos/vid-1/upload", [&](const HTTPRequest&) {
        ++sessions;
        // The session is asked for once to get the address and twice after the upload; the third
        // answer is READY, which ends the polling.
        return FakeReply::json(200, QJsonObject{{"video", videoJson(sessions < 3 ? "UPLOADING" : "READY", {}, {})},
                                                {"uploadUrl", "https://host.example.test/u/1"}});
    });
    transport->on("PUT", "/u/1", [&](const HTTPRequest& request) {
        const QString range = *request.header("Content-Range");
        if (range.startsWith("bytes */")) {
            held = 1000; // a previous run got this far
            FakeReply reply = FakeReply::text(308, {});
            reply.headers.insert("range", "bytes=0-999");
            return reply;
        }
        held += request.body->size();
        FakeReply reply = FakeReply::text(held >= 2500 ? 200 : 308, {});
        reply.headers.insert("Range", "bytes=0-" + QByteArray::number(held - 1));
        return reply;
    });
    await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::ready));
    EXPECT_EQ(onlyJob().uploadedBytes, 2500);
    const auto chunks = transport->matching("PUT", "/u/1");
    ASSERT_EQ(chunks.size(), 2); // the probe and one chunk from 1000
    EXPECT_EQ(*chunks[1].header("Content-Range"), "bytes 1000-2499/2500");
    EXPECT_EQ(sessions, 3); // sent once, then asked until ready

    // The total is 20000. A 308 without a range means nothing is held, and 0-9999 means 10000
    // bytes, as the end is inclusive. 200 and 201 mean finished. Refused are ranges that don't
    // start at 0, lack an end, have stray characters, or end at 20000, one past the last byte
    // 19999.
    struct Range {
        int status;
        std::optional<QString> range;
        std::optional<qint64> offset; // none: invalid response
    } rows[] = {{308, std::nullopt, 0},        {308, "bytes=0-9999", 10000}, {200, std::nullopt, 20000},
                {201, std::nullopt, 20000},    {308, "bytes=5-99", {}},      {308, "bytes=0-", {}},
                {308, "bytes=0-20000", {}},    {308, "bytes=0-1x", {}},      {308, "bytes=0- 9", {}}};
    for (const auto& row : rows) {
        HTTPResult reply{{}, row.status, {}};
        if (row.range)
            reply.headers.insert("Range", *row.range);
        if (row.offset)
            EXPECT_EQ(MatchVideoStore::uploadOffset(reply, 20000), *row.offset);
        else
            EXPECT_THROW(MatchVideoStore::uploadOffset(reply, 20000), APIError) << row.range->toStdString();
    }
    // A 404 throws the store's own failure type, while a 503 is raised as a URLError, the type a
    // lost connection has in these tests.
    EXPECT_THROW(MatchVideoStore::uploadOffset(HTTPResult{{}, 404, {}}, 10), MatchVideoStore::UploadFailure);
    EXPECT_THROW(MatchVideoStore::uploadOffset(HTTPResult{{}, 503, {}}, 10), URLError);
}

TEST_F(MatchVideoStoreTest, PauseDeleteAndTheServerCopy) {
    store->switchAccount("acc");
    maker->hold = true;
    const QUuid id = await(store->importVideo(request()));
    store->pause(id);
    EXPECT_EQ(onlyJob().phase, P::paused);
    store->resume(id); // the copy was never finished
    EXPECT_EQ(onlyJob().phase, P::failed);
    EXPECT_EQ(onlyJob().message, MatchVideoStore::missingCopyText);
    await(store->deleteJob(id)); // never reached the server
    EXPECT_TRUE(store->jobs().isEmpty());
    EXPECT_EQ(sent("DELETE"), 0);

    maker->hold = false;
    transport->on("DELETE", "/api/mobile/match-videos/vid-1", [](const HTTPRequest&) {
        return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")));
    });
    await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::ready));
    // The job is kept when the server can't be reached, with a message, so the user can try again
    // and the video on the server isn't forgotten.
    EXPECT_THROW(await(store->deleteJob(onlyJob().id)), URLError);
    EXPECT_EQ(onlyJob().message, "The Match Video wasn't deleted. Try again when you're connected.");
    // A 404 means that the server has no such video, which counts as deleted, so the job and its
    // folder go too.
    transport->on("DELETE", "/api/mobile/match-videos/vid-1",
                  [](const HTTPRequest&) { return FakeReply::json(404, QJsonObject{{"error", "Not found"}}); });
    const QString folder = store->jobDirectory(onlyJob());
    await(store->deleteJob(onlyJob().id));
    EXPECT_TRUE(store->jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

namespace {

// Backend calls go to the in-memory transport; the part and upload links to a real loopback
// host that drops bodies and answers as storage hosts do.
class SplitTransport : public HTTPTransport {
public:
    SplitTransport(std::shared_ptr<HTTPTransport> fake, quint16 rawPort) : m_fake(std::move(fake)), m_rawPort(rawPort) {}
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        // Chooses by port. QUrl::port() gives -1 for an address without one, so the plain https
        // addresses go to the fake, as does the backend on port 9, where nothing needs to listen.
        if (request.url.port() == m_rawPort)
            return m_real->send(std::move(request));
        return m_fake->send(std::move(request));
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return m_fake->download(std::move(request), std::move(destination), maxBytes);
    }

private:
    std::shared_ptr<HTTPTransport> m_fake;
    std::shared_ptr<HTTPTransport> m_real =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    quint16 m_rawPort;
};

class RawHostUploadTest : public MatchVideoStoreTest {
protected:
    // Calls through answer, which is empty until a test sets it, so a test must do that before its
    // first upload.
    testsupport::RawLoopbackServer host{[this](const testsupport::RawRequest& request) { return answer(request); }};
    std::function<testsupport::RawScript(const testsupport::RawRequest&)> answer;
    std::map<int, QByteArray> storedParts;
    int linkBatches = 0;

    // Runs before SetUp, so the session restore and makeStore there already use this API; the host
    // is a member and has its port by now.
    RawHostUploadTest() {
        host.readBodies = true;
        // The backend is on loopback too, so loopback links are allowed (as with the development backend).
        api = std::make_shared<MobileAPI>(QUrl("http://127.0.0.1:9"), std::nullopt, storage,
                                          std::make_shared<SplitTransport>(transport, host.port()));
    }
    void SetUp() override {
        MatchVideoStoreTest::SetUp();
        // Each batch of links carries its own expiry stamp; the host refuses the first batch's part 2.
        transport->on("POST", "/api/mobile/match-videos/vid-1/part-urls", [this](const HTTPRequest& request) {
            // The batch number in the link lets the host tell old links from new ones for the same
            // part.
            ++linkBatches;
            QJsonArray parts;
            for (const auto& n : FakeTransport::bodyObject(request)["partNumbers"].toArray())
                parts.append(QJsonObject{{"partNumber", n},
                                         {"url", host.url("/parts/" + QString::number(n.toInt()) + "?batch=" +
                                                          QString::number(linkBatches)).toString()}});
            return FakeReply::json(200, QJsonObject{{"parts", parts}, {"expiresAt", "2026-01-01T11:00:00Z"}});
        });
    }
    // The host's tag is the MD5 of the body it received, so a tag in the completion shows which
    // bytes arrived.
    static QByteArray md5(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    }
    testsupport::RawScript stored(const testsupport::RawRequest& request) {
        // Parsing the target as a URL drops the batch query, so the last path section is the part
        // number.
        const int n = QUrl(QString::fromLatin1(request.target)).path().section('/', -1).toInt();
        storedParts[n] = request.body;
        return {"HTTP/1.1 200 OK\r\nETag: \"" + md5(request.body) + "\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
    }
};

TEST_F(RawHostUploadTest, CutBodiesAndExpiredLinksAreSentAgainAndARestartResumes) {
    store->switchAccount("acc");
    // The first PUT of part 1 loses its connection mid-body; part 2's first link has expired.
    bool cut = false;
    host.cutBeforeBody = [&cut](const testsupport::RawRequest& request) {
        // The exchange returns the old value, so this is true for the first request to part 1 and
        // false afterwards. The && before it keeps requests for other parts from using up the cut.
        return request.target.startsWith("/parts/1?") && !std::exchange(cut, true);
    };
    bool holdPart3 = true;
    answer = [&](const testsupport::RawRequest& request) -> testsupport::RawScript {
        if (request.target.startsWith("/parts/2?batch=1"))
            return {"HTTP/1.1 403 Forbidden\r\nContent-Length: 13\r\nConnection: close\r\n\r\nRequest has expired"};
        if (request.target.startsWith("/parts/3") && holdPart3)
            return {{}, false}; // silent: the work is stopped here
        return stored(request);
    };
    holdWaits = false;
    const QUuid id = await(store->importVideo(request()));
    // Part 1 went again after its cut; part 2 waits for a new link, part 3 for its answer.
    ASSERT_TRUE(spinUntil([&] { return storedParts.count(1) && store->job(id)->uploadedParts.size() == 1; }))
        << coding::raw(store->job(id)->phase).toStdString() << " " << store->job(id)->message.value_or("-").toStdString()
        << " host requests " << host.requests.size();
    EXPECT_EQ(host.cuts, 1);
    // The application quits now; the next start resumes from the same folder.
    store.reset();
    // Released once the old store is gone, so part 3 can be finished only by the restarted one.
    holdPart3 = false;
    store = makeStore();
    store->switchAccount("acc");
    ASSERT_TRUE(settled(P::ready));
    EXPECT_GE(linkBatches, 2); // a new link for the expired part
    ASSERT_EQ(storedParts.size(), 3u);
    EXPECT_EQ(storedParts[1].size(), 1000);
    EXPECT_EQ(storedParts[3].size(), 500);
    // The completion lists each part's tag as the host computed it.
    const auto completions = transport->matching("POST", "/api/mobile/match-videos/vid-1/complete");
    ASSERT_FALSE(completions.isEmpty());
    const auto parts = FakeTransport::bodyObject(completions.last())["parts"].toArray();
    ASSERT_EQ(parts.size(), 3);
    for (const auto& part : parts)
        EXPECT_EQ(part.toObject()["etag"].toString(),
                  "\"" + md5(storedParts[part.toObject()["partNumber"].toInt()]) + "\"");
}

TEST_F(RawHostUploadTest, TheVideoHostsResumeAnswersWithoutLocationCarryOn) {
    store->switchAccount("acc");
    created = videoJson("UPLOADING", std::nullopt, std::nullopt, "mux-resumable");
    qint64 held = 0;
    transport->on("POST", "/api/mobile/match-videos/vid-1/upload", [this, &held](const HTTPRequest&) {
        // READY depends on what the host holds, so the polling can't end before the bytes have
        // arrived.
        return FakeReply::json(200, QJsonObject{{"video", videoJson(held >= 2500 ? "READY" : "UPLOADING", {}, {})},
                                                {"uploadUrl", host.url("/upload/1").toString()}});
    });
    bool cut = false;
    host.cutBeforeBody = [&](const testsupport::RawRequest& request) {
        // The first chunk is cut; the probe goes through.
        const bool chunk = !request.headers.isEmpty() && request.target == "/upload/1" && held == 0 &&
                           std::any_of(request.headers.begin(), request.headers.end(), [](const auto& h) {
                               return h.first.toLower() == "content-range" && !h.second.startsWith("bytes */");
                           });
        return chunk && !std::exchange(cut, true);
    };
    answer = [&](const testsupport::RawRequest& request) -> testsupport::RawScript {
        // The cut chunk isn't counted, so held stays 0 and the next probe gets a 308 without a
        // range, meaning offset 0. The data is then sent from the start, and the final 2500 shows
        // that no byte was counted twice.
        held += request.body.size();
        if (held >= 2500)
            return {"HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
        // A resume answer: a range when something is held, no Location ever.
        const QByteArray range = held > 0 ? "Range: bytes=0-" + QByteArray::number(held - 1) + "\r\n" : QByteArray();
        return {"HTTP/1.1 308 Resume Incomplete\r\n" + range + "Content-Length: 0\r\nConnection: close\r\n\r\n"};
    };
    await(store->importVideo(request()));
    ASSERT_TRUE(settled(P::ready));
    EXPECT_TRUE(cut);
    EXPECT_EQ(held, 2500);
    EXPECT_EQ(onlyJob().uploadedBytes, 2500);
}

} // namespace
