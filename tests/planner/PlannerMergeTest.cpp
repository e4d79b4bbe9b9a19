// Two people's edits of one plan brought together: the rules per block and per field, the
// questions where both changed the same thing, answers, and the history carried along.
#include "planner/data/PlannerMerge.h"

#include <QHash>
#include <gtest/gtest.h>

using PlannerMerge::Answer;
using PlannerMerge::Field;
using PlannerMerge::Keep;
using PlannerMerge::Question;

namespace {

// One diagram per id (a new block draws fresh phase ids), so that a block made twice is equal.
TrainingBlock mergeBlock(const QString& id, std::optional<qint64> minutes = 20) {
    // The static map outlives a single call, so base, edits and expected plans built in separate
    // calls share one diagram per id. The block goes into it before any length is set, and the
    // length is written to the copy taken out, so one call's minutes cannot show up in another's.
    static QHash<QString, TrainingBlock> made;
    if (!made.contains(id)) {
        TrainingBlock b = TrainingBlock::make(QStringLiteral("Block ") + id);
        b.id = id;
        made.insert(id, b);
    }
    TrainingBlock b = made.value(id);
    b.durationMin = minutes;
    return b;
}

QStringList mergeIDs(const QList<TrainingBlock>& blocks) {
    QStringList ids;
    for (const auto& b : blocks)
        ids << b.id;
    return ids;
}

using MergeBlocks = QList<TrainingBlock>;
using MergeEdit = std::function<void(MergeBlocks&)>;

// The reference points into the list and holds only until a block is inserted or removed. An
// unknown id throws, so a row that names a wrong block fails instead of passing as an edit that
// did nothing.
TrainingBlock& mergeAt(MergeBlocks& blocks, const QString& id) {
    for (auto& b : blocks)
        if (b.id == id)
            return b;
    throw std::logic_error("no such block");
}

MergeEdit minutes(const QString& id, qint64 value) {
    return [=](MergeBlocks& blocks) { mergeAt(blocks, id).durationMin = value; };
}
MergeEdit title(const QString& id, const QString& value) {
    return [=](MergeBlocks& blocks) { mergeAt(blocks, id).title = value; };
}
MergeEdit removed(const QString& id) {
    return [=](MergeBlocks& blocks) { blocks.removeIf([&](const TrainingBlock& b) { return b.id == id; }); };
}
// The position counts in the list as it stands when the edit runs. The new block lasts 5 minutes
// where the base blocks last 20, and since its diagram comes from the shared map, the block added
// to one side equals the one added to the expected plan.
MergeEdit added(const QString& id, qsizetype at) {
    return [=](MergeBlocks& blocks) { blocks.insert(at, mergeBlock(id, 5)); };
}
// The target index counts after the block has been taken out: moved("A", 2) turns A B C into B C,
// then into B C A. The block is copied first because the removal ends the life of the reference.
MergeEdit moved(const QString& id, qsizetype to) {
    return [=](MergeBlocks& blocks) {
        const TrainingBlock b = mergeAt(blocks, id);
        removed(id)(blocks);
        blocks.insert(to, b);
    };
}
// The second edit sees the list the first one left, so positions shift: N added at 0 and then M at
// 4 gives N A B C M, although the other side added M at 3 in its own plan.
MergeEdit both(MergeEdit a, MergeEdit b) {
    return [=](MergeBlocks& blocks) {
        a(blocks);
        b(blocks);
    };
}
MergeEdit none() { return [](MergeBlocks&) {}; }

} // namespace

TEST(PlannerMerge, EachSidesChangesAreKeptAndBothChangingAFieldIsAsked) {
    const MergeBlocks base{mergeBlock("A"), mergeBlock("B"), mergeBlock("C")};
    struct Row {
        const char* what;
        MergeEdit here;
        MergeEdit there;
        MergeEdit expected;                    // applied to base; ignored where questions are asked
        QList<std::pair<QString, Field>> asked; // block and field of each question
    };
    const QList<Row> rows = {
        {"changed here only", minutes("A", 30), none(), minutes("A", 30), {}},
        {"changed there only", none(), title("A", "Ben's"), title("A", "Ben's"), {}},
        {"different fields of one block", minutes("A", 30), title("A", "Ben's"),
         both(minutes("A", 30), title("A", "Ben's")), {}},
        {"both to the same value", minutes("A", 30), minutes("A", 30), minutes("A", 30), {}},
        {"both to different values", minutes("A", 30), minutes("A", 25), none(), {{"A", Field::duration}}},
        {"a field set back here while changed there", both(minutes("B", 40), minutes("B", 20)), minutes("B", 25),
         minutes("B", 25), {}},
        {"added here", added("N", 1), title("C", "Ben's"), both(added("N", 1), title("C", "Ben's")), {}},
        {"added there", minutes("A", 30), added("M", 3), both(minutes("A", 30), added("M", 3)), {}},
        {"added on both sides", added("N", 0), added("M", 3), both(added("N", 0), added("M", 4)), {}},
        {"removed here, untouched there", removed("B"), title("A", "Ben's"), both(removed("B"), title("A", "Ben's")),
         {}},
        {"removed there, untouched here", minutes("A", 30), removed("B"), both(removed("B"), minutes("A", 30)), {}},
        {"removed on both sides", removed("B"), removed("B"), removed("B"), {}},
        {"removed here, changed there", removed("B"), title("B", "Ben's"), none(), {{"B", Field::block}}},
        {"changed here, removed there", minutes("B", 30), removed("B"), none(), {{"B", Field::block}}},
        {"moved here, changed there", moved("C", 0), title("A", "Ben's"), both(moved("C", 0), title("A", "Ben's")),
         {}},
        {"moved there, changed here", minutes("A", 30), moved("A", 2), both(moved("A", 2), minutes("A", 30)), {}},
        {"two fields asked, in block order", both(minutes("C", 1), title("A", "Sam's")),
         both(minutes("C", 2), title("A", "Ben's")), none(), {{"A", Field::title}, {"C", Field::duration}}},
    };
    // Each row edits three separate copies of the base, so neither side sees the other's change
    // and the expected plan is built without calling the merge.
    for (const Row& row : rows) {
        MergeBlocks here = base, there = base, expected = base;
        row.here(here);
        row.there(there);
        row.expected(expected);
        const PlannerMerge::Result result = PlannerMerge::merge(base, here, there);
        QList<std::pair<QString, Field>> asked;
        for (const Question& q : result.questions)
            asked.append({q.blockID, q.field});
        // The lists are compared with their order, which is that of the blocks in the plan: A's
        // title comes before C's length although the edits touched C first.
        EXPECT_EQ(asked, row.asked) << row.what;
        if (row.asked.isEmpty()) {
            // The ids are compared before the whole blocks, so that a wrong order or a missing
            // block shows as a short list of ids.
            EXPECT_EQ(mergeIDs(result.blocks), mergeIDs(expected)) << row.what;
            EXPECT_EQ(result.blocks, expected) << row.what;
            // The merged plan takes the place of this side while the base stays the old one.
            // Changes taken over from the other side then count as made equally on both, so they
            // neither raise a question nor apply twice.
            EXPECT_EQ(PlannerMerge::merge(base, result.blocks, there).blocks, result.blocks)
                << row.what << ": merging again changes nothing";
        } else {
            EXPECT_EQ(result.blocks, here) << row.what << ": nothing is decided before the answer";
        }
    }
}

// The plan has one question of each kind: A's length differs (30 here, 25 there), and B was
// removed here but renamed there. An answer holds the question it was given for, values included,
// which lets a later merge tell whether it still fits.
TEST(PlannerMerge, AnswersSettleTheQuestionsTheyWereGivenFor) {
    const MergeBlocks base{mergeBlock("A"), mergeBlock("B")};
    MergeBlocks here = base, there = base;
    minutes("A", 30)(here);
    minutes("A", 25)(there);
    removed("B")(here);
    title("B", "Ben's")(there);
    const auto first = PlannerMerge::merge(base, here, there);
    ASSERT_EQ(first.questions.size(), 2);
    EXPECT_EQ(first.questions[0].here->durationMin, 30);
    EXPECT_EQ(first.questions[0].there->durationMin, 25);
    EXPECT_FALSE(first.questions[1].here) << "removed here";

    const QList<Answer> answers{{first.questions[0], Keep::there}, {first.questions[1], Keep::there}};
    const auto kept = PlannerMerge::merge(base, here, there, answers);
    ASSERT_TRUE(kept.questions.isEmpty());
    ASSERT_EQ(kept.blocks.size(), 2);
    EXPECT_EQ(kept.blocks[0].durationMin, 25);
    EXPECT_EQ(kept.blocks[1].title, "Ben's");
    // Keeping this side for B means keeping its removal, so one block is left, with A at 30.
    const auto mine =
        PlannerMerge::merge(base, here, there, {{first.questions[0], Keep::here}, {first.questions[1], Keep::here}});
    ASSERT_EQ(mine.blocks.size(), 1);
    EXPECT_EQ(mine.blocks[0].durationMin, 30);

    // The server changed again after the answer: the answer no longer fits and is asked anew.
    minutes("A", 15)(there);
    // A's answer was given when the other side held 25, and that side now holds 15, so the
    // question returns with the new value. B's answer still fits, which is why one question is
    // left and not two.
    const auto again = PlannerMerge::merge(base, here, there, answers);
    ASSERT_EQ(again.questions.size(), 1);
    EXPECT_EQ(again.questions[0].there->durationMin, 15);
}

// With no base, a block found on one side could be an addition or a removal by the other, so N and
// M both stay. A is on both sides with 30 and 25 minutes, which is asked. The answered plan puts
// the other side's M before this side's N.
TEST(PlannerMerge, WithoutABaseEveryDifferenceIsAskedAndNothingIsDropped) {
    MergeBlocks here{mergeBlock("A", 30), mergeBlock("N")};
    MergeBlocks there{mergeBlock("A", 25), mergeBlock("M")};
    const auto result = PlannerMerge::merge(std::nullopt, here, there);
    ASSERT_EQ(result.questions.size(), 1);
    EXPECT_EQ(result.questions[0].field, Field::duration);
    const auto answered = PlannerMerge::merge(std::nullopt, here, there, {{result.questions[0], Keep::here}});
    EXPECT_EQ(mergeIDs(answered.blocks), QStringList({"A", "M", "N"}));
}

// Unlike a merge, carrying raises no question: where both changed a field the snapshot wins, so B
// ends at 10 and not 25. A keeps the title given there and takes the snapshot's 30, since those
// are different fields.
TEST(PlannerMerge, AnEarlierSnapshotCarriedOntoTheServersPlanKeepsOnlyItsOwnDifferences) {
    const MergeBlocks base{mergeBlock("A"), mergeBlock("B")};
    MergeBlocks snapshot = base, there = base;
    minutes("A", 30)(snapshot);
    title("A", "Ben's")(there);
    minutes("B", 25)(there);
    minutes("B", 10)(snapshot);
    MergeBlocks expected = there;
    minutes("A", 30)(expected);
    minutes("B", 10)(expected);
    EXPECT_EQ(PlannerMerge::carry(base, snapshot, there), expected);
}
