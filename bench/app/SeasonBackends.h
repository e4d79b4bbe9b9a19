#pragma once
// What the signed-in season starts run against: the development backend's demo club with a
// season of extra upcoming events for the coach's first team, served on loopback or through
// a relay that holds every byte for half a round trip each way (and a connection's first
// bytes one round trip more, as a TCP handshake does).
#include "DevBackend.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace startbench {

// `count` trainings of the first team, spread evenly over the year from `from`, in date order
// among the demo's own.
inline void addUpcomingEvents(devbackend::DemoWorld& world, int count, const QDateTime& from) {
    if (count <= 0 || world.teams.isEmpty())
        return;
    const devbackend::DemoTeam& team = world.teams.constFirst();
    const qint64 step = 365LL * 24 * 3600 / count;
    for (int i = 0; i < count; ++i) {
        Event event;
        event.id = QStringLiteral("season-%1").arg(i);
        event.teamId = team.id;
        event.team = Event::TeamContext{team.id, team.name};
        event.title = QStringLiteral("Season training %1").arg(i + 1);
        event.type = QStringLiteral("TRAINING");
        event.date = from.addSecs(3600 + step * i).toUTC();
        event.location = QStringLiteral("Riverside Sports Hall");
        event.rsvpReminderMinutesBefore = 24 * 60;
        world.events.append(event);
    }
    std::stable_sort(world.events.begin(), world.events.end(),
                     [](const Event& a, const Event& b) { return a.date < b.date; });
}

// A loopback relay to `upstreamPort` that delays what it carries.
class DelayRelay : public QObject {
public:
    DelayRelay(quint16 upstreamPort, int roundTripMs) : m_upstreamPort(upstreamPort), m_roundTripMs(roundTripMs) {
        m_clock.start();
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    // One direction of a connection: bytes (or the end, an empty entry) due at a time.
    struct Lane {
        QPointer<QTcpSocket> to;
        QQueue<std::pair<qint64, QByteArray>> due;
        bool ended = false;
        bool timing = false;
    };

    void accept() {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
            const qint64 handshakeEnds = m_clock.elapsed() + m_roundTripMs;
            auto toUpstream = std::make_shared<Lane>();
            toUpstream->to = upstream;
            auto toClient = std::make_shared<Lane>();
            toClient->to = client;
            carry(client, toUpstream, handshakeEnds);
            carry(upstream, toClient, 0);
            connect(client, &QTcpSocket::disconnected, client, [client] {
                QTimer::singleShot(5000, client, &QObject::deleteLater);
            });
        }
    }

    void carry(QTcpSocket* from, std::shared_ptr<Lane> lane, qint64 notBefore) {
        const auto push = [this, lane, notBefore](QByteArray bytes) {
            const qint64 at = std::max(m_clock.elapsed(), notBefore) + m_roundTripMs / 2;
            lane->due.enqueue({at, std::move(bytes)});
            schedule(lane);
        };
        connect(from, &QTcpSocket::readyRead, this, [from, push] {
            if (QByteArray bytes = from->readAll(); !bytes.isEmpty())
                push(std::move(bytes));
        });
        connect(from, &QTcpSocket::disconnected, this, [push] { push(QByteArray()); });
    }

    void schedule(const std::shared_ptr<Lane>& lane) {
        if (lane->timing || lane->due.isEmpty())
            return;
        lane->timing = true;
        const qint64 wait = std::max<qint64>(0, lane->due.head().first - m_clock.elapsed());
        QTimer::singleShot(int(wait), Qt::PreciseTimer, this, [this, lane] {
            lane->timing = false;
            while (!lane->due.isEmpty() && lane->due.head().first <= m_clock.elapsed()) {
                QByteArray bytes = lane->due.dequeue().second;
                if (!lane->to || lane->ended)
                    continue;
                if (bytes.isEmpty()) {
                    lane->ended = true;
                    lane->to->disconnectFromHost();
                } else {
                    lane->to->write(bytes);
                }
            }
            schedule(lane);
        });
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    quint16 m_upstreamPort;
    int m_roundTripMs;
};

} // namespace startbench
