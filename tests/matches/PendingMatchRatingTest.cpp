/*
 * Checks how a pending match rating is decoded from JSON and how its match is put into words. The
 * coding tests splice one shared event object into larger payloads and look at which keys may be
 * missing. The wording tests build matches directly, without JSON, and run tables of titles and
 * dates through opponentName() and phrase(), which also names the opponent when the title yields
 * one.
 */
#include "matches/PendingMatchRating.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

namespace {

const char* kMatch = R"({"id":"m","title":"U18 vs Falcons","date":"2026-03-07T18:00:00Z","teamId":"t"})";

TEST(PendingMatchRatingCoding, BlocksFromAndLatestAreOptionalBlockingAndPendingAreNot) {
    // An absent key and an explicit null must both decode to nullopt; the second variant carries
    // its own leading comma because it is appended after "blocking":true.
    for (const char* extra : {"", R"(,"blocksFrom":null)"}) {
        const QByteArray json = "{\"event\":" + QByteArray(kMatch) + ",\"blocking\":true" + extra + "}";
        EXPECT_EQ(coding::decode<PendingMatchRating>(json, coding::wire()).blocksFrom, std::nullopt);
    }
    expectErrors<PendingMatchRating>(
        {{("{\"event\":" + QByteArray(kMatch) + "}").constData(), Kind::KeyNotFound, "blocking"}});
    // The null "latest" is not what gets reported: the error names the absent "pending".
    expectErrors<APIContracts::PendingMatchRatings>({{R"({"latest":null})", Kind::KeyNotFound, "pending"}});
    EXPECT_EQ(
        coding::decode<APIContracts::PendingMatchRatings>(QByteArrayView(R"({"pending":[]})"), coding::wire())
            .latest,
        std::nullopt);
}

TEST(PendingMatchRatingOpponent, SeparatorsInListOrderThenLeadingWords) {
    const struct {
        const char* title;
        std::optional<QString> opponent;
    } rows[] = {
        {"U18 vs. Falcons ", "Falcons"},
        {"U18 VS. Falcons", "Falcons"},
        {"at Falcons", "Falcons"},
        {"@ Falcons", "Falcons"},
        {"VC Nord gegen VC Süd", QStringLiteral("VC Süd")},
        {"Home game", std::nullopt},
        {"U18 vs ", std::nullopt}, // trimming takes the separator's last space
        {"vs.", std::nullopt},
        {"  Vs Hawks", "Hawks"},
        {"A @ B vs C", "C"}, // " vs " comes first in the list, though " @ " stands further left
        {"\tU18 vs \u00a0", std::nullopt},
    };
    // fromUtf8 matters for the rows with ü and the no-break space, which counts as whitespace when
    // trimmed.
    for (const auto& row : rows) {
        PendingMatchRating::Match m{"m", QString::fromUtf8(row.title), {}, {}, "t"};
        EXPECT_EQ(m.opponentName(), row.opponent) << row.title;
    }
}

TEST(PendingMatchRatingPhrase, DayWordsWeekdaysAndDates) {
    const QTimeZone zone("Europe/Berlin");
    // Ten minutes past midnight separates calendar days from elapsed hours: 23:30 on March 13 is
    // only 40 minutes earlier, yet must read as yesterday.
    const QDateTime now(QDate(2026, 3, 14), QTime(0, 10), zone); // a Saturday
    // March 8 lies six days back and still gets its weekday; March 7, seven days back, gets a
    // date, as does March 16, which is ahead.
    const struct {
        QDateTime date;
        const char* title;
        const char* phrase;
    } rows[] = {
        {QDateTime(QDate(2026, 3, 14), QTime(0, 5), zone), "Home game", "today\u2019s match"},
        {QDateTime(QDate(2026, 3, 13), QTime(23, 30), zone), "Home game", "yesterday\u2019s match"},
        {QDateTime(QDate(2026, 3, 8), QTime(18, 0), zone), "U18 vs Falcons",
         "Sunday\u2019s match vs Falcons"},
        {QDateTime(QDate(2026, 3, 7), QTime(18, 0), zone), "Home game", "the Mar 7 match"},
        {QDateTime(QDate(2026, 3, 16), QTime(18, 0), zone), "at Hawks", "the Mar 16 match vs Hawks"},
    };
    for (const auto& row : rows) {
        PendingMatchRating::Match m{"m", QString::fromUtf8(row.title), row.date, {}, "t"};
        EXPECT_EQ(m.phrase(now, zone), QString::fromUtf8(row.phrase)) << row.phrase;
    }
}

} // namespace

TEST(PendingMatchRatingPhrase, WithoutADayCountTheDatedFormIsUsed) {
    const QTimeZone zone("Europe/Berlin");
    // No count at all is never "today’s", which an unknown day would otherwise give.
    PendingMatchRating::Match m{"m", "Home game", QDateTime(QDate(2026, 3, 7), QTime(18, 0), zone), {}, "t"};
    // A default QDateTime is invalid, so no days can be counted from it; only the phrase's two
    // ends are checked.
    EXPECT_TRUE(m.phrase(QDateTime(), zone).startsWith("the ")) << m.phrase(QDateTime(), zone).toStdString();
    EXPECT_TRUE(m.phrase(QDateTime(), zone).endsWith(" match"));
}
