#pragma once
// The media player of the program: the decoding runs in the media host, a process of its
// own (brindlecot-media-host) started for the player's first source and ended with the
// player, so that what GStreamer and Qt Multimedia load goes with it. The state the player
// reads at once (status, duration, position, playing, picture) is kept here from the host's
// reports; a command shows its effect here at once, as the host's player shows it there,
// and reports the host sent before it took the command are passed over. A host that can't
// start or ends reports the source invalid and failed. A player left without a source ends
// its host after a moment (one that loads another video meanwhile keeps it).
#include "video/player/MediaChannel.h"
#include "video/player/MediaPlayerCore.h"
#include "video/player/VideoPicture.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class MediaHostPreparation;
class QProcess;
class QTimer;

class HostedMediaPlayerCore final : public QObject, public MediaPlayerCore {
public:
    // How long a host stays with a player that has no source.
    static constexpr std::chrono::milliseconds idleHost{5000};

    // `hostProgram`: the host's absolute path. A host to start while `preparation` runs starts
    // once it has ended (the commands meanwhile wait in the channel).
    HostedMediaPlayerCore(QString hostProgram, Events events, std::chrono::milliseconds idle = idleHost,
                          MediaHostPreparation* preparation = nullptr);
    ~HostedMediaPlayerCore() override;

    void setSource(const QUrl& url) override;
    // Starts a host where none runs, for a source that is on its way: it opens the media
    // framework and its decoders meanwhile, and ends after `idle` if no source comes.
    void prepare();
    void play(double rate) override;
    void pause() override;
    void setPosition(qint64 ms) override;
    Status status() const override { return m_status; }
    qint64 duration() const override { return m_duration; }
    qint64 position() const override { return m_position; }
    bool hasVideo() const override { return m_hasVideo; }
    bool isPlaying() const override { return m_playing; }
    QSize videoSize() const override { return m_size; }
    // A VideoPictureWidget or VideoPictureItem; it shows the newest picture at once.
    void setVideoOutput(QObject* output) override;

    // The host's process id while one runs; 0 otherwise (also while it waits for the preparation).
    qint64 hostProcessId() const;
    // Whether a host waits for the preparation to end before it starts.
    bool waitsForPreparation() const { return m_waiting; }

private:
    bool startHost();
    void endHost();
    void hostEnded(const char* why);
    quint64 command(mediachannel::Message message);
    void received(const mediachannel::Message& message);
    void takeState(const mediachannel::Message& message);
    void takePictures(const mediachannel::Message& message);
    void takeFrame(const mediachannel::Message& message);
    // Sets the mirrored state and fires the events for what changed.
    struct Mirror {
        Status status;
        qint64 duration, position;
        bool hasVideo, playing;
        QSize size;
    };
    Mirror mirror() const { return {m_status, m_duration, m_position, m_hasVideo, m_playing, m_size}; }
    void announce(const Mirror& before);
    void fire(const std::function<void()>& event) const {
        if (event)
            event();
    }

    QString m_program;
    Events m_events;
    QPointer<MediaHostPreparation> m_preparation;
    bool m_waiting = false;
    int m_waitingHostEnd = -1; // the host's end of the channel, kept until it starts
    QTimer* m_idle;
    QProcess* m_process = nullptr;
    MediaChannel* m_channel = nullptr;
    bool m_hostDead = false;

    quint64 m_seq = 0;
    quint64 m_sourceSeq = 0; // reports before the newest source are of an older one
    quint64 m_seekSeq = 0;   // positions before the newest seek are passed over
    quint64 m_playSeq = 0;   // as are playing states before the newest play or pause
    bool m_hasSource = false;

    Status m_status = Status::empty;
    qint64 m_duration = 0;
    qint64 m_position = 0;
    bool m_hasVideo = false;
    bool m_playing = false;
    QSize m_size;

    QPointer<QObject> m_output;
    std::shared_ptr<SharedPictures> m_pictures;
    VideoPicture m_current;
    quint32 m_currentGeneration = 0;
    quint32 m_currentSlot = 0;
    bool m_holding = false; // the current picture's slot is held for it
};
