// The development backend as the run command starts it: a program that reports the
// port it chose and prints the one-time codes.
#include "DevBackendFixture.h"

#include "api/contracts/Events.h"
#include "api/contracts/Mutation.h"
#include "events/EventDetail.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHostAddress>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// One run of the program; stopped when the object goes.
class DevServer {
public:
    // `temporary`: its TMPDIR, when given; `variables`: more of its environment; `inChild`:
    // run in the new process before the program starts (to change what it inherits).
    explicit DevServer(const QStringList& arguments = {}, const QString& temporary = {},
                       const QList<std::pair<QString, QString>>& variables = {},
                       const std::function<void()>& inChild = {}) {
        if (inChild)
            m_process.setChildProcessModifier(inChild);
        if (!temporary.isEmpty() || !variables.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (!temporary.isEmpty())
                environment.insert(QStringLiteral("TMPDIR"), temporary);
            for (const auto& [name, value] : variables)
                environment.insert(name, value);
            m_process.setProcessEnvironment(environment);
        }
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_pending += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                printed.lines << QString::fromUtf8(m_pending.left(end));
                m_pending.remove(0, end + 1);
            }
        });
        m_process.start(QStringLiteral(BC_DEVSERVER_PATH), arguments);
    }
    ~DevServer() { stop(); }

    // The origin of the first line, "BRINDLE_API_ORIGIN=<origin>".
    std::optional<QUrl> origin() {
        spinUntil([&] { return !printed.lines.isEmpty() || m_process.state() == QProcess::NotRunning; });
        if (printed.lines.isEmpty() || !printed.lines.first().startsWith(u"BRINDLE_API_ORIGIN="))
            return std::nullopt;
        return QUrl(printed.lines.first().section(u'=', 1));
    }

    // Waits for the program to end; its exit code and what it wrote on standard error.
    std::pair<int, QString> finished() {
        spinUntil([&] { return m_process.state() == QProcess::NotRunning; });
        return {m_process.exitCode(), QString::fromUtf8(m_process.readAllStandardError())};
    }

    void kill() {
        m_process.kill();
        spinUntil([&] { return m_process.state() == QProcess::NotRunning; });
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        spinUntil([&] { return m_process.state() == QProcess::NotRunning; });
    }

    qint64 processID() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // The signals it ignores, from /proc: bit n - 1 for signal n.
    quint64 ignoredSignals() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:"))
                return line.mid(7).trimmed().toULongLong(nullptr, 16);
        return 0;
    }

    // Its resident memory in bytes, from /proc.
    qint64 residentBytes() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        return -1;
    }

    PrintedLines printed;

private:
    QProcess m_process;
    QByteArray m_pending;
};

QString firstUpcoming(MobileAPI& api, const QString& type = QString()) {
    const auto page = await(api.get<APIContracts::Events>(QStringLiteral("events?limit=50&dayStart=") +
                                                          QStringLiteral("2000%2D01%2D01T00%3A00%3A00Z")));
    for (const Event& event : page.events)
        if (type.isEmpty() || event.type == type)
            return event.id;
    return QString();
}

TEST(DevServerProgramTest, StartsOnALoopbackPortOfItsOwnAndSignsInWithThePrintedCode) {
    DevServer server;
    const auto origin = server.origin();
    ASSERT_TRUE(origin) << server.printed.lines.join('\n').toStdString();
    EXPECT_EQ(origin->scheme(), "http");
    EXPECT_EQ(origin->host(), "127.0.0.1");
    EXPECT_GT(origin->port(), 0);

    Client coach(*origin);
    const auto boot = coach.signIn(QStringLiteral("coach@brindlecot.test"),
                                   [&] { return server.printed.codeFor("coach@brindlecot.test"); });
    EXPECT_EQ(boot.teams.size(), 2);
    EXPECT_FALSE(firstUpcoming(*coach.api).isEmpty());

    // Two runs side by side get two ports.
    DevServer other;
    const auto second = other.origin();
    ASSERT_TRUE(second);
    EXPECT_NE(second->port(), origin->port());
}

// A port no one listens on now.
quint16 freePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

TEST(DevServerProgramTest, AGivenPortGivesTheSameOriginAfterAKillAndRefusesClearlyWhenTaken) {
    const QString port = QString::number(freePort());
    const QStringList arguments{QStringLiteral("--port"), port};
    std::optional<QUrl> first;
    {
        DevServer server(arguments);
        first = server.origin();
        ASSERT_TRUE(first) << server.printed.lines.join('\n').toStdString();
        EXPECT_EQ(first->port(), port.toInt());

        DevServer taken(arguments);
        const auto [code, error] = taken.finished();
        EXPECT_NE(code, 0);
        EXPECT_TRUE(taken.printed.lines.isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("127.0.0.1:%1 is already in use\n").arg(port))) << error.toStdString();
        server.kill();
    }
    DevServer again(arguments);
    const auto second = again.origin();
    ASSERT_TRUE(second) << again.printed.lines.join('\n').toStdString();
    EXPECT_EQ(*second, *first);
    Client coach(*second);
    EXPECT_EQ(coach.signIn(QStringLiteral("coach@brindlecot.test"),
                           [&] { return again.printed.codeFor("coach@brindlecot.test"); })
                  .teams.size(),
              2);

    DevServer refused({QStringLiteral("--port"), QStringLiteral("70000")});
    EXPECT_EQ(refused.finished().first, 2);
}

TEST(DevServerProgramTest, ADataFolderKeepsWhatTheApplicationSentForTheNextRun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList arguments{QStringLiteral("--data"), folder.path()};
    QString eventID;
    {
        DevServer server(arguments);
        const auto origin = server.origin();
        ASSERT_TRUE(origin);
        Client ana(*origin);
        ana.signIn(QStringLiteral("ana@brindlecot.test"), [&] { return server.printed.codeFor("ana@brindlecot.test"); });
        // A match: an answer to a training waits, some days of the week, for the rating of
        // a match played days before.
        eventID = firstUpcoming(*ana.api, QStringLiteral("GAME"));
        ASSERT_FALSE(eventID.isEmpty());
        const MobileAPI::StringBody answer{{"status", "NO"}, {"reason", "Away this weekend"}};
        await(ana.api->request<APIContracts::Mutation>(
            QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/rsvp"), "PUT", answer));
        server.stop();
    }
    DevServer again(arguments);
    const auto origin = again.origin();
    ASSERT_TRUE(origin);
    Client ana(*origin);
    ana.signIn(QStringLiteral("ana@brindlecot.test"), [&] { return again.printed.codeFor("ana@brindlecot.test"); });
    const auto detail = await(ana.api->get<EventDetail>(QStringLiteral("events/") + MobileAPI::pathSegment(eventID)));
    ASSERT_TRUE(detail.viewerRsvp);
    EXPECT_EQ(detail.viewerRsvp->status, ResponseStatus::notGoing);
    EXPECT_EQ(detail.viewerRsvp->reason, "Away this weekend");
}

} // namespace

// Large unauthenticated bodies to a path that does not exist are refused, and the program
// keeps none of them: its memory afterwards is about what it was before.
TEST(DevServerProgramTest, LargeRequestsAreRefusedAndLeaveNothingInMemory) {
    QList<std::pair<QString, QString>> variables;
    qint64 kept = 16 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed memory back from reuse for a while (to catch a use
    // after free) and keeps what it freed from the system, so a program that frees all it
    // read still grows by that much: here the server reuses what it frees and gives it back.
    // Its shadow of what was touched still stays, so the bound is less than one body.
    variables.append({QStringLiteral("ASAN_OPTIONS"),
                      qEnvironmentVariable("ASAN_OPTIONS") +
                          QStringLiteral(":quarantine_size_mb=0:allocator_release_to_os_interval_ms=0")});
    kept = 40 * 1024 * 1024;
#endif
    DevServer server({}, {}, variables);
    const auto origin = server.origin();
    ASSERT_TRUE(origin);
    QNetworkAccessManager network;
    const auto post = [&](const QByteArray& body) {
        QNetworkRequest request(origin->resolved(QUrl(QStringLiteral("/api/mobile/nowhere"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        spinUntil([&] { return reply->isFinished(); }, std::chrono::seconds(60));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    EXPECT_EQ(post("small"), 404);
    const qint64 before = server.residentBytes();
    ASSERT_GT(before, 0);
    const QByteArray large(50 * 1024 * 1024, 'x');
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(post(large), 413) << "request " << i;
    EXPECT_EQ(post("small"), 404) << "still serving";
    const qint64 after = server.residentBytes();
    EXPECT_LT(after - before, kept) << "from " << before << " to " << after << " bytes";
}

// A request sent over a socket of its own, its body written as the socket takes it (so that
// many at once hold little here): the status line of the answer, once it came.
class RawPost {
public:
    RawPost(const QUrl& origin, qint64 announced, qint64 sent) : m_announced(announced), m_sent(sent) {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] {
            m_socket.write(QByteArray("POST /api/mobile/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ") +
                           QByteArray::number(m_announced) + "\r\nContent-Type: application/octet-stream\r\n\r\n");
            more();
        });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, [this] { more(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            m_answer += m_socket.readAll();
            if (status() != 0)
                m_sent = m_written; // answered: nothing more to send
        });
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(origin.port()));
    }

    // 0 until a status line came.
    int status() const {
        const qsizetype end = m_answer.indexOf("\r\n");
        return end < 0 ? 0 : m_answer.left(end).split(' ').value(1).toInt();
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

private:
    void more() {
        static const QByteArray chunk(1024 * 1024, 'x');
        while (m_written < m_sent && m_socket.bytesToWrite() < chunk.size()) {
            const qint64 n = std::min<qint64>(chunk.size(), m_sent - m_written);
            m_socket.write(chunk.constData(), n);
            m_written += n;
        }
    }

    QTcpSocket m_socket;
    qint64 m_announced;
    qint64 m_sent;
    qint64 m_written = 0;
    QByteArray m_answer;
};

// Many large bodies at once, from clients that never signed in, to a path that does not
// exist: the backend holds a bounded amount across all connections, refuses the rest at
// once ("Retry-After"), answers every one, and gives the memory back. A body announced
// past the limit is refused before it is read.
TEST(DevServerProgramTest, ManyLargeBodiesAtOnceTakeBoundedMemory) {
    QList<std::pair<QString, QString>> variables;
    qint64 kept = 48 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    // As above: the sanitizer's shadow of what was touched stays.
    variables.append({QStringLiteral("ASAN_OPTIONS"),
                      qEnvironmentVariable("ASAN_OPTIONS") +
                          QStringLiteral(":quarantine_size_mb=0:allocator_release_to_os_interval_ms=0")});
    kept = 160 * 1024 * 1024;
#endif
    DevServer server({}, {}, variables);
    const auto origin = server.origin();
    ASSERT_TRUE(origin);
    {
        RawPost warm(*origin, 5, 5);
        ASSERT_TRUE(spinUntil([&] { return warm.status() != 0; }));
        EXPECT_EQ(warm.status(), 404);
    }
    const qint64 before = server.residentBytes();
    ASSERT_GT(before, 0);

    RawPost huge(*origin, qint64(1) << 30, 64 * 1024);
    ASSERT_TRUE(spinUntil([&] { return huge.status() != 0; }));
    EXPECT_EQ(huge.status(), 413) << "refused from its announced length";

    constexpr qint64 kBody = 30 * 1024 * 1024;
    std::vector<std::unique_ptr<RawPost>> posts;
    for (int i = 0; i < 60; ++i)
        posts.push_back(std::make_unique<RawPost>(*origin, kBody, kBody));
    qint64 peak = 0;
    const bool answered = spinUntil(
        [&] {
            peak = std::max(peak, server.residentBytes());
            return std::all_of(posts.begin(), posts.end(), [](const auto& post) { return post->status() != 0; });
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(answered) << "every request gets an answer";
    std::map<int, int> statuses;
    for (const auto& post : posts)
        ++statuses[post->status()];
    EXPECT_GT(statuses[404], 0) << "some were read and served";
    EXPECT_GT(statuses[503], 0) << "the rest were refused, not held";
    EXPECT_EQ(statuses[404] + statuses[503], int(posts.size()));
    // Four bodies of 30 MiB fit the budget of 128 MiB; the HTTP server holds each twice.
    EXPECT_LT(peak - before, qint64(400) * 1024 * 1024) << "from " << before << " to a peak of " << peak;
    posts.clear();
    RawPost after(*origin, 5, 5);
    ASSERT_TRUE(spinUntil([&] { return after.status() != 0; }));
    EXPECT_EQ(after.status(), 404) << "still serving";
    const qint64 left = server.residentBytes();
    EXPECT_LT(left - before, kept) << "from " << before << " to " << left << " after";
}

// Each way a signal ends the program (the run command's clean-up, Ctrl+C, a closed
// terminal) removes its temporary folder with the demo video, its stream files and uploads.
TEST(DevServerProgramTest, ASignalEndsItWithoutLeavingItsTemporaryFolder) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir temporary;
        DevServer server({}, temporary.path());
        const auto origin = server.origin();
        ASSERT_TRUE(origin);
        Client coach(*origin);
        coach.signIn(QStringLiteral("coach@brindlecot.test"),
                     [&] { return server.printed.codeFor(QStringLiteral("coach@brindlecot.test")); });
        // The demo video's stream is made in the temporary folder when first asked for.
        const auto page = await(coach.api->get<APIContracts::Events>(
            QStringLiteral("events?limit=50&period=past&dayStart=2100%2D01%2D01T00%3A00%3A00Z")));
        // Making it encodes 20 seconds of picture and tone, which a loaded machine takes long for.
        for (const auto& event : page.events)
            (void)await(coach.api->send(QStringLiteral("events/%1/match-videos").arg(event.id), QStringLiteral("GET")),
                        std::chrono::seconds(60));
        ASSERT_FALSE(QDir(temporary.path()).isEmpty()) << "the backend made its temporary folder";
        ::kill(pid_t(server.processID()), signal);
        const auto [code, errors] = server.finished();
        EXPECT_EQ(code, 0) << errors.toStdString();
        EXPECT_TRUE(QDir(temporary.path()).isEmpty())
            << QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    }
}

// A SIGINT or SIGHUP it was started with ignored (as by a program that runs it in the
// background, or nohup) stays ignored: it goes on serving, and SIGTERM still ends it.
TEST(DevServerProgramTest, ASignalItWasStartedWithIgnoredStaysIgnored) {
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        DevServer server({}, {}, {}, [signal] { ::signal(signal, SIG_IGN); });
        const auto origin = server.origin();
        ASSERT_TRUE(origin);
        EXPECT_TRUE(server.ignoredSignals() & (quint64(1) << (signal - 1)));
        ::kill(pid_t(server.processID()), signal);
        Client coach(*origin);
        EXPECT_EQ(coach.signIn(QStringLiteral("coach@brindlecot.test"),
                               [&] { return server.printed.codeFor(QStringLiteral("coach@brindlecot.test")); })
                      .teams.size(),
                  2);
        EXPECT_TRUE(server.running());
        ::kill(pid_t(server.processID()), SIGTERM);
        EXPECT_EQ(server.finished().first, 0);
    }
}
