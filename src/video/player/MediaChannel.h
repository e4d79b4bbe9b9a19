#pragma once
// The channel between the program and its media host (brindlecot-media-host, the process
// that decodes the video): a Unix stream socket carrying length-prefixed messages, and
// with them the shared memory the host draws its pictures into (passed as a descriptor).
// Each message is a 32-bit length, then that many bytes: one byte naming its kind and
// the kind's fields (QDataStream, Qt 6.4's format). Nothing read from the channel is
// trusted: a length past the largest message, a kind the side does not take, a field
// out of range or bytes left over close the channel.
#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <deque>
#include <optional>

class QSocketNotifier;

namespace mediachannel {

// The largest message (a source URL is the only long field).
inline constexpr quint32 kMaxMessage = 64 * 1024;
inline constexpr int kMaxURL = 32 * 1024;
// Pictures larger than this (either side) are not shown.
inline constexpr quint32 kMaxPictureSide = 8192;
inline constexpr quint32 kMaxSlots = 4;

enum class Kind : quint8 {
    // Program to host; each carries its sequence number.
    setSource = 1,
    play,
    pause,
    seek,
    watch,   // whether pictures are wanted
    release, // the program no longer reads this slot
    // Host to program.
    state = 64, // what the player reports, after the commands up to `seq`
    pictures,   // new shared memory (its descriptor travels with this message)
    frame,      // a picture in a slot
    failed,     // the source failed, after the commands up to `seq`
};

enum class Direction { toHost, toProgram };

struct Message {
    Kind kind = Kind::state;
    quint64 seq = 0;
    // setSource
    QUrl url;
    // play
    double rate = 1;
    // seek
    qint64 ms = 0;
    // watch
    bool on = false;
    // state
    quint8 status = 0;
    qint64 duration = 0;
    qint64 position = 0;
    bool hasVideo = false;
    bool playing = false;
    QSize size;
    // pictures, frame, release
    quint32 generation = 0;
    quint32 count = 0;     // pictures: slots in the memory
    quint64 slotBytes = 0; // pictures: bytes per slot
    quint32 slot = 0;
    quint32 width = 0, height = 0, bytesPerLine = 0;
    quint32 format = 0; // QImage::Format
    qint64 timeUs = 0;  // frame: the picture's time in the video
};

// The message's bytes, its length in front.
QByteArray encode(const Message& message);
// One message's bytes (without the length); none unless they are exactly one well-formed
// message of a kind that travels in `direction`.
std::optional<Message> decode(const QByteArray& payload, Direction direction);

// Cuts a byte stream into messages.
class Framer {
public:
    enum class Next { message, more, broken };
    void append(const char* data, qsizetype size) { m_buffer.append(data, size); }
    // The next whole message's bytes; `more` until one has arrived, `broken` on a length of
    // zero or past kMaxMessage (and from then on).
    Next next(QByteArray* payload);

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace mediachannel

// One end of the channel: reads and writes without blocking on the thread it lives on.
class MediaChannel : public QObject {
    Q_OBJECT
public:
    // Takes `fd` (one end of a Unix stream socket) and reads the messages that travel in
    // `incoming`.
    MediaChannel(int fd, mediachannel::Direction incoming, QObject* parent = nullptr);
    ~MediaChannel() override;

    bool isOpen() const { return m_fd >= 0; }
    // Queues the message (with a copy of `passFd`, when given) and writes what it can.
    bool send(const mediachannel::Message& message, int passFd = -1);
    // The oldest descriptor received and not yet taken (the caller owns it); -1 when none.
    int takeDescriptor();
    // Ends the channel (no `closed` signal for it).
    void close();

Q_SIGNALS:
    void received(const mediachannel::Message& message);
    // The other end closed, the socket failed or the other end sent what is not a message.
    void closed();

private:
    void readReady();
    void flush();
    void fail();

    struct Outgoing {
        QByteArray bytes;
        int fd = -1;
        qsizetype sent = 0;
    };
    int m_fd;
    mediachannel::Direction m_incoming;
    mediachannel::Framer m_framer;
    QSocketNotifier* m_reading = nullptr;
    QSocketNotifier* m_writing = nullptr;
    std::deque<Outgoing> m_out;
    std::deque<int> m_descriptors;
};
