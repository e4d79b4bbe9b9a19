/*
 * Runs a three-way merge over the blocks, matching them by id. merge() and carry() share one
 * routine: it settles the blocks and their fields one by one, using sameField() to compare and
 * copyField() to take a value, and only then works out the running order. In merge(), a conflict
 * without a fitting answer becomes a question, and while one is open the result holds the blocks
 * as edited here. The caller asks, then calls merge() again with the answers; nothing is
 * remembered between calls. carry() settles conflicts for the snapshot and asks nothing.
 */
#include "planner/data/PlannerMerge.h"

#include <QHash>
#include <QSet>

namespace PlannerMerge {

namespace {

constexpr Field plannerMergeFields[] = {Field::title,   Field::objective, Field::duration,
                                        Field::notes,   Field::diagram,   Field::players,
                                        Field::focus,   Field::groups,    Field::libraryDrill};

// The pointer leads into the list passed in, so it holds only while that list lives unchanged.
// With a repeated id the first block counts.
const TrainingBlock* plannerMergeFind(const QList<TrainingBlock>& blocks, const QString& id) {
    for (const auto& block : blocks)
        if (block.id == id)
            return &block;
    return nullptr;
}

std::optional<TrainingBlock> plannerMergeCopy(const TrainingBlock* block) {
    return block ? std::optional<TrainingBlock>(*block) : std::nullopt;
}

// A missing side equals only another missing side. For a single field just that field is compared,
// so an answer about the title still holds after the notes of the same block have changed, while
// an answer about the whole block lapses with any change to it.
bool plannerMergeSameSide(Field field, const std::optional<TrainingBlock>& a, const std::optional<TrainingBlock>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return field == Field::block ? *a == *b : sameField(field, *a, *b);
}

// The answer given to a question with these values, if any.
std::optional<Keep> plannerMergeAnswer(const QList<Answer>& answers, const Question& question) {
    for (const Answer& answer : answers) {
        const Question& asked = answer.question;
        if (asked.blockID == question.blockID && asked.field == question.field &&
            plannerMergeSameSide(question.field, asked.here, question.here) &&
            plannerMergeSameSide(question.field, asked.there, question.there))
            return answer.keep;
    }
    return std::nullopt;
}

// The ids of `blocks` that are also in `among`, in the order of `blocks`.
QList<QString> plannerMergeCommonOrder(const QList<TrainingBlock>& blocks, const QSet<QString>& among) {
    QList<QString> ids;
    for (const auto& block : blocks)
        if (among.contains(block.id))
            ids.append(block.id);
    return ids;
}

QSet<QString> plannerMergeIDs(const QList<TrainingBlock>& blocks) {
    QSet<QString> ids;
    for (const auto& block : blocks)
        ids.insert(block.id);
    return ids;
}

// How the merged blocks follow each other: the order of the side that moved blocks (here
// when both did), with the blocks only the other side has after the block they follow there.
QList<QString> plannerMergeOrder(const QList<TrainingBlock>& base, const QList<TrainingBlock>& here,
                                 const QList<TrainingBlock>& there, const QSet<QString>& kept) {
    const QSet<QString> baseIDs = plannerMergeIDs(base);
    // A side has moved blocks when the ids it shares with the base come in another order there.
    // Added and removed blocks don't count: from base A B C, the side A X C has not moved
    // anything, while A C B has.
    const auto moved = [&](const QList<TrainingBlock>& side) {
        const QSet<QString> common = plannerMergeIDs(side) & baseIDs;
        return plannerMergeCommonOrder(side, common) != plannerMergeCommonOrder(base, common);
    };
    // The server's order leads only when it alone moved blocks.
    const bool hereFirst = moved(here) || !moved(there);
    const QList<TrainingBlock>& lead = hereFirst ? here : there;
    const QList<TrainingBlock>& follow = hereFirst ? there : here;
    QList<QString> order;
    for (const auto& block : lead)
        if (kept.contains(block.id))
            order.append(block.id);
    for (qsizetype i = 0; i < follow.size(); ++i) {
        const QString& id = follow[i].id;
        if (!kept.contains(id) || order.contains(id))
            continue;
        qsizetype at = 0;
        // Walks back to the nearest earlier block that is already placed. With A B leading and A X
        // Y B following, X goes after A and then Y after X, giving A X Y B. A block with no placed
        // predecessor goes to the front.
        for (qsizetype j = i - 1; j >= 0; --j)
            if (const qsizetype found = order.indexOf(follow[j].id); found >= 0) {
                at = found + 1;
                break;
            }
        order.insert(at, id);
    }
    return order;
}

Result plannerMergeRun(const std::optional<QList<TrainingBlock>>& baseList, const QList<TrainingBlock>& here,
                       const QList<TrainingBlock>& there, const QList<Answer>& answers, bool ask) {
    const QList<TrainingBlock> base = baseList.value_or(QList<TrainingBlock>());
    Result result;
    QHash<QString, TrainingBlock> merged;
    QList<QString> seen;
    for (const auto* side : {&base, &here, &there})
        for (const auto& block : *side)
            if (!seen.contains(block.id))
                seen.append(block.id);
    // Settles one question: the kept value, or here's while it waits for its answer.
    const auto decide = [&](const Question& question) -> Keep {
        // Without asking, this side wins each conflict, so no question is recorded and the early
        // return further down isn't taken.
        if (!ask)
            return Keep::here;
        if (const auto keep = plannerMergeAnswer(answers, question))
            return *keep;
        result.questions.append(question);
        return Keep::here;
    };
    for (const QString& id : seen) {
        const TrainingBlock* b = plannerMergeFind(base, id);
        const TrainingBlock* h = plannerMergeFind(here, id);
        const TrainingBlock* t = plannerMergeFind(there, id);
        // Removed on both sides: the block is dropped without a question.
        if (!h && !t)
            continue;
        if (!h || !t) {
            // Only one side has it: added there or here, or removed by the other side.
            const TrainingBlock* present = h ? h : t;
            // Not in the base, so the block was added by the side that has it. If it is in the
            // base and unchanged since, the other side's removal stands and nothing is inserted.
            if (!b) {
                merged.insert(id, *present);
            } else if (!(*present == *b)) {
                const Question question{id, Field::block, plannerMergeCopy(h), plannerMergeCopy(t)};
                const Keep keep = decide(question);
                // The chosen side may be the one that removed the block; its pointer is then null
                // and the block stays out of the merged plan.
                if (const TrainingBlock* chosen = keep == Keep::here ? h : t)
                    merged.insert(id, *chosen);
            }
            continue;
        }
        // Starts from the server's block, so the loop only has to copy what is kept from here. A
        // field of TrainingBlock missing from plannerMergeFields would silently take the server's
        // value.
        TrainingBlock block = *t;
        for (Field field : plannerMergeFields) {
            // Equal on both sides, or unchanged here: the server's value already in `block` is
            // right. Without a base block neither side can be shown to be unchanged, so each
            // differing field goes on to decide().
            if (sameField(field, *h, *t) || (b && sameField(field, *h, *b)))
                continue;
            if (b && sameField(field, *t, *b)) {
                copyField(field, block, *h);
                continue;
            }
            // Both changed it. With a base duration of 10, 15 here and 20 there is asked about; 15
            // here and 10 there was settled above as 15.
            const Question question{id, field, *h, *t};
            if (decide(question) == Keep::here)
                copyField(field, block, *h);
        }
        merged.insert(id, block);
    }
    // A half-settled merge is not handed out: the fields merged so far are discarded and worked
    // out again on the next call.
    if (!result.questions.isEmpty()) {
        result.blocks = here;
        return result;
    }
    QSet<QString> kept;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
        kept.insert(it.key());
    // `merged` is a hash without an order of its own, so the running order comes from the lists.
    // Each kept id stands in at least one side's list and thus finds its place.
    for (const QString& id : plannerMergeOrder(base, here, there, kept))
        result.blocks.append(merged.value(id));
    return result;
}

} // namespace

bool sameField(Field field, const TrainingBlock& a, const TrainingBlock& b) {
    switch (field) {
    case Field::title: return a.title == b.title;
    case Field::objective: return a.objective == b.objective;
    case Field::duration: return a.durationMin == b.durationMin;
    case Field::notes: return a.notes == b.notes;
    case Field::diagram: return a.drillContent == b.drillContent;
    case Field::players: return a.playerAssignments == b.playerAssignments;
    case Field::focus: return a.focusCategoryId == b.focusCategoryId;
    case Field::groups: return a.groups == b.groups;
    case Field::libraryDrill: return a.sourceLibraryDrillId == b.sourceLibraryDrillId;
    case Field::block: return a == b;
    }
    return false;
}

// Has to cover the same fields as sameField(): a field compared there but not copied here would
// lose this side's edit in the merge.
void copyField(Field field, TrainingBlock& to, const TrainingBlock& from) {
    switch (field) {
    case Field::title: to.title = from.title; return;
    case Field::objective: to.objective = from.objective; return;
    case Field::duration: to.durationMin = from.durationMin; return;
    case Field::notes: to.notes = from.notes; return;
    case Field::diagram: to.drillContent = from.drillContent; return;
    case Field::players: to.playerAssignments = from.playerAssignments; return;
    case Field::focus: to.focusCategoryId = from.focusCategoryId; return;
    case Field::groups: to.groups = from.groups; return;
    case Field::libraryDrill: to.sourceLibraryDrillId = from.sourceLibraryDrillId; return;
    case Field::block: to = from; return;
    }
}

Result merge(const std::optional<QList<TrainingBlock>>& base, const QList<TrainingBlock>& here,
             const QList<TrainingBlock>& there, const QList<Answer>& answers) {
    return plannerMergeRun(base, here, there, answers, true);
}

// With a base title "A", "B" in the snapshot and "C" on the server, the result has "B"; notes that
// only the server changed come from the server. A block the snapshot lacks but the base has stays
// removed, even if the server changed it.
QList<TrainingBlock> carry(const std::optional<QList<TrainingBlock>>& base, const QList<TrainingBlock>& snapshot,
                           const QList<TrainingBlock>& there) {
    return plannerMergeRun(base, snapshot, there, {}, false).blocks;
}

} // namespace PlannerMerge
