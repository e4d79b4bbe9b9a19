/*
 * Declares the sample types for the coding layer, each of which states its form in one of two
 * ways. Most carry a static `coding` table that ties keys to members; the others have a decode and
 * encode pair that reads from a coding::Reader and writes to a coding::Writer. Enums get their
 * words from specialisations of coding::Enum. Defaulted equality lets a decoded value be compared
 * with the expected one as a whole.
 */
#pragma once
// Small types exercising every shape the coding layer supports.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <map>
#include <variant>

namespace fixture {

enum class Status { going, maybe, notGoing };
enum class Colour { slate, red, green };

// The building block of the other fixtures: a list item in Record, a tolerant value in Modifiers,
// and a flat part in WithFlat and CardSave. A change to its keys changes the form of all of them.
struct Inner {
    QString name;
    std::optional<qint64> count;
    bool operator==(const Inner&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("name", &Inner::name), coding::field("count", &Inner::count));
};

struct Record {
    QString id;
    std::optional<QString> note;
    QList<Inner> items;
    Status status = Status::going;
    std::optional<Colour> colour;
    qint64 number = 0;
    double ratio = 0;
    bool flag = false;
    bool operator==(const Record&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &Record::id), coding::field("note", &Record::note),
                       coding::field("items", &Record::items), coding::field("status", &Record::status),
                       coding::field("colour", &Record::colour), coding::field("number", &Record::number),
                       coding::field("ratio", &Record::ratio), coding::field("flag", &Record::flag));
};

struct Scalars {
    int small = 0;
    std::optional<QUuid> uuid;
    std::optional<QUrl> url;
    std::optional<QByteArray> data;
    std::optional<QDateTime> date;
    bool operator==(const Scalars&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("small", &Scalars::small).orDefault(),
                       coding::field("uuid", &Scalars::uuid), coding::field("url", &Scalars::url),
                       coding::field("data", &Scalars::data), coding::field("date", &Scalars::date));
};

// One field for each modifier, or for a plain Patch, so a failure points to a single rule. The key
// need not match the member: `wasReused` is coded as "reused".
struct Modifiers {
    std::optional<QString> reminder;
    bool wasReused = false;
    // Three different colours are in play: green from this initialiser, red given to orDefault,
    // and slate as the enum's fallback. The colour that comes out shows which of them supplied it.
    Colour colour = Colour::green;
    QList<QString> closures;
    std::optional<Inner> engine;
    // This one is marked decode-only and the next encode-only, so encoding and decoding again is
    // not expected to bring either back.
    QString serverOnly;
    QString clientOnly;
    coding::Patch<qint64> floor;
    bool operator==(const Modifiers&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("reminder", &Modifiers::reminder).nullWhenAbsent(),
                       coding::field("reused", &Modifiers::wasReused).orDefault(),
                       coding::field("colour", &Modifiers::colour).orDefault(Colour::red),
                       coding::field("closures", &Modifiers::closures).orDefault(),
                       coding::field("engine", &Modifiers::engine).tolerant(),
                       coding::field("serverOnly", &Modifiers::serverOnly).decodeOnly().orDefault(),
                       coding::field("clientOnly", &Modifiers::clientOnly).encodeOnly(),
                       coding::field("floor", &Modifiers::floor));
};

// The flat part has no key of its own: "name" and "count" stand beside "baseRevision" in the same
// object, so the two sets of keys must not overlap.
struct WithFlat {
    Inner inner;
    qint64 revision = 0;
    bool operator==(const WithFlat&) const = default;
    static constexpr auto coding =
        coding::fields(coding::flat(&WithFlat::inner), coding::field("baseRevision", &WithFlat::revision));
};

// A variant case with a payload. `name` is static, so it belongs to the type and takes no part in
// the comparison.
struct AwardPoint {
    static constexpr auto name = "awardPoint";
    QString _0;
    std::optional<bool> rallyCall;
    bool operator==(const AwardPoint&) const = default;
    static constexpr auto coding = coding::fields(coding::field("_0", &AwardPoint::_0),
                                                  coding::field("rallyCall", &AwardPoint::rallyCall));
};
// A case with no payload and so no table; any two values are equal.
struct Undo {
    static constexpr auto name = "undo";
    bool operator==(const Undo&) const = default;
};
using Action = std::variant<AwardPoint, Undo>;

// Covers string keys and integer keys, and both std::map and QMap.
struct Maps {
    std::map<QString, qint64> counts;
    std::map<qint64, QString> parts;
    QMap<QString, double> settings;
    bool operator==(const Maps&) const = default;
    static constexpr auto coding = coding::fields(coding::field("counts", &Maps::counts).orDefault(),
                                                  coding::field("parts", &Maps::parts).orDefault(),
                                                  coding::field("settings", &Maps::settings).orDefault());
};

// Hand-written form: a version gate read before anything else.
struct Versioned {
    QString title;
    bool operator==(const Versioned&) const = default;
    static Versioned decode(coding::Reader& r) {
        // Read before the title so that another version is reported as such, not as a fault in the
        // fields. With version 2, unsupportedVersion(2) is called before "title" is looked at.
        const qint64 version = r.req<qint64>("version");
        if (version != 1)
            r.unsupportedVersion(version);
        return {r.req<QString>("title")};
    }
    void encode(coding::Writer& w) const {
        // The version is not a member: it is written as 1 each time, the one value decode accepts.
        w.set("version", qint64(1));
        w.set("title", title);
    }
};

} // namespace fixture

// Inner (in lists, optionals, tolerant keys), a variant case and a hand-written
// type are coded out of line (CodingFixtures.cpp), so that every table below also
// runs through types compiled elsewhere; the rest compile where they are used.
BC_CODING_EXTERN(fixture::Inner);
BC_CODING_EXTERN(fixture::AwardPoint);

// The words differ from the enumerators, so `notGoing` is coded as "NO". A specialisation has to
// be declared before the first use that would instantiate the template for this type.
template <> struct coding::Enum<fixture::Status> {
    static constexpr std::array cases{std::pair{fixture::Status::going, "YES"},
                                      std::pair{fixture::Status::maybe, "MAYBE"},
                                      std::pair{fixture::Status::notGoing, "NO"}};
};

template <> struct coding::Enum<fixture::Colour> {
    static constexpr std::array cases{std::pair{fixture::Colour::slate, "slate"},
                                      std::pair{fixture::Colour::red, "red"},
                                      std::pair{fixture::Colour::green, "green"}};
    // Status has no such member, so the two enums cover coding both with and without a fallback.
    static constexpr fixture::Colour fallback = fixture::Colour::slate;
};

namespace fixture {

// A bare word or a bare value, as some answers are written.
struct Answer {
    std::optional<qint64> value; // none = "cantTell"
    bool operator==(const Answer&) const = default;
    static Answer decode(coding::Reader& r) {
        // The word is tested first, since anything else is read as a number. "cantTell" gives an
        // empty value and 5 gives 5.
        if (r.json().isString() && r.json().toString() == QLatin1StringView("cantTell"))
            return {};
        return {r.single<qint64>()};
    }
    void encode(coding::Writer& w) const {
        // Tests for presence, not for zero: a value of 0 is written as the number 0.
        if (value)
            w.single(*value);
        else
            w.single(QStringLiteral("cantTell"));
    }
};

// Hand-written record: a flat part, an always-written optional, a tolerant key.
struct CardSave {
    Inner card;
    std::optional<QString> label;
    std::optional<Answer> answer;
    qint64 baseRevision = 0;
    bool operator==(const CardSave&) const = default;
    static CardSave decode(coding::Reader& r) {
        // The braces fill the members in order of declaration, so these reads must keep the order
        // card, label, answer, baseRevision.
        return {r.flat<Inner>(), r.opt<QString>("label"), r.tolerant<Answer>("answer"),
                r.orDefault<qint64>("baseRevision", -1)};
    }
    void encode(coding::Writer& w) const {
        w.flat(card);
        // An empty label still writes its key, with null, whereas the answer below goes through
        // plain `opt`.
        w.optOrNull("label", label);
        w.opt("answer", answer);
        w.set("baseRevision", baseRevision);
    }
};

} // namespace fixture

// Stands apart from the two above because Answer has to be declared first. Its counterpart is in
// CodingFixtures.cpp, and the two lists should stay in step.
BC_CODING_EXTERN(fixture::Answer);
