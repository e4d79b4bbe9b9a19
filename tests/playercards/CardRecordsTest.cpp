// The card, Test Day, Home Challenge, target and board records: their coding exceptions
// and the texts and look-ups they derive.
#include "playercards/BenchmarkBoard.h"
#include "playercards/HomeChallenge.h"
#include "playercards/TestDay.h"
#include "playercards/TestDayResults.h"

#include "base/CodingTestSupport.h"

using namespace PlayerCards;
using Kind = coding::DecodeError::Kind;

namespace {

// Kept without braces so that the same keys can be wrapped alone by object() or have further keys,
// such as `recorded`, joined to them.
const QByteArray benchmarkKeys = R"("id":"b1","name":"Sprint","unit":"s","section":"athletics",)"
                                 R"("direction":"lower","source":"testDay","floor":4.5,"teamTarget":3.5,"onCard":true)";

QByteArray object(const QByteArray& keys) {
    return "{" + keys + "}";
}

// The name is the id in capitals, so a test that compares ids cannot pass by mistake on the name.
Member member(const QString& id) {
    return Member{id, id.toUpper(), std::nullopt, std::nullopt};
}

// An empty value makes an entry that exists but holds no result, which differs from having no
// entry at all.
TestDay::Entry entry(const QString& memberID, std::optional<double> value, bool best = false) {
    TestDay::Entry e;
    e.memberId = memberID;
    e.benchmarkId = QStringLiteral("b1");
    e.value = value;
    e.isPersonalBest = best;
    return e;
}

} // namespace

TEST(CardRecords, CardsSettingsAndCrests) {
    // An empty optional is left out of the written settings, not written as null.
    EXPECT_EQ(parsed(coding::encode(Settings{"forest", true, std::nullopt}, coding::wire()).constData()),
              parsed(R"({"colourway":"forest","showScores":true})"));
    // A null crest and a missing one read the same.
    for (const char* crest : {R"({"crestImage":null})", "{}"})
        EXPECT_FALSE(coding::decode<CrestResult>(QByteArrayView(crest), coding::wire()).crestImage);
    // An unknown tier is an error, but a missing tier is not: the second input has neither tier
    // nor improvedCount, and the complaint is about improvedCount.
    expectErrors<Card>({
        {R"({"sections":[],"tier":"platinum","improvedCount":0})", Kind::DataCorrupted, "tier"},
        {R"({"sections":[]})", Kind::KeyNotFound, "improvedCount"},
    });
    // The sections arrive with game first, so the look-ups below must go by section and not by
    // position. The row has a previousFill but no previous value; each is optional by itself.
    const auto card = coding::decode<Card>(
        QByteArrayView(R"({"sections":[{"section":"game","rows":[]},{"section":"athletics","score":71,"rows":[)"
                       R"({"benchmarkId":"b1","current":3.6,"target":3.5,"fill":0.9,"previousFill":0.8,)"
                       R"("isPersonalBest":true}]}],"tier":null,"improvedCount":2})"),
        coding::wire());
    EXPECT_FALSE(card.tier);
    EXPECT_EQ(card.section(Section::athletics)->score, 71);
    EXPECT_FALSE(card.section(Section::athletics)->rows[0].previous);
    EXPECT_EQ(card.section(Section::athletics)->rows[0].previousFill, 0.8);
    EXPECT_FALSE(card.section(Section::technique));
    // An empty card still has its three sections, with technique in the middle as in the
    // vocabulary's order.
    EXPECT_EQ(Card::empty().sections.size(), 3);
    EXPECT_EQ(Card::empty().sections[1].section, Section::technique);
}

TEST(CardRecords, TestDayCoding) {
    // For a running Test Day, null and a missing key both mean there is none. The plain result
    // below requires the key.
    EXPECT_FALSE(coding::decode<RunningTestDay>(QByteArrayView(R"({"testDay":null})"), coding::wire()).testDay);
    EXPECT_FALSE(coding::decode<RunningTestDay>(QByteArrayView("{}"), coding::wire()).testDay);
    expectErrors<TestDayResult>({{"{}", Kind::KeyNotFound, "testDay"}});

    // The benchmark's keys and `recorded` share one flat object, though the decoded record holds
    // the benchmark as a member of its own.
    const QByteArray progress = object(benchmarkKeys + R"(,"recorded":3)");
    const QByteArray day = R"({"testDay":{"id":"d1","startedAt":"2026-03-01T10:00:00Z","finishedAt":null,)"
                           R"("attendees":[],"benchmarks":[)" +
                           progress +
                           R"(],"entries":[{"memberId":"m1","benchmarkId":"b1","value":null,"isPersonalBest":false}],)"
                           R"("payoutTotals":null}})";
    const auto decoded = coding::decode<TestDayResult>(day, coding::wire());
    EXPECT_TRUE(decoded.testDay.isRunning());
    EXPECT_EQ(decoded.testDay.benchmarks[0].recorded, 3);
    EXPECT_EQ(decoded.testDay.benchmarks[0].benchmark.name, "Sprint");
    EXPECT_FALSE(decoded.testDay.entries[0].value);
    EXPECT_EQ(parsed(coding::encode(decoded.testDay.benchmarks[0], coding::wire()).constData()),
              parsed(progress.constData()));
    // The nulls that were read are not written back: finishedAt is gone from the output, not null.
    const QJsonObject written = parsed(coding::encode(decoded.testDay, coding::wire()).constData()).toObject();
    EXPECT_FALSE(written.contains("finishedAt"));
    EXPECT_FALSE(written["entries"].toArray()[0].toObject().contains("reward"));

    // Each copy loses one required key, and the error must give the full path down to the list
    // index.
    QByteArray noRecorded = day;
    noRecorded.replace(R"(,"recorded":3)", "");
    QByteArray noBest = day;
    noBest.replace(R"(,"isPersonalBest":false)", "");
    expectErrors<TestDayResult>({
        {noRecorded.constData(), Kind::KeyNotFound, "testDay.benchmarks[0].recorded"},
        {noBest.constData(), Kind::KeyNotFound, "testDay.entries[0].isPersonalBest"},
    });
    // Here the empty value is written as null, unlike the optionals that are left out elsewhere,
    // so the key reaches the receiver.
    EXPECT_EQ(parsed(coding::encode(ResultEntry{"m1", "b1", std::nullopt}, coding::wire()).constData()),
              parsed(R"({"memberId":"m1","benchmarkId":"b1","value":null})"));
}

TEST(CardRecords, NextMemberWalksRoundFromAfter) {
    TestDay day;
    day.attendees = {member("a"), member("b"), member("c")};
    // Turns the optional member into an id, with "none" standing for nobody left.
    const auto next = [&](std::optional<QString> after) {
        const auto m = day.nextMember(after, QStringLiteral("b1"));
        return m ? m->id : QStringLiteral("none");
    };
    // With no entries everybody is still to be tested. The walk starts at the first attendee
    // without an `after`, wraps from c to a, and treats an unknown id like no id.
    EXPECT_EQ(next(std::nullopt), "a");
    EXPECT_EQ(next(QStringLiteral("a")), "b");
    EXPECT_EQ(next(QStringLiteral("c")), "a");
    EXPECT_EQ(next(QStringLiteral("zz")), "a");
    // b and c have results; a has an entry without a value and so still counts as open. After a,
    // the walk passes b and c and ends without offering a again. After b, it passes c and reaches
    // a.
    day.entries = {entry("b", 3.9, true), entry("c", 4.0), entry("a", std::nullopt)};
    EXPECT_EQ(next(QStringLiteral("a")), "none");
    EXPECT_EQ(next(QStringLiteral("b")), "a");
    // With two entries for the same member and benchmark, the look-up returns the first, 3.9,
    // while the personal best count takes both and gives 2. It counts entries, not members.
    day.entries.append(entry("b", 1.0, true));
    EXPECT_EQ(day.entry("b", "b1")->value, 3.9);
    EXPECT_FALSE(day.entry("b", "b2"));
    EXPECT_EQ(day.personalBestCount(), 2);
    EXPECT_EQ(TestDay{}.personalBestCount(), 0);
    TestDay other = day;
    // Equality has to cover the payout, the one field that differs here.
    other.entries[0].payout = RewardAmount{RewardKind::teamPoints, 5};
    EXPECT_FALSE(other == day);
}

TEST(CardRecords, ResultsGrid) {
    const QByteArray summary = R"({"id":"d1","startedAt":"2026-03-01T10:00:00Z","finishedAt":"2026-03-01T12:00:00Z","tested":2})";
    // One member is present and one away, and the away row carries a null overall next to a real
    // tier. The same text is the base for the broken copies further down.
    const QByteArray grid = R"({"results":{"testDay":)" + summary +
                            R"(,"previousTestDay":null,"benchmarks":[],"rows":[)"
                            R"({"member":{"id":"m1","name":"A"},"present":true,"tier":"gold"},)"
                            R"({"member":{"id":"m2","name":"B"},"present":false,"overall":null,"tier":"bronze"}],)"
                            R"("entries":[{"memberId":"m1","benchmarkId":"b1","value":12,"isPersonalBest":false,)"
                            R"("trend":null,"corrections":[]}]}})";
    const auto results = coding::decode<TestDayResultsResult>(grid, coding::wire()).results;
    EXPECT_FALSE(results.previousTestDay);
    EXPECT_EQ(results.entry("m1", "b1")->value, 12.0);
    EXPECT_FALSE(results.entry("m1", "b2"));
    ASSERT_EQ(results.awayMembers().size(), 1);
    EXPECT_EQ(results.awayMembers()[0].id, "m2");

    // Each copy changes one thing: a trend that is not a known name, a missing corrections list,
    // which is required even when empty, and a row without its tier. Losing `overall` as well is
    // no problem, so the error names just the tier.
    QByteArray improved = grid;
    improved.replace(R"("trend":null)", R"("trend":"improved")");
    QByteArray noCorrections = grid;
    noCorrections.replace(R"(,"corrections":[])", "");
    QByteArray noTier = grid;
    noTier.replace(R"(,"overall":null,"tier":"bronze")", "");
    expectErrors<TestDayResultsResult>({
        {improved.constData(), Kind::DataCorrupted, "results.entries[0].trend"},
        {noCorrections.constData(), Kind::KeyNotFound, "results.entries[0].corrections"},
        {noTier.constData(), Kind::KeyNotFound, "results.rows[1].tier"},
    });
    EXPECT_EQ(parsed(coding::encode(ResultCorrection{"m1", "b1", 7.5}, coding::wire()).constData()),
              parsed(R"({"memberId":"m1","benchmarkId":"b1","value":7.5})"));
}

TEST(CardRecords, PendingHomeChallengeIsFlatWithANullBest) {
    const QByteArray result = R"("id":"r1","benchmarkId":"b1","value":3.7,"status":"pending","loggedAt":"2026-03-01T10:00:00Z")";
    // The result's own keys stand beside member and benchmark instead of in a nested object.
    // `best` is missing here, and it reads as empty.
    const QByteArray pending = "{" + result + R"(,"member":{"id":"m1","name":"Anna"},"benchmark":)" +
                               object(benchmarkKeys) + "}";
    const auto decoded = coding::decode<PendingHomeChallenge>(pending, coding::wire());
    EXPECT_EQ(decoded.id(), "r1");
    EXPECT_FALSE(decoded.best);
    const QJsonObject written = parsed(coding::encode(decoded, coding::wire()).constData()).toObject();
    // `best` is written as null when empty, while reviewedAt, just as empty, is left out.
    EXPECT_TRUE(written["best"].isNull());
    EXPECT_TRUE(written.contains("best"));
    EXPECT_FALSE(written.contains("reviewedAt"));
    EXPECT_EQ(written["id"], "r1");

    QByteArray noMember = "{\"pending\":[{" + result + R"(,"benchmark":)" + object(benchmarkKeys) + "}]}";
    QByteArray loud = "{" + result + "}";
    // "pending" occurs once in these keys, as the status, so the replacement touches nothing else.
    loud.replace("pending", "CONFIRMED");
    expectErrors<PendingHomeChallenges>({{noMember.constData(), Kind::KeyNotFound, "pending[0].member"}});
    expectErrors<HomeChallengeResult>({{loud.constData(), Kind::DataCorrupted, "status"}});
    EXPECT_EQ(parsed(coding::encode(HomeChallengeReview{{"r1", "r2"}, HomeChallengeDecision::reject}, coding::wire())
                         .constData()),
              parsed(R"({"resultIds":["r1","r2"],"decision":"reject"})"));
}

TEST(CardRecords, TargetScopesAreFlatAndForgiving) {
    expectRoundTrip<TargetOverride>(R"({"benchmarkId":"b","scope":"ageGroup","underAge":16,"value":12})",
                                    coding::wire(), {"b", TargetScope::forAgeGroup(16), 12, std::nullopt});
    // A scope name that is not recognised, here for its capital P, falls back to the whole team.
    // The position is dropped with it, so writing gives back less than was read.
    expectRoundTrip<Target>(R"({"scope":"Position","position":"SETTER","value":1})", coding::wire(),
                            {TargetScope::team(), 1}, R"({"scope":"team","value":1})");
    // The forgiveness ends at the scope's name: a known scope without the key it depends on is an
    // error.
    expectErrors<TargetOverrideList>({
        {R"({"overrides":[{"benchmarkId":"b","scope":"ageGroup","value":1}]})", Kind::KeyNotFound,
         "overrides[0].underAge"},
        {R"({"overrides":[{"benchmarkId":"b","scope":"position","value":1}]})", Kind::KeyNotFound,
         "overrides[0].position"},
    });
    // MIDDLE has a title of its own. Other positions are built from their code: underscores become
    // spaces and each word gets a capital, whatever the case it came in.
    const std::pair<TargetScope, const char*> titles[] = {
        {TargetScope::forPosition("MIDDLE"), "Middle blocker"}, {TargetScope::forPosition("outside"), "Outside"},
        {TargetScope::forPosition("WING_SPIKER"), "Wing Spiker"}, {TargetScope::forAgeGroup(0), "Under 0"},
        {TargetScope::team(), "Everyone"},                       {TargetScope::clubGroup(), "Club standard"},
    };
    for (const auto& [scope, title] : titles)
        EXPECT_EQ(scope.title(), QString::fromUtf8(title));
}

TEST(CardRecords, BoardAndHistoryTexts) {
    Board board;
    // The plural follows playerCount, not shownCount: 0 of 1 player, but 1 of 0 players.
    board.shownCount = 0;
    board.playerCount = 1;
    EXPECT_EQ(board.visibilitySummary(), "Team boards show 0 of 1 player.");
    board.shownCount = 1;
    board.playerCount = 0;
    EXPECT_EQ(board.visibilitySummary(), "Team boards show 1 of 0 players.");
    // With a team the id joins team and member, t1/m1; without one it is the member's id alone.
    Board::Entry clubEntry{std::nullopt, member("m1"), GroupName{"t1", "U16"}, std::nullopt, std::nullopt, false};
    EXPECT_EQ(clubEntry.id(), "t1/m1");
    clubEntry.team.reset();
    EXPECT_EQ(clubEntry.id(), "m1");

    BenchmarkHistory history;
    history.benchmark.unit = QStringLiteral("s");
    history.benchmark.direction = Direction::higher;
    history.target = 10;
    // Without a latest result there is no distance to report.
    EXPECT_FALSE(history.remainingToTarget());
    // A gap that is tiny counts as reached: 9.9996 against 10 leaves nothing, 9.99 leaves 0.01.
    // The gap is positive in either direction, and a result beyond the target gives no gap.
    const std::tuple<Direction, double, double, std::optional<double>> gaps[] = {
        {Direction::higher, 10, 9.9996, std::nullopt},
        {Direction::higher, 10, 9.99, 0.01},
        {Direction::lower, 12, 12.5, 0.5},
        {Direction::lower, 12, 11.8, std::nullopt},
    };
    for (const auto& [direction, target, latest, gap] : gaps) {
        history.benchmark.direction = direction;
        history.target = target;
        history.latest = BenchmarkHistory::Latest{latest, {}, std::nullopt, std::nullopt, false};
        const auto remaining = history.remainingToTarget();
        // Stops the test before the line below could read an empty optional.
        ASSERT_EQ(remaining.has_value(), gap.has_value()) << latest;
        if (gap) {
            EXPECT_NEAR(*remaining, *gap, 1e-9);
        }
    }

    history.benchmark.direction = Direction::lower;
    // Without an offer there is no line, whatever the results.
    EXPECT_FALSE(history.rewardLine());
    history.reward = BenchmarkHistory::Offer{RewardKind::squadTokens, 20, std::nullopt};
    EXPECT_EQ(history.rewardLine(), "Set your first result for 20 Squad Tokens");
    // The best result stands in the middle, so neither the first nor the latest would give the
    // right text. With lower being better it is 12.4, and a Home Challenge result counts like a
    // Test Day one.
    history.results = {{13.1, {}, Source::testDay, std::nullopt}, {12.4, {}, Source::homeChallenge, std::nullopt},
                       {12.9, {}, Source::testDay, std::nullopt}};
    EXPECT_EQ(history.rewardLine(), "Beat 12.4 s for 20 Squad Tokens");

    // The position goes into the sentence in lower case and in the plural, from its title or, for
    // a code such as WING_SPIKER, from the words in it.
    TargetSource source{{TargetScope::forPosition("MIDDLE"), 3}, {"t1", "U16 Girls"}, std::nullopt};
    EXPECT_EQ(source.lines(history.benchmark).first, "Target for middle blockers in U16 Girls.");
    source.target.scope = TargetScope::forPosition("WING_SPIKER");
    EXPECT_EQ(source.lines(history.benchmark).first, "Target for wing spikers in U16 Girls.");
    source.target.scope = TargetScope::clubGroup();
    EXPECT_EQ(source.lines(history.benchmark), std::make_pair(QStringLiteral("Club standard for U16 Girls."),
                                                              std::optional<QString>()));
    source.target.scope = TargetScope::team();
    // A team target over a club standard gives a second line. The benchmark passed in supplies the
    // unit: it is "s", so 75 reads 1:15.
    source.clubGroup = TargetSource::ClubStandard{"g1", "Youth", 75};
    EXPECT_EQ(source.lines(history.benchmark),
              std::make_pair(QStringLiteral("Team Target for U16 Girls."),
                             std::optional<QString>(QStringLiteral("Club standard for Youth is 1:15."))));
    source.target.scope = TargetScope::forAgeGroup(14);
    EXPECT_EQ(source.lines(history.benchmark).first, "Target for Under 14 in U16 Girls.");
    // The optional adds no step of its own to the error path, and a bare null reads as no history
    // at all.
    expectErrors<std::optional<BenchmarkHistory>>(
        {{R"({"member":{"id":"m","name":"n"},"benchmark":{},"target":1,"results":[]})", Kind::KeyNotFound,
          "benchmark.id"}});
    EXPECT_FALSE(coding::decode<std::optional<BenchmarkHistory>>(QByteArrayView("null"), coding::wire()));
}
