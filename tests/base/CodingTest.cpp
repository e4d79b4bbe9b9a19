/*
 * Decodes literal JSON into the fixture types, compares the values, then encodes them again. Most
 * cases go through expectRoundTrip, which compares output as parsed JSON, or expectErrors, which
 * compares the kind and path of the thrown DecodeError. Direct comparisons of encoded bytes serve
 * where the exact text counts, as with large integers. coding::wire() is the usual context and
 * coding::file() serves a few cases; the tests share constants but no mutable state.
 */
#include "CodingFixtures.h"
#include "CodingTestSupport.h"

#include <cmath>
#include <limits>

using namespace fixture;
using Kind = coding::DecodeError::Kind;

namespace {
// Must describe the same value as fullRecord(): two tests compare one with the other, so a change
// here needs the matching change there. The second item has no count, which covers an absent
// optional inside a list element.
constexpr const char* kFullRecord =
    R"({"id":"r1","note":"n","items":[{"name":"a","count":2},{"name":"b"}],"status":"MAYBE","colour":"red",)"
    R"("number":7,"ratio":2.5,"flag":true})";

// The initialiser is positional and so depends on the member order of Record: here 7 is number and
// 2.5 is ratio.
Record fullRecord() {
    return Record{"r1", "n", {{"a", 2}, {"b", std::nullopt}}, Status::maybe, Colour::red, 7, 2.5, true};
}
} // namespace

// Without a fourth argument the output must equal the input as JSON, so the absence of a key is
// checked too: an encoder writing "note":null would produce a different object.
TEST(Coding, RecordRoundTripsAndLeavesOutAbsentOptionals) {
    expectRoundTrip<Record>(kFullRecord, coding::wire(), fullRecord());
    // note and colour are absent and disappear from the output, but items is a plain list, so an
    // empty one must still be written as [].
    Record minimal{"x", std::nullopt, {}, Status::notGoing, std::nullopt, -3, 1, false};
    expectRoundTrip<Record>(R"({"id":"x","items":[],"status":"NO","number":-3,"ratio":1,"flag":false})",
                            coding::wire(), minimal);
    // null optionals read as absent and are then left out, never written as null.
    expectRoundTrip<Record>(
        R"({"id":"x","note":null,"colour":null,"items":[],"status":"NO","number":-3,"ratio":1,"flag":false})",
        coding::wire(), minimal, R"({"id":"x","items":[],"status":"NO","number":-3,"ratio":1,"flag":false})");
}

TEST(Coding, UnknownKeysAreIgnoredAndNotWrittenBack) {
    // Unknown keys stand at two depths, "extra" in the record and "x" in its first item, so
    // skipping has to work in nested objects as well.
    const QByteArray json =
        R"({"extra":{"deep":[1,2]},"id":"r1","note":"n","items":[{"name":"a","count":2,"x":1},)"
        R"({"name":"b"}],"status":"MAYBE","colour":"red","number":7,"ratio":2.5,"flag":true})";
    const Record value = coding::decode<Record>(json, coding::wire());
    EXPECT_EQ(value, fullRecord());
    // Compared with kFullRecord rather than json, because "extra" and "x" must be gone from the
    // output.
    EXPECT_EQ(parsed(coding::encode(value, coding::wire()).constData()), parsed(kFullRecord));
}

TEST(Coding, RecordFailuresNameKindAndPath) {
    // Each row breaks one thing, so only one path can be right. A missing required key is
    // KeyNotFound, null in its place is ValueNotFound, a wrong JSON type is TypeMismatch, and the
    // right type with an unusable value is DataCorrupted: 12.5 and 1e30 are numbers, but neither
    // fits the integer field. The last row has an empty path because the root itself is an array
    // instead of an object.
    expectErrors<Record>({
        {R"({"items":[],"status":"NO","number":1,"ratio":1,"flag":true})", Kind::KeyNotFound, "id"},
        {R"({"id":null,"items":[],"status":"NO","number":1,"ratio":1,"flag":true})", Kind::ValueNotFound,
         "id"},
        {R"({"id":5,"items":[],"status":"NO","number":1,"ratio":1,"flag":true})", Kind::TypeMismatch, "id"},
        // a wrong type fails an optional key too
        {R"({"id":"x","note":5,"items":[],"status":"NO","number":1,"ratio":1,"flag":true})",
         Kind::TypeMismatch, "note"},
        {R"({"id":"x","items":{},"status":"NO","number":1,"ratio":1,"flag":true})", Kind::TypeMismatch,
         "items"},
        // one bad element fails the whole body, with the element's path
        {R"({"id":"x","items":[{"name":"a"},{"name":"b"},{"name":"c","count":"2"}],"status":"NO","number":1,"ratio":1,"flag":true})",
         Kind::TypeMismatch, "items[2].count"},
        {R"({"id":"x","items":[{"name":"a"},null],"status":"NO","number":1,"ratio":1,"flag":true})",
         Kind::ValueNotFound, "items[1]"},
        // strict scalars
        {R"({"id":"x","items":[],"status":"NO","number":1,"ratio":1,"flag":1})", Kind::TypeMismatch, "flag"},
        {R"({"id":"x","items":[],"status":"NO","number":1,"ratio":1,"flag":"true"})", Kind::TypeMismatch,
         "flag"},
        {R"({"id":"x","items":[],"status":"NO","number":"2","ratio":1,"flag":true})", Kind::TypeMismatch,
         "number"},
        {R"({"id":"x","items":[],"status":"NO","number":12.5,"ratio":1,"flag":true})", Kind::DataCorrupted,
         "number"},
        {R"({"id":"x","items":[],"status":"NO","number":1e30,"ratio":1,"flag":true})", Kind::DataCorrupted,
         "number"},
        {R"({"id":"x","items":[],"status":"NO","number":1,"ratio":"2.5","flag":true})", Kind::TypeMismatch,
         "ratio"},
        // enums: exact case; unknown text fails unless a fallback is declared
        {R"({"id":"x","items":[],"status":"no","number":1,"ratio":1,"flag":true})", Kind::DataCorrupted,
         "status"},
        {R"({"id":"x","items":[],"status":"LATER","number":1,"ratio":1,"flag":true})", Kind::DataCorrupted,
         "status"},
        {R"({"id":"x","items":[],"status":1,"number":1,"ratio":1,"flag":true})", Kind::TypeMismatch,
         "status"},
        {R"({"id":"x","items":[],"status":"NO","colour":7,"number":1,"ratio":1,"flag":true})",
         Kind::TypeMismatch, "colour"},
        {R"(["id"])", Kind::TypeMismatch, ""},
    });
}

TEST(Coding, NumbersAndEnumFallback) {
    // The fallback covers unknown text only. "purple" becomes slate here, while the number 7 for
    // the same key is a TypeMismatch in the table above.
    const Record r = coding::decode<Record>(
        QByteArrayView(
            R"({"id":"x","items":[],"status":"NO","colour":"purple","number":7.0,"ratio":3,"flag":true})"),
        coding::wire());
    EXPECT_EQ(r.number, 7);             // an integral 7.0 is accepted
    EXPECT_EQ(r.ratio, 3.0);            // a double accepts an integer literal
    EXPECT_EQ(r.colour, Colour::slate); // unknown text reads as the fallback
    // fromRaw never falls back; raw gives the exact text
    EXPECT_EQ(coding::fromRaw<Colour>(u"purple"), std::nullopt);
    // The raw text is "red" and matching is by exact case, so "Red" gives nullopt, neither
    // Colour::red nor the fallback.
    EXPECT_EQ(coding::fromRaw<Colour>(u"Red"), std::nullopt);
    EXPECT_EQ(coding::fromRaw<Status>(u"MAYBE"), Status::maybe);
    EXPECT_EQ(coding::raw(Status::notGoing), QStringLiteral("NO"));

    // 2147483649 is two above the largest 32-bit int. It fits qint64, and for int the same text
    // must be refused instead of wrapping to a negative number.
    const qint64 big = coding::decode<qint64>("2147483649", coding::wire());
    EXPECT_EQ(big, 2147483649LL);
    EXPECT_EQ(decodeError<int>("2147483649").kind, Kind::DataCorrupted);
    // Both ends of the 64-bit range must survive exactly. A reader that went through double would
    // round the maximum up to 2^63, which no longer fits.
    EXPECT_EQ(coding::decode<qint64>("9223372036854775807", coding::wire()),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(coding::decode<qint64>("-9223372036854775808", coding::wire()),
              std::numeric_limits<qint64>::min());
    // This is 2^53 + 1, which a double cannot hold; a writer going through double would give
    // 9007199254740992. Comparing bytes keeps the check independent of how parsed() stores
    // numbers.
    EXPECT_EQ(coding::encode(qint64(9007199254740993LL), coding::wire()), QByteArray("9007199254740993"));
}

TEST(Coding, NonFiniteDoubleIsAnEncodingError) {
    // JSON has no notation for NaN or infinity, so the encoder has to throw instead of writing
    // text that no decoder could read.
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Record r = fullRecord();
        r.ratio = bad;
        try {
            (void)coding::encode(r, coding::wire());
            ADD_FAILURE() << "encoded " << bad;
        } catch (const coding::EncodeError& error) {
            // Encoding errors carry a path just as decoding errors do, here the one field that was
            // spoiled.
            EXPECT_EQ(error.pathText(), QStringLiteral("ratio"));
        }
    }
}

TEST(Coding, TopLevelShapes) {
    // null at the root is a value for an optional target, but a ValueNotFound error for a plain
    // Inner two checks below.
    EXPECT_EQ(coding::decode<std::optional<Inner>>("null", coding::wire()), std::nullopt);
    // The parentheses around Inner{...} are needed: braces do not shield commas from the
    // preprocessor, which would split the macro argument. The spaces around the body check that
    // outer whitespace is accepted.
    EXPECT_EQ(coding::decode<std::optional<Inner>>(" {\"name\":\"a\"} ", coding::wire()), (Inner{"a", {}}));
    EXPECT_EQ(decodeError<Inner>("null").kind, Kind::ValueNotFound);
    EXPECT_EQ((coding::decode<QList<Inner>>(R"([{"name":"a"},{"name":"b","count":1}])", coding::wire())),
              (QList<Inner>{{"a", {}}, {"b", 1}}));
    EXPECT_EQ(coding::decode<bool>("true", coding::file()), true);
    EXPECT_EQ(coding::decode<QString>(R"("a\/b\u00e9")", coding::wire()), QStringLiteral("a/b\u00e9"));
    EXPECT_EQ(coding::encode(true, coding::file()), QByteArray("true"));
    EXPECT_EQ(coding::encode(QStringLiteral("x"), coding::wire()), QByteArray("\"x\""));
    // An absent member is left out with its key, but at the root there is no key to leave out, so
    // null is written.
    EXPECT_EQ(coding::encode(std::optional<Inner>(), coding::wire()), QByteArray("null"));
    EXPECT_EQ(coding::encode(QList<QString>{}, coding::wire()), QByteArray("[]"));
    // an empty or broken body never decodes, even into an optional
    for (const char* bad : {"", "  ", "{", "{\"name\":\"a\"} x", "1,2", "1],[2", "nul", "[1]]"}) {
        SCOPED_TRACE(bad);
        // The optional target matters: a broken body must not pass for "no value". "1,2" would
        // become a valid array if a reader simply wrapped the body in brackets to reach a bare
        // scalar, so that entry holds it to a single value.
        EXPECT_EQ(decodeError<std::optional<Inner>>(bad).kind, Kind::DataCorrupted);
    }
}

TEST(Coding, HostileNestingFailsCleanly) {
    // At 100000 levels a reader that recurses without a limit can exhaust the stack, which would
    // end the whole test program. An ordinary DecodeError is expected; its kind is left open.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_THROW((void)coding::decode<QList<QJsonValue>>(deep, coding::wire()), coding::DecodeError);
    // Here the nesting sits under a known key that expects a number, so either a depth limit or
    // the type check may raise the error.
    const QByteArray nested =
        "{\"name\":\"a\",\"count\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
    EXPECT_THROW((void)coding::decode<Inner>(nested, coding::wire()), coding::DecodeError);
    // 1e400 is beyond the largest double, about 1.8e308. It must fail instead of turning into
    // infinity, which the encoder would then refuse to write.
    EXPECT_THROW((void)coding::decode<double>("1e400", coding::wire()), coding::DecodeError);
}

// Output often differs from input here because defaults are filled in: {} comes back with five
// keys. floor has three states, which the cases cover in turn: unchanged is left out, clear() is
// written as null and set(3) as 3.
TEST(Coding, Modifiers) {
    // missing: defaults apply; the optional with nullWhenAbsent is written as null; patch unchanged is left
    // out
    expectRoundTrip<Modifiers>(
        R"({})", coding::wire(), Modifiers{std::nullopt, false, Colour::red, {}, std::nullopt, "", "", {}},
        R"({"reminder":null,"reused":false,"colour":"red","closures":[],"clientOnly":""})");
    // null reads as the default too; patch null = clear
    expectRoundTrip<Modifiers>(
        R"({"reused":null,"colour":null,"closures":null,"floor":null})", coding::wire(),
        Modifiers{std::nullopt, false, Colour::red, {}, std::nullopt, "", "", coding::Patch<qint64>::clear()},
        R"({"reminder":null,"reused":false,"colour":"red","closures":[],"clientOnly":"","floor":null})");
    // present values; a broken tolerant field reads as absent; decodeOnly read but not written; encodeOnly
    // ignored
    expectRoundTrip<Modifiers>(
        R"({"reminder":"r","reused":true,"colour":"green","closures":["a"],"engine":{"name":5},"serverOnly":"s","clientOnly":"ignored","floor":3})",
        coding::wire(),
        Modifiers{"r", true, Colour::green, {"a"}, std::nullopt, "s", "", coding::Patch<qint64>::set(3)},
        R"({"reminder":"r","reused":true,"colour":"green","closures":["a"],"clientOnly":"","floor":3})");
    // Counterpart of the broken engine above, where {"name":5} left the field empty and the rest
    // still decoded. A well-formed engine must come through whole.
    expectRoundTrip<Modifiers>(
        R"({"engine":{"name":"e","count":1}})", coding::wire(),
        Modifiers{std::nullopt, false, Colour::red, {}, Inner{"e", 1}, "", "", {}},
        R"({"reminder":null,"reused":false,"colour":"red","closures":[],"clientOnly":"","engine":{"name":"e","count":1}})");
    // orDefault still refuses a wrong type
    expectErrors<Modifiers>({
        {R"({"reused":"yes"})", Kind::TypeMismatch, "reused"},
        {R"({"closures":[1]})", Kind::TypeMismatch, "closures[0]"},
        {R"({"floor":"3"})", Kind::TypeMismatch, "floor"},
    });
}

TEST(Coding, FlatMergesTwoRecordsInOneObject) {
    expectRoundTrip<WithFlat>(R"({"name":"a","count":3,"baseRevision":9})", coding::wire(),
                              WithFlat{{"a", 3}, 9});
    // The path is plain "name": the merged record adds no level of its own to the JSON or to error
    // paths.
    expectErrors<WithFlat>({{R"({"count":3,"baseRevision":9})", Kind::KeyNotFound, "name"}});
}

// The single key selects the alternative and its value holds that alternative's fields. An absent
// rallyCall is left out again, as in other records.
TEST(Coding, SingleKeyPayloadEnums) {
    expectRoundTrip<Action>(R"({"awardPoint":{"_0":"home","rallyCall":true}})", coding::wire(),
                            Action{AwardPoint{"home", true}});
    expectRoundTrip<Action>(R"({"undo":{}})", coding::wire(), Action{Undo{}});
    expectRoundTrip<QList<Action>>(R"([{"undo":{}},{"awardPoint":{"_0":"away"}}])", coding::wire(),
                                   QList<Action>{Undo{}, AwardPoint{"away", std::nullopt}});
    // unknown keys beside the one case key are ignored
    EXPECT_EQ(coding::decode<Action>(R"({"undo":{},"other":1})", coding::wire()), Action{Undo{}});
    // Exactly one known key must be present, so none, two, or only the unknown "Bye" fail at the
    // root with an empty path. The payload must be an object even without fields: undo accepts {}
    // but not null, true or []. Errors in a payload carry the case key in their path.
    expectErrors<Action>({
        {R"({})", Kind::TypeMismatch, ""},
        {R"({"undo":{},"awardPoint":{"_0":"home"}})", Kind::TypeMismatch, ""},
        {R"({"Bye":{}})", Kind::TypeMismatch, ""},
        {R"("undo")", Kind::TypeMismatch, ""},
        {R"({"undo":null})", Kind::TypeMismatch, "undo"},
        {R"({"undo":true})", Kind::TypeMismatch, "undo"},
        {R"({"undo":[]})", Kind::TypeMismatch, "undo"},
        {R"({"awardPoint":{}})", Kind::KeyNotFound, "awardPoint._0"},
    });
    // expectErrors does not look at the description, so its exact wording is checked separately.
    EXPECT_EQ(decodeError<Action>("{}").description,
              QStringLiteral("Invalid number of keys found, expected one."));
}

TEST(Coding, MapsKeepEveryKey) {
    // JSON keys are text, but parts has integer keys, so "12" and "-3" are converted on reading
    // and turned back into the same text on writing.
    expectRoundTrip<Maps>(
        R"({"counts":{"YES":2,"later":0},"parts":{"1":"a","12":"b","-3":"c"},"settings":{"w":0.5}})",
        coding::wire(), Maps{{{"YES", 2}, {"later", 0}}, {{1, "a"}, {12, "b"}, {-3, "c"}}, {{"w", 0.5}}});
    // Missing maps read as empty and are then written as {}, unlike absent optionals, which drop
    // out.
    expectRoundTrip<Maps>(R"({})", coding::wire(), Maps{}, R"({"counts":{},"parts":{},"settings":{}})");
    // Loose spellings of an integer key are refused. If "+1" were read as 1, it would collide with
    // "1" and one entry would be lost. An empty key adds an empty path segment, hence "parts."
    // with a trailing dot.
    expectErrors<Maps>({
        {R"({"parts":{"x":"a"}})", Kind::DataCorrupted, "parts.x"},
        {R"({"parts":{"+1":"a"}})", Kind::DataCorrupted, "parts.+1"},
        {R"({"parts":{" 1":"a"}})", Kind::DataCorrupted, "parts. 1"},
        {R"({"parts":{"":"a"}})", Kind::DataCorrupted, "parts."},
        {R"({"counts":{"a":"1"}})", Kind::TypeMismatch, "counts.a"},
    });
}

TEST(Coding, HandWrittenCoding) {
    // The value is built from the title alone, yet version 1 must appear in the output.
    expectRoundTrip<Versioned>(R"({"version":1,"title":"t"})", coding::file(), Versioned{"t"});
    for (const char* version : {"2", "0", "-1"}) {
        // The title is valid, so only the version can cause the error.
        const QByteArray json = QByteArray(R"({"title":"t","version":)") + version + "}";
        const auto error = decodeError<Versioned>(json.constData());
        EXPECT_EQ(error.kind, Kind::UnsupportedVersion);
        // The error carries the number that was read, so a caller can tell a newer body (2) from
        // an older one (0).
        EXPECT_EQ(error.version, QByteArray(version).toLongLong());
    }
    // A missing version is an error and is not taken as version 1; a version of the wrong type is
    // a TypeMismatch, not UnsupportedVersion.
    expectErrors<Versioned>({
        {R"({"title":"t"})", Kind::KeyNotFound, "version"},
        {R"({"version":"1","title":"t"})", Kind::TypeMismatch, "version"},
        {R"({"version":1})", Kind::KeyNotFound, "title"},
    });
}

TEST(Coding, ScalarTypes) {
    const QUuid uuid = QUuid::fromString(u"6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    // The output is given separately because the UUID is read in lower case but written in upper
    // case, and the missing small is written as 0. The byte array needs its explicit length: it
    // starts with a zero byte, where a length taken from the C string would stop.
    expectRoundTrip<Scalars>(
        R"({"uuid":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","url":"https://x.example/a%20b?q=1",)"
        R"("data":"AAEC/w=="})",
        coding::wire(),
        Scalars{0, uuid, QUrl("https://x.example/a%20b?q=1"), QByteArray("\x00\x01\x02\xff", 4), {}},
        R"({"small":0,"uuid":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",)"
        R"("url":"https://x.example/a%20b?q=1","data":"AAEC/w=="})");
    // Each row gives one key only, which works because the other fields may be missing. Qt's own
    // parsers are more lenient: QUuid::fromString takes the braced form and QByteArray::fromBase64
    // by default skips invalid characters. 2147483648 is one above the largest 32-bit int.
    expectErrors<Scalars>({
        {R"({"uuid":"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"})", Kind::DataCorrupted, "uuid"},
        {R"({"uuid":"6ba7b8109dad11d180b400c04fd430c8"})", Kind::DataCorrupted, "uuid"},
        {R"({"uuid":"6ba7b810-9dad-11d1-80b4-00c04fd430cg"})", Kind::DataCorrupted, "uuid"},
        {R"({"url":"relative/path"})", Kind::DataCorrupted, "url"},
        {R"({"url":""})", Kind::DataCorrupted, "url"},
        {R"({"data":"AAEC/w="})", Kind::DataCorrupted, "data"},
        {R"({"data":"AA$C"})", Kind::DataCorrupted, "data"},
        {R"({"data":"AAEC\u00e9w=="})", Kind::DataCorrupted, "data"},
        {R"({"small":2147483648})", Kind::DataCorrupted, "small"},
    });
}

TEST(Coding, HandWrittenReaderAndWriterForms) {
    // "cantTell" stands for an Answer without a number, which must stay distinct from an Answer of
    // 0.
    expectRoundTrip<QList<Answer>>(R"(["cantTell",3,0])", coding::wire(), QList<Answer>{{}, {3}, {0}});
    expectErrors<QList<Answer>>({
        {R"(["cantTell","x"])", Kind::TypeMismatch, "[1]"},
        {R"([null])", Kind::ValueNotFound, "[0]"},
    });
    // name and count belong to the nested first member but stand beside label in the JSON.
    expectRoundTrip<CardSave>(R"({"name":"c","count":1,"label":"L","answer":4,"baseRevision":9})",
                              coding::wire(), CardSave{{"c", 1}, "L", Answer{4}, 9});
    // absent label written as null; a broken answer reads as none; missing revision → the given default
    expectRoundTrip<CardSave>(R"({"name":"c","answer":"maybe"})", coding::wire(),
                              CardSave{{"c", {}}, {}, {}, -1},
                              R"({"name":"c","label":null,"baseRevision":-1})");
    // Only answer is tolerant. A label of the wrong type fails, and the default of -1 covers a
    // missing baseRevision, not one given as text.
    expectErrors<CardSave>({
        {R"({"label":"L"})", Kind::KeyNotFound, "name"},
        {R"({"name":"c","label":3})", Kind::TypeMismatch, "label"},
        {R"({"name":"c","baseRevision":"9"})", Kind::TypeMismatch, "baseRevision"},
        {R"([1])", Kind::TypeMismatch, ""},
    });
}
