// The media host: one player for the program that started it, over the channel at
// descriptor 3 (MediaChannel.h). It plays what it is told, reports what the player reports,
// and draws every picture the program wants into shared memory: two or three slots of the
// picture's size in one sealed memfd, a slot drawn into again only once the program has
// moved on to a later one. It ends when the channel closes, and with the program.
#include "video/player/MediaChannel.h"
#include "video/player/QtMediaPlayerCore.h"

#include "platform/FreedMemory.h"
#include "platform/MediaDeviceProviders.h"

#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace mediachannel;

namespace {

constexpr int kChannelFd = 3;
constexpr quint32 kSlots = 3;

// The plug-ins a video's pipeline loads here (the file and stream sources and demuxers, the
// parsers and decoders, the converters, the sound sinks tried), loaded before the first
// source: the decoders' plug-in alone maps over a hundred libraries, which the host then does
// while the program still asks for the video's address. One that is missing is passed over.
// Never JACK's or OpenAL's: loading one would give its elements back the ranks the player
// took from them (MediaDeviceProviders::unusedSound).
constexpr std::array<const char*, 15> kPlaybackPlugins = {
    "coreelements", "playback", "typefindfunctions", "soup", "adaptivedemux2", "hls", "isomp4", "videoparsersbad",
    "audioparsers", "libav", "videoconvertscale", "audioconvert", "audioresample", "volume", "autodetect"};

void loadPlaybackPlugins() {
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    if (!gst.load())
        return;
    using Load = void* (*)(const char*);
    using Unref = void (*)(void*);
    const auto load = reinterpret_cast<Load>(gst.resolve("gst_plugin_load_by_name"));
    const auto unref = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
    if (!load || !unref)
        return;
    for (const char* name : kPlaybackPlugins)
        if (void* plugin = load(name))
            unref(plugin);
}

// The forms the program paints as they are (four bytes a pixel); others are converted.
bool handedOver(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBX8888 ||
           format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied;
}

class MediaHost : public QObject {
public:
    MediaHost() : m_channel(kChannelFd, Direction::toHost) {
        // The program has gone: nothing here outlives it, and tearing the pipeline and
        // GStreamer down on the way out would only cost time (and could wait on its threads).
        QObject::connect(&m_channel, &MediaChannel::closed, [] {
            std::fflush(stderr);
            ::_exit(0);
        });
        QObject::connect(&m_channel, &MediaChannel::received, this,
                         [this](const Message& m) { received(m); });
        MediaPlayerCore::Events events;
        const auto report = [this] { reportSoon(); };
        events.statusChanged = events.durationChanged = events.positionChanged = events.playingChanged =
            events.videoSizeChanged = report;
        events.failed = [this] {
            Message failed;
            failed.kind = Kind::failed;
            failed.seq = m_ack;
            m_channel.send(failed);
        };
        m_core = makeQtMediaPlayerCore(std::move(events));
        m_core->setVideoOutput(&m_pictures);
        // Pictures are drawn after the sink has delivered them, not inside its delivery.
        QObject::connect(&m_pictures, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_pending = frame;
            if (!std::exchange(m_drawQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_drawQueued = false;
                        draw();
                    },
                    Qt::QueuedConnection);
        });
    }

    ~MediaHost() override {
        m_core.reset();
        unmap();
    }

private:
    void received(const Message& m) {
        switch (m.kind) {
        case Kind::setSource: {
            const bool ended = m_hadSource && m.url.isEmpty();
            m_hadSource = !m.url.isEmpty();
            m_ack = m.seq;
            m_pending = QVideoFrame();
            m_core->setSource(m.url);
            // No source after one: its pipeline has ended, and its picture buffers with it.
            if (ended)
                FreedMemory::giveBack();
            break;
        }
        case Kind::play:
            m_ack = m.seq;
            m_core->play(m.rate);
            break;
        case Kind::pause:
            m_ack = m.seq;
            m_core->pause();
            break;
        case Kind::seek:
            m_ack = m.seq;
            m_core->setPosition(m.ms);
            break;
        case Kind::watch:
            m_watched = m.on;
            draw();
            return;
        case Kind::release:
            if (m.generation == m_generation && m.slot < kSlots) {
                m_busy[m.slot] = false;
                draw();
            }
            return;
        default:
            return;
        }
        report();
    }

    // The player's reports come in bursts (status, duration and size together): one message.
    void reportSoon() {
        if (!std::exchange(m_reportQueued, true))
            QMetaObject::invokeMethod(
                this, [this] { report(); }, Qt::QueuedConnection);
    }

    void report() {
        m_reportQueued = false;
        Message state;
        state.kind = Kind::state;
        state.seq = m_ack;
        state.status = quint8(m_core->status());
        state.duration = std::max<qint64>(0, m_core->duration());
        state.position = std::max<qint64>(0, m_core->position());
        state.hasVideo = m_core->hasVideo();
        state.playing = m_core->isPlaying();
        const QSize size = m_core->videoSize();
        if (size.isValid() && quint32(size.width()) <= kMaxPictureSide &&
            quint32(size.height()) <= kMaxPictureSide)
            state.size = size;
        m_channel.send(state);
    }

    // The newest picture into a free slot, when the program wants pictures and has one free.
    void draw() {
        if (!m_watched || !m_pending.isValid())
            return;
        int slot = -1;
        for (quint32 i = 0; i < kSlots && m_data; ++i)
            if (!m_busy[i]) {
                slot = int(i);
                break;
            }
        // A picture of the size before fits the slots there are.
        if (slot < 0 && m_data && m_pending.size() == m_frameSize)
            return; // all slots read or on their way: the newest picture waits for one
        m_frameSize = m_pending.size();
        QImage image = m_pending.toImage(); // turned upright where the stream says so
        const qint64 timeUs = m_pending.startTime();
        m_pending = QVideoFrame();
        if (image.isNull() || quint32(image.width()) > kMaxPictureSide ||
            quint32(image.height()) > kMaxPictureSide)
            return;
        if (!handedOver(image.format()))
            image = image.convertToFormat(QImage::Format_RGB32);
        const qsizetype line = qsizetype(image.width()) * 4;
        const quint64 needed = quint64(line) * quint64(image.height());
        if (needed != m_pictureBytes) {
            if (!remap(needed))
                return;
            slot = 0;
        } else if (slot < 0) {
            return;
        }
        uchar* into = m_data + size_t(slot) * m_slotBytes;
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(into + y * line, image.constScanLine(y), size_t(line));
        m_busy[size_t(slot)] = true;
        Message frame;
        frame.kind = Kind::frame;
        frame.generation = m_generation;
        frame.slot = quint32(slot);
        frame.width = quint32(image.width());
        frame.height = quint32(image.height());
        frame.bytesPerLine = quint32(line);
        frame.format = quint32(image.format());
        frame.timeUs = timeUs;
        m_channel.send(frame);
    }

    // New memory for pictures of `pictureBytes`; the program keeps its mapping of the old
    // memory until it has moved on.
    bool remap(quint64 pictureBytes) {
        unmap();
        const quint64 page = quint64(::sysconf(_SC_PAGESIZE));
        const quint64 slotBytes = (pictureBytes + page - 1) / page * page;
        const int fd = ::memfd_create("brindlecot-pictures", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0)
            return false;
        const quint64 bytes = slotBytes * kSlots;
        bool ready = ::ftruncate(fd, off_t(bytes)) == 0 &&
                     ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0;
        void* data =
            ready ? ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (data == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        m_data = static_cast<uchar*>(data);
        m_slotBytes = slotBytes;
        m_pictureBytes = pictureBytes;
        ++m_generation;
        m_busy.fill(false);
        Message pictures;
        pictures.kind = Kind::pictures;
        pictures.generation = m_generation;
        pictures.count = kSlots;
        pictures.slotBytes = slotBytes;
        m_channel.send(pictures, fd);
        ::close(fd);
        return true;
    }

    void unmap() {
        if (m_data)
            ::munmap(m_data, size_t(m_slotBytes * kSlots));
        m_data = nullptr;
        m_pictureBytes = 0;
    }

    MediaChannel m_channel;
    QVideoSink m_pictures; // declared before the core: destroyed after it
    std::unique_ptr<MediaPlayerCore> m_core;
    quint64 m_ack = 0; // the newest command taken
    bool m_hadSource = false;
    bool m_watched = false;
    bool m_reportQueued = false;
    bool m_drawQueued = false;
    QVideoFrame m_pending;
    QSize m_frameSize; // of the newest frame drawn
    uchar* m_data = nullptr;
    quint64 m_slotBytes = 0;
    quint64 m_pictureBytes = 0;
    quint32 m_generation = 0;
    std::array<bool, kSlots> m_busy{};
};

} // namespace

int main(int argc, char** argv) {
    // The program's preparation: GStreamer opened once, its registry read or (where it is
    // missing or older than the plug-ins) written anew, the plug-ins' files read; then the end.
    if (argc == 2 && std::strcmp(argv[1], "--prepare") == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!MediaDeviceProviders::openGStreamer())
            return 1;
        loadPlaybackPlugins();
        return 0;
    }
    // Dies with the program that started it (also set as it was started: this closes the
    // gap of a program that ended before).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3 || std::strcmp(argv[1], "--parent") != 0 || std::to_string(::getppid()) != argv[2])
        return 2;
    if (::fcntl(kChannelFd, F_GETFD) < 0)
        return 2;
    // Before any thread exists: the decoding threads' buffers go back as they are freed.
    FreedMemory::boundAllocator();
    // No window: the pictures go to the program.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MediaHost host;
    // Before the first command is read.
    loadPlaybackPlugins();
    return app.exec();
}
