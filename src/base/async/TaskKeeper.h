#pragma once
// Holds fire-and-forget coroutines until they end. Work started through the
// keeper (start()) gets the keeper's token: destroying the keeper (or cancelAll())
// cancels it, so an owner that goes away stops its background work, provided the
// work stops at the token (a request carries it in HTTPRequest::cancel). A task
// handed over whole (keep()) gets no token and must end on its own.
// A CancelledError ending a task is ordinary; other errors are dropped with a
// warning (detached work has no caller to report to).
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <memory>

class TaskKeeper {
public:
    TaskKeeper();
    ~TaskKeeper();
    TaskKeeper(const TaskKeeper&) = delete;
    TaskKeeper& operator=(const TaskKeeper&) = delete;

    CancellationToken token() const { return m_source.token(); }

    void keep(QCoro::Task<void> task);

    // keep(start(token())), holding the callable until its work ends so a
    // capturing lambda coroutine stays valid.
    template <class Start> void start(Start start) { keep(own(std::move(start), token())); }

    void cancelAll();
    qsizetype runningCount() const;

private:
    template <class Start> static QCoro::Task<void> own(Start start, CancellationToken token) {
        co_await start(std::move(token));
    }
    struct Shared;
    CancellationSource m_source;
    std::shared_ptr<Shared> m_shared;
};
