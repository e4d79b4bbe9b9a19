#include "scouting/lists/VideoReadFile.h"

#include "base/async/OffMainThread.h"
#include "scouting/ScoutRecord+VideoRead.h"

#include <QFile>
#include <QFileInfo>

namespace scoutlists {

const char* VideoReadFileError::what() const noexcept {
    return kind == Kind::tooLarge ? "The file is too large" : "The file could not be read";
}

MatchScoutDocument decodeVideoRead(QByteArrayView bytes) {
    if (bytes.size() > maxVideoReadBytes)
        throw VideoReadFileError(VideoReadFileError::Kind::tooLarge);
    MatchScoutDocument document = coding::decode<MatchScoutDocument>(bytes, coding::file());
    for (const auto& touch : document.touches)
        if (touch.skill)
            return document;
    throw ScoutRecord::VideoReadFailure::noTouches();
}

namespace {

MatchScoutDocument readVideoReadNow(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VideoReadFileError(VideoReadFileError::Kind::unreadable);
    // The size is checked on the open file, and the read stops one byte past the cap, so
    // a file that grows meanwhile cannot make it read more.
    if (file.size() > maxVideoReadBytes)
        throw VideoReadFileError(VideoReadFileError::Kind::tooLarge);
    const QByteArray bytes = file.read(maxVideoReadBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw VideoReadFileError(VideoReadFileError::Kind::unreadable);
    return decodeVideoRead(bytes);
}

} // namespace

QCoro::Task<MatchScoutDocument> readVideoRead(QString path) {
    // A named callable: g++ 12 may destroy a lambda temporary passed straight to a coroutine twice.
    auto work = [path] { return readVideoReadNow(path); };
    MatchScoutDocument document = co_await offMainThread(std::move(work));
    co_return document;
}

} // namespace scoutlists
