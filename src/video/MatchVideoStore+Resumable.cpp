// The resumable transfer: the review copy goes in chunks to the video host's upload
// link after a probe for what the host already holds; the server is then asked until
// the video is ready.
#include "video/MatchVideoStore.h"

#include "api/APIError.h"
#include "base/async/OffMainThread.h"
#include "api/URLError.h"

#include <QPointer>

namespace {

// Shown when the host refuses the link itself. It travels in a rejected UploadFailure, so the job
// ends as failed and waits for retry().
constexpr auto expiredLinkText = "The upload link expired or was refused. Try again to create a new upload.";

} // namespace

// Turns a reply from the video host into the number of bytes it holds, which is also the offset of
// the next byte to send. The probe and the chunks share it. A 308 with "bytes=0-999" gives 1000; a
// 308 without a Range header means nothing is stored yet.
qint64 MatchVideoStore::uploadOffset(const HTTPResult& reply, qint64 total) {
    switch (reply.status) {
    case 200:
    case 201:
        return total;
    case 308: {
        const auto range = reply.header(QStringLiteral("Range"));
        if (!range)
            return 0;
        const QString prefix = QStringLiteral("bytes=0-");
        if (!range->startsWith(prefix))
            throw APIError::invalidResponse();
        const QString digits = range->mid(prefix.size());
        // At most 18 digits keeps the number within qint64, so the conversion below can't
        // overflow.
        if (digits.isEmpty() || digits.size() > 18)
            throw APIError::invalidResponse();
        for (QChar c : digits)
            if (c < u'0' || c > u'9')
                throw APIError::invalidResponse();
        const qint64 last = digits.toLongLong();
        // The range names the last byte held, counted from zero, so it must lie below the total.
        // For a total of 1000, 999 is the highest accepted value and gives the offset 1000.
        if (last < 0 || last >= total)
            throw APIError::invalidResponse();
        return last + 1;
    }
    case 400:
    case 401:
    case 403:
    case 404:
    case 410:
        throw UploadFailure::rejected(QString::fromUtf8(expiredLinkText));
    default:
        throw URLError(URLError::networkConnectionLost, QStringLiteral("The video host dropped the upload."));
    }
}

// The saved count is also what upload() compares between failures to see whether a run got any
// further.
void MatchVideoStore::reportUploadedBytes(qint64 offset, const QUuid& id) {
    updateJob(id, true, [offset](MatchVideoJob& job) { job.uploadedBytes = offset; });
}

QCoro::Task<void> MatchVideoStore::uploadResumable(QUuid id, CancellationToken cancel) {
    const auto* job = find(id);
    // The job must already have its server video, so ensureServerVideo() has to run first.
    if (!job || !job->videoID || !job->sizeBytes || !reviewCopyURL(id))
        throw APIError::invalidResponse();
    const QString path =
        QStringLiteral("match-videos/") + MobileAPI::pathSegment(*job->videoID) + QStringLiteral("/upload");
    // Size and path are copied before the first co_await: the job pointer leads into m_jobs, which
    // can change while this coroutine is suspended.
    const qint64 total = *job->sizeBytes;
    const QString file = *reviewCopyURL(id);
    bool sent = false;
    // The same POST fetches the upload link and later polls the state. The loop ends when the
    // video is ready or failed, on cancellation, or when a request throws.
    for (;;) {
        cancel.throwIfCancelled();
        const std::shared_ptr<MobileAPI> api = m_api;
        const HTTPResult reply = co_await m_liveness.guard(api->send(path, QStringLiteral("POST"), QByteArray("{}")));
        const auto session = coding::decode<MatchVideoUploadSession>(reply.data, coding::wire());
        cancel.throwIfCancelled();
        switch (session.video.status) {
        case MatchVideo::Status::ready:
            markReady(id, total);
            co_return;
        case MatchVideo::Status::failed:
            throw UploadFailure::rejected(uploadFailureText(session.video.failureReason));
        case MatchVideo::Status::uploading:
            break;
        }
        // One run transfers the file once, even if later polls still carry a link. A new run
        // starts with sent false again, and its probe then skips what the host already has.
        if (session.uploadUrl && !sent) {
            const QUrl link = *session.uploadUrl;
            co_await transferResumable(file, total, link, m_settings.muxChunkSize, id, cancel);
            sent = true;
        }
        updateJob(id, true, [](MatchVideoJob& changed) {
            changed.message = QStringLiteral("Upload complete. Preparing playback…");
        });
        co_await wait(m_settings.processingPollDelay, cancel);
    }
}

QCoro::Task<void> MatchVideoStore::transferResumable(QString file, qint64 total, QUrl link, qint64 chunkSize, QUuid id,
                                                     CancellationToken cancel) {
    if (total <= 0 || chunkSize <= 0)
        throw APIError::invalidResponse();
    checkServerGivenURL(link); // https only (loopback http against the development backend)
    HTTPRequest probe;
    probe.url = link;
    probe.method = QStringLiteral("PUT");
    probe.setHeader(QStringLiteral("Content-Range"), QStringLiteral("bytes */") + QString::number(total));
    probe.setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
    probe.body = QByteArray();
    probe.timeout = std::chrono::seconds(120);
    probe.maxBodyBytes = 1 << 20;
    probe.cancel = cancel;
    const HTTPResult probed = co_await m_liveness.guard(m_api->sendRaw(probe));
    qint64 offset = uploadOffset(probed, total);
    cancel.throwIfCancelled();
    reportUploadedBytes(offset, id);
    while (offset < total) {
        cancel.throwIfCancelled();
        // The last chunk may be shorter: 2500 bytes in chunks of 1000 go as 0-999, 1000-1999 and
        // 2000-2499.
        const qint64 length = std::min(total - offset, chunkSize);
        const qint64 first = offset;
        // A named reader: g++ 12 destroys a lambda temporary passed to a coroutine twice.
        auto read = [file, first, length] { return readRange(file, first, length); };
        QByteArray data = co_await m_liveness.guard(offMainThread(std::move(read)));
        HTTPRequest chunk;
        chunk.url = link;
        chunk.method = QStringLiteral("PUT");
        chunk.setHeader(QStringLiteral("Content-Type"), QStringLiteral("video/mp4"));
        chunk.setHeader(QStringLiteral("Content-Length"), QString::number(length));
        chunk.setHeader(QStringLiteral("Content-Range"), QStringLiteral("bytes ") + QString::number(first) + u'-' +
                                                             QString::number(first + length - 1) + u'/' +
                                                             QString::number(total));
        chunk.body = std::move(data);
        chunk.timeout = std::chrono::seconds(120);
        chunk.maxBodyBytes = 1 << 20;
        chunk.cancel = cancel;
        const HTTPResult reply = co_await m_liveness.guard(m_api->sendRaw(chunk));
        cancel.throwIfCancelled();
        const qint64 next = uploadOffset(reply, total);
        // The host may keep only part of a chunk: after sending 1000-1999, "bytes=0-1499" makes
        // the next chunk start at 1500. An offset that stands still would repeat the same chunk
        // without end, and one past the bytes just sent can't be right, so both stop the run.
        if (next <= first || next > first + length)
            throw APIError::invalidResponse();
        offset = next;
        reportUploadedBytes(offset, id);
    }
}
