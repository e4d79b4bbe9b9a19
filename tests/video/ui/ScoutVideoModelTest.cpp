/*
 * Drives ScoutVideoModel with the fixture's store, a faked server and a scripted player, and
 * checks which videos a scout is offered, how a chosen one starts, and what remains when an answer
 * is late, refused or stopped. A test usually saves jobs or fills the server's list, awaits
 * refresh, then picks one of the options that refresh built. A pick that reaches the player is
 * started first, the load is answered next, and the task is awaited last, because the task waits
 * for the scripted player to report. The second fixture builds on the first with files on disk and
 * a replaced measuring step, for videos played from a camera's own files.
 */
#include "scouting/ui/ScoutVideoModel.h"

#include "../../base/CodingTestSupport.h"
#include "../../store/StoreFixture.h"
#include "base/Uuids.h"
#include "platform/FileBookmark.h"
#include "support/video/KilledReviewCopy.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "support/video/VideoFixtures.h"
#include "video/ReviewCopyError.h"
#include "video/MatchVideoStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>

using namespace storetest;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using Status = PlaybackEngine::Status;

namespace {

// A null label leaves the cameraLabel key out altogether, which is a different case from a label
// of blanks. The fixed sizeBytes of 1000 matches the one in readLink.
QJsonObject serverVideo(const QString& id, const QString& status, const QJsonValue& label = "Baseline",
                        bool processing = false) {
    QJsonObject video{{"id", id},         {"eventId", "ev1"}, {"status", status}, {"sizeBytes", 1000},
                      {"createdAt", "2026-03-01T10:00:00Z"}, {"processing", processing}};
    if (!label.isNull())
        video.insert("cameraLabel", label);
    return video;
}

// The expiry is passed as text because tests derive the renewal wait from it: a link ending at
// 07:05:00 gives 270 seconds on the fixture's clock.
QJsonObject readLink(const QString& url, const QString& expiresAt) {
    return QJsonObject{{"readUrl", url}, {"expiresAt", expiresAt}, {"sizeBytes", 1000}};
}

// Signs in as a coach and builds a fresh model for each test. Tests steer it through the members
// here: the list the server returns, the reply that carries it, and the player's reports.
class ScoutVideoModelTest : public TeamData {
protected:
    ScriptedPlaybackEngine* engine = nullptr;
    std::unique_ptr<ScoutVideoModel> model;
    QJsonArray serverVideos;
    // Reads serverVideos when the request arrives, so a test may fill the list any time before it
    // calls refresh.
    std::function<FakeReply(const HTTPRequest&)> videosReply = [this](const HTTPRequest&) {
        return FakeReply::json(200, serverVideos);
    };
    // Holds the waits the model asked for, in order. An empty list therefore proves that no
    // renewal was scheduled, and its size tells how many streams got that far.
    QList<std::chrono::milliseconds> renewalWaits;
    int moves = 0;

    void SetUp() override {
        TeamData::SetUp();
        signInAs("COACH");
        // The route calls through videosReply instead of copying it, so a test can swap in a
        // refusal or an offline reply after SetUp has run.
        transport->on("GET", kApi + "events/ev1/match-videos", [this](const HTTPRequest& r) { return videosReply(r); });
        engine = new ScriptedPlaybackEngine;
        model = std::make_unique<ScoutVideoModel>(store.get(), nullptr, engine);
        model->playback().uprightSize = {};
        // Renewal waits are recorded and end only when the test lets time pass.
        model->sleep = [this](std::chrono::milliseconds wait, CancellationToken cancel) -> QCoro::Task<void> {
            renewalWaits << wait;
            // Waiting on the model's own token lets the model end a renewal early; otherwise the
            // hour is far longer than a test runs.
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
        model->moved = [this] { ++moves; };
    }
    void TearDown() override {
        // The model was given a plain pointer to the store, so it has to go before the base
        // fixture takes its own parts down.
        model.reset();
        TeamData::TearDown();
    }

    // A job of ev1 saved on this computer, loaded as the store binds the account again.
    MatchVideoJob saveJob(const QString& label, bool copy, bool bookmarks, std::optional<QString> videoID = {}) {
        // Returns the record as it was first saved. The store reloads its jobs afterwards, so
        // tests use the returned id to look up the current state.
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
        // An empty JSON object is enough to make the job count as having original files, yet it
        // resolves to no file. Selecting such a job without a copy therefore ends in the store's
        // source failure.
        if (bookmarks)
            job.sourceBookmarks = QList<QByteArray>{"{}"};
        MatchVideoStore& videos = store->matchVideos();
        videos.saveJob(job);
        if (copy) {
            // The copy has to be on disk before the reset below, since the store takes the job up
            // again from what was saved.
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
        // Spins the event loop until the model has handed its source to the player; reporting
        // ready earlier would answer a load that has not begun. A failed ASSERT leaves only this
        // helper, so the calling test still goes on.
        ASSERT_TRUE(spinUntil([&] { return engine->current == Status::loading; }));
        engine->ready(ms);
    }

    // Flattens an option into one string so that a whole list can be compared at once. The id is
    // cut at its first dash, which leaves "local" or "remote" and drops the random job id.
    QStringList optionTexts() const {
        QStringList texts;
        for (const auto& option : model->options())
            texts << option.id().section('-', 0, 0) + ":" + option.title + "|" + option.subtitle + "|" +
                         (option.isReady ? "ready" : "not ready");
        return texts;
    }
};

TEST_F(ScoutVideoModelTest, OptionsListCopiesThenOriginalsThenServerVideosOnce) {
    // This job carries the id of a server video, so v-local must appear once, as the local copy.
    // Of the other two jobs, "Side" has only bookmarks and "Lost" has neither copy nor bookmarks,
    // so "Lost" is missing from the playable options.
    const MatchVideoJob copied = saveJob("Baseline", true, true, QString("v-local"));
    const MatchVideoJob originals = saveJob("Side", false, true);
    const MatchVideoJob neither = saveJob("Lost", false, false);
    // The rows cover the label and status rules: a blank or absent label becomes "Match video", a
    // label with text keeps its outer spaces, and processing wins over FAILED, so v-prep reads
    // "Preparing playback".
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
    // The three jobs share one creation time, so the test sorts their titles and does not rely on
    // an order among them.
    originalTitles.sort();
    EXPECT_EQ(originalTitles, (QStringList{"Baseline", "Lost", "Side"}));
    EXPECT_EQ(model->originalOptions()[3].id(), "remote-v-blank");
    Q_UNUSED(neither);
    // Six videos came from the server, while the lists above show five, because v-local is already
    // covered by its job.
    EXPECT_EQ(model->remoteVideos().size(), 6); // unfiltered
    EXPECT_EQ(*model->eventID(), "ev1");
    Q_UNUSED(originals);
}

TEST_F(ScoutVideoModelTest, AvailabilityNamesWhyTheLinkedVideoCannotPlay) {
    // Has neither copy nor bookmarks, so nothing local can play and the notice must come from the
    // state of its upload, v-job.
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
        // The offline flag is captured by value because the reply is kept in the fixture and
        // outlives this pass of the loop. When it is set, the row's server list is never sent,
        // which is why a READY video still reads as unavailable.
        videosReply = [this, offlineNow = row.offline](const HTTPRequest&) {
            return offlineNow ? offline() : FakeReply::json(200, serverVideos);
        };
        await(model->refresh("ev1"));
        EXPECT_EQ(model->availability(), row.notice) << QJsonDocument(row.server).toJson().constData();
    }
}

// A 403 says the account may no longer see the event, so the right to watch it offline has to go
// too. Contrast the offline rows of the availability test, where the server could not be asked at
// all.
TEST_F(ScoutVideoModelTest, RefusedListRevokesTheEventsOfflineGrantAndListsNothing) {
    access->state.sessionAccountID = "u1";
    access->state.grants = {LocalVideoGrant{"u1", "t1", "ev1", "Match", QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC)}};
    serverVideos = {serverVideo("v1", "READY")};
    // Replaces the default reply, so the READY video set above never reaches the model and cannot
    // account for an option.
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
    // Awaited without answering a load, which works because an option that is not ready returns
    // before it touches the player.
    await(model->select(notReady));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(engine->source, QUrl());

    // The task is kept, not awaited, because it runs up to its first wait as soon as it is called.
    // That is why loading is already true on the next line.
    auto task = model->select(model->options()[0]);
    EXPECT_TRUE(model->loading());
    answerLoad();
    await(std::move(task));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(engine->source.toLocalFile(), *store->matchVideos().reviewCopyURL(copied.id));
    EXPECT_EQ(model->playingTitle(), QString("Baseline"));
    // Playing a local job links the scout to the job id and leaves the server side of the
    // association empty.
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{copied.id, std::nullopt}));
    EXPECT_FALSE(model->playback().loops());
    // The player reports milliseconds and the model gives seconds, so the load of 60000 reads as
    // 60.0.
    EXPECT_EQ(model->duration(), 60.0);

    // Originals whose bookmark no longer resolves: the store's sentence, no new link.
    await(model->select(model->options()[1]));
    EXPECT_EQ(model->videoFailure(), QString(MatchVideoStore::SourceFailure().what()));
    // The link changes only when a video really starts. A failed pick leaves the scout tied to the
    // copy chosen before it.
    EXPECT_EQ(model->association().localJobID, copied.id);
    // A job that is gone.
    await(model->select(ScoutVideoModel::Option{QUuid::createUuid(), "Gone", "Review Copy on this computer", true}));
    // The random id matches no job in the store, so the option's ready flag and subtitle do not
    // help it: the model looks the job up again when it is picked.
    EXPECT_EQ(model->videoFailure(), QString("That video is gone."));
    EXPECT_FALSE(model->loading());
    Q_UNUSED(originals);
}

TEST_F(ScoutVideoModelTest, StreamsPlayWithTheirLinkAndALateAnswerIsDropped) {
    serverVideos = {serverVideo("v1", "READY", "One"), serverVideo("v2", "READY", "Two")};
    await(model->refresh("ev1"));
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [](const HTTPRequest&) {
        // Held back until the test calls release, so the first pick is still waiting for its link
        // when the second one is made.
        return held(FakeReply::json(200, readLink("https://video.example.test/v1.m3u8", "2026-03-02T07:00:10Z")));
    });
    transport->on("GET", kApi + "match-videos/v2/read-url?delivery=stream", [](const HTTPRequest&) {
        return FakeReply::json(200, readLink("https://video.example.test/v2/index.m3u8", "2026-03-02T07:05:00Z"));
    });
    auto first = model->select(model->options()[0]);
    // Waits until the v1 request has reached the fake server. Without this the second pick could
    // overtake it, and there would be no late answer to drop.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    auto second = model->select(model->options()[1]);
    answerLoad();
    await(std::move(second));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8");
    // Released only after v2 is playing, so the v1 link arrives as an answer to a pick that is no
    // longer current.
    transport->release();
    await(std::move(first));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8"); // the older answer is dropped
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{std::nullopt, QString("v2")}));
    EXPECT_EQ(model->playingTitle(), QString("Two"));
    // One wait, not two: had the dropped v1 link been used, its expiry ten seconds ahead would
    // have added a wait of one second.
    ASSERT_EQ(renewalWaits.size(), 1);
    EXPECT_EQ(renewalWaits[0], std::chrono::seconds(270)); // 30 s before the link expires

    // A refused link: the server's sentence, the player keeps what it had.
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream",
                  [](const HTTPRequest&) { return offline(); });
    // No load is answered here because the refusal comes at the link request, before the player is
    // given a source.
    await(model->select(model->options()[0]));
    EXPECT_EQ(model->videoFailure(), QString("Try again when you\u2019re connected."));
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v2/index.m3u8");
    EXPECT_EQ(model->association().remoteVideoID, QString("v2"));
}

TEST_F(ScoutVideoModelTest, RenewalWaitsAtLeastASecondAndStopVoidsAPendingAnswer) {
    const QDateTime now(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC);
    // The wait is the time left minus 30 seconds, but never under one second: 10 - 30 is -20 and
    // gives 1, 300 - 30 gives 270, and a link that expired a minute ago also gives 1. The floor
    // keeps a short or expired link from being renewed in a tight loop.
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
    // Stops between the request and its answer. The link released next belongs to a pick that stop
    // has ended, so it must not load, set a source or schedule a renewal.
    model->stop();
    transport->release();
    await(std::move(pending));
    EXPECT_EQ(engine->source, QUrl());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(renewalWaits.isEmpty());

    // Stopped while the stream loads: that load leaves no renewal waiting behind it.
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [](const HTTPRequest&) {
        return FakeReply::json(200, readLink("https://video.example.test/v1.m3u8", "2026-03-02T07:05:00Z"));
    });
    auto loading = model->select(model->options()[0]);
    // This time the link has arrived and the source is already with the player, so stop has to
    // void a later step than in the first half.
    ASSERT_TRUE(spinUntil([&] { return engine->current == Status::loading; }));
    model->stop();
    engine->become(Status::empty); // as a real engine reports its source cleared
    await(std::move(loading));
    EXPECT_EQ(engine->source, QUrl());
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
    // Cancelling this source stands for time passing. It is separate from the token the model
    // passes in, so the test ends the first wait without cancelling the model's work.
    CancellationSource fire;
    model->sleep = [&sleeps, &fire, this](std::chrono::milliseconds wait, CancellationToken cancel) -> QCoro::Task<void> {
        renewalWaits << wait;
        if (++sleeps > 1) {
            co_await sleepFor(std::chrono::hours(1), cancel);
            co_return;
        }
        // The cancellation is swallowed so that the wait seems to have run its full length; the
        // model then goes on to renew. Letting the error through would look like a cancelled
        // renewal.
        try {
            co_await sleepFor(std::chrono::hours(1), fire.token());
        } catch (const CancelledError&) {
        }
    };
    auto task = model->select(model->options()[0]);
    answerLoad(120000);
    await(std::move(task));
    model->playback().setSpeed(1.5);
    // Seek takes seconds while the player reports milliseconds, so 42 here and 42000 below are the
    // same place.
    model->playback().seek(42);
    engine->report(42000);
    model->playback().togglePlayback();
    ASSERT_TRUE(model->isPlaying());
    fire.cancel();
    // The renewal runs now: a new link, the same place, the same speed, playing again.
    answerLoad(120000);
    // The second wait is recorded once the renewed stream has its own expiry to watch, so both
    // conditions together mean the renewal has run to its end, resumed playback included.
    ASSERT_TRUE(spinUntil([&] { return renewalWaits.size() == 2 && model->isPlaying(); }));
    EXPECT_EQ(links, 2);
    EXPECT_EQ(engine->source.toString(), "https://video.example.test/v1/2.m3u8");
    EXPECT_EQ(engine->seeks.last(), 42000);
    EXPECT_EQ(model->playback().speed(), 1.5);
    EXPECT_TRUE(model->isPlaying());
}

// The time is offered for scouting only while there is a video with a duration and no failure; in
// the other cases it is nullopt, not zero, so an event cannot be stamped with a false time.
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
    // Counted after playback has started, so the increase checked below comes from showFrame and
    // not from the toggle.
    const int before = moves;
    model->showFrame(90500);
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(engine->seeks.last(), 90500);
    EXPECT_GT(moves, before); // scouting hears of the pause
    model->playback().setFailure(QString("broken"));
    EXPECT_EQ(model->currentMilliseconds(), std::nullopt);
    Q_UNUSED(copied);
}

// ---- Original files, new cameras, offline copies ------------------------------------------

class ScoutVideoOriginalsTest : public ScoutVideoModelTest {
protected:
    QTemporaryDir dir;
    // One entry per call of the measuring step, failed calls included. An empty list proves that
    // files were refused before they were measured.
    QList<QList<QUrl>> composed;
    std::optional<QString> unreadable; // the file name the next composition fails on

    void SetUp() override {
        ScoutVideoModelTest::SetUp();
        // Each file is a second long; measuring fails on the named file.
        model->compose = [this](QList<QUrl> files) -> QCoro::Task<CompositeSource> {
            // Recorded before the loop can throw, so a composition that fails still shows up with
            // the order it was given.
            composed << files;
            CompositeSource source;
            for (const QUrl& url : files) {
                if (unreadable && url.fileName() == *unreadable)
                    throw ReviewCopyError::unreadable(*unreadable);
                // With 1000 milliseconds per file, the total length tells how many files were
                // joined: two files give a duration of 2.0 seconds.
                source.segments << CompositeSource::Segment{url, 1000, true, true};
            }
            co_return source;
        };
    }
    // Calling this again with the same name rewrites the same path and returns an equal URL. Tests
    // rely on that when they ask for a file that camera already made.
    QUrl file(const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
        return QUrl::fromLocalFile(f.fileName());
    }
    // A camera of `eventID` whose files are `names`, in the camera's order.
    MatchVideoJob camera(const QStringList& names, const QString& eventID = "ev1", bool removed = false) {
        // The label is built from the names, so {"b.mp4", "a.mp4"} gives "Camera b.mp4+a.mp4".
        // Such a label holds no camera number, which matters when the next label is worked out.
        MatchVideoJob job;
        job.id = QUuid::createUuid();
        job.accountID = "u1";
        job.teamID = "t1";
        job.eventID = eventID;
        job.cameraLabel = "Camera " + names.join("+");
        job.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        job.phase = removed ? MatchVideoJob::Phase::ready : MatchVideoJob::Phase::waiting;
        job.localCopyRemoved = removed;
        job.sourceNames = names;
        // Kept in step with sourceNames: the bookmark at an index belongs to the name at that
        // index, and that shared order is the one the files must play in.
        QList<QByteArray> bookmarks;
        for (const QString& name : names)
            bookmarks << FileBookmark::make(file(name).toLocalFile());
        job.sourceBookmarks = bookmarks;
        // A leftover message, so that a test can see it cleared once the files have been opened.
        job.message = QString("Old note");
        store->matchVideos().saveJob(job);
        store->matchVideos().reset();
        store->matchVideos().switchAccount("u1");
        return job;
    }
    // Opens and lets the player's first file load.
    void open(QList<QUrl> files, std::optional<ScoutVideoModel::Option> option) {
        // Suits only files that are accepted, since it waits for a load. Refused or unreadable
        // files never reach the player, so those tests await openOriginals directly.
        auto task = model->openOriginals(files, option, "ev1");
        EXPECT_TRUE(model->loading());
        answerLoad(1000);
        await(std::move(task));
    }
};

TEST_F(ScoutVideoOriginalsTest, CameraFilesPlayInTheCamerasOrderAndOnlyTheSameFiles) {
    const MatchVideoJob job = camera({"b.mp4", "a.mp4"});
    // Has the same two names in another event, so a refusal of this camera can only come from the
    // event check and not from the names.
    const MatchVideoJob elsewhere = camera({"a.mp4", "b.mp4"}, "ev2");
    const ScoutVideoModel::Option option{job.id, job.cameraLabel, "Original files", true};
    const QUrl a = file("a.mp4"), b = file("b.mp4"), c = file("c.mp4");
    const ScoutVideoAssociation before{std::nullopt, QString("v0")};
    model->setAssociation(before);
    struct Row {
        QList<QUrl> files;
        ScoutVideoModel::Option option;
    };
    const ScoutVideoModel::Option otherEvent{elsewhere.id, elsewhere.cameraLabel, "Original files", true};
    const ScoutVideoModel::Option missing{QUuid::createUuid(), "Gone", "Original files", true};
    const Row refused[] = {
        {{a}, option},          // one fewer
        {{a, b, c}, option},    // one more
        {{a, c}, option},       // another name
        {{a, a}, option},       // the same count, not the same files
        {{a, b}, otherEvent},   // the right files of another event's camera
        {{a, b}, missing},
    };
    for (const Row& row : refused) {
        await(model->openOriginals(row.files, row.option, "ev1"));
        EXPECT_EQ(model->videoFailure(), QString(ScoutVideoModel::mismatchText)) << row.files.size();
        EXPECT_FALSE(model->loading());
        EXPECT_TRUE(model->scoped().isEmpty());
    }
    // Nothing was measured, linked or loaded by the six refusals: the file check comes before any
    // step that changes state.
    EXPECT_TRUE(composed.isEmpty());
    EXPECT_EQ(model->association(), before);
    EXPECT_EQ(engine->source, QUrl());

    // Picked in another order: they play in the camera's, and the job's bookmarks are renewed.
    open({a, b}, option);
    ASSERT_EQ(composed.size(), 1);
    EXPECT_EQ(composed[0], (QList<QUrl>{b, a}));
    EXPECT_EQ(engine->source, b);
    EXPECT_FALSE(model->videoFailure());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->duration(), 2.0);
    EXPECT_EQ(model->playingTitle(), QString("Original files"));
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{job.id, std::nullopt}));
    // The model holds on to the files while they play, in playing order, not in the order they
    // were picked.
    EXPECT_EQ(model->scoped(), (QList<QUrl>{b, a}));
    EXPECT_FALSE(store->matchVideos().job(job.id)->message);
    // Another video releases the files.
    model->stop();
    EXPECT_TRUE(model->scoped().isEmpty());
}

TEST_F(ScoutVideoOriginalsTest, AnyFilesLinkToAServerVideoOrNothingAndUnreadableOnesSaySo) {
    const QUrl two = file("GX020042.MP4"), one = file("GX010042.MP4");
    // A server video has no list of source names on this computer to compare with, so whatever
    // files are picked are accepted and linked to it. With no option at all, the files play and
    // the link is empty.
    open({two, one}, ScoutVideoModel::Option{QString("v7"), "Baseline", "Ready online", true});
    EXPECT_EQ(composed.last(), (QList<QUrl>{one, two})); // import order
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{std::nullopt, QString("v7")}));
    open({one}, std::nullopt);
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{}));

    unreadable = "GX020042.MP4";
    // The files opened just before are still loaded here, so an unchanged source shows that the
    // failed attempt did not disturb the player.
    const QUrl before = engine->source;
    await(model->openOriginals({one, two}, std::nullopt, "ev1"));
    EXPECT_EQ(model->videoFailure(),
              QString("Couldn’t read those files. ") + ReviewCopyError::unreadable("GX020042.MP4").description());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(engine->source, before); // nothing new loaded
    EXPECT_EQ(model->scoped(), (QList<QUrl>{one, two})); // held until another video plays
}

TEST_F(ScoutVideoOriginalsTest, OpeningOriginalsVoidsAPendingStreamRenewal) {
    // The renewal's wait ends when the test releases it.
    auto release = std::make_shared<CancellationSource>();
    // The wait deliberately ignores the model's token until it is over. The renewal thus wakes
    // after the originals have opened, which is the moment when a stale one could do harm.
    model->sleep = [release](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
        try {
            co_await sleepFor(std::chrono::hours(1), release->token());
        } catch (const CancelledError&) {
        }
        // Passes on a cancellation made during the wait. If the model had not cancelled this
        // renewal when the originals opened, nothing would throw here and a second link would be
        // requested.
        cancel.throwIfCancelled();
    };
    int links = 0;
    serverVideos = {serverVideo("v1", "READY", "One")};
    transport->on("GET", kApi + "match-videos/v1/read-url?delivery=stream", [&links](const HTTPRequest&) {
        ++links;
        return FakeReply::json(200, readLink("https://video.example.test/v1/1.m3u8", "2026-03-02T08:00:00Z"));
    });
    await(model->refresh("ev1"));
    auto select = model->select(model->options()[0]);
    answerLoad(60000);
    await(std::move(select));
    ASSERT_EQ(links, 1);
    const QUrl a = file("a.mp4");
    open({a}, std::nullopt);
    release->cancel();
    // Gives a renewal that wrongly survived several turns of the event loop to ask for its link;
    // checking at once could pass before it had run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(links, 1); // no renewal brought the stream back over the originals
    EXPECT_EQ(engine->source, a);
    EXPECT_EQ(model->playingTitle(), QString("Original files"));
}

TEST_F(ScoutVideoOriginalsTest, NewCameraIsNamedAfterTheEventsCamerasAndOpensLinked) {
    camera({"x.mp4"});
    camera({"y.mp4"});
    camera({"z.mp4"}, "ev1", true); // uploaded and given up on this computer: still the event's camera
    const QUrl a = file("a.mp4");
    // Adding a camera also opens it, so the player's load has to be answered before the task can
    // finish.
    auto task = model->addCamera({a}, "ev1");
    answerLoad(1000);
    await(std::move(task));
    QList<MatchVideoJob> added;
    for (const MatchVideoJob& job : store->matchVideos().jobs())
        if (job.sourceNames == QStringList{"a.mp4"})
            added << job;
    ASSERT_EQ(added.size(), 1);
    // Three cameras of the event exist, the given-up one included, and none has a number in its
    // label. The count alone leads to 4.
    EXPECT_EQ(added[0].cameraLabel, "Camera 4");
    EXPECT_EQ(added[0].phase, MatchVideoJob::Phase::waiting);
    EXPECT_EQ(added[0].quality, ReviewCopyQuality::p720);
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{added[0].id, std::nullopt}));
    EXPECT_EQ(model->playingTitle(), QString("Original files"));
    EXPECT_FALSE(model->videoFailure());
}

TEST_F(ScoutVideoOriginalsTest, EachAddedCameraGetsALabelNoVideoOfTheScoutHas) {
    // The first camera is uploaded and its copy given up here; then the server lists it.
    const QUrl first = file("first.mp4");
    auto adding = model->addCamera({first}, "ev1");
    answerLoad(1000);
    await(std::move(adding));
    ASSERT_EQ(store->matchVideos().jobs().size(), 1);
    const QUuid firstJob = store->matchVideos().jobs()[0].id;
    EXPECT_EQ(store->matchVideos().jobs()[0].cameraLabel, "Camera 1");
    // Puts the job in the state it has after an upload: ready and tied to the server's v-first,
    // which the server lists below under the same label.
    store->matchVideos().updateJob(firstJob, true, [](MatchVideoJob& job) {
        job.phase = MatchVideoJob::Phase::ready;
        job.videoID = QString("v-first");
    });
    store->matchVideos().removeLocalCopy(firstJob);
    ASSERT_EQ(store->matchVideos().job(firstJob)->localCopyRemoved, true);
    serverVideos = {serverVideo("v-first", "READY", "Camera 1")};
    await(model->refresh("ev1"));
    const QUrl second = file("second.mp4");
    adding = model->addCamera({second}, "ev1");
    answerLoad(1000);
    await(std::move(adding));
    QStringList labels;
    for (const MatchVideoJob& job : store->matchVideos().jobs())
        labels << job.cameraLabel;
    // The uploaded job and v-first are one video, so the count is one and the next label is 2.
    // Counting both would have given "Camera 3".
    EXPECT_EQ(labels, (QStringList{"Camera 1", "Camera 2"}));

    // Every way the event's videos may stand: the label counts past them and repeats none.
    const auto job = [](const QString& label, std::optional<QString> videoID = {}) {
        MatchVideoJob made;
        made.cameraLabel = label;
        made.videoID = std::move(videoID);
        return made;
    };
    const auto video = [](const QString& id, std::optional<QString> label) {
        MatchVideo made;
        made.id = id;
        made.cameraLabel = std::move(label);
        return made;
    };
    // The rows fit one rule: take the larger of the number of distinct videos and the highest
    // camera number in use, then add one. "Camera 1" with a server's "Camera 5" is two videos but
    // a highest number of 5, so the next is 6. Case and extra spaces are ignored when a number is
    // read, while "Camera -3" and "Cameras 9" only count as videos.
    struct Row {
        const char* name;
        QList<MatchVideoJob> jobs;
        QList<MatchVideo> server;
        QString label;
    } rows[] = {
        {"nothing yet", {}, {}, "Camera 1"},
        {"one camera on this computer", {job("Camera 1")}, {}, "Camera 2"},
        {"one from another computer", {}, {video("v1", "Camera 1")}, "Camera 2"},
        {"an uploaded job is one video with its server video", {job("Camera 1", "v1")}, {video("v1", "Camera 1")},
         "Camera 2"},
        {"the first of two deleted", {job("Camera 2")}, {}, "Camera 3"},
        {"named cameras count", {job("GoPro baseline"), job("Net")}, {video("v3", std::nullopt)}, "Camera 4"},
        {"a typed number is passed", {job(" camera  7 ")}, {}, "Camera 8"},
        {"a server label is passed", {job("Camera 1")}, {video("v2", "Camera 5")}, "Camera 6"},
        {"not a camera number", {job("Camera one"), job("Camera -3"), job("Cameras 9")}, {}, "Camera 4"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScoutVideoModel::nextCameraLabel(row.jobs, row.server), row.label) << row.name;
}

TEST_F(ScoutVideoOriginalsTest, AKilledCopyIsNeverPlayedTheOriginalsPlayUntilTheCopyIsMade) {
    const MatchVideoJob job = camera({"GX010042.MP4"});
    const QString movie = dir.filePath("GX010042.MP4");
    // Overwrites the placeholder that camera wrote, at the same path, because ffmpeg needs a real
    // movie to make a copy from. The job's bookmark was made earlier and still leads to this path.
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 240, 2, 15, true, 0})) << "ffmpeg is needed";
    MatchVideoStore& videos = store->matchVideos();
    // Marks the job as one that was in the middle of making its copy, which is the state a restart
    // would find after the kill.
    videos.updateJob(job.id, true, [](MatchVideoJob& making) {
        making.phase = MatchVideoJob::Phase::processing;
        making.message.reset();
    });
    const QString copy = videos.jobDirectory(job) + "/review-copy.mp4";
    QTemporaryDir scratch;
    // An empty result means the kill went as planned; any other text is the reason it did not, and
    // is printed by the assertion below.
    const QString killed =
        testsupport::killReviewCopyMidWrite(QStringLiteral(BC_REVIEW_COPY_PARENT_PATH), movie, copy, scratch.path());
    ASSERT_TRUE(killed.isEmpty()) << killed.toStdString();

    // The program starts again: the job makes its copy anew, and the scout plays the camera's file meanwhile.
    // Its ffmpeg waits for the gate, so that the copy cannot be done before the scout has looked.
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    const QString gate = scratch.filePath("gate");
    // The script takes the name ffmpeg and hands over to the real one once the gate file exists.
    // The real path was looked up before PATH changes; looked up later, it would be the script
    // itself.
    ASSERT_TRUE(testsupport::writeChildScript(scratch.filePath("ffmpeg"),
                                              "while [ ! -e '" + QFile::encodeName(gate) + "' ]; do sleep 0.05; done\n"
                                              "exec '" + QFile::encodeName(ffmpeg) + "' \"$@\"\n"));
    // Restores PATH even when an ASSERT leaves the test early. It is declared after the scratch
    // directory, so PATH is put back before the directory that it points to is removed.
    struct PathGuard {
        QByteArray saved = qgetenv("PATH");
        ~PathGuard() { qputenv("PATH", saved); }
    } path;
    // The scratch directory is put in front, not in place of the old value, because the script
    // still needs to find sleep.
    qputenv("PATH", QFile::encodeName(scratch.path()) + ":" + path.saved);
    videos.reset();
    videos.switchAccount("u1");
    ASSERT_EQ(videos.job(job.id)->phase, MatchVideoJob::Phase::processing);
    await(model->refresh("ev1"));
    // The copy is still being made, so the job is offered by its original files even though it has
    // a place for a copy.
    ASSERT_EQ(optionTexts(), QStringList{"local:Camera GX010042.MP4|Original files on this device|ready"});
    auto select = model->select(model->options()[0]);
    answerLoad(2000);
    await(std::move(select));
    EXPECT_EQ(engine->source, QUrl::fromLocalFile(movie));
    EXPECT_EQ(model->playingTitle(), QString("Original files"));
    EXPECT_FALSE(model->failure());
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{job.id, std::nullopt}));
    // "Retry video" after the player gave up plays the camera's file again.
    engine->source = QUrl();
    // The source was emptied just before, so finding the movie there again proves a new load and
    // not a leftover of the first.
    model->playback().setFailure(QString("broken"));
    auto retry = model->resumeAssociated();
    answerLoad(2000);
    await(std::move(retry));
    EXPECT_EQ(engine->source, QUrl::fromLocalFile(movie));
    EXPECT_FALSE(model->failure());

    // Once the copy is whole it is the one offered.
    QFile opened(gate);
    // Opening for writing creates the file, and that is enough: the script tests only that the
    // gate exists.
    ASSERT_TRUE(opened.open(QIODevice::WriteOnly));
    opened.close();
    // Waits for processing to end in whatever phase follows; the next check then tells whether a
    // copy was really made, and prints the job's message if not. The job is looked up anew because
    // the store updates it meanwhile.
    ASSERT_TRUE(spinUntil([&] { return videos.job(job.id)->phase != MatchVideoJob::Phase::processing; }));
    ASSERT_TRUE(videos.reviewCopyExists(*videos.job(job.id))) << videos.job(job.id)->message.value_or("-").toStdString();
    await(model->refresh("ev1"));
    EXPECT_EQ(optionTexts(), QStringList{"local:Camera GX010042.MP4|Review Copy on this computer|ready"});
}

TEST_F(ScoutVideoOriginalsTest, DownloadsNeedAServerVideoAndAGrantAndKeepTheVideo) {
    const MatchVideoJob job = camera({"a.mp4"});
    // A local option names a job, not a server video, so there is nothing to download and the
    // model answers with the reconnect text.
    await(model->downloadReviewCopy(ScoutVideoModel::Option{job.id, "Local", "Original files", true}));
    EXPECT_EQ(model->videoFailure(), QString(ScoutVideoModel::reconnectText));
    EXPECT_FALSE(model->loading());
    serverVideos = {serverVideo("v1", "READY", "One")};
    await(model->refresh("ev1"));
    const ScoutVideoModel::Option remote = model->options().last();
    // The server lists the video as READY, yet that is not enough: without a grant for the event,
    // nothing is saved for offline use.
    await(model->downloadReviewCopy(remote)); // no grant
    EXPECT_EQ(model->videoFailure(), QString(ScoutVideoModel::reconnectText));

    access->state.sessionAccountID = "u1";
    access->state.grants = {LocalVideoGrant{"u1", "t1", "ev1", "Match", QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC)}};
    transport->on("GET", kApi + "match-videos/v1/read-url", [](const HTTPRequest&) {
        return FakeReply::json(200, readLink("https://files.example.test/v/v1.mp4", "2026-03-02T08:00:00Z"));
    });
    // Serves the file that the link above points to. Its 1000 bytes agree with the sizeBytes given
    // in both the video and the link.
    transport->on("GET", "/v/*", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::text(200, QByteArray(1000, 'v'));
        reply.headers.insert("Content-Type", "video/mp4");
        return reply;
    });
    const int playing = engine->seeks.size();
    bool wasLoading = false;
    // Loading is switched on and off again within the one await, so it is sampled at each change
    // signal; a check afterwards would see only the end.
    QObject::connect(model.get(), &ScoutVideoModel::modelChanged, [&] { wasLoading = wasLoading || model->loading(); });
    await(model->downloadReviewCopy(remote));
    EXPECT_TRUE(wasLoading);
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->videoFailure()) << model->videoFailure()->toStdString();
    EXPECT_EQ(model->options().last().subtitle, "Saved for offline");
    // A download only stores the video. The player must keep what it had, here nothing, and must
    // not be moved to another place.
    EXPECT_EQ(engine->source, QUrl()); // not played
    EXPECT_EQ(engine->seeks.size(), playing);
}

TEST_F(ScoutVideoOriginalsTest, ResumingLeavesAPlayingVideoAndRetriesAFailedOne) {
    const MatchVideoJob copied = saveJob("Baseline", true, false);
    await(model->refresh("ev1"));
    auto select = model->select(model->options()[0]);
    answerLoad(5000);
    await(std::move(select));
    const QUrl playing = engine->source;
    // A marker no load would produce: if resuming loaded the copy again, the marker would be
    // overwritten.
    engine->source = QUrl("file:///marker");
    await(model->resumeAssociated());
    EXPECT_EQ(engine->source, QUrl("file:///marker")); // left alone
    model->playback().setFailure(QString("broken"));
    auto resume = model->resumeAssociated();
    answerLoad(5000);
    await(std::move(resume));
    // The failure is what makes the difference: with it set, the same call loads the linked copy
    // again and clears the error.
    EXPECT_EQ(engine->source, playing);
    EXPECT_FALSE(model->failure());

    // Options are equal only when every field is.
    const ScoutVideoModel::Option ready{QString("v1"), "A", "B", true};
    ScoutVideoModel::Option notReady = ready;
    notReady.isReady = false;
    EXPECT_NE(ready, notReady);
    const QUuid same = QUuid::createUuid();
    // The same text as a QUuid is a local job and as a QString a server video, so the two options
    // must differ although they would print alike.
    EXPECT_NE((ScoutVideoModel::Option{same, "A", "B", true}),
              (ScoutVideoModel::Option{same.toString(QUuid::WithoutBraces), "A", "B", true}));
    Q_UNUSED(copied);
}

} // namespace
