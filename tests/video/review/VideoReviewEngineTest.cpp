/*
 * Checks the rally search of VideoReviewEngine on short hand-written rallies and on three larger
 * scouts. The fixture turns touch codes such as "uR+" into documents, the engine splits those into
 * rallies with numbered possessions, and the steps of a filter are matched against the touches to
 * give keyed results. The small helpers build filters and reduce results to their keys, so most
 * cases are plain tables of input and expected output. One helper rebuilds the results from the
 * engine's full list of chains, and a later test holds the engine's search to it. The tests share
 * no state and can run in any order.
 */
#include "ReviewScoutFixture.h"
#include "video/review/VideoReviewEngine.h"

#include <gtest/gtest.h>

using namespace reviewtest;
using Team = ReviewFilter::Team;
using Step = ReviewFilter::Step;

namespace {

// An empty skill or quality list sets no limit, so step(Team::us) takes each of our touches. The
// player comes last here, unlike in Step, because few cases need one.
Step step(Team team, QList<ScoutSkill> skills = {}, QList<ScoutQuality> qualities = {},
          std::optional<ReviewPlayer> player = std::nullopt) {
    return Step{team, std::move(player), std::move(skills), std::move(qualities)};
}

// A filter from make() already has a step, so the list is replaced, not added to. Pins and hidden
// keys are set by the tests that need them.
ReviewFilter filter(QList<Step> steps, ReviewFilter::Shows shows = ReviewFilter::Shows::rallies,
                    ReviewFilter::Outcome outcome = ReviewFilter::Outcome::any) {
    ReviewFilter f = ReviewFilter::make(QStringLiteral("F"));
    f.steps = std::move(steps);
    f.shows = shows;
    f.outcome = outcome;
    return f;
}

// Keeps the order of the results, so comparing key lists checks sorting as well as content.
QStringList keys(const QList<ReviewResult>& results) {
    QStringList out;
    for (const ReviewResult& r : results)
        out << r.key;
    return out;
}

// The results as the plain definition gives them: every chain enumerated, the first chain
// of a rally (rallies) or the first chain ending on each touch (touches).
QList<ReviewResult> reference(const ReviewFilter& f, const QList<ReviewMatch>& matches) {
    QList<ReviewResult> out;
    if (f.steps.isEmpty())
        return out;
    for (const ReviewMatch& m : matches) {
        for (const VideoReviewEngine::Rally& rally : VideoReviewEngine::rallies(m.document)) {
            // The outcome belongs to the whole rally, so it is tested once before the chains are
            // listed.
            if (!VideoReviewEngine::outcomeAllows(f.outcome, rally.winner, m.document.ownSide))
                continue;
            // Chains come in lexicographic order of touch positions. Both modes below rely on this
            // when they take the first chain they meet.
            const auto all = VideoReviewEngine::chains(f.steps, rally, m.document.ownSide);
            if (all.isEmpty())
                continue;
            const QString key = VideoReviewEngine::rallyKey(m.scoutID, rally.setNumber, rally.rallyIndex);
            if (f.shows == ReviewFilter::Shows::rallies) {
                ReviewResult r;
                r.key = key;
                r.matched = all.first();
                out << r;
                continue;
            }
            // Made anew for each rally, because the positions it holds start again at 0 there.
            QSet<qint64> seen;
            for (const auto& chain : all) {
                // Of the chains {0,1}, {0,2} and {1,2}, the first two are kept and {1,2} is
                // dropped, since {0,2} already ends on touch 2.
                if (seen.contains(chain.last()))
                    continue;
                seen.insert(chain.last());
                ReviewResult r;
                // The key ends in the touch's own touchIndex, while matched and focus hold
                // positions in rally.touches.
                r.key = key + u':' + QString::number(rally.touches.at(chain.last()).touchIndex);
                r.matched = chain;
                r.focus = chain.last();
                out << r;
            }
        }
    }
    // Pins name results by key, so they can be applied only once the keys exist.
    return VideoReviewEngine::sortPinned(out, f.pinned);
}

} // namespace

// One rally: which chains the possession rules allow.
TEST(VideoReviewEngine, ChainsFollowPossessions) {
    using S = ScoutSkill;
    // Each expected chain lists one touch position for each step, counted from 0 within the rally.
    struct Case {
        const char* name;
        QStringList rally;
        QList<Step> steps;
        QList<QList<qint64>> chains;
    };
    // A possession is a run of touches by one side. In the "either after us" row the runs are 0,
    // 0, 1, 1, 2: from touch 0 the second step may take touch 1 in the same run or touches 2 and 3
    // in the next, but touch 4 is two runs away.
    const QList<Case> cases = {
        {"reception then attack, same possession", {"tS#", "uR+", "uE!", "uA#"},
         {step(Team::us, {S::reception}), step(Team::us, {S::attack})}, {{1, 3}}},
        {"our attack after their touch breaks the chain", {"tS#", "uR+", "tD!", "uA#"},
         {step(Team::us, {S::reception}), step(Team::us, {S::attack})}, {}},
        {"their reception in the very next possession", {"uS#", "tR-", "tA=", "uD+", "tR/"},
         {step(Team::us, {S::serve}), step(Team::them, {S::reception})}, {{0, 1}}},
        {"a reception two possessions later does not count", {"uS#", "tD-", "uD+", "tR/"},
         {step(Team::us, {S::serve}), step(Team::them, {S::reception})}, {}},
        {"either after us: same or next possession", {"uR#", "uA+", "tD-", "tE!", "uD#"},
         {step(Team::us, {S::reception}), step(Team::either)}, {{0, 1}, {0, 2}, {0, 3}}},
        {"us after either: next possession only, even when ours", {"uR#", "uE+", "uA-", "tD!"},
         {step(Team::either, {S::reception}), step(Team::us)}, {}},
        {"every chain, lexicographic", {"uR#", "uE+", "uA-", "tD!", "tE#"},
         {step(Team::us), step(Team::us)}, {{0, 1}, {0, 2}, {1, 2}}},
        {"no skill never fits a skill list", {"u?+", "uA+"}, {step(Team::us, {S::attack})}, {{1}}},
        {"an empty list takes a touch without skill", {"u?+", "t??"}, {step(Team::us)}, {{0}}},
    };
    for (const Case& c : cases) {
        const MatchScoutDocument doc = document({{1, 0, c.rally}});
        const auto rallies = VideoReviewEngine::rallies(doc);
        // Stops the test here if there is no rally, because first() needs a list that isn't empty.
        ASSERT_EQ(rallies.size(), 1) << c.name;
        EXPECT_EQ(VideoReviewEngine::chains(c.steps, rallies.first(), ScoutSide::home), c.chains) << c.name;
    }
}

// When step and touch both have a member id, the ids alone decide: shirt 9 with "m7" fits, shirt 7
// with "m8" doesn't. If only the step has one, the shirt number decides, but just for our side. If
// the step has none, the shirt number decides for both sides, within the step's team.
TEST(VideoReviewEngine, PlayersMatchByMemberThenNumber) {
    // The code carries only the shirt number after the quality sign, so the member id has to be
    // set separately.
    auto withMember = [](QString code, std::optional<QString> member) {
        MatchScoutDocument::Touch t = touch(code, 1, 0, 0, ScoutSide::home);
        t.teamMemberId = std::move(member);
        return t;
    };
    const ReviewPlayer memberSeven{7, QStringLiteral("m7"), std::nullopt};
    const ReviewPlayer numberSeven{7, std::nullopt, QStringLiteral("Ana")};
    struct Case {
        const char* name;
        MatchScoutDocument::Touch touch;
        ReviewPlayer player;
        Team team;
        bool fits;
    };
    const QList<Case> cases = {
        {"same member, other shirt", withMember("uA#9", "m7"), memberSeven, Team::either, true},
        {"other member, same shirt", withMember("uA#7", "m8"), memberSeven, Team::either, false},
        {"no member on the touch: by shirt, ours", withMember("uA#7", std::nullopt), memberSeven, Team::either, true},
        {"no member on the touch: theirs never", withMember("tA#7", std::nullopt), memberSeven, Team::either, false},
        {"no member on the step: shirt on either side", withMember("tA#7", "x"), numberSeven, Team::either, true},
        {"the step's team still applies", withMember("tA#7", std::nullopt), numberSeven, Team::us, false},
        {"touch without number", withMember("uA#", std::nullopt), numberSeven, Team::us, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoReviewEngine::matches(c.touch, step(c.team, {}, {}, c.player), ScoutSide::home), c.fits)
            << c.name;
}

TEST(VideoReviewEngine, RalliesSortTouchesAndTakeTheLastWinner) {
    // Set 2, rally index 14, three touches, won by us, with a video time of 12345 ms.
    MatchScoutDocument doc = document({{2, 14, {"uS#", "tR-", "tA="}, 'u', 12345}});
    std::swap(doc.touches[0], doc.touches[2]); // out of touch-index order
    // A lone touch of theirs from set 1, with no winner and no time, makes a second rally that
    // must sort before the other.
    doc.touches.prepend(touch("tS#", 1, 0, 0, ScoutSide::home));
    const auto rallies = VideoReviewEngine::rallies(doc);
    ASSERT_EQ(rallies.size(), 2);
    EXPECT_EQ(rallies[0].setNumber, 1);
    EXPECT_EQ(rallies[0].winner, std::nullopt);
    EXPECT_EQ(rallies[1].touches[0].touchIndex, 0);
    // Possessions are numbered after sorting: our serve is 0, their two touches are 1. In the
    // swapped order the numbers would be 0, 0, 1.
    EXPECT_EQ(rallies[1].possessions, (QList<qint64>{0, 1, 1}));
    EXPECT_EQ(rallies[1].winner, ScoutSide::home);

    const ReviewMatch m = match(QStringLiteral("s1"), doc);
    const auto rally = VideoReviewEngine::results(filter({step(Team::us)}), {m});
    // The set 1 rally has only a touch of theirs, so a step for us finds just the set 2 rally.
    ASSERT_EQ(keys(rally), (QStringList{"s1:2:14"}));
    // The key keeps the index 14, which counts from 0. The number to show counts from 1.
    EXPECT_EQ(rally[0].rallyNumber, 15);
    EXPECT_EQ(rally[0].won, true);
    // The clip starts 3000 ms before the recorded time: 12345 - 3000 = 9345.
    EXPECT_EQ(rally[0].startMs(), 9345);
    EXPECT_EQ(rally[0].touches[1].code(), "R-");
    const auto first = VideoReviewEngine::results(filter({step(Team::them)}), {m});
    EXPECT_EQ(keys(first), (QStringList{"s1:1:0", "s1:2:14"}));
    // Without a recorded time the start is empty, not 0, which would be a real position in the
    // video.
    EXPECT_EQ(first[0].startMs(), std::nullopt);
}

TEST(VideoReviewEngine, TouchesModeGivesOneResultPerLastTouch) {
    // Chains (0,2), (0,3), (1,2), (1,3): touches 2 and 3 end chains, described by the
    // earliest chain that ends there.
    const ReviewMatch m = match(QStringLiteral("s1"), document({{1, 0, {"uR#", "uR+", "uA#", "uA-"}}}));
    const auto results = VideoReviewEngine::results(
        filter({step(Team::us, {ScoutSkill::reception}), step(Team::us, {ScoutSkill::attack})},
               ReviewFilter::Shows::touches),
        {m});
    // The fourth part of the key is the last touch, so two results of the same rally stay apart.
    ASSERT_EQ(keys(results), (QStringList{"s1:1:0:2", "s1:1:0:3"}));
    EXPECT_EQ(results[0].matched, (QList<qint64>{0, 2}));
    EXPECT_EQ(results[0].focus, 2);
    EXPECT_EQ(results[1].matched, (QList<qint64>{0, 3}));
}

TEST(VideoReviewEngine, OutcomesPinsAndHiddenResults) {
    // Four rallies of one serve each, won by us, won by them, without a winner, and won by us.
    const ReviewMatch m = match(QStringLiteral("s"), document({{1, 0, {"uS#"}, 'u'},
                                                               {1, 1, {"uS#"}, 't'},
                                                               {1, 2, {"uS#"}},
                                                               {1, 3, {"uS#"}, 'u'}}));
    struct Case {
        ReviewFilter::Outcome outcome;
        QList<QString> pinned;
        QStringList keys;
    };
    // A rally without a winner appears only under Outcome::any. In the last row the pinned keys
    // come first in pin order, the unknown "gone" is ignored, the repeated "s:1:3" counts once,
    // and the rest keep their usual order.
    const QList<Case> cases = {
        {ReviewFilter::Outcome::any, {}, {"s:1:0", "s:1:1", "s:1:2", "s:1:3"}},
        {ReviewFilter::Outcome::weScore, {}, {"s:1:0", "s:1:3"}},
        {ReviewFilter::Outcome::theyScore, {}, {"s:1:1"}},
        {ReviewFilter::Outcome::any, {"s:1:3", "s:1:1", "gone", "s:1:3"}, {"s:1:3", "s:1:1", "s:1:0", "s:1:2"}},
    };
    for (const Case& c : cases) {
        ReviewFilter f = filter({step(Team::us)}, ReviewFilter::Shows::rallies, c.outcome);
        f.pinned = c.pinned;
        EXPECT_EQ(keys(VideoReviewEngine::results(f, {m})), c.keys);
    }
    ReviewFilter f = filter({step(Team::us)});
    f.hidden = {"s:1:1", "s:1:2"};
    // Hiding doesn't remove a result from the list, so all 4 are returned, and only visibleCount
    // leaves out the two hidden ones.
    EXPECT_EQ(VideoReviewEngine::results(f, {m}).size(), 4);
    EXPECT_EQ(VideoReviewEngine::visibleCount(f, {m}), 2);
    EXPECT_TRUE(VideoReviewEngine::results(filter({}), {m}).isEmpty());
    const auto lost = VideoReviewEngine::results(filter({step(Team::us)}), {m});
    // The third rally has no winner, so won stays empty and must not be read as lost.
    EXPECT_EQ(lost[2].won, std::nullopt);
}

// Over real-sized scouts, the pruned search gives exactly what enumerating every chain gives.
TEST(VideoReviewEngine, SearchAgreesWithEveryChainOverRealSizedScouts) {
    using S = ScoutSkill;
    using Q = ScoutQuality;
    const QList<ReviewMatch> matches = {match(QStringLiteral("a"), realSizedMatch(1)),
                                        match(QStringLiteral("b"), realSizedMatch(2)),
                                        match(QStringLiteral("c"), realSizedMatch(3))};
    const QList<QList<Step>> chains = {
        {step(Team::us)},
        {step(Team::us, {S::serve}), step(Team::them, {S::reception}, {Q::poor, Q::negative}), step(Team::us)},
        {step(Team::either), step(Team::either), step(Team::either)},
        {step(Team::us, {S::reception}), step(Team::us, {S::set}), step(Team::us, {S::attack}, {Q::error})},
        {step(Team::them), step(Team::us), step(Team::us), step(Team::them), step(Team::either), step(Team::us)},
        {step(Team::us, {}, {}, ReviewPlayer{7, std::nullopt, std::nullopt}), step(Team::either, {S::dig})},
    };
    // Counts the runs that found something, because two empty lists would agree without testing
    // the search.
    int nonEmpty = 0;
    for (const auto& steps : chains)
        for (auto shows : {ReviewFilter::Shows::rallies, ReviewFilter::Shows::touches})
            for (auto outcome : {ReviewFilter::Outcome::any, ReviewFilter::Outcome::theyScore}) {
                const ReviewFilter f = filter(steps, shows, outcome);
                const QList<ReviewResult> got = VideoReviewEngine::results(f, matches);
                const QList<ReviewResult> want = reference(f, matches);
                // Equal key lists also mean equal lengths, which makes want[i] valid in the loop
                // below.
                ASSERT_EQ(keys(got), keys(want)) << steps.size() << " steps";
                for (qsizetype i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].matched, want[i].matched) << got[i].key.toStdString();
                    EXPECT_EQ(got[i].focus, want[i].focus) << got[i].key.toStdString();
                }
                nonEmpty += got.isEmpty() ? 0 : 1;
            }
    // 6 step lists, 2 modes and 2 outcomes make 24 runs, so at most 4 may come back empty.
    EXPECT_GE(nonEmpty, 20); // the scouts exercise nearly every filter
}

TEST(VideoReviewEngine, PlayersOfOurSide) {
    MatchScoutDocument doc = document({{1, 0, {"uA#7", "uA#12", "tA#3", "uA#12"}}});
    // Only the first of the two touches by number 12 gets a member id. Both must still end up as
    // one player who has that id.
    doc.touches[1].teamMemberId = QStringLiteral("m12");
    // The roster lists 7 twice, and the later entry gives the name. A name of spaces only counts
    // as no name.
    doc.teams.home.players = {{7, QStringLiteral(" Ana "), std::nullopt, std::nullopt},
                              {7, QStringLiteral("Bea"), QStringLiteral("Lund"), std::nullopt},
                              {4, QStringLiteral(" "), std::nullopt, std::nullopt}};
    const auto players = match(QStringLiteral("s"), doc).players();
    // Sorted by shirt number: 4 comes from the roster alone, 7 from roster and touch, 12 from
    // touches alone. Number 3 played for the other side and is left out.
    ASSERT_EQ(players.size(), 3);
    EXPECT_EQ(players[0], (ReviewPlayer{4, std::nullopt, std::nullopt}));
    EXPECT_EQ(players[1], (ReviewPlayer{7, std::nullopt, QStringLiteral("Bea Lund")}));
    EXPECT_EQ(players[2], (ReviewPlayer{12, QStringLiteral("m12"), std::nullopt}));
}
