#include "video/KeychainLocalVideoAccess.h"

#include "api/APIError.h"
#include "base/coding/Coding.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job and waits for it, never longer than `timeout`. A job that is still running
// then deletes itself once it ends; the caller gets nullptr and treats it as a failure.
template <typename Job> QCoro::Task<Job*> finish(Job* job, std::chrono::milliseconds timeout) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    const auto done = co_await qCoro(static_cast<QKeychain::Job*>(job), &QKeychain::Job::finished, timeout);
    if (!done) {
        job->setAutoDelete(true);
        co_return nullptr;
    }
    co_return job;
}

struct JobDeleter {
    void operator()(QKeychain::Job* job) const {
        if (job)
            job->deleteLater();
    }
};

} // namespace

KeychainLocalVideoAccess::KeychainLocalVideoAccess(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

QCoro::Task<LocalVideoAccessState> KeychainLocalVideoAccess::load() {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(QString::fromLatin1(account));
    std::unique_ptr<QKeychain::ReadPasswordJob, JobDeleter> done(co_await finish(job, timeout_));
    if (!done)
        throw APIError::storage();
    if (done->error() == QKeychain::EntryNotFound)
        co_return LocalVideoAccessState{};
    if (done->error() != QKeychain::NoError)
        throw APIError::storage();
    const QByteArray data = done->binaryData();
    co_return coding::decode<LocalVideoAccessState>(data, coding::file());
}

QCoro::Task<void> KeychainLocalVideoAccess::save(LocalVideoAccessState state) {
    // Encode first: an encoding failure writes nothing.
    const QByteArray data = coding::encode(state, coding::file());
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(QString::fromLatin1(account));
    job->setBinaryData(data);
    std::unique_ptr<QKeychain::WritePasswordJob, JobDeleter> done(co_await finish(job, timeout_));
    if (!done || done->error() != QKeychain::NoError)
        throw APIError::storage();
}
