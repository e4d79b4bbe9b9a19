/*
 * Checks the texts, the JSON form and the lookups of a member's benchmark rewards. One rule, kept
 * as JSON text, is decoded inside a whole overview and then written back by itself to show that
 * nothing is lost. The text and lookup tests build their values directly and set only the fields
 * they need.
 */
#include "playercards/BenchmarkRewards.h"

#include "base/CodingTestSupport.h"

using namespace PlayerCards;
using Kind = coding::DecodeError::Kind;

namespace {

// The rule leaves out the personal best and who set it. It is a complete object, so it can stand
// alone or be placed in a list.
const char* const ruleJson = R"({"benchmarkId":"b1","benchmarkName":"Sprint","unit":"s","kind":"teamPoints",)"
                             R"("amount":10,"updatedAt":"2026-03-01T10:00:00Z"})";

DutyRewards::Reward dutyReward(const QString& id) {
    DutyRewards::Reward reward;
    reward.id = id;
    return reward;
}

} // namespace

TEST(RewardTexts, AmountsGoalsAndSummaries) {
    EXPECT_EQ(label(RewardKind::squadTokens), "Squad Tokens");
    EXPECT_EQ((RewardAmount{RewardKind::squadTokens, 10}.label()), "+10 Squad Tokens");
    // The short form shortens only the tokens; Team Points keep their full name. Neither form has
    // a singular, and large amounts get no thousands separator.
    EXPECT_EQ((RewardAmount{RewardKind::squadTokens, 1}.shortLabel()), "+1 tokens");
    EXPECT_EQ((RewardAmount{RewardKind::teamPoints, 1}.label()), "+1 Team Points");
    EXPECT_EQ((RewardAmount{RewardKind::teamPoints, 12000}.shortLabel()), "+12000 Team Points");

    Reward rule;
    rule.unit = QStringLiteral("s");
    // An unset personal best means there is no result yet. A best of 0 is a real result, so it
    // must be tested for presence and not for being zero.
    EXPECT_EQ(rule.goalText(), "Set your first result");
    rule.personalBest = 12.4;
    EXPECT_EQ(rule.goalText(), "Beat 12.4 s");
    rule.personalBest = 0;
    EXPECT_EQ(rule.goalText(), "Beat 0.0 s");

    // The pair holds Team Points first, then Squad Tokens. A part that is zero or negative is
    // dropped, and when both drop out there is no summary at all.
    const std::pair<PayoutTotals, std::optional<QString>> totals[] = {
        {{10, 5}, QStringLiteral("+10 Team Points · +5 Squad Tokens on save")},
        {{0, 20}, QStringLiteral("+20 Squad Tokens on save")},
        {{7, 0}, QStringLiteral("+7 Team Points on save")},
        {{0, 0}, std::nullopt},
        {{-3, -1}, std::nullopt},
    };
    for (const auto& [value, summary] : totals)
        EXPECT_EQ(value.saveSummary(), summary);
}

TEST(RewardsCoding, DutyRewardsDefaultToEmptyAndAreAlwaysWritten) {
    const QByteArray withRule = QByteArray(R"({"rewards":[)") + ruleJson + R"(],"payouts":[]})";
    const auto overview = coding::decode<Rewards>(withRule, coding::wire());
    ASSERT_EQ(overview.rewards.size(), 1);
    EXPECT_FALSE(overview.rewards[0].personalBest);
    EXPECT_FALSE(overview.rewards[0].setBy);
    // The key for duty rewards is missing from this answer and reads as an empty list.
    EXPECT_TRUE(overview.dutyRewards.isEmpty());
    // The last text is the expected output: null is read as an empty list and written back as [],
    // so a reader of the output finds the key there.
    expectRoundTrip<Rewards>(R"({"rewards":[],"payouts":[],"dutyRewards":null})", coding::wire(), Rewards{},
                             R"({"rewards":[],"payouts":[],"dutyRewards":[]})");
    // The optional fields that the rule lacks must stay out of the written text too, or it would
    // differ from the input.
    expectRoundTrip<Reward>(ruleJson, coding::wire(), overview.rewards[0]);
    // Payouts, unlike duty rewards, have no default. An unknown kind of reward is refused with the
    // rule's place in the list, not replaced by a known kind.
    expectErrors<Rewards>({
        {R"({"rewards":[]})", Kind::KeyNotFound, "payouts"},
        {R"({"rewards":[{"benchmarkId":"b","benchmarkName":"n","unit":"","kind":"coins","amount":1,)"
         R"("updatedAt":"2026-03-01T10:00:00Z"}],"payouts":[]})",
         Kind::DataCorrupted, "rewards[0].kind"},
    });
}

TEST(RewardsLookups, RuleByExactIdAndFirstThreeDutyRewards) {
    Rewards overview;
    overview.rewards.append(Reward{});
    overview.rewards[0].benchmarkId = QStringLiteral("b1");
    // The id must match exactly. Neither a difference in case nor a trailing space is evened out,
    // so callers pass the id unchanged.
    EXPECT_TRUE(overview.reward(QStringLiteral("b1")));
    EXPECT_FALSE(overview.reward(QStringLiteral("B1")));
    EXPECT_FALSE(overview.reward(QStringLiteral("b1 ")));

    for (int i = 0; i < 3; ++i)
        overview.dutyRewards.append(dutyReward(QString::number(i)));
    // Exactly three is the edge where nothing is hidden yet; the fourth and fifth added below are
    // the ones held back.
    EXPECT_EQ(overview.visibleDutyRewards(false).size(), 3);
    overview.dutyRewards.append(dutyReward(QStringLiteral("3")));
    overview.dutyRewards.append(dutyReward(QStringLiteral("4")));
    EXPECT_EQ(overview.visibleDutyRewards(false).size(), 3);
    // The first three are kept in list order, so the last visible one has the id "2". Passing true
    // lifts the limit and shows all five.
    EXPECT_EQ(overview.visibleDutyRewards(false).last().id, "2");
    EXPECT_EQ(overview.visibleDutyRewards(true).size(), 5);
}
