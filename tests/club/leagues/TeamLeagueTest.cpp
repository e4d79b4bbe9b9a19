/*
 * Checks how a league answer is read from JSON and written back, which inputs are refused, and how
 * decoded values compare. The raw texts below are fragments that league() joins into a full
 * answer, and decodeLeague() reads it with the wire settings. Tests vary an answer by adding keys
 * at its end, or spell out a whole one where a basic key must be missing or null. Absent, null and
 * empty are kept in view throughout, because optional lists treat an empty list as present.
 */
#include "club/leagues/TeamLeague.h"

#include "base/CodingTestSupport.h"

#include <QSet>

using Kind = coding::DecodeError::Kind;

namespace {

// There is no season name here, and the first test relies on that to see the field stay unset.
const char* kLink =
    R"({"samsTeamUuid":"own","teamName":"VC Nord","leagueUuid":"L","leagueName":"Regionalliga",)"
    R"("promotionPlaces":1,"playoffPlaces":2,"relegationPlaces":2})";
const char* kRow =
    R"({"rank":1,"team":{"uuid":"own","name":"VC Nord"},"matchesPlayed":3,"wins":2,"losses":1,)"
    R"("points":6,"setWins":7,"setLosses":4,"isOwn":true})";
// Has a short name but no match number, so one fixture covers both a present and an absent
// optional field.
const char* kFixture = R"({"id":"f1","startsAt":"2026-10-03T18:00:00Z","hasTime":true,)"
                       R"("opponent":{"uuid":"o","name":"TSV Süd","shortName":"TSV"},"isHome":true})";
// The quarter second in the start is deliberate: it shows that fractions are kept when reading.
const char* kMatch = R"({"id":"m1","matchday":1,"startsAt":"2026-10-03T18:00:00.250Z","hasTime":false,)"
                     R"("home":{"uuid":"own","name":"VC Nord"},"away":{"uuid":"o","name":"TSV Süd"},)"
                     R"("result":{"setsHome":3,"setsAway":1,"sets":["25:20","23:25","25:18","25:10"]}})";

// A ready answer; `extra` is appended inside the object.
QByteArray league(const QByteArray& extra = {}, const char* status = "ready") {
    // The extra text goes in as it is, right before the closing brace, so it must begin with a
    // comma. Nothing is escaped, which also lets a test pass a status that does not exist.
    return QByteArray(R"({"status":")") + status + R"(","canManage":true,"link":)" + kLink + R"(,"table":[)" +
           kRow + R"(],"upcoming":[)" + kFixture + R"(],"results":[],"seasonMatches":18,"stale":false)" +
           extra + "}";
}

TeamLeague decodeLeague(const QByteArray& json) {
    return coding::decode<TeamLeague>(json, coding::wire());
}

TEST(TeamLeagueCoding, AReadyAnswerReadsWholeAndWritesBackTheSameKeys) {
    // The "unknown" key must be skipped without an error, so an answer may carry keys this type
    // does not know.
    const QByteArray json = league(R"(,"matches":[)" + QByteArray(kMatch) +
                                   R"(],"fetchedAt":"2026-10-01T08:00:00.123Z","unknown":{"x":1})");
    const TeamLeague value = decodeLeague(json);
    EXPECT_EQ(value.status, TeamLeague::Status::ready);
    // Stops the test here if the link is missing, as the next line reads through it. The check
    // before the matches does the same.
    ASSERT_TRUE(value.link);
    EXPECT_EQ(value.link->seasonName, std::nullopt);
    // A row has no id of its own in the JSON; it is identified by its team's uuid.
    EXPECT_EQ(value.table.first().id(), QStringLiteral("own"));
    EXPECT_EQ(value.upcoming.first().opponent.shortName, std::optional<QString>(QStringLiteral("TSV")));
    EXPECT_EQ(value.upcoming.first().matchNumber, std::nullopt);
    ASSERT_TRUE(value.matches && value.matches->first().result);
    EXPECT_EQ(value.matches->first().result->sets.size(), 4);
    EXPECT_EQ(value.matches->first().startsAt, QDateTime(QDate(2026, 10, 3), QTime(18, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(value.fetchedAt, QDateTime(QDate(2026, 10, 1), QTime(8, 0, 0, 123), Qt::UTC));
    EXPECT_EQ(value.awaitingResult, std::nullopt);
    EXPECT_EQ(value.reason, std::nullopt);
    // Written back (time stamps go out in whole seconds) and read again, nothing is lost.
    const TeamLeague whole = decodeLeague(
        league(R"(,"awaitingResult":[)" + QByteArray(kFixture) + R"(],"reason":"notConfigured")"));
    EXPECT_EQ(decodeLeague(coding::encode(whole, coding::wire())), whole);
}

TEST(TeamLeagueCoding, OptionalListsAndFieldsKeepAbsentApartFromEmpty) {
    // null and a missing key both mean absent, while [] is a list that is present and empty. The
    // last row mixes the two, so neither field can take its state from the other.
    const struct {
        const char* extra;
        bool awaitingPresent;
        bool matchesPresent;
    } rows[] = {
        {"", false, false},
        {R"(,"awaitingResult":null,"matches":null)", false, false},
        {R"(,"awaitingResult":[],"matches":[])", true, true},
        {R"(,"awaitingResult":[],"matches":null)", true, false},
    };
    for (const auto& row : rows) {
        const TeamLeague value = decodeLeague(league(row.extra));
        EXPECT_EQ(value.awaitingResult.has_value(), row.awaitingPresent) << row.extra;
        EXPECT_EQ(value.matches.has_value(), row.matchesPresent) << row.extra;
        if (value.awaitingResult) {
            EXPECT_TRUE(value.awaitingResult->isEmpty());
        }
    }
    // An unavailable answer with a null link, a null match number and a null reason.
    const TeamLeague unlinked = decodeLeague(
        R"({"status":"unavailable","canManage":false,"link":null,"table":[],"upcoming":[],"results":[)"
        R"({"id":"f","matchNumber":null,"startsAt":"2026-10-03T18:00:00Z","hasTime":false,)"
        R"("opponent":{"uuid":"o","name":"O"},"isHome":false,"result":{"setsOwn":0,"setsOpponent":3,"won":false,)"
        R"("sets":["1:25","2:25","3:25"]}}],"seasonMatches":0,"stale":true,"reason":null})");
    EXPECT_EQ(unlinked.link, std::nullopt);
    EXPECT_EQ(unlinked.reason, std::nullopt);
    EXPECT_EQ(unlinked.results.first().matchNumber, std::nullopt);
    // A ready answer without a link still decodes; the zone rules then show none.
    EXPECT_EQ(decodeLeague(R"({"status":"ready","canManage":false,"table":[],"upcoming":[],"results":[],)"
                           R"("seasonMatches":0,"stale":false})")
                  .link,
              std::nullopt);
    // The counterpart to the null reason above: a known text is mapped to its own value.
    EXPECT_EQ(decodeLeague(league(R"(,"reason":"providerError")")).reason, TeamLeague::Reason::providerError);
}

TEST(TeamLeagueCoding, UnknownTextsMissingPartsAndBadDatesFailTheWholeAnswer) {
    // Each entry gives the JSON, the kind of error and the path where it must be reported. The
    // constData() pointers belong to temporary byte arrays that live only until this call ends, so
    // moving the entries into a variable would leave them dangling. An unknown text is corrupted
    // data, a missing key and a null value are two further kinds. Texts are matched by exact case,
    // so "READY" fails.
    expectErrors<TeamLeague>({
        {league({}, "READY").constData(), Kind::DataCorrupted, "status"},
        {league({}, "linked").constData(), Kind::DataCorrupted, "status"},
        {league(R"(,"reason":"offline")").constData(), Kind::DataCorrupted, "reason"},
        {league(R"(,"reason":"NotConfigured")").constData(), Kind::DataCorrupted, "reason"},
        {league(R"(,"fetchedAt":"yesterday")").constData(), Kind::DataCorrupted, "fetchedAt"},
        {league(R"(,"matches":[{"id":"m"}])").constData(), Kind::KeyNotFound, "matches[0].matchday"},
        {R"({"status":"ready","canManage":true,"table":[],"upcoming":[],"seasonMatches":1,"stale":false})",
         Kind::KeyNotFound, "results"},
        {R"({"status":"ready","canManage":true,"table":[],"upcoming":[],"results":[],"seasonMatches":null,)"
         R"("stale":false})",
         Kind::ValueNotFound, "seasonMatches"},
        {R"({"status":"ready","canManage":true,"link":{"samsTeamUuid":"own"},"table":[],"upcoming":[],)"
         R"("results":[],"seasonMatches":1,"stale":false})",
         Kind::KeyNotFound, "link.teamName"},
    });
}

TEST(TeamLeagueEquality, EveryFieldCountsAndTeamsHashOverAllThree) {
    // The two answers differ by one second in a single field, and the third lacks that field.
    // Either difference must make them unequal.
    const TeamLeague a = decodeLeague(league(R"(,"fetchedAt":"2026-10-01T08:00:00Z")"));
    const TeamLeague b = decodeLeague(league(R"(,"fetchedAt":"2026-10-01T08:00:01Z")"));
    const TeamLeague none = decodeLeague(league());
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == none);
    // Written with or without zero milliseconds, it is the same instant, so the values are equal.
    EXPECT_EQ(a, decodeLeague(league(R"(,"fetchedAt":"2026-10-01T08:00:00.000Z")")));

    const TeamLeague::TeamRef plain{"o", "TSV Süd", std::nullopt};
    // QString() inside the optional is a short name that is present and empty, which is not the
    // same as none.
    const TeamLeague::TeamRef shortEmpty{"o", "TSV Süd", QString()};
    // The repeated plain team collapses into one entry, while the one with the empty short name
    // stays separate: two in all. Their id() is equal, so it must not stand in for equality.
    const QSet<TeamLeague::TeamRef> teams{plain, shortEmpty, plain};
    EXPECT_EQ(teams.size(), 2);
    EXPECT_EQ(plain.id(), shortEmpty.id());
}

} // namespace
