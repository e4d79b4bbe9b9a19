/*
 * Pins down the JSON that host and phone exchange, and the link that carries a pairing. Requests
 * are checked in both directions against literal text, so a change in spelling fails even if
 * encoder and decoder change together. Further tables list the deviations the decoder tolerates
 * and those it must reject with a particular kind of error. The last tests check the form of
 * generated pairings and that the link gives back the service name and secret unchanged.
 */
#include "scouting/remote/ScoutingRemoteMessages.h"
#include "scouting/remote/ScoutingRemotePairing.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Request = ScoutingRemoteRequest;
using Input = ScoutingRemoteInput;
using Event = ScoutingRemoteEvent;
using Kind = coding::DecodeError::Kind;

// Written in upper case because that is the form on the wire. QUuid itself prints lower case, so
// the encoder has to convert it; decoding takes either.
const QUuid remoteID(QStringLiteral("5C7A2F10-3B4D-4E6F-8A9B-0C1D2E3F4A5B"));

// The secret is 64 times 'a' so that the expected texts below can build the same value.
Request::Hello hello() {
    return {QString(64, QLatin1Char('a')), QStringLiteral("user-1"), remoteID, QStringLiteral("Anna’s phone")};
}

// Wrapping the text in an array lets any JSON value be parsed, not only an object. Comparing the
// results ignores key order and white space.
QJsonValue parsed(const QByteArray& json) {
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}

// Sets a few fields and leaves the rest at their defaults; the event tests need a recognisable
// snapshot, not a plausible one.
ScoutingRemoteSnapshot sampleSnapshot() {
    ScoutingRemoteSnapshot s;
    s.homeName = QStringLiteral("Falcons");
    s.awayName = QStringLiteral("Herons");
    s.step = ScoutingStep::quality;
    s.qualities = {{ScoutQuality::perfect, QStringLiteral("Kill")}};
    return s;
}

// Every request, as the wire spells it; encoding gives the text, decoding gives the value.
TEST(ScoutingRemoteMessages, RequestsHaveTheirExactWireForm) {
    // Two rows test limits. 9007199254740993 is 2^53 + 1, which a double can't hold, so it
    // survives only if numbers stay integers all the way. An end zone of -1 passes unchanged: this
    // layer checks the form of a message, not whether the zone exists.
    const struct {
        Request value;
        QByteArray json;
    } rows[] = {
        {Request::hello(hello()),
         R"({"hello":{"_0":{"secret":")" + QByteArray(64, 'a') +
             R"(","userID":"user-1","remoteID":"5C7A2F10-3B4D-4E6F-8A9B-0C1D2E3F4A5B","deviceName":"Anna’s phone"}}})"},
        {Request::input(Input::side(ScoutSide::home)), R"({"input":{"_0":{"side":{"_0":"home"}}}})"},
        {Request::input(Input::player(7)), R"({"input":{"_0":{"player":{"_0":7}}}})"},
        {Request::input(Input::player(9007199254740993LL)), R"({"input":{"_0":{"player":{"_0":9007199254740993}}}})"},
        {Request::input(Input::clearPlayer()), R"({"input":{"_0":{"clearPlayer":{}}}})"},
        {Request::input(Input::skill(ScoutSkill::attack)), R"({"input":{"_0":{"skill":{"_0":"A"}}}})"},
        {Request::input(Input::quality(ScoutQuality::perfect)), R"({"input":{"_0":{"quality":{"_0":"#"}}}})"},
        {Request::input(Input::startZone(4)), R"({"input":{"_0":{"startZone":{"_0":4}}}})"},
        {Request::input(Input::endZone(-1)), R"({"input":{"_0":{"endZone":{"_0":-1}}}})"},
        {Request::input(Input::confirm()), R"({"input":{"_0":{"confirm":{}}}})"},
        {Request::input(Input::undo()), R"({"input":{"_0":{"undo":{}}}})"},
        {Request::video(ScoutingVideoCommand::togglePlayback()), R"({"video":{"_0":{"togglePlayback":{}}}})"},
        {Request::video(ScoutingVideoCommand::skip(-5)), R"({"video":{"_0":{"skip":{"seconds":-5}}}})"},
        {Request::video(ScoutingVideoCommand::skip(2.5)), R"({"video":{"_0":{"skip":{"seconds":2.5}}}})"},
        {Request::awardPoint(ScoutSide::away), R"({"awardPoint":{"_0":"away"}})"},
        {Request::bye(), R"({"bye":{}})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json.toStdString());
        const QByteArray encoded = ScoutingRemoteCoding::encodeRequest(row.value);
        EXPECT_EQ(parsed(encoded), parsed(row.json));
        // The comparison above can't see added white space, so this looks for it. Rows whose
        // expected text has a space of its own, such as the device name in the hello, are exempt.
        EXPECT_FALSE(encoded.contains(' ') && !row.json.contains(' ')) << "compact text";
        // Decodes the literal text and not the encoder's output, so an error made alike in both
        // directions can't cancel out.
        EXPECT_EQ(ScoutingRemoteCoding::decodeRequest(row.json), row.value);
    }
}

TEST(ScoutingRemoteMessages, EventsHaveTheirExactWireForm) {
    const QByteArray snapshot = ScoutingRemoteCoding::encodeEvent(Event::snapshot(sampleSnapshot()));
    const QByteArray accepted = ScoutingRemoteCoding::encodeEvent(Event::accepted(sampleSnapshot()));
    // Built with the same encoder as the events, so the next two checks cover the wrapping of a
    // snapshot and not the spelling of its fields.
    const QJsonObject snapshotObject = coding::encodeJson(sampleSnapshot(), coding::wire()).toObject();
    EXPECT_EQ(parsed(snapshot), QJsonValue(QJsonObject{{"snapshot", QJsonObject{{"_0", snapshotObject}}}}));
    EXPECT_EQ(parsed(accepted), QJsonValue(QJsonObject{{"accepted", QJsonObject{{"_0", snapshotObject}}}}));
    // These events have a single key at each level, so order can't vary and the bytes can be
    // compared directly.
    EXPECT_EQ(ScoutingRemoteCoding::encodeEvent(Event::refused(ScoutingRemoteRefusal::wrongUser)),
              R"({"refused":{"_0":"wrongUser"}})");
    EXPECT_EQ(ScoutingRemoteCoding::encodeEvent(Event::refused(ScoutingRemoteRefusal::busy)),
              R"({"refused":{"_0":"busy"}})");
    EXPECT_EQ(ScoutingRemoteCoding::encodeEvent(Event::ended()), R"({"ended":{}})");
    // Each kind of event must also come back equal after a round trip.
    for (const Event& e : {Event::accepted(sampleSnapshot()), Event::snapshot(sampleSnapshot()),
                           Event::refused(ScoutingRemoteRefusal::wrongSecret), Event::ended()})
        EXPECT_EQ(ScoutingRemoteCoding::decodeEvent(ScoutingRemoteCoding::encodeEvent(e)), e);
}

TEST(ScoutingRemoteMessages, DecodingIsLenientOnlyWhereTheFormAllows) {
    // Unknown keys are ignored at every level, also beside the one that names the case: "undo"
    // with an "x" next to it is still undo. A number written 7.0 counts as the integer 7, and a
    // lower-case id equals the upper-case one.
    const struct {
        QByteArray json;
        Request value;
    } rows[] = {
        {R"({"bye":{"note":1}})", Request::bye()},
        {R"({"bye":{},"extra":true})", Request::bye()},
        {R"({"input":{"_0":{"skill":{"_0":"E"}}}})", Request::input(Input::skill(ScoutSkill::set))},
        {R"({"input":{"_0":{"player":{"_0":7.0}}}})", Request::input(Input::player(7))},
        {R"({"input":{"_0":{"undo":{}},"x":{}}})", Request::input(Input::undo())},
        {R"({"video":{"_0":{"skip":{"seconds":3,"speed":2}}}})", Request::video(ScoutingVideoCommand::skip(3))},
        {R"({"note":"hi","hello":{"_0":{"secret":")" + QByteArray(64, 'a') +
             R"(","userID":"user-1","remoteID":"5c7a2f10-3b4d-4e6f-8a9b-0c1d2e3f4a5b","deviceName":"Anna’s phone","os":"x"}}})",
         Request::hello(hello())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json.toStdString());
        EXPECT_EQ(ScoutingRemoteCoding::decodeRequest(row.json), row.value);
    }
}

TEST(ScoutingRemoteMessages, MalformedRequestsFailWhole) {
    // Only known keys count towards the one expected. "{}" has none, "input" with "bye" has two,
    // and "Bye" is unknown because case matters, which again leaves none.
    const QString oneKey = QStringLiteral("Invalid number of keys found, expected one.");
    // The kinds divide the errors. A missing key is KeyNotFound; a value of the wrong JSON type is
    // TypeMismatch, such as "7" for a player; a value of the right type that can't be used is
    // DataCorrupted, such as 7.5 for a player, 1e300 for a zone or an unknown skill letter. Text
    // that isn't complete JSON is DataCorrupted as well.
    const struct {
        QByteArray json;
        Kind kind;
        QString description; // empty: any
    } rows[] = {
        {"{}", Kind::TypeMismatch, oneKey},
        {R"({"input":{"_0":{"undo":{}}},"bye":{}})", Kind::TypeMismatch, oneKey},
        {R"({"Bye":{}})", Kind::TypeMismatch, oneKey},
        {R"({"input":{"_0":{}}})", Kind::TypeMismatch, oneKey},
        {R"({"bye":null})", Kind::TypeMismatch, {}},
        {R"({"bye":true})", Kind::TypeMismatch, {}},
        {R"({"bye":[]})", Kind::TypeMismatch, {}},
        {R"({"awardPoint":{"_0":"Home"}})", Kind::DataCorrupted, {}},
        {R"({"awardPoint":{}})", Kind::KeyNotFound, {}},
        {R"({"input":{"_0":{"player":{}}}})", Kind::KeyNotFound, {}},
        {R"({"input":{"_0":{"skill":{"_0":"X"}}}})", Kind::DataCorrupted, {}},
        {R"({"input":{"_0":{"player":{"_0":7.5}}}})", Kind::DataCorrupted, {}},
        {R"({"input":{"_0":{"player":{"_0":"7"}}}})", Kind::TypeMismatch, {}},
        {R"({"input":{"_0":{"startZone":{"_0":1e300}}}})", Kind::DataCorrupted, {}},
        {R"({"video":{"_0":{"skip":{}}}})", Kind::KeyNotFound, {}},
        {R"({"video":{"_0":{"skip":{"seconds":"5"}}}})", Kind::TypeMismatch, {}},
        {R"({"hello":{"_0":{"secret":"s","userID":"u","remoteID":"not-a-uuid","deviceName":"d"}}})",
         Kind::DataCorrupted, {}},
        {R"({"hello":{"_0":{"secret":"s","userID":"u","remoteID":"5C7A2F10-3B4D-4E6F-8A9B-0C1D2E3F4A5B"}}})",
         Kind::KeyNotFound, {}},
        {"[]", Kind::TypeMismatch, {}},
        {"", Kind::DataCorrupted, {}},
        {"{\"bye\":", Kind::DataCorrupted, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json.toStdString());
        try {
            ScoutingRemoteCoding::decodeRequest(row.json);
            // Reached only if decoding didn't throw. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "decoded";
        } catch (const coding::DecodeError& e) {
            // Compared as integers so that a mismatch prints readable numbers.
            EXPECT_EQ(int(e.kind), int(row.kind)) << e.description.toStdString();
            if (!row.description.isEmpty()) {
                EXPECT_EQ(e.description, row.description);
            }
        }
    }
}

TEST(ScoutingRemotePairing, ServiceNameSecretAndLinkHaveTheirShape) {
    const ScoutingRemotePairing a = makeScoutingRemotePairing();
    const ScoutingRemotePairing b = makeScoutingRemotePairing();
    // The secret uses lower-case hex digits and the service name upper-case ones. Secrets are
    // compared with their case, so this form has to stay stable between the link and the hello.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(a.secret).hasMatch()) << a.secret.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Brindlecot Scouting [0-9A-F]{8}$")).match(a.serviceName).hasMatch());
    // 20 characters of fixed text, counting its spaces, plus 8 hex digits.
    EXPECT_EQ(a.serviceName.size(), 28);
    // Each pairing gets new values, so an old link doesn't fit a later session.
    EXPECT_NE(a.secret, b.secret);
    EXPECT_NE(a.serviceName, b.serviceName);

    const QUrl url = a.pairingURL();
    EXPECT_EQ(url.scheme(), QStringLiteral("brindlefield"));
    EXPECT_EQ(url.host(), QStringLiteral("scouting-remote"));
    EXPECT_TRUE(url.path().isEmpty());
    EXPECT_FALSE(url.hasFragment());
    // Spaces are the only characters in the name that need escaping; the secret is plain hex and
    // appears as it is.
    QString encodedName = a.serviceName;
    encodedName.replace(QLatin1Char(' '), QStringLiteral("%20"));
    // The whole text is compared, which also fixes the order: service first, then secret.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("brindlefield://scouting-remote?service=") + encodedName + QStringLiteral("&secret=") + a.secret);
}

TEST(ScoutingRemotePairing, LinkValuesDecodeBackUnchanged) {
    const ScoutingRemotePairing p{QStringLiteral("Brindlecot Scouting 0A1B2C3D"), QString(64, QLatin1Char('f'))};
    // Full decoding turns %20 back into a space, as a reader of the link has to before looking for
    // the service name.
    const auto items = QUrlQuery(p.pairingURL()).queryItems(QUrl::FullyDecoded);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], (std::pair{QStringLiteral("service"), p.serviceName}));
    EXPECT_EQ(items[1], (std::pair{QStringLiteral("secret"), p.secret}));
    // Fixed values allow the escaped link to be written out, without repeating the replacement
    // used in the test above.
    EXPECT_EQ(p.pairingURL().toString(QUrl::FullyEncoded),
              QStringLiteral("brindlefield://scouting-remote?service=Brindlecot%20Scouting%200A1B2C3D&secret=") + p.secret);
}

} // namespace
