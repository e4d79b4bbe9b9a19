// The multipart transfer: parts sent in parallel to pre-signed addresses handed out
// in small batches, then the completion request.
#include "video/MatchVideoStore.h"

#include "api/APIError.h"
#include "base/async/OffMainThread.h"
#include "api/URLError.h"
#include "api/contracts/RetryableError.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <deque>
#include <vector>

namespace {

// What the running part uploads of one batch report back.
struct BatchState {
    // Outcomes queue up here because several parts may finish before the batch gets to run again.
    std::deque<std::pair<qint64, MatchVideoStore::PartOutcome>> finished;
    std::exception_ptr failure;
    int running = 0;
    std::coroutine_handle<> waiter;

    // Resumes the waiting batch through the event queue, not directly, so the child that calls
    // this can finish first and isn't running underneath the batch's own loop. The exchange
    // empties `waiter`, so one wait is resumed at most once even if two parts finish close
    // together.
    void wake() {
        if (auto next = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }
};

// Lets a batch sleep until a part reports. There is a single `waiter` slot, so one coroutine at a
// time may wait on a state.
struct NextFinished {
    std::shared_ptr<BatchState> state;
    // The check on `running` matters when no part could be started: nobody would ever call wake,
    // and the batch would sleep forever.
    bool await_ready() const noexcept { return !state->finished.empty() || state->failure || state->running == 0; }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiter = waiter; }
    void await_resume() const noexcept {}
};

QCoro::Task<void> nextFinished(std::shared_ptr<BatchState> state) {
    NextFinished next{state}; // named: g++ 12 destroys an aggregate temporary awaited here twice
    co_await next;
}

// Runs one part and turns its result or exception into an entry in the shared state. Exceptions
// stop here and are rethrown by the batch, so one failed part can stop its siblings.
QCoro::Task<void> runChild(std::shared_ptr<BatchState> state, qint64 number,
                           QCoro::Task<MatchVideoStore::PartOutcome> part) {
    try {
        const MatchVideoStore::PartOutcome outcome = co_await std::move(part);
        state->finished.emplace_back(number, outcome);
    } catch (...) {
        // The first failure is kept; later ones are often just siblings being cancelled because of
        // it.
        if (!state->failure)
            state->failure = std::current_exception();
    }
    // Counted down before waking, so the batch sees the right number when it decides whether it is
    // done.
    --state->running;
    state->wake();
}

QString refusalText(int status) {
    return QStringLiteral("The team's storage refused part of the upload (") + QString::number(status) +
           QStringLiteral("). Try again.");
}

} // namespace

// Sends the missing parts in rounds: list what is missing, ask the server for addresses for one
// batch, upload it, and look again. What counts as missing comes from the job's `uploadedParts`,
// so an interrupted upload carries on where it stopped.
QCoro::Task<void> MatchVideoStore::uploadParts(QUuid id, CancellationToken cancel) {
    const auto* job = find(id);
    if (!job || !job->videoID || !job->partSizeBytes || !job->partCount || !job->sizeBytes || !reviewCopyURL(id))
        co_return;
    checkPartLayout(*job->sizeBytes, *job->partSizeBytes, *job->partCount, m_settings.maxPartSizeBytes);
    const QString videoPath = QStringLiteral("match-videos/") + MobileAPI::pathSegment(*job->videoID);
    // Copied, like the video path, because `job` may not stay valid across the awaits in the loop.
    const qint64 partCount = *job->partCount;
    cancel.throwIfCancelled();
    int emptyRounds = 0;
    for (;;) {
        QList<qint64> missing;
        // Read again in each round, since uploadBatch adds to `uploadedParts` as parts are stored.
        const auto* current = find(id);
        for (qint64 n = 1; n <= partCount; ++n)
            if (!current || !current->uploadedParts.count(n))
                missing << n;
        if (missing.isEmpty())
            co_return;
        // With a batch size of 10, 25 missing parts take rounds of 10, 10 and 5 if all succeed.
        // Small batches keep addresses from expiring before their turn.
        const QList<qint64> batch = missing.mid(0, m_settings.urlBatchSize);

        MatchVideoPartURLsRequest request{batch};
        const QByteArray bytes = coding::encode(request, coding::wire());
        const std::shared_ptr<MobileAPI> api = m_api;
        const QString path = videoPath + QStringLiteral("/part-urls");
        // Holds the API object and the encoded body itself, so a retry can send the same request
        // again without the store.
        std::function<QCoro::Task<HTTPResult>()> ask = [api, path, bytes] {
            return api->send(path, QStringLiteral("POST"), bytes);
        };
        const HTTPResult reply = co_await retrying(ask, cancel);
        const auto granted = coding::decode<MatchVideoPartURLs>(reply.data, coding::wire());
        std::map<qint64, QUrl> urls;
        for (const auto& part : granted.parts) {
            checkServerGivenURL(part.url); // before any byte leaves
            urls[part.partNumber] = part.url;
        }
        const int stored = co_await uploadBatch(batch, urls, id, cancel);
        // Counts rounds in a row that stored nothing. The first and second raise the counter to 1
        // and 2, and the third throws; a single stored part sets it back to 0. Without this,
        // refused addresses would be requested endlessly.
        if (stored == 0) {
            if (emptyRounds > 1)
                throw UploadFailure::urlsRefused();
            ++emptyRounds;
        } else {
            emptyRounds = 0;
        }
        cancel.throwIfCancelled();
    }
}

// Uploads one batch with a limited number of parts at a time and returns how many were stored.
// Parts that were refused or had no address simply aren't counted and stay missing for the
// caller's next round.
QCoro::Task<int> MatchVideoStore::uploadBatch(QList<qint64> batch, std::map<qint64, QUrl> urls, QUuid id,
                                              CancellationToken cancel) {
    const auto* job = find(id);
    if (!job || !job->partSizeBytes || !job->sizeBytes)
        co_return 0;
    const qint64 partSize = *job->partSizeBytes;
    const qint64 size = *job->sizeBytes;
    const QString file = reviewCopyPath(*job);
    auto state = std::make_shared<BatchState>();
    // A source of the batch's own, so a failed part can stop its siblings without cancelling the
    // caller's token.
    CancellationSource children(cancel);
    // The part uploads' tasks, kept by this frame (never by the state they report into,
    // which they keep: that cycle freed neither). A part still running when the batch
    // ends finishes on its own, cancelled.
    std::vector<QCoro::Task<void>> childTasks;
    qsizetype next = 0;
    const auto startNext = [&] {
        const qint64 number = batch[next++];
        const auto url = urls.find(number);
        if (url == urls.end())
            return; // no address: the part stays missing for a later round
        // Part numbers start at 1. For a 25 MB file in 10 MB parts, part 3 begins at 20 MB and has
        // 5 MB, the shorter last part.
        const qint64 offset = (number - 1) * partSize;
        const qint64 length = std::min(size - offset, partSize);
        // Raised before the child is created, because the child may run to its end at once and
        // lower it again.
        ++state->running;
        QCoro::Task<PartOutcome> part = uploadPart(number, url->second, file, offset, length, children.token());
        childTasks.push_back(runChild(state, number, std::move(part)));
    };
    // Fills the first slots; after that, finished parts start their successors.
    while (next < batch.size() && next < m_settings.parallelism)
        startNext();
    int stored = 0;
    for (;;) {
        co_await m_liveness.guard(nextFinished(state));
        if (state->failure) {
            children.cancel();
            std::rethrow_exception(state->failure);
        }
        // Nothing is waiting to be read and nothing is running, so the batch is over.
        if (state->finished.empty() && state->running == 0)
            co_return stored;
        cancel.throwIfCancelled();
        while (!state->finished.empty()) {
            // Copied out before the pop, which destroys the queue's element.
            const auto [number, outcome] = state->finished.front();
            state->finished.pop_front();
            if (outcome.storedETag) {
                ++stored;
                const QString etag = *outcome.storedETag;
                const auto part = number;
                // Recorded part by part, not at the end of the batch, so a later stop doesn't lose
                // what is already stored.
                updateJob(id, true, [&](MatchVideoJob& changed) { changed.uploadedParts[part] = etag; });
            }
            // A finished part frees its slot whether or not it was stored.
            if (next < batch.size())
                startNext();
        }
    }
}

// Sends a request with a limit on its whole duration. The timer and the caller share one
// cancellation path, and `timedOut` tells afterwards which of them ended the request.
QCoro::Task<HTTPResult> MatchVideoStore::sendWithTimeout(HTTPRequest request, std::chrono::milliseconds timeout) {
    // Built from the request's own token, so the caller's cancellation still gets through once the
    // token is replaced below.
    auto source = std::make_shared<CancellationSource>(request.cancel);
    auto timedOut = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [source, timedOut] {
        *timedOut = true;
        source->cancel();
    });
    timer.start(timeout);
    request.cancel = source->token();
    bool cancelled = false;
    try {
        HTTPResult reply = co_await m_liveness.guard(m_api->sendRaw(request));
        co_return reply;
    } catch (const CancelledError&) {
        cancelled = true;
    }
    // uploadPart never retries a cancellation, so a timeout has to surface as a different error to
    // get another attempt.
    if (cancelled && *timedOut)
        throw URLError(URLError::timedOut, QStringLiteral("The part upload timed out."));
    throw CancelledError();
}

// Uploads one byte range, with retries. There are three ways out: an entity tag for a stored part,
// an empty outcome when the address was refused and a new one is needed, or an exception for
// everything else.
QCoro::Task<MatchVideoStore::PartOutcome> MatchVideoStore::uploadPart(qint64 number, QUrl url, QString file,
                                                                     qint64 offset, qint64 length,
                                                                     CancellationToken cancel) {
    Q_UNUSED(number);
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            cancel.throwIfCancelled();
            // Read again on each attempt, because the data is moved into the request. Reading off
            // the main thread keeps the interface responsive.
            auto read = [file, offset, length] { return readRange(file, offset, length); };
            QByteArray data = co_await m_liveness.guard(offMainThread(std::move(read)));
            cancel.throwIfCancelled();
            HTTPRequest request;
            request.url = url;
            request.method = QStringLiteral("PUT");
            request.body = std::move(data);
            request.timeout = std::chrono::seconds(120);
            request.maxBodyBytes = 1 << 20;
            request.cancel = cancel;
            const HTTPResult reply = co_await sendWithTimeout(request, m_settings.partTimeout);
            const int status = reply.status;
            if (status >= 200 && status <= 299) {
                const auto etag = reply.header(QStringLiteral("ETag"));
                // The tag is needed for the completion request, so a success without one can't be
                // recorded as stored.
                if (!etag)
                    throw URLError(URLError::unknown, QStringLiteral("The storage sent no entity tag."));
                co_return PartOutcome{etag};
            }
            if (status == 400) {
                // An expired address isn't the part's fault: the empty outcome leaves it missing,
                // and the next round asks for a new address. Other 400 replies are final.
                if (reply.data.contains("ExpiredToken"))
                    co_return PartOutcome{};
                throw UploadFailure::rejected(refusalText(status));
            }
            if (status == 403)
                co_return PartOutcome{};
            // Timeouts, throttling and server errors are presented as a lost connection, which
            // puts them before the retry test below.
            if (status == 408 || status == 429 || status == 499 || status >= 500)
                throw URLError(URLError::networkConnectionLost, QStringLiteral("The storage dropped the part."));
            throw UploadFailure::rejected(refusalText(status));
        } catch (...) {
            // Stored because C++ doesn't allow co_await inside a catch handler, and the retry has
            // to wait.
            failure = std::current_exception();
        }
        // `attempt` starts at 0: with `maxAttempts` at 4, the attempts are 0 to 3, with a wait
        // after each of the first three, and the fourth failure is rethrown.
        if (isCancellation(failure) || !isRetryableError(failure) || attempt + 1 >= m_settings.maxAttempts)
            std::rethrow_exception(failure);
        co_await wait(MatchVideoUploadSettings::retryDelay(attempt + 1), cancel);
    }
}

// Applies the server's answer to the job. A video still marked as uploading contradicts a
// completed upload, so it is treated as an invalid reply.
QCoro::Task<void> MatchVideoStore::settle(QUuid id, MatchVideo video) {
    switch (video.status) {
    case MatchVideo::Status::uploading:
        throw APIError::invalidResponse();
    case MatchVideo::Status::ready:
        markReady(id, std::nullopt);
        co_return;
    case MatchVideo::Status::failed:
        throw UploadFailure::rejected(uploadFailureText(video.failureReason));
    }
}

// Tells the server that the parts are complete and settles the job by its answer. A 409 is not
// taken as a failure: the event's video list is fetched to see what state the video is really in.
QCoro::Task<void> MatchVideoStore::completeUpload(QUuid id, CancellationToken cancel) {
    const auto* job = find(id);
    if (!job || !job->videoID)
        co_return;
    const QString videoID = *job->videoID;
    const QString eventID = job->eventID;
    MatchVideoCompleteRequest request;
    for (const auto& [number, etag] : job->uploadedParts) // a std::map: ascending part numbers
        request.parts << MatchVideoCompleteRequest::Part{number, etag};
    const QByteArray bytes = coding::encode(request, coding::wire());
    const std::shared_ptr<MobileAPI> api = m_api;
    const QString path = QStringLiteral("match-videos/") + MobileAPI::pathSegment(videoID) + QStringLiteral("/complete");
    std::function<QCoro::Task<HTTPResult>()> complete = [api, path, bytes] {
        return api->send(path, QStringLiteral("POST"), bytes);
    };
    // The conflict is noted here and handled after the try block, since the follow-up request
    // needs co_await, which a handler can't contain.
    bool conflict = false;
    MatchVideo video;
    try {
        const HTTPResult reply = co_await retrying(complete, cancel);
        video = coding::decode<MatchVideo>(reply.data, coding::wire());
    } catch (const APIError& error) {
        // Other errors leave unchanged for the caller.
        if (!(error.isServer() && error.status() == 409))
            throw;
        conflict = true;
    }
    if (!conflict) {
        co_await settle(id, video);
        co_return;
    }
    const QString listPath = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-videos");
    std::function<QCoro::Task<HTTPResult>()> list = [api, listPath] { return api->send(listPath, QStringLiteral("GET")); };
    const HTTPResult reply = co_await retrying(list, cancel);
    const auto videos = coding::decode<QList<MatchVideo>>(reply.data, coding::wire());
    for (const auto& listed : videos) {
        if (listed.id == videoID) {
            co_await settle(id, listed);
            co_return;
        }
    }
    // Reached when the event's list no longer contains the video, so there is nothing left to
    // complete.
    throw UploadFailure::rejected(QStringLiteral("This Match Video was removed. Import the files again."));
}
