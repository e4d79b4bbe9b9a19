/*
 * Checks the attendance and position types from two sides: how they decode from and encode to
 * JSON, and how people are named, ordered, merged into entries and filtered. The coding tests feed
 * literal JSON through coding::wire() and compare the value, the rewritten JSON, or the kind and
 * path of the error. The other tests build their people with member() and attendee(). Name order
 * depends on the process-wide default QLocale, so tests that sort by name set it first and put the
 * C locale back as their last step.
 */
#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/MemberContracts.h"

#include "base/CodingTestSupport.h"

#include <QLocale>

using Kind = coding::DecodeError::Kind;
using namespace APIContracts;

namespace {

// A missing key and an explicit null both decode to no positions at all, while an empty array
// decodes to a list of size 0. The attendees and noResponse lists have no such freedom: leaving
// noResponse out is an error.
TEST(CoachAttendanceCoding, PositionsMissingNullAndEmptyAreDistinct) {
    const char* base = R"("attendees":[],"noResponse":[])";
    // Each non-empty extra brings its own leading comma, because it is spliced between the base
    // members and the closing brace.
    const struct {
        QByteArray extra;
        std::optional<qsizetype> positions;
    } rows[] = {{"", std::nullopt},
                {R"(,"positions":null)", std::nullopt},
                {R"(,"positions":[])", 0},
                {R"(,"positions":[{"userId":"u","secondaryPositions":[]}])", 1}};
    for (const auto& row : rows) {
        const auto body =
            coding::decode<CoachAttendance>("{" + QByteArray(base) + row.extra + "}", coding::wire());
        // Comparing optional sizes keeps an absent list (nullopt) apart from an empty one (0); a
        // plain size would make them equal.
        EXPECT_EQ(body.positions ? std::optional<qsizetype>(body.positions->size()) : std::nullopt,
                  row.positions)
            << row.extra.constData();
    }
    // An error path names the array index from 0, as in attendees[0].status. A status of the right
    // JSON type but with an unknown text is DataCorrupted, not TypeMismatch.
    expectErrors<CoachAttendance>({
        {R"({"attendees":[],"noResponse":{}})", Kind::TypeMismatch, "noResponse"},
        {R"({"attendees":[]})", Kind::KeyNotFound, "noResponse"},
        {R"({"attendees":[{"id":"r","status":"YES","user":{"id":"u"}}],"noResponse":[]})", Kind::KeyNotFound,
         "attendees[0].user.isGuest"},
        {R"({"attendees":[{"id":"r","status":"maybe","user":{"id":"u","isGuest":false}}],"noResponse":[]})",
         Kind::DataCorrupted, "attendees[0].status"},
    });
}

TEST(PositionsMutationCoding, NoPrimaryPositionIsLeftOut) {
    // The last argument is the JSON expected back: the null position and the unknown key "other"
    // are gone, but the empty secondaryPositions stays, since decoding requires that key.
    expectRoundTrip<PositionsMutation>(R"({"position":null,"secondaryPositions":[],"other":1})",
                                       coding::wire(), PositionsMutation{std::nullopt, {}},
                                       R"({"secondaryPositions":[]})");
    expectRoundTrip<PositionsMutation>(R"({"position":"SETTER","secondaryPositions":["LIBERO"]})",
                                       coding::wire(),
                                       PositionsMutation{QStringLiteral("SETTER"), {"LIBERO"}});
    expectErrors<PositionsMutation>({{R"({"position":null})", Kind::KeyNotFound, "secondaryPositions"}});
    expectErrors<Roster>({{R"({})", Kind::KeyNotFound, "members"}});
}

TEST(AttendeeCoding, MemberNeedsIdAndIsGuestAndReasonIsLeftOutWhenAbsent) {
    expectRoundTrip<Attendee::Member>(R"({"id":"u","isGuest":true})", coding::wire(),
                                      Attendee::Member{"u", {}, {}, {}, true});
    expectErrors<Attendee::Member>({{R"({"id":"u"})", Kind::KeyNotFound, "isGuest"}});
    // The wire text "YES" stands for ResponseStatus::going; the absent reason stays out of the
    // JSON written back.
    expectRoundTrip<Attendee>(R"({"id":"r","status":"YES","user":{"id":"u","isGuest":false}})",
                              coding::wire(),
                              Attendee{"r", ResponseStatus::going, std::nullopt, {"u", {}, {}, {}, false}});
}

// Builds somebody who is not a guest; the fourth field stays empty because no test here reads it.
Attendee::Member member(QString id, std::optional<QString> name, std::optional<QString> email = {}) {
    return Attendee::Member{id, name, email, {}, false};
}

// The response's id gets the prefix "r-" so that it differs from the person's id. A test that
// expects "c" therefore proves that the person's id was used, not "r-c".
Attendee attendee(QString id, ResponseStatus status, std::optional<QString> name) {
    return Attendee{"r-" + id, status, std::nullopt, member(id, name)};
}

// A name or email of white space alone counts as absent and the next choice is taken. A name that
// is shown keeps its spaces: " Ada" stays " Ada".
TEST(AttendeeDisplay, NameThenEmailThenTeamMember) {
    const struct {
        std::optional<QString> name, email;
        QString shown;
    } rows[] = {
        {QStringLiteral("Ada"), QStringLiteral("a@x"), "Ada"},
        {QStringLiteral(" Ada"), {}, " Ada"},
        {QStringLiteral("   "), QStringLiteral("a@x"), "a@x"},
        {QStringLiteral(""), QStringLiteral(" \n"), "Team member"},
        {{}, {}, "Team member"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(member("u", row.name, row.email).displayName(), row.shown);
}

TEST(AttendeeOrder, StatusFirstThenNamesAsAFileBrowserOrdersThem) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The names run against the expected order, Zoe before Ada, so a comparison that looked at
    // names before status would fail here.
    EXPECT_TRUE(Attendee::sortsBefore(attendee("1", ResponseStatus::going, "Zoe"),
                                      attendee("2", ResponseStatus::maybe, "Ada")));
    EXPECT_TRUE(Attendee::sortsBefore(attendee("1", ResponseStatus::maybe, "Zoe"),
                                      attendee("2", ResponseStatus::notGoing, "Ada")));
    EXPECT_TRUE(Attendee::sortsBefore(attendee("1", ResponseStatus::going, "Player 2"),
                                      attendee("2", ResponseStatus::going, "Player 10")));
    // The pair from above, swapped: digits compare as numbers, so 10 does not come before 2. A
    // sort needs this answer to be false, as it does for equal names.
    EXPECT_FALSE(Attendee::sortsBefore(attendee("1", ResponseStatus::going, "Player 10"),
                                       attendee("2", ResponseStatus::going, "Player 2")));
    // Case does not order names; equal names are not strictly before each other.
    EXPECT_TRUE(Attendee::sortsBefore(attendee("1", ResponseStatus::going, "ada"),
                                      attendee("2", ResponseStatus::going, "Bob")));
    EXPECT_FALSE(Attendee::sortsBefore(attendee("1", ResponseStatus::going, "Ada"),
                                       attendee("2", ResponseStatus::going, "Ada")));
    QLocale::setDefault(QLocale::c());
}

TEST(AttendeeOrder, NamesFollowTheDefaultLocaleAndEnglishStandsInForC) {
    struct Row {
        QLocale locale;
        QString first, second;
        bool inOrder;
    };
    // The order of the rows matters. After the Swedish rows the C locale returns with "Öberg"
    // before "Zoe", which fails if a collation made for Swedish is still in use. The last two
    // rows, "Ada" and "ada" in both directions, show that names differing only in case are equal.
    const Row rows[] = {
        // The C locale alone would put "item10" first (code points) and "Zoe" before "adam".
        {QLocale::c(), "Item9", "item10", true},
        {QLocale::c(), "item10", "Item9", false},
        {QLocale::c(), "adam", "Zoe", true},
        {QLocale::c(), "Öberg", "Zoe", true},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Player 2", "Player 10", true},
        // Swedish puts "Ö" after "Z": the comparison follows a change of the default locale.
        {QLocale(QLocale::Swedish, QLocale::Sweden), "Zoe", "Öberg", true},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "Öberg", "Zoe", false},
        {QLocale::c(), "Öberg", "Zoe", true},
        {QLocale::c(), "Ada", "ada", false},
        {QLocale::c(), "ada", "Ada", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.locale.name() + ": " + row.first + " < " + row.second).toStdString());
        QLocale::setDefault(row.locale);
        EXPECT_EQ(attendance::namesInOrder(row.first, row.second), row.inOrder);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(AttendanceEntries, NamesSortAsAFileBrowserDoesUnderTheCLocale) {
    QLocale::setDefault(QLocale::c());
    // With no answers given, names alone decide. Case is ignored and 9 is less than 10, which
    // gives Ada, Item9, item10, zed.
    const QList<Attendee::Member> open{member("10", "item10"), member("9", "Item9"), member("z", "zed"),
                                       member("a", "Ada")};
    QStringList ids;
    for (const auto& e : AttendanceEntry::build({}, open))
        ids << e.id();
    EXPECT_EQ(ids, (QStringList{"a", "9", "10", "z"}));
}

// The answered rows come first by status: c (going), a (maybe), b (not going). The open list then
// adds y (Abe) and z (Zed), but not "a", which already has a row.
TEST(AttendanceEntries, OneRowPerPersonAnsweredFirstThenSortedByRankAndName) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<Attendee> answered{attendee("b", ResponseStatus::notGoing, "Bea"),
                                   attendee("a", ResponseStatus::maybe, "Al"),
                                   attendee("c", ResponseStatus::going, "Cy")};
    // "a" is listed in both lists: one entry, the one with the response.
    const QList<Attendee::Member> open{member("z", "Zed"), member("a", "Al"), member("y", "Abe")};
    const auto entries = AttendanceEntry::build(answered, open);
    QStringList ids;
    for (const auto& e : entries)
        ids << e.id();
    EXPECT_EQ(ids, (QStringList{"c", "a", "b", "y", "z"}));
    // Index 1 is "a". Its response shows that the answered copy was kept, not the one from the
    // open list.
    ASSERT_TRUE(entries[1].response);
    EXPECT_TRUE(AttendanceEntry::build({}, {}).isEmpty());
    QLocale::setDefault(QLocale::c());
}

TEST(AttendanceFilters, EachFilterPassesItsRowsAndIsMadeOnlyFromItsExactLabel) {
    const AttendanceEntry none{member("u", "U"), std::nullopt};
    const AttendanceEntry maybe{member("u", "U"), attendee("u", ResponseStatus::maybe, "U")};
    QStringList passedNone, passedMaybe;
    // The labels are collected in the order of allFilters, so the expected lists below depend on
    // that order too.
    for (auto filter : attendance::allFilters) {
        if (attendance::matches(filter, none))
            passedNone << attendance::rawValue(filter);
        if (attendance::matches(filter, maybe))
            passedMaybe << attendance::rawValue(filter);
    }
    EXPECT_EQ(passedNone, (QStringList{"All", "No response"}));
    EXPECT_EQ(passedMaybe, (QStringList{"All", "Maybe"}));

    EXPECT_EQ(attendance::filterFromRaw("Not going"), AttendanceFilter::notGoing);
    // Other case, a trailing space and an empty text are all refused; nothing is trimmed or folded
    // before the comparison.
    for (const char* text : {"not going", "NO", "", "All "})
        EXPECT_EQ(attendance::filterFromRaw(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
