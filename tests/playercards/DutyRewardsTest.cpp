/*
 * Checks how duties and their rewards are read from JSON, written back, trimmed and sorted into
 * days. Small builders make the input: one as JSON text for the coding tests, one as ready values
 * for the day tests, where each duty's id doubles as its label. The coding tests pin down which
 * fields may be missing and which words are refused. The day tests first check where a day begins
 * in a time zone, then the order within a single day.
 */
#include "playercards/DutyRewards.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

namespace {

// The extra text goes in directly after the status, so it must begin with its own comma, as the
// call for duty "c" does.
QByteArray dutyJson(const char* id, const char* status, const char* extra = "") {
    return QByteArray(R"({"id":")") + id +
           R"(","duty":"teamDuty","title":"Scorer","context":"Home match","at":"2026-03-01T10:00:00Z",)"
           R"("member":{"id":"m1","name":"Anna"},"status":")" +
           status + "\"" + extra + "}";
}

// The member's id is derived from the name, so "Anna" and "anna" are two different members here.
DutyRewards::Duty duty(const QString& id, const QDateTime& at, const QString& name, const QString& title,
                       DutyRewards::Status status = DutyRewards::Status::open) {
    DutyRewards::Duty d;
    d.id = id;
    d.at = at;
    d.member = {QStringLiteral("m-") + name, name};
    d.title = title;
    d.status = status;
    return d;
}

// The trailing Z makes the parsed time UTC, which keeps the results independent of the machine's
// own time zone.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

QStringList ids(const DutyRewards::Day& day) {
    QStringList result;
    for (const auto& d : day.duties)
        result.append(d.id);
    return result;
}

} // namespace

TEST(DutyRewardsCoding, StatusFallsBackToRewardedButKindIsStrict) {
    // The word "paid" is no known status, and it stands beside two known ones to show that one odd
    // duty does not spoil the list.
    const QByteArray list = "{\"duties\":[" + dutyJson("a", "paid") + "," + dutyJson("b", "open") + "," +
                            dutyJson("c", "rewardedByAnotherTeam", R"(,"rewardedByTeam":"U18","reward":null)") + "]}";
    const auto decoded = coding::decode<DutyRewards::List>(list, coding::wire());
    ASSERT_EQ(decoded.duties.size(), 3);
    EXPECT_EQ(decoded.duties[0].status, DutyRewards::Status::rewarded);
    EXPECT_EQ(decoded.duties[1].status, DutyRewards::Status::open);
    EXPECT_EQ(decoded.duties[2].rewardedByTeam, QStringLiteral("U18"));
    // A reward sent as null reads as no reward, although its status says that another team gave
    // one.
    EXPECT_FALSE(decoded.duties[2].reward);
    EXPECT_TRUE(DutyRewards::includes(DutyRewards::Filter::rewarded, decoded.duties[0]));
    // Looking up the word by itself finds nothing. The fallback to rewarded belongs to decoding a
    // duty, so other users of the lookup still notice an unknown word.
    EXPECT_FALSE(coding::fromRaw<DutyRewards::Status>(u"paid"));

    const QByteArray badKind = QByteArray("{\"duties\":[") + dutyJson("a", "open") + "]}";
    QByteArray wrong = badKind;
    // Only the copy is changed, so the kind of duty is the one thing wrong with an otherwise valid
    // list.
    wrong.replace("teamDuty", "cleaning");
    // For an unknown kind the whole list fails, and the path counts entries from zero. A missing
    // list is an error too, whereas the empty one below is accepted.
    expectErrors<DutyRewards::List>({
        {wrong.constData(), Kind::DataCorrupted, "duties[0].duty"},
        {"{}", Kind::KeyNotFound, "duties"},
    });
    // The path leads into the nested object and names its missing key, not the reward that
    // surrounds it.
    expectErrors<DutyRewards::Given>({{R"({"reward":{"id":"r"}})", Kind::KeyNotFound, "reward.duty"}});
    EXPECT_TRUE(coding::decode<DutyRewards::List>(QByteArrayView("{\"duties\":[]}"), coding::wire()).duties.isEmpty());
}

TEST(DutyRewardsCoding, RewardOptionalsAndGiveBody) {
    // The note is null and awardedBy is absent; both must read as empty. The first time carries a
    // fraction of a second, the second one none, and both forms are accepted.
    const char* reward = R"({"id":"r1","duty":"refereeDuty","dutyTitle":"Referee","dutyContext":"U14 cup",)"
                         R"("dutyAt":"2026-03-01T10:00:00.250Z","kind":"squadTokens","amount":5,"note":null,)"
                         R"("rewardedAt":"2026-03-02T08:00:00Z"})";
    const auto given = coding::decode<DutyRewards::Reward>(QByteArrayView(reward), coding::wire());
    EXPECT_FALSE(given.note);
    EXPECT_FALSE(given.awardedBy);
    EXPECT_EQ(given.kind, PlayerCards::RewardKind::squadTokens);
    EXPECT_EQ(given.dutyAt.time().msec(), 250);

    DutyRewards::Give body{DutyRewards::DutyKind::refereeDuty, QStringLiteral("d1"), PlayerCards::RewardKind::teamPoints,
                           10, std::nullopt};
    // A note that is not set leaves its key out of the body instead of writing null.
    EXPECT_EQ(parsed(coding::encode(body, coding::wire()).constData()),
              parsed(R"({"duty":"refereeDuty","dutyId":"d1","kind":"teamPoints","amount":10})"));
    // The note is cleaned before it goes into the body: the line break and the outer spaces go,
    // and "Thanks!" remains.
    body.note = DutyRewards::normalizedNote(QStringLiteral("\n Thanks!  "));
    EXPECT_EQ(parsed(coding::encode(body, coding::wire()).constData()),
              parsed(R"({"duty":"refereeDuty","dutyId":"d1","kind":"teamPoints","amount":10,"note":"Thanks!"})"));
}

TEST(DutyRewardsNote, TrimsAndCutsByCharacter) {
    // A note of nothing but white space becomes no note at all, not an empty text, so its key
    // would be left out of the body.
    EXPECT_FALSE(DutyRewards::normalizedNote(QStringLiteral(" \n\t \n")));
    EXPECT_EQ(DutyRewards::normalizedNote(QStringLiteral("\nWell done   ")), QStringLiteral("Well done"));
    EXPECT_EQ(DutyRewards::normalizedNote(QString(300, QLatin1Char('x'))), QString(280, QLatin1Char('x')));
    // Exactly 280 characters pass unchanged; the limit cuts only what lies beyond it.
    EXPECT_EQ(DutyRewards::normalizedNote(QString(280, QLatin1Char('y'))), QString(280, QLatin1Char('y')));
    // A flag is one character of four UTF-16 units: 281 of them keep 280 whole flags.
    QString flags;
    for (int i = 0; i < 281; ++i)
        flags += QStringLiteral("🇩🇪");
    const auto cut = DutyRewards::normalizedNote(flags);
    ASSERT_TRUE(cut);
    // That is 1120 UTF-16 units. Counting units instead of characters would stop at 280 of them,
    // which is only 70 flags.
    EXPECT_EQ(cut->size(), 280 * 4);
}

TEST(DutyRewardsDays, GroupsByLocalDayNewestFirst) {
    // Berlin is one hour ahead of UTC on this date, so the two times an hour apart fall on either
    // side of its midnight.
    const QTimeZone berlin("Europe/Berlin");
    const QList<DutyRewards::Duty> duties{
        duty("late", utc("2026-03-01T22:30:00Z"), "Anna", "Scorer"),  // 23:30 in Berlin
        duty("next", utc("2026-03-01T23:30:00Z"), "Anna", "Scorer"),  // 00:30 the next day
    };
    const auto local = DutyRewards::days(duties, DutyRewards::Filter::open, berlin);
    ASSERT_EQ(local.size(), 2);
    EXPECT_EQ(ids(local[0]), QStringList{"next"});
    // The day is stored as local midnight, which is 23:00 UTC on the first of March, not as
    // midnight in UTC.
    EXPECT_EQ(local[0].day, QDateTime(QDate(2026, 3, 2), QTime(0, 0), berlin));
    EXPECT_EQ(ids(local[1]), QStringList{"late"});
    // In UTC both times lie on the first of March, so the same duties make one day.
    EXPECT_EQ(DutyRewards::days(duties, DutyRewards::Filter::open, QTimeZone::utc()).size(), 1);
    // A day without a matching duty is not listed, so nothing is left when the filter matches
    // none.
    EXPECT_TRUE(DutyRewards::days(duties, DutyRewards::Filter::rewarded, berlin).isEmpty());
}

TEST(DutyRewardsDays, OrdersWithinADay) {
    const QDateTime nine = utc("2026-03-01T09:00:00Z");
    const QDateTime six = utc("2026-03-01T18:00:00Z");
    // Apart from "evening" and "other-team", neighbours in the result differ in just one respect,
    // be it name, title, case or accent form, so a changed rule shows up as a swapped pair.
    const QList<DutyRewards::Duty> duties{
        duty("morning", nine, "Anna", "Scorer"),
        duty("evening", six, "Anna", "Scorer"),
        duty("ben", nine, "Ben", "Scorer"),
        duty("anna-referee", nine, "Anna", "Referee"),
        duty("small-anna", nine, "anna", "Scorer"),
        duty("zoe", nine, "Zoe", "Scorer"),
        duty("composed", nine, QStringLiteral("Ren\u00e9"), "Scorer"),
        duty("decomposed", nine, QStringLiteral("Rene\u0301"), "Scorer"),
        duty("other-team", nine, "Anna", "Scorer", DutyRewards::Status::rewardedByAnotherTeam),
    };
    const auto open = DutyRewards::days(duties, DutyRewards::Filter::open, QTimeZone::utc());
    ASSERT_EQ(open.size(), 1);
    // The later time comes first, then name, then title: Referee stands before Scorer for Anna.
    // Case counts, so "anna" follows "Zoe". Both spellings of René compare as equal; by raw code
    // units the decomposed one would come first, since its plain e sorts before é.
    EXPECT_EQ(ids(open[0]), (QStringList{"evening", "anna-referee", "morning", "ben", "composed", "decomposed", "zoe",
                                         "small-anna"}));
    const auto rewarded = DutyRewards::days(duties, DutyRewards::Filter::rewarded, QTimeZone::utc());
    ASSERT_EQ(rewarded.size(), 1);
    // The rewarded filter also takes in duties that another team has rewarded, and the open one
    // leaves them out.
    EXPECT_EQ(ids(rewarded[0]), QStringList{"other-team"});
}
