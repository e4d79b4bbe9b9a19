/*
 * Pins down how a match video record and a read link pass through coding::decode and
 * coding::encode, in the wire form and in the local file form. The tests start from a small JSON
 * body, change its keys with a helper, and compare the decoded value or expect a DecodeError. The
 * two forms write dates differently, so a body encoded for a local file is refused when it is read
 * as wire data.
 */
#include "video/MatchVideo.h"
#include "video/PlayerMatchReadURL.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Holds just the five required keys. The refusal rows change one of them or add one optional key,
// so a DecodeError can be put down to that single change.
const QByteArray minimal =
    R"({"id":"v1","eventId":"e1","status":"READY","sizeBytes":1000,"createdAt":"2026-01-01T00:00:00Z"})";

// Rebuilds the body with one key changed. An undefined value removes the key while a null value
// writes null, and the tests need both because a missing key and a null one are separate inputs to
// the decoder.
QByteArray withField(const QByteArray& base, const char* key, const QJsonValue& value) {
    QJsonObject object = QJsonDocument::fromJson(base).object();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(MatchVideoCoding, ReadsTheServerRecordWithAndWithoutItsOptionalFields) {
    const MatchVideo bare = coding::decode<MatchVideo>(minimal, coding::wire());
    EXPECT_EQ(bare.id, "v1");
    EXPECT_EQ(bare.eventId, "e1");
    EXPECT_EQ(bare.status, MatchVideo::Status::ready);
    EXPECT_EQ(bare.sizeBytes, 1000);
    EXPECT_EQ(bare.createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    // Tests presence, not content: these are optionals, so a processing of false would count as
    // present here.
    EXPECT_FALSE(bare.uploaderId || bare.cameraLabel || bare.failureReason || bare.durationSec ||
                 bare.resolution || bare.partSizeBytes || bare.partCount || bare.uploadProtocol ||
                 bare.processing);

    // Every optional key given as null reads the same as a missing one.
    QByteArray nulls = minimal;
    for (const char* key : {"uploaderId", "cameraLabel", "failureReason", "durationSec", "resolution",
                            "partSizeBytes", "partCount", "uploadProtocol", "processing"})
        nulls = withField(nulls, key, QJsonValue::Null);
    EXPECT_EQ(coding::decode<MatchVideo>(nulls, coding::wire()), bare);

    const QByteArray full =
        R"({"id":"v2","eventId":"e1","uploaderId":"u1","cameraLabel":"Baseline","status":"FAILED",)"
        R"("failureReason":"MISSING_PARTS","sizeBytes":3000000000,"durationSec":5412,"resolution":"1080p",)"
        R"("partSizeBytes":8388608,"partCount":358,"uploadProtocol":"mux-resumable","processing":false,)"
        R"("createdAt":"2026-01-01T10:00:00.250Z"})";
    const MatchVideo video = coding::decode<MatchVideo>(full, coding::wire());
    EXPECT_EQ(video.status, MatchVideo::Status::failed);
    EXPECT_EQ(video.sizeBytes, 3000000000LL); // beyond 32 bits
    EXPECT_EQ(video.failureReason, "MISSING_PARTS");
    EXPECT_EQ(video.partCount, 358);
    // Compares the optional with false, which an empty optional doesn't equal, so this also proves
    // that the key was read.
    EXPECT_EQ(video.processing, false);
    EXPECT_EQ(video.createdAt.time().msec(), 250);
    // A local file keeps the record exactly, milliseconds included; the wire form
    // carries whole seconds.
    EXPECT_EQ(coding::decode<MatchVideo>(coding::encode(video, coding::file()), coding::file()), video);
    MatchVideo whole = video;
    // The expected value loses its 250 ms: 10:00:00.250 goes out as 10:00:00.
    whole.createdAt = video.createdAt.addMSecs(-250);
    EXPECT_EQ(coding::decode<MatchVideo>(coding::encode(video, coding::wire()), coding::wire()), whole);
}

TEST(MatchVideoCoding, RefusesBodiesThatBreakItsRules) {
    struct Row {
        const char* why;
        const char* key;
        QJsonValue value; // undefined: key removed
    };
    // Numbers aren't rounded and text isn't turned into numbers: 12.5 seconds, 1000.5 bytes and
    // "1000" are refused. A null id is refused like a missing one, although the optional keys
    // accept null.
    const Row rows[] = {
        {"status in lower case", "status", "ready"},
        {"unknown status", "status", "PROCESSING"},
        {"status as a number", "status", 1},
        {"fractional duration", "durationSec", 12.5},
        {"fractional size", "sizeBytes", 1000.5},
        {"size as text", "sizeBytes", "1000"},
        {"date without time", "createdAt", "2026-01-01"},
        {"date as reference seconds on the wire", "createdAt", 788918400},
        {"optional text of the wrong type", "cameraLabel", 7},
        {"missing id", "id", QJsonValue::Undefined},
        {"missing eventId", "eventId", QJsonValue::Undefined},
        {"missing status", "status", QJsonValue::Undefined},
        {"missing sizeBytes", "sizeBytes", QJsonValue::Undefined},
        {"missing createdAt", "createdAt", QJsonValue::Undefined},
        {"null id", "id", QJsonValue::Null},
    };
    for (const Row& row : rows) {
        EXPECT_THROW(coding::decode<MatchVideo>(withField(minimal, row.key, row.value), coding::wire()),
                     coding::DecodeError)
            << row.why;
    }
}

TEST(MatchVideoCoding, WritesOnlyPresentFieldsAndLocalFileDates) {
    MatchVideo video;
    video.id = "v1";
    video.eventId = "e1";
    video.status = MatchVideo::Status::uploading;
    video.sizeBytes = 42;
    video.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

    const QJsonObject wire = QJsonDocument::fromJson(coding::encode(video, coding::wire())).object();
    // QJsonObject returns its keys sorted, so the list is alphabetical whatever order the encoder
    // writes. The five names also show that empty optionals leave no key behind, not even a null.
    EXPECT_EQ(wire.keys(), (QStringList{"createdAt", "eventId", "id", "sizeBytes", "status"}));
    EXPECT_EQ(wire["status"], "UPLOADING");
    EXPECT_EQ(wire["createdAt"], "2026-01-01T00:00:00Z");

    // In a local file the same record counts seconds since 2001-01-01Z.
    const QJsonObject file = QJsonDocument::fromJson(coding::encode(video, coding::file())).object();
    // From 2001 to 2026 there are 25 years with 6 leap days, so 9131 days of 86400 seconds, which
    // gives 788918400.
    EXPECT_EQ(file["createdAt"].toDouble(), 788918400.0);
    EXPECT_THROW(coding::decode<MatchVideo>(coding::encode(video, coding::file()), coding::wire()),
                 coding::DecodeError);
}

TEST(ReadURLCoding, ReadsTheLinkWithAnOptionalSize) {
    const auto link = coding::decode<PlayerMatch::ReadURL>(
        R"({"readUrl":"https://media.example.test/v1.mp4?token=x","expiresAt":"2026-01-01T01:00:00Z"})",
        coding::wire());
    EXPECT_EQ(link.readUrl, QUrl("https://media.example.test/v1.mp4?token=x"));
    EXPECT_FALSE(link.sizeBytes);

    const auto sized = coding::decode<PlayerMatch::ReadURL>(
        R"({"readUrl":"https://media.example.test/v1.mp4","expiresAt":"2026-01-01T01:00:00.5Z","sizeBytes":5000000000})",
        coding::wire());
    // Above the largest unsigned 32-bit value, 4294967295, so a size kept in 32 bits would fail
    // here.
    EXPECT_EQ(sized.sizeBytes, 5000000000LL);

    // Refused in turn: a text that isn't a link, a missing expiry, and a size with a fraction. The
    // size may be absent but not malformed.
    for (
        const QByteArray& body : {
            QByteArray(R"({"readUrl":"not a link","expiresAt":"2026-01-01T01:00:00Z"})"),
            QByteArray(R"({"readUrl":"https://media.example.test/v1.mp4"})"),
            QByteArray(
                R"({"readUrl":"https://media.example.test/v1.mp4","expiresAt":"2026-01-01T01:00:00Z","sizeBytes":1.5})"),
        })
        EXPECT_THROW(coding::decode<PlayerMatch::ReadURL>(body, coding::wire()), coding::DecodeError)
            << body.constData();
}

} // namespace
