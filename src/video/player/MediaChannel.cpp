/*
 * Carries messages and file descriptors between the program and the media host over a stream
 * socket. send encodes a message behind a length prefix and queues it, and flush writes what the
 * socket takes, waiting on the write notifier for the rest. On the other end readReady collects
 * bytes, Framer cuts them back into payloads, and decode checks a payload before received is
 * emitted. Framing or content that does not hold, a socket error or the peer's end goes through
 * fail, which closes the channel and reports closed.
 */
#include "video/player/MediaChannel.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mediachannel {

namespace {

// HostedMediaPlayerCore casts the number straight to its Status, so decode must turn down anything
// above this.
constexpr quint8 kLastStatus = 6; // MediaPlayerCore::Status::invalid

// Relies on the order of Kind: what the host receives is numbered below state, what it sends from
// state on.
bool toHost(Kind kind) {
    return quint8(kind) < quint8(Kind::state);
}

// QDataStream takes any non-zero byte as true, and writes true back as 1: a flag is 0 or 1,
// so that what is taken is what would be sent.
bool readFlag(QDataStream& in, bool& flag) {
    quint8 byte = 0;
    in >> byte;
    flag = byte == 1;
    return byte <= 1;
}

bool known(quint8 kind) {
    return (kind >= quint8(Kind::setSource) && kind <= quint8(Kind::release)) ||
           (kind >= quint8(Kind::state) && kind <= quint8(Kind::failed));
}

} // namespace

QByteArray encode(const Message& m) {
    // Room for the length, filled in at the end when the size is known; Append keeps the stream
    // from writing over it. The length leaves itself out: watch has a kind byte and a flag byte,
    // so its length is 2 and the whole 6 bytes.
    QByteArray bytes(4, '\0');
    {
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(m.kind);
        switch (m.kind) {
        case Kind::setSource:
            out << m.seq << m.url.toEncoded();
            break;
        case Kind::play:
            out << m.seq << m.rate;
            break;
        case Kind::pause:
            out << m.seq;
            break;
        case Kind::seek:
            out << m.seq << m.ms;
            break;
        case Kind::watch:
            out << m.on;
            break;
        case Kind::release:
            out << m.generation << m.slot;
            break;
        case Kind::state:
            out << m.seq << m.status << m.duration << m.position << m.hasVideo << m.playing
                << qint32(m.size.width()) << qint32(m.size.height());
            break;
        case Kind::pictures:
            out << m.generation << m.count << m.slotBytes;
            break;
        case Kind::frame:
            out << m.generation << m.slot << m.width << m.height << m.bytesPerLine << m.format << m.timeUs;
            break;
        case Kind::failed:
            out << m.seq;
            break;
        }
    }
    qToBigEndian(quint32(bytes.size() - 4), bytes.data());
    return bytes;
}

std::optional<Message> decode(const QByteArray& payload, Direction direction) {
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint8 kind = 0;
    in >> kind;
    if (in.status() != QDataStream::Ok || !known(kind) ||
        toHost(Kind(kind)) != (direction == Direction::toHost))
        return std::nullopt;
    Message m;
    m.kind = Kind(kind);
    bool valid = true;
    switch (m.kind) {
    case Kind::setSource: {
        QByteArray url;
        in >> m.seq >> url;
        valid = url.size() <= kMaxURL;
        m.url = QUrl::fromEncoded(url, QUrl::StrictMode);
        // The address as the program would send it must read as the same address again: one
        // that does not ("fil####e:///…") is not one the program sent.
        valid = valid && (url.isEmpty() ||
                          (m.url.isValid() && QUrl::fromEncoded(m.url.toEncoded(), QUrl::StrictMode) == m.url));
        break;
    }
    case Kind::play:
        in >> m.seq >> m.rate;
        valid = std::isfinite(m.rate) && m.rate > 0 && m.rate <= 16;
        break;
    case Kind::pause:
        in >> m.seq;
        break;
    case Kind::seek:
        in >> m.seq >> m.ms;
        valid = m.ms >= 0;
        break;
    case Kind::watch:
        valid = readFlag(in, m.on);
        break;
    case Kind::release:
        in >> m.generation >> m.slot;
        break;
    case Kind::state: {
        qint32 width = 0, height = 0;
        in >> m.seq >> m.status >> m.duration >> m.position;
        const bool flags = readFlag(in, m.hasVideo) && readFlag(in, m.playing);
        in >> width >> height;
        m.size = QSize(width, height);
        // -1 by -1 is what a default QSize holds and stands for no size; 0 by 0, or just one side
        // of -1, is refused.
        valid =
            flags && m.status <= kLastStatus && m.duration >= 0 && m.position >= 0 &&
            ((width == -1 && height == -1) || (width > 0 && height > 0 && quint32(width) <= kMaxPictureSide &&
                                               quint32(height) <= kMaxPictureSide));
        break;
    }
    case Kind::pictures:
        in >> m.generation >> m.count >> m.slotBytes;
        valid = m.count >= 1 && m.count <= kMaxSlots && m.slotBytes > 0 &&
                m.slotBytes <= quint64(kMaxPictureSide) * kMaxPictureSide * 4;
        break;
    case Kind::frame:
        in >> m.generation >> m.slot >> m.width >> m.height >> m.bytesPerLine >> m.format >> m.timeUs;
        // Dividing the stride rather than multiplying the width keeps the test free of overflow. A
        // width of 100 needs at least 400 bytes per line; 402 is refused as no multiple of 4.
        valid = m.width > 0 && m.height > 0 && m.width <= kMaxPictureSide && m.height <= kMaxPictureSide &&
                m.bytesPerLine / 4 >= m.width && m.bytesPerLine % 4 == 0;
        break;
    case Kind::failed:
        in >> m.seq;
        break;
    }
    // A short payload shows in the stream's status, bytes left over in atEnd: a message must fill
    // its payload exactly.
    if (!valid || in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return m;
}

// Takes one message per call; the caller repeats until it gets more. Once broken it stays broken,
// since after a bad length the start of the next message can't be found.
Framer::Next Framer::next(QByteArray* payload) {
    if (m_broken)
        return Next::broken;
    if (m_buffer.size() < 4)
        return Next::more;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length == 0 || length > kMaxMessage) {
        m_broken = true;
        m_buffer.clear();
        return Next::broken;
    }
    if (quint64(m_buffer.size()) < 4 + quint64(length))
        return Next::more;
    *payload = m_buffer.mid(4, length);
    m_buffer.remove(0, 4 + length);
    return Next::message;
}

} // namespace mediachannel

using namespace mediachannel;

namespace {
// Descriptors a peer may have passed and the reader not yet taken: past this, they are closed.
constexpr size_t kMaxHeldDescriptors = 4;
} // namespace

// Takes over fd and closes it in close. A negative one makes a channel that is closed from the
// start: send then returns false.
MediaChannel::MediaChannel(int fd, Direction incoming, QObject* parent)
    : QObject(parent), m_fd(fd), m_incoming(incoming) {
    if (m_fd < 0)
        return;
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_reading = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_reading, &QSocketNotifier::activated, this, &MediaChannel::readReady);
    m_writing = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
    // A socket with room counts as writable, so the write notifier is on only while flush has
    // bytes left; otherwise it would keep firing.
    m_writing->setEnabled(false);
    connect(m_writing, &QSocketNotifier::activated, this, &MediaChannel::flush);
}

MediaChannel::~MediaChannel() {
    close();
}

// Emits nothing, unlike fail, and may be called again. The notifiers go before the socket does, as
// they must not watch a closed descriptor, whose number may be reused.
void MediaChannel::close() {
    if (m_reading)
        m_reading->setEnabled(false);
    if (m_writing)
        m_writing->setEnabled(false);
    delete m_reading;
    delete m_writing;
    m_reading = m_writing = nullptr;
    for (const Outgoing& out : m_out)
        if (out.fd >= 0)
            ::close(out.fd);
    m_out.clear();
    for (const int fd : m_descriptors)
        ::close(fd);
    m_descriptors.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void MediaChannel::fail() {
    if (m_fd < 0)
        return;
    // Closed first, so that a listener finds the channel already down; the test above makes closed
    // come just once.
    close();
    emit closed();
}

bool MediaChannel::send(const Message& message, int passFd) {
    if (m_fd < 0)
        return false;
    Outgoing out;
    out.bytes = encode(message);
    if (passFd >= 0) {
        // A duplicate is queued, so the caller keeps its own descriptor and may close it at once.
        out.fd = ::fcntl(passFd, F_DUPFD_CLOEXEC, 0);
        if (out.fd < 0)
            return false;
    }
    m_out.push_back(std::move(out));
    flush();
    return m_fd >= 0;
}

// Descriptors come out in the order they arrived, and the caller has to close what it takes.
int MediaChannel::takeDescriptor() {
    if (m_descriptors.empty())
        return -1;
    const int fd = m_descriptors.front();
    m_descriptors.pop_front();
    return fd;
}

void MediaChannel::flush() {
    while (m_fd >= 0 && !m_out.empty()) {
        Outgoing& out = m_out.front();
        iovec part{out.bytes.data() + out.sent, size_t(out.bytes.size() - out.sent)};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        // The descriptor is attached to the first write alone; if that write finds no room, out.fd
        // is still set and the next try attaches it again.
        if (out.fd >= 0 && out.sent == 0) {
            header.msg_control = control;
            header.msg_controllen = sizeof(control);
            cmsghdr* passed = CMSG_FIRSTHDR(&header);
            passed->cmsg_level = SOL_SOCKET;
            passed->cmsg_type = SCM_RIGHTS;
            passed->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(passed), &out.fd, sizeof(int));
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would by
        // default end the process.
        const ssize_t written = ::sendmsg(m_fd, &header, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_writing->setEnabled(true);
                return;
            }
            // fail empties the queue, so out must not be touched after it.
            fail();
            return;
        }
        if (out.fd >= 0) { // the descriptor went with the first bytes
            ::close(out.fd);
            out.fd = -1;
        }
        out.sent += written;
        if (out.sent == out.bytes.size())
            m_out.pop_front();
    }
    if (m_writing)
        m_writing->setEnabled(false);
}

void MediaChannel::readReady() {
    const QPointer<MediaChannel> alive(this);
    char buffer[16 * 1024];
    while (m_fd >= 0) {
        iovec part{buffer, sizeof(buffer)};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        const ssize_t got = ::recvmsg(m_fd, &header, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            fail();
            return;
        }
        // Descriptors are stored before the bytes are framed, so a listener can take the one that
        // came with a pictures message from within received.
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                // Just the program's side keeps descriptors, at most 4 waiting; the rest are
                // closed, or they would stay open in this process.
                if (m_incoming == Direction::toProgram && m_descriptors.size() < kMaxHeldDescriptors)
                    m_descriptors.push_back(fd);
                else
                    ::close(fd);
            }
        }
        if (got == 0) {
            fail();
            return;
        }
        m_framer.append(buffer, got);
        QByteArray payload;
        for (;;) {
            const Framer::Next next = m_framer.next(&payload);
            if (next == Framer::Next::more)
                break;
            const std::optional<Message> message =
                next == Framer::Next::message ? decode(payload, m_incoming) : std::nullopt;
            if (!message) {
                fail();
                return;
            }
            emit received(*message);
            // A listener may have deleted or closed the channel; alive is tested first since m_fd
            // can't be read once the object is gone.
            if (!alive || m_fd < 0)
                return;
        }
    }
}
