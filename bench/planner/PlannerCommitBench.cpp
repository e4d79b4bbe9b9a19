// One commit of a plan of 8 blocks × 4 phases × 10 players at undo depth 0, 50 and 100,
// with the draft file written (as the store does) and with the draft kept in memory,
// against a bare write of the same bytes the same way: the line the commit adds to the
// draft's journal, appended and synced (or, when the storage folds its journal into the
// whole file, that file written beside, synced and renamed into place, and its folder
// synced). Read the counters "commit/bare" (the time the main thread spends in the commit)
// and "written/bare" (until the draft written in the background holds the commit). With
// the draft in memory nothing is written: the bare write is the journal line the file
// would have taken.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

TrainingBlock bigBlock(int b) {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Block %1").arg(b));
    block.durationMin = 10;
    block.drillContent.phases.clear();
    for (int p = 0; p < 4; ++p) {
        DrillContent::Phase phase;
        phase.id = newDiagramID();
        phase.label = QStringLiteral("Phase %1").arg(p + 1);
        for (int m = 0; m < 10; ++m) {
            const QString slot = QStringLiteral("slot-%1-%2").arg(b).arg(m);
            if (p == 0)
                block.drillContent.participantSlots.append({slot, QStringLiteral("OUTSIDE"), std::nullopt});
            phase.markers.append({newDiagramID(), QStringLiteral("participant"), slot, std::nullopt, 0.1 * m,
                                  0.2 + 0.1 * p, std::nullopt});
        }
        block.drillContent.phases.append(phase);
    }
    return block;
}

QCoro::Task<void> neverWakes(std::chrono::milliseconds, CancellationToken) {
    throw CancelledError(); // no autosave: only the commit is measured
    co_return;
}

struct Setup {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<TrainingPlannerStore> store;
    std::shared_ptr<FilePlannerDraftStorage> file;
    QTemporaryDir dir;

    Setup(bool withFile, int depth) {
        QList<TrainingBlock> blocks;
        for (int b = 0; b < 8; ++b)
            blocks.append(bigBlock(b));
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{blocks}, coding::wire()))
                             .object()["blocks"];
        transport->on("GET", "/api/mobile/events/e1/training-plan", [plan](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
        });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        testsupport::await(api->restoreSession());
        std::shared_ptr<PlannerDraftStorage> storage;
        if (withFile) {
            file = std::make_shared<FilePlannerDraftStorage>(dir.path(), "https://api.example.test", "a", "t1", "e1");
            storage = file;
        } else
            storage = std::make_shared<MemoryPlannerDraftStorage>();
        store = TrainingPlannerStore::make("e1", "t1", api.get(), storage, [] {});
        store->sleep = neverWakes;
        testsupport::await(store->load());
        for (int i = 0; i < depth; ++i)
            store->setDuration(11 + i % 2, store->blocks().first().id);
    }
};

void syncFolderOf(const QString& path) {
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The bare write: `bytes` written to `path` (appended, or from the start) and synced with
// fdatasync.
void bareWrite(const QString& path, const QByteArray& bytes, bool append) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return;
    benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
    ::fdatasync(fd);
    ::close(fd);
}

// What the storage put on disk for one commit, found by comparing its journal before and after.
struct Written {
    QByteArray bytes;
    enum class How { append, startJournal, wholeFile } how = How::append;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Written whatWasWritten(const FilePlannerDraftStorage& file, qint64 journalBefore) {
    const QString journal = FilePlannerDraftStorage::journalPath(file.path());
    if (!QFileInfo::exists(journal))
        return {readAll(file.path()), Written::How::wholeFile};
    const QByteArray now = readAll(journal);
    if (journalBefore <= 0 || now.size() <= journalBefore)
        return {now, Written::How::startJournal};
    return {now.mid(journalBefore), Written::How::append};
}

// Both sides in one loop: a commit, then a bare write of what it wrote.
void BM_CommitVersusBareWrite(benchmark::State& state) {
    Setup setup(state.range(1) != 0, int(state.range(0)));
    const QString bareFolder = setup.dir.filePath("bare");
    QDir().mkpath(bareFolder);
    const QString bareJournal = bareFolder + "/draft.json.journal";
    const QString bareFile = bareFolder + "/draft.json";
    qint64 commitNanos = 0;
    qint64 writtenNanos = 0;
    qint64 bareNanos = 0;
    qint64 minutes = 20;
    qint64 lineBytes = 0;
    for (auto _ : state) {
        const QString journal = setup.file ? FilePlannerDraftStorage::journalPath(setup.file->path()) : QString();
        const qint64 journalBefore = setup.file ? QFileInfo(journal).size() : 0;
        const PlannerDraft before = setup.file ? PlannerDraft{} : setup.store->draft();
        QElapsedTimer timer;
        timer.start();
        setup.store->setDuration(++minutes % 600 + 1, setup.store->blocks().first().id);
        commitNanos += timer.nsecsElapsed();
        if (setup.file)
            setup.file->waitForBackgroundWrites();
        writtenNanos += timer.nsecsElapsed();
        const Written written =
            setup.file ? whatWasWritten(*setup.file, journalBefore)
                       : Written{FilePlannerDraftStorage::journalLine(PlannerDraftChange::encode(before, setup.store->draft())),
                                 Written::How::append};
        if (written.how == Written::How::append)
            lineBytes = written.bytes.size();
        timer.restart();
        switch (written.how) {
        case Written::How::append:
            bareWrite(bareJournal, written.bytes, true);
            break;
        case Written::How::startJournal:
            bareWrite(bareJournal, written.bytes, false);
            syncFolderOf(bareJournal);
            break;
        case Written::How::wholeFile:
            bareWrite(bareFile + ".new", written.bytes, false);
            ::rename(QFile::encodeName(bareFile + ".new").constData(), QFile::encodeName(bareFile).constData());
            syncFolderOf(bareFile);
            ::unlink(QFile::encodeName(bareJournal).constData());
            break;
        }
        bareNanos += timer.nsecsElapsed();
    }
    state.counters["draft KiB"] = double(FilePlannerDraftStorage::encode(setup.store->draft()).size()) / 1024.0;
    state.counters["journal line B"] = double(lineBytes);
    state.counters["commit/bare"] = bareNanos ? double(commitNanos) / double(bareNanos) : 0;
    state.counters["written/bare"] = bareNanos ? double(writtenNanos) / double(bareNanos) : 0;
}
// {undo depth, draft written to a file (1) or kept in memory (0)}
BENCHMARK(BM_CommitVersusBareWrite)
    ->Args({0, 1})->Args({50, 1})->Args({100, 1})
    ->Args({0, 0})->Args({50, 0})->Args({100, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
