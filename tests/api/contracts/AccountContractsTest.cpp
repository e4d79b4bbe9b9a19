/*
 * Runs literal JSON through the coding layer with the wire settings and checks the resulting
 * account values, or the kind and path of the error when a body is refused. Accepted bodies mostly
 * go through expectRoundTrip, which gets the JSON, the expected value and, where writing gives
 * something different, the JSON expected back. The last test parses nothing: it compares values
 * directly, so equality and hashing are checked apart from decoding. The tests share no state and
 * need no order.
 */
#include "api/contracts/Account.h"
#include "api/contracts/AccountDeletionSummary.h"
#include "api/contracts/DeletedLastTeam.h"

#include "base/CodingTestSupport.h"

#include <QTimeZone>

using Kind = coding::DecodeError::Kind;

namespace {

// Qt::UTC fixes the instant, so expected values do not shift with the time zone of the machine
// running the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(AccountCoding, OnlyIdAndIsCoachAreRequired) {
    // Account is filled by position, with isCoach seventh, so reordering or inserting a field in
    // the struct shifts these values.
    expectRoundTrip<Account>(R"({"id":"a1","isCoach":false})", coding::wire(),
                             Account{"a1", {}, {}, {}, {}, {}, false, {}, {}});
    // Null optionals stay absent and are left out when written again; unknown keys vanish.
    expectRoundTrip<Account>(R"({"id":"a1","isCoach":true,"name":null,"role":"ADMIN","extra":{"x":1}})",
                             coding::wire(),
                             Account{"a1", {}, {}, {}, {}, QStringLiteral("ADMIN"), true, {}, {}},
                             R"({"id":"a1","isCoach":true,"role":"ADMIN"})");
    // An absent key, a null and a wrong type give three different kinds. Being optional lets name
    // be null, but 7 is still refused, and the text "true" is not converted to a bool.
    expectErrors<Account>({
        {R"({"id":"a1"})", Kind::KeyNotFound, "isCoach"},
        {R"({"id":"a1","isCoach":null})", Kind::ValueNotFound, "isCoach"},
        {R"({"id":"a1","isCoach":"true"})", Kind::TypeMismatch, "isCoach"},
        {R"({"id":"a1","isCoach":true,"name":7})", Kind::TypeMismatch, "name"},
        {R"({"isCoach":true})", Kind::KeyNotFound, "id"},
    });
}

TEST(AccountCoding, EmailVerifiedReadsBothServerFormsAndRefusesADateAlone) {
    // The last row has an offset without a colon: 20:30 at +0200 is 18:30 UTC.
    const struct {
        const char* text;
        QDateTime expected;
    } rows[] = {
        {"2024-05-01T18:30:00.123Z", utc(2024, 5, 1, 18, 30, 0, 123)},
        {"2024-05-01T18:30:00Z", utc(2024, 5, 1, 18, 30, 0)},
        {"2024-05-01T20:30:00+0200", utc(2024, 5, 1, 18, 30, 0)},
    };
    for (const auto& row : rows) {
        const QByteArray json =
            QByteArray(R"({"id":"a","isCoach":false,"emailVerified":")") + row.text + "\"}";
        const auto account = coding::decode<Account>(json, coding::wire());
        // Stops the test here on an empty optional, which the next line would otherwise
        // dereference.
        ASSERT_TRUE(account.emailVerified) << row.text;
        EXPECT_EQ(*account.emailVerified, row.expected) << row.text;
    }
    // The value is a string, so this is corrupted data rather than a type mismatch, and the
    // optional field does not quietly become empty.
    const auto error = decodeError<Account>(R"({"id":"a","isCoach":false,"emailVerified":"2024-05-01"})");
    EXPECT_EQ(error.kind, Kind::DataCorrupted);
    EXPECT_EQ(error.description, "Invalid ISO date");
    EXPECT_EQ(error.pathText(), "emailVerified");
}

TEST(AccountDeletionSummaryCoding, ListsMustBePresentButMayBeEmpty) {
    expectRoundTrip<AccountDeletionSummary>(
        R"({"canConfirmByEmail":false,"soleCoachTeams":[],"openFines":[]})", coding::wire(),
        AccountDeletionSummary{{}, {}, false, {}, {}, {}});
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so the amount
    // has to stay an integer both ways.
    expectRoundTrip<AccountDeletionSummary>(
        R"({"email":"a@b.c","canConfirmByEmail":true,"soleCoachTeams":[{"id":"t","name":"U18"}],
            "openFines":[{"teamId":"t","teamName":"U18","amountCents":9007199254740993,"currency":"EUR"}],
            "organization":{"name":"VC","isSoleAdmin":true}})",
        coding::wire(),
        AccountDeletionSummary{QStringLiteral("a@b.c"),
                               {},
                               true,
                               {{"t", "U18"}},
                               {{"t", "U18", 9007199254740993LL, "EUR"}},
                               AccountDeletionSummary::Organization{"VC", true}});
    // 1.5 is a number but not a whole one, hence DataCorrupted. Paths count list entries from 0.
    expectErrors<AccountDeletionSummary>({
        {R"({"canConfirmByEmail":true,"soleCoachTeams":[]})", Kind::KeyNotFound, "openFines"},
        {R"({"canConfirmByEmail":true,"soleCoachTeams":[],"openFines":[{"teamId":"t","teamName":"x","amountCents":1.5,"currency":"EUR"}]})",
         Kind::DataCorrupted, "openFines[0].amountCents"},
        {R"({"canConfirmByEmail":true,"soleCoachTeams":[{"id":"t"}],"openFines":[]})", Kind::KeyNotFound,
         "soleCoachTeams[0].name"},
    });
}

TEST(AccountDeletionSummaryValues, TeamRefsDifferByNameAndDeletedTeamsByClub) {
    const AccountDeletionSummary::TeamRef a{"t1", "U18"}, b{"t1", "U18 Girls"};
    EXPECT_FALSE(a == b);
    // Both ids are "t1", so the difference must come from the name. Unequal values may collide in
    // general; equal ones must hash alike, as checked next.
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a), qHash(AccountDeletionSummary::TeamRef{"t1", "U18"}));
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_FALSE((DeletedLastTeam{"U18", QStringLiteral("VC")} == DeletedLastTeam{"U18", std::nullopt}));
    EXPECT_TRUE((DeletedLastTeam{"U18", std::nullopt} == DeletedLastTeam{"U18", std::nullopt}));
}

} // namespace
