/*
 * Runs the media host once in a child process and tells waiting callers when it has ended. start()
 * launches it, directly or through a paint filter on a window, and ended() clears the process
 * pointer and emits finished(), which releases the callers held by whenIdle(). The pointer doubles
 * as the running state, while a separate flag keeps the start to one.
 */
#include "video/player/MediaHostPreparation.h"

#include "MediaHostPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

QString MediaHostPreparation::hostProgram() {
    // Worked out at the first call and kept, so that call belongs after the QCoreApplication
    // exists: before it, the build path is chosen for the whole run.
    static const QString program = [] {
        if (QCoreApplication::instance()) {
            const QFileInfo installed(
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brindlecot-media-host")));
            if (installed.isFile() && installed.isExecutable())
                return installed.absoluteFilePath();
        }
        return QStringLiteral(BC_MEDIA_HOST_BUILD_PATH);
    }();
    return program;
}

MediaHostPreparation& MediaHostPreparation::shared() {
    static MediaHostPreparation* preparation = new MediaHostPreparation(hostProgram()); // lives with the program
    return *preparation;
}

MediaHostPreparation::MediaHostPreparation(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)) {}

MediaHostPreparation::~MediaHostPreparation() {
    if (m_process) {
        // Disconnected first, so that the kill does not call ended() on an object being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void MediaHostPreparation::start() {
    // The flag is set before the path is checked: a path that is refused uses up the one start
    // too, and whenIdle() then calls at once.
    if (std::exchange(m_started, true))
        return;
    // Our own binary at its fixed path (as the host's start checks it), its argument as data.
    if (m_program.isEmpty() || !m_program.startsWith(QLatin1Char('/')))
        return;
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments({QString::fromLatin1(prepareArgument)});
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In the child: the lowest priority, so that the window and the program's own start run
    // first, and death with this process.
    m_process->setChildProcessModifier([] {
        ::setpriority(PRIO_PROCESS, 0, 19);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    connect(m_process, &QProcess::finished, this, [this] { ended(); });
    // A program that fails to start never emits finished, so its error has to end the preparation.
    // A crash reports both ways, and ended() ignores the second.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            ended();
    });
    m_process->start();
}

void MediaHostPreparation::startAfterFirstPaint(QWidget* window, std::chrono::milliseconds delay) {
    if (!window) {
        start();
        return;
    }
    // Watches the window's paints until the first one has ended.
    class FirstPaint : public QObject {
    public:
        // The window owns the filter: if it goes before the delay is over, the timer goes too and
        // nothing starts.
        FirstPaint(MediaHostPreparation* preparation, QWidget* window, std::chrono::milliseconds delay)
            : QObject(window), m_preparation(preparation), m_delay(delay) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            // The filter sees the event before the window handles it, so even a delay of 0 fires
            // only after this paint, from the event loop.
            if (event->type() == QEvent::Paint && !m_seen) {
                m_seen = true;
                QTimer::singleShot(m_delay, this, [this] {
                    if (m_preparation)
                        m_preparation->start();
                    deleteLater();
                });
            }
            return false;
        }

    private:
        QPointer<MediaHostPreparation> m_preparation;
        std::chrono::milliseconds m_delay;
        bool m_seen = false;
    };
    window->installEventFilter(new FirstPaint(this, window, delay));
}

void MediaHostPreparation::whenIdle(QObject* context, std::function<void()> then) {
    if (!m_process) {
        then();
        return;
    }
    // Shared because the connection is known only after connect() returns, yet the lambda must cut
    // it to run once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &MediaHostPreparation::finished, context, [connection, then = std::move(then)] {
        QObject::disconnect(*connection);
        then();
    });
}

void MediaHostPreparation::ended() {
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->deleteLater();
    // Cleared before the signal, so that a listener finds running() false. The process is deleted
    // later because this runs inside its own signal.
    m_process = nullptr;
    emit finished();
}
