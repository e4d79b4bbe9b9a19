#pragma once
// The signed, time-limited read link of a match video.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QUrl>
#include <optional>

namespace PlayerMatch {

struct ReadURL {
    QUrl readUrl;
    QDateTime expiresAt;
    // Size of the video in bytes, when the server knows it.
    std::optional<qint64> sizeBytes;

    bool operator==(const ReadURL&) const = default;

    static constexpr auto coding = coding::fields(coding::field("readUrl", &ReadURL::readUrl),
                                                  coding::field("expiresAt", &ReadURL::expiresAt),
                                                  coding::field("sizeBytes", &ReadURL::sizeBytes));
};

} // namespace PlayerMatch
