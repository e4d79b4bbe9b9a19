// The reducer as a table of action logs and the state they leave.
// Rows name only what they check; the other expectations stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "ScoutFixtures.h"
#include "scouting/ScoutingSession.h"

using namespace scoutfx;
using Act = ScoutingAction;
using E = ScoutingError;
using Score = std::pair<qint64, qint64>;

namespace {

// Live feeds the actions to one state singly, as during entry. Replay hands the finished log to
// ScoutingSession::replay, where an action can be treated differently because of what follows it,
// so a set end or an early new set may come out differently in the two modes.
enum class Mode { Live, Replay };

// An unset field is not compared, with one exception: an unset error means that no action may be
// refused. When error is set and matches, the remaining fields are not looked at, so naming them
// in such a row has no effect.
struct Expect {
    std::optional<ScoutingError> error; // the first refused action, which must leave the state unchanged
    // Home first, then away, whichever side serves or wins.
    std::optional<Score> score;
    std::optional<ScoutSide> serving;
    // A side's rotation moves on only when it wins a point on the other side's serve. After a home
    // serve error the pair is 1, 2; a home point on home's own serve leaves it at 1, 1.
    std::optional<Score> rotations; // home, away
    // Number of the rally now open, starting at 1, so it is one more than the rallies already
    // counted: after twelve points it is 13.
    std::optional<qint64> rally;
    std::optional<qint64> setNumber;
    // A finished set stays the current one until the next start, so open means that it has no
    // result, not that a set exists.
    std::optional<bool> setOpen;
    // An empty list is a real expectation and differs from an unset field: correcting 25:23 to
    // 24:23 must take the result away again, which the row states with an explicit empty list.
    std::optional<QList<ScoutSetResult>> sets;
    std::optional<QList<SetEndIssue>> issues;
    std::optional<QList<qint64>> homeSlots;
    std::optional<QList<qint64>> awaySlots;
    // The outer optional says whether to check and the inner one whether a libero is on court. To
    // demand that there is none, a row must write std::optional<qint64>{}; a bare nullopt would
    // leave the field unset and check nothing.
    std::optional<std::optional<qint64>> homeLibero;             // libero number, or none
    std::optional<std::optional<qint64>> homeReplaced;           // the player waiting for him
    // An empty entry stands for a touch whose rally has no winner yet. Once the point falls, each
    // touch of that rally carries the winner, including the touches of the losing side.
    std::optional<QList<std::optional<ScoutSide>>> pointWinners; // of every touch
    std::optional<QList<ScoutQuality>> qualities;                // of every touch
    // Counts the points kept for rallies without touches. Only a point with a call id adds one: a
    // plain point on an empty rally still scores but leaves the count alone.
    std::optional<qsizetype> pointsWithoutTouches;
};

// The order of the members matters, because the table fills rows by position. With mode last and
// defaulted, only the replay rows have to spell it out.
struct Row {
    const char* name;
    QList<ScoutingAction> actions;
    Expect e;
    Mode mode = Mode::Live;
};

// Lets a row append a single action after a block of points. The list is taken by value, so the
// left operand is not changed. A chain has to begin with a QList<Act>, which is why the rows wrap
// the first startSet() in one.
QList<Act> operator+(QList<Act> a, const Act& b) {
    a.append(b);
    return a;
}

// The arguments follow the field order of ScoutSetResult: set number, home score, away score,
// winner, reason. The winner is given separately because a set ended by hand can go to the side
// that is behind, as at 3:2 for away.
ScoutSetResult result(qint64 n, qint64 h, qint64 a, ScoutSide w, ScoutSetResult::Reason r) {
    return {n, h, a, w, r};
}
constexpr auto Rules = ScoutSetResult::Reason::rules;
constexpr auto Manual = ScoutSetResult::Reason::manual;

// The score is the one at which the set would have ended, n the rallies counted after it, and next
// the zero-based log position just behind the point that reached that score. One start and 48
// points make 25:23, so next is 49. Two more rallies then take the set to 26:24, while the issue
// keeps 25:23 with n at 2.
SetEndIssue afterEnd(qint64 set, qint64 h, qint64 a, qint64 n, qint64 next) {
    return {set, h, a, SetEndIssue::Kind::ralliesAfterEnd(n), next};
}
// Here next is the position of the start that cut the set short. One start and 38 points fill
// positions 0 to 38 for 20:18, so the second start stands at 39.
SetEndIssue early(qint64 set, qint64 h, qint64 a, qint64 next) {
    return {set, h, a, SetEndIssue::Kind::endedEarly(), next};
}

// The offset of 1000 keeps call numbers apart from the small numbers that the rows give to their
// touches.
QUuid call(int n) {
    return touchId(1000 + n);
}

// Four sets ended by hand so that the next one is the deciding set.
QList<Act> fourManualSets() {
    // The deciding set is reached by set number alone, so no points are needed: each set ends at
    // 0:0, which is allowed because no rally has touches.
    QList<Act> out;
    // The winners alternate H, A, H, A, which leaves the match at two sets each before the fifth
    // one starts.
    for (int i = 0; i < 4; ++i)
        out << startSet() << Act::endSet(i % 2 ? A : H);
    return out;
}

// The table is built on the first call, so the test range, the name generator and the test body
// can use it in whatever order they run. The position of a row is its test parameter: inserting
// one in the middle renumbers the tests after it.
const QList<Row>& rows() {
    // Example for reading a row: in the serve error row home serves and fails, so away gets the
    // point (0:1), the serve and one rotation (1 to 2). Its lineup shifts by one slot, from 11,
    // 12, 13, 14, 15, 16 to 12, 13, 14, 15, 16, 11, and rally 2 opens. In the wrapping row each
    // side wins the serve back six times, which brings rotation and lineup round to where they
    // began.
    static const QList<Row> table = {
        // --- set start ---
        {"start: away serves first",
         {startSet(A)},
         {.score = Score{0, 0},
          .serving = A,
          .rotations = Score{1, 1},
          .rally = 1,
          .setNumber = 1,
          .setOpen = true}},
        {"start: five-player lineup",
         {Act::startSet(lineup({1, 2, 3, 4, 5}), awaySix(), H)},
         {.error = E::invalidLineup()}},
        {"start: repeated shirt number",
         {Act::startSet(homeSix(), lineup({11, 12, 13, 14, 15, 11}), H)},
         {.error = E::invalidLineup()}},
        {"start: seven players",
         {Act::startSet(lineup({1, 2, 3, 4, 5, 6, 7}), awaySix(), H)},
         {.error = E::invalidLineup()}},
        {"start: live while a set runs", {startSet(), startSet()}, {.error = E::setInProgress()}},
        {"start: after a finished set",
         {startSet(), Act::endSet(A), startSet(A)},
         {.score = Score{0, 0}, .serving = A, .setNumber = 2, .sets = QList{result(1, 0, 0, A, Manual)}}},
        // --- no set ---
        {"touch without a set", {touch(1, H, "S+")}, {.error = E::noActiveSet()}},
        {"point without a set", {Act::awardPoint(H)}, {.error = E::noActiveSet()}},
        {"end without a set", {Act::endSet(H)}, {.error = E::noActiveSet()}},
        {"held point without a set changes nothing", {Act::awardPoint(H, std::nullopt, true)}, {}},
        // --- points, side-outs, rotations ---
        {"serve error gives the receivers point, serve and rotation",
         {startSet(), touch(1, H, "S=")},
         {.score = Score{0, 1},
          .serving = A,
          .rotations = Score{1, 2},
          .rally = 2,
          .awaySlots = QList<qint64>{12, 13, 14, 15, 16, 11},
          .pointWinners = QList<std::optional<ScoutSide>>{A}}},
        {"serving side scores without rotating",
         {startSet(), touch(1, H, "S+"), touch(2, A, "R-"), Act::awardPoint(H)},
         {.score = Score{1, 0},
          .serving = H,
          .rotations = Score{1, 1},
          .rally = 2,
          .homeSlots = QList<qint64>{1, 2, 3, 4, 5, 6},
          .pointWinners = QList<std::optional<ScoutSide>>{H, H}}},
        {"rotation six wraps to one",
         QList<Act>{startSet()} + points(A, 1) + points(H, 1) + points(A, 1) + points(H, 1) + points(A, 1) +
             points(H, 1) + points(A, 1) + points(H, 1) + points(A, 1) + points(H, 1) + points(A, 1) +
             points(H, 1),
         {.score = Score{6, 6},
          .serving = H,
          .rotations = Score{1, 1},
          .rally = 13,
          .homeSlots = QList<qint64>{1, 2, 3, 4, 5, 6}}},
        {"dig error after an ok attack makes it a kill",
         {startSet(), touch(1, H, "S+"), touch(2, A, "R+"), touch(3, A, "E+"), touch(4, A, "A!"),
          touch(5, H, "D=")},
         {.score = Score{0, 1},
          .serving = A,
          .qualities = QList{ScoutQuality::positive, ScoutQuality::positive, ScoutQuality::positive,
                             ScoutQuality::perfect, ScoutQuality::error}}},
        {"dig error after a blocked attack leaves the attack",
         {startSet(), touch(1, A, "A/"), touch(2, H, "D=")},
         {.score = Score{0, 1}, .qualities = QList{ScoutQuality::poor, ScoutQuality::error}}},
        {"dig error after a kill leaves it",
         {startSet(), touch(1, A, "A+"), touch(2, A, "D=")},
         {.score = Score{1, 0}, .qualities = QList{ScoutQuality::positive, ScoutQuality::error}}},
        {"perfect block ends the rally",
         {startSet(), touch(1, H, "S+"), touch(2, A, "A-"), touch(3, H, "B#")},
         {.score = Score{1, 0}, .rally = 2, .pointWinners = QList<std::optional<ScoutSide>>{H, H, H}}},
        {"perfect reception, set, dig and freeball end nothing",
         {startSet(), touch(1, A, "R#"), touch(2, A, "E#"), touch(3, A, "D#"), touch(4, A, "F#")},
         {.score = Score{0, 0},
          .rally = 1,
          .pointWinners =
              QList<std::optional<ScoutSide>>{std::nullopt, std::nullopt, std::nullopt, std::nullopt}}},
        {"ace",
         {startSet(A), touch(1, A, "S#")},
         {.score = Score{0, 1}, .serving = A, .rotations = Score{1, 1}}},
        // --- set end under the rules ---
        {"25:23 ends the set",
         QList<Act>{startSet()} + score(25, 23),
         {.score = Score{25, 23}, .setOpen = false, .sets = QList{result(1, 25, 23, H, Rules)}}},
        {"25:24 does not", QList<Act>{startSet()} + score(25, 24), {.score = Score{25, 24}, .setOpen = true}},
        {"26:24 does", QList<Act>{startSet()} + score(26, 24), {.sets = QList{result(1, 26, 24, H, Rules)}}},
        {"away wins 23:25",
         QList<Act>{startSet()} + score(23, 25),
         {.sets = QList{result(1, 23, 25, A, Rules)}}},
        {"touch after the set end",
         QList<Act>{startSet()} + score(25, 23) + touch(1, H, "S+"),
         {.error = E::setOver()}},
        {"point after the set end",
         QList<Act>{startSet()} + score(25, 23) + Act::awardPoint(H),
         {.error = E::setOver()}},
        {"end after the set end",
         QList<Act>{startSet()} + score(25, 23) + Act::endSet(H),
         {.error = E::setOver()}},
        {"deciding set ends at 15:13",
         fourManualSets() + startSet() + score(15, 13),
         {.setNumber = 5, .setOpen = false}},
        {"deciding set does not end at 14:12",
         fourManualSets() + startSet() + score(14, 12),
         {.setNumber = 5, .setOpen = true}},
        // --- ending by hand ---
        {"end during a rally",
         {startSet(), touch(1, H, "S+"), Act::endSet(H)},
         {.error = E::rallyInProgress()}},
        {"end at 3:2 by hand",
         QList<Act>{startSet()} + score(3, 2) + Act::endSet(A),
         {.setOpen = false, .sets = QList{result(1, 3, 2, A, Manual)}}},
        // --- held points and Rally Calls ---
        {"held point on an empty rally changes nothing",
         {startSet(), Act::awardPoint(A, call(1), true)},
         {.score = Score{0, 0}, .rally = 1, .pointsWithoutTouches = 0}},
        {"held point after a set end changes nothing",
         QList<Act>{startSet()} + score(25, 0) + Act::awardPoint(A, {}, true),
         {.score = Score{25, 0}}},
        {"held point with touches counts",
         {startSet(), touch(1, H, "S+"), Act::awardPoint(A, std::nullopt, true)},
         {.score = Score{0, 1}, .serving = A, .rotations = Score{1, 2}}},
        {"Rally Call on an empty rally is kept",
         {startSet(), Act::awardPoint(A), Act::awardPoint(A, call(1))},
         {.score = Score{0, 2}, .pointsWithoutTouches = 1}},
        {"Rally Call with touches is not",
         {startSet(), touch(1, H, "S+"), Act::awardPoint(A, call(1))},
         {.score = Score{0, 1}, .pointsWithoutTouches = 0}},
        // --- held set ends and early ends during replay ---
        // The last point sees nothing after it, so the rules close the set there.
        {"held set end counts the rallies after it",
         QList<Act>{startSet()} + score(25, 23) + touch(1, H, "S+") + Act::awardPoint(A) + Act::awardPoint(H),
         {.score = Score{26, 24},
          .setOpen = false,
          .sets = QList{result(1, 26, 24, H, Rules)},
          .issues = QList{afterEnd(1, 25, 23, 2, 49)}},
         Mode::Replay},
        {"end right after a held set end settles it",
         QList<Act>{startSet()} + score(25, 23) + Act::endSet(H),
         {.setOpen = false, .sets = QList{result(1, 25, 23, H, Manual)}, .issues = QList<SetEndIssue>{}},
         Mode::Replay},
        {"end after further rallies keeps the issue",
         QList<Act>{startSet()} + score(25, 23) + Act::awardPoint(H) + Act::endSet(H),
         {.sets = QList{result(1, 26, 23, H, Manual)}, .issues = QList{afterEnd(1, 25, 23, 1, 49)}},
         Mode::Replay},
        {"new set during replay ends the open one early",
         QList<Act>{startSet()} + score(20, 18) + startSet(A),
         {.serving = A,
          .setNumber = 2,
          .sets = QList{result(1, 20, 18, H, Manual)},
          .issues = QList{early(1, 20, 18, 39)}},
         Mode::Replay},
        {"early end at a tie goes to the winner of the set's last touch",
         QList<Act>{startSet()} + score(19, 19) + touch(1, H, "S=") + startSet(),
         {.sets = QList{result(1, 19, 20, A, Manual)}},
         Mode::Replay},
        {"early end at a tie without touches goes to the own side",
         QList<Act>{startSet()} + score(20, 20) + startSet(),
         {.sets = QList{result(1, 20, 20, H, Manual)}},
         Mode::Replay},
        // A touch of an earlier set says nothing about a later set without touches.
        {"early end at a tie ignores touches of earlier sets",
         QList<Act>{startSet(), touch(1, H, "S="), Act::endSet(A), startSet()} + score(3, 3) + startSet(),
         {.setNumber = 3, .sets = QList{result(1, 0, 1, A, Manual), result(2, 3, 3, H, Manual)}},
         Mode::Replay},
        {"replayed start during a rally still fails",
         {startSet(), touch(1, H, "S+"), startSet()},
         {.error = E::setInProgress()},
         Mode::Replay},
        // --- libero leaving the front row ---
        {"libero in position 5 leaves at the next rotation",
         {startSet(A), Act::liberoIn(H, {20, {}}, 5), Act::awardPoint(H)},
         {.homeSlots = QList<qint64>{2, 3, 4, 5, 6, 1}, .homeLibero = std::optional<qint64>{}}},
        {"libero in position 6 moves to position 5 and stays",
         {startSet(A), Act::liberoIn(H, {20, {}}, 6), Act::awardPoint(H)},
         {.homeSlots = QList<qint64>{2, 3, 4, 5, 20, 1},
          .homeLibero = std::optional<qint64>{20},
          .homeReplaced = std::optional<qint64>{6}}},
        {"libero in position 6 after two side-outs is gone",
         {startSet(A), Act::liberoIn(H, {20, {}}, 6), Act::awardPoint(H), Act::awardPoint(A),
          Act::awardPoint(H)},
         {.rotations = Score{3, 2},
          .homeSlots = QList<qint64>{3, 4, 5, 6, 1, 2},
          .homeLibero = std::optional<qint64>{}}},
        // --- substitutions ---
        {"substitution keeps the slot",
         {startSet(), Act::substitute(H, 3, {9, {}})},
         {.homeSlots = QList<qint64>{1, 2, 9, 4, 5, 6}}},
        {"substitute a player not on court",
         {startSet(), Act::substitute(H, 9, {10, {}})},
         {.error = E::playerNotOnCourt(9)}},
        {"substitute the player the libero replaced",
         {startSet(), Act::liberoIn(H, {20, {}}, 5), Act::substitute(H, 5, {10, {}})},
         {.error = E::playerNotOnCourt(5)}},
        {"substitute in a player already on court",
         {startSet(), Act::substitute(H, 3, {4, {}})},
         {.error = E::playerAlreadyOnCourt(4)}},
        {"substitute in the player waiting for the libero",
         {startSet(), Act::liberoIn(H, {20, {}}, 5), Act::substitute(H, 3, {5, {}})},
         {.error = E::playerAlreadyOnCourt(5)}},
        {"substituting the libero keeps the link",
         {startSet(), Act::liberoIn(H, {20, {}}, 6), Act::substitute(H, 20, {21, {}})},
         {.homeSlots = QList<qint64>{1, 2, 3, 4, 5, 21},
          .homeLibero = std::optional<qint64>{21},
          .homeReplaced = std::optional<qint64>{6}}},
        {"libero out after a libero substitution brings the first replaced back",
         {startSet(), Act::liberoIn(H, {20, {}}, 6), Act::substitute(H, 20, {21, {}}), Act::liberoOut(H)},
         {.homeSlots = QList<qint64>{1, 2, 3, 4, 5, 6}, .homeLibero = std::optional<qint64>{}}},
        {"substitution after the set end",
         QList<Act>{startSet()} + score(25, 0) + Act::substitute(H, 3, {9, {}}),
         {.homeSlots = QList<qint64>{1, 2, 9, 4, 5, 6}}},
        {"substitution without a set", {Act::substitute(H, 3, {9, {}})}, {.error = E::noActiveSet()}},
        // --- libero in and out ---
        {"libero for position 5",
         {startSet(), Act::liberoIn(H, {20, {}}, 5)},
         {.homeSlots = QList<qint64>{1, 2, 3, 4, 20, 6},
          .homeLibero = std::optional<qint64>{20},
          .homeReplaced = std::optional<qint64>{5}}},
        {"libero for position 1", {startSet(), Act::liberoIn(H, {20, {}}, 1)}, {.error = E::invalidLibero()}},
        {"libero for position 2", {startSet(), Act::liberoIn(H, {20, {}}, 2)}, {.error = E::invalidLibero()}},
        {"libero for position 4", {startSet(), Act::liberoIn(H, {20, {}}, 4)}, {.error = E::invalidLibero()}},
        {"libero for a player off court",
         {startSet(), Act::liberoIn(H, {20, {}}, 9)},
         {.error = E::playerNotOnCourt(9)}},
        {"libero already on court",
         {startSet(), Act::liberoIn(H, {3, {}}, 5)},
         {.error = E::playerAlreadyOnCourt(3)}},
        {"second libero",
         {startSet(), Act::liberoIn(H, {20, {}}, 5), Act::liberoIn(H, {21, {}}, 6)},
         {.error = E::invalidLibero()}},
        {"libero out without a link", {startSet(), Act::liberoOut(H)}, {.error = E::invalidLibero()}},
        {"libero out without a set", {Act::liberoOut(H)}, {.error = E::noActiveSet()}},
        {"libero link ends with the set",
         {startSet(), Act::liberoIn(H, {20, {}}, 5), Act::endSet(H), startSet()},
         {.homeSlots = QList<qint64>{1, 2, 3, 4, 5, 6}, .homeLibero = std::optional<qint64>{}}},
        // --- score corrections ---
        {"negative score", {startSet(), Act::correctScore(-1, 3)}, {.error = E::invalidScore()}},
        {"score correction without a set", {Act::correctScore(1, 3)}, {.error = E::noActiveSet()}},
        {"score correction keeps the server",
         {startSet(A), Act::correctScore(4, 7)},
         {.score = Score{4, 7}, .serving = A, .rotations = Score{1, 1}}},
        {"score correction changes the server without rotating",
         {startSet(A), Act::correctScore(4, 7, H)},
         {.score = Score{4, 7}, .serving = H, .rotations = Score{1, 1}}},
        {"rules result withdrawn by a correction",
         QList<Act>{startSet()} + score(25, 23) + Act::correctScore(24, 23),
         {.score = Score{24, 23}, .setOpen = true, .sets = QList<ScoutSetResult>{}}},
        {"reopened set ends at the next point",
         QList<Act>{startSet()} + score(25, 23) + Act::correctScore(24, 23) + Act::awardPoint(H),
         {.sets = QList{result(1, 25, 23, H, Rules)}}},
        {"correction to a final score ends the set again",
         QList<Act>{startSet()} + score(25, 23) + Act::correctScore(26, 24),
         {.setOpen = false, .sets = QList{result(1, 26, 24, H, Rules)}}},
        {"correction to a final score of a running set ends it",
         {startSet(), Act::correctScore(10, 25)},
         {.sets = QList{result(1, 10, 25, A, Rules)}}},
        {"manual result keeps its winner after a correction",
         QList<Act>{startSet()} + score(20, 18) + Act::endSet(H) + Act::correctScore(18, 20),
         {.score = Score{18, 20}, .setOpen = false, .sets = QList{result(1, 18, 20, H, Manual)}}},
        {"held set end withdrawn by a correction",
         QList<Act>{startSet()} + score(25, 23) + Act::correctScore(20, 20) + Act::awardPoint(H),
         {.score = Score{21, 20}, .setOpen = true, .issues = QList<SetEndIssue>{}},
         Mode::Replay},
        // --- rotation corrections ---
        {"rotation correction",
         {startSet(), Act::correctRotation(H, lineup({6, 5, 4, 3, 2, 1}), 4)},
         {.rotations = Score{4, 1}, .homeSlots = QList<qint64>{6, 5, 4, 3, 2, 1}}},
        {"rotation correction without a number keeps it",
         {startSet(), Act::awardPoint(A), Act::correctRotation(A, lineup({21, 22, 23, 24, 25, 26}))},
         {.rotations = Score{1, 2}, .awaySlots = QList<qint64>{21, 22, 23, 24, 25, 26}}},
        {"rotation 0", {startSet(), Act::correctRotation(H, homeSix(), 0)}, {.error = E::invalidRotation(0)}},
        {"rotation 7", {startSet(), Act::correctRotation(H, homeSix(), 7)}, {.error = E::invalidRotation(7)}},
        {"rotation correction with five players",
         {startSet(), Act::correctRotation(H, lineup({1, 2, 3, 4, 5}), 9)},
         {.error = E::invalidLineup()}},
        {"rotation correction with a repeated number",
         {startSet(), Act::correctRotation(H, lineup({1, 1, 3, 4, 5, 6}), 9)},
         {.error = E::invalidLineup()}},
        {"rotation correction ends the libero link",
         {startSet(), Act::liberoIn(H, {20, {}}, 5), Act::correctRotation(H, lineup({1, 2, 3, 4, 20, 6}))},
         {.homeSlots = QList<qint64>{1, 2, 3, 4, 20, 6}, .homeLibero = std::optional<qint64>{}}},
        {"rotation correction without a set",
         {Act::correctRotation(H, homeSix())},
         {.error = E::noActiveSet()}},
    };
    // The static list outlives each test, so the references that the tests hold into it stay
    // valid.
    return table;
}

// Slot i is court position i + 1, and a rotation moves the first player to the end: 1, 2, 3, 4, 5,
// 6 becomes 2, 3, 4, 5, 6, 1, with player 1 now in position 6.
QList<qint64> slotNumbers(const SideCourt& c) {
    return numbers(c.lineup);
}

// The parameter is an index into rows() rather than a Row, so the name generator and the test body
// look up the same entry.
class Reducer : public testing::TestWithParam<int> {};

// Runs the actions of one row in its mode, settles first whether the row should have been refused,
// and only then compares the fields that the row names.
TEST_P(Reducer, Row) {
    const Row& row = rows().at(GetParam());
    // Adds the row's readable name to each failure below, where the line number alone would not
    // tell the rows apart.
    SCOPED_TRACE(row.name);
    ScoutingState s = fresh();
    std::optional<ScoutingError> error;
    if (row.mode == Mode::Live) {
        for (const auto& a : row.actions) {
            // Copied before each action, not once per row, so that the comparison after a refusal
            // covers just the refused action and not the accepted ones before it.
            const ScoutingState before = s;
            try {
                s.apply(a);
            } catch (const ScoutingError& e) {
                // The first refusal ends the row. Actions after it are not applied, so a row that
                // expects an error puts the refused action last.
                error = e;
                EXPECT_EQ(s, before) << "a refused action changed the state";
                break;
            }
        }
    } else {
        try {
            // The assignment happens only if the whole log is accepted; after a throw, s is still
            // the fresh state. There is no before and after comparison here, since the
            // intermediate states stay inside replay.
            s = ScoutingSession::replay(fresh(), row.actions, row.actions.size());
        } catch (const ScoutingError& e) {
            error = e;
        }
    }
    // Fails in both directions: when an expected refusal did not come, and when an action was
    // refused in a row that names no error. It has to stop the test, because the checks below
    // would otherwise read a state that was never fully built.
    ASSERT_EQ(error, row.e.error);
    if (error)
        return;
    const Expect& e = row.e;
    // These fields are read through s.current, so a missing set must stop the test before it is
    // dereferenced. A new field that reads the current set belongs in this condition too. Rows
    // that name none of them may end without a set, such as the held point without one.
    if (e.score || e.serving || e.rotations || e.rally || e.setNumber || e.setOpen || e.homeSlots ||
        e.awaySlots || e.homeLibero) {
        ASSERT_TRUE(s.current);
    }
    if (e.score) {
        // The extra parentheses are needed: the preprocessor would otherwise split the macro
        // argument at the comma inside the braces.
        EXPECT_EQ((Score{s.current->homeScore, s.current->awayScore}), *e.score);
    }
    if (e.serving) {
        EXPECT_EQ(s.current->servingSide, *e.serving);
    }
    if (e.rotations) {
        EXPECT_EQ((Score{s.current->home.rotation, s.current->away.rotation}), *e.rotations);
    }
    if (e.rally) {
        EXPECT_EQ(s.current->rallyNumber, *e.rally);
    }
    if (e.setNumber) {
        EXPECT_EQ(s.current->number, *e.setNumber);
    }
    if (e.setOpen) {
        EXPECT_EQ(!s.current->result, *e.setOpen);
    }
    if (e.sets) {
        EXPECT_EQ(s.sets, *e.sets);
        // The result of a finished set is held twice, in the list and in the current set, and a
        // score correction has to change both. After 25:23 is corrected to 26:24, both must say
        // 26:24. Once a new set has started, the current one has no result and there is nothing to
        // compare.
        if (!s.sets.isEmpty() && s.current->result) {
            EXPECT_EQ(*s.current->result, s.sets.last());
        }
    }
    if (e.issues) {
        // Compares the whole list in order, so an empty expectation demands that no issue is left,
        // as when an end by hand directly follows the held set end at 25:23.
        EXPECT_EQ(s.setEndIssues, *e.issues);
    }
    if (e.homeSlots) {
        EXPECT_EQ(slotNumbers(s.current->home), *e.homeSlots);
    }
    if (e.awaySlots) {
        EXPECT_EQ(slotNumbers(s.current->away), *e.awaySlots);
    }
    // The link must end before the libero reaches the front row. Libero 20 in for player 6 stands
    // in position 6; one rotation takes him to position 5, where he stays. The next would take him
    // to position 4, so player 6 is back there instead and the slots read 3, 4, 5, 6, 1, 2.
    if (e.homeLibero) {
        const auto& link = s.current->home.libero;
        EXPECT_EQ(link ? std::optional(link->libero.number) : std::nullopt, *e.homeLibero);
    }
    // The replaced player stays the one who first left: if 20 came in for 6 and 21 then
    // substitutes 20, this is still 6. Rows that set this field set homeLibero as well, which
    // brings in the check for a current set above.
    if (e.homeReplaced) {
        const auto& link = s.current->home.libero;
        EXPECT_EQ(link ? std::optional(link->replaced.number) : std::nullopt, *e.homeReplaced);
    }
    // Goes through the touches of the whole log, not just of the current rally or set, so the
    // expected list needs an entry for each touch.
    if (e.pointWinners) {
        QList<std::optional<ScoutSide>> winners;
        for (const auto& t : s.touches)
            winners.append(t.pointWinner);
        EXPECT_EQ(winners, *e.pointWinners);
    }
    // Read after the last action because a later touch can change an earlier one: an attack
    // entered as A! becomes perfect when the other side's dig fails. An attack entered as A/ or A+
    // keeps its quality.
    if (e.qualities) {
        QList<ScoutQuality> qualities;
        for (const auto& t : s.touches)
            qualities.append(t.quality);
        EXPECT_EQ(qualities, *e.qualities);
    }
    if (e.pointsWithoutTouches) {
        // The size is qsizetype, like the expected value, so the two compare without a sign
        // conversion.
        EXPECT_EQ(s.pointsWithoutTouches.size(), *e.pointsWithoutTouches);
    }
}

// The upper bound of Range is exclusive, so the last parameter is the last valid index.
INSTANTIATE_TEST_SUITE_P(Table, Reducer, testing::Range(0, int(rows().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so other characters become underscores. Row names
                             // should stay ASCII, since isLetterOrNumber also lets through letters
                             // of other scripts.
                             QString name = QString::fromUtf8(rows().at(info.param).name);
                             QString out;
                             for (QChar c : name)
                                 out += c.isLetterOrNumber() ? c : QChar(u'_');
                             // Test names must be unique, and two row names could become equal
                             // after the replacement; the index in front rules that out. The first
                             // row turns into 0_start__away_serves_first, the colon and the space
                             // each giving one underscore.
                             return QStringLiteral("%1_%2").arg(info.param).arg(out).toStdString();
                         });

} // namespace

// The own roster is a closed list, so an unlisted number is an error there, while the opponent's
// players need not be known beforehand.
TEST(ScoutingState, FreshStateKnowsTheRosterAndAnyOpponentNumber) {
    const ScoutingState s = fresh(H, {4, 12});
    EXPECT_EQ(s.player(12, H).teamMemberID, QStringLiteral("member-12"));
    // EXPECT_THROW checks only the type. The inner handler compares the error itself and then
    // rethrows, so that the macro still sees an exception.
    EXPECT_THROW(
        {
            try {
                s.player(7, H);
            } catch (const ScoutingError& e) {
                EXPECT_EQ(e, E::unknownPlayer(7));
                throw;
            }
        },
        ScoutingError);
    // For the opponent the number alone makes a player, without a team member id.
    EXPECT_EQ(s.player(7, A), (ScoutPlayer{7, std::nullopt}));
    EXPECT_FALSE(s.current);
    // Without a set nobody is due to serve, so there is no prediction either.
    EXPECT_FALSE(s.nextTouch());
}

// The own side is away here, so this also shows that the roster is filed under the own side and
// that home starts without players.
TEST(ScoutingState, RosterWithARepeatedNumberKeepsTheLater) {
    const ScoutingState s(A, {{7, QStringLiteral("first")}, {7, QStringLiteral("second")}},
                          SetRules::standard());
    EXPECT_EQ(s.player(7, A).teamMemberID, QStringLiteral("second"));
    EXPECT_TRUE(s.players.value(H).isEmpty());
}

// Away serves first. The first home point is a side-out and rotates home to 2, the second is won
// on home's own serve and rotates nobody, so rally 3 opens at 2:0 with home serving.
TEST(ScoutingState, TouchContextIsTakenBeforeTheRallysPoint) {
    ScoutingState s = fresh();
    // applyAll returns the error of a refused action, if there was one, so ASSERT_FALSE means that
    // the whole list was accepted.
    ASSERT_FALSE(applyAll(s, QList<Act>{startSet(A)} + points(H, 2) +
                                 QList<Act>{touch(1, H, "S+", 2), touch(2, A, "R!"), touch(3, A, "A=")}));
    ASSERT_EQ(s.touches.size(), 3);
    // The third touch is the attack error that gives home the point. It keeps the score before
    // that point, 2:0, while the current set already stands at 3:0.
    const ScoutTouch& t = s.touches.at(2);
    EXPECT_EQ(t.setNumber, 1);
    EXPECT_EQ(t.rallyNumber, 3);
    EXPECT_EQ(t.touchNumber, 3);
    EXPECT_EQ(t.homeScore, 2);
    EXPECT_EQ(t.awayScore, 0);
    EXPECT_EQ(t.homeRotation, 2);
    EXPECT_EQ(t.awayRotation, 1);
    EXPECT_EQ(t.servingSide, H);
    // The winner is the one value here that is known only after the rally; the rest describes the
    // moment of the touch.
    EXPECT_EQ(t.pointWinner, H);
    EXPECT_EQ(s.touches.at(0).player, (ScoutPlayer{2, std::nullopt}));
    EXPECT_EQ(s.current->homeScore, 3);
}

// The fresh state knows no away players, so the numbers found below can come only from the
// actions. Player 16 stands in position 6, one of the places a libero may take.
TEST(ScoutingState, PlayersLearnedFromLineupsAndSubstitutions) {
    ScoutingState s = fresh();
    ASSERT_FALSE(applyAll(s, {startSet(), Act::substitute(A, 12, {30, QStringLiteral("guest")}),
                              Act::liberoIn(A, {31, {}}, 16)}));
    // Player 12 has left the court by now and must still be known, since learning a player is not
    // undone by a substitution.
    for (qint64 n : {11, 12, 13, 30, 31})
        EXPECT_TRUE(s.players.value(A).contains(n)) << n;
    EXPECT_EQ(s.players.value(A).value(30).teamMemberID, QStringLiteral("guest"));
}

// One more home point would overflow qint64, so it has to be refused before anything is added.
TEST(ScoutingState, ScoreAtTheTopOfTheRangeRefusesAnotherPoint) {
    ScoutingState s = fresh();
    s.rules.targetPoints = std::numeric_limits<qint64>::max();
    const qint64 top = std::numeric_limits<qint64>::max();
    // A lead of one keeps the set open, so the refusals below come from the range of the score and
    // not from a set that is over.
    ASSERT_FALSE(applyAll(s, {startSet(), Act::correctScore(top, top - 1)}));
    const ScoutingState before = s;
    EXPECT_EQ(applyAll(s, {Act::awardPoint(H)}), E::invalidScore());
    // The ace reaches the same limit through a touch. The comparison below then also proves that
    // the refused touch was not left in the list.
    EXPECT_EQ(applyAll(s, {touch(1, H, "S#")}), E::invalidScore());
    EXPECT_EQ(s, before);
}

TEST(ScoutingPrediction, FollowsTheLastTouchOfTheRally) {
    // Local to this test, where it hides the Row of the table above. A code is the letter of the
    // skill followed by the sign of its quality.
    struct Row {
        const char* code;
        ScoutSide side;
        ScoutSide nextSide;
        ScoutSkill nextSkill;
    } rows[] = {
        {"S+", H, A, ScoutSkill::reception}, {"R+", A, A, ScoutSkill::set}, {"E!", A, A, ScoutSkill::attack},
        {"A/", A, H, ScoutSkill::block},     {"A+", A, H, ScoutSkill::dig}, {"A-", H, A, ScoutSkill::dig},
        {"B+", H, H, ScoutSkill::dig},       {"B!", H, A, ScoutSkill::dig}, {"B/", A, H, ScoutSkill::dig},
        {"D+", H, H, ScoutSkill::set},       {"F!", H, A, ScoutSkill::dig},
    };
    // Each code is the only touch of a new set that home serves, yet away may make it: the
    // prediction goes by the last touch and does not need a serve before it. The quality can
    // decide the side, as B+ leaves the ball with the blockers and B! sends it to the opponent.
    for (const auto& r : rows) {
        ScoutingState s = fresh();
        ASSERT_FALSE(applyAll(s, {startSet(), touch(1, r.side, r.code)}));
        const auto next = s.nextTouch();
        // Must stop the test, because next is dereferenced right after it.
        ASSERT_TRUE(next) << r.code;
        EXPECT_EQ(next->side, r.nextSide) << r.code;
        EXPECT_EQ(next->skill, r.nextSkill) << r.code;
        // Only a serve has a player fixed by the lineup; for these skills the side and the skill
        // are all that is predicted.
        EXPECT_FALSE(next->player) << r.code;
    }
}

// The server is whoever stands in position 1: player 11 for away in the starting lineup. After the
// side-out home rotates before it serves, which brings player 2 there instead of player 1.
TEST(ScoutingPrediction, ServeOfTheServerAtTheStartOfEachRally) {
    ScoutingState s = fresh();
    ASSERT_FALSE(applyAll(s, {startSet(A)}));
    EXPECT_EQ(s.nextTouch(), (ScoutTouchPrediction{A, ScoutSkill::serve, ScoutPlayer{11, {}}}));
    ASSERT_FALSE(applyAll(s, {touch(1, A, "S=")})); // side-out: home's position-2 player serves
    EXPECT_EQ(s.nextTouch(), (ScoutTouchPrediction{H, ScoutSkill::serve, ScoutPlayer{2, {}}}));
    // Ending by hand is accepted because the serve error closed the rally and the new one is still
    // empty. A finished set has no next serve to predict, even though it stays current.
    ASSERT_FALSE(applyAll(s, QList<Act>{Act::endSet(H)}));
    EXPECT_FALSE(s.nextTouch());
}
