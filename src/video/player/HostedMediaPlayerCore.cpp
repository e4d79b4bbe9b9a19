#include "video/player/HostedMediaPlayerCore.h"
#include "video/player/MediaHostPreparation.h"

#include <QProcess>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mediachannel;

namespace {
// Where the host finds its end of the channel.
constexpr int kHostChannelFd = 3;
} // namespace

HostedMediaPlayerCore::HostedMediaPlayerCore(QString hostProgram, Events events,
                                             std::chrono::milliseconds idle, MediaHostPreparation* preparation)
    : m_program(std::move(hostProgram)), m_events(std::move(events)), m_preparation(preparation),
      m_idle(new QTimer(this)) {
    m_idle->setSingleShot(true);
    m_idle->setInterval(idle);
    QObject::connect(m_idle, &QTimer::timeout, this, [this] {
        if (m_hasSource)
            return;
        // Nothing of the host is shown any longer: the surface keeps its picture in memory of
        // its own, and the shared memory goes with the host.
        if (VideoPictureTarget* target = VideoPictureTarget::of(m_output);
            target && !target->picture().isNull())
            target->showPicture(target->picture().detached());
        m_current = VideoPicture();
        m_pictures.reset();
        endHost();
    });
}

HostedMediaPlayerCore::~HostedMediaPlayerCore() {
    // A surface that outlives the player keeps its last picture in memory of its own.
    if (VideoPictureTarget* target = VideoPictureTarget::of(m_output); target && !target->picture().isNull())
        target->showPicture(target->picture().detached());
    endHost();
}

qint64 HostedMediaPlayerCore::hostProcessId() const {
    return m_process && !m_hostDead ? m_process->processId() : 0;
}

bool HostedMediaPlayerCore::startHost() {
    endHost();
    m_hostDead = false;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        m_hostDead = true;
        return false;
    }
    m_channel = new MediaChannel(ends[0], Direction::toProgram, this);
    QObject::connect(m_channel, &MediaChannel::received, this, [this](const Message& m) { received(m); });
    QObject::connect(m_channel, &MediaChannel::closed, this, [this] { hostEnded("its channel closed"); });
    m_process = new QProcess(this);
    // Our own binary at its fixed path, its arguments as data (no shell, nothing from PATH).
    m_process->setProgram(m_program);
    m_process->setArguments({QStringLiteral("--parent"), QString::number(::getpid())});
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int hostEnd = ends[1];
    // In the child, before it runs the host: its end of the channel where the host looks
    // for it, and death with this process.
    m_process->setChildProcessModifier([hostEnd] {
        if (hostEnd == kHostChannelFd)
            ::fcntl(hostEnd, F_SETFD, 0);
        else
            ::dup2(hostEnd, kHostChannelFd);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    QObject::connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            hostEnded(error == QProcess::FailedToStart ? "it did not start" : "it crashed");
    });
    QObject::connect(m_process, &QProcess::finished, this, [this] { hostEnded("it ended"); });
    if (m_program.isEmpty() || !m_program.startsWith(QLatin1Char('/'))) {
        ::close(hostEnd);
        hostEnded("its path is not absolute");
        return false;
    }
    if (m_preparation && m_preparation->running()) {
        // The commands wait in the channel meanwhile; the host's end of it stays open here
        // until the host has it.
        m_waiting = true;
        m_waitingHostEnd = hostEnd;
        QProcess* process = m_process;
        m_preparation->whenIdle(process, [this, process] {
            if (process != m_process || !m_waiting)
                return;
            m_waiting = false;
            process->start();
            ::close(std::exchange(m_waitingHostEnd, -1));
        });
    } else {
        m_process->start();
        ::close(hostEnd);
    }
    if (m_hostDead)
        return false;
    Message watch;
    watch.kind = Kind::watch;
    watch.on = VideoPictureTarget::of(m_output) != nullptr;
    m_channel->send(watch);
    return !m_hostDead;
}

void HostedMediaPlayerCore::endHost() {
    m_waiting = false;
    if (m_waitingHostEnd >= 0)
        ::close(std::exchange(m_waitingHostEnd, -1));
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->close();
        m_channel->deleteLater();
        m_channel = nullptr;
    }
    if (m_process) {
        m_process->disconnect(this);
        // Its channel closed, the host would end by itself; nothing of it is kept, so it is
        // ended at once.
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
        m_process->deleteLater();
        m_process = nullptr;
    }
    m_holding = false;
}

void HostedMediaPlayerCore::hostEnded(const char* why) {
    if (m_hostDead)
        return;
    m_hostDead = true;
    qWarning("The media host %s stopped serving its player: %s", qPrintable(m_program), why);
    if (m_channel)
        m_channel->close();
    if (!m_hasSource)
        return;
    const Mirror before = mirror();
    m_status = Status::invalid;
    m_playing = false;
    announce(before);
    fire(m_events.failed);
}

quint64 HostedMediaPlayerCore::command(Message message) {
    message.seq = ++m_seq;
    if (m_channel && !m_hostDead)
        m_channel->send(message);
    return message.seq;
}

void HostedMediaPlayerCore::setSource(const QUrl& url) {
    const Mirror before = mirror();
    m_hasSource = !url.isEmpty();
    m_status = url.isEmpty() ? Status::empty : Status::loading;
    m_duration = 0;
    m_position = 0;
    m_hasVideo = false;
    m_playing = false;
    m_size = QSize(); // as the player forgets it: no event
    if (url.isEmpty())
        m_idle->start();
    else
        m_idle->stop();
    const bool hostless = !m_channel || m_hostDead;
    if (url.isEmpty() && hostless) {
        m_sourceSeq = m_seekSeq = m_playSeq = ++m_seq;
        announce(before);
        return;
    }
    if (hostless) {
        // A host that can't start is reported here, once.
        m_hasSource = false;
        const bool started = startHost();
        m_hasSource = true;
        if (!started) {
            m_status = Status::invalid;
            announce(before);
            fire(m_events.failed);
            return;
        }
    }
    Message message;
    message.kind = Kind::setSource;
    message.url = url;
    m_sourceSeq = m_seekSeq = m_playSeq = command(message);
    announce(before);
}

void HostedMediaPlayerCore::prepare() {
    if (m_hasSource || (m_channel && !m_hostDead))
        return;
    m_idle->start();
    // A host that can't start says so when the source comes.
    if (!startHost())
        endHost();
}

void HostedMediaPlayerCore::play(double rate) {
    const Mirror before = mirror();
    Message message;
    message.kind = Kind::play;
    message.rate = rate;
    m_playSeq = command(message);
    if (m_hasSource && !m_hostDead)
        m_playing = true;
    announce(before);
}

// A player stopped at its end stays there (the host's player does the same).
void HostedMediaPlayerCore::pause() {
    const Mirror before = mirror();
    Message message;
    message.kind = Kind::pause;
    m_playSeq = command(message);
    m_playing = false;
    announce(before);
}

void HostedMediaPlayerCore::setPosition(qint64 ms) {
    const Mirror before = mirror();
    Message message;
    message.kind = Kind::seek;
    message.ms = std::max<qint64>(0, ms);
    m_seekSeq = command(message);
    if (m_hasSource && !m_hostDead)
        m_position = message.ms;
    announce(before);
}

void HostedMediaPlayerCore::setVideoOutput(QObject* output) {
    VideoPictureTarget* before = VideoPictureTarget::of(m_output);
    VideoPictureTarget* target = VideoPictureTarget::of(output);
    // The surface left keeps what it shows, in memory of its own: the slot goes back to the host.
    if (before && before != target && !before->picture().isNull())
        before->showPicture(before->picture().detached());
    m_output = output;
    if (target && !m_current.isNull())
        target->showPicture(m_current);
    if (m_channel && !m_hostDead && bool(before) != bool(target)) {
        Message watch;
        watch.kind = Kind::watch;
        watch.on = target != nullptr;
        m_channel->send(watch);
    }
}

void HostedMediaPlayerCore::received(const Message& m) {
    switch (m.kind) {
    case Kind::state:
        takeState(m);
        break;
    case Kind::pictures:
        takePictures(m);
        break;
    case Kind::frame:
        takeFrame(m);
        break;
    case Kind::failed:
        if (m.seq >= m_sourceSeq)
            fire(m_events.failed);
        break;
    default:
        break;
    }
}

void HostedMediaPlayerCore::takeState(const Message& m) {
    if (m.seq < m_sourceSeq)
        return; // of a source before this one
    const Mirror before = mirror();
    m_status = Status(m.status);
    m_duration = m.duration;
    m_hasVideo = m.hasVideo;
    m_size = m.size.isValid() ? m.size : QSize();
    if (m.seq >= m_seekSeq)
        m_position = m.position;
    if (m.seq >= m_playSeq)
        m_playing = m.playing;
    announce(before);
}

void HostedMediaPlayerCore::takePictures(const Message& m) {
    const int fd = m_channel ? m_channel->takeDescriptor() : -1;
    auto pictures = SharedPictures::map(fd, m.generation, m.count, m.slotBytes);
    if (!pictures) { // a host that hands over what can't be read is not talked to any longer
        hostEnded("its picture memory could not be mapped");
        return;
    }
    m_pictures = std::move(pictures);
}

void HostedMediaPlayerCore::takeFrame(const Message& m) {
    if (!m_pictures || m.generation != m_pictures->generation())
        return; // of memory since replaced
    std::optional<VideoPicture> picture =
        SharedPictures::picture(m_pictures, m.slot, m.width, m.height, m.bytesPerLine, m.format, m.timeUs);
    if (!picture) {
        hostEnded("it announced a picture that does not fit its slot");
        return;
    }
    const bool held = m_holding;
    const quint32 heldGeneration = m_currentGeneration, heldSlot = m_currentSlot;
    m_current = std::move(*picture);
    m_currentGeneration = m.generation;
    m_currentSlot = m.slot;
    m_holding = true;
    if (VideoPictureTarget* target = VideoPictureTarget::of(m_output))
        target->showPicture(m_current);
    // The slot before is read no longer: the host may draw into it again.
    if (held && m_channel && !m_hostDead) {
        Message release;
        release.kind = Kind::release;
        release.generation = heldGeneration;
        release.slot = heldSlot;
        m_channel->send(release);
    }
}

void HostedMediaPlayerCore::announce(const Mirror& before) {
    if (before.status != m_status)
        fire(m_events.statusChanged);
    if (before.duration != m_duration)
        fire(m_events.durationChanged);
    if (before.position != m_position)
        fire(m_events.positionChanged);
    if (before.playing != m_playing)
        fire(m_events.playingChanged);
    if (before.size != m_size && m_size.isValid())
        fire(m_events.videoSizeChanged);
}
