// The default audio input through Qt Multimedia; part of the speech engines' library,
// so that the program links no Qt Multimedia of its own.
#include "platform/speech/AudioInput.h"

#include "platform/speech/SpeechLibrary.h"

#include "platform/MediaDeviceProviders.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

namespace speech {

// Shared between the caller's thread and the capture thread without a lock: start and stop touch
// the source only inside blocking calls, so one side waits while the other works.
struct QtAudioInput::Capture {
    QAudioDevice device;
    QAudioFormat format;
    QThread thread;
    QObject* context = nullptr;     // lives on `thread`
    QAudioSource* source = nullptr; // lives on `thread`
};

QtAudioInput::QtAudioInput() : m_capture(std::make_unique<Capture>()) {
    MediaDeviceProviders::leaveOutUnused(); // before the first Qt Multimedia object
    m_capture->device = QMediaDevices::defaultAudioInput();
    if (!m_capture->device.isNull())
        m_capture->format = m_capture->device.preferredFormat();
}

QtAudioInput::~QtAudioInput() {
    stop();
}

QAudioFormat QtAudioInput::format() {
    if (m_capture->device.isNull() || !m_capture->format.isValid())
        throw SpeechError(noMicrophoneMessage());
    return m_capture->format;
}

void QtAudioInput::start(Tap tap) {
    const QAudioFormat fmt = format();
    // Comes after format(), so a missing microphone throws before a capture already running is
    // disturbed.
    stop();
    Capture& c = *m_capture;
    c.context = new QObject;
    c.context->moveToThread(&c.thread);
    c.thread.setObjectName(QStringLiteral("audio capture"));
    c.thread.start();
    bool started = false;
    // The caller waits here, which keeps the references to `c` and `started` valid. `tap` later
    // runs on the capture thread, so calling start or stop from inside it would deadlock on this
    // kind of call.
    QMetaObject::invokeMethod(
        c.context,
        [&c, fmt, &started, tap = std::move(tap)] {
            c.source = new QAudioSource(c.device, fmt, c.context);
            // About 4,096 frames per buffer.
            c.source->setBufferSize(fmt.bytesForFrames(4096));
            QIODevice* io = c.source->start();
            if (!io || c.source->error() != QAudio::NoError)
                return;
            // With `context` as receiver the reads run on the capture thread, and the connection
            // ends when stop deletes it.
            QObject::connect(io, &QIODevice::readyRead, c.context, [io, tap] {
                const QByteArray bytes = io->readAll();
                if (!bytes.isEmpty())
                    tap(std::span<const char>(bytes.constData(), size_t(bytes.size())), hostClockNs());
            });
            started = true;
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        // The thread already runs at this point, so a failed start has to be taken down like a
        // working one.
        stop();
        throw SpeechError(QStringLiteral("The microphone can’t be started."));
    }
}

void QtAudioInput::stop() {
    Capture& c = *m_capture;
    if (!c.thread.isRunning())
        return;
    QMetaObject::invokeMethod(
        c.context,
        [&c] {
            if (c.source)
                c.source->stop();
            // Must happen on the thread the objects live on, hence before quit() ends its event
            // loop.
            delete c.context; // takes the source with it
            c.context = nullptr;
            c.source = nullptr;
        },
        Qt::BlockingQueuedConnection);
    c.thread.quit();
    c.thread.wait();
}

} // namespace speech
