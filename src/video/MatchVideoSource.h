#pragma once
// The edges of an import: one picked camera file, the order the files are joined in,
// the request handed to the store, and the sentences of items that failed to load.
#include "video/ReviewCopyQuality.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct MatchVideoSource {
    QUrl url;
    std::optional<QDateTime> recordedAt;
    bool isTemporary = false;

    bool operator==(const MatchVideoSource&) const = default;
    const QUrl& identity() const { return url; }

    // Reads the creation date (else the modification date) of the picked file; never fails.
    static MatchVideoSource picked(const QUrl& url);
    // Camera chapter files (GX010042…) by file number then chapter; else by recording
    // date (dated first), then file names as a file browser orders them. Stable.
    static QList<MatchVideoSource> importOrder(QList<MatchVideoSource> sources);
};

struct MatchVideoImportRequest {
    QString eventID;
    QString teamID;
    QList<QUrl> sources;
    QString cameraLabel;
    ReviewCopyQuality quality = ReviewCopyQuality::p720;
    QList<QUrl> temporarySources;
    bool operator==(const MatchVideoImportRequest&) const = default;
};

namespace MatchVideoPickFailure {
struct Failure {
    int position = 0; // among the picked items, from 1
    QString reason;
    bool operator==(const Failure&) const = default;
};
QString sentence(const QString& reason);
std::optional<QString> summary(QList<Failure> failures, int total);
} // namespace MatchVideoPickFailure
