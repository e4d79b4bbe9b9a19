// A coach types points into a scout through the workspace and the library, with the draft's
// journal, in a program of its own that reports each point the journal kept; the test kills
// it with SIGKILL at random moments: while typing, while the whole file is written during
// typing, and while a journal left by the kill before is taken in and folded at start. Each
// time, every point reported kept is there on the next start, the file opens, and the
// folder holds nothing but the draft and its journals; a clean start and end leave the
// draft alone.
#include "WorkspaceFixture.h"

#include "scouting/library/DraftJournal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unistd.h>

using namespace wsfx;

namespace {

constexpr auto kKillFolder = "BC_WORKSPACE_KILL_FOLDER";
constexpr auto kKillFoldAfter = "BC_WORKSPACE_KILL_FOLD_AFTER"; // points, then a fold that waits for the kill
constexpr auto kKillHoldFirstFold = "BC_WORKSPACE_KILL_HOLD_FIRST"; // the fold at start waits for the kill
const QString kKillOrigin = QStringLiteral("https://api.example.test");

// One write per line: the fold thread and the typing thread both report, and a line
// written in two calls can take the other's in between ("KEPT 12FOLDING").
void workspaceKillSay(const QByteArray& line) {
    const QByteArray whole = line + '\n';
    std::fwrite(whole.constData(), 1, size_t(whole.size()), stdout);
    std::fflush(stdout);
}

// Started by the test below only: types points until killed. It makes nothing it would
// leave behind but the draft's own files.
TEST(WorkspaceKillChild, TypesPointsUntilKilled) {
    const QString folder = qEnvironmentVariable(kKillFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by WorkspaceKill only";
    // Nothing answers: what reaches the server does not matter here.
    auto api = std::make_shared<MobileAPI>(QUrl(kKillOrigin), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                                           std::make_shared<FakeTransport>());
    MatchScoutDraftStore store(folder, kKillOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
    store.useJournal();
    // A whole-file write that is held says so, then waits for the kill just before the new file lands.
    static std::atomic<bool> holding = qEnvironmentVariableIsSet(kKillHoldFirstFold);
    {
        store.journal()->beforeWrite = [](const QString& path) {
            if (!path.endsWith(QLatin1String(".json")) || !holding)
                return;
            workspaceKillSay("FOLDING");
            static std::mutex mutex;
            static std::condition_variable never;
            std::unique_lock lock(mutex);
            never.wait(lock, [] { return false; });
        };
    }
    auto library = std::make_unique<MatchScoutLibrary>(
        std::move(store), api, [](QUuid) { return std::optional<QString>(); },
        [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
            throw CancelledError();
            co_return;
        });
    // The journal a kill left is taken in here, and folded.
    const QList<MatchScoutDraft> listed = library->store().drafts(QStringLiteral("t1"), QStringLiteral("e1"));
    ASSERT_EQ(listed.size(), 1);
    auto ws = std::make_unique<ScoutingWorkspace>(listed.first(), *library);
    if (ws->session().actions().isEmpty())
        ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    const int foldAfter = qEnvironmentVariableIntValue(kKillFoldAfter);
    QList<std::pair<quint64, qsizetype>> waiting; // (journal step, actions) not yet reported
    DraftJournal* journal = library->store().journal();
    const auto reportKept = [&] {
        const quint64 done = journal->finishedThrough();
        while (!waiting.isEmpty() && waiting.first().first <= done)
            workspaceKillSay("KEPT " + QByteArray::number(waiting.takeFirst().second));
    };
    for (int typed = 1;; ++typed) {
        // Points taken in turn never end the set.
        ASSERT_EQ(ws->appendPoint(ws->session().actions().size() % 2 ? ScoutSide::home : ScoutSide::away),
                  ScoutingWorkspace::Outcome::applied);
        ASSERT_EQ(ws->failure(), std::nullopt);
        waiting.append({library->store().lastJournalStep(), ws->session().actions().size()});
        if (typed == foldAfter) {
            holding = true;
            library->store().foldAll();
        }
        QCoreApplication::processEvents();
        reportKept();
        while (waiting.size() >= 32) { // at most a few dozen changes ahead of the disk
            ::usleep(200);
            reportKept();
        }
    }
}

// The lines of a child that start with `prefix`, read as they come.
class WorkspaceKillRun {
public:
    explicit WorkspaceKillRun(const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=WorkspaceKillChild.TypesPointsUntilKilled")});
    }
    ~WorkspaceKillRun() { kill(); }
    // Waits until `done` holds for the lines read, the child ends, or a minute and a half
    // passes (a child that goes on reporting without ever getting there fails too).
    bool readUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(std::chrono::seconds(90));
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            if (m_process.canReadLine()) {
                read();
                continue;
            }
            if (m_process.state() == QProcess::NotRunning ||
                !m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
        }
        return true;
    }
    void kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(20000);
        read();
    }
    qsizetype kept = 0;
    int keptLines = 0;
    bool folding = false;
    QStringList others;

private:
    void read() {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            bool number = false;
            const qsizetype actions = line.startsWith("KEPT ") ? line.mid(5).toLongLong(&number) : 0;
            if (number) {
                kept = std::max(kept, actions);
                ++keptLines;
            } else if (line == "FOLDING")
                folding = true;
            else
                others << QString::fromUtf8(line);
        }
    }
    QProcess m_process;
};

TEST(WorkspaceKill, EveryPointReportedKeptIsThereAfterAKillAtAnyMoment) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MatchScoutDraftStore plain(folder.path(), kKillOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
    const MatchScoutDraft first =
        plain.create(QStringLiteral("t1"), QStringLiteral("e1"), workspaceRecord(), std::nullopt, std::nullopt);
    const QString path = plain.fileURL(first);
    const QString name = QFileInfo(path).fileName();
    auto* random = QRandomGenerator::global();
    qsizetype reportedBefore = 0;
    enum class When { typing, foldWhileTyping, foldAtStart };
    for (int round = 0; round < 9; ++round) {
        const When when = std::array{When::typing, When::foldAtStart, When::foldWhileTyping}[round % 3];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << int(when));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kKillFolder), folder.path());
        if (when == When::foldAtStart)
            environment.insert(QString::fromLatin1(kKillHoldFirstFold), QStringLiteral("1"));
        if (when == When::foldWhileTyping)
            environment.insert(QString::fromLatin1(kKillFoldAfter), QString::number(1 + random->bounded(30)));
        WorkspaceKillRun child(environment);
        const int after = int(random->bounded(when == When::typing ? 60 : 8));
        if (when == When::typing)
            ASSERT_TRUE(child.readUntil([&] { return child.keptLines > after; }))
                << child.keptLines << " reports\n"
                << child.others.join('\n').toStdString();
        else {
            ASSERT_TRUE(child.readUntil([&] { return child.folding; }))
                << child.keptLines << " reports\n"
                << child.others.join('\n').toStdString();
            // Typing goes on while the whole file is written, and each point is kept meanwhile.
            const int before = child.keptLines;
            ASSERT_TRUE(child.readUntil([&] { return child.keptLines > before + after; }))
                << "no point kept while the whole file is written\n"
                << child.keptLines << " reports\n"
                << child.others.join('\n').toStdString();
        }
        child.kill();
        ASSERT_GE(child.kept, reportedBefore);

        const std::optional<QByteArray> bytes = readWholeFile(path);
        ASSERT_TRUE(bytes);
        EXPECT_NO_THROW(coding::decode<MatchScoutDraft>(*bytes, coding::file()));
        MatchScoutDraftStore fresh(folder.path(), kKillOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
        const QList<MatchScoutDraft> listed = fresh.drafts(QStringLiteral("t1"), QStringLiteral("e1"));
        EXPECT_TRUE(fresh.unreadable().isEmpty());
        ASSERT_EQ(listed.size(), 1);
        const QList<ScoutingAction>& actions = listed.first().record.actions;
        EXPECT_GE(actions.size(), child.kept) << "a point reported kept is gone";
        // The set's start, then points taken in turn: nothing lost in the middle, nothing twice.
        ASSERT_GE(actions.size(), 2);
        EXPECT_TRUE(actions.at(0).is<ScoutingAction::StartSet>());
        for (qsizetype i = 1; i < actions.size(); ++i) {
            const auto* point = actions.at(i).as<ScoutingAction::AwardPoint>();
            ASSERT_TRUE(point) << i;
        }
        // What the listing left: the draft and its journals, no copy of it, nothing set aside.
        for (const QString& left : QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_TRUE(left == name || left == name + ".journal" || left == name + ".journal.next")
                << left.toStdString();
        reportedBefore = child.kept;
    }

    // A clean start and end fold everything into the draft, alone in its folder.
    qsizetype kept = 0;
    {
        MatchScoutDraftStore store(folder.path(), kKillOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
        store.useJournal();
        kept = store.drafts(QStringLiteral("t1"), QStringLiteral("e1")).value(0).record.actions.size();
    }
    EXPECT_GE(kept, reportedBefore);
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
    MatchScoutDraftStore reopened(folder.path(), kKillOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
    EXPECT_EQ(reopened.drafts(QStringLiteral("t1"), QStringLiteral("e1")).value(0).record.actions.size(), kept);
}

} // namespace
