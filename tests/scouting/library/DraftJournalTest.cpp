// The draft store with its journal: every change reads back the same from a
// fresh store, folding gives the plain file, a journal of an older file or a
// cut-off line is passed over, a failed change is reported and the next write
// keeps everything, and a process killed at any point while typing loses no
// change reported kept and leaves a file that decodes.
#include "LibraryFixture.h"

#include "base/JsonFiles.h"
#include "scouting/library/DraftChange.h"
#include "scouting/library/DraftJournal.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace libfx;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

MatchScoutDocument::Touch documentTouch(qint64 i) {
    MatchScoutDocument::Touch t;
    t.setNumber = 1;
    t.rallyIndex = i / 4;
    t.touchIndex = i % 4;
    t.playerNumber = 1 + i % 6;
    t.skill = ScoutSkill::serve;
    t.quality = i % 2 ? ScoutQuality::ok : ScoutQuality::perfect;
    return t;
}

// The n-th change a scout typing along makes: one action more, and the queued
// copy following the log (its touches made up, so any log will do).
void typeOne(MatchScoutDraft& d, qint64 n) {
    d.record.actions.append(ScoutingAction::awardPoint(n % 3 ? ScoutSide::home : ScoutSide::away));
    if (!d.sync)
        d.sync = MatchScoutDraftSync{};
    MatchScoutDocument document = d.sync->pending.isEmpty() || !d.sync->pending.last().document
                                      ? MatchScoutDocument{}
                                      : *d.sync->pending.last().document;
    document.touches.append(documentTouch(n));
    document.appRecord = d.record;
    if (d.sync->pending.isEmpty() || n % 10 == 0) {
        MatchScoutDraftSync::Operation op;
        op.id = QUuid::createUuid();
        d.sync->pending.append(op);
        if (d.sync->pending.size() > 3)
            d.sync->pending.removeFirst(); // confirmed by the server meanwhile
    }
    d.sync->pending.last().document = document;
}

class DraftJournalTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);

    MatchScoutDraftStore journaled() {
        MatchScoutDraftStore store(base.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"),
                                   [this] { return clock; });
        store.useJournal();
        return store;
    }
    MatchScoutDraftStore plain() const {
        return MatchScoutDraftStore(base.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
    }
    // What a store that starts now reads: the only draft there is.
    std::optional<MatchScoutDraft> fresh() const {
        MatchScoutDraftStore store = plain();
        const auto listed = store.drafts("t1", "e1");
        EXPECT_TRUE(store.unreadable().isEmpty());
        return listed.size() == 1 ? std::optional(listed.first()) : std::nullopt;
    }
};

} // namespace

TEST_F(DraftJournalTest, EveryChangeReadsBackTheSameAndFoldingGivesThePlainFile) {
    MatchScoutDraftStore store = journaled();
    MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(3), std::nullopt, std::nullopt);
    const QString path = store.fileURL(draft);
    const QByteArray created = fileBytes(path);
    PrivateMatchScout server;
    server.id = draft.id;
    server.revision = 4;
    server.createdAt = server.updatedAt = server.activeVersion.createdAt = clock;

    struct Step {
        const char* name;
        std::function<void(MatchScoutDraft&)> change;
    };
    qint64 typed = 0;
    const QList<Step> steps{
        {"a first queued copy", [&](MatchScoutDraft& d) { typeOne(d, ++typed); }},
        {"typing along", [&](MatchScoutDraft& d) { for (int i = 0; i < 25; ++i) typeOne(d, ++typed); }},
        {"an action changed in the middle",
         [&](MatchScoutDraft& d) { d.record.actions[2] = ScoutingAction::awardPoint(ScoutSide::away); }},
        {"the log cut back", [&](MatchScoutDraft& d) { d.record.actions.remove(5, 4); }},
        {"the server's copy of the head taken in, head confirmed",
         [&](MatchScoutDraft& d) {
             server.activeVersion.document = *d.sync->pending.first().document;
             server.alternatives = {server.activeVersion};
             server.alternatives[0].id = QUuid::createUuid();
             server.alternatives[0].document = server.activeVersion.document;
             server.alternatives[0].document.touches.removeLast();
             d.sync->server = server;
             d.sync->pending.removeFirst();
             d.remoteScoutID = QStringLiteral("scout-1");
         }},
        {"typing on after the server", [&](MatchScoutDraft& d) { for (int i = 0; i < 12; ++i) typeOne(d, ++typed); }},
        {"a text with a line break and quotes",
         [&](MatchScoutDraft& d) { d.lastSyncError = QStringLiteral("two\nlines \"quoted\" \u00e9"); }},
        {"rally calls and video set", [&](MatchScoutDraft& d) {
             d.rallyCalls = QList<RallyCall>{};
             d.videoRecordingID = QStringLiteral("rec-1");
         }},
        {"the queue emptied and the server copy dropped", [&](MatchScoutDraft& d) { d.sync = std::nullopt; }},
        {"typing into an empty queue", [&](MatchScoutDraft& d) { typeOne(d, ++typed); }},
    };
    for (const Step& step : steps) {
        step.change(draft);
        clock = clock.addSecs(1);
        draft = store.write(draft);
        EXPECT_EQ(store.drafts("t1", "e1"), QList<MatchScoutDraft>{draft}) << step.name;
        store.journal()->waitForAll();
        EXPECT_EQ(fileBytes(path), created) << step.name; // the whole file waits for a fold
        EXPECT_EQ(fresh(), draft) << step.name;
    }
    EXPECT_TRUE(QFileInfo::exists(DraftJournal::journalPath(path)));
    store.foldAll(true);
    EXPECT_FALSE(QFileInfo::exists(DraftJournal::journalPath(path)));
    EXPECT_EQ(fileBytes(path), coding::encode(draft, coding::file()));
    EXPECT_EQ(fresh(), draft);
}

TEST(DraftChange, ATouchTypedIntoALongScoutIsASmallChange) {
    MatchScoutDraft draft;
    draft.id = QUuid::createUuid();
    draft.accountID = QStringLiteral("u1");
    draft.teamID = QStringLiteral("t1");
    draft.eventID = QStringLiteral("e1");
    draft.record = scoutRecord(0);
    draft.createdAt = draft.updatedAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    for (qint64 n = 1; n <= 2000; ++n)
        typeOne(draft, n);
    MatchScoutDraft next = draft;
    typeOne(next, 2001);
    next.updatedAt = next.updatedAt.addSecs(2);
    const QByteArray change = DraftChange::encode(draft, next);
    EXPECT_LT(change.size(), 8000);
    EXPECT_GT(coding::encode(next, coding::file()).size(), 200000);
    EXPECT_FALSE(change.contains('\n'));
    EXPECT_EQ(DraftChange::apply(draft, change), next);
    // A change read against another draft than its own is refused, never half applied.
    MatchScoutDraft shorter = draft;
    shorter.record.actions = shorter.record.actions.first(1);
    EXPECT_ANY_THROW(DraftChange::apply(shorter, change));
}

TEST_F(DraftJournalTest, AJournalOfAnOlderFileOrACutOffLineIsPassedOver) {
    MatchScoutDraftStore store = journaled();
    MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const QString path = store.fileURL(draft);
    typeOne(draft, 1);
    draft = store.write(draft);
    MatchScoutDraft kept = draft;
    typeOne(draft, 2);
    draft = store.write(draft);
    store.journal()->waitForAll();
    const QString journal = DraftJournal::journalPath(path);
    QByteArray text = fileBytes(journal);

    // The last line cut off mid-write: the change before it holds.
    QFile cut(journal);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(text.left(text.size() - 40));
    cut.close();
    EXPECT_EQ(fresh(), kept);
    // A damaged line ends what is read, even when complete.
    QByteArray damaged = text;
    damaged[damaged.lastIndexOf('\n', damaged.size() - 2) + 3] ^= 1;
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(damaged);
    cut.close();
    EXPECT_EQ(fresh(), kept);

    // The file written whole by someone else since: the old journal is not taken in.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(text);
    cut.close();
    MatchScoutDraft other = plain().drafts("t1", "e1").first();
    other.record = scoutRecord(9);
    other.sync.reset();
    const MatchScoutDraft written = plain().write(other);
    EXPECT_EQ(fresh(), written);
    // ... and the journaled store sees the file changed under it.
    EXPECT_EQ(store.drafts("t1", "e1"), QList<MatchScoutDraft>{written});
}

TEST_F(DraftJournalTest, AChangeNotKeptIsReportedAndTheNextWriteKeepsEverything) {
    auto failing = std::make_shared<std::atomic<bool>>(false);
    MatchScoutDraftStore store = journaled();
    store.journal()->beforeWrite = [failing](const QString&) {
        if (*failing)
            throw FileError(QStringLiteral("disk"), QStringLiteral("No space left on device"));
    };
    MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    QList<QString> reported;
    QObject::connect(store.journal(), &DraftJournal::failed, store.journal(),
                     [&](const QString&, const QString& message, quint64) { reported.append(message); });
    *failing = true;
    typeOne(draft, 1);
    draft = store.write(draft);
    typeOne(draft, 2);
    draft = store.write(draft);
    ASSERT_TRUE(testsupport::spinUntil([&] { return reported.size() >= 2; }));
    EXPECT_TRUE(reported.first().startsWith(QStringLiteral("No space left on device"))) << reported.first().toStdString();
    EXPECT_NE(fresh(), draft);

    *failing = false;
    typeOne(draft, 3);
    draft = store.write(draft); // one line, with both changes before it
    store.journal()->waitForAll();
    EXPECT_EQ(fresh(), draft);
    typeOne(draft, 4);
    draft = store.write(draft); // and the journal goes on from there
    store.journal()->waitForAll();
    EXPECT_EQ(fresh(), draft);
    EXPECT_EQ(reported.size(), 2);
}

// The change is made on the journal's worker: one that cannot be encoded (a
// setting that is no number) is reported like a failed disk, never lost quietly,
// and the next change that can be written folds everything.
TEST_F(DraftJournalTest, AChangeThatCannotBeEncodedIsReportedAndTheNextWriteKeepsEverything) {
    MatchScoutDraftStore store = journaled();
    MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    QList<QString> reported;
    QObject::connect(store.journal(), &DraftJournal::failed, store.journal(),
                     [&](const QString&, const QString& message, quint64) { reported.append(message); });
    typeOne(draft, 1);
    draft.sync->pending.last().document->scoutEngine =
        ScoutEngineRun{QStringLiteral("engine"), std::map<QString, double>{{QStringLiteral("x"), qQNaN()}}};
    draft = store.write(draft);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !reported.isEmpty(); }));
    EXPECT_NE(fresh(), draft);

    draft.sync->pending.last().document->scoutEngine.reset();
    typeOne(draft, 2);
    draft = store.write(draft);
    store.journal()->waitForAll();
    EXPECT_EQ(fresh(), draft);
    EXPECT_EQ(reported.size(), 1);
}

namespace {

// Holds the journal's whole-file writes (a fold) just before the new file takes the old
// one's place, until let go.
struct DraftJournalFoldGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool letGo = false;

    void hold(const QString& path) {
        if (!path.endsWith(QLatin1String(".json")))
            return; // a change of the journal
        std::unique_lock lock(mutex);
        holding = true;
        changed.notify_all();
        changed.wait(lock, [&] { return letGo; });
        holding = false;
    }
    bool held() {
        std::lock_guard lock(mutex);
        return holding;
    }
    void release() {
        std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }
};

// The files a kill would leave, copied into `into` under the same names: `files` maps a
// name under `from`'s folder of the draft to the name it takes there.
void copyDraftFiles(const QString& draftPath, const QString& from, const QString& into,
                    const QList<std::pair<QString, QString>>& files) {
    const QString relative = QDir(from).relativeFilePath(QFileInfo(draftPath).absolutePath());
    const QString folder = QDir(into).filePath(relative);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [name, as] : files) {
        QFile::remove(QDir(folder).filePath(as));
        ASSERT_TRUE(QFile::copy(QFileInfo(draftPath).dir().filePath(name), QDir(folder).filePath(as)))
            << name.toStdString();
    }
}

} // namespace

// A whole-file write of the draft (after many changes, and when a crash's journal is taken
// in at start) runs while the coach types on: every change typed meanwhile is kept at once,
// and a kill at any point of the write finds each of them. Copies of the folder while the
// write is held stand for a kill before the new file is in place, right after it took the
// old one's place, and after the old journal went.
TEST_F(DraftJournalTest, ChangesTypedWhileTheWholeFileIsWrittenAreKeptAtEveryPoint) {
    struct Case {
        const char* name;
        bool afterACrash;
    };
    for (const Case& c : {Case{"a journal grown long", false}, Case{"a crash's journal taken in at start", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const auto store = std::make_unique<MatchScoutDraftStore>(
            folder.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"), [this] { return clock; });
        MatchScoutDraft draft = store->create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
        const QString path = store->fileURL(draft);
        auto gate = std::make_shared<DraftJournalFoldGate>();
        const auto letGo = qScopeGuard([gate] { gate->release(); });
        store->useJournal();
        store->journal()->beforeWrite = [gate](const QString& file) { gate->hold(file); };
        qint64 typed = 0;
        if (c.afterACrash) {
            // A journal of three changes, as a run killed before folding it left it.
            QByteArray journal = DraftJournal::header(DraftJournal::hashOf(fileBytes(path)));
            for (int i = 0; i < 3; ++i) {
                MatchScoutDraft next = draft;
                typeOne(next, ++typed);
                journal += DraftJournal::line(DraftChange::encode(draft, next));
                draft = next;
            }
            QFile file(DraftJournal::journalPath(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(journal);
            file.close();
            const auto listed = store->drafts("t1", "e1"); // taken in, and folded
            ASSERT_EQ(listed, QList<MatchScoutDraft>{draft});
        } else {
            for (int i = 0; i < MatchScoutDraftStore::foldAfterChanges; ++i) {
                typeOne(draft, ++typed);
                draft = store->write(draft);
            }
        }
        ASSERT_TRUE(testsupport::spinUntil([&] { return gate->held(); })) << "no whole-file write";
        const MatchScoutDraft folded = draft;
        for (int i = 0; i < 5; ++i) {
            typeOne(draft, ++typed);
            clock = clock.addSecs(1);
            draft = store->write(draft);
        }
        const quint64 last = store->lastJournalStep();
        ASSERT_TRUE(testsupport::spinUntil([&] { return store->journal()->finishedThrough() >= last; }))
            << "the changes typed during the write wait in memory";

        // The new file is the folded draft, written whole (its bytes wait unnamed until renamed).
        const QString name = QFileInfo(path).fileName();
        const QString newFile = name + QStringLiteral(".new");
        QFile written(QFileInfo(path).dir().filePath(newFile));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(coding::encode(folded, coding::file()));
        written.close();
        const QString journal = name + QStringLiteral(".journal");
        const QString next = journal + QStringLiteral(".next");
        ASSERT_TRUE(QFileInfo::exists(QFileInfo(path).dir().filePath(next)));
        const QList<std::pair<const char*, QList<std::pair<QString, QString>>>> kills{
            {"before the new file is in place", {{name, name}, {journal, journal}, {next, next}}},
            {"right after it took the old one's place", {{newFile, name}, {journal, journal}, {next, next}}},
            {"after the old journal went", {{newFile, name}, {next, next}}},
        };
        for (const auto& [when, files] : kills) {
            QTemporaryDir killed;
            copyDraftFiles(path, folder.path(), killed.path(), files);
            MatchScoutDraftStore reopened(killed.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
            EXPECT_EQ(reopened.drafts("t1", "e1"), QList<MatchScoutDraft>{draft}) << when;
            EXPECT_TRUE(reopened.unreadable().isEmpty()) << when;
        }

        QFile::remove(written.fileName());
        gate->release();
        store->journal()->waitForAll();
        EXPECT_EQ(fileBytes(path), coding::encode(folded, coding::file()));
        EXPECT_FALSE(QFileInfo::exists(DraftJournal::nextJournalPath(path)));
        MatchScoutDraftStore reopened(folder.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
        EXPECT_EQ(reopened.drafts("t1", "e1"), QList<MatchScoutDraft>{draft});
        // Typing goes on in the journal that continues the new file.
        typeOne(draft, ++typed);
        draft = store->write(draft);
        store->journal()->waitForAll();
        EXPECT_EQ(fileBytes(path), coding::encode(folded, coding::file()));
        EXPECT_EQ(reopened.drafts("t1", "e1"), QList<MatchScoutDraft>{draft});
    }
}

// What write() hands back is shown as kept: its change is in the journal file by then,
// however far behind the journal's thread is (a slow sync of the changes before it), so a
// process killed right after loses nothing shown. The journal's thread is held before each
// change of the journal until the writer waits for it.
TEST_F(DraftJournalTest, AChangeHandedBackIsInTheJournalFileWhenWriteReturns) {
    MatchScoutDraft draft = plain().create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const QString path = plain().fileURL(draft);
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        quint64 waitedFor = 0;
        bool allOpen = false;
    };
    auto gate = std::make_shared<Gate>();
    const auto letGo = qScopeGuard([gate] {
        std::lock_guard lock(gate->mutex);
        gate->allOpen = true;
        gate->changed.notify_all();
    });
    MatchScoutDraftStore store(base.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"),
                               [this] { return clock; });
    store.useJournal();
    DraftJournal* journal = store.journal();
    std::atomic<int> appended = 0;
    journal->beforeWrite = [gate, &appended](const QString& file) {
        if (!file.endsWith(QLatin1String(".journal")))
            return;
        const int mine = ++appended;
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->allOpen || gate->waitedFor >= quint64(mine); });
    };
    journal->beforeWaitingForWrite = [gate](quint64) {
        std::lock_guard lock(gate->mutex);
        ++gate->waitedFor;
        gate->changed.notify_all();
    };
    ASSERT_EQ(store.drafts("t1", "e1").size(), 1);
    const QByteArray hash = DraftJournal::hashOf(fileBytes(path));
    for (qint64 n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const MatchScoutDraft before = draft;
        typeOne(draft, n);
        draft = store.write(draft);
        // What a process killed now leaves: the file and the journal beside it.
        const auto changes = DraftJournal::changes(fileBytes(DraftJournal::journalPath(path)), hash);
        ASSERT_TRUE(changes);
        ASSERT_EQ(changes->size(), n);
        EXPECT_EQ(DraftChange::apply(before, changes->last()).record, draft.record);
    }
    journal->waitForAll();
    EXPECT_EQ(fresh(), draft);
}

// A slow disk holds up syncing, never typing: while the sync of one change is held,
// the changes after it are written and handed back, and all are finished once it ends.
TEST_F(DraftJournalTest, ChangesAreWrittenWhileTheChangeBeforeThemIsStillBeingSynced) {
    MatchScoutDraft draft = plain().create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const QString path = plain().fileURL(draft);
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool held = false;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    const auto letGo = qScopeGuard([gate] {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    });
    MatchScoutDraftStore store = journaled();
    ASSERT_EQ(store.drafts("t1", "e1").size(), 1);
    DraftJournal* journal = store.journal();
    journal->beforeSync = [gate] {
        std::unique_lock lock(gate->mutex);
        if (std::exchange(gate->held, true))
            return; // the first sync only
        gate->holding = true;
        gate->changed.notify_all();
        // Held until let go; a journal that syncs in the writer's way shows as a write
        // that waits out the whole hold.
        gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; });
        gate->holding = false;
    };
    typeOne(draft, 1);
    draft = store.write(draft);
    const quint64 first = store.lastJournalStep();
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->holding; }));
    }
    const QByteArray hash = DraftJournal::hashOf(fileBytes(path));
    for (qint64 n = 2; n <= 4; ++n) {
        typeOne(draft, n);
        draft = store.write(draft);
    }
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_TRUE(gate->holding) << "a change waited for the sync of the one before it";
    }
    EXPECT_LT(journal->finishedThrough(), first) << "finished before it was synced";
    const auto changes = DraftJournal::changes(fileBytes(DraftJournal::journalPath(path)), hash);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->size(), 4);
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    }
    journal->waitForAll();
    EXPECT_GE(journal->finishedThrough(), store.lastJournalStep());
    EXPECT_EQ(fresh(), draft);
}

// The child types changes as fast as it can and reports each change the journal
// has kept; the parent kills it without warning once it has seen a random
// number of reports. Each round starts from what the last one left.
TEST_F(DraftJournalTest, AProcessKilledWhileTypingLosesNoChangeReportedKept) {
    const MatchScoutDraft first = plain().create("t1", "e1", scoutRecord(0), std::nullopt, std::nullopt);
    const qsizetype startActions = first.record.actions.size();
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 8; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int stopAfter = 1 + int(random->bounded(40));
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(pipeEnds[0]);
            MatchScoutDraftStore store(base.path(), kOrigin, "u1", "DEVICE-1");
            store.useJournal();
            MatchScoutDraft draft = store.drafts("t1", "e1").value(0);
            QList<std::pair<quint64, qint64>> waiting; // (journal step, actions) not yet reported
            const auto reportKept = [&] {
                const quint64 done = store.journal()->finishedThrough();
                while (!waiting.isEmpty() && waiting.first().first <= done) {
                    const qint64 kept = waiting.takeFirst().second;
                    if (::write(pipeEnds[1], &kept, sizeof kept) != sizeof kept)
                        ::_exit(3);
                }
            };
            for (qint64 n = draft.record.actions.size();; ++n) {
                typeOne(draft, n);
                draft = store.write(draft);
                waiting.append({store.lastJournalStep(), qint64(draft.record.actions.size())});
                if (n % 97 == 0)
                    store.foldAll();
                reportKept();
                // Typing stays at most a few dozen changes ahead of the disk: every change
                // waiting for the journal holds its copies of the whole scout, and on a
                // starved machine an unbounded lead filled the memory in seconds.
                while (waiting.size() >= 32) {
                    ::usleep(200);
                    reportKept();
                }
            }
        }
        ::close(pipeEnds[1]);
        qint64 reported = 0;
        qint64 value = 0;
        for (int seen = 0; seen < stopAfter && ::read(pipeEnds[0], &value, sizeof value) == sizeof value; ++seen)
            reported = std::max(reported, value);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        while (::read(pipeEnds[0], &value, sizeof value) == sizeof value)
            reported = std::max(reported, value);
        ::close(pipeEnds[0]);

        const QByteArray file = fileBytes(plain().fileURL(first));
        EXPECT_NO_THROW(coding::decode<MatchScoutDraft>(file, coding::file())) << "round " << round;
        const auto recovered = fresh();
        ASSERT_TRUE(recovered) << "round " << round;
        EXPECT_GE(recovered->record.actions.size(), reported) << "round " << round;
        // Exactly the changes typed, in order, each with its queued copy.
        MatchScoutDraft expected = first;
        for (qint64 n = startActions; n < recovered->record.actions.size(); ++n)
            typeOne(expected, n);
        EXPECT_EQ(recovered->record.actions, expected.record.actions) << "round " << round;
        ASSERT_TRUE(recovered->sync && !recovered->sync->pending.isEmpty());
        EXPECT_EQ(recovered->sync->pending.last().document->appRecord, recovered->record) << "round " << round;
    }
}

// What a journal lost: its whole lines from the first damaged one on; a last line cut off
// mid-write (no line end) was never kept and is not counted.
TEST(DraftJournalLines, WholeLinesFromTheFirstDamagedOneAreLost) {
    const QByteArray head = DraftJournal::header("abc");
    const QByteArray one = DraftJournal::line("{\"n\":1}");
    const QByteArray two = DraftJournal::line("{\"n\":2}");
    QByteArray bad = DraftJournal::line("{\"n\":3}");
    bad[20] = '9';
    struct Case {
        const char* name;
        QByteArray journal;
        int lost;
        int total;
    };
    const QList<Case> cases{
        {"whole", head + one + two, 0, 2},
        {"cut off", head + one + two.left(10), 0, 1},
        {"damaged in the middle", head + one + bad + two, 2, 3},
        {"damaged last", head + one + two + bad, 1, 3},
        {"damaged and cut off", head + bad + two.left(5), 1, 1},
        {"header only", head, 0, 0},
    };
    for (const Case& c : cases) {
        const DraftJournal::Unread unread = DraftJournal::unreadChanges(c.journal);
        EXPECT_EQ(unread.lost, c.lost) << c.name;
        EXPECT_EQ(unread.total, c.total) << c.name;
    }
}
