/*
 * Checks the value types around an upload without a store or a network: the job file, request and
 * reply bodies, delays, the order of picked files, user texts and bookmarks. The job tests decode
 * one minimal job, edit it as JSON or as an object, and look at what is refused, written back or
 * computed. The delay and ordering tests walk tables of input and expected result. The tests that
 * touch files work in a temporary folder of their own.
 */
#include "platform/FileBookmark.h"
#include "platform/PlatformError.h"
#include "video/MatchVideoBodies.h"
#include "video/MatchVideoJob.h"
#include "video/MatchVideoSource.h"
#include "video/MatchVideoUploadSettings.h"
#include "video/ReviewCopyError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A job as a local file holds it: createdAt is a number of seconds, which the file coding reads as
// 2026-01-01Z. The uploadedParts key is present though empty, because a job without it is refused.
const QByteArray minimalJob =
    R"({"id":"6B29FC40-CA47-1067-B31D-00DD010662DA","accountID":"a1","teamID":"t1","eventID":"e1",)"
    R"("cameraLabel":"Baseline","quality":"p720","sourceNames":["GX010042.MP4"],"createdAt":788918400,)"
    R"("phase":"uploading","processingProgress":1,"uploadedParts":{}})";

QByteArray jobEdited(const QByteArray& base, const char* key, const QJsonValue& value) {
    QJsonObject object = QJsonDocument::fromJson(base).object();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Turns only a DecodeError into false. Another exception type passes through and fails the test,
// so an unrelated error can't be taken for a refusal.
bool jobDecodes(const QByteArray& json) {
    try {
        coding::decode<MatchVideoJob>(json, coding::file());
        return true;
    } catch (const coding::DecodeError&) {
        return false;
    }
}

TEST(MatchVideoJobFile, RequiredAndOptionalKeys) {
    const auto job = coding::decode<MatchVideoJob>(minimalJob, coding::file());
    EXPECT_EQ(job.phase, MatchVideoJob::Phase::uploading);
    EXPECT_EQ(job.createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(job.sizeBytes || job.videoID || job.sourceBookmarks || job.temporarySources);
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "uploadedParts", QJsonValue::Undefined)));
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "processingProgress", QJsonValue::Undefined)));
    // Phase and quality must match their stored text exactly: Ready fails on its capital, and 720p
    // fails because the job file writes p720.
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "phase", "Ready")));
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "quality", "720p")));
    // Part numbers are the object's keys, so a key that isn't a number is refused instead of being
    // dropped.
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "uploadedParts", QJsonObject{{"one", "x"}})));
    EXPECT_FALSE(jobDecodes(jobEdited(minimalJob, "sourceBookmarks", QJsonArray{"%%%"})));
    EXPECT_TRUE(jobDecodes(jobEdited(minimalJob, "videoID", QJsonValue::Null)));
}

TEST(MatchVideoJobFile, WritesPartsAsDecimalKeysAndRoundTrips) {
    auto job = coding::decode<MatchVideoJob>(minimalJob, coding::file());
    job.uploadedParts = {{1, "\"A\""}, {2, "\"B\""}};
    job.clientRequestID = QUuid::createUuid();
    job.sourceBookmarks = QList<QByteArray>{QByteArray("bookmark")};
    job.durationSec = 5412.48;
    const QByteArray json = coding::encode(job, coding::file());
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object["uploadedParts"].toObject().keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(object["id"].toString(), "6B29FC40-CA47-1067-B31D-00DD010662DA");
    // UUIDs are written without braces and in capitals, whereas QUuid::toString gives small
    // letters, hence toUpper.
    EXPECT_EQ(object["clientRequestID"].toString(), job.clientRequestID->toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(object.contains("message"));
    EXPECT_EQ(coding::decode<MatchVideoJob>(json, coding::file()), job);
}

TEST(MatchVideoJobFile, ProgressAndProcessing) {
    auto job = coding::decode<MatchVideoJob>(minimalJob, coding::file());
    job.uploadProtocol = "mux-resumable";
    job.sizeBytes = 1000;
    job.uploadedBytes = 1200;
    EXPECT_EQ(job.uploadProgress(), 1.0);
    job.uploadedBytes = -500; // a damaged file: still within the bar
    EXPECT_EQ(job.uploadProgress(), 0.0);
    job.uploadedBytes.reset();
    EXPECT_EQ(job.uploadProgress(), 0.0);
    job.sizeBytes.reset();
    job.partCount = 2;
    // With no size the progress falls back to parts, even though the protocol is still the
    // resumable one: 3 of 2 parts is held at 1.0, and 3 of 4 gives 0.75.
    job.uploadedParts = {{1, "a"}, {2, "b"}, {3, "c"}};
    EXPECT_EQ(job.uploadProgress(), 1.0);
    job.partCount = 4;
    EXPECT_EQ(job.uploadProgress(), 0.75);
    job.uploadProtocol.reset();
    // A count of zero must give 0.0, not a division by zero.
    job.partCount = 0;
    EXPECT_EQ(job.uploadProgress(), 0.0);
    using P = MatchVideoJob::Phase;
    for (P phase : {P::waiting, P::paused, P::interrupted, P::ready, P::failed}) {
        job.phase = phase;
        EXPECT_FALSE(job.isProcessing());
    }
    job.phase = P::processing;
    job.processingProgress = 0.4;
    EXPECT_TRUE(job.isProcessing());
    EXPECT_EQ(job.shownProgress(), 0.4);
}

TEST(MatchVideoBodies, CreateRequestAndReplies) {
    MatchVideoCreateRequest request{std::nullopt, "Baseline", 1000, 5412.48, "720p"};
    QJsonObject object = QJsonDocument::fromJson(coding::encode(request, coding::wire())).object();
    EXPECT_FALSE(object.contains("clientRequestId"));
    // The request may carry a fraction of a second, although a MatchVideo record with a fractional
    // durationSec is refused.
    EXPECT_EQ(object["durationSec"].toDouble(), 5412.48);
    const auto session = coding::decode<MatchVideoUploadSession>(
        R"({"video":{"id":"v","eventId":"e","status":"UPLOADING","sizeBytes":1,"createdAt":"2026-01-01T00:00:00Z"}})",
        coding::wire());
    EXPECT_FALSE(session.uploadUrl);
    const auto urls = coding::decode<MatchVideoPartURLs>(
        R"({"parts":[{"partNumber":2,"url":"https://s.example/p2"}],"expiresAt":"2026-01-01T00:00:00Z"})",
        coding::wire());
    ASSERT_EQ(urls.parts.size(), 1);
    EXPECT_EQ(urls.parts[0].url, QUrl("https://s.example/p2"));
}

TEST(MatchVideoUploadSettings, Delays) {
    // Doubles from one second, 2^n, and stops at 30: n = 4 gives 16, and n = 5 would give 32 but
    // gives 30. A negative n gives no wait.
    const std::pair<int, int> retries[] = {{-1, 0}, {0, 1}, {1, 2}, {4, 16}, {5, 30}, {9, 30}};
    for (auto [n, seconds] : retries)
        EXPECT_EQ(MatchVideoUploadSettings::retryDelay(n).count(), seconds) << n;
    // The values follow 15 * 2^(n-1), cut to whole seconds and stopped at 300: n = 0 gives 7.5, so
    // 7; n = 5 gives 240; n = 6 would give 480 but gives 300. Below n = 1 the halving reaches 0 at
    // -3.
    const std::pair<int, int> resumes[] = {{-3, 0}, {-2, 1}, {-1, 3}, {0, 7}, {1, 15},
                                           {5, 240}, {6, 300}, {12, 300}};
    for (auto [n, seconds] : resumes)
        EXPECT_EQ(MatchVideoUploadSettings::autoResumeDelay(n).count(), seconds) << n;
}

MatchVideoSource pickedSource(const char* name, std::optional<QDateTime> date = std::nullopt) {
    return {QUrl::fromLocalFile(QStringLiteral("/v/") + QLatin1String(name)), date, false};
}

QStringList pickedNames(const QList<MatchVideoSource>& sources) {
    QStringList out;
    for (const auto& s : sources)
        out << s.url.fileName();
    return out;
}

TEST(MatchVideoSource, ImportOrder) {
    const QDateTime early(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QDateTime late = early.addSecs(60);
    // In the first row the last four digits of the name count first, then the two digits before
    // them, and the dates don't decide: 0042/01, 0042/02, 0043/01, although GX010042 is the
    // latest. GX01042 has a digit too few for that pattern, so there the dates decide. Undated
    // files come after dated ones, and plain names compare their numbers by value, so clip9
    // precedes clip10.
    struct Case {
        QList<MatchVideoSource> given;
        QStringList expected;
    } cases[] = {
        {{pickedSource("GX020042.MP4", early), pickedSource("GX010043.MP4", early), pickedSource("GX010042.MP4", late)},
         {"GX010042.MP4", "GX020042.MP4", "GX010043.MP4"}},
        {{pickedSource("gh020042.mp4"), pickedSource("gh010042.mp4")}, {"gh010042.mp4", "gh020042.mp4"}},
        {{pickedSource("GX01042.MP4", late), pickedSource("GX010042.MP4", early)}, {"GX010042.MP4", "GX01042.MP4"}},
        {{pickedSource("clip.mov"), pickedSource("GX010042.MP4", late), pickedSource("a.mov", early)},
         {"a.mov", "GX010042.MP4", "clip.mov"}},
        {{pickedSource("clip10.mov"), pickedSource("clip9.mov")}, {"clip9.mov", "clip10.mov"}},
        {{pickedSource("GP010042.MP4"), pickedSource("GXAB0042.MP4"), pickedSource("B.MP4")}, {"B.MP4", "GP010042.MP4", "GXAB0042.MP4"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pickedNames(MatchVideoSource::importOrder(c.given)), c.expected) << c.expected.join(',').toStdString();
}

TEST(MatchVideoSource, PickedFilesGetADateWhenReadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The clip is empty, so the date can't have come from its contents. A missing file gives a
    // source without a date and doesn't throw.
    EXPECT_TRUE(MatchVideoSource::picked(QUrl::fromLocalFile(path)).recordedAt);
    const auto missing = MatchVideoSource::picked(QUrl::fromLocalFile(dir.filePath("gone.mov")));
    EXPECT_FALSE(missing.recordedAt);
    EXPECT_FALSE(missing.isTemporary);
}

TEST(MatchVideoPickFailure, SentencesAndSummary) {
    using namespace MatchVideoPickFailure;
    // Text is trimmed and gets a full stop unless it already ends as a sentence; blank text
    // becomes a hint to try again.
    EXPECT_EQ(sentence("  The file is gone \n"), "The file is gone.");
    EXPECT_EQ(sentence("Stop!"), "Stop!");
    EXPECT_EQ(sentence("   "), "Try again.");
    EXPECT_FALSE(summary({}, 3));
    // Failures are sorted by position, so video 1 comes before 3 though it was given second. With
    // a single video the numbering is left out.
    EXPECT_EQ(summary({{3, "Gone"}, {1, "Too big."}}, 4),
              "Video 1 of 4 couldn't be loaded from the Videos folder. Too big.\n"
              "Video 3 of 4 couldn't be loaded from the Videos folder. Gone.");
    EXPECT_EQ(summary({{1, ""}}, 1), "The video couldn't be loaded from the Videos folder. Try again.");
}

TEST(ReviewCopyError, TextsAndCodes) {
    EXPECT_EQ(ReviewCopyError::noVideo("a.mov").description(),
              "a.mov has no video. Remove it from the list and try again.");
    EXPECT_EQ(ReviewCopyError::exportFailed(std::nullopt).description(),
              "The Review Copy couldn't be made. Check the files and free space, then import them again.");
    EXPECT_TRUE(ReviewCopyError::exportFailed("POSIX 28").description().endsWith(" (Error POSIX 28)"));
    EXPECT_TRUE(ReviewCopyError::notEnoughSpace(2200000000, 1000000000)
                    .description()
                    .contains("needs about 2.2 GB and 1.0 GB are free. Free up space on this computer"));
    // Four errors nested as causes. The code walks from the outside in and stops after three, so x
    // 9 is left out; an exception that isn't a PlatformError gives an empty text.
    const auto chain = std::make_exception_ptr(PlatformError(
        "ffmpeg", 1, {},
        std::make_exception_ptr(PlatformError(
            "POSIX", 28, {},
            std::make_exception_ptr(PlatformError("Cocoa", 4, {}, std::make_exception_ptr(PlatformError("x", 9))))))));
    EXPECT_EQ(ReviewCopyError::code(chain), "ffmpeg 1 · POSIX 28 · Cocoa 4");
    EXPECT_EQ(ReviewCopyError::code(std::make_exception_ptr(std::runtime_error("x"))), "");
}

TEST(FileBookmark, ResolvesAndNoticesChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing writes out QFile's buffer, so the bookmark is made of a file that really holds three
    // bytes; appending four later makes it seven bytes long and the bookmark stale.
    file.close();
    const QByteArray bookmark = FileBookmark::make(path);
    auto resolved = FileBookmark::resolve(bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, path);
    EXPECT_FALSE(resolved->isStale);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    EXPECT_TRUE(FileBookmark::resolve(bookmark)->isStale);
    // A file that is gone resolves to nothing, which differs from a changed one, still returned
    // but marked stale. Making a bookmark for a missing path throws.
    QFile::remove(path);
    EXPECT_FALSE(FileBookmark::resolve(bookmark));
    EXPECT_FALSE(FileBookmark::resolve("not json"));
    EXPECT_THROW(FileBookmark::make(path), PlatformError);
}

} // namespace
