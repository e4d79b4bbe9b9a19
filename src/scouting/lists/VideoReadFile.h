#pragma once
// Reading an AI draft file: one match scout document as JSON that the scout engine read
// from the match video. The file is size-capped and decoded off the main thread.
#include "scouting/MatchScoutDocument.h"

#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <exception>

namespace scoutlists {

// Far above any real match; a bigger file is refused before it is read.
inline constexpr qint64 maxVideoReadBytes = 64LL * 1024 * 1024;

// The chosen file could not be read, or is too big to be a video read.
class VideoReadFileError : public std::exception {
public:
    enum class Kind { unreadable, tooLarge };
    explicit VideoReadFileError(Kind kind) : kind(kind) {}
    Kind kind;
    const char* what() const noexcept override;
};

// Decodes one document (version 1 only) and accepts it only when a touch carries a skill;
// throws coding::DecodeError, ScoutRecord::VideoReadFailure or VideoReadFileError (too large).
MatchScoutDocument decodeVideoRead(QByteArrayView bytes);

// Reads and decodes the file at `path` on a worker thread.
QCoro::Task<MatchScoutDocument> readVideoRead(QString path);

} // namespace scoutlists
