#pragma once
// The match video jobs of the signed-in account: each job is one camera's footage of
// one match, imported from picked files, joined into a review copy on this computer
// and uploaded through the backend. Confined to the main thread; one per application.
//
// Layout: <origin folder>/<account, Base64 with "/"→"_">/<UPPER-UUID>/job.json and
// review-copy.mp4, which is there only once whole (it is made under a partial name).
// Folders are user-only (0700), files 0600. Every job's work is one
// task kept by job identifier; cancelling it (pause, delete, reset) stops the work
// quietly and whoever cancelled sets the job's state.
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/Liveness.h"
#include "base/async/TaskHandle.h"
#include "video/MatchVideo.h"
#include "video/MatchVideoBodies.h"
#include "video/MatchVideoJob.h"
#include "video/MatchVideoSource.h"
#include "video/MatchVideoUploadSettings.h"
#include "video/ProcessingKeepAlive.h"
#include "video/ReviewCopyMaking.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class MatchVideoStore : public QObject {
    Q_OBJECT
public:
    // Waits on the clock; replaceable so tests need not sleep.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    using FreeSpace = std::function<qint64()>;

    // Why an upload stopped for good, or why part addresses keep failing.
    class UploadFailure : public std::exception {
    public:
        enum class Kind { rejected, urlsRefused };
        static UploadFailure rejected(QString text) { return UploadFailure(Kind::rejected, std::move(text)); }
        static UploadFailure urlsRefused() { return UploadFailure(Kind::urlsRefused, {}); }
        Kind kind() const { return m_kind; }
        const QString& text() const { return m_text; }
        const char* what() const noexcept override { return m_what.constData(); }
        bool operator==(const UploadFailure& o) const { return m_kind == o.m_kind && m_text == o.m_text; }

    private:
        UploadFailure(Kind kind, QString text);
        Kind m_kind;
        QString m_text;
        QByteArray m_what;
    };

    // The originals of a linked job can't be found.
    class SourceFailure : public std::exception {
    public:
        const char* what() const noexcept override {
            return "The original files can't be found. Connect the card or drive, or choose the files again.";
        }
    };

    struct PartOutcome {
        std::optional<QString> storedETag; // none: the address expired
        bool operator==(const PartOutcome&) const = default;
    };

    MatchVideoStore(std::shared_ptr<MobileAPI> api, QString originDirectory, QString temporaryDirectory,
                    std::shared_ptr<ReviewCopyMaking> maker,
                    std::shared_ptr<ProcessingKeepAlive> keepAlive = std::make_shared<NoProcessingKeepAlive>(),
                    FreeSpace freeSpace = {}, MatchVideoUploadSettings settings = {}, QObject* parent = nullptr);
    ~MatchVideoStore() override;

    // application support/"MatchVideos"/h(API origin as configured).
    static QString originDirectoryFor(const QString& applicationSupport, const QString& apiOrigin);
    // This user's folder for temporary copies of picked files; the only place from
    // which the store deletes a job's temporary sources.
    static QString defaultTemporaryDirectory();
    // Free bytes of the volume holding `folder`; the largest value when unknown.
    static qint64 volumeFreeBytes(const QString& folder);

    static constexpr auto uploadTitle = "Uploading match video";
    static constexpr auto missingCopyText = "The Review Copy is missing from this device. Import the files again.";

    const QList<MatchVideoJob>& jobs() const { return m_jobs; }
    const std::optional<QString>& accountID() const { return m_accountID; }
    const MatchVideoUploadSettings& settings() const { return m_settings; }
    const QString& originDirectory() const { return m_originDirectory; }
    const QString& temporaryDirectory() const { return m_temporaryDirectory; }
    MobileAPI& api() const { return *m_api; }

    Sleep sleep;

    // --- Binding and files ---------------------------------------------------------
    void switchAccount(QString accountID);
    void reset();
    // Removes one account's jobs from this computer: their folders (job files and review
    // copies) and the temporary copies of picked files they still hold. A store bound to
    // that account is reset first, which stops its work.
    void removeAccount(const QString& accountID);
    QList<MatchVideoJob> jobs(const QString& eventID) const;
    std::optional<MatchVideoJob> job(const QUuid& id) const;
    std::optional<QString> reviewCopyURL(const QUuid& jobID) const;
    bool reviewCopyExists(const MatchVideoJob& job) const;
    QString jobDirectory(const MatchVideoJob& job) const;
    QList<MatchVideoJob> loadJobs(const QString& accountID) const;
    void saveJob(const MatchVideoJob& job) const; // throws
    void updateJob(const QUuid& id, bool save, const std::function<void(MatchVideoJob&)>& change);
    void updateSourceBookmarks(QList<QByteArray> bookmarks, const QUuid& id);
    void removeTemporarySources(const QUuid& id);
    std::shared_ptr<ProcessingKeepAliveSession> keepAliveSession(const QUuid& id, const QString& title);
    void resumeUpload(const QUuid& id);
    bool hasTaskRunning(const QUuid& id) const {
        const auto it = m_tasks.find(id);
        return it != m_tasks.end() && it->second.isRunning();
    }

    // --- Import ----------------------------------------------------------------------
    QCoro::Task<QUuid> importVideo(MatchVideoImportRequest request);
    QUuid addWaitingJob(const MatchVideoImportRequest& request);
    QCoro::Task<void> startJob(QUuid id, QString cameraLabel, ReviewCopyQuality quality);
    std::optional<QList<QString>> resolveSources(const QUuid& id);
    void replaceSources(const QUuid& id, const QList<QString>& files);
    QCoro::Task<ReviewCopyMaking::Estimate> inspectSources(QList<QString> files, ReviewCopyQuality quality);

    // --- Removal and controls --------------------------------------------------------
    void markReady(const QUuid& id, std::optional<qint64> uploadedBytes);
    void removeLocalCopy(const QUuid& id);
    QCoro::Task<void> deleteJob(QUuid id);
    void pause(const QUuid& id);
    void resume(const QUuid& id);
    void retry(const QUuid& id);
    bool canRetry(const QUuid& id) const;

    // --- Upload ----------------------------------------------------------------------
    static QString uploadFailureText(const std::optional<QString>& reason);
    static bool isAutoResumable(const std::exception_ptr& error);
    void recordFailure(const std::exception_ptr& error, const QUuid& id);
    // One byte range of a file; UploadFailure::rejected when the file is shorter.
    static QByteArray readRange(const QString& path, qint64 offset, qint64 length);
    // The next offset from a video host reply.
    static qint64 uploadOffset(const HTTPResult& reply, qint64 total);
    // The part range of a multipart upload; throws APIError::invalidResponse when the
    // server's sizes don't fit the review copy or the part is larger than the cap.
    static void checkPartLayout(qint64 sizeBytes, qint64 partSizeBytes, qint64 partCount, qint64 maxPartSize);

Q_SIGNALS:
    void jobsChanged();
    void accountIDChanged();

private:
    const MatchVideoJob* find(const QUuid& id) const;
    MatchVideoJob* findMutable(const QUuid& id);
    void setJobs(QList<MatchVideoJob> jobs);
    // Cancels every task and ends every keep-alive session.
    void stopAll();
    // A job found making its copy when the store binds: the copy is made again from the
    // originals when they can be reached; otherwise the job waits or fails with a note.
    void resumeReviewCopy(const QUuid& id);
    void saveQuietly(const QUuid& id);
    void endSession(const QUuid& id);
    void startTask(const QUuid& id, std::function<QCoro::Task<void>(CancellationToken)> work);
    bool isTemporaryCopy(const QUrl& url) const;
    QString reviewCopyPath(const MatchVideoJob& job) const;
    MatchVideoJob newJob(const MatchVideoImportRequest& request, QString label) const;

    QCoro::Task<void> makeReviewCopy(QUuid id, QList<QString> files, CancellationToken cancel);
    // On the main thread; the maker's callback queues it there.
    void reportProgress(double fraction, const QUuid& id);

    QCoro::Task<void> upload(QUuid id, CancellationToken cancel);
    QCoro::Task<void> ensureServerVideo(QUuid id, CancellationToken cancel);
    // Runs a backend request again after retryable failures, with growing waits.
    QCoro::Task<HTTPResult> retrying(std::function<QCoro::Task<HTTPResult>()> request, CancellationToken cancel);
    QCoro::Task<void> wait(std::chrono::milliseconds duration, CancellationToken cancel);

    QCoro::Task<void> uploadParts(QUuid id, CancellationToken cancel);
    QCoro::Task<int> uploadBatch(QList<qint64> batch, std::map<qint64, QUrl> urls, QUuid id, CancellationToken cancel);
    QCoro::Task<PartOutcome> uploadPart(qint64 number, QUrl url, QString file, qint64 offset, qint64 length,
                                        CancellationToken cancel);
    QCoro::Task<HTTPResult> sendWithTimeout(HTTPRequest request, std::chrono::milliseconds timeout);
    QCoro::Task<void> completeUpload(QUuid id, CancellationToken cancel);
    QCoro::Task<void> settle(QUuid id, MatchVideo video);

    QCoro::Task<void> uploadResumable(QUuid id, CancellationToken cancel);
    QCoro::Task<void> transferResumable(QString file, qint64 total, QUrl link, qint64 chunkSize, QUuid id,
                                        CancellationToken cancel);
    void reportUploadedBytes(qint64 offset, const QUuid& id);
    // Part, chunk and upload links must be https (loopback http for the development backend).
    void checkServerGivenURL(const QUrl& url) const;

    std::shared_ptr<MobileAPI> m_api;
    QString m_originDirectory;
    QString m_temporaryDirectory;
    std::shared_ptr<ReviewCopyMaking> m_maker;
    std::shared_ptr<ProcessingKeepAlive> m_keepAlive;
    FreeSpace m_freeSpace;
    MatchVideoUploadSettings m_settings;
    QList<MatchVideoJob> m_jobs;
    std::optional<QString> m_accountID;
    std::map<QUuid, TaskHandle> m_tasks;
    std::map<QUuid, std::shared_ptr<ProcessingKeepAliveSession>> m_sessions;
    Liveness m_liveness;
};
