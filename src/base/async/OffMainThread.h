#pragma once
// Runs a pure function (a decode) on the shared worker pool and resumes the awaiting
// coroutine on its own thread with the value or the exception.
//
// On the application's thread the worker hands the outcome back with one queued call
// to the application object (base/async/WorkerJob.h): no future, watcher or result
// store per hop, and the value is moved, never copied, so a decoded list reaches its
// caller unshared. Other threads (with an event loop) go through QFuture. Work the pool
// drops before it starts answers with a CancelledError.
#include "base/async/WorkerJob.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <memory>
#include <type_traits>

namespace offmainthread {

template <class F> QCoro::Task<std::invoke_result_t<F>> viaFuture(F work) {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(workerJob(std::move(work), [promise](WorkerOutcome<R> outcome) {
        if (outcome.error)
            promise->setException(outcome.error);
        else if constexpr (!std::is_void_v<R>)
            promise->addResult(std::move(*outcome.value));
        promise->finish();
    }));
    co_return co_await future;
}

} // namespace offmainthread

template <class F> QCoro::Task<std::invoke_result_t<F>> offMainThread(F work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        co_return co_await offmainthread::viaFuture(std::move(work));
    WorkerHop<F> hop(globalWorkerPool(), std::move(work));
    co_return co_await std::move(hop);
}
