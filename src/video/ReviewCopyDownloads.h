#pragma once
// Review copies of match videos downloaded to this device so they play without a
// connection. Every operation is gated by the local video access grants: a copy of an
// event's video is downloaded, listed or handed out only while the signed-in account
// holds a fresh grant for that account, team and event.
//
// Layout under `root`: h(account)/h(team)/h(event)/ with one "<UPPER-UUID>.mp4" per
// copy and a sidecar "h(video id).json" naming it (h = lower-case hex SHA-256 of the
// UTF-8 text). Confined to the main thread; nothing but the three properties is held
// in memory.
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "video/LocalVideoGrant.h"
#include "video/LocalVideoLibrary.h"
#include "video/MatchVideo.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ReviewCopyDownloads {
public:
    // The sidecar beside a downloaded copy; a local file, so dates use the file form.
    struct Saved {
        QString accountID;
        QString teamID;
        MatchVideo video;
        QString file; // "<UPPER-UUID>.mp4" in the same folder
        std::optional<qint64> sizeBytes;

        bool operator==(const Saved&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("accountID", &Saved::accountID), coding::field("teamID", &Saved::teamID),
            coding::field("video", &Saved::video), coding::field("file", &Saved::file),
            coding::field("sizeBytes", &Saved::sizeBytes));
    };

    // Bytes free for the volume that holds a folder; none when the system can't say.
    // Throws when the volume can't be read at all.
    using FreeSpace = std::function<std::optional<qint64>(const QString& folder)>;

    // Largest review copy accepted (12 GiB); sizes must lie in 1…maxSizeBytes.
    static constexpr qint64 maxSizeBytes = 12884901888;

    static constexpr auto downloadFailedText =
        "The Review Copy download did not finish. Your draft is saved; retry the download.";

    ReviewCopyDownloads(QString root, std::shared_ptr<MobileAPI> api,
                        std::shared_ptr<LocalVideoLibrary> access);

    // The folder for one backend: application support/"ReviewCopies"/h(API origin).
    // `apiOrigin` is the origin's absolute text exactly as configured.
    static QString rootFor(const QString& applicationSupport, const QString& apiOrigin);

    const QString& root() const { return m_root; }
    MobileAPI& api() const { return *m_api; }
    LocalVideoLibrary& access() const { return *m_access; }

    // QStorageInfo by default; replaceable so the low-storage rule can be exercised.
    FreeSpace freeSpace = volumeBytesAvailable;
    static std::optional<qint64> volumeBytesAvailable(const QString& folder);

    // Lower-case hex SHA-256 of the text's UTF-8 bytes: always 64 characters.
    static QString sha256Hex(const QString& text);
    QString eventFolder(const LocalVideoGrant& grant) const;
    // Removes every copy downloaded for one account; the other accounts' stay.
    void removeAccount(const QString& accountID) const;

    // Path of an intact saved copy of the video, or none. Throws when the grant is not
    // fresh, or when the sidecar is unreadable or belongs elsewhere.
    QCoro::Task<std::optional<QString>> savedCopy(QString videoID, LocalVideoGrant grant);
    // The event's videos with intact saved copies, oldest `createdAt` first. Throws only
    // when the grant check fails; a bad entry is skipped.
    QCoro::Task<QList<MatchVideo>> savedVideos(LocalVideoGrant grant);
    // Downloads the video's review copy and returns the new file's path; a copy saved
    // before is replaced. `cancel` ends the operation with CancelledError at its next step.
    QCoro::Task<QString> download(MatchVideo video, LocalVideoGrant grant, CancellationToken cancel = {});

private:
    // savedCopy without the grant check.
    std::optional<QString> intactCopy(const QString& videoID, const LocalVideoGrant& grant) const;
    // What a run killed mid-download left in an event folder: the transport's staged file,
    // and copies no sidecar names (moved into place, or replaced, just before the end).
    // Nothing goes while a download into that folder is under way.
    void removeLeftovers(const LocalVideoGrant& grant) const;

    std::map<QString, int> m_downloading; // event folders with downloads under way

    QString m_root;
    std::shared_ptr<MobileAPI> m_api;
    std::shared_ptr<LocalVideoLibrary> m_access;
};
