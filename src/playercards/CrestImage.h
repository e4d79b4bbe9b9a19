#pragma once
// The team crest a coach uploads: a PNG or JPEG file sent as it is. Its type is read from
// its first bytes, never from its name, and a file above the cap is refused before sending,
// as is one whose header gives more pixels than the program decodes (no card could show it).
#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace PlayerCards {

inline constexpr qint64 maxCrestBytes = 5 * 1024 * 1024;

// "image/png" or "image/jpeg" by the file's signature; none for anything else.
std::optional<QString> crestContentType(const QByteArray& bytes);

struct CrestFile {
    QByteArray bytes;
    QString contentType;
};
enum class CrestRefusal { unreadable, tooLarge, notAnImage, tooManyPixels };

// Reads at most one byte more than the cap. Blocking: run it off the main thread.
std::variant<CrestFile, CrestRefusal> readCrestFile(const QString& path);
// Checks bytes already read.
std::variant<CrestFile, CrestRefusal> checkCrest(QByteArray bytes);
QString refusalText(CrestRefusal refusal);

} // namespace PlayerCards
