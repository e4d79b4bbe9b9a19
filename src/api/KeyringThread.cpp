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

RememberedItem::RememberedItem(QString service, QString key, std::optional<std::chrono::milliseconds> timeout,
                               Runner runner)
    : m_service(std::move(service)), m_key(std::move(key)), m_timeout(timeout), m_runner(std::move(runner)) {}

// Jobs end in the order they were started, so what a job found or wrote is the item's content
// unless a write started after it.
QCoro::Task<std::optional<Outcome>> RememberedItem::read() {
    const std::shared_ptr<Known> known = m_known;
    if (known->known) {
        Outcome remembered;
        remembered.error = known->data ? QKeychain::NoError : QKeychain::EntryNotFound;
        remembered.data = known->data.value_or(QByteArray());
        co_return remembered;
    }
    if (!known->reading.isValid() || known->reading.isFinished() || known->readingAfter != known->writes) {
        known->readingAfter = known->writes;
        Request request{Operation::read, m_service, m_key, {}};
        known->reading = SharedTask<std::optional<Outcome>>(ask(known, m_runner, std::move(request), m_timeout));
    }
    const SharedTask<std::optional<Outcome>> reading = known->reading;
    co_return co_await reading.result();
}

QCoro::Task<std::optional<Outcome>> RememberedItem::ask(std::shared_ptr<Known> known, Runner runner, Request request,
                                                        std::optional<std::chrono::milliseconds> timeout) {
    const quint64 writes = known->writes;
    const std::optional<Outcome> outcome = co_await runner(std::move(request), timeout);
    if (known->writes == writes && outcome &&
        (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound)) {
        known->known = true;
        known->data = outcome->error == QKeychain::NoError ? std::optional<QByteArray>(outcome->data) : std::nullopt;
    }
    co_return outcome;
}

QCoro::Task<std::optional<Outcome>> RememberedItem::write(std::optional<QByteArray> data) {
    const std::shared_ptr<Known> known = m_known;
    if (known->known && known->data == data)
        co_return Outcome{};
    // The newest write still out already writes these bytes: its outcome is this one's.
    if (known->writing.isValid() && !known->writing.isFinished() && known->writingData == data) {
        const SharedTask<std::optional<Outcome>> writing = known->writing;
        co_return co_await writing.result();
    }
    const quint64 stamp = ++known->writes;
    known->known = false;
    Request request{data ? Operation::write : Operation::remove, m_service, m_key, data.value_or(QByteArray())};
    known->writingData = data;
    known->writing = SharedTask<std::optional<Outcome>>(store(known, m_runner, std::move(request), m_timeout, stamp, data));
    const SharedTask<std::optional<Outcome>> writing = known->writing;
    co_return co_await writing.result();
}

QCoro::Task<std::optional<Outcome>> RememberedItem::store(std::shared_ptr<Known> known, Runner runner, Request request,
                                                          std::optional<std::chrono::milliseconds> timeout,
                                                          quint64 stamp, std::optional<QByteArray> data) {
    std::optional<Outcome> outcome = co_await runner(std::move(request), timeout);
    if (outcome && !data && outcome->error == QKeychain::EntryNotFound)
        outcome->error = QKeychain::NoError;
    if (known->writes == stamp && outcome && outcome->error == QKeychain::NoError) {
        known->known = true;
        known->data = data;
    }
    co_return outcome;
}

} // namespace keyring
