/*
 * Detects a blocked event loop by queuing a ping to an object living in the watched thread and
 * timing the answer from a thread of its own. When an answer is overdue, it signals the watched
 * thread to record its stack and passes the frames to the handler. The two threads share one
 * State, guarded by its mutex.
 */
#include "platform/HangWatchdog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <csignal>
#include <execinfo.h>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// The watched thread's stack is taken by a signal sent to that thread: backtrace() into a
// buffer prepared in advance, nothing else.
constexpr int kMaxHangFrames = 128;
void* g_hangFrames[kMaxHangFrames];
// -1 means that no capture has finished; the handler stores the frame count last, which tells
// captureStack() that the buffer is filled.
std::atomic<int> g_frameCount{-1};
// The buffer and count are shared by the whole process, so watchdogs take turns.
std::mutex g_captureMutex;

// A function, as SIGRTMIN is no compile-time constant in glibc.
int captureSignal() {
    return SIGRTMIN + 4;
}

void onCaptureSignal(int) {
    g_frameCount.store(::backtrace(g_hangFrames, kMaxHangFrames));
}

void installCaptureHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The first backtrace() call may load a library and allocate memory, which must not happen
        // inside a signal handler.
        void* warm[2];
        ::backtrace(warm, 2);
        struct sigaction action {};
        action.sa_handler = onCaptureSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(captureSignal(), &action, nullptr);
    });
}

QStringList captureStack(pthread_t thread) {
    std::lock_guard lock(g_captureMutex);
    g_frameCount.store(-1);
    if (::pthread_kill(thread, captureSignal()) != 0)
        return {};
    // Waits about 200 ms at most; a thread that hasn't answered by then yields an empty list.
    for (int i = 0; i < 200 && g_frameCount.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int count = g_frameCount.load();
    if (count <= 0)
        return {};
    QStringList frames;
    char** symbols = ::backtrace_symbols(g_hangFrames, count);
    for (int i = 0; i < count; ++i)
        frames.append(symbols ? QString::fromLocal8Bit(symbols[i])
                              : QStringLiteral("0x%1").arg(quintptr(g_hangFrames[i]), 0, 16));
    std::free(symbols);
    return frames;
}

} // namespace

struct HangWatchdog::State {
    Options options;
    Handler handler;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool pingOutstanding = false;
    bool reported = false;
    bool haveWatchedThread = false;
    pthread_t watchedThread{};
    std::chrono::steady_clock::time_point pingSentAt;
    QObject* beacon = nullptr;
    std::thread thread;

    // Runs on the watched thread, which is how its pthread id is learned. A hang before the first
    // answer is therefore reported without frames.
    void answered() {
        std::lock_guard lock(mutex);
        if (!haveWatchedThread) {
            watchedThread = ::pthread_self();
            haveWatchedThread = true;
        }
        pingOutstanding = false;
        reported = false;
    }

    void run(std::weak_ptr<State> self) {
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, options.interval, [&] { return stopping; });
            if (stopping)
                break;
            const auto now = std::chrono::steady_clock::now();
            if (!pingOutstanding) {
                pingOutstanding = true;
                pingSentAt = now;
                QMetaObject::invokeMethod(
                    beacon,
                    [self] {
                        if (auto state = self.lock())
                            state->answered();
                    },
                    Qt::QueuedConnection);
            } else if (!reported && now - pingSentAt >= options.threshold) {
                reported = true;
                const bool canCapture = haveWatchedThread;
                const pthread_t target = watchedThread;
                // Released because answered() needs this mutex: the watched thread would otherwise
                // stay blocked during the capture and the handler.
                lock.unlock();
                const QStringList frames = canCapture ? captureStack(target) : QStringList{};
                handler(HangDiagnostic{options.applicationVersion, callStackTreeJson(frames)});
                lock.lock();
            }
        }
    }
};

HangWatchdog::HangWatchdog(Options options, Handler handler, QThread* watched)
    : m_state(std::make_shared<State>()) {
    installCaptureHandler();
    m_state->options = std::move(options);
    m_state->handler = std::move(handler);
    m_state->beacon = new QObject;
    QThread* target = watched ? watched : (QCoreApplication::instance() ? QCoreApplication::instance()->thread()
                                                                       : QThread::currentThread());
    if (m_state->beacon->thread() != target)
        m_state->beacon->moveToThread(target);
    std::weak_ptr<State> weak = m_state;
    // The raw pointer stays valid because the destructor joins the thread before State goes;
    // queued pings hold only the weak pointer.
    m_state->thread = std::thread([state = m_state.get(), weak] { state->run(weak); });
}

// Joining waits for a running handler, so the handler must not destroy its own watchdog. The
// beacon goes after the join, since run() still uses it until then.
HangWatchdog::~HangWatchdog() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
    // Pending pings die with their context object.
    m_state->beacon->deleteLater();
}
