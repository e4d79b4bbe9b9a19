/*
 * Checks how match ratings are read and written, how the request for saving one differs from the
 * stored form, and how marks are labelled and summarised. Documents are put together from a fixed
 * event, a viewer that can be swapped and the members under test, then decoded with the wire
 * coder. The recurring concern is the difference between an absent value, a null, an empty list
 * and a zero, since each form treats them in its own way.
 */
#include "matches/MatchRatings.h"

#include "base/CodingTestSupport.h"

#include <QSet>
#include <QTimeZone>

using Kind = coding::DecodeError::Kind;
using Discipline = MatchRating::Discipline;

namespace {

const char* kEvent =
    R"("event":{"id":"m1","title":"U18 vs Falcons","date":"2026-03-07T18:00:00Z","teamId":"t"})";
const char* kViewer = R"("viewer":{"canRate":true,"required":true,"disciplines":["serving","defense"]})";

// The rest is a run of JSON members without outer braces. The comma before it is added when it is
// not empty, so an empty rest gives a valid document that lacks the rating lists.
QByteArray ratings(const QByteArray& rest, const char* viewer = kViewer) {
    return "{" + QByteArray(kEvent) + ",\"open\":true," + viewer + (rest.isEmpty() ? "" : "," + rest) + "}";
}

// Marks may be listed in any order, since each is stored under its discipline. Whatever is not
// passed stays absent, which is not the same as a mark of 0.
MatchRating rated(qint64 overall, std::initializer_list<std::pair<Discipline, qint64>> marks = {},
                  std::optional<QString> notes = {}, std::optional<QDateTime> updatedAt = {}) {
    MatchRating rating;
    rating.overall = overall;
    for (const auto& [discipline, mark] : marks)
        rating.value(discipline) = mark;
    rating.notes = notes;
    rating.updatedAt = updatedAt;
    return rating;
}

// Built in UTC so that it equals the time read from "2026-03-08T09:00:00Z" whatever the time zone
// of the machine.
const QDateTime kSaved(QDate(2026, 3, 8), QTime(9, 0), Qt::UTC);

MatchRatings decodeRatings(const QByteArray& json) {
    return coding::decode<MatchRatings>(json, coding::wire());
}

// A null mark reads as absent and is written back without its key. The second check therefore
// names its output separately, because it differs from the input.
TEST(MatchRatingCoding, OnlyOverallIsRequiredAndMarksPassThroughUnchecked) {
    expectRoundTrip<MatchRating>(R"({"overall":4})", coding::wire(), rated(4));
    expectRoundTrip<MatchRating>(R"({"overall":4,"serving":null,"notes":null})", coding::wire(), rated(4),
                                 R"({"overall":4})");
    // Out-of-range values are the server's business.
    expectRoundTrip<MatchRating>(R"({"overall":9,"passing":12,"defense":-1})", coding::wire(),
                                 rated(9, {{Discipline::passing, 12}, {Discipline::defense, -1}}));
    expectRoundTrip<MatchRating>(R"({"overall":0})", coding::wire(), rated(0));

    const MatchRating full = rated(5,
                                   {{Discipline::serving, 1},
                                    {Discipline::passing, 2},
                                    {Discipline::setting, 3},
                                    {Discipline::attacking, 4},
                                    {Discipline::blocking, 5},
                                    {Discipline::defense, 6}},
                                   QStringLiteral("good"), kSaved);
    expectRoundTrip<MatchRating>(
        R"({"overall":5,"serving":1,"passing":2,"setting":3,"attacking":4,"blocking":5,"defense":6,)"
        R"("notes":"good","updatedAt":"2026-03-08T09:00:00Z"})",
        coding::wire(), full);

    // A missing overall, a null one and one of the wrong type give three different kinds. An
    // optional mark may be left out, but a string in its place still fails the whole rating.
    expectErrors<MatchRating>({
        {R"({"serving":3})", Kind::KeyNotFound, "overall"},
        {R"({"overall":null})", Kind::ValueNotFound, "overall"},
        {R"({"overall":"4"})", Kind::TypeMismatch, "overall"},
        {R"({"overall":4,"setting":"7"})", Kind::TypeMismatch, "setting"},
    });
}

// The request is the reverse of the stored form: unset marks are spelled out as null instead of
// being left out, so clearing one is visible to the receiver. Absent notes become an empty string,
// and updatedAt is not sent even when the rating has it.
TEST(MatchRatingRequestCoding, ClearedMarksTravelAsNullAndNotesAlways) {
    // Eight keys, six of them null, notes "" and no updatedAt.
    const MatchRating bare = rated(4, {}, {}, kSaved);
    EXPECT_EQ(coding::encodeJson(APIContracts::MatchRatingRequest::from(bare), coding::wire()),
              parsed(R"({"overall":4,"serving":null,"passing":null,"setting":null,"attacking":null,)"
                     R"("blocking":null,"defense":null,"notes":""})"));

    // A mark of 0 must go out as 0, not null, since it was set.
    const MatchRating marked =
        rated(3, {{Discipline::serving, 7}, {Discipline::attacking, 0}, {Discipline::defense, 10}},
              QStringLiteral("tired"));
    EXPECT_EQ(coding::encodeJson(APIContracts::MatchRatingRequest::from(marked), coding::wire()),
              parsed(R"({"overall":3,"serving":7,"passing":null,"setting":null,"attacking":0,)"
                     R"("blocking":null,"defense":10,"notes":"tired"})"));
}

// Raw values match exactly, case and spelling included: "Serving" and "defence" yield no
// discipline.
TEST(MatchRatingDiscipline, RawValuesAreExactAndLabelsFollowCaseOrder) {
    const struct {
        const char* raw;
        std::optional<Discipline> discipline;
    } rows[] = {
        {"serving", Discipline::serving},
        {"passing", Discipline::passing},
        {"setting", Discipline::setting},
        {"attacking", Discipline::attacking},
        {"blocking", Discipline::blocking},
        {"defense", Discipline::defense},
        {"Serving", std::nullopt},
        {"reception", std::nullopt},
        {"", std::nullopt},
        {"defence", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(coding::fromRaw<Discipline>(QString::fromUtf8(row.raw)), row.discipline) << row.raw;

    QStringList labels;
    // Walks the disciplines in their declared order, which is also the order the labels are
    // expected in, and checks that each raw value leads back to its discipline.
    for (Discipline d : MatchRating::allDisciplines) {
        labels << MatchRating::shortLabel(d);
        EXPECT_EQ(coding::fromRaw<Discipline>(coding::raw(d)), d);
    }
    EXPECT_EQ(labels, QStringList({"Serve", "Pass", "Set", "Att", "Blk", "Def"}));
}

// The order comes from the disciplines and not from how the marks were set: attacking 0 given
// before serving 7 still reads "Serve 7", then "Att 0". A zero or negative mark is listed because
// it is present, while a rating with just an overall value gives an empty text.
TEST(MatchRatingSummary, MarkedDisciplinesInCaseOrder) {
    const struct {
        MatchRating rating;
        const char* summary;
    } rows[] = {
        {rated(4), ""},
        {rated(4, {{Discipline::attacking, 0}, {Discipline::serving, 7}}), "Serve 7 \u00b7 Att 0"},
        {rated(1, {{Discipline::defense, 6},
                   {Discipline::blocking, 5},
                   {Discipline::attacking, 4},
                   {Discipline::setting, 3},
                   {Discipline::passing, 2},
                   {Discipline::serving, 1}}),
         "Serve 1 \u00b7 Pass 2 \u00b7 Set 3 \u00b7 Att 4 \u00b7 Blk 5 \u00b7 Def 6"},
        {rated(5, {{Discipline::defense, -3}}, QStringLiteral("notes take no part")), "Def -3"},
        {rated(2, {{Discipline::passing, 10}}), "Pass 10"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.rating.disciplineSummary(), QString::fromUtf8(row.summary)) << row.summary;
}

// A list the server left out stays absent and is not written back, so it can be told from a list
// that was sent empty. coachRatings is the exception: it is required, and without it the document
// fails.
TEST(MatchRatingsCoding, AbsentListsStayAbsentAndRequiredPartsFailTheWhole) {
    const auto bare = decodeRatings(ratings(R"("coachRatings":[])"));
    EXPECT_EQ(bare.playerRatings, std::nullopt);
    EXPECT_EQ(bare.pendingMembers, std::nullopt);
    EXPECT_EQ(bare.excludedMembers, std::nullopt);
    EXPECT_EQ(bare.viewer.excluded, std::nullopt);
    EXPECT_EQ(bare.viewer.disciplines, QList<Discipline>({Discipline::serving, Discipline::defense}));
    const QJsonObject written = coding::encodeJson(bare, coding::wire()).toObject();
    for (const char* key : {"playerRatings", "pendingMembers", "excludedMembers"})
        EXPECT_FALSE(written.contains(key)) << key;

    const auto empty = decodeRatings(
        ratings(R"("coachRatings":[],"playerRatings":[],"pendingMembers":[],"excludedMembers":[])",
                R"("viewer":{"canRate":false,"required":false,"disciplines":[],"excluded":false})"));
    // Stops the test if a list is absent, because the next line dereferences one of them.
    ASSERT_TRUE(empty.playerRatings && empty.pendingMembers && empty.excludedMembers);
    EXPECT_TRUE(empty.playerRatings->isEmpty());
    EXPECT_EQ(empty.viewer.excluded, std::optional<bool>(false));
    EXPECT_EQ(decodeRatings(coding::encode(empty, coding::wire())), empty);

    // The byte arrays behind constData() are temporaries that live until this whole call ends.
    // Moving the rows into a variable that holds the bare pointers would leave them dangling.
    expectErrors<MatchRatings>({
        {ratings("").constData(), Kind::KeyNotFound, "coachRatings"},
        {ratings(R"("coachRatings":[])",
                 R"("viewer":{"canRate":true,"required":true,"disciplines":["Serving"]})")
             .constData(),
         Kind::DataCorrupted, "viewer.disciplines[0]"},
        {ratings(R"("coachRatings":[])",
                 R"("viewer":{"canRate":true,"required":true,"disciplines":["reception"]})")
             .constData(),
         Kind::DataCorrupted, "viewer.disciplines[0]"},
        {ratings(R"("coachRatings":[{"user":{"id":"u","name":"Ana"},"role":"COACH"}])").constData(),
         Kind::KeyNotFound, "coachRatings[0].rating"},
        {ratings(R"("coachRatings":[],"pendingMembers":[{"id":"u"}])").constData(), Kind::KeyNotFound,
         "pendingMembers[0].name"},
    });
}

// An entry's id follows the member, so the coach entry and the player entry for "u1" share it
// although their contents differ. Code that puts both lists into one keyed collection would see
// them collide.
TEST(MatchRatingsIdentity, EntriesOfOneMemberShareItPersonsHashOverAllFields) {
    const auto doc = decodeRatings(ratings(
        R"("coachRatings":[{"user":{"id":"u1","name":"Ana"},"role":"COACH","rating":{"overall":4}}],)"
        R"("playerRatings":[{"user":{"id":"u1","name":"Ana K.","image":"https://x/a.png"},"role":"PLAYER",)"
        R"("position":"SETTER","rating":{"overall":2,"setting":8}}])"));
    ASSERT_TRUE(doc.playerRatings);
    const auto& coach = doc.coachRatings.first();
    const auto& player = doc.playerRatings->first();
    EXPECT_EQ(coach.id(), player.id());
    EXPECT_FALSE(coach == player);
    EXPECT_EQ(player.rating.disciplineSummary(), QStringLiteral("Set 8"));

    // Persons are compared by all fields. "Ana" and "Ana K." with an image are two persons despite
    // the same identifier, and the repeated coach adds nothing, so three values leave two.
    const QSet<MatchRatings::Person> people{coach.user, player.user, coach.user};
    EXPECT_EQ(people.size(), 2);
}

// The stored rating is nested under "rating" and leaves out unset marks, unlike the request. A
// null there is an error, so a reply without a rating cannot pass for a saved one.
TEST(MatchRatingMutationCoding, RatingIsRequired) {
    const MatchRating stored = rated(5, {{Discipline::setting, 6}}, {}, kSaved);
    expectRoundTrip<APIContracts::MatchRatingMutation>(
        R"({"rating":{"overall":5,"setting":6,"updatedAt":"2026-03-08T09:00:00Z"}})", coding::wire(),
        APIContracts::MatchRatingMutation{stored});
    expectErrors<APIContracts::MatchRatingMutation>({{R"({"rating":null})", Kind::ValueNotFound, "rating"}});
}

} // namespace
