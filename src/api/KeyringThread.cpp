#include "api/KeyringThread.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QThread>
#include <memory>

namespace {

QThread* g_keyringThread = nullptr;

// Ends the thread with the application: a job still running there is dropped with it, as it
// would be on the application's own thread at its end.
void stopKeyringThread() {
    if (!g_keyringThread)
        return;
    g_keyringThread->quit();
    g_keyringThread->wait();
    delete g_keyringThread;
    g_keyringThread = nullptr;
}

QThread* keyringThread() {
    if (!g_keyringThread) {
        g_keyringThread = new QThread;
        g_keyringThread->setObjectName(QStringLiteral("keyring"));
        g_keyringThread->start();
        qAddPostRoutine(stopKeyringThread);
    }
    return g_keyringThread;
}

QKeychain::Job* makeKeyringJob(const keyring::Request& request, QObject* parent) {
    QKeychain::Job* job = nullptr;
    switch (request.operation) {
    case keyring::Operation::read:
        job = new QKeychain::ReadPasswordJob(request.service, parent);
        break;
    case keyring::Operation::write: {
        auto* write = new QKeychain::WritePasswordJob(request.service, parent);
        write->setBinaryData(request.data);
        job = write;
        break;
    }
    case keyring::Operation::remove:
        job = new QKeychain::DeletePasswordJob(request.service, parent);
        break;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(request.key);
    return job;
}

} // namespace

namespace keyring {

QCoro::Task<std::optional<Outcome>> run(Request request, std::optional<std::chrono::milliseconds> timeout) {
    // The awaiting coroutine resumes inside the relay's signal and must not delete the relay
    // there: it goes once the signal has returned.
    const std::unique_ptr<FinishedRelay, void (*)(FinishedRelay*)> relay(new FinishedRelay,
                                                                       [](FinishedRelay* r) { r->deleteLater(); });
    auto outcome = std::make_shared<Outcome>();
    // The call lives on the keyring thread and goes there with its job once it has told us.
    auto* call = new FinishedRelay;
    QObject::connect(call, &FinishedRelay::finished, relay.get(), &FinishedRelay::finished, Qt::QueuedConnection);
    call->moveToThread(keyringThread());
    QMetaObject::invokeMethod(
        call,
        [call, request = std::move(request), outcome] {
            QKeychain::Job* job = makeKeyringJob(request, call);
            QObject::connect(job, &QKeychain::Job::finished, call, [call, job, outcome] {
                outcome->error = job->error();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                    outcome->data = read->binaryData();
                emit call->finished();
                call->deleteLater();
            });
            job->start();
        },
        Qt::QueuedConnection);
    const auto waited =
        co_await qCoro(relay.get(), &FinishedRelay::finished, timeout.value_or(std::chrono::milliseconds(-1)));
    if (!waited)
        co_return std::nullopt;
    // A copy: the keyring thread's call may still hold the shared outcome.
    const Outcome result = *outcome;
    co_return result;
}

} // namespace keyring
