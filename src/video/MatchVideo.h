#pragma once
// The server's record of one uploaded match video. The same record travels on the wire
// (ISO dates) and sits inside local files (reference-second dates): the date form
// belongs to the coding context, never to this type.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

struct MatchVideo {
    enum class Status { uploading, ready, failed };

    QString id;
    QString eventId;
    std::optional<QString> uploaderId;
    std::optional<QString> cameraLabel;
    Status status = Status::uploading;
    // The server's code for a failed video, such as "MISSING_PARTS".
    std::optional<QString> failureReason;
    qint64 sizeBytes = 0;
    std::optional<qint64> durationSec;
    std::optional<QString> resolution;
    std::optional<qint64> partSizeBytes;
    std::optional<qint64> partCount;
    // Open text: "mux-resumable" or anything else the server chooses.
    std::optional<QString> uploadProtocol;
    std::optional<bool> processing;
    QDateTime createdAt;

    bool operator==(const MatchVideo&) const = default;

    // Lists identify their rows by the server identifier.
    const QString& identity() const { return id; }

    static constexpr auto coding = coding::fields(
        coding::field("id", &MatchVideo::id), coding::field("eventId", &MatchVideo::eventId),
        coding::field("uploaderId", &MatchVideo::uploaderId),
        coding::field("cameraLabel", &MatchVideo::cameraLabel), coding::field("status", &MatchVideo::status),
        coding::field("failureReason", &MatchVideo::failureReason),
        coding::field("sizeBytes", &MatchVideo::sizeBytes),
        coding::field("durationSec", &MatchVideo::durationSec),
        coding::field("resolution", &MatchVideo::resolution),
        coding::field("partSizeBytes", &MatchVideo::partSizeBytes),
        coding::field("partCount", &MatchVideo::partCount),
        coding::field("uploadProtocol", &MatchVideo::uploadProtocol),
        coding::field("processing", &MatchVideo::processing),
        coding::field("createdAt", &MatchVideo::createdAt));
};

template <> struct coding::Enum<MatchVideo::Status> {
    static constexpr std::array cases{std::pair{MatchVideo::Status::uploading, "UPLOADING"},
                                      std::pair{MatchVideo::Status::ready, "READY"},
                                      std::pair{MatchVideo::Status::failed, "FAILED"}};
};
