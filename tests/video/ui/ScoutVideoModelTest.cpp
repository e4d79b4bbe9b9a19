#include "scouting/ui/ScoutVideoModel.h"

#include "../../base/CodingTestSupport.h"
#include "../../store/StoreFixture.h"
#include "base/Uuids.h"
#include "support/video/ScriptedPlaybackEngine.h"

#include <QDir>
#include <QFile>

using namespace storetest;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using Status = PlaybackEngine::Status;

namespace {

QJsonObject serverVideo(const QString& id, const QString& status, const QJsonValue& label = "Baseline",
                        bool processing = false) {
    QJsonObject video{{"id", id},         {"eventId", "ev1"}, {"status", status}, {"sizeBytes", 1000},
                      {"createdAt", "2026-03-01T10:00:00Z"}, {"processing", processing}};
    if (!label.isNull())
        video.insert("cameraLabel", label);
    return video;
}

QJsonObject readLink(const QString& url, const QString& expiresAt) {
    return QJsonObject{{"readUrl", url}, {"expiresAt", expiresAt}, {"sizeBytes", 1000}};
}

class ScoutVideoModelTest : public TeamData {
protected:
    ScriptedPlaybackEngine* engine = nullptr;
    std::unique_ptr<ScoutVideoModel> model;
    QJsonArray serverVideos;
    std::function<FakeReply(const HTTPRequest&)> videosReply = [this](const HTTPRequest&) {
        return FakeReply::json(200, serverVideos);
    };
    QList<std::chrono::milliseconds> renewalWaits;
    int moves = 0;

    void SetUp() override {
        TeamData::SetUp();
        signInAs("COACH");
        transport->on("GET", kApi + "events/ev1/match-videos", [this](const HTTPRequest& r) { return videosReply(r); });
        engine = new ScriptedPlaybackEngine;
        model = std::make_unique<ScoutVideoModel>(store.get(), nullptr, engine);
        model->playback().uprightSize = {};
        model->now = [] { return QDateTime(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC); };
        // Renewal waits are recorded and end only when the test lets time pass.
        model->sleep = [this](std::chrono::milliseconds wait, CancellationToken cancel) -> QCoro::Task<void> {
            renewalWaits << wait;
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
        model->moved = [this] { ++moves; };
    }
    void TearDown() override {
        model.reset();
        TeamData::TearDown();
    }

    // A job of ev1 saved on this computer, loaded as the store binds the account again.
    MatchVideoJob saveJob(const QString& label, bool copy, bool bookmarks, std::optional<QString> videoID = {}) {
        MatchVideoJob job;
        job.id = QUuid::createUuid();
        job.accountID = "u1";
        job.teamID = "t1";
        job.eventID = "ev1";
        job.cameraLabel = label;
        job.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        // A failed upload keeps its copy when the store binds again (a ready one gives it up).
        job.phase = copy ? MatchVideoJob::Phase::failed : MatchVideoJob::Phase::paused;
        job.videoID = videoID;
        if (bookmarks)
            job.sourceBookmarks = QList<QByteArray>{"{}"};
        MatchVideoStore& videos = store->matchVideos();
        videos.saveJob(job);
        if (copy) {
            QFile file(QDir(videos.jobDirectory(job)).filePath("review-copy.mp4"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("movie");
        }
        videos.reset();
        videos.switchAccount("u1");
        return job;
    }

    // The player's load of `url` finishes with a movie of `ms`.
    void answerLoad(qint64 ms = 60000) {
        ASSERT_TRUE(spinUntil([&] { return engine->current == Status::loading; }));
        engine->ready(ms);
    }

    QStringList optionTexts() const {
        QStringList texts;
        for (const auto& option : model->options())
            texts << option.id().section('-', 0, 0) + ":" + option.title + "|" + option.subtitle + "|" +
                         (option.isReady ? "ready" : "not ready");
        return texts;
    }
};

TEST_F(ScoutVideoModelTest, OptionsListCopiesThenOriginalsThenServerVideosOnce) {
    const MatchVideoJob copied = saveJob("Baseline", true, true, QString("v-local"));
    const MatchVideoJob originals = saveJob("Side", false, true);
    const MatchVideoJob neither = saveJob("Lost", false, false);
    serverVideos = {serverVideo("v-local", "READY"), serverVideo("v-blank", "READY", "  \n "),
                    serverVideo("v-spaced", "UPLOADING", " Net cam "), serverVideo("v-prep", "FAILED", "End", true),
                    serverVideo("v-failed", "FAILED", "Gone"), serverVideo("v-nolabel", "READY", QJsonValue())};
    await(model->refresh("ev1"));
    EXPECT_EQ(optionTexts(), (QStringList{"local:Baseline|Review Copy on this computer|ready",
                                          "local:Side|Original files on this device|ready",
                                          "remote:Match video|Ready online|ready",
                                          "remote: Net cam |Still uploading|not ready",
                                          "remote:End|Preparing playback|not ready",
                                          "remote:Gone|Video unavailable|not ready",
                                          "remote:Match video|Ready online|ready"}));
    EXPECT_EQ(model->options()[0].id(), "local-" + uuidText(copied.id));
    EXPECT_EQ(model->options()[2].id(), "remote-v-blank");
    // Every job of the event may take originals, then the server's videos.
    ASSERT_EQ(model->originalOptions().size(), 3 + 5);
    QStringList originalTitles;
    for (int i = 0; i < 3; ++i) {
        originalTitles << model->originalOptions()[i].title;
        EXPECT_EQ(model->originalOptions()[i].subtitle, "Original files");
    }
    originalTitles.sort();
    EXPECT_EQ(originalTitles, (QStringList{"Baseline", "Lost", "Side"}));
    EXPECT_EQ(model->originalOptions()[3].id(), "remote-v-blank");
    Q_UNUSED(neither);
    EXPECT_EQ(model->remoteVideos().size(), 6); // unfiltered
    EXPECT_EQ(*model->eventID(), "ev1");
    Q_UNUSED(originals);
}

TEST_F(ScoutVideoModelTest, AvailabilityNamesWhyTheLinkedVideoCannotPlay) {
    const MatchVideoJob uploaded = saveJob("Baseline", false, false, QString("v-job"));
    struct Row {
        ScoutVideoAssociation association;
        QJsonArray server;
        bool offline;
        std::optional<QString> notice;
    };
    const QString uploading = "Your linked Review Copy is still uploading. Continue scouting without video.";
    const QString failed = "Your linked Review Copy is unavailable. Your scout is saved.";
    const QString elsewhere = "The linked Review Copy is unavailable on this device. Your scout is saved.";
    const Row rows[] = {
        {{std::nullopt, QString("v1")}, {serverVideo("v1", "UPLOADING")}, false, uploading},
        {{std::nullopt, QString("v1")}, {serverVideo("v1", "FAILED")}, false, failed},
        {{std::nullopt, QString("v1")}, {serverVideo("v1", "READY")}, false, std::nullopt},
        {{std::nullopt, QString("v1")}, {}, false, elsewhere},
        {{std::nullopt, QString("v1")}, {serverVideo("v1", "READY")}, true, elsewhere}, // offline, no grant
        {{std::nullopt, std::nullopt}, {}, false, std::nullopt},
        // The local job's upload counts, though its server video is not offered again.
        {{uploaded.id, std::nullopt}, {serverVideo("v-job", "UPLOADING")}, false, uploading},
    };
    for (const Row& row : rows) {
        model->setAssociation(row.association);
        serverVideos = row.server;
        videosReply = [this, offlineNow = row.offline](const HTTPRequest&) {
            return offlineNow ? offline() : FakeReply::json(200, serverVideos);
        };
        await(model->refresh("ev1"));
        EXPECT_EQ(model->availability(), row.notice) << QJsonDocument(row.server).toJson().constData();
    }
}

TEST_F(ScoutVideoModelTest, RefusedListRevokesTheEventsOfflineGrantAndListsNothing) {
    access->state.sessionAccountID = "u1";
    access->state.grants = {LocalVideoGrant{"u1", "t1", "ev1", "Match", QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC)}};
    serverVideos = {serverVideo("v1", "READY")};
    videosReply = [](const HTTPRequest&) { return serverError(403, "Forbidden"); };
    await(model->refresh("ev1"));
    EXPECT_TRUE(model->options().isEmpty());
    EXPECT_TRUE(access->state.grants.isEmpty());
}

TEST_F(ScoutVideoModelTest, SelectingPlaysTheCopyOrSaysWhyNot) {
    const MatchVideoJob copied = saveJob("Baseline", true, false);
    const MatchVideoJob originals = saveJob("Side", false, true);
    await(model->refresh("ev1"));
    ASSERT_EQ(model->options().size(), 2);

    // Not ready: nothing at all changes.
    ScoutVideoModel::Option notReady{QString("v9"), "X", "Still uploading", false};
    await(model->select(notReady));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(engine->source, QUrl());

    auto task = model->select(model->options()[0]);
    EXPECT_TRUE(model->loading());
    answerLoad();
    await(std::move(task));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(engine->source.toLocalFile(), *store->matchVideos().reviewCopyURL(copied.id));
    EXPECT_EQ(model->playingTitle(), QString("Baseline"));
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{copied.id, std::nullopt}));
    EXPECT_FALSE(model->playback().loops());
    EXPECT_EQ(model->duration(), 60.0);

    // Originals whose bookmark no longer resolves: the store's sentence, no new link.
    await(model->select(model->options()[1]));
    EXPECT_EQ(model->videoFailure(), QString(MatchVideoStore::SourceFailure().what()));
    EXPECT_EQ(model->association().localJobID, copied.id);
    // A job that is gone.
    await(model->select(ScoutVideoModel::Option{QUuid::createUuid(), "Gone", "Review Copy on this computer", true}));
    EXPECT_EQ(model->videoFailure(), QString("That video is gone."));
    EXPECT_FALSE(model->loading());
    Q_UNUSED(originals);
}

TEST_F(ScoutVideoModelTest, StreamsPlayWithTheirLinkAndALateAnswerIsDropped) {
    serverVideos = {serverVideo("v1", "READY", "One"), serverVideo("v2", "READY", "Two")};
    await(model->refresh("ev1"));
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [](const HTTPRequest&) {
        return held(FakeReply::json(200, readLink("https://video.example.test/v1.m3u8", "2026-03-02T07:00:10Z")));
    });
    transport->on("GET", kApi + "match-videos/v2/read-url?delivery=stream", [](const HTTPRequest&) {
        return FakeReply::json(200, readLink("https://video.example.test/v2/index.m3u8", "2026-03-02T07:05:00Z"));
    });
    auto first = model->select(model->options()[0]);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    auto second = model->select(model->options()[1]);
    answerLoad();
    await(std::move(second));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8");
    transport->release();
    await(std::move(first));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8"); // the older answer is dropped
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{std::nullopt, QString("v2")}));
    EXPECT_EQ(model->playingTitle(), QString("Two"));
    ASSERT_EQ(renewalWaits.size(), 1);
    EXPECT_EQ(renewalWaits[0], std::chrono::seconds(270)); // 30 s before the link expires

    // A refused link: the server's sentence, the player keeps what it had.
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream",
                  [](const HTTPRequest&) { return offline(); });
    await(model->select(model->options()[0]));
    EXPECT_EQ(model->videoFailure(), QString("Try again when you\u2019re connected."));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8");
    EXPECT_EQ(model->association().remoteVideoID, QString("v2"));
}

TEST_F(ScoutVideoModelTest, RenewalWaitsAtLeastASecondAndStopVoidsAPendingAnswer) {
    const QDateTime now(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC);
    EXPECT_EQ(ScoutVideoModel::renewalWait(now.addSecs(10), now), std::chrono::seconds(1));
    EXPECT_EQ(ScoutVideoModel::renewalWait(now.addSecs(300), now), std::chrono::seconds(270));
    EXPECT_EQ(ScoutVideoModel::renewalWait(now.addSecs(-60), now), std::chrono::seconds(1));

    serverVideos = {serverVideo("v1", "READY", "One")};
    await(model->refresh("ev1"));
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [](const HTTPRequest&) {
        return held(FakeReply::json(200, readLink("https://video.example.test/v1.m3u8", "2026-03-02T07:05:00Z")));
    });
    auto pending = model->select(model->options()[0]);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    model->stop();
    transport->release();
    await(std::move(pending));
    EXPECT_EQ(engine->source, QUrl());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(renewalWaits.isEmpty());
}

TEST_F(ScoutVideoModelTest, RenewalReloadsAndContinuesAtTheSameTimeAndSpeed) {
    serverVideos = {serverVideo("v1", "READY", "One")};
    await(model->refresh("ev1"));
    int links = 0;
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [&links](const HTTPRequest&) {
        ++links;
        return FakeReply::json(200, readLink("https://video.example.test/v1/" + QString::number(links) + ".m3u8",
                                             "2026-03-02T07:05:00Z"));
    });
    // The first wait ends when the test fires it; the next ones wait for good.
    int sleeps = 0;
    CancellationSource fire;
    model->sleep = [&sleeps, &fire, this](std::chrono::milliseconds wait, CancellationToken cancel) -> QCoro::Task<void> {
        renewalWaits << wait;
        if (++sleeps > 1) {
            co_await sleepFor(std::chrono::hours(1), cancel);
            co_return;
        }
        try {
            co_await sleepFor(std::chrono::hours(1), fire.token());
        } catch (const CancelledError&) {
        }
    };
    auto task = model->select(model->options()[0]);
    answerLoad(120000);
    await(std::move(task));
    model->playback().setSpeed(1.5);
    model->playback().seek(42);
    engine->report(42000);
    model->playback().togglePlayback();
    ASSERT_TRUE(model->isPlaying());
    fire.cancel();
    // The renewal runs now: a new link, the same place, the same speed, playing again.
    answerLoad(120000);
    ASSERT_TRUE(spinUntil([&] { return renewalWaits.size() == 2 && model->isPlaying(); }));
    EXPECT_EQ(links, 2);
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v1/2.m3u8");
    EXPECT_EQ(engine->seeks.last(), 42000);
    EXPECT_EQ(model->playback().speed(), 1.5);
    EXPECT_TRUE(model->isPlaying());
}

TEST_F(ScoutVideoModelTest, TimeForScoutingAndShownFrames) {
    EXPECT_EQ(model->currentMilliseconds(), std::nullopt); // no duration
    const MatchVideoJob copied = saveJob("Baseline", true, false);
    await(model->refresh("ev1"));
    auto task = model->select(model->options()[0]);
    answerLoad(120000);
    await(std::move(task));
    engine->report(1234);
    EXPECT_EQ(model->currentMilliseconds(), 1234);
    model->playback().togglePlayback();
    const int before = moves;
    model->showFrame(90500);
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(engine->seeks.last(), 90500);
    EXPECT_GT(moves, before); // scouting hears of the pause
    model->playback().setFailure(QString("broken"));
    EXPECT_EQ(model->currentMilliseconds(), std::nullopt);
    Q_UNUSED(copied);
}

} // namespace
