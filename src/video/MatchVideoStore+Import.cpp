// Importing camera files: checks, linked jobs and the review-copy stage of a job.
#include "video/MatchVideoStore.h"

#include "api/APIError.h"
#include "platform/FileBookmark.h"
#include "video/ReviewCopyError.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QCoreApplication>

namespace {

// The characters of `text` as people count them (an emoji or an accented letter is one).
qsizetype importLabelCharacters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    // The finder returns -1 once it is past the last boundary, which ends the count.
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

// The trimmed label, or the 400 the server would give.
QString validated(const QString& label, qsizetype fileCount) {
    const QString trimmed = label.trimmed();
    // The length is measured after trimming, so surrounding spaces don't count against the limit.
    if (fileCount == 0 || trimmed.isEmpty() || importLabelCharacters(trimmed) > kLongestCameraLabel)
        throw APIError::server(400, QStringLiteral("Name the camera and add at least one video file."));
    return trimmed;
}

QList<QString> localPaths(const QList<QUrl>& urls) {
    QList<QString> paths;
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    return paths;
}

// Rethrowing is how an exception_ptr's type is found. A review-copy error brings its own wording;
// anything else goes through the general API text.
QString userText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ReviewCopyError& copyError) {
        return copyError.description();
    } catch (...) {
        return APIError::userMessage(error);
    }
}

} // namespace

// Fills in what direct and waiting imports share. The caller must have checked that `m_accountID`
// is set, as it is dereferenced here, and must still add the job to `m_jobs`.
MatchVideoJob MatchVideoStore::newJob(const MatchVideoImportRequest& request, QString label) const {
    MatchVideoJob job;
    job.id = QUuid::createUuid();
    job.accountID = *m_accountID;
    job.teamID = request.teamID;
    job.eventID = request.eventID;
    job.cameraLabel = std::move(label);
    job.quality = request.quality;
    for (const QUrl& url : request.sources)
        job.sourceNames << url.fileName();
    job.createdAt = QDateTime::currentDateTimeUtc();
    return job;
}

// Measures the files without making the copy and throws if the result would be too large to upload
// or wouldn't fit on the disk. Both ways of starting a copy pass through here before they touch a
// job.
QCoro::Task<ReviewCopyMaking::Estimate> MatchVideoStore::inspectSources(QList<QString> files,
                                                                          ReviewCopyQuality quality) {
    // The coroutine holds its own reference, so the maker stays alive across the await even if
    // `m_maker` is replaced.
    const std::shared_ptr<ReviewCopyMaking> maker = m_maker;
    const ReviewCopyMaking::Estimate estimate = co_await m_liveness.guard(maker->inspect(files, quality, {}));
    if (estimate.bytes > ReviewCopyError::uploadLimitBytes)
        throw ReviewCopyError::tooLarge();
    // One tenth is added as headroom: an estimate of 2,000,000,000 bytes asks for 2,200,000,000
    // free.
    const qint64 needed = estimate.bytes + estimate.bytes / 10;
    const qint64 free = m_freeSpace();
    if (free < needed)
        throw ReviewCopyError::notEnoughSpace(needed, free);
    co_return estimate;
}

// Imports files straight away: checks the request, measures the sources, records the job in the
// processing phase and starts the copy. It returns once the task has been started, not when the
// video is finished.
QCoro::Task<QUuid> MatchVideoStore::importVideo(MatchVideoImportRequest request) {
    if (!m_accountID)
        throw APIError::sessionExpired();
    // Copied before the await so that the account can be compared afterwards.
    const QString accountID = *m_accountID;
    const QString label = validated(request.cameraLabel, request.sources.size());
    const QList<QString> files = localPaths(request.sources);
    const ReviewCopyMaking::Estimate estimate = co_await inspectSources(files, request.quality);
    if (m_accountID != accountID)
        throw CancelledError(); // the account changed while the files were measured

    MatchVideoJob job = newJob(request, label);
    QList<QUrl> temporary;
    // Temporary addresses that aren't among this job's sources are left out, so the job never
    // claims a file it doesn't import.
    for (const QUrl& url : request.temporarySources)
        if (request.sources.contains(url))
            temporary << url;
    if (!temporary.isEmpty())
        job.temporarySources = temporary;
    job.phase = MatchVideoJob::Phase::processing;
    // These are estimates that let the job show a size and length at once; makeReviewCopy replaces
    // them with the copy's real values.
    job.sizeBytes = estimate.bytes;
    job.durationSec = estimate.seconds;
    job.resolution = reviewCopyQuality::resolutionLabel(request.quality);
    const QUuid id = job.id;
    m_jobs << job;
    emit jobsChanged();
    std::exception_ptr saveFailure;
    try {
        saveJob(job);
    } catch (...) {
        saveFailure = std::current_exception();
    }
    if (saveFailure)
        std::rethrow_exception(saveFailure);
    // Started after the job is in `m_jobs`, because makeReviewCopy looks it up by id and ends at
    // once if it isn't found. The paths are captured by value since the task outlives this call.
    startTask(id, [this, id, files](CancellationToken cancel) { return makeReviewCopy(id, files, std::move(cancel)); });
    co_return id;
}

// Records an import to be started later through startJob. The sources are neither measured nor
// copied now; bookmarks are kept so the files can be found again then.
QUuid MatchVideoStore::addWaitingJob(const MatchVideoImportRequest& request) {
    if (!m_accountID)
        throw APIError::sessionExpired();
    const QString label = validated(request.cameraLabel, request.sources.size());
    // Made before the job joins the list, so a bookmark that can't be created leaves `m_jobs`
    // unchanged.
    QList<QByteArray> bookmarks;
    for (const QUrl& url : request.sources)
        bookmarks << FileBookmark::make(url.toLocalFile());
    MatchVideoJob job = newJob(request, label);
    job.phase = MatchVideoJob::Phase::waiting;
    job.sourceBookmarks = bookmarks;
    m_jobs << job;
    emit jobsChanged();
    saveJob(job);
    return job.id;
}

// Turns a job's bookmarks back into paths, in their stored order. It is all or nothing: one file
// that can't be found gives no result, as a copy made from the rest would lack footage.
std::optional<QList<QString>> MatchVideoStore::resolveSources(const QUuid& id) {
    const auto* found = find(id);
    if (!found || !found->sourceBookmarks)
        return std::nullopt;
    // A copy, because updating the bookmarks below changes the job this came from.
    const QList<QByteArray> stored = *found->sourceBookmarks;
    QList<QByteArray> current;
    QList<QString> paths;
    for (const QByteArray& bookmark : stored) {
        const auto resolved = FileBookmark::resolve(bookmark);
        if (!resolved || !QFileInfo(resolved->path).isFile())
            return std::nullopt;
        QByteArray kept = bookmark;
        // A stale bookmark still led to the file, so failing to renew it isn't an error: the old
        // one is kept and the path is used.
        if (resolved->isStale) {
            try {
                kept = FileBookmark::make(resolved->path);
            } catch (const std::exception&) {
            }
        }
        current << kept;
        paths << resolved->path;
    }
    // Skips the update when no bookmark was renewed.
    if (current != stored)
        updateSourceBookmarks(current, id);
    return paths;
}

// Points a waiting job at files the user located again. New bookmarks replace the old ones, and
// the message about the earlier problem is cleared.
void MatchVideoStore::replaceSources(const QUuid& id, const QList<QString>& files) {
    const auto* found = find(id);
    if (!found || !found->sourceBookmarks)
        return;
    QList<QString> names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    // Names must match in number and order. For a job of a.mp4 and b.mp4, the list b.mp4, a.mp4 is
    // ignored, which keeps the joining order chosen at import.
    if (names != found->sourceNames)
        return;
    QList<QByteArray> bookmarks;
    for (const QString& file : files)
        bookmarks << FileBookmark::make(file);
    updateJob(id, true, [&](MatchVideoJob& job) {
        job.sourceBookmarks = bookmarks;
        job.message.reset();
    });
}

// Moves a waiting job into processing with the label and quality chosen now. Until the sources are
// found and measured the job isn't changed, so an error on the way leaves it waiting.
QCoro::Task<void> MatchVideoStore::startJob(QUuid id, QString cameraLabel, ReviewCopyQuality quality) {
    const auto* found = find(id);
    if (!found || found->phase != MatchVideoJob::Phase::waiting)
        co_return;
    const auto files = resolveSources(id);
    if (!files)
        throw SourceFailure();
    const QString label = validated(cameraLabel, files->size());
    const ReviewCopyMaking::Estimate estimate = co_await inspectSources(*files, quality);
    // Looked up afresh: during the await the job may have been removed or started by another call,
    // and the earlier pointer may no longer be valid.
    const auto* again = find(id);
    if (!again || again->phase != MatchVideoJob::Phase::waiting)
        co_return;
    updateJob(id, true, [&](MatchVideoJob& job) {
        job.cameraLabel = label;
        job.quality = quality;
        job.resolution = reviewCopyQuality::resolutionLabel(quality);
        job.sizeBytes = estimate.bytes;
        job.durationSec = estimate.seconds;
        job.processingProgress = 0;
        job.phase = MatchVideoJob::Phase::processing;
        job.message.reset();
    });
    const QList<QString> paths = *files;
    startTask(id, [this, id, paths](CancellationToken cancel) { return makeReviewCopy(id, paths, std::move(cancel)); });
}

void MatchVideoStore::reportProgress(double fraction, const QUuid& id) {
    // Progress arrives through the event queue, so a late report can come after its job was
    // removed.
    if (!find(id))
        return;
    updateJob(id, false, [fraction](MatchVideoJob& job) { job.processingProgress = fraction; });
    if (auto it = m_sessions.find(id); it != m_sessions.end())
        it->second->update(fraction);
}

// Makes the review copy, then hands the job to the upload. An error while copying is stored and
// dealt with after the try block; cancellation takes a separate path that leaves phase and message
// alone.
QCoro::Task<void> MatchVideoStore::makeReviewCopy(QUuid id, QList<QString> files, CancellationToken cancel) {
    const auto* found = find(id);
    if (!found)
        co_return;
    keepAliveSession(id, QStringLiteral("Preparing match video"));
    // Path and quality are taken now, because `found` may not outlive the await.
    const QString destination = reviewCopyPath(*found);
    const ReviewCopyQuality quality = found->quality;
    std::exception_ptr failure;
    try {
        // A queued report can run after the store is destroyed; the QPointer is then null and the
        // report is dropped.
        QPointer<MatchVideoStore> self(this);
        // The maker calls back on its own thread; only queue the work here.
        ReviewCopyMaking::Progress progress = [self, id](double fraction) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, fraction, id] {
                    if (self)
                        self->reportProgress(fraction, id);
                },
                Qt::QueuedConnection);
        };
        const std::shared_ptr<ReviewCopyMaking> maker = m_maker;
        const ReviewCopyMaking::Copy copy =
            co_await m_liveness.guard(maker->makeCopy(files, quality, destination, progress, cancel));
        // The maker may finish although cancellation was requested meanwhile; this keeps such a
        // job from moving on to uploading.
        cancel.throwIfCancelled();
        // The earlier limit check used an estimate, so the real size is checked again.
        if (copy.sizeBytes > ReviewCopyError::uploadLimitBytes)
            throw ReviewCopyError::tooLarge();
        // Restricts the copy to the current user, for reading and writing.
        QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        removeTemporarySources(id);
        updateJob(id, true, [&](MatchVideoJob& job) {
            job.sizeBytes = copy.sizeBytes;
            job.durationSec = copy.durationSec;
            job.resolution = copy.resolution;
            job.processingProgress = 1;
            job.phase = MatchVideoJob::Phase::uploading;
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // The upload runs outside the try block, so an upload error can't reach the handling below,
    // which would delete the finished copy.
    if (!failure) {
        // Guarded: the upload ends quietly when the store goes, and so must this.
        co_await m_liveness.guard(upload(id, cancel));
        removeTemporarySources(id);
        co_return;
    }
    if (!isCancellation(failure)) {
        const QString text = userText(failure);
        updateJob(id, true, [&](MatchVideoJob& job) {
            // With bookmarks the job can be started again from its sources; without them there is
            // nothing to restart from.
            job.phase = job.sourceBookmarks ? MatchVideoJob::Phase::waiting : MatchVideoJob::Phase::failed;
            job.message = text;
        });
        // Removes both the destination and the maker's partial files, so a failed attempt doesn't
        // keep occupying disk space.
        QFile::remove(destination);
        ReviewCopyMaking::removePartials(destination);
        endSession(id);
    }
    removeTemporarySources(id);
}
