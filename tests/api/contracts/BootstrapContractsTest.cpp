/*
 * Checks how the start-up body, event pages, RSVP answers, success flags and session lists decode
 * from JSON, and which error kind and path a bad body yields. Bootstrap bodies are mostly
 * assembled from the text fragments and helpers at the top, then decoded with the wire settings;
 * the other types mostly use whole literals. A recurring rule is that one bad nested entry fails
 * the entire body, with the error path leading to that entry. Absent, null and empty values are
 * tested separately because they do not always mean the same.
 */
#include "api/contracts/Bootstrap.h"
#include "api/contracts/Events.h"
#include "api/contracts/Mutation.h"
#include "api/contracts/Sessions.h"
#include "api/contracts/Success.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;
using namespace APIContracts;

namespace {

// This is a bare member without outer braces, for bootstrap() to wrap, while the team constants
// are complete objects that go inside a list.
const char* kUser = R"("user":{"id":"acc","isCoach":true})";
const char* kTeamA = R"({"id":"A","name":"U18","membership":{"role":"COACH","status":"ACTIVE"}})";
const char* kTeamB = R"({"id":"B","name":"U20","membership":{"role":"PLAYER","status":"ACTIVE"}})";

// Takes further members without outer braces and adds the comma only when there are some, so an
// empty argument still gives valid JSON. Passing "teams":[] yields the user member, a comma, then
// the teams member.
QByteArray bootstrap(const QByteArray& rest) {
    return "{" + QByteArray(kUser) + (rest.isEmpty() ? "" : "," + rest) + "}";
}

// Bad input makes decode throw, so the tests call this only with bodies they expect to be
// accepted; refused ones go to expectErrors.
Bootstrap decodeBootstrap(const QByteArray& json) {
    return coding::decode<Bootstrap>(json, coding::wire());
}

// The arguments are pasted in unescaped and the date is always quoted. Malformed text such as
// "18:00:00" can be passed, but a numeric date needs its own literal.
QByteArray event(const char* id, const char* date) {
    return QByteArray(R"({"id":")") + id + R"(","title":"Training","date":")" + date +
           R"(","type":"TRAINING"})";
}

TEST(BootstrapCoding, GuestTeamsMissingAndEmptyStayApart) {
    const auto missing = decodeBootstrap(bootstrap(R"("teams":[],"currentSessionId":"s")"));
    EXPECT_EQ(missing.guestTeams, std::nullopt);
    EXPECT_EQ(missing.organization, std::nullopt);
    EXPECT_EQ(missing.defaultTeamId, std::nullopt);
    const auto empty = decodeBootstrap(bootstrap(R"("teams":[],"currentSessionId":"s","guestTeams":[])"));
    // The optional must hold a list before the next line looks inside it; an absent guestTeams
    // would leave nothing to dereference.
    ASSERT_TRUE(empty.guestTeams);
    EXPECT_TRUE(empty.guestTeams->isEmpty());
    // Written back, the empty list stays and the missing one stays missing.
    EXPECT_TRUE(coding::encodeJson(empty, coding::wire()).toObject().contains("guestTeams"));
    // Writing must not turn a missing list into an empty one, or the difference would be lost
    // after one round trip.
    EXPECT_FALSE(coding::encodeJson(missing, coding::wire()).toObject().contains("guestTeams"));
}

TEST(BootstrapCoding, RequiredPartsFailTheWholeBody) {
    // The constData() pointers refer to temporary arrays that live until this full statement ends,
    // so the rows have to stay inside the call. A named table of such pointers would outlive the
    // text.
    expectErrors<Bootstrap>({
        {bootstrap(R"("teams":[])").constData(), Kind::KeyNotFound, "currentSessionId"},
        {bootstrap(R"("currentSessionId":"s")").constData(), Kind::KeyNotFound, "teams"},
        {R"({"teams":[],"currentSessionId":"s"})", Kind::KeyNotFound, "user"},
        {bootstrap(R"("teams":[{"id":"A","name":"x"}],"currentSessionId":"s")").constData(),
         Kind::KeyNotFound, "teams[0].membership"},
        {R"({"user":{"id":"a","isCoach":false,"emailVerified":"2024-05-01"},"teams":[],"currentSessionId":"s"})",
         Kind::DataCorrupted, "user.emailVerified"},
        {bootstrap(R"("teams":[],"currentSessionId":"s","organization":{"id":"o"})").constData(),
         Kind::KeyNotFound, "organization.name"},
    });
}

TEST(BootstrapCoding, InitialTeamFollowsTheDefaultThenTheFirst) {
    // Each row owns its text as a QByteArray because it is used after this statement. The cases
    // are: B is listed and beats the first team; Z is not listed, so A is chosen; no default also
    // gives A; an empty list gives no team even though a default is named.
    const struct {
        QByteArray rest;
        std::optional<QString> expected;
    } rows[] = {
        {"\"teams\":[" + QByteArray(kTeamA) + "," + kTeamB +
             "],\"defaultTeamId\":\"B\",\"currentSessionId\":\"s\"",
         QStringLiteral("B")},
        {"\"teams\":[" + QByteArray(kTeamA) + "," + kTeamB +
             "],\"defaultTeamId\":\"Z\",\"currentSessionId\":\"s\"",
         QStringLiteral("A")},
        {"\"teams\":[" + QByteArray(kTeamA) + "],\"currentSessionId\":\"s\"", QStringLiteral("A")},
        {R"("teams":[],"defaultTeamId":"A","currentSessionId":"s")", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto team = decodeBootstrap(bootstrap(row.rest)).initialTeam();
        // Turning the team into an optional id lets one comparison cover the case without a team,
        // and the row's JSON is printed on failure.
        EXPECT_EQ(team ? std::optional<QString>(team->id) : std::nullopt, row.expected)
            << row.rest.constData();
    }
}

TEST(EventsPageCoding, ACursorThatIsNullOrMissingEndsThePaging) {
    for (const char* json : {R"({"events":[],"nextCursor":null})", R"({"events":[]})"})
        EXPECT_EQ(coding::decode<Events>(QByteArrayView(json), coding::wire()).nextCursor, std::nullopt)
            << json;
    // The cursor is kept exactly as sent: the slash stays and the plus sign does not become a
    // space.
    const auto page =
        coding::decode<Events>(QByteArrayView(R"({"events":[],"nextCursor":"a/b+c"})"), coding::wire());
    EXPECT_TRUE(page.events.isEmpty());
    EXPECT_EQ(page.nextCursor, QStringLiteral("a/b+c"));
}

TEST(EventsPageCoding, OneBadDateFailsThePage) {
    // The second date has milliseconds and the others do not, so one page may mix both forms.
    const QByteArray good = "{\"events\":[" + event("1", "2026-03-01T18:00:00Z") + "," +
                            event("2", "2026-03-02T18:00:00.250Z") + "," +
                            event("3", "2026-03-03T18:00:00Z") + "]}";
    EXPECT_EQ(coding::decode<Events>(good, coding::wire()).events.size(), 3);
    // Only the third date is wrong, having a time but no day. The two good events before it are
    // not returned as a partial page.
    const QByteArray bad = "{\"events\":[" + event("1", "2026-03-01T18:00:00Z") + "," +
                           event("2", "2026-03-02T18:00:00Z") + "," + event("3", "18:00:00") + "]}";
    // Text that is no valid date is corrupted data, while the number 1767225600 is already the
    // wrong type. A null list is refused too, unlike the empty one accepted above.
    expectErrors<Events>({
        {bad.constData(), Kind::DataCorrupted, "events[2].date"},
        {R"({"events":[{"id":"1","title":"x","date":1767225600,"type":"GAME"}]})", Kind::TypeMismatch,
         "events[0].date"},
        {R"({"events":null})", Kind::ValueNotFound, "events"},
    });
}

TEST(MutationCoding, StatusIsExactAndReasonOptional) {
    // The null reason is dropped on writing, so the expected output is given separately.
    expectRoundTrip<Mutation>(R"({"rsvp":{"status":"MAYBE","reason":null,"userId":"u"}})", coding::wire(),
                              Mutation{{ResponseStatus::maybe, std::nullopt, "u"}},
                              R"({"rsvp":{"status":"MAYBE","userId":"u"}})");
    // The spaces around "ill" survive in both directions, so the reason is not trimmed.
    expectRoundTrip<Mutation>(R"({"rsvp":{"status":"NO","reason":"  ill ","userId":"u"}})", coding::wire(),
                              Mutation{{ResponseStatus::notGoing, QStringLiteral("  ill "), "u"}});
    // Lower-case "yes" is a string but matches no status, since case counts.
    expectErrors<Mutation>({
        {R"({"rsvp":{"status":"yes","userId":"u"}})", Kind::DataCorrupted, "rsvp.status"},
        {R"({"rsvp":{"status":"YES"}})", Kind::KeyNotFound, "rsvp.userId"},
    });
}

TEST(SuccessCoding, FalseDecodesButAnEmptyAnswerDoesNot) {
    // Decoding without an error does not mean success was true; the flag itself has to be read.
    EXPECT_FALSE(coding::decode<Success>(QByteArrayView(R"({"success":false})"), coding::wire()).success);
    // Empty input is not a JSON document and throws, whereas {} parses and then lacks the key.
    EXPECT_THROW(coding::decode<Success>(QByteArrayView(""), coding::wire()), coding::DecodeError);
    expectErrors<Success>({{R"({})", Kind::KeyNotFound, "success"}});
}

TEST(SessionsCoding, CurrentSessionNeedNotBeListedAndOneBadSessionFailsTheList) {
    const auto list = coding::decode<Sessions>(
        QByteArrayView(R"({"sessions":[{"id":"s1","platform":"WEB","deviceName":null,"status":"REVOKED",)"
                       R"("lastSeenAt":"2026-04-01T10:00:00.250Z"}],"currentSessionId":"elsewhere"})"),
        coding::wire());
    // The size is asserted first because the checks below index entry 0.
    ASSERT_EQ(list.sessions.size(), 1);
    // No listed session has this id, and the list is still accepted, so a lookup of the current
    // session may find nothing.
    EXPECT_EQ(list.currentSessionId, QStringLiteral("elsewhere"));
    EXPECT_EQ(list.sessions[0].deviceName, std::nullopt);
    EXPECT_EQ(list.sessions[0].lastSeenAt, QDateTime(QDate(2026, 4, 1), QTime(10, 0, 0, 250), Qt::UTC));
    EXPECT_TRUE(
        coding::decode<Sessions>(QByteArrayView(R"({"sessions":[],"currentSessionId":"s"})"), coding::wire())
            .sessions.isEmpty());

    // The last two rows leave out deviceName without complaint, so the errors come from the
    // missing status and from a lastSeenAt that has a day but no time.
    expectErrors<Sessions>({
        {R"({"sessions":[]})", Kind::KeyNotFound, "currentSessionId"},
        {R"({"currentSessionId":"s"})", Kind::KeyNotFound, "sessions"},
        {R"({"sessions":[{"id":"s1","platform":"MAC","lastSeenAt":"2026-04-01T10:00:00Z"}],"currentSessionId":"s1"})",
         Kind::KeyNotFound, "sessions[0].status"},
        {R"({"sessions":[{"id":"s1","platform":"MAC","status":"ACTIVE","lastSeenAt":"2026-04-01"}],)"
         R"("currentSessionId":"s1"})",
         Kind::DataCorrupted, "sessions[0].lastSeenAt"},
    });
}

} // namespace
