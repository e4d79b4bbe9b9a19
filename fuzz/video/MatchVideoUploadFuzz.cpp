// Hostile bytes into the match video job file, the upload replies (the video, its part
// addresses, a resumable upload session, a host's offset), a local video's drawings file,
// the local video access state and the expiry in a stream link's token: the first byte
// picks the decoder, the rest is the body. A DecodeError (or the store's own refusal of
// a part layout) is fine; anything else is a bug. A decoded job must survive being
// written and read back unchanged, and its derived progress stays within 0 … 1.
#include "api/APIError.h"
#include "api/URLError.h"
#include "video/LocalVideoDraft.h"
#include "video/LocalVideoGrant.h"
#include "video/MatchVideo.h"
#include "video/MatchVideoBodies.h"
#include "video/MatchVideoJob.h"
#include "video/MatchVideoStore.h"
#include "video/VideoStreamSession.h"

#include <QUrlQuery>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkJob(QByteArrayView body) {
    const auto job = coding::decode<MatchVideoJob>(body, coding::file());
    const QByteArray written = coding::encode(job, coding::file());
    if (!(coding::decode<MatchVideoJob>(written, coding::file()) == job))
        std::abort();
    const double progress = job.uploadProgress();
    if (!(progress >= 0 && progress <= 1))
        std::abort();
    (void)job.shownProgress();
    (void)job.isResumable();
}

void checkVideo(QByteArrayView body) {
    const auto video = coding::decode<MatchVideo>(body, coding::wire());
    if (video.partSizeBytes && video.partCount) {
        try {
            MatchVideoStore::checkPartLayout(video.sizeBytes, *video.partSizeBytes, *video.partCount, 128LL << 20);
        } catch (const APIError&) {
        }
    }
}

// A video host's answer to a chunk: the status and the Range and Upload-Offset fields.
void checkOffset(QByteArrayView body) {
    if (body.size() < 2)
        return;
    HTTPResult reply;
    reply.status = 200 + (uint8_t(body[0]) % 200);
    const QList<QByteArray> fields = body.sliced(1).toByteArray().split('\n');
    reply.headers.insert(QStringLiteral("Range"), QString::fromUtf8(fields.value(0)));
    if (fields.size() > 1)
        reply.headers.insert(QStringLiteral("Upload-Offset"), QString::fromUtf8(fields.value(1)));
    const qint64 total = 1000;
    try {
        const qint64 offset = MatchVideoStore::uploadOffset(reply, total);
        if (offset < 0 || offset > total)
            std::abort();
    } catch (const APIError&) {
    } catch (const MatchVideoStore::UploadFailure&) {
    } catch (const URLError&) {
    }
}

// What decoded writes again and reads.
template <class T> void rewriteReadsBack(const T& value, coding::Context context) {
    try {
        (void)coding::decode<T>(coding::encode(value, context), context);
    } catch (const coding::DecodeError&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 8) {
        case 0:
            checkJob(body);
            break;
        case 1:
            checkVideo(body);
            break;
        case 2:
            (void)coding::decode<MatchVideoPartURLs>(body, coding::wire());
            break;
        case 3:
            checkOffset(body);
            break;
        case 4:
            rewriteReadsBack(coding::decode<MatchVideoUploadSession>(body, coding::wire()), coding::wire());
            break;
        case 5:
            rewriteReadsBack(coding::decode<LocalVideoDraft>(body, coding::file()), coding::file());
            break;
        case 6:
            rewriteReadsBack(coding::decode<LocalVideoAccessState>(body, coding::file()), coding::file());
            break;
        case 7: {
            QUrl link(QStringLiteral("https://stream.example.test/video/index.m3u8"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("token"), QString::fromUtf8(body));
            link.setQuery(query);
            (void)VideoStreamSession::tokenExpiry(link);
            break;
        }
        }
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
