#pragma once
// One running instance of some work at a time, shared by every caller that
// arrives while it runs (one token refresh for all requests that hit a 401).
//
//   SingleFlight<SessionTokens> m_refresh;
//   SessionTokens tokens = co_await m_refresh.run([this] { return refreshTokens(); });
//
// The first caller starts the work; later callers await the same outcome,
// value or exception. Once it has ended, the next run() starts it again.
#include "base/async/SharedTask.h"

template <class T> class SingleFlight {
public:
    // `start()` returns the work's task; the callable is kept until the work ends.
    template <class Start> QCoro::Task<T> run(Start start, CancellationToken token = {}) {
        if (!m_current.isValid() || m_current.isFinished()) {
            SharedTask<T> fresh(own(std::move(start)));
            m_current = std::move(fresh);
        }
        return m_current.result(std::move(token));
    }

    bool isRunning() const { return m_current.isValid() && !m_current.isFinished(); }

    // Forgets the running work: callers already waiting still get its outcome,
    // the next run() starts afresh.
    void reset() { m_current = SharedTask<T>(); }

private:
    template <class Start> static QCoro::Task<T> own(Start start) {
        if constexpr (std::is_void_v<T>)
            co_await start();
        else
            co_return co_await start();
    }

    SharedTask<T> m_current;
};
