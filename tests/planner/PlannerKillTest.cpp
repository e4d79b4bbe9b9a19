// A coach edits a training plan in a program of its own, through the planner store and its
// draft file, and reports each edit the draft's write answered as kept; the test kills it
// with SIGKILL at random moments, the start (where a journal the kill before left is taken
// in) among them. Each time, every edit reported kept is there on the next start, with the
// edits before it in the undo history, the file opens, and nothing but the draft is left.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "base/JsonFiles.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

constexpr auto kPlannerKillFolder = "BC_PLANNER_KILL_FOLDER";
const QString kPlannerKillOrigin = QStringLiteral("https://api.example.test");

FilePlannerDraftStorage plannerKillStorage(const QString& folder) {
    return FilePlannerDraftStorage(folder, kPlannerKillOrigin, QStringLiteral("a"), QStringLiteral("t1"),
                                   QStringLiteral("e1"));
}

// The number an edit gave the block's title ("Edit 12"); 0 for the server's.
qint64 plannerKillEdit(const PlannerContracts::Snapshot& snapshot) {
    const QString title = snapshot.blocks.value(0).title.value_or(QString());
    return title.startsWith(QLatin1String("Edit ")) ? title.mid(5).toLongLong() : 0;
}

// The draft's writes, each answered edit said on a line.
class PlannerKillReporting : public PlannerDraftStorage {
public:
    explicit PlannerKillReporting(std::shared_ptr<FilePlannerDraftStorage> file) : m_file(std::move(file)) {}
    std::optional<PlannerDraft> load() override { return m_file->load(); }
    void save(const PlannerDraft& draft) override { m_file->save(draft); }
    void saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) override {
        const qint64 edit = plannerKillEdit(draft.current);
        m_file->saveInBackground(draft, [edit, done = std::move(done)](std::exception_ptr failure) {
            if (!failure) {
                std::printf("KEPT %lld\n", static_cast<long long>(edit));
                std::fflush(stdout);
            }
            if (done)
                done(failure);
        });
    }

private:
    std::shared_ptr<FilePlannerDraftStorage> m_file;
};

// Started by the test below only: edits the plan until killed.
TEST(PlannerKillChild, EditsUntilKilled) {
    const QString folder = qEnvironmentVariable(kPlannerKillFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by PlannerKill only";
    auto transport = std::make_shared<FakeTransport>();
    transport->on("GET", "/api/mobile/events/e1/training-plan", [](const HTTPRequest&) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Warm-up"));
        block.id = QStringLiteral("A");
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{{block}}, coding::wire()))
                             .object()["blocks"];
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
    });
    transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
    });
    transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
    });
    auto tokens = std::make_shared<InMemoryTokenStorage>();
    tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
    MobileAPI api(QUrl(kPlannerKillOrigin), std::nullopt, tokens, transport);
    api.preferredLanguages = [] { return QStringList{"en"}; };
    ASSERT_TRUE(testsupport::await(api.restoreSession()));
    auto storage = std::make_shared<PlannerKillReporting>(
        std::make_shared<FilePlannerDraftStorage>(plannerKillStorage(folder)));
    auto store = TrainingPlannerStore::make("e1", "t1", &api, storage, [] {});
    // Nothing is sent: only the draft on this computer is at stake.
    store->sleep = [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
        throw CancelledError();
        co_return;
    };
    std::printf("STARTING\n");
    std::fflush(stdout);
    testsupport::await(store->load()); // takes in the journal the kill before left
    ASSERT_TRUE(store->loaded());
    ASSERT_FALSE(store->localError());
    for (qint64 edit = plannerKillEdit(store->draft().current) + 1;; ++edit) {
        store->setTitle(QStringLiteral("Edit %1").arg(edit), QStringLiteral("A"));
        QCoreApplication::processEvents(); // the answers of the writes
    }
}

TEST(PlannerKill, EveryEditReportedKeptIsThereAfterAKillAtAnyMoment) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = plannerKillStorage(folder.path()).path();
    auto* random = QRandomGenerator::global();
    qint64 reportedBefore = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPlannerKillFolder), folder.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PlannerKillChild.EditsUntilKilled")});
        // Killed at the start (every third round) or after a random number of kept edits.
        const int after = round % 3 == 1 ? -1 : int(random->bounded(120));
        qint64 reported = 0;
        int keptLines = 0;
        bool started = false;
        QStringList others;
        const auto read = [&] {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("KEPT ")) {
                    reported = std::max(reported, line.mid(5).toLongLong());
                    ++keptLines;
                } else if (line == "STARTING")
                    started = true;
                else
                    others << QString::fromUtf8(line);
            }
        };
        while (!(after < 0 ? started : keptLines > after)) {
            read();
            if (after < 0 ? started : keptLines > after)
                break;
            ASSERT_TRUE(child.state() != QProcess::NotRunning && child.waitForReadyRead(60000))
                << others.join('\n').toStdString();
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(20000));
        read();

        // The next start: the file opens, and holds every edit reported kept.
        std::optional<PlannerDraft> stored;
        ASSERT_NO_THROW(stored = plannerKillStorage(folder.path()).load());
        if (reported > 0) {
            ASSERT_TRUE(stored);
        }
        if (stored) {
            const qint64 edit = plannerKillEdit(stored->current);
            EXPECT_GE(edit, std::max(reported, reportedBefore)) << "an edit reported kept is gone";
            // The edits before it are its history, in order.
            for (qsizetype i = 0; i < stored->undo.size() && i < 20; ++i)
                EXPECT_EQ(plannerKillEdit(stored->undo.at(stored->undo.size() - 1 - i)), std::max<qint64>(edit - 1 - i, 0))
                    << i;
            reportedBefore = edit;
        }
        // Nothing but the draft is left once it is read.
        const QStringList left = QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, stored ? QStringList{QFileInfo(path).fileName()} : QStringList{})
            << "left: " << left.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
