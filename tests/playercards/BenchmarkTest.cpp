/*
 * Checks how benchmarks are read from and written to JSON, how a club's values and a team's own
 * values combine, and the fixed lists and texts of the vocabulary. One sprint benchmark exists
 * both as JSON and as an object, and the coding test varies copies of it. The override test
 * compares encoded text, because there a key left out and a key set to null mean different things.
 */
#include "playercards/Benchmark.h"

#include "base/CodingTestSupport.h"

using namespace PlayerCards;
using Kind = coding::DecodeError::Kind;

namespace {

const char* const benchmarkJson = R"({"id":"b1","name":"Sprint 20 m","unit":"s","section":"athletics",)"
                                  R"("direction":"lower","source":"testDay","floor":4.2,"teamTarget":3.4,"onCard":true})";

// Leaves section and source at their defaults, which must be athletics and testDay for the object
// to match benchmarkJson.
Benchmark sprint() {
    Benchmark b;
    b.id = QStringLiteral("b1");
    b.name = QStringLiteral("Sprint 20 m");
    b.unit = QStringLiteral("s");
    b.direction = Direction::lower;
    b.floor = 4.2;
    b.teamTarget = 3.4;
    b.onCard = true;
    return b;
}

QByteArray encoded(const OverrideChange& change) {
    return coding::encode(change, coding::wire());
}

} // namespace

TEST(BenchmarkCoding, OptionalsLeftOutAndEnumsStrict) {
    expectRoundTrip<Benchmark>(benchmarkJson, coding::wire(), sprint());
    Benchmark inherited = sprint();
    inherited.clubBenchmark = Benchmark::Inherited{"c1", "g1", 4.5, 3.5, std::nullopt, 3.3};
    // The input carries a null catalogKey and an unknown key, `other`. Reading accepts both, and
    // the last argument is the text expected back, without either of them and without the empty
    // team floor.
    expectRoundTrip<Benchmark>(
        R"({"id":"b1","name":"Sprint 20 m","unit":"s","section":"athletics","direction":"lower","source":"testDay",)"
        R"("floor":4.2,"teamTarget":3.4,"onCard":true,"catalogKey":null,"other":1,)"
        R"("clubBenchmark":{"id":"c1","clubGroupId":"g1","floor":4.5,"target":3.5,"teamTarget":3.3}})",
        coding::wire(), inherited,
        R"({"id":"b1","name":"Sprint 20 m","unit":"s","section":"athletics","direction":"lower","source":"testDay",)"
        R"("floor":4.2,"teamTarget":3.4,"onCard":true,)"
        R"("clubBenchmark":{"id":"c1","clubGroupId":"g1","floor":4.5,"target":3.5,"teamTarget":3.3}})");
    Benchmark otherTarget = inherited;
    otherTarget.clubBenchmark->teamTarget = 3.2;
    EXPECT_FALSE(otherTarget == inherited);
    EXPECT_FALSE(sprint() == inherited);

    // Both entries start out the same; lastIndexOf spoils just the second, so the error path has
    // to name index 1.
    QByteArray list = QByteArray(R"({"benchmarks":[)") + benchmarkJson + "," + benchmarkJson + "]}";
    list.replace(list.lastIndexOf("athletics"), 9, "athletic");
    expectErrors<BenchmarkList>({{list.constData(), Kind::DataCorrupted, "benchmarks[1].section"}});
    expectErrors<TeamClubBenchmarks>({
        {R"({"benchmarks":[{"id":"l","name":"n","unit":"","section":"game","benchmarkId":"b","floor":1,"target":2}]})",
         Kind::KeyNotFound, "benchmarks[0].hidden"},
    });
    const auto layers = coding::decode<TeamClubBenchmarks>(
        QByteArrayView(R"({"benchmarks":[{"id":"l","name":"n","unit":"","section":"game","benchmarkId":"b",)"
                       R"("hidden":false,"floor":1,"target":2}]})"),
        coding::wire());
    EXPECT_FALSE(layers.clubGroup);
    EXPECT_FALSE(layers.benchmarks[0].teamFloor);
}

TEST(BenchmarkOverride, ChangesOnlyWhatMoved) {
    const Benchmark::Inherited clubOnly{"c", "g", 10, 20, std::nullopt, std::nullopt};
    EXPECT_EQ(encoded(clubOnly.overrideChange(10, 20)), "{}");

    // The club says 10 and the team 12, so 12 is in force. Sending 12 changes nothing, 10 equals
    // the club's value and clears the team's with null, and 11 is stored as a new team value.
    const Benchmark::Inherited teamFloor{"c", "g", 10, 20, 12, std::nullopt};
    EXPECT_EQ(encoded(teamFloor.overrideChange(12, 20)), "{}");
    EXPECT_EQ(encoded(teamFloor.overrideChange(10, 20)), R"({"floor":null})");
    EXPECT_EQ(encoded(teamFloor.overrideChange(11, 20)), R"({"floor":11})");

    const Benchmark::Inherited teamTarget{"c", "g", 10, 20, std::nullopt, 25};
    EXPECT_EQ(encoded(teamTarget.overrideChange(10, 20)), R"({"teamTarget":null})");
    EXPECT_EQ(encoded(teamTarget.overrideChange(10, 22)), R"({"teamTarget":22})");
    EXPECT_EQ(teamTarget.overrideChange(10, 25), OverrideChange{});
}

TEST(BenchmarkVocabulary, OrderTitlesAndBetter) {
    EXPECT_EQ(allSections, (std::array{Section::athletics, Section::technique, Section::game}));
    EXPECT_EQ(allSources, (std::array{Source::testDay, Source::homeChallenge, Source::matchScout}));
    EXPECT_EQ(title(Section::game), "In the game");
    EXPECT_EQ(betterText(Direction::lower), "Lower is better");
    const Benchmark b = sprint();
    // Better is strict: for a lower-is-better benchmark 3.3 beats 3.4, but a tie does not.
    EXPECT_TRUE(b.isBetter(3.3, 3.4));
    EXPECT_FALSE(b.isBetter(3.4, 3.4));
}
