#pragma once
// Bringing two people's edits of one plan together before it is saved. The plan as this
// computer last read it from the server (the base), the plan as edited here and the plan
// the server holds now: whatever only one side changed is kept, block by block and field
// by field; where both changed the same field of the same block to different values, or
// one removed a block the other changed, the person saving is asked which to keep.
#include "planner/data/TrainingPlan.h"

#include <QList>
#include <optional>

namespace PlannerMerge {

// The parts of a block that are merged on their own; `block` is the block as a whole,
// asked about when one side removed it and the other changed it.
enum class Field { title, objective, duration, notes, diagram, players, focus, groups, libraryDrill, block };

struct Question {
    QString blockID;
    Field field = Field::block;
    std::optional<TrainingBlock> here;  // as edited on this computer; none: removed here
    std::optional<TrainingBlock> there; // as the server holds it; none: removed there
    bool operator==(const Question&) const = default;
};

enum class Keep { here, there };

struct Answer {
    Question question;
    Keep keep = Keep::here;
    bool operator==(const Answer&) const = default;
};

struct Result {
    QList<TrainingBlock> blocks; // where questions remain, the blocks as edited here
    QList<Question> questions;   // in the order of the blocks
};

// `base`: none when this computer never read the plan, so that every difference is asked.
// An answer settles a question only while both of its values are still the ones asked about.
Result merge(const std::optional<QList<TrainingBlock>>& base, const QList<TrainingBlock>& here,
             const QList<TrainingBlock>& there, const QList<Answer>& answers = {});
// An earlier snapshot of the history carried onto the server's plan, where it differs
// keeping its own values, so that undo and redo step through this person's edits only.
QList<TrainingBlock> carry(const std::optional<QList<TrainingBlock>>& base, const QList<TrainingBlock>& snapshot,
                           const QList<TrainingBlock>& there);

bool sameField(Field field, const TrainingBlock& a, const TrainingBlock& b);
void copyField(Field field, TrainingBlock& to, const TrainingBlock& from);

} // namespace PlannerMerge
