/*
 * Carries remote messages over TCP on the local network, each behind a four-byte length. The
 * listener opens a port, publishes it under the service name and hands each accepted local peer
 * out as a connection; the dialling side looks the name up and connects to what it finds. A
 * connection moves one way, from started to ready to terminated, with an optional closing stage in
 * which written answers still leave. Links of one listener share a count of held bytes, which
 * makes readers wait for room and drops the slowest reader when too much waits unsent. Everything
 * runs from Qt's event loop.
 */
#include "scouting/remote/ScoutingRemoteNetwork.h"

#include "platform/DnsServiceDiscovery.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace ScoutingRemoteFraming;

// The length is big-endian and does not count itself: a message of 5 bytes becomes 00 00 00 05 and
// the 5 bytes, 9 in all. The size is not checked here; send() does that before it calls.
QByteArray ScoutingRemoteFraming::frame(const QByteArray& message) {
    QByteArray out(4 + message.size(), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size()), out.data());
    std::copy(message.cbegin(), message.cend(), out.begin() + 4);
    return out;
}

// Takes one whole frame off the front of the buffer, or nothing and leaves the buffer as it was.
// With 00 00 00 05 and only 3 more bytes it returns empty and waits for 2; with 6 more it takes 5
// and leaves 1 for the next frame. A length above the limit sets the second member, after which
// the stream cannot be followed any further.
ScoutingRemoteFraming::Taken ScoutingRemoteFraming::takeFrame(QByteArray& incoming) {
    if (incoming.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(incoming.constData());
    if (length > quint32(largestMessage))
        return {std::nullopt, true};
    if (incoming.size() < 4 + qsizetype(length))
        return {};
    QByteArray message = incoming.mid(4, length);
    incoming.remove(0, 4 + qsizetype(length));
    return {std::move(message), false};
}

namespace {

// No delay; keep-alive idle 5 s, interval 2 s, 3 probes; a link that cannot
// deliver for 10 s is dropped.
void applySocketOptions(QTcpSocket* socket) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Needs a connected socket: before that there is no descriptor and the timings below could not
    // be set.
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    // A silent peer is probed after 5, 7 and 9 seconds and given up about 2 seconds after the last
    // probe. The user timeout covers the other case, data that was sent and never acknowledged; it
    // is in milliseconds, unlike the three above.
    const int idle = 5, interval = 2, count = 3;
    const unsigned int userTimeout = 10'000;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

} // namespace

// ---- connection ---------------------------------------------------------------------------------

ScoutingRemoteNetworkConnection::ScoutingRemoteNetworkConnection(QString serviceName,
                                                                 ScoutingRemoteNetworkSettings settings)
    : m_serviceName(std::move(serviceName)), m_settings(settings), m_held(ScoutingRemoteHeldBytes::make()) {
    // A dialled link has a count of its own. The list holds plain pointers, so the destructor has
    // to take this one out again.
    m_held->m_links.append(this);
}

// Takes over a socket that is already connected. Links given the same held count share its limits;
// without one the link counts alone.
ScoutingRemoteNetworkConnection::ScoutingRemoteNetworkConnection(QTcpSocket* acceptedSocket,
                                                                 ScoutingRemoteNetworkSettings settings,
                                                                 std::shared_ptr<ScoutingRemoteHeldBytes> held)
    : m_socket(acceptedSocket), m_settings(settings),
      m_held(held ? std::move(held) : ScoutingRemoteHeldBytes::make()) {
    // With a bounded read buffer Qt stops reading when it is full, and TCP flow control then slows
    // the peer down.
    m_socket->setReadBufferSize(largestRead);
    m_held->m_links.append(this);
}

// Leaves the shared list first, so that no later sum touches a dead link, and gives back the room
// of a frame half read. Timers and socket are disconnected and deleted later because this may run
// inside one of their signals. onClose is not called from here.
ScoutingRemoteNetworkConnection::~ScoutingRemoteNetworkConnection() {
    m_held->m_links.removeAll(this);
    if (m_reserved > 0)
        m_held->release(std::exchange(m_reserved, 0));
    for (QTimer* t : {m_deadline, m_closeLimit, m_frameDeadline}) {
        if (t) {
            t->stop();
            t->disconnect();
            t->deleteLater();
        }
    }
    m_finder.reset();
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
        m_socket->deleteLater();
    }
}

// Runs once, and needs the link to be owned by a shared_ptr, since the handlers hold weak pointers
// to it. Set the callbacks before calling it. The first deadline covers the search, the connecting
// and the first message together.
void ScoutingRemoteNetworkConnection::start() {
    if (m_started || m_locallyClosed || m_terminated)
        return;
    m_started = true;
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    m_deadline = new QTimer;
    m_deadline->setSingleShot(true);
    QObject::connect(m_deadline, &QTimer::timeout, m_deadline, [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    m_deadline->start(m_settings.firstMessageDeadlineMs);
    m_frameDeadline = new QTimer;
    m_frameDeadline->setSingleShot(true);
    QObject::connect(m_frameDeadline, &QTimer::timeout, m_frameDeadline, [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    if (m_socket) {
        // On an accepted socket bytes may already be waiting; they stay there until becomeReady()
        // reads them.
        connectSocket();
        // Ready from the event loop, as a dialled link becomes ready.
        QTimer::singleShot(0, m_socket, [weak] {
            if (const auto self = weak.lock(); self && !self->m_terminated && !self->m_ready)
                self->becomeReady();
        });
    } else {
        findHost();
    }
}

void ScoutingRemoteNetworkConnection::findHost() {
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    m_finder = std::make_unique<dnssd::ServiceFinder>();
    QObject::connect(m_finder.get(), &dnssd::ServiceFinder::failed, m_finder.get(), [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    QObject::connect(m_finder.get(), &dnssd::ServiceFinder::found, m_finder.get(),
                     [weak](const QHostAddress& address, quint16 port) {
                         const auto self = weak.lock();
                         // The service may be reported more than once, for instance once per
                         // address; only the first report makes a socket.
                         if (!self || self->m_terminated || self->m_socket)
                             return;
                         self->m_finder.release()->deleteLater(); // found once; nothing more is looked at
                         self->m_socket = new QTcpSocket;
                         self->m_socket->setReadBufferSize(largestRead);
                         // The handlers are attached before dialling, so a refused connection ends
                         // the link like any later error.
                         self->connectSocket();
                         QObject::connect(self->m_socket, &QTcpSocket::connected, self->m_socket, [weak] {
                             if (const auto s = weak.lock(); s && !s->m_terminated)
                                 s->becomeReady();
                         });
                         self->m_socket->connectToHost(address, port);
                     });
    try {
        m_finder->find(*m_serviceName, QString::fromLatin1(serviceType));
    } catch (const PlatformError&) {
        // Without the daemon nobody is found: the first-message deadline ends the link.
        m_finder.reset();
    }
}

// Wires the socket to the link. The lambdas hold the link weakly, so a socket never keeps its link
// alive, and each call locks it for as long as the handler runs.
void ScoutingRemoteNetworkConnection::connectSocket() {
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [weak] {
        if (const auto self = weak.lock(); self && self->m_ready)
            self->receive();
    });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [weak](QAbstractSocket::SocketError error) {
        const auto self = weak.lock();
        if (!self || self->m_terminated)
            return;
        // An orderly end by the peer may leave complete frames unread, so those are delivered
        // first. Any other error ends the link at once.
        if (error == QAbstractSocket::RemoteHostClosedError)
            self->streamEnded();
        else
            self->terminate();
    });
    // An end can be announced by both errorOccurred and this signal; whichever comes second finds
    // the link terminated and does nothing.
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [weak] {
        if (const auto self = weak.lock(); self && !self->m_terminated)
            self->streamEnded();
    });
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, m_socket, [weak] {
        if (const auto self = weak.lock(); self && self->m_locallyClosed && !self->m_terminated)
            self->endWriting();
    });
}

// Opens the link for traffic: sets the socket options, sends what was queued, then reads what has
// already come. An accepted peer may have gone again before this runs, hence the check of the
// state.
void ScoutingRemoteNetworkConnection::becomeReady() {
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        terminate();
        return;
    }
    applySocketOptions(m_socket);
    m_ready = true;
    // The queue is emptied and its count zeroed before writing; otherwise a frame would count
    // twice in unsent(), once as pending and once in the socket.
    const QList<QByteArray> taken = std::exchange(m_pending, {});
    m_pendingBytes = 0;
    for (const QByteArray& f : taken) {
        if (m_terminated || m_locallyClosed || !m_socket)
            break;
        writeFrame(f);
    }
    // Earlier readyRead signals were ignored while the link was not ready, and no new one comes
    // for bytes already buffered.
    if (!m_terminated && m_socket)
        receive();
}

// Before start() and after the end a message is dropped without a report. Between start() and
// readiness it is queued up to a limit, afterwards written directly. Going over a limit ends the
// link instead of skipping a message, so the peer never sees a gap in the sequence.
void ScoutingRemoteNetworkConnection::send(const QByteArray& message) {
    if (!m_started || m_locallyClosed || m_terminated)
        return;
    if (message.size() > largestMessage) {
        terminate();
        return;
    }
    const QByteArray f = frame(message);
    if (m_ready) {
        writeFrame(f);
        return;
    }
    if (m_pendingBytes + f.size() > largestQueueBeforeReady) {
        terminate();
        return;
    }
    // May have ended this very link, in which case the frame must not be queued.
    if (!keepUnsentWithinTotal(f.size()))
        return;
    m_pending.append(f);
    m_pendingBytes += f.size();
}

void ScoutingRemoteNetworkConnection::writeFrame(const QByteArray& f) {
    if (m_terminated || m_locallyClosed || !m_socket)
        return;
    // A peer that takes nothing in is dropped, not buffered for: it may connect again.
    if (m_socket->bytesToWrite() + f.size() > largestUnsent) {
        terminate();
        return;
    }
    if (!keepUnsentWithinTotal(f.size()))
        return;
    if (m_socket->write(f) != f.size())
        terminate();
    m_held->note();
}

// Called by the receiver once it has accepted the peer's opening message. It ends the
// first-message deadline of an accepted link and lets the link read ahead of unaccepted ones when
// room is short.
void ScoutingRemoteNetworkConnection::firstMessageAccepted() {
    m_accepted = true;
    if (m_deadline)
        m_deadline->stop();
}

void ScoutingRemoteNetworkConnection::receive() {
    const auto self = shared_from_this(); // a receiver may let go of us
    const bool delivered = readFrames();
    m_held->note();
    if (delivered && !m_terminated && !m_locallyClosed && onReceivedBatch) {
        const auto batchDone = onReceivedBatch; // the callback may replace itself
        batchDone();
    }
}

// Reads only what the frame being received still lacks, in pieces of at most largestRead,
// into a body of the announced size: the socket keeps the rest (at most its read buffer),
// and a frame the shared room cannot hold yet waits in the kernel until it can.
bool ScoutingRemoteNetworkConnection::readFrames() {
    bool delivered = false;
    while (!m_terminated && m_socket && m_socket->bytesAvailable() > 0) {
        // Reading goes on after close() because the peer's end of stream shows only once the bytes
        // before it are taken.
        if (m_locallyClosed) {
            m_socket->read(largestRead); // bytes after close() are dropped
            continue;
        }
        // A negative body length means the header is incomplete. It may come in parts: after 2
        // bytes, the next pass asks for the other 2.
        if (m_bodyLength < 0) {
            m_header.append(m_socket->read(4 - m_header.size()));
            // A frame begun is to be whole in time, however long the link has been up.
            if (m_frameDeadline && !m_frameDeadline->isActive())
                m_frameDeadline->start(m_settings.frameDeadlineMs);
            if (m_header.size() < 4)
                continue;
            const quint32 length = qFromBigEndian<quint32>(m_header.constData());
            if (length > quint32(largestMessage)) {
                terminate(); // refused from the header alone
                return delivered;
            }
            m_bodyLength = qsizetype(length);
        }
        // Zero means that this frame has no room yet. An empty message still reserves its 4 header
        // bytes, so it is not mistaken for one without room.
        if (m_reserved == 0) {
            if (!m_held->reserve(4 + m_bodyLength)) {
                // Its peer is kept waiting by flow control, not by the clock: the frames
                // holding the room have deadlines of their own.
                if (m_frameDeadline)
                    m_frameDeadline->stop();
                if (!m_waitingForRoom) {
                    m_waitingForRoom = true;
                    m_held->wait(shared_from_this());
                }
                return delivered;
            }
            m_reserved = 4 + m_bodyLength;
            m_body = QByteArray();
            m_body.reserve(m_bodyLength);
            // The frame gets its full time from the moment it has room, whatever it spent waiting.
            if (m_frameDeadline)
                m_frameDeadline->start(m_settings.frameDeadlineMs);
        }
        const qsizetype at = m_body.size();
        // With reads of 64 KiB, say, a body of 150 KiB comes in pieces of 64, 64 and 22. For an
        // empty body this is 0, and the frame is complete without a read.
        const qsizetype want = std::min<qsizetype>(largestRead, m_bodyLength - at);
        if (want > 0) {
            m_body.resize(at + want); // within the reserved capacity
            const qint64 got = m_socket->read(m_body.data() + at, want);
            // Cuts the body back to what really came; a read error gives -1 and counts as nothing.
            m_body.resize(at + std::max<qint64>(got, 0));
            if (got <= 0)
                break;
        }
        if (m_body.size() < m_bodyLength)
            continue;
        if (m_frameDeadline)
            m_frameDeadline->stop();
        // The message is moved out and the header state reset before the receiver runs, while the
        // room stays reserved until the receiver is done with the bytes.
        QByteArray message = std::exchange(m_body, QByteArray());
        m_header.clear();
        m_bodyLength = -1;
        // On an accepted link only the receiver says which message was the one it waited
        // for (a phone's hello); a dialled link waits for the host's first answer.
        if (m_serviceName && !message.isEmpty() && m_deadline)
            m_deadline->stop();
        delivered = true;
        if (onReceive)
            onReceive(message);
        message = QByteArray(); // let go of before its room is given back
        releaseFrame();
        // After close() (from onReceive), frames behind this one are not delivered.
    }
    return delivered;
}

// Forgets the current frame and gives its room back. It may be called at any point and more than
// once, since the exchange leaves zero behind.
void ScoutingRemoteNetworkConnection::releaseFrame() {
    m_header.clear();
    m_body = QByteArray();
    m_bodyLength = -1;
    m_waitingForRoom = false;
    if (m_reserved > 0)
        m_held->release(std::exchange(m_reserved, 0));
}

// Counts the full announced size of a frame as soon as it has room, even if only part of it has
// arrived.
qsizetype ScoutingRemoteNetworkConnection::holding() const {
    qsizetype bytes = m_reserved + m_header.size() + m_pendingBytes;
    if (m_socket)
        bytes += m_socket->bytesAvailable() + m_socket->bytesToWrite();
    return bytes;
}

qsizetype ScoutingRemoteNetworkConnection::unsent() const {
    return m_pendingBytes + (m_socket ? m_socket->bytesToWrite() : 0);
}

// Past the total of what waits to be sent over every link, the link that has the most
// waiting (the slowest reader) is dropped: this one, if it would.
bool ScoutingRemoteNetworkConnection::keepUnsentWithinTotal(qsizetype adding) {
    while (!m_terminated && m_held->unsent() + adding > m_held->m_unsentLimit) {
        // Suppose the limit is 10, this link has 2 waiting and wants to add 3, and another has 6.
        // The total would be 11; this link counts as 5, so the other is dropped and the frame
        // fits. On a tie this link goes.
        ScoutingRemoteNetworkConnection* most = this;
        qsizetype mostBytes = unsent() + adding;
        for (ScoutingRemoteNetworkConnection* link : std::as_const(m_held->m_links)) {
            if (link != this && !link->m_terminated && link->unsent() > mostBytes) {
                most = link;
                mostBytes = link->unsent();
            }
        }
        const auto keep = most->shared_from_this(); // its owner may let go of it when told
        most->terminate();
    }
    return !m_terminated;
}

// Delivers what the peer sent before it ended its stream, such as a last message, and only then
// ends the link.
void ScoutingRemoteNetworkConnection::streamEnded() {
    if (m_ready && !m_locallyClosed)
        receive();
    terminate();
}

// Ends the link from this side. The callbacks are cleared first, so the owner hears nothing more,
// not even onClose. A ready link stays until its written answers have left and the peer has ended
// too, or the time limit strikes; one that is not ready ends at once and its queued frames are
// lost.
void ScoutingRemoteNetworkConnection::close() {
    if (m_locallyClosed || m_terminated)
        return;
    m_locallyClosed = true;
    onReceive = nullptr;
    onClose = nullptr;
    onReceivedBatch = nullptr;
    for (QTimer* t : {m_deadline, m_frameDeadline})
        if (t)
            t->stop();
    m_finder.reset();
    m_pending.clear();
    m_pendingBytes = 0;
    releaseFrame(); // what comes after close() is dropped: a frame begun is of no use
    if (m_ready && m_socket) {
        // The owner may let go right after close(), so the link holds itself; terminate() breaks
        // this cycle, and the timer sees to it that terminate() comes.
        m_keepWhileClosing = shared_from_this();
        std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
        m_closeLimit = new QTimer;
        m_closeLimit->setSingleShot(true);
        QObject::connect(m_closeLimit, &QTimer::timeout, m_closeLimit, [weak] {
            if (const auto self = weak.lock())
                self->terminate();
        });
        m_closeLimit->start(closeLimitMs);
        endWriting();
        return;
    }
    terminate();
}

// The end of our stream, once everything written has left: the other side reads
// the answers, then ends its stream, and the link ends.
void ScoutingRemoteNetworkConnection::endWriting() {
    if (m_writeEnded || m_terminated || !m_socket)
        return;
    const auto keep = shared_from_this(); // ending the link may let go of the last owner
    // flush() reports a write error (a peer that reset) at once: its handler ends the
    // link and lets the socket go; a bytesWritten it emits may already have ended writing.
    m_socket->flush();
    if (m_writeEnded || m_terminated || !m_socket)
        return;
    if (m_socket->bytesToWrite() > 0)
        return;
    m_writeEnded = true;
    // Only the writing half is shut, so the peer's own end can still arrive and lead to
    // terminate().
    if (::shutdown(int(m_socket->socketDescriptor()), SHUT_WR) != 0)
        terminate();
}

// The single way to the final state, and harmless when repeated. The flag is set first, so that
// anything called from here finds the link already ended.
void ScoutingRemoteNetworkConnection::terminate() {
    if (m_terminated)
        return;
    const auto keep = std::move(m_keepWhileClosing); // released when this returns
    m_terminated = true;
    m_ready = false;
    for (QTimer* t : {m_deadline, m_closeLimit, m_frameDeadline})
        if (t)
            t->stop();
    m_finder.reset();
    if (m_socket) {
        // The member is cleared and the signals cut before abort(), which would otherwise report
        // the disconnection back to this link. The socket is deleted later because one of its
        // signals may be running.
        QTcpSocket* socket = std::exchange(m_socket, nullptr);
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    releaseFrame();
    m_pending.clear();
    m_pendingBytes = 0;
    // Copied before the callbacks are cleared and called last, when the state is settled, because
    // the owner may let go of the link in it.
    const std::function<void()> closed = m_locallyClosed ? std::function<void()>() : onClose;
    onReceive = nullptr;
    onClose = nullptr;
    onReceivedBatch = nullptr;
    if (closed)
        closed();
}

// ---- what the links hold ----------------------------------------------------------------------

std::shared_ptr<ScoutingRemoteHeldBytes> ScoutingRemoteHeldBytes::make(qsizetype readLimit, qsizetype unsentLimit,
                                                                       int linkLimit) {
    // Needs a shared owner because release() takes a weak pointer to itself.
    return std::shared_ptr<ScoutingRemoteHeldBytes>(new ScoutingRemoteHeldBytes(readLimit, unsentLimit, linkLimit));
}

ScoutingRemoteHeldBytes::ScoutingRemoteHeldBytes(qsizetype readLimit, qsizetype unsentLimit, int linkLimit)
    : m_readLimit(readLimit), m_unsentLimit(unsentLimit), m_linkLimit(linkLimit) {}

qsizetype ScoutingRemoteHeldBytes::held() const {
    qsizetype bytes = 0;
    for (const ScoutingRemoteNetworkConnection* link : m_links)
        bytes += link->holding();
    return bytes;
}

qsizetype ScoutingRemoteHeldBytes::unsent() const {
    qsizetype bytes = 0;
    for (const ScoutingRemoteNetworkConnection* link : m_links)
        bytes += link->unsent();
    return bytes;
}

// Keeps the highest sum seen at the moments it is called, after a read pass and after a write.
void ScoutingRemoteHeldBytes::note() {
    m_mostHeld = std::max(m_mostHeld, held());
}

// Makes place for one more link by ending links that are already closing; their owners have let
// them go. With a limit of 4 and 4 live links, one of them closing, that one ends and the newcomer
// fits. If none is closing the answer is false and nothing is ended.
bool ScoutingRemoteHeldBytes::makeRoomForLink() {
    const auto live = [this] {
        return std::count_if(m_links.cbegin(), m_links.cend(),
                             [](const ScoutingRemoteNetworkConnection* l) { return !l->m_terminated; });
    };
    while (live() >= m_linkLimit) {
        const auto closing = std::find_if(m_links.cbegin(), m_links.cend(), [](const ScoutingRemoteNetworkConnection* l) {
            return l->m_locallyClosed && !l->m_terminated;
        });
        if (closing == m_links.cend())
            return false;
        const auto keep = (*closing)->shared_from_this();
        keep->terminate();
    }
    return true;
}

// Every socket may read ahead up to largestRead whatever its frame: that much of the
// room is theirs. A single frame is always taken when nothing else is, so a link never
// waits for room that cannot come.
bool ScoutingRemoteHeldBytes::reserve(qsizetype bytes) {
    // With a limit of 32 MiB, 16 links and reads of 64 KiB, say, 1 MiB is set aside and frames
    // share 31. If 30 are taken, a frame of 1 MiB still fits and one of 2 has to wait.
    const qsizetype forFrames = m_readLimit - qsizetype(m_linkLimit) * ScoutingRemoteFraming::largestRead;
    if (m_reserved > 0 && m_reserved + bytes > forFrames)
        return false;
    m_reserved += bytes;
    return true;
}

void ScoutingRemoteHeldBytes::release(qsizetype bytes) {
    m_reserved -= bytes;
    // One queued resume serves every waiting link, however many frames give room back before it
    // runs.
    if (m_waiting.isEmpty() || m_resumeQueued)
        return;
    // From the event loop: the link that gave the room back is still in its own read.
    m_resumeQueued = true;
    std::weak_ptr<ScoutingRemoteHeldBytes> weak = weak_from_this();
    QTimer::singleShot(0, [weak] {
        if (const auto self = weak.lock())
            self->resumeWaiting();
    });
}

// The list holds links weakly, so waiting does not keep a link alive.
void ScoutingRemoteHeldBytes::wait(const std::shared_ptr<ScoutingRemoteNetworkConnection>& link) {
    m_waiting.append(link);
}

void ScoutingRemoteHeldBytes::resumeWaiting() {
    m_resumeQueued = false;
    // The list is swapped out first: a link that finds no room again is added to the new list and
    // not visited twice in this pass.
    QList<std::weak_ptr<ScoutingRemoteNetworkConnection>> waiting = std::exchange(m_waiting, {});
    // The phone that said its hello reads before links still owing theirs.
    std::stable_partition(waiting.begin(), waiting.end(), [](const std::weak_ptr<ScoutingRemoteNetworkConnection>& w) {
        const auto link = w.lock();
        return link && link->m_accepted;
    });
    for (const auto& w : waiting) {
        const auto link = w.lock();
        // Since it began to wait, the link may have gone, ended, or found room through a read of
        // its own.
        if (!link || link->m_terminated || !link->m_waitingForRoom)
            continue;
        link->m_waitingForRoom = false;
        if (link->m_ready)
            link->receive(); // waits again if the room is still taken
    }
}

// ---- listener -----------------------------------------------------------------------------------

const QString ScoutingRemoteNetworkListener::failedText = QStringLiteral(
    "This computer couldn’t offer a Scouting Remote on the local network. Check the network, then try "
    "again.");
const QString ScoutingRemoteNetworkListener::stoppedText =
    QStringLiteral("The Scouting Remote connection stopped. Start a new pairing on the computer.");
const QString ScoutingRemoteNetworkListener::nameInUseText =
    QStringLiteral("The Scouting Remote session name is already in use. Start a new pairing on the computer.");

ScoutingRemoteNetworkListener::ScoutingRemoteNetworkListener(ScoutingRemoteNetworkSettings settings)
    : m_settings(settings) {}

ScoutingRemoteNetworkListener::~ScoutingRemoteNetworkListener() {
    stop();
}

quint16 ScoutingRemoteNetworkListener::port() const {
    return m_server ? m_server->serverPort() : 0;
}

bool ScoutingRemoteNetworkListener::isLocalPeer(const QHostAddress& address) {
    QHostAddress peer = address;
    bool isV4 = false;
    // A socket listening for both protocols reports an IPv4 peer in its mapped IPv6 form, which
    // would match no IPv4 subnet; it is turned back into plain IPv4 first.
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    if (peer.isLoopback() || peer.isLinkLocal())
        return true;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.prefixLength() >= 0 && peer.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
    }
    return false;
}

// Listens before publishing, because the system chooses the port and the publication has to name
// it. The members are set only when both steps have succeeded, so after an exception the listener
// is as before and may be started again. A second call while listening does nothing.
void ScoutingRemoteNetworkListener::start(const QString& serviceName) {
    if (m_server)
        return;
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::Any, 0))
        throw PlatformError(QStringLiteral("QAbstractSocket"), qint64(server->serverError()), failedText);
    auto publication = std::make_unique<dnssd::ServicePublication>();
    try {
        publication->publish(serviceName, QString::fromLatin1(serviceType), server->serverPort());
    } catch (const PlatformError&) {
        // The caller gets the same sentence as for a failed listen, with the original error nested
        // inside.
        throw PlatformError(QStringLiteral("Brindlecot.ScoutingRemote"), 1, failedText, std::current_exception());
    }
    m_server = std::move(server);
    m_publication = std::move(publication);
    // These handlers hold a plain pointer to the listener; stop(), which the destructor calls too,
    // disconnects them before it goes.
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { acceptConnections(); });
    QObject::connect(m_server.get(), &QTcpServer::acceptError, m_server.get(), [this] { fail(failedText); });
    QObject::connect(m_publication.get(), &dnssd::ServicePublication::collision, m_publication.get(),
                     [this] { fail(nameInUseText); });
    QObject::connect(m_publication.get(), &dnssd::ServicePublication::failed, m_publication.get(),
                     [this] { fail(failedText); });
}

void ScoutingRemoteNetworkListener::acceptConnections() {
    // The server is checked on every round because the receiver of a connection may stop the
    // listener.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // The server owns its pending sockets; without this, deleting the server would delete the
        // sockets of running links.
        socket->setParent(nullptr);
        // Room is asked for last, so a peer that is refused anyway does not cost a closing link
        // its place.
        if (!onConnection || !isLocalPeer(socket->peerAddress()) || !m_held->makeRoomForLink()) {
            socket->abort(); // closed unread
            socket->deleteLater();
            continue;
        }
        // The receiver has to keep the pointer and start the link; otherwise the connection ends
        // here with its last owner.
        onConnection(std::make_shared<ScoutingRemoteNetworkConnection>(socket, m_settings, m_held));
    }
}

// Reports at most one failure per start: stop() clears the server, and a later call returns early.
// The listener is already stopped when the callback runs.
void ScoutingRemoteNetworkListener::fail(const QString& text) {
    if (!m_server)
        return;
    stop();
    if (onFailure) {
        // Copied because the callback may replace onFailure or let go of the listener.
        auto callback = onFailure;
        callback(text);
    }
}

// Withdraws the name before closing the port, so that nobody is led to a port that no longer
// answers. Links already handed out go on, and calling it again does nothing.
void ScoutingRemoteNetworkListener::stop() {
    if (m_publication) {
        m_publication->disconnect();
        m_publication->withdraw();
        m_publication.release()->deleteLater(); // may be inside its own signal
    }
    if (m_server) {
        m_server->disconnect();
        m_server->close();
        m_server.release()->deleteLater();
    }
}

ScoutingRemoteTransport ScoutingRemoteTransport::network() {
    return network(ScoutingRemoteNetworkSettings{});
}

// Pairs the two ends: the first function makes the host's listener, the second a phone's link that
// looks for the pairing's service name. Both keep their own copy of the settings, and neither
// starts what it makes.
ScoutingRemoteTransport ScoutingRemoteTransport::network(const ScoutingRemoteNetworkSettings& settings) {
    return {[settings] { return std::make_shared<ScoutingRemoteNetworkListener>(settings); },
            [settings](const ScoutingRemotePairing& pairing) {
                return std::make_shared<ScoutingRemoteNetworkConnection>(pairing.serviceName, settings);
            }};
}
