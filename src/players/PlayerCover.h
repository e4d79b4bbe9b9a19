#pragma once
// The cover photo a player shares on their player page: turning picked photo bytes into
// an upright cover image and the JPEG that is uploaded, the crop the two focus values
// describe, and the requests that share and remove the cover.
#include "base/coding/Coding.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class MobileAPI;

// The reply of sharing and of removing: the server's path of the shared cover, if any.
struct PlayerCoverResponse {
    std::optional<QString> coverImage;
    bool operator==(const PlayerCoverResponse&) const = default;
    static constexpr auto coding = coding::fields(coding::field("coverImage", &PlayerCoverResponse::coverImage));
};

namespace PlayerCover {

inline constexpr int maximumPixelSize = 2400;
inline constexpr int jpegQuality = 88;
// A larger JPEG is refused; exactly this many bytes is accepted.
inline constexpr qsizetype maximumCoverBytes = 12582912;

struct Prepared {
    QImage image;    // upright, at most 2,400 px on its longer side
    QByteArray jpeg; // the image's pixels only: no Exif, no comment of the picked file
};

// Decodes the photo (turned upright by its orientation), scales it so that its longer
// side is at most 2,400 px, and encodes the pixels as JPEG. None when any step fails.
// Pure: safe on any thread.
std::optional<Prepared> makeCoverJPEG(const QByteArray& photo);
// Whether the photo's header gives more pixels than the program decodes (read from the
// header alone). makeCoverJPEG gives none for such a photo.
bool tooManyPixels(const QByteArray& photo);
// Why a prepared photo cannot be shared: none when it can; "That photo has too many
// pixels…" for a photo refused by its size in pixels, "Couldn’t open that photo…" when
// preparing failed otherwise, "Photo is too large…" for a JPEG over the limit.
std::optional<QString> refusal(const std::optional<Prepared>& prepared, bool tooManyPixels = false);
// The same on the worker pool; resumes on the caller's thread.
QCoro::Task<std::optional<Prepared>> makeCoverJPEGOnWorker(QByteArray photo);

// "teams/<team>/players/<player>/cover"; throws APIError::invalidResponse for an
// identifier that cannot be a path segment.
QString coverPath(const QString& teamID, const QString& playerID);
// The shortest decimal text that reads back as the same value, always with a decimal
// point or an exponent, whatever the locale: 0.5, 0.0, 1.0.
QString focusText(double focus);

// Where the photo is drawn in a frame so that it covers the frame, shifted by the focus
// (0: left / top edge kept, 1: right / bottom edge kept).
QRectF cropRect(const QSizeF& frame, const QSizeF& image, double focusX, double focusY);

// POST with the JPEG as body, "Content-Type" image/jpeg and the three cover headers.
QCoro::Task<PlayerCoverResponse> share(MobileAPI* api, QString path, QByteArray jpeg, double focusX, double focusY);
// DELETE without a body.
QCoro::Task<PlayerCoverResponse> remove(MobileAPI* api, QString path);

} // namespace PlayerCover
