// ffprobe's answer about a chosen video, as the review-copy maker reads it: any bytes give
// no probe or one whose numbers the export can use (a finite duration, a turn within a
// circle, a frame rate of 1 to 60 and arguments for every quality).
#include "video/FfmpegReviewCopyMaker.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto probe = FfmpegReviewCopyMaker::parseProbe(json);
    if (!probe)
        return 0;
    if (!std::isfinite(probe->duration) || probe->rotation < 0 || probe->rotation >= 360)
        std::abort();
    const int fps = FfmpegReviewCopyMaker::frameRate(*probe);
    if (fps < 1 || fps > 60)
        std::abort();
    for (const ReviewCopyQuality quality : {ReviewCopyQuality::p720, ReviewCopyQuality::p1080}) {
        const QSize render = FfmpegReviewCopyMaker::renderSize(quality, *probe);
        if (render.isEmpty())
            std::abort();
        const QStringList arguments = FfmpegReviewCopyMaker::exportArguments(
            {QStringLiteral("/videos/a.mov")}, {*probe}, render, fps, QStringLiteral("/videos/copy.mp4"));
        if (arguments.isEmpty())
            std::abort();
    }
    return 0;
}
