#pragma once
// The two qualities of a review copy and everything that follows from the choice.
#include "base/coding/Coding.h"

#include <QSize>
#include <QString>
#include <array>

enum class ReviewCopyQuality { p720, p1080 };

template <> struct coding::Enum<ReviewCopyQuality> {
    static constexpr std::array cases{std::pair{ReviewCopyQuality::p720, "p720"},
                                      std::pair{ReviewCopyQuality::p1080, "p1080"}};
};

namespace reviewCopyQuality {
inline constexpr std::array allCases{ReviewCopyQuality::p720, ReviewCopyQuality::p1080};

// Bytes per second of the size estimate (3 and 6 megabits per second).
inline qint64 bytesPerSecond(ReviewCopyQuality quality) {
    return quality == ReviewCopyQuality::p720 ? 375000 : 750000;
}
// The render size of a landscape copy; a portrait copy swaps the two.
inline QSize landscapeSize(ReviewCopyQuality quality) {
    return quality == ReviewCopyQuality::p720 ? QSize(1280, 720) : QSize(1920, 1080);
}
// "720p" or "1080p".
inline QString resolutionLabel(ReviewCopyQuality quality) {
    return quality == ReviewCopyQuality::p720 ? QStringLiteral("720p") : QStringLiteral("1080p");
}
} // namespace reviewCopyQuality
