// The development backend's guard of its connections, with short time limits: slow, idle
// and oversized requests are answered and closed, connections past the cap are answered at
// once, and the backend goes on serving.
#include "DevBackendFixture.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DevBackend;
using testsupport::spinUntil;

namespace {

// A connection that sends the given bytes and collects what comes back.
class RawConnection {
public:
    RawConnection(const DevBackend& backend, const QByteArray& bytes) {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this, bytes] { m_socket.write(bytes); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_answer += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, backend.port());
    }
    int status() const {
        const qsizetype end = m_answer.indexOf("\r\n");
        return end < 0 ? 0 : m_answer.left(end).split(' ').value(1).toInt();
    }
    // What follows the answer's head.
    QByteArray body() const { return m_answer.mid(m_answer.indexOf("\r\n\r\n") + 4); }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    void send(const QByteArray& bytes) { m_socket.write(bytes); }

private:
    QTcpSocket m_socket;
    QByteArray m_answer;
};

DevBackend::Options shortLimits() {
    DevBackend::Options options;
    options.connections.headTimeoutMs = 300;
    options.connections.bodyTimeoutMs = 300;
    options.connections.idleTimeoutMs = 300;
    options.connections.maxConnections = 12;
    options.bodyLimit = 1024 * 1024;
    return options;
}

const QByteArray kHead = "GET /api/mobile/auth/config HTTP/1.1\r\nHost: 127.0.0.1\r\n";

} // namespace

TEST(DevBackendConnectionLimitsTest, SlowIdleAndUnboundedRequestsAreAnsweredAndClosed) {
    DevBackend backend(shortLimits());
    const struct {
        const char* what;
        QByteArray sent;
        int status;
    } cases[] = {
        {"a head that never ends", kHead, 408},
        {"a body that stalls", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 1000\r\n\r\n0123456789", 408},
        {"a body past the limit, announced", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", 413},
        {"a body of unknown length", "POST /api/mobile/nowhere HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", 411},
        {"a head without end in sight", kHead + "X-Filler: " + QByteArray(70 * 1024, 'x'), 431},
        {"a head past the limit that arrives whole", kHead + "X-Filler: " + QByteArray(100 * 1024, 'x') + "\r\n\r\n", 431},
        {"two lengths that differ", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\nhello", 400},
        {"one length given twice", "POST /api/mobile/auth/app-review HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"idle after its answer", kHead + "\r\n", 200},
        {"opened and silent", QByteArray(), 0},
    };
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const auto& c : cases)
        connections.push_back(std::make_unique<RawConnection>(backend, c.sent));
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(connections.begin(), connections.end(), [](const auto& c) { return c->closed(); });
    })) << "every connection is closed by the backend";
    for (std::size_t i = 0; i < connections.size(); ++i)
        EXPECT_EQ(connections[i]->status(), cases[i].status) << cases[i].what;
    EXPECT_TRUE(spinUntil([&] { return backend.openConnections() == 0; }));
    RawConnection fresh(backend, kHead + "\r\n");
    EXPECT_TRUE(spinUntil([&] { return fresh.status() != 0; }));
    EXPECT_EQ(fresh.status(), 200) << "still serving";
}

// A length this guard and the HTTP server could read as two different ends of the body (a
// sign, another base, white space behind or inside, a field name with a space, a folded line,
// a second field) is refused before anything is read; a plain one is taken.
TEST(DevBackendConnectionLimitsTest, ALengthThatCouldBeReadTwoWaysIsRefused) {
    DevBackend backend(shortLimits());
    const QByteArray head = "POST /api/mobile/auth/app-review HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* what;
        QByteArray fields;
        int status;
    } cases[] = {
        {"a length with a sign", "Content-Length: +2\r\n", 400},
        {"a length in hex", "Content-Length: 0x2\r\n", 400},
        {"a length with a space behind", "Content-Length: 2 \r\n", 400},
        {"a length split by a space", "Content-Length: 1 2\r\n", 400},
        {"an empty length", "Content-Length:\r\n", 400},
        {"a space before the colon", "Content-Length : 2\r\n", 400},
        {"a length on a folded line", "X-Note: a\r\n Content-Length: 2\r\n", 400},
        {"a plain length without a space", "Content-Length:2\r\n", 401},
        {"a plain length", "Content-Length: 2\r\n", 401},
    };
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const auto& c : cases)
        connections.push_back(std::make_unique<RawConnection>(backend, head + c.fields + "\r\n{}"));
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(connections.begin(), connections.end(), [](const auto& c) { return c->status() != 0; });
    }));
    for (std::size_t i = 0; i < connections.size(); ++i)
        EXPECT_EQ(connections[i]->status(), cases[i].status) << cases[i].what;
}

// Past the cap a new connection is served in the place of the one quiet the longest, which
// is answered 503 and closed: slow or idle connections never shut everyone out. Where every
// connection is one that may not be closed, the new one is answered 503 at once.
TEST(DevBackendConnectionLimitsTest, ANewConnectionPastTheCapTakesThePlaceOfTheQuietest) {
    DevBackend backend(shortLimits());
    backend.connectionLimits().headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    backend.connectionLimits().idleTimeoutMs = 60 * 1000;
    std::vector<std::unique_ptr<RawConnection>> slow;
    slow.push_back(std::make_unique<RawConnection>(backend, kHead));
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 1; }));
    QTest::qWait(50);
    for (int i = 1; i < 12; ++i)
        slow.push_back(std::make_unique<RawConnection>(backend, i % 2 ? kHead : QByteArray()));
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 12; }));
    QTest::qWait(20);
    for (int round = 0; round < 3; ++round) {
        RawConnection served(backend, kHead + "\r\n");
        ASSERT_TRUE(spinUntil([&] { return served.status() != 0; })) << round;
        EXPECT_EQ(served.status(), 200) << round;
    }
    EXPECT_TRUE(spinUntil([&] { return slow[0]->closed(); })) << "the quietest gave way";
    EXPECT_EQ(slow[0]->status(), 503) << "its request was under way";
    EXPECT_LE(backend.openConnections(), 12);
    slow.clear();
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 0; }));
}

// Strangers that announce the largest bodies and send a byte hold only that byte, and those
// that send theirs nearly whole hold at most the strangers' part of the budget: a signed-in
// person's small write is still taken.
TEST(DevBackendConnectionLimitsTest, SlowStrangersDoNotShutOutASignedInWrite) {
    DevBackend::Options options = shortLimits();
    options.connections.headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    options.connections.bodyTimeoutMs = 60 * 1000;
    options.connections.idleTimeoutMs = 60 * 1000;
    options.connections.bodyBudget = 3 * options.bodyLimit;
    options.connections.strangerBudget = 2 * options.bodyLimit;
    DevBackend backend(options);
    const QString coach = *backend.world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QByteArray token = backend.issue(coach).first.toLatin1();
    const auto signedInWrite = [&](const QByteArray& locale) {
        const QByteArray body = R"({"locale":")" + locale + R"("})";
        RawConnection write(backend, "PUT /api/mobile/account/locale HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                         token + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
        spinUntil([&] { return write.status() != 0; });
        return write.status();
    };
    const QByteArray announced = "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: " +
                                 QByteArray::number(options.bodyLimit) + "\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 4; ++i)
        trickling.push_back(std::make_unique<RawConnection>(backend, announced + "x"));
    ASSERT_TRUE(spinUntil([&] { return backend.bodyBytesHeld() >= 4; }));
    EXPECT_EQ(signedInWrite("fr"), 200);

    // Three that send all but their last byte: the strangers' part holds one of them.
    std::vector<std::unique_ptr<RawConnection>> filling;
    for (int i = 0; i < 3; ++i)
        filling.push_back(std::make_unique<RawConnection>(backend, announced + QByteArray(options.bodyLimit - 1, 'x')));
    const auto refused = [&] {
        return std::count_if(filling.begin(), filling.end(), [](const auto& c) { return c->status() == 503; });
    };
    ASSERT_TRUE(spinUntil([&] { return refused() == 2 && backend.bodyBytesHeld() == 4 + options.bodyLimit - 1; }))
        << backend.bodyBytesHeld() << " bytes held, " << refused() << " refused";
    EXPECT_EQ(signedInWrite("de"), 200);
    EXPECT_EQ(backend.world().person(coach)->locale, "de");
    for (const auto& c : trickling)
        EXPECT_EQ(c->status(), 0) << "still being received";
}

namespace {

// A request's head with a body of `length` bytes announced, and the first `sent` of them.
QByteArray headAndPart(const QByteArray& method, const QString& path, const QByteArray& token, qint64 length,
                       qint64 sent) {
    QByteArray head = method + " /api/mobile/" + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    return head + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n" +
           QByteArray(sent, ' ');
}

} // namespace

// The token, and for a path that names a team's or a person's thing the caller's right to it,
// are decided from the head: a stranger's 30 MB write to another team's plan, or one without
// a token, is answered while its body is still on the way, and nothing of it is held.
TEST(DevBackendConnectionLimitsTest, RightsAreDecidedBeforeTheBodyIsRead) {
    DevBackend backend;
    devbackend::DemoWorld& world = backend.world();
    const QString team = QStringLiteral("team-first");
    const QString training = devbackendtest::nextTrainingOf(world, team);
    ASSERT_FALSE(training.isEmpty());
    QString player;
    for (const TeamMember& member : world.team(team)->members)
        if (member.role == u"PLAYER" && member.status == u"ACTIVE" && world.person(member.userId))
            player = member.userId;
    ASSERT_FALSE(player.isEmpty());
    devbackend::DemoPerson newcomer;
    newcomer.id = backend.newID(QStringLiteral("account"));
    newcomer.name = QStringLiteral("newcomer");
    newcomer.email = QStringLiteral("newcomer@example.test");
    world.people.append(newcomer);
    const QByteArray stranger = backend.issue(newcomer.id).first.toLatin1();
    const QByteArray member = backend.issue(player).first.toLatin1();
    const QString plan = QStringLiteral("events/%1/training-plan").arg(training);
    const QString unknown = QStringLiteral("00000000-0000-4000-8000-0000000000aa");

    const struct {
        const char* what;
        QByteArray method;
        QString path;
        QByteArray token;
        int status;
    } cases[] = {
        {"no token", "PUT", plan, QByteArray(), 401},
        {"a token of no session", "PUT", plan, "not-a-session", 401},
        {"a stranger to the team's training plan", "PUT", plan, stranger, 404},
        {"a player to the plan only coaches change", "PUT", plan, member, 403},
        {"a stranger to the team's settings", "PUT", QStringLiteral("teams/%1/report-season").arg(team), stranger, 404},
        {"a stranger to the team's fines", "POST", QStringLiteral("teams/%1/fines").arg(team), stranger, 404},
        {"a player to another's draft", "PUT", QStringLiteral("match-scout-drafts/%1").arg(unknown), member, 404},
        {"a player to another's report", "PATCH", QStringLiteral("my-reports/%1").arg(unknown), member, 404},
        {"a player to a video's upload", "POST", QStringLiteral("match-videos/%1/upload").arg(unknown), member, 404},
        {"a player to the club's halls", "POST", QStringLiteral("club/halls"), member, 403},
        {"a stranger to a club's groups", "POST", QStringLiteral("organization/club-groups"), stranger, 403},
    };
    const qint64 announced = 30 * 1000 * 1000;
    for (const auto& c : cases) {
        RawConnection sending(backend, headAndPart(c.method, c.path, c.token, announced, 64 * 1024));
        EXPECT_TRUE(spinUntil([&] { return sending.status() != 0; })) << c.what << ": no answer before the body";
        EXPECT_EQ(sending.status(), c.status) << c.what;
        EXPECT_TRUE(spinUntil([&] { return backend.bodyBytesHeld() == 0; })) << c.what;
    }

    // The team's coach is not answered from the head: the body is read and taken.
    const QString coach = *world.accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QByteArray body = R"({"blocks":[]})";
    QByteArray save = headAndPart("PUT", plan, backend.issue(coach).first.toLatin1(), body.size(), 0);
    RawConnection saving(backend, save + body);
    ASSERT_TRUE(spinUntil([&] { return saving.status() != 0; }));
    EXPECT_EQ(saving.status(), 200);
}

// Anonymous sign-ups (the public key, no address) are strangers to the budget: four of them
// sending bodies near the limit never shut out the coach's large save.
TEST(DevBackendConnectionLimitsTest, AnonymousSessionsTakeOnlyTheStrangersPart) {
    DevBackend::Options options = shortLimits();
    options.connections.headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    options.connections.bodyTimeoutMs = 60 * 1000;
    options.connections.idleTimeoutMs = 60 * 1000;
    options.bodyLimit = 2 * 1024 * 1024;
    options.connections.bodyBudget = 4 * options.bodyLimit;
    options.connections.strangerBudget = 2 * options.bodyLimit;
    DevBackend backend(options);
    QList<QByteArray> tokens;
    for (int i = 0; i < 4; ++i) {
        RawConnection signUp(backend, "POST /auth/v1/signup HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "apikey: devbackend-anon-key\r\nContent-Length: 2\r\n\r\n{}");
        ASSERT_TRUE(spinUntil([&] { return signUp.closed() || signUp.body().contains('}'); }));
        ASSERT_EQ(signUp.status(), 200);
        tokens << QJsonDocument::fromJson(signUp.body()).object().value("access_token").toString().toLatin1();
        ASSERT_FALSE(tokens.last().isEmpty());
    }
    const qint64 nearly = options.bodyLimit - 64 * 1024; // 31 of 32, as it were
    std::vector<std::unique_ptr<RawConnection>> anonymous;
    for (const QByteArray& token : tokens)
        anonymous.push_back(std::make_unique<RawConnection>(
            backend, headAndPart("PUT", QStringLiteral("account/locale"), token, nearly + 1, nearly)));
    const auto refused = [&] {
        return qint64(std::count_if(anonymous.begin(), anonymous.end(), [](const auto& c) { return c->status() == 503; }));
    };
    // Each one is refused or has sent all but its last byte.
    ASSERT_TRUE(spinUntil([&] { return backend.bodyBytesHeld() + refused() * nearly == 4 * nearly; }))
        << backend.bodyBytesHeld() << " bytes held, " << refused() << " refused";
    EXPECT_EQ(refused(), 2) << "the strangers' part holds two";

    const QString coach = *backend.world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QByteArray body = R"({"locale":"fr"})" + QByteArray(options.bodyLimit / 4, ' ');
    RawConnection save(backend, headAndPart("PUT", QStringLiteral("account/locale"), backend.issue(coach).first.toLatin1(),
                                            body.size(), 0) +
                                    body);
    ASSERT_TRUE(spinUntil([&] { return save.status() != 0; }));
    EXPECT_EQ(save.status(), 200);
    EXPECT_EQ(backend.world().person(coach)->locale, "fr");
}
