#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

static_assert(QuitSignals::signalNumbers[0] == SIGTERM && QuitSignals::signalNumbers[1] == SIGINT &&
              QuitSignals::signalNumbers[2] == SIGHUP);

namespace {

// The handler may only write: the byte wakes the event loop through the other end.
int g_quitWriteEnd = -1;

void onQuitSignal(int number) {
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_quitWriteEnd, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit)) {
    int ends[2];
    if (g_quitWriteEnd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return; // the default actions stay
    g_quitWriteEnd = ends[1];
    m_notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::received);
    for (const int number : signalNumbers) {
        // A signal ignored from the start stays ignored (SIGINT for a program a shell started
        // in the background, SIGHUP under nohup).
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    if (!m_notifier)
        return;
    for (const int number : signalNumbers) {
        struct sigaction now {};
        if (::sigaction(number, nullptr, &now) == 0 && now.sa_handler == onQuitSignal)
            ::signal(number, SIG_DFL);
    }
    const int readEnd = int(m_notifier->socket());
    delete m_notifier;
    ::close(readEnd);
    ::close(g_quitWriteEnd);
    g_quitWriteEnd = -1;
}

void QuitSignals::received() {
    char bytes[16];
    while (::read(int(m_notifier->socket()), bytes, sizeof bytes) > 0) {
    }
    // A second signal while the first quit runs asks for nothing more.
    if (m_quitting)
        return;
    m_quitting = true;
    if (m_quit)
        m_quit();
}
