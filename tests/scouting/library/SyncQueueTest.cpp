// Queued saves and the queue runner against the in-memory transport: base
// revisions, mutation identifiers, failures recorded on the draft, retries.
#include "LibraryFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace libfx;

TEST_F(LibraryTest, QueueingSavesKeepsOneUnsentSaveAtTheTail) {
    const MatchScoutDraft fresh = library->queueSave(newDraft());
    ASSERT_EQ(kinds(fresh), QList<Kind>{Kind::save});
    const auto first = fresh.sync->pending.first();
    EXPECT_EQ(first.baseRevision, 0);
    EXPECT_TRUE(first.createsDraft);
    EXPECT_FALSE(first.dependsOn);
    // Same content again: nothing written.
    const QDateTime written = stored(fresh).updatedAt;
    clock = clock.addSecs(5);
    EXPECT_EQ(library->queueSave(fresh), fresh);
    EXPECT_EQ(stored(fresh).updatedAt, written);

    // A second edit before sending replaces the unsent save.
    const MatchScoutDraft twice = edit(fresh);
    ASSERT_EQ(kinds(twice), QList<Kind>{Kind::save});
    EXPECT_NE(twice.sync->pending.first().id, first.id);
    EXPECT_EQ(twice.sync->pending.first().baseRevision, 0);
    EXPECT_TRUE(twice.sync->pending.first().createsDraft);

    // After the save was attempted, the next edit queues behind it.
    MatchScoutDraft attempted = stored(twice);
    attempted.sync->pending.first().attempted = true;
    attempted = store().write(attempted);
    const MatchScoutDraft third = edit(attempted);
    ASSERT_EQ(kinds(third), (QList<Kind>{Kind::save, Kind::save}));
    EXPECT_EQ(third.sync->pending.last().dependsOn, third.sync->pending.first().id);
    EXPECT_FALSE(third.sync->pending.last().createsDraft);
}

TEST_F(LibraryTest, ARefusedSaveMakesWayForNewContent) {
    MatchScoutDraft draft = library->queueSave(newDraft());
    draft.sync->pending.first().attempted = true;
    draft.sync->pending.first().rejected = true;
    draft.sync->blocked = true;
    draft.lastSyncError = QStringLiteral("refused");
    draft = store().write(draft);
    const MatchScoutDraft next = edit(draft);
    ASSERT_EQ(kinds(next), QList<Kind>{Kind::save});
    EXPECT_FALSE(next.sync->pending.first().isRejected());
    EXPECT_TRUE(next.sync->pending.first().createsDraft);
    EXPECT_FALSE(next.sync->blocked);
    EXPECT_FALSE(next.lastSyncError);
}

TEST_F(LibraryTest, AnotherDraftAwaitingAccessRecoveryBlocksNewSaves) {
    const MatchScoutDraft earlier = library->queueSave(newDraft(3));
    MatchScoutDraft locked = library->queueSave(newDraft());
    locked.sync->requiresAccessRecovery = true;
    locked.lastSyncError = QStringLiteral("You don’t have access");
    store().write(locked);
    const MatchScoutDraft other = library->queueSave(newDraft(2));
    EXPECT_EQ(kinds(other), QList<Kind>{Kind::save});
    EXPECT_TRUE(other.sync->blocked);
    EXPECT_TRUE(other.sync->needsAccessRecovery());
    EXPECT_EQ(other.lastSyncError, locked.lastSyncError);

    // An editor change outside the document (its Rally Calls) queues nothing new,
    // but still reaches the file with the editor's new edit identifier.
    MatchScoutDraft changed = stored(earlier);
    changed.rallyCalls = QList<RallyCall>{};
    const MatchScoutDraft saved = library->saveAndQueue(changed);
    EXPECT_EQ(kinds(saved), QList<Kind>{Kind::save});
    EXPECT_EQ(saved.lastSyncError, locked.lastSyncError);
    EXPECT_EQ(stored(earlier).rallyCalls, changed.rallyCalls);
    EXPECT_EQ(stored(earlier).editID, saved.editID);
}

TEST_F(LibraryTest, SendingTheQueueAppliesAnswersAndRebasesFollowers) {
    MatchScoutDraft draft = library->queueSave(newDraft());
    const QUuid firstID = draft.sync->pending.first().id;
    // The first save is attempted; a second edit queues behind it.
    draft = edit([&] {
        MatchScoutDraft d = stored(draft);
        d.sync->pending.first().attempted = true;
        return store().write(d);
    }());
    const QUuid secondID = draft.sync->pending.last().id;

    EXPECT_FALSE(send(draft));
    ASSERT_EQ(server.calls, (QList<QString>{"POST events/e1/match-scout-drafts",
                                            "PUT match-scout-drafts/" + uuidText(draft.id)}));
    EXPECT_EQ(server.bodies[0].value("mutationId").toString(), uuidText(firstID));
    EXPECT_EQ(server.bodies[0].value("baseRevision").toInt(), 0);
    EXPECT_EQ(server.bodies[0].value("videoRecordingId"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(server.bodies[0].value("sourceDevice").toObject().value("id").toString(), QStringLiteral("DEVICE-1"));
    EXPECT_EQ(server.bodies[1].value("mutationId").toString(), uuidText(secondID));
    EXPECT_EQ(server.bodies[1].value("baseRevision").toInt(), 2); // the first answer's revision

    const MatchScoutDraft after = stored(draft);
    EXPECT_TRUE(after.sync->pending.isEmpty());
    EXPECT_EQ(after.sync->server->revision, 3);
    EXPECT_EQ(after.documentRevision, 3);
    EXPECT_FALSE(after.lastSyncError);
    EXPECT_FALSE(after.sync->blocked);
    EXPECT_TRUE(library->syncing().isEmpty());
}

namespace {

struct FailureRow {
    const char* name;
    std::function<FakeReply()> reply;
    bool retry;
    bool blocked;
    bool rejected;
    bool recovery;
    QString text;
};

} // namespace

TEST_F(LibraryTest, FailuresAreRecordedOnTheDraftAndTheSameMutationIsSentAgain) {
    const QList<FailureRow> rows{
        {"server error", [] { return FakeReply::json(500, QJsonObject{{"error", "Oops"}}); }, true, false, false,
         false, "That didn’t work. Refresh and try again."},
        {"offline",
         [] { return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "off"))); },
         true, false, false, false, "Try again when you’re connected."},
        {"conflict", [] { return FakeReply::json(409, QJsonObject{{"error", "Conflict"}}); }, false, true, false,
         false, "Someone changed this at the same time. Refresh and try again."},
        {"refused", [] { return FakeReply::json(422, QJsonObject{{"error", "Invalid"}}); }, false, true, true, false,
         "That didn’t work. Refresh and try again."},
        {"forbidden", [] { return FakeReply::json(403, QJsonObject{{"error", "Forbidden"}}); }, false, true, false,
         true, "You don’t have access to this action. Refresh and try again."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.calls.clear();
        server.bodies.clear();
        server.scripted = {row.reply()};
        const MatchScoutDraft draft = library->queueSave(newDraft());
        const QUuid mutation = draft.sync->pending.first().id;
        EXPECT_EQ(send(draft), row.retry);
        const MatchScoutDraft failed = stored(draft);
        EXPECT_EQ(failed.lastSyncError, row.text);
        EXPECT_EQ(failed.sync->blocked, row.blocked);
        EXPECT_TRUE(failed.sync->pending.first().attempted);
        EXPECT_EQ(failed.sync->pending.first().isRejected(), row.rejected);
        EXPECT_EQ(failed.sync->needsAccessRecovery(), row.recovery);
        // The user's retry sends the same mutation again and clears the failure.
        testsupport::await(library->retry(failed));
        const MatchScoutDraft retried = stored(draft);
        ASSERT_EQ(server.bodies.size(), 2);
        EXPECT_EQ(server.bodies[1].value("mutationId").toString(), uuidText(mutation));
        EXPECT_TRUE(retried.sync->pending.isEmpty());
        EXPECT_FALSE(retried.lastSyncError);
        store().remove(retried);
    }
}

TEST_F(LibraryTest, RetryPassesWaitTwoFourEightSeconds) {
    library->queueSave(newDraft());
    const auto busy = FakeReply::json(503, QJsonObject{{"error", "Busy"}});
    server.scripted = {busy, busy, busy};
    library->scheduleRetry(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !library->retryRunning(); }));
    EXPECT_EQ(sleeps, (QList<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(4),
                                                        std::chrono::seconds(8)}));
    EXPECT_EQ(server.calls.size(), 4);
    EXPECT_TRUE(store().allDrafts().first().sync->pending.isEmpty());
    EXPECT_FALSE(library->retryRequested());

    const QList<int> delays{2, 2, 4, 8, 16, 30, 30};
    for (int attempt = 0; attempt < delays.size(); ++attempt)
        EXPECT_EQ(MatchScoutLibrary::retryDelay(attempt), std::chrono::seconds(delays[attempt]));
}

TEST_F(LibraryTest, OneBadDraftNeverStopsTheOthers) {
    MatchScoutDraft bad = newDraft();
    bad.record = brokenRecord();
    bad = store().write(bad);
    clock = clock.addSecs(-10);
    const MatchScoutDraft good = newDraft(1);
    EXPECT_FALSE(testsupport::await(library->synchronizeAll()));
    EXPECT_EQ(stored(bad).lastSyncError, QStringLiteral("Please try again."));
    EXPECT_FALSE(stored(bad).sync);
    const MatchScoutDraft sent = stored(good);
    ASSERT_TRUE(sent.sync);
    EXPECT_TRUE(sent.sync->pending.isEmpty());
    EXPECT_EQ(sent.sync->server->revision, 2);
    EXPECT_FALSE(library->storageError());

    // An editor change whose document cannot be built still reaches the file;
    // only its save is not queued.
    MatchScoutDraft edited = sent;
    edited.record = brokenRecord();
    EXPECT_ANY_THROW(library->saveAndQueue(edited));
    EXPECT_EQ(stored(good).record, edited.record);
    EXPECT_TRUE(stored(good).sync->pending.isEmpty());
}

TEST_F(LibraryTest, MarkingDonePublishesTheSavedVersion) {
    const MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    const MatchScoutDraft done = testsupport::await(library->markDone(stored(draft)));
    EXPECT_EQ(done.status, MatchScoutDraft::Status::synced);
    EXPECT_TRUE(done.sync->pending.isEmpty());
    EXPECT_EQ(done.remoteScoutID, server.drafts[draft.id].publishedScoutId);
    ASSERT_EQ(server.calls.last(), "POST match-scout-drafts/" + uuidText(draft.id) + "/publish");
    EXPECT_EQ(server.bodies.last().value("versionId").toString(), uuidText(server.drafts[draft.id].activeVersion.id));
    EXPECT_EQ(server.bodies.last().value("baseRevision").toInt(), 2);

    // A publication while versions conflict is not sent.
    MatchScoutDraft reopened = library->reopen(done);
    reopened.sync->server->hasConflicts = true;
    reopened = store().write(reopened);
    EXPECT_THROW(testsupport::await(library->markDone(reopened)), MatchScoutLibrary::Error);
    EXPECT_EQ(stored(draft).status, MatchScoutDraft::Status::draft);
}

TEST_F(LibraryTest, APublicationWaitsForItsLocalVideo) {
    MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    draft = stored(draft);
    const QUuid job = QUuid::createUuid();
    draft.localVideoJobID = job;
    draft = store().save(draft);
    const MatchScoutDraft waiting = testsupport::await(library->markDone(draft));
    EXPECT_EQ(waiting.lastSyncError, MatchScoutLibrary::videoPreparingText);
    EXPECT_FALSE(waiting.sync->blocked);
    EXPECT_FALSE(waiting.sync->pending.last().attempted);
    EXPECT_EQ(waiting.status, MatchScoutDraft::Status::queued);

    jobVideos[job] = QStringLiteral("video-9");
    EXPECT_FALSE(send(waiting));
    const MatchScoutDraft published = stored(draft);
    EXPECT_EQ(published.status, MatchScoutDraft::Status::synced);
    EXPECT_EQ(server.drafts[draft.id].activeVersion.videoRecordingId, QStringLiteral("video-9"));
}

TEST_F(LibraryTest, AVersionChoiceGoesAheadOfThePublicationItUnblocks) {
    server.conflictOnSave = true;
    MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    draft = stored(draft);
    ASSERT_TRUE(draft.sync->server->hasConflicts);
    // A publication queued earlier (before the conflict was known) waits without a version.
    MatchScoutDraftSync::Operation publish;
    publish.id = QUuid::createUuid();
    publish.kind = Kind::publish;
    publish.baseRevision = draft.sync->server->revision;
    publish.document = draft.document();
    draft.sync->pending.append(publish);
    draft.status = MatchScoutDraft::Status::queued;
    draft = store().write(draft);

    const QUuid mine = draft.sync->server->alternatives.first().id;
    const MatchScoutDraft chosen = testsupport::await(library->chooseVersion(mine, draft, false));
    EXPECT_EQ(server.calls.mid(server.calls.size() - 2),
              (QList<QString>{"POST match-scout-drafts/" + uuidText(draft.id) + "/versions/" + uuidText(mine) + "/select",
                              "POST match-scout-drafts/" + uuidText(draft.id) + "/publish"}));
    EXPECT_EQ(server.bodies.last().value("versionId").toString(), uuidText(mine));
    EXPECT_TRUE(chosen.sync->pending.isEmpty());
    EXPECT_EQ(chosen.status, MatchScoutDraft::Status::synced);
    EXPECT_FALSE(chosen.sync->server->hasConflicts);

    // Marked done before the conflict was known: the publication takes this
    // device's version, stops on the conflict, and then publishes the version
    // chosen instead, on the revision of the choice.
    MatchScoutDraft second = library->queueSave(newDraft(1));
    second = testsupport::await(library->markDone(second));
    ASSERT_EQ(kinds(second), QList<Kind>{Kind::publish});
    ASSERT_TRUE(second.sync->blocked);
    ASSERT_EQ(second.lastSyncError, MatchScoutLibrary::conflictText);
    ASSERT_EQ(second.sync->pending.first().versionID, second.sync->server->alternatives.first().id);
    const QUuid theirs = second.sync->server->activeVersion.id;
    second = testsupport::await(library->chooseVersion(theirs, second, false));
    EXPECT_EQ(server.calls.last(), "POST match-scout-drafts/" + uuidText(second.id) + "/publish");
    EXPECT_EQ(server.bodies.last().value("versionId").toString(), uuidText(theirs));
    EXPECT_EQ(server.bodies.last().value("baseRevision").toInt(), server.drafts[second.id].revision - 1);
    EXPECT_EQ(second.status, MatchScoutDraft::Status::synced);
}

// Choosing a version answers the notice of changes a damaged journal of the draft lost: the
// copy set aside stays on disk under its answered name and is told no more; another draft's
// copy is still told.
TEST_F(LibraryTest, ChoosingAVersionAnswersTheDamagedJournalsNotice) {
    server.conflictOnSave = true;
    MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    draft = stored(draft);
    ASSERT_TRUE(draft.sync->server->hasConflicts);
    const MatchScoutDraft other = library->queueSave(newDraft(1));
    const auto plantAside = [&](const MatchScoutDraft& of) {
        const QString aside = store().fileURL(of) + QStringLiteral(".damaged-20260301-100000.journal");
        QFile file(aside);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damaged\n");
        return aside;
    };
    const QString mine = plantAside(draft);
    const QString theirs = plantAside(other);
    store().drafts(draft.teamID, draft.eventID); // listed again, as the scout list does
    const auto told = [&] {
        QStringList paths;
        for (const auto& unreadable : store().unreadable())
            paths << unreadable.path;
        return paths;
    };
    ASSERT_TRUE(told().contains(mine));
    ASSERT_TRUE(told().contains(theirs));

    testsupport::await(library->chooseVersion(draft.sync->server->activeVersion.id, draft, false));
    EXPECT_FALSE(told().contains(mine));
    EXPECT_TRUE(told().contains(theirs));
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral(".answered"))) << "kept, not deleted";
    store().drafts(draft.teamID, draft.eventID);
    EXPECT_FALSE(told().contains(mine + QStringLiteral(".answered")));
    EXPECT_FALSE(told().contains(mine));
}

TEST_F(LibraryTest, StoppingEndsRunsWithoutEffect) {
    const MatchScoutDraft draft = library->queueSave(newDraft());
    server.scripted = {[] {
        FakeReply held = FakeReply::json(500, QJsonObject{{"error", "Oops"}});
        held.hold = true;
        return held;
    }()};
    auto running = library->send(draft, false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    const QUuid before = library->generation();
    library->scheduleRetry(false);
    library->stop();
    EXPECT_NE(library->generation(), before);
    EXPECT_FALSE(library->retryRunning());
    EXPECT_FALSE(library->retryRequested());
    transport->release();
    EXPECT_FALSE(testsupport::await(std::move(running)));
    const MatchScoutDraft after = stored(draft);
    EXPECT_TRUE(after.sync->pending.first().attempted);
    EXPECT_FALSE(after.lastSyncError);
}

// The quiet pass builds and compares documents on a worker. What it built stands for the
// record it was built from only: a change typed meanwhile waits for its own pass, and a
// draft queued at once meanwhile (a sync pass, closing) is not queued again.
TEST_F(LibraryTest, AJournaledPassAsideQueuesOnlyTheNewestDocumentAndNothingTwice) {
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft(2);
    MatchScoutDraft first = draft;
    first.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    library->saveAndQueue(first);
    library->queueKeptAside();
    ASSERT_TRUE(library->isBuildingAside());
    MatchScoutDraft second = stored(draft);
    second.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
    library->saveAndQueue(second); // typed before the worker answers
    ASSERT_TRUE(testsupport::spinUntil([&] { return !library->isBuildingAside(); }));
    EXPECT_FALSE(stored(draft).sync.has_value()) << "a document of an older record was queued";
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return server.calls.size() == 1 && library->syncing().isEmpty() && !library->retryRunning(); }));
    EXPECT_EQ(server.bodies.first().value("document").toObject().value("appRecord").toObject().value("actions"),
              coding::encodeJson(second.record.actions, coding::file()));

    const MatchScoutDraft other = newDraft(1, QStringLiteral("e2"));
    MatchScoutDraft third = other;
    third.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
    library->saveAndQueue(third);
    library->queueKeptAside();
    library->queueKept(false); // before the worker answers
    const auto queued = [&] { return stored(other).sync.value_or(MatchScoutDraftSync{}).pending; };
    ASSERT_EQ(queued().size(), 1);
    EXPECT_TRUE(*queued().first().document == third.document());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !library->isBuildingAside(); }));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_TRUE(*queued().first().document == third.document());
    EXPECT_EQ(server.calls.size(), 1);
}

// With the journal, the editor's save is on disk at once and queued (and sent)
// once the typing pauses; a change a crash left in the journal before it was
// queued is queued by the next library's first pass.
TEST_F(LibraryTest, AJournaledLibraryQueuesKeptChangesAndThoseACrashLeft) {
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft();
    MatchScoutDraft changed = draft;
    changed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    library->saveAndQueue(changed);
    EXPECT_EQ(stored(draft).record.actions, changed.record.actions);
    EXPECT_FALSE(stored(draft).sync.has_value());
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.calls.size() == 1 && library->syncing().isEmpty(); }));
    EXPECT_EQ(server.calls.first(), QStringLiteral("POST events/e1/match-scout-drafts"));
    EXPECT_EQ(server.bodies.first().value("document").toObject().value("appRecord").toObject().value("actions"),
              coding::encodeJson(changed.record.actions, coding::file()));
    EXPECT_TRUE(stored(draft).sync->pending.isEmpty());

    library.reset(); // closing folds the journal into the file
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        MatchScoutDraftStore dying(support.path(), kOrigin, "u1", "DEVICE-1");
        dying.useJournal();
        MatchScoutDraft next = dying.drafts("t1", "e1").first();
        next.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
        dying.write(dying.prepareSave(next));
        dying.journal()->waitForAll();
        ::_exit(0); // no fold, nothing queued: as if the power went
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    makeLibrary(true);
    EXPECT_FALSE(testsupport::await(library->synchronizeAll()));
    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.calls.last(), "PUT match-scout-drafts/" + uuidText(draft.id));
    const MatchScoutDraft after = stored(draft);
    EXPECT_EQ(after.record.actions.size(), changed.record.actions.size() + 1);
    EXPECT_TRUE(after.sync->pending.isEmpty());
}

// The pass works from the drafts the journaled store holds in memory: a draft file whose
// bytes no longer decode but whose size, time and inode are as the store left them is
// never read, and the send still goes out and its answer is kept. A file written from
// outside is read, and what it holds is what the next pass sends. An answer for a
// document the draft no longer holds (changed while the save was on its way) leaves the
// draft's document revision where it was.
TEST_F(LibraryTest, AJournaledPassSendsFromMemoryAndReadsTheFileOnlyWhenChangedOutside) {
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft(2);
    MatchScoutDraft first = draft;
    first.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    library->saveAndQueue(first);
    EXPECT_FALSE(testsupport::await(library->synchronizeAll()));
    MatchScoutDraft after = stored(draft);
    ASSERT_TRUE(after.sync && after.sync->server);
    EXPECT_TRUE(after.sync->pending.isEmpty());
    EXPECT_EQ(after.documentRevision, after.sync->server->revision) << "the answer is for the document held";

    // Unreadable on disk, unchanged to the store.
    store().foldAll(true);
    QCoreApplication::sendPostedEvents();
    const QString path = store().fileURL(draft);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_EQ(file.write(QByteArray(size, 'x')), size);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    MatchScoutDraft second = stored(draft);
    second.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
    library->saveAndQueue(second);
    EXPECT_FALSE(testsupport::await(library->synchronizeAll()));
    EXPECT_TRUE(library->unreadableDrafts().isEmpty()) << "the pass read the draft file";
    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.bodies.last().value("document").toObject().value("appRecord").toObject().value("actions"),
              coding::encodeJson(second.record.actions, coding::file()));
    after = stored(draft);
    EXPECT_TRUE(after.sync->pending.isEmpty());
    EXPECT_EQ(after.record.actions, second.record.actions);
    EXPECT_EQ(after.documentRevision, after.sync->server->revision);

    // Written from outside: read, and sent by the next pass.
    store().foldAll(true); // the whole file again, from memory
    QCoreApplication::sendPostedEvents();
    {
        MatchScoutDraftStore outside(support.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-2"));
        MatchScoutDraft theirs = outside.drafts(QStringLiteral("t1"), QStringLiteral("e1")).value(0);
        ASSERT_EQ(theirs.id, draft.id);
        theirs.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
        outside.write(theirs);
    }
    const MatchScoutDraft theirs = stored(draft);
    EXPECT_EQ(theirs.record.actions.size(), second.record.actions.size() + 1);
    EXPECT_FALSE(testsupport::await(library->synchronizeAll()));
    ASSERT_EQ(server.calls.size(), 3);
    EXPECT_EQ(server.bodies.last().value("document").toObject().value("appRecord").toObject().value("actions"),
              coding::encodeJson(theirs.record.actions, coding::file()));
    const qint64 kept = stored(draft).documentRevision.value_or(-1);
    EXPECT_EQ(kept, stored(draft).sync->server->revision);

    // Changed while its save is on the way: the answer is kept, the revision is not taken.
    bool changeOnSend = true;
    transport->on("PUT", kApi + "match-scout-drafts/*", [&](const HTTPRequest& request) {
        if (std::exchange(changeOnSend, false)) {
            MatchScoutDraft typed = stored(draft);
            typed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
            store().save(typed);
        }
        return server.handle(request, QStringLiteral("t1"));
    });
    MatchScoutDraft third = stored(draft);
    third.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    library->saveAndQueue(third);
    library->queueKept(false);
    EXPECT_FALSE(send(stored(draft)));
    after = stored(draft);
    ASSERT_EQ(server.calls.size(), 4);
    EXPECT_EQ(after.record.actions.size(), third.record.actions.size() + 1);
    EXPECT_TRUE(after.sync->pending.isEmpty());
    EXPECT_EQ(after.sync->server->revision, server.drafts.at(draft.id).revision);
    EXPECT_EQ(after.documentRevision, kept) << "a revision taken for a document the draft no longer holds";
}

// An edit typed in the editor while the scout's save is on its way waits to be queued. It
// continues the saved document, so the save that carries it stands on the revision the
// answer brought (unlike a change written past the editor, above).
TEST_F(LibraryTest, AnEditTypedWhileItsSaveIsOnTheWayIsSavedOnTheAnsweredRevision) {
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft(1);
    MatchScoutDraft first = draft;
    first.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    library->saveAndQueue(first);
    library->queueKept(false);
    bool typeOnSend = true;
    transport->on("POST", kApi + "events/*", [&](const HTTPRequest& request) {
        if (std::exchange(typeOnSend, false)) {
            MatchScoutDraft typed = stored(draft);
            typed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
            library->saveAndQueue(typed);
        }
        return server.handle(request, QStringLiteral("t1"));
    });
    EXPECT_FALSE(send(stored(draft)));
    MatchScoutDraft after = stored(draft);
    ASSERT_TRUE(after.sync && after.sync->server);
    EXPECT_TRUE(after.sync->pending.isEmpty());
    EXPECT_EQ(after.record.actions.size(), first.record.actions.size() + 1);
    EXPECT_EQ(after.documentRevision, after.sync->server->revision);

    library->queueKept(false);
    after = stored(draft);
    ASSERT_EQ(kinds(after), QList<Kind>{Kind::save});
    EXPECT_EQ(after.sync->pending.first().baseRevision, after.sync->server->revision);
}

// A save's body is encoded on a worker before it goes out. A library stopped meanwhile (a
// sign-out) or gone sends nothing: its client may already serve the next session.
TEST_F(LibraryTest, ASaveStillBeingEncodedWhenTheLibraryStopsIsNotSent) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "library gone" : "library stopped");
        server.calls.clear();
        if (!library)
            makeLibrary();
        const MatchScoutDraft draft = library->queueSave(newDraft());
        // Every worker is busy, so the body waits for one.
        QThreadPool* pool = QThreadPool::globalInstance();
        auto gate = std::make_shared<QSemaphore>();
        const int workers = pool->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            pool->start([gate] { gate->acquire(); });
        const qsizetype sentBefore = transport->requests.size();
        auto running = library->send(draft, false);
        if (destroy)
            library.reset();
        else
            library->stop();
        gate->release(workers);
        pool->waitForDone();
        if (destroy)
            testsupport::await(std::move(running));
        else
            EXPECT_FALSE(testsupport::await(std::move(running)));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(server.calls.isEmpty()) << server.calls.join(", ").toStdString();
        EXPECT_EQ(transport->requests.size(), sentBefore);
    }
}
