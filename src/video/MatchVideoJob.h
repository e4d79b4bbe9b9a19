/*
 * A plain value type that carries a job through its stages and into its file. The store changes
 * `phase` as work advances, and the progress helpers choose their number from it. The two upload
 * methods keep separate state: the resumable one counts `uploadedBytes`, while the multipart one
 * relies on `partSizeBytes`, `partCount` and `uploadedParts`. The `coding` table ties members to
 * JSON keys, and the coding::Enum specialization below does the same for phase names.
 */
#pragma once
// This computer's record of one match video on its way from the picked camera files
// to the server, kept as "job.json" in the job's own folder.
#include "video/ReviewCopyQuality.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <map>
#include <optional>

struct MatchVideoJob {
    // Making the copy runs from processing to uploading. If that fails, a job with
    // `sourceBookmarks` goes back to waiting so it can be started again, and one without them
    // becomes failed.
    enum class Phase { waiting, processing, uploading, paused, interrupted, ready, failed };

    // The server's upload method that selects the resumable upload.
    static constexpr auto resumableProtocol = "mux-resumable";

    QUuid id;
    QString accountID;
    QString teamID;
    QString eventID;
    QString cameraLabel;
    ReviewCopyQuality quality = ReviewCopyQuality::p720;
    QList<QString> sourceNames;
    // The request's temporary files that are also among its sources; left unset, not an empty
    // list, when there are none.
    std::optional<QList<QUrl>> temporarySources;
    QDateTime createdAt;
    Phase phase = Phase::waiting;
    double processingProgress = 0;
    // First the estimate, then the real size of the finished copy. Part offsets are worked out
    // from it, so it must match the file being sent.
    std::optional<qint64> sizeBytes;
    std::optional<double> durationSec;
    std::optional<QString> resolution;
    std::optional<QString> videoID;
    std::optional<bool> localCopyRemoved;
    std::optional<QUuid> clientRequestID;
    std::optional<qint64> partSizeBytes;
    std::optional<qint64> partCount;
    // Part number, counted from 1, to the entity tag the storage returned. A number absent here is
    // a part still to be sent, and the map's ascending order is the order the completion request
    // lists them in.
    std::map<qint64, QString> uploadedParts;
    std::optional<QString> uploadProtocol;
    std::optional<qint64> uploadedBytes;
    std::optional<QString> message;
    // One bookmark for each source, in joining order, for jobs that wait before their copy is
    // made.
    std::optional<QList<QByteArray>> sourceBookmarks;

    bool operator==(const MatchVideoJob&) const = default;
    const QUuid& identity() const { return id; }

    // An unset protocol compares unequal to the constant, so such a job counts as not resumable.
    bool isResumable() const { return uploadProtocol == QLatin1String(resumableProtocol); }
    // The progress bar shows only while the job works.
    bool isProcessing() const { return phase == Phase::processing || phase == Phase::uploading; }
    double uploadProgress() const;
    // processingProgress while making the copy, uploadProgress otherwise.
    double shownProgress() const { return phase == Phase::processing ? processingProgress : uploadProgress(); }

    // The strings are the keys in saved job files; a changed key no longer matches files already
    // written.
    static constexpr auto coding = coding::fields(
        coding::field("id", &MatchVideoJob::id), coding::field("accountID", &MatchVideoJob::accountID),
        coding::field("teamID", &MatchVideoJob::teamID), coding::field("eventID", &MatchVideoJob::eventID),
        coding::field("cameraLabel", &MatchVideoJob::cameraLabel), coding::field("quality", &MatchVideoJob::quality),
        coding::field("sourceNames", &MatchVideoJob::sourceNames),
        coding::field("temporarySources", &MatchVideoJob::temporarySources),
        coding::field("createdAt", &MatchVideoJob::createdAt), coding::field("phase", &MatchVideoJob::phase),
        coding::field("processingProgress", &MatchVideoJob::processingProgress),
        coding::field("sizeBytes", &MatchVideoJob::sizeBytes),
        coding::field("durationSec", &MatchVideoJob::durationSec),
        coding::field("resolution", &MatchVideoJob::resolution), coding::field("videoID", &MatchVideoJob::videoID),
        coding::field("localCopyRemoved", &MatchVideoJob::localCopyRemoved),
        coding::field("clientRequestID", &MatchVideoJob::clientRequestID),
        coding::field("partSizeBytes", &MatchVideoJob::partSizeBytes),
        coding::field("partCount", &MatchVideoJob::partCount),
        coding::field("uploadedParts", &MatchVideoJob::uploadedParts),
        coding::field("uploadProtocol", &MatchVideoJob::uploadProtocol),
        coding::field("uploadedBytes", &MatchVideoJob::uploadedBytes),
        coding::field("message", &MatchVideoJob::message),
        coding::field("sourceBookmarks", &MatchVideoJob::sourceBookmarks));
};

// These words are stored in job files, so renaming an enumerator is harmless but changing its word
// is not.
template <> struct coding::Enum<MatchVideoJob::Phase> {
    using P = MatchVideoJob::Phase;
    static constexpr std::array cases{std::pair{P::waiting, "waiting"},         std::pair{P::processing, "processing"},
                                      std::pair{P::uploading, "uploading"},     std::pair{P::paused, "paused"},
                                      std::pair{P::interrupted, "interrupted"}, std::pair{P::ready, "ready"},
                                      std::pair{P::failed, "failed"}};
};

BC_CODING_EXTERN(MatchVideoJob);
