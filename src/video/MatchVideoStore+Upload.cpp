// The upload run of one job: creating the server video, choosing the transfer,
// recording failures and resuming by itself after those that may heal.
#include "video/MatchVideoStore.h"

#include "api/APIError.h"
#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "api/contracts/RetryableError.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"

#include <QFile>

namespace {

// The text recordFailure() starts from and keeps for failures it has no closer words for.
constexpr auto connectionText =
    "The connection dropped. The upload continues from the last finished part by itself, or click Resume.";

// A snapshot of how far a job has come. Both transfers fit in it: finished parts for the one,
// bytes held by the host for the other.
struct Progress {
    qsizetype parts = 0;
    qint64 bytes = 0;
};

Progress progressOf(const MatchVideoJob* job) {
    if (!job)
        return {};
    return {qsizetype(job->uploadedParts.size()), job->uploadedBytes.value_or(0)};
}

} // namespace

// Maps the server's reason code to advice for the user. Damage in transit asks for the same copy
// again, a refused format for a new import; an unknown or absent reason gets the general text.
QString MatchVideoStore::uploadFailureText(const std::optional<QString>& reason) {
    static const QStringList intact{"MISSING_PARTS", "ETAG_MISMATCH", "CONTENT_LENGTH_MISMATCH", "OBJECT_NOT_FOUND"};
    if (reason && intact.contains(*reason))
        return QStringLiteral("The upload didn't arrive intact. Try again to upload the Review Copy once more.");
    if (reason == QStringLiteral("CONTENT_TYPE_MISMATCH"))
        return QStringLiteral("The server didn't accept the Review Copy's format. Import the files again.");
    return QStringLiteral("The upload couldn't be completed. Try again to upload the Review Copy once more.");
}

// Decides whether upload() may start over without the user. The exception is thrown again only to
// sort it by type. Cancellation doesn't get here, as upload() returns before asking.
bool MatchVideoStore::isAutoResumable(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UploadFailure& failure) {
        return failure.kind() == UploadFailure::Kind::urlsRefused;
    } catch (const APIError& api) {
        switch (api.kind()) {
        // Waiting doesn't bring back a session or access to the match. A 409 is final too, while
        // other server statuses may pass.
        case APIError::Kind::sessionExpired:
        case APIError::Kind::accessDenied:
            return false;
        case APIError::Kind::server:
            return api.status() != 409;
        default:
            return true;
        }
    } catch (...) {
        return true;
    }
}

// Picks the phase and text the user sees. An interrupted job keeps its server video and can go on
// through resume(); a failed one needs retry(), which starts a new server video. The choices must
// agree with isAutoResumable(): upload() goes on by itself only if that allows it and the phase is
// interrupted.
void MatchVideoStore::recordFailure(const std::exception_ptr& error, const QUuid& id) {
    using P = MatchVideoJob::Phase;
    P phase = P::interrupted;
    QString text = QString::fromUtf8(connectionText);
    try {
        std::rethrow_exception(error);
    } catch (const UploadFailure& failure) {
        if (failure.kind() == UploadFailure::Kind::rejected) {
            phase = P::failed;
            text = failure.text();
        } else {
            text = QStringLiteral("The team's storage refused the upload. It tries again by itself, or click Resume.");
        }
    } catch (const APIError& api) {
        // The phase stays interrupted here, so the upload can continue after signing in, though
        // not by itself.
        if (api.kind() == APIError::Kind::sessionExpired) {
            text = QStringLiteral("Sign in again to continue the upload.");
        } else if (api.kind() == APIError::Kind::accessDenied) {
            phase = P::failed;
            text = QStringLiteral("You no longer have Coach access to this match.");
        } else if (api.isServer() && api.status() == 409) {
            phase = P::failed;
            text = QStringLiteral(
                "The team's storage no longer accepts this upload. Try again to upload a new copy.");
        }
    } catch (...) {
    }
    updateJob(id, true, [&](MatchVideoJob& job) {
        job.phase = phase;
        job.message = text;
    });
}

QByteArray MatchVideoStore::readRange(const QString& path, qint64 offset, qint64 length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    if (!file.seek(offset))
        throw FileError(path, file.errorString());
    const QByteArray data = length > 0 ? file.read(length) : QByteArray();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    // A read that ends early means the file is shorter than the size recorded for the job: asking
    // for 1000 bytes at 2000 in a file of 2300 gives 300. Sending them would contradict the
    // announced range, so the job fails. A length of zero is refused as well.
    if (data.isEmpty() || data.size() != length)
        throw UploadFailure::rejected(QStringLiteral("The Review Copy on this device changed. Import the files again."));
    return data;
}

void MatchVideoStore::checkServerGivenURL(const QUrl& url) const {
    // The answer depends on the API's own base URL, so the check has to be made against the
    // current m_api.
    if (!URLSessionTransport::isServerGivenURLAllowed(url, m_api->baseURL()))
        throw APIError::invalidResponse();
}

// Checks the server's part layout before it is stored. A copy of 2500 bytes in parts of 1000 needs
// 2500 / 1000 = 2 parts plus one for the remaining 500, so only a count of 3 passes.
void MatchVideoStore::checkPartLayout(qint64 sizeBytes, qint64 partSizeBytes, qint64 partCount, qint64 maxPartSize) {
    if (sizeBytes < 1 || partSizeBytes < 1 || partCount < 1 || partSizeBytes > maxPartSize)
        throw APIError::invalidResponse();
    // Every part holds at least one byte and the parts cover the copy exactly.
    const qint64 needed = sizeBytes / partSizeBytes + (sizeBytes % partSizeBytes ? 1 : 0);
    if (partCount != needed)
        throw APIError::invalidResponse();
}

QCoro::Task<void> MatchVideoStore::wait(std::chrono::milliseconds duration, CancellationToken cancel) {
    // The copy keeps the function alive in this coroutine's frame while it is suspended.
    const Sleep sleeper = sleep;
    co_await m_liveness.guard(sleeper(duration, cancel));
    // Callers can rely on wait() not returning normally once the token is cancelled.
    cancel.throwIfCancelled();
}

// Takes a function instead of a task because a task can be awaited for one request only; each
// attempt calls it for a new one.
QCoro::Task<HTTPResult> MatchVideoStore::retrying(std::function<QCoro::Task<HTTPResult>()> request,
                                                  CancellationToken cancel) {
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            HTTPResult result = co_await m_liveness.guard(request());
            cancel.throwIfCancelled();
            co_return result;
        } catch (...) {
            // The error is kept for later because C++ doesn't allow co_await inside a catch block,
            // and the delay below needs one.
            failure = std::current_exception();
        }
        // maxAttempts counts the first try too. With 3, the waits are retryDelay(1) and
        // retryDelay(2), and the third failure goes to the caller.
        if (isCancellation(failure) || !isRetryableError(failure) || attempt + 1 >= m_settings.maxAttempts)
            std::rethrow_exception(failure);
        co_await wait(MatchVideoUploadSettings::retryDelay(attempt + 1), cancel);
    }
}

// Creates the server's record of the video unless the job has one, so every pass of upload() may
// call it.
QCoro::Task<void> MatchVideoStore::ensureServerVideo(QUuid id, CancellationToken cancel) {
    const auto* job = find(id);
    if (!job || job->videoID)
        co_return;
    if (!job->sizeBytes || !job->durationSec || !job->resolution)
        throw UploadFailure::rejected(QString::fromUtf8(missingCopyText));
    MatchVideoCreateRequest body;
    // The id stays the same for repeated attempts and later runs; only retry() replaces it.
    body.clientRequestId = uuidText(job->clientRequestID.value_or(job->id));
    body.cameraLabel = job->cameraLabel;
    body.sizeBytes = *job->sizeBytes;
    body.durationSec = *job->durationSec;
    body.resolution = *job->resolution;
    // What is needed after the request is copied or encoded now, as the job pointer may be stale
    // once the coroutine has been suspended.
    const qint64 sizeBytes = *job->sizeBytes;
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(job->eventID) + QStringLiteral("/match-videos");
    const QByteArray bytes = coding::encode(body, coding::wire());
    const std::shared_ptr<MobileAPI> api = m_api;
    std::function<QCoro::Task<HTTPResult>()> create = [api, path, bytes] {
        return api->send(path, QStringLiteral("POST"), bytes);
    };
    const HTTPResult reply = co_await retrying(create, cancel);
    const MatchVideo video = coding::decode<MatchVideo>(reply.data, coding::wire());
    // A resumable upload has no part layout, so only the id and the protocol are stored.
    if (video.uploadProtocol == QLatin1String(MatchVideoJob::resumableProtocol)) {
        updateJob(id, true, [&](MatchVideoJob& changed) {
            changed.videoID = video.id;
            changed.uploadProtocol = video.uploadProtocol;
        });
        co_return;
    }
    if (!video.partSizeBytes || !video.partCount || video.status != MatchVideo::Status::uploading)
        throw APIError::invalidResponse();
    // Nothing has been saved yet, so after a bad layout the job still has no videoID and the next
    // run asks the server again.
    checkPartLayout(sizeBytes, *video.partSizeBytes, *video.partCount, m_settings.maxPartSizeBytes);
    updateJob(id, true, [&](MatchVideoJob& changed) {
        changed.videoID = video.id;
        changed.partSizeBytes = video.partSizeBytes;
        changed.partCount = video.partCount;
    });
}

// Runs one job from server video to finished upload and repeats itself after failures that may
// heal. State lives in the job, so each pass picks up where the last one stopped.
QCoro::Task<void> MatchVideoStore::upload(QUuid id, CancellationToken cancel) {
    if (!find(id))
        co_return;
    keepAliveSession(id, QString::fromUtf8(uploadTitle));
    int resumes = 0;
    Progress atStart = progressOf(find(id));
    for (;;) {
        std::exception_ptr failure;
        try {
            co_await ensureServerVideo(id, cancel);
            cancel.throwIfCancelled();
            const auto* job = find(id);
            if (job && job->isResumable()) {
                co_await uploadResumable(id, cancel);
            } else {
                co_await uploadParts(id, cancel);
                cancel.throwIfCancelled();
                co_await completeUpload(id, cancel);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            endSession(id);
            co_return;
        }
        // The keep-alive session is left alone: pause(), deleteJob() and stopAll() end it
        // themselves, and a new run started by resumeUpload() takes over the same one.
        if (isCancellation(failure) || cancel.isCancelled())
            co_return; // whoever cancelled set the job's state
        recordFailure(failure, id);
        const Progress now = progressOf(find(id));
        // Counts failures in a row without progress. With autoResumes at 3, the fourth such
        // failure gives up; a run that moved forward sets the count back to 1, and the delay
        // starts over with it.
        resumes = (now.parts > atStart.parts || now.bytes > atStart.bytes) ? 1 : resumes + 1;
        const auto* job = find(id);
        // The job is looked up again because it may be gone by now, and recordFailure() has just
        // set its phase.
        if (isAutoResumable(failure) && job && job->phase == MatchVideoJob::Phase::interrupted) {
            if (resumes <= m_settings.autoResumes) {
                try {
                    co_await wait(MatchVideoUploadSettings::autoResumeDelay(resumes), cancel);
                } catch (const CancelledError&) {
                    co_return;
                }
                updateJob(id, true, [](MatchVideoJob& changed) {
                    changed.phase = MatchVideoJob::Phase::uploading;
                    changed.message.reset();
                });
                // The next failure is measured against this point, so earlier progress doesn't
                // count twice.
                atStart = progressOf(find(id));
                continue;
            }
            updateJob(id, true, [](MatchVideoJob& changed) {
                changed.message =
                    QStringLiteral("The upload keeps losing its connection. Click Resume when you're back online.");
            });
        }
        endSession(id);
        co_return;
    }
}
