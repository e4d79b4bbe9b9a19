// The stored form of a scout and the small coded values of the engine.
#include "scouting/ScoutRecord.h"
#include "ScoutFixtures.h"
#include "scouting/ScoutCourtGeometry.h"
#include "scouting/ScoutingSession.h"
#include "scouting/ScoutingVideoCommand.h"
#include <QJsonDocument>
#include <QJsonObject>

using namespace scoutfx;
using Act = ScoutingAction;

namespace {

// A failed parse gives a null document, whose object() is empty, as it is for a top-level array.
// Bad JSON therefore shows up as missing values in the checks that follow.
QJsonObject object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// The shared sample is a started set, one serve and one point. Later tests count on exactly these
// three actions, at indexes 0 to 2, and on the optional record fields staying unset.
ScoutRecord example() {
    ScoutRecord r;
    r.ownSide = H;
    // The quote has to be escaped in JSON and the slash in the next name may be, so a round trip
    // of these names exercises the string escaping.
    r.homeName = QStringLiteral("Harbour \"Gulls\"");
    r.awayName = QStringLiteral("Ridge / Hawks");
    r.rules = SetRules::standard();
    for (qint64 n : {1, 2, 3, 4, 5, 6})
        r.roster.append({ScoutPlayer{n, QStringLiteral("user-%1").arg(n)}, QStringLiteral("First"), {}, {}});
    // The home slots are copied from the roster instead of using homeSix(), whose players have no
    // member id. That link is what the replay check on user-3 needs.
    ScoutLineup home;
    for (const auto& e : r.roster)
        home.slots_.append(e.player);
    // input() can only build a player without a member id, so the server is taken from the first
    // slot afterwards.
    ScoutTouchInput serve = input(1, H, "S+");
    serve.player = home.slots_.at(0);
    serve.startZone = 1;
    serve.endZone = 5;
    serve.videoTimeMs = 81250;
    r.actions = {Act::startSet(home, awaySix(), H), Act::touch(serve), Act::awardPoint(H)};
    return r;
}

// Checks the written JSON key by key before reading it back. A round trip alone would still pass
// if writer and reader changed a key name together, which would make scouts stored earlier
// unreadable.
TEST(ScoutRecordFormat, WorkedExampleRoundTripsAndReplays) {
    const ScoutRecord r = example();
    const QByteArray json = r.toJson();
    const QJsonObject o = object(json);
    EXPECT_EQ(o.value("ownSide").toString(), "home");
    EXPECT_EQ(o.value("rules").toObject().value("decidingSetNumber").toInt(), 5);
    // Optional fields that are unset must be missing as keys, not merely empty.
    for (const char* absent : {"homeSetter", "awaySetter", "readFromVideo", "scoutEngine"})
        EXPECT_FALSE(o.contains(QLatin1StringView(absent))) << absent;
    const QJsonArray actions = o.value("actions").toArray();
    ASSERT_EQ(actions.size(), 3);
    // An action is an object whose single key names its kind, with the arguments in the object
    // below it. Comparing the whole key list also catches an extra key.
    EXPECT_EQ(actions.at(0).toObject().keys(), QStringList{"startSet"});
    EXPECT_EQ(actions.at(0)
                  .toObject()
                  .value("startSet")
                  .toObject()
                  .value("home")
                  .toObject()
                  .value("slots")
                  .toArray()
                  .size(),
              6);
    // An argument without a label is stored under "_0", so the touch sits one level deeper than
    // the named arguments of startSet.
    const QJsonObject touch = actions.at(1).toObject().value("touch").toObject().value("_0").toObject();
    EXPECT_EQ(touch.value("skill").toString(), "S");
    EXPECT_EQ(touch.value("quality").toString(), "+");
    EXPECT_EQ(touch.value("videoTimeMs").toInteger(), 81250);
    // QUuid prints lower-case digits while the stored form is upper case, hence the conversion on
    // the expected side.
    EXPECT_EQ(touch.value("id").toString(), touchId(1).toString(QUuid::WithoutBraces).toUpper());
    // Comparing the whole object shows that held and rallyCall are left out when the action
    // doesn't set them.
    EXPECT_EQ(actions.at(2).toObject().value("awardPoint").toObject(), (QJsonObject{{"_0", "home"}}));
    // Nothing absent is written, and nothing as null.
    EXPECT_FALSE(json.contains("null"));
    EXPECT_FALSE(json.contains("lastName"));
    // The record is written compactly on one line. A line break inside a name would be escaped, so
    // a raw one could only come from formatting.
    EXPECT_FALSE(json.contains('\n'));

    const ScoutRecord back = ScoutRecord::fromJson(json);
    EXPECT_EQ(back, r);
    // Passing the full length replays all three actions. Home serves first and wins the point, so
    // the score is 1:0 and home keeps the serve.
    const ScoutingState s = ScoutingSession::replay(back.initialState(), back.actions, back.actions.size());
    EXPECT_EQ(s.current->homeScore, 1);
    EXPECT_EQ(s.current->awayScore, 0);
    EXPECT_EQ(s.current->servingSide, H);
    // Slot player 3 still carries the member id given in example(), so the link to the team member
    // survives storing and replaying.
    EXPECT_EQ(s.player(3, H).teamMemberID, QStringLiteral("user-3"));
}

// Fills the fields that example() leaves unset and adds the other kinds of action. They are only
// encoded and decoded, never applied, so they needn't form a playable sequence: the score is
// corrected after the set has ended, for instance.
TEST(ScoutRecordFormat, OptionalFieldsRoundTrip) {
    ScoutRecord r = example();
    r.homeSetter = 3;
    r.awaySetter = 14;
    r.readFromVideo = true;
    // The whole number 2 sits in a map of doubles and must come back equal, whether or not it is
    // written with a fraction.
    r.scoutEngine =
        ScoutEngineRun{QStringLiteral("2.1"), std::map<QString, double>{{"threshold", 0.5}, {"gap", 2}}};
    r.roster[0].position = QStringLiteral("middle blocker"); // any text survives
    ScoutTouchInput t = input(9, A, "R=");
    t.guessed = QList{GuessedField::quality, GuessedField::pointWinner};
    // Both corrections appear with and without their last argument, so the present and the absent
    // form are each covered.
    r.actions << Act::touch(t) << Act::awardPoint(A, touchId(50), false) << Act::endSet(A)
              << Act::substitute(H, 2, {7, QStringLiteral("user-7")}) << Act::liberoIn(A, {20, {}}, 15)
              << Act::liberoOut(A) << Act::correctScore(3, 4, A) << Act::correctScore(0, 0)
              << Act::correctRotation(H, homeSix(), 2) << Act::correctRotation(A, awaySix());
    EXPECT_EQ(ScoutRecord::fromJson(r.toJson()), r);
}

// The error kind tells what went wrong: a missing key is KeyNotFound, a null for a required value
// ValueNotFound, a wrong JSON type TypeMismatch, and a right type with an unusable value
// DataCorrupted. So startZone "1" is a mismatch, while 1.5 is a number but not a whole one and
// counts as corrupted. Raw values are case-sensitive: "Home" and "s" both fail.
TEST(ScoutRecordFormat, ActionsThatDoNotDecode) {
    struct Row {
        const char* json;
        coding::DecodeError::Kind kind;
        const char* description; // "" when any
    } rows[] = {
        {R"({"touch":{"_0":{}},"endSet":{"winner":"home"}})", coding::DecodeError::Kind::TypeMismatch,
         "Invalid number of keys found, expected one."},
        {R"({})", coding::DecodeError::Kind::TypeMismatch, "Invalid number of keys found, expected one."},
        {R"({"bye":{}})", coding::DecodeError::Kind::TypeMismatch,
         "Invalid number of keys found, expected one."},
        {R"({"liberoOut":null})", coding::DecodeError::Kind::TypeMismatch, ""},
        {R"({"liberoOut":[]})", coding::DecodeError::Kind::TypeMismatch, ""},
        {R"({"endSet":{}})", coding::DecodeError::Kind::KeyNotFound, ""},
        {R"({"endSet":{"winner":null}})", coding::DecodeError::Kind::ValueNotFound, ""},
        {R"({"endSet":{"winner":"Home"}})", coding::DecodeError::Kind::DataCorrupted, ""},
        {R"({"touch":{"id":"00000000-0000-4000-8000-000000000001","side":"home","skill":"S","quality":"+"}})",
         coding::DecodeError::Kind::KeyNotFound, ""},
        {R"({"touch":{"_0":{"id":"00000000-0000-4000-8000-000000000001","side":"home","skill":"S","quality":"?"}}})",
         coding::DecodeError::Kind::DataCorrupted, ""},
        {R"({"touch":{"_0":{"id":"00000000-0000-4000-8000-000000000001","side":"home","skill":"s","quality":"+"}}})",
         coding::DecodeError::Kind::DataCorrupted, ""},
        {R"({"touch":{"_0":{"id":"nope","side":"home","skill":"S","quality":"+"}}})",
         coding::DecodeError::Kind::DataCorrupted, ""},
        {R"({"touch":{"_0":{"id":"00000000-0000-4000-8000-000000000001","side":"home","skill":"S","quality":"+","startZone":"1"}}})",
         coding::DecodeError::Kind::TypeMismatch, ""},
        {R"({"touch":{"_0":{"id":"00000000-0000-4000-8000-000000000001","side":"home","skill":"S","quality":"+","startZone":1.5}}})",
         coding::DecodeError::Kind::DataCorrupted, ""},
        {R"({"awardPoint":{"_0":"away","held":"true"}})", coding::DecodeError::Kind::TypeMismatch, ""},
        {R"({"correctScore":{"home":1}})", coding::DecodeError::Kind::KeyNotFound, ""},
        {R"({"substitute":{"side":"home","out":4,"in":{"teamMemberID":"x"}}})",
         coding::DecodeError::Kind::KeyNotFound, ""},
    };
    for (const auto& r : rows) {
        try {
            coding::decode<ScoutingAction>(QByteArray(r.json), coding::file());
            // ADD_FAILURE records the problem without leaving the loop, so the remaining rows
            // still run.
            ADD_FAILURE() << "decoded: " << r.json;
        } catch (const coding::DecodeError& e) {
            EXPECT_EQ(e.kind, r.kind) << r.json << " " << e.what();
            if (*r.description) {
                EXPECT_EQ(e.description, QString::fromLatin1(r.description)) << r.json;
            }
        }
    }
}

// Shows what the decoder tolerates. Unknown keys beside the action's key are ignored, and a null
// optional equals an absent one. 7.0 reads as the integer 7. Game rules are not checked at this
// stage: zone 42, a score of -4, rotation 9 and a lineup of one player all decode.
TEST(ScoutRecordFormat, ActionsThatDecode) {
    struct Row {
        const char* json;
        ScoutingAction action;
    } rows[] = {
        {R"({"endSet":{"winner":"away"},"note":1})", Act::endSet(A)},
        {R"({"awardPoint":{"_0":"away"}})", Act::awardPoint(A)},
        {R"({"awardPoint":{"_0":"away","held":null,"rallyCall":null}})", Act::awardPoint(A)},
        {R"({"awardPoint":{"_0":"home","held":true,"rallyCall":"00000000-0000-4000-8000-000000001001"}})",
         Act::awardPoint(H, touchId(1001), true)},
        {R"({"liberoOut":{"side":"home","extra":[1]}})", Act::liberoOut(H)},
        {R"({"correctRotation":{"side":"away","lineup":{"slots":[{"number":3}]},"rotation":9}})",
         Act::correctRotation(A, lineup({3}), 9)},
        {R"({"correctScore":{"home":-4,"away":7.0}})", Act::correctScore(-4, 7)},
        {R"({"touch":{"_0":{"id":"00000000-0000-4000-8000-000000000001","side":"away","skill":"D","quality":"=","startZone":42,"guessed":["pointWinner"]}}})",
         [] {
             // touchId(1) pads the number to twelve digits, which gives the id written in the
             // JSON. The lambda is called on the spot because input() has no parameters for the
             // zone and the guessed fields.
             ScoutTouchInput in = input(1, A, "D=");
             in.startZone = 42;
             in.guessed = QList{GuessedField::pointWinner};
             return Act::touch(in);
         }()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(coding::decode<ScoutingAction>(QByteArray(r.json), coding::file()), r.action) << r.json;
}

TEST(ScoutRecordFormat, RecordRulesAndEscapes) {
    QByteArray json = example().toJson();
    ScoutRecord r = ScoutRecord::fromJson(json);
    EXPECT_EQ(r.awayName, QStringLiteral("Ridge / Hawks"));
    // An escaped solidus and a lower-case UUID read back the same.
    QByteArray escaped = json;
    // Only the spelling changes here: "\/" and "/" are the same character to a JSON parser. The
    // replacement relies on toJson() writing the slash bare.
    escaped.replace("Ridge / Hawks", "Ridge \\/ Hawks");
    escaped.replace(touchId(1).toString(QUuid::WithoutBraces).toUpper().toLatin1(),
                    touchId(1).toString(QUuid::WithoutBraces).toLower().toLatin1());
    EXPECT_EQ(ScoutRecord::fromJson(escaped), r);

    // value() returns a copy, so the shortened rules have to be inserted back into the record. A
    // single missing rule must fail instead of being filled with a default.
    QJsonObject o = object(json);
    QJsonObject rules = o.value("rules").toObject();
    rules.remove("minimumLead");
    o.insert("rules", rules);
    EXPECT_THROW(ScoutRecord::fromJson(QJsonDocument(o).toJson()), coding::DecodeError);
    // Starts again from the untouched JSON, so that the missing rules object is the only
    // difference.
    o = object(json);
    o.remove("rules");
    EXPECT_THROW(ScoutRecord::fromJson(QJsonDocument(o).toJson()), coding::DecodeError);
    // One bad action fails the whole record, with the path to it.
    o = object(json);
    QJsonArray actions = o.value("actions").toArray();
    // The sample holds three actions, so the broken one lands at index 3, the index expected in
    // the error path. Its missing winner is the last part of that path.
    actions.append(QJsonObject{{"endSet", QJsonObject{}}});
    o.insert("actions", actions);
    try {
        ScoutRecord::fromJson(QJsonDocument(o).toJson());
        FAIL();
    } catch (const coding::DecodeError& e) {
        EXPECT_EQ(e.pathText(), "actions[3].endSet.winner");
    }
    // "[]" is valid JSON of the wrong top-level type and "" is no JSON at all; both must surface
    // as a DecodeError.
    EXPECT_THROW(ScoutRecord::fromJson("[]"), coding::DecodeError);
    EXPECT_THROW(ScoutRecord::fromJson(""), coding::DecodeError);
}

// A step is coded like an action, as one key naming the case, with an empty object as its value.
TEST(ScoutingCodedValues, EntryStep) {
    const QList<std::pair<ScoutingStep, const char*>> forms{
        {ScoutingStep::setup, R"({"setup":{}})"},     {ScoutingStep::player, R"({"player":{}})"},
        {ScoutingStep::quality, R"({"quality":{}})"}, {ScoutingStep::startZone, R"({"startZone":{}})"},
        {ScoutingStep::endZone, R"({"endZone":{}})"}, {ScoutingStep::confirm, R"({"confirm":{}})"}};
    for (const auto& [step, json] : forms) {
        EXPECT_EQ(coding::encode(step, coding::wire()), QByteArray(json));
        EXPECT_EQ(coding::decode<ScoutingStep>(QByteArray(json), coding::wire()), step);
    }
    // What the inner object holds is ignored, and so is the unknown key beside it. Exactly one
    // known key is required, which is why none and two both fail below.
    EXPECT_EQ(coding::decode<ScoutingStep>(QByteArray(R"({"player":{"x":1},"other":2})"), coding::wire()),
              ScoutingStep::player);
    for (const char* bad : {R"({})", R"({"player":{},"quality":{}})"}) {
        try {
            coding::decode<ScoutingStep>(QByteArray(bad), coding::wire());
            ADD_FAILURE() << bad;
        } catch (const coding::DecodeError& e) {
            EXPECT_EQ(e.description, "Invalid number of keys found, expected one.");
        }
    }
    // The content may be anything, but it has to be an object.
    EXPECT_THROW(coding::decode<ScoutingStep>(QByteArray(R"({"player":true})"), coding::wire()),
                 coding::DecodeError);
}

// A command with an argument keeps it under its name, here seconds, which may be negative or
// fractional. A command without one has an empty object.
TEST(ScoutingCodedValues, VideoCommand) {
    EXPECT_EQ(coding::decode<ScoutingVideoCommand>(QByteArray(R"({"skip":{"seconds":-2}})"), coding::wire()),
              ScoutingVideoCommand::skip(-2));
    EXPECT_EQ(coding::encode(ScoutingVideoCommand::skip(10.5), coding::wire()),
              R"({"skip":{"seconds":10.5}})");
    EXPECT_EQ(coding::encode(ScoutingVideoCommand::togglePlayback(), coding::wire()),
              R"({"togglePlayback":{}})");
    try {
        coding::decode<ScoutingVideoCommand>(QByteArray(R"({"togglePlayback":{},"skip":{"seconds":1}})"),
                                             coding::wire());
        FAIL();
    } catch (const coding::DecodeError& e) {
        EXPECT_EQ(e.description, "Invalid number of keys found, expected one.");
    }
    // Seconds is required and must be a number: missing, text and null each throw.
    for (const char* bad : {R"({"skip":{}})", R"({"skip":{"seconds":"1"}})", R"({"skip":{"seconds":null}})"})
        EXPECT_THROW(coding::decode<ScoutingVideoCommand>(QByteArray(bad), coding::wire()),
                     coding::DecodeError)
            << bad;
}

TEST(ScoutingCodedValues, CourtHalfAndZones) {
    using ScoutCourtGeometry::Half;
    // Order matters in both lists, so swapped rows or swapped zones within a row fail.
    EXPECT_EQ(ScoutCourtGeometry::zoneRows(), (QList<QList<int>>{{4, 3, 2}, {7, 8, 9}, {5, 6, 1}}));
    EXPECT_EQ(coding::encode(Half(Half::opponent), coding::wire()), R"({"opponent":{}})");
    // The unknown key is skipped and "own" remains as the single known one. The three failures
    // below have two known keys, none, and a value that isn't an object.
    EXPECT_EQ(coding::decode<Half>(QByteArray(R"({"own":{},"x":{}})"), coding::wire()), Half::own);
    EXPECT_THROW(coding::decode<Half>(QByteArray(R"({"own":{},"opponent":{}})"), coding::wire()),
                 coding::DecodeError);
    EXPECT_THROW(coding::decode<Half>(QByteArray(R"({"x":{}})"), coding::wire()), coding::DecodeError);
    EXPECT_THROW(coding::decode<Half>(QByteArray(R"({"own":1})"), coding::wire()), coding::DecodeError);

    using ScoutCourtGeometry::zoneHalf;
    // The flag says whether the touch is our own. A touch starts in the half of the side that
    // plays it and ends across the net, so the opponent's touches mirror ours.
    EXPECT_EQ(zoneHalf(ScoutingStep::startZone, true), Half::own);
    EXPECT_EQ(zoneHalf(ScoutingStep::endZone, true), Half::opponent);
    EXPECT_EQ(zoneHalf(ScoutingStep::startZone, false), Half::opponent); // an opponent's serve starts there
    EXPECT_EQ(zoneHalf(ScoutingStep::endZone, false), Half::own);
    // Steps that don't ask for a zone have no half.
    EXPECT_EQ(zoneHalf(ScoutingStep::quality, true), std::nullopt);
}

} // namespace
