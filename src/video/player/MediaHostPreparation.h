#pragma once
// The media framework made ready beside the first window, not in the first video's wait.
// GStreamer keeps a registry of its plug-ins in the user's cache folder and builds it again,
// scanning every plug-in (seconds), when it finds none or an older one (a first start, an
// update of GStreamer's packages). The media host, started for each video, would then pay it
// at the first video's open. The preparation runs the host once with --prepare, a process of
// its own at the lowest priority (the window goes first), which opens GStreamer, writes the
// registry and ends. A host to start while it still runs waits for its end instead of
// scanning the plug-ins a second time beside it.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QProcess;
class QWidget;

class MediaHostPreparation : public QObject {
    Q_OBJECT
public:
    // The host beside the installed program, else the one this build made: a fixed path, never
    // one looked up in PATH or the working folder.
    static QString hostProgram();
    // The program's own, for hostProgram().
    static MediaHostPreparation& shared();
    explicit MediaHostPreparation(QString program, QObject* parent = nullptr);
    ~MediaHostPreparation() override;

    // Starts the preparation, once: a later call (or one after it ended) does nothing.
    void start();
    // Starts it `delay` after `window` has painted its first frame.
    void startAfterFirstPaint(QWidget* window, std::chrono::milliseconds delay);
    bool started() const { return m_started; }
    bool running() const { return m_process != nullptr; }

    // Calls `then` once no preparation runs: at once when none runs, else when it ends (however
    // it ended); never when `context` is gone by then.
    void whenIdle(QObject* context, std::function<void()> then);

    // The argument that makes the host prepare and end.
    static constexpr const char* prepareArgument = "--prepare";

signals:
    void finished();

private:
    void ended();

    QString m_program;
    QProcess* m_process = nullptr;
    bool m_started = false;
};
