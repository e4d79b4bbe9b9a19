/*
 * Describes the messages of an upload from start to end: a create request, the session that
 * carries the video record, part numbers exchanged for URLs, and the list that completes the
 * upload. The structs hold data and no logic; each coding table ties a member to its key. The
 * strings in those tables are the contract with the server, so a member can be renamed freely but
 * its key can't.
 */
#pragma once
// The request and answer bodies of a match video upload. The server's names use a
// lower-case "d" ("clientRequestId"), unlike the job file's "clientRequestID". Each
// body codes both ways so the development backend reads and writes the same records.
#include "video/MatchVideo.h"

#include <QList>
#include <QUrl>

struct MatchVideoUploadSession {
    MatchVideo video;
    // Optional, so a session can carry the video record without an upload address.
    std::optional<QUrl> uploadUrl;
    bool operator==(const MatchVideoUploadSession&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("video", &MatchVideoUploadSession::video),
                       coding::field("uploadUrl", &MatchVideoUploadSession::uploadUrl));
};

// The longest camera label, once trimmed, in characters as people count them.
inline constexpr qsizetype kLongestCameraLabel = 80;

struct MatchVideoCreateRequest {
    std::optional<QString> clientRequestId;
    // The struct takes any length. A check against kLongestCameraLabel can't rely on
    // QString::size(), which counts UTF-16 units: a flag emoji is one character to people but 4
    // there.
    QString cameraLabel;
    // 64 bits, because a recording can pass the 2147483647 bytes an int holds.
    qint64 sizeBytes = 0;
    // Fractional here, while the durationSec of MatchVideo is an optional whole number.
    double durationSec = 0;
    QString resolution;
    bool operator==(const MatchVideoCreateRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("clientRequestId", &MatchVideoCreateRequest::clientRequestId),
                       coding::field("cameraLabel", &MatchVideoCreateRequest::cameraLabel),
                       coding::field("sizeBytes", &MatchVideoCreateRequest::sizeBytes),
                       coding::field("durationSec", &MatchVideoCreateRequest::durationSec),
                       coding::field("resolution", &MatchVideoCreateRequest::resolution));
};

struct MatchVideoPartURLsRequest {
    QList<qint64> partNumbers;
    bool operator==(const MatchVideoPartURLsRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("partNumbers", &MatchVideoPartURLsRequest::partNumbers));
};

// Each URL comes with its part number, so a reader can match them by number instead of relying on
// the order of the list.
struct MatchVideoPartURLs {
    struct Part {
        qint64 partNumber = 0;
        QUrl url;
        bool operator==(const Part&) const = default;
        static constexpr auto coding = coding::fields(coding::field("partNumber", &Part::partNumber),
                                                      coding::field("url", &Part::url));
    };
    QList<Part> parts;
    // One expiry for the whole list, not one per part.
    QDateTime expiresAt;
    bool operator==(const MatchVideoPartURLs&) const = default;
    static constexpr auto coding = coding::fields(coding::field("parts", &MatchVideoPartURLs::parts),
                                                  coding::field("expiresAt", &MatchVideoPartURLs::expiresAt));
};

// Pairs each part number with its etag, so both must come from the same part.
struct MatchVideoCompleteRequest {
    struct Part {
        qint64 partNumber = 0;
        QString etag;
        bool operator==(const Part&) const = default;
        static constexpr auto coding = coding::fields(coding::field("partNumber", &Part::partNumber),
                                                      coding::field("etag", &Part::etag));
    };
    QList<Part> parts;
    bool operator==(const MatchVideoCompleteRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("parts", &MatchVideoCompleteRequest::parts));
};
