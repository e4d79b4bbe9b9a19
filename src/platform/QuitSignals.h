#pragma once
// The signals a desktop and a terminal end a program with: SIGTERM (the session's log-out,
// `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal closed). While an instance lives, each
// calls `quit` on the event loop's thread, once, instead of ending the process on the spot:
// the program then ends as its own Quit command ends it, saving what it keeps and removing
// what it made. A signal ignored when it starts stays ignored (a shell's background job,
// nohup). One instance at a time; the default actions come back when it goes.
#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
public:
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals caught.
    static constexpr int signalNumbers[] = {15 /* SIGTERM */, 2 /* SIGINT */, 1 /* SIGHUP */};

private:
    void received();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
    bool m_quitting = false;
};
