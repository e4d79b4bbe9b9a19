// A scout across a kill -9 of the application: the development backend runs as its own
// program on a fixed port (so the origin, and the drafts kept for it, stay the same), and the
// application runs as a child process of this test that signs in, opens a new scout of a
// played match and types touches, reporting each one the screen shows as saved. The test kills
// it with SIGKILL right after a touch is reported, and the backend with it; starts both again
// on the same folders and port, and expects every reported touch in the reopened scout and on
// the server.
#include "ScoutJourney.h"

#include "ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace scoutjourney;
using testsupport::ui::find;
using testsupport::ui::waitFor;

namespace {

constexpr auto kChildFolder = "BC_JOURNEY_FOLDER";
constexpr auto kChildOrigin = "BC_JOURNEY_ORIGIN";

// The application as a person runs it on this computer: the production transport, the
// folder it keeps its scouts in, the origin of the backend. The sign-in code is the one the
// backend printed, which the test hands over in a file.
class ScoutRestartChild : public testsupport::ui::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        folder = qEnvironmentVariable(kChildFolder);
        origin = qEnvironmentVariable(kChildOrigin);
        if (folder.isEmpty() || origin.isEmpty())
            GTEST_SKIP() << "started by ScoutRestartJourney only";
        BrindlecotApp::Overrides overrides;
        overrides.tokenStorage = std::make_shared<InMemoryTokenStorage>();
        overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
        overrides.updater = std::make_unique<shelltest::FakeUpdater>();
        overrides.appSupport = folder + QStringLiteral("/support");
        overrides.sceneStorage =
            std::make_shared<QSettings>(folder + QStringLiteral("/scene.ini"), QSettings::IniFormat);
        app = std::make_unique<BrindlecotApp>(
            BundleSettings::load(QMap<QString, QString>{{QStringLiteral("BrindleAPIOrigin"), origin}}),
            std::move(overrides));
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    }
    void TearDown() override {
        app.reset();
        ViewTest::TearDown();
    }

    // Signs in as the coach with the code the test writes into the folder.
    void signIn() {
        AppStore* store = app->store();
        ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::signedOut; }, kStepWait));
        const QString code = folder + QStringLiteral("/code.txt");
        QFile::remove(code);
        const QString email = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
        testsupport::await(store->api().supabaseAuth().requestCode(email));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(code); }, kStepWait)) << "no code handed over";
        QFile file(code);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString typed = QString::fromUtf8(file.readAll()).trimmed();
        std::function<QCoro::Task<void>()> operation = [store, email, typed]() {
            return store->verify(email, typed);
        };
        testsupport::await(store->authenticate(operation), std::chrono::seconds(20));
        ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::ready; }, kStepWait));
        ASSERT_TRUE(waitFor([&] { return app->rootView()->macRootView() != nullptr; }, kStepWait));
    }

    QString folder;
    QString origin;
    std::unique_ptr<BrindlecotApp> app;
};

// Types rally after rally until killed; each touch the log lists without a failure is
// reported on a line of its own.
TEST_F(ScoutRestartChild, TypesTouchesUntilKilled) {
    signIn();
    ScoutingScreen* screen = openNewScout(qEnvironmentVariable("BC_JOURNEY_MATCH"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(startSet(screen));
    // A home ace, a home serve error, their serve and our side-out by a kill, again and again.
    const QStringList rally{"#\r", "=\r", "+\r", "7#\r", "2#\r", "9#\r"};
    for (int touch = 0; touch < 400; ++touch) {
        const qsizetype before = touchIDs(screen).size();
        typeKeys(app->mainWindow(), rally.at(touch % rally.size()));
        ASSERT_TRUE(waitFor([&] { return touchIDs(screen).size() == before + 1; }, kStepWait))
            << failureText(screen).toStdString();
        ASSERT_EQ(failureText(screen), QString());
        std::printf("SAVED %s\n", qPrintable(touchIDs(screen).first().toString(QUuid::WithoutBraces)));
        std::fflush(stdout);
    }
}

// After the restart: the scout is listed, reaches the server, and opens with its touches.
TEST_F(ScoutRestartChild, ReopensTheScout) {
    signIn();
    ASSERT_TRUE(clickShown(QStringLiteral("macSidebar-scouting")));
    ASSERT_TRUE(clickShown(QStringLiteral("macScoutingMatch-") + qEnvironmentVariable("BC_JOURNEY_MATCH")));
    ASSERT_TRUE(waitFor([] { return shown(QStringLiteral("scoutDraftStatus")) != nullptr; }, kStepWait));
    auto* status = shown<QLabel>(QStringLiteral("scoutDraftStatus"));
    ASSERT_TRUE(
        waitFor([&] { return status->text().startsWith(QString::fromUtf8("Private · synchronized")); },
                std::chrono::seconds(30)))
        << status->text().toStdString();
    ASSERT_TRUE(clickShown(QStringLiteral("scoutDraft")));
    ScoutingScreen* screen = scoutingScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !touchIDs(screen).isEmpty(); }, kStepWait));
    for (const QUuid& id : touchIDs(screen))
        std::printf("HAS %s\n", qPrintable(id.toString(QUuid::WithoutBraces)));
    std::fflush(stdout);
}

// One run of a program whose output lines are kept.
class Program {
public:
    Program(const QString& path, const QStringList& arguments, const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        m_process.start(path, arguments);
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // SIGKILL, and the lines it wrote before it.
    void killNow() {
        m_process.kill();
        waitFor([&] { return !running(); }, std::chrono::seconds(20));
        read();
    }
    void stop() {
        m_process.terminate();
        waitFor([&] { return !running(); }, std::chrono::seconds(20));
        read();
    }
    bool finished() {
        waitFor([&] { return !running(); }, std::chrono::seconds(180));
        read();
        return !running();
    }
    int exitCode() const { return m_process.exitCode(); }
    QStringList lines;
    std::function<void(const QString&)> onLine = [](const QString&) {};

private:
    void read() {
        m_pending += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            lines << line;
            onLine(line);
        }
    }
    QProcess m_process;
    QByteArray m_pending;
};

QStringList linesStartingWith(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            out << line.mid(prefix.size()).trimmed();
    return out;
}

quint16 freeLoopbackPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

TEST(ScoutRestartJourney, EveryTouchReportedSavedIsThereAfterAKillAndARestart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString port = QString::number(freeLoopbackPort());
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    // The backend on its port and folder; the one-time codes it prints go to the
    // application through a file.
    const auto startServer = [&] {
        auto server =
            std::make_unique<Program>(QStringLiteral(BC_DEVSERVER_PATH),
                                      QStringList{QStringLiteral("--port"), port, QStringLiteral("--data"),
                                                  folder.filePath(QStringLiteral("server"))},
                                      inherited);
        server->onLine = [&folder](const QString& line) {
            static const QRegularExpression code(QStringLiteral("^Sign-in code for .*: (\\d+)$"));
            if (const auto match = code.match(line); match.hasMatch()) {
                QFile file(folder.filePath(QStringLiteral("app/code.txt")));
                if (file.open(QIODevice::WriteOnly))
                    file.write(match.captured(1).toUtf8());
            }
        };
        Program* started = server.get();
        waitFor([&] { return !started->lines.isEmpty() || !started->running(); }, std::chrono::seconds(20));
        return server;
    };
    std::unique_ptr<Program> server = startServer();
    ASSERT_FALSE(server->lines.isEmpty());
    ASSERT_TRUE(server->lines.first().startsWith(QStringLiteral("BRINDLE_API_ORIGIN=")))
        << server->lines.join('\n').toStdString();
    const QString origin = server->lines.first().section(u'=', 1);
    ASSERT_EQ(QUrl(origin).port(), port.toInt());
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("app"))));

    // The first team's earliest played match, as the backend's demo club has it.
    devbackend::DevBackend::Options options;
    const devbackend::DemoWorld world = devbackend::DemoWorld::generate(options.today, options.zone);
    const Event* earliest = nullptr;
    for (const Event& event : world.events)
        if (event.teamId == world.teams.first().id && event.type == u"GAME" &&
            event.date < QDateTime::currentDateTimeUtc() && (!earliest || event.date < earliest->date))
            earliest = &event;
    ASSERT_TRUE(earliest);

    QProcessEnvironment child = inherited;
    child.insert(QString::fromLatin1(kChildFolder), folder.filePath(QStringLiteral("app")));
    child.insert(QString::fromLatin1(kChildOrigin), origin);
    child.insert(QStringLiteral("BC_JOURNEY_MATCH"), earliest->id);
    const QString self = QCoreApplication::applicationFilePath();

    // 1. The application types until the eighth touch is reported saved, and is killed then;
    // so is the backend.
    QStringList reported;
    {
        Program typing(self, {QStringLiteral("--gtest_filter=ScoutRestartChild.TypesTouchesUntilKilled")},
                       child);
        const auto eighthSaved = [&] {
            return linesStartingWith(typing.lines, QStringLiteral("SAVED ")).size() >= 8;
        };
        ASSERT_TRUE(waitFor([&] { return eighthSaved() || !typing.running(); }, std::chrono::seconds(120)))
            << typing.lines.join('\n').toStdString();
        ASSERT_TRUE(typing.running()) << "the application ended before it was killed:\n"
                                      << typing.lines.join('\n').toStdString();
        typing.killNow();
        reported = linesStartingWith(typing.lines, QStringLiteral("SAVED "));
    }
    ASSERT_GE(reported.size(), 8);
    server->killNow();
    server = startServer();
    ASSERT_FALSE(server->lines.isEmpty());
    ASSERT_EQ(server->lines.first(), QStringLiteral("BRINDLE_API_ORIGIN=") + origin) << "the origin moved";

    // 2. Started again on the same folder and origin: every reported touch is in the scout.
    Program reopening(self, {QStringLiteral("--gtest_filter=ScoutRestartChild.ReopensTheScout")}, child);
    ASSERT_TRUE(reopening.finished());
    ASSERT_EQ(reopening.exitCode(), 0) << reopening.lines.join('\n').toStdString();
    const QStringList kept = linesStartingWith(reopening.lines, QStringLiteral("HAS "));
    for (const QString& id : reported)
        EXPECT_TRUE(kept.contains(id)) << "touch " << id.toStdString() << " reported saved is gone";

    // 3. And every one of them reached the server, which keeps its world in its folder.
    server->stop();
    QFile stored(folder.filePath(QStringLiteral("server/world.json")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QString stored_text = QString::fromUtf8(stored.readAll()).toLower();
    for (const QString& id : reported)
        EXPECT_TRUE(stored_text.contains(id.toLower()))
            << "touch " << id.toStdString() << " never reached the server";
}

} // namespace
