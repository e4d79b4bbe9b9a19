// Commits, undo and redo, the block list and the edits of one block.
#include "planner/store/TrainingPlannerStore.h"

#include "planner/diagram/CourtSpace.h"

#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

namespace {

// Keeps the draft's history as whole snapshots and leads the block edits through one gate,
// commit(). A setter calls updateBlock(), which runs the edit on a copy of the list and hands it
// to commit(); there the old state goes on the undo list, redo is emptied and the draft is marked
// changed. onCommit reports each new step to the window's undo stack, whose commands call undo()
// and redo() here. After these the selection is moved to something that exists and, where
// possible, to the phase that changed.
constexpr qsizetype undoLimit = 100;

// Shared by focusCategoryChoices() and isFocusChoice(), so the choices offered and the IDs
// accepted by setFocusCategory() stay the same set.
bool isFocusGroup(const QString& group) {
    return group == QStringLiteral("SKILL") || group == QStringLiteral("SESSION_PART");
}

// One commit of the store on the window's undo stack. push() runs redo() at once; the
// commit has already happened then, so that first call does nothing.
class PlannerEditCommand : public QUndoCommand {
public:
    // The command holds the store weakly: commands left on the stack don't keep a closed plan
    // alive, and they do nothing once it is gone.
    explicit PlannerEditCommand(std::weak_ptr<TrainingPlannerStore> store)
        : QUndoCommand(QObject::tr("Edit")), m_store(std::move(store)) {}
    void undo() override {
        if (auto store = m_store.lock())
            store->undo();
    }
    void redo() override {
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        if (auto store = m_store.lock())
            store->redo();
    }

private:
    std::weak_ptr<TrainingPlannerStore> m_store;
    // True until push() has made its own redo() call; from then on each redo() reaches the store.
    bool m_pushed = true;
};

// An undo or redo that takes away the chosen block chooses the block now standing where it
// stood (the one before it when it was last), so the view stays at the change instead of
// going back to the first block.
void editsChooseNeighbourOfGone(TrainingPlannerStore& store, const TrainingPlannerStore::Blocks& before) {
    const std::optional<QString> chosen = store.selectedBlockID();
    if (!chosen)
        return;
    const TrainingPlannerStore::Blocks now = store.blocks();
    const auto has = [](const TrainingPlannerStore::Blocks& blocks, const QString& id) {
        return std::any_of(blocks.cbegin(), blocks.cend(), [&](const TrainingBlock& b) { return b.id == id; });
    };
    if (has(now, *chosen))
        return;
    // A chosen block that wasn't in the earlier list has no place to start from; repairSelection()
    // then picks the first block.
    const auto was = std::find_if(before.cbegin(), before.cend(), [&](const TrainingBlock& b) { return b.id == *chosen; });
    if (was == before.cend())
        return;
    // Several blocks can go at once, so the search runs on to the first survivor. With A, B, C, D
    // before, B chosen and only A and D left, it picks D.
    for (auto after = was + 1; after != before.cend(); ++after)
        if (has(now, after->id)) {
            store.selectBlock(after->id);
            return;
        }
    // Steps back before reading, so the vanished block itself is skipped and the very first block
    // is still tried.
    for (auto earlier = was; earlier != before.cbegin();)
        if (has(now, (--earlier)->id)) {
            store.selectBlock(earlier->id);
            return;
        }
}

} // namespace

// Works on the caller's copy of the draft. Call it before changing draft.current, or the snapshot
// would already hold the new state.
void TrainingPlannerStore::pushUndo(PlannerDraft& draft) {
    draft.undo.append(draft.current);
    // At the limit the oldest snapshots go first: the 101st step pushes out the first one.
    if (draft.undo.size() > undoLimit)
        draft.undo.remove(0, draft.undo.size() - undoLimit);
}

// Makes a new block list the current one. Calls with the same non-empty typingKey that follow each
// other directly share one undo step; an empty key always starts a new step.
void TrainingPlannerStore::commit(Blocks blocks, const QString& typingKey) {
    if (!canEdit())
        return;
    PlannerDraft draft = m_draft.value();
    // An edit without effect stops here, so it neither costs an undo step nor empties the redo
    // list.
    if (blocks == draft.current.blocks)
        return;
    // The key alone isn't enough: depth and result must also match the state the last typing
    // commit left. After an undo they differ, and typing on starts a new step.
    const bool continues = !typingKey.isEmpty() && m_typing && m_typing->key == typingKey &&
                           m_typing->undoDepth == draft.undo.size() && m_typing->result == draft.current.blocks;
    if (!continues)
        pushUndo(draft);
    // Redo snapshots continue from a state that this edit has left, so they go even when the edit
    // joins a typing run.
    draft.redo.clear();
    draft.current.blocks = std::move(blocks);
    if (typingKey.isEmpty())
        m_typing.reset();
    else
        m_typing = TypingRun{typingKey, draft.undo.size(), draft.current.blocks};
    m_draft = draft;
    markChanged();
    // Called once per new undo step, not per commit. A call for a continued typing run would put
    // more commands on the window's stack than there are snapshots here.
    if (!continues && onCommit)
        onCommit();
}

// Swaps whole snapshots: the current one moves to redo and the last one on the undo list takes its
// place. With editing off or nothing to undo, nothing changes.
void TrainingPlannerStore::undo() {
    PlannerDraft draft = m_draft.value();
    if (!canEdit() || draft.undo.isEmpty())
        return;
    const auto before = draft.current;
    draft.redo.append(draft.current);
    draft.current = draft.undo.takeLast();
    m_draft = draft;
    markChanged();
    // The order matters: the draft is already replaced, so the neighbour is sought among the
    // blocks that exist now. repairSelection() comes second, since it would otherwise fall back to
    // the first block at once.
    editsChooseNeighbourOfGone(*this, before.blocks);
    repairSelection();
    showChangedPhase(before);
}

// The mirror of undo(), with the same repair of the selection afterwards.
void TrainingPlannerStore::redo() {
    PlannerDraft draft = m_draft.value();
    if (!canEdit() || draft.redo.isEmpty())
        return;
    const auto before = draft.current;
    draft.undo.append(draft.current);
    draft.current = draft.redo.takeLast();
    m_draft = draft;
    markChanged();
    editsChooseNeighbourOfGone(*this, before.blocks);
    repairSelection();
    showChangedPhase(before);
}

// Switches to a changed phase when the undo or redo altered the selected block somewhere out of
// view. A block that wasn't there before has nothing to compare with, so its selection stays.
void TrainingPlannerStore::showChangedPhase(const PlannerContracts::Snapshot& before) {
    const auto block = selectedBlock();
    const auto chosen = selectedPhaseID();
    if (!block || !chosen)
        return;
    const auto was = std::find_if(before.blocks.cbegin(), before.blocks.cend(),
                                  [&](const TrainingBlock& b) { return b.id == block->id; });
    if (was == before.blocks.cend())
        return;
    const auto phaseIn = [](const TrainingBlock& b, const QString& id) -> std::optional<DrillContent::Phase> {
        for (const DrillContent::Phase& phase : b.drillContent.phases)
            if (phase.id == id)
                return phase;
        return std::nullopt;
    };
    // The phase shown changed (or went): what was undone shows already.
    if (phaseIn(*was, *chosen) != phaseIn(*block, *chosen))
        return;
    // Takes the first phase that differs or is new. If phase 1 is shown and undo puts back a
    // marker in phase 3, phase 3 gets selected; if an unseen phase merely vanished, the selection
    // stays.
    for (const DrillContent::Phase& phase : block->drillContent.phases)
        if (phaseIn(*was, phase.id) != phase) {
            setSelectedPhaseID(phase.id);
            return;
        }
}

// Replaces only a selection that no longer leads to anything. The block comes first because the
// phase is looked up inside it.
void TrainingPlannerStore::repairSelection() {
    const auto& blocks = m_draft.value().current.blocks;
    if (!selectedBlock())
        selectBlock(blocks.isEmpty() ? std::nullopt : std::optional<QString>(blocks.first().id));
    if (!selectedPhase()) {
        std::optional<QString> phase;
        if (const auto block = selectedBlock(); block && !block->drillContent.phases.isEmpty())
            phase = block->drillContent.phases.first().id;
        m_selectedPhaseID = phase;
    }
}

// A blank title counts as no title, and a real one loses its outer spaces. The commit comes before
// the selection, so that the selected ID is one the draft already holds.
void TrainingPlannerStore::addBlock(std::optional<QString> title) {
    if (!canEdit())
        return;
    if (title && title->trimmed().isEmpty())
        title.reset();
    else if (title)
        title = title->trimmed();
    const TrainingBlock block = TrainingBlock::make(title);
    Blocks blocks = m_draft.value().current.blocks;
    blocks.append(block);
    commit(blocks);
    selectBlock(block.id);
}

// Swaps two blocks and ignores a move past either end. There is no check for editing here because
// commit() makes it.
void TrainingPlannerStore::moveBlock(const QString& id, int by) {
    Blocks blocks = m_draft.value().current.blocks;
    const auto from = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.id == id; });
    if (from == blocks.end())
        return;
    const qsizetype index = from - blocks.begin();
    const qsizetype target = index + by;
    if (target < 0 || target >= blocks.size())
        return;
    blocks.swapItemsAt(index, target);
    commit(blocks);
}

void TrainingPlannerStore::moveBlock(const QString& id, const QString& relativeTo, bool after) {
    if (!canEdit() || id == relativeTo)
        return;
    Blocks blocks = m_draft.value().current.blocks;
    auto byID = [&blocks](const QString& wanted) {
        return std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.id == wanted; }) -
               blocks.begin();
    };
    const qsizetype from = byID(id);
    // Both IDs are checked before anything is taken out; a missing target found later would lose
    // the moved block.
    if (from == blocks.size() || byID(relativeTo) == blocks.size())
        return;
    const TrainingBlock moving = blocks.takeAt(from);
    // Looked up again because taking the block out shifts the ones behind it. Moving A after C in
    // A, B, C, D leaves B, C, D with C at 1; inserting at 2 gives B, C, A, D.
    const qsizetype other = byID(relativeTo);
    blocks.insert(after ? other + 1 : other, moving);
    commit(blocks);
}

void TrainingPlannerStore::deleteBlock(const QString& id) {
    Blocks blocks = m_draft.value().current.blocks;
    blocks.removeIf([&id](const TrainingBlock& b) { return b.id == id; });
    commit(blocks);
    repairSelection();
}

// Needs a store that is owned by a shared pointer, as weak_from_this() gives an empty pointer
// otherwise. A null stack ends the reporting.
void TrainingPlannerStore::bindUndoManager(QUndoStack* stack) {
    if (!stack) {
        onCommit = nullptr;
        return;
    }
    // QPointer turns null when the stack is destroyed, so a later commit skips the push.
    QPointer<QUndoStack> target(stack);
    std::weak_ptr<TrainingPlannerStore> weak = weak_from_this();
    onCommit = [target, weak] {
        // The stack takes ownership of the command.
        if (target && !weak.expired())
            target->push(new PlannerEditCommand(weak));
    };
}

// --- Edit paths ------------------------------------------------------------------------

void TrainingPlannerStore::updateBlock(const QString& id, const BlockEdit& edit, const QString& typingKey) {
    if (!canEdit())
        return;
    // The edit works on a copy of the list, so the draft stays untouched until commit() accepts
    // the result. An unknown ID commits nothing.
    Blocks blocks = m_draft.value().current.blocks;
    for (auto& block : blocks) {
        if (block.id == id) {
            edit(block);
            commit(blocks, typingKey);
            return;
        }
    }
}

// Passes no typing key, so each effective call is an undo step of its own.
void TrainingPlannerStore::updateSelectedBlock(const BlockEdit& edit) {
    if (const auto id = m_selectedBlockID.value())
        updateBlock(*id, edit);
}

// Runs a phase edit, such as the one from moveMarker(), on the phase with this ID in the selected
// block. No ID or an unknown one changes nothing.
void TrainingPlannerStore::updatePhase(const std::optional<QString>& phaseID, const PhaseEdit& edit) {
    updateSelectedBlock([&](TrainingBlock& block) {
        if (!phaseID)
            return;
        for (auto& phase : block.drillContent.phases) {
            if (phase.id == *phaseID) {
                edit(phase);
                return;
            }
        }
    });
}

// --- Block operations --------------------------------------------------------------------

void TrainingPlannerStore::setDuration(qint64 minutes, const QString& id, const QString& typingKey) {
    updateBlock(
        id,
        [minutes](TrainingBlock& block) {
            // Zero and less clear the duration, and larger values stop at 1440: 0 gives none, 90
            // stays 90, 2000 becomes 1440.
            block.durationMin = minutes <= 0 ? std::nullopt : std::optional<qint64>(std::min<qint64>(minutes, 1440));
        },
        typingKey);
}

// A title of spaces only clears the field. Any other is stored as given, outer spaces included,
// whereas addBlock() trims.
void TrainingPlannerStore::setTitle(const QString& title, const QString& id) {
    updateBlock(id, [&title](TrainingBlock& block) {
        block.title = title.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(title);
    });
}

// Only an empty text clears the field; spaces and line breaks are kept.
void TrainingPlannerStore::setText(const QString& text, TextField field, const QString& id) {
    updateBlock(id, [&](TrainingBlock& block) {
        auto& target = field == TextField::objective ? block.objective : block.notes;
        target = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    });
}

void TrainingPlannerStore::setFocusCategory(const std::optional<QString>& categoryID, const QString& id) {
    // No category is always accepted and clears the field; an ID that isn't among the loaded focus
    // categories is ignored.
    if (categoryID && !isFocusChoice(*categoryID))
        return;
    updateBlock(id, [&categoryID](TrainingBlock& block) { block.focusCategoryId = categoryID; });
}

void TrainingPlannerStore::setGroups(const QList<TrainingGroup>& groups, qint64 size, const QString& id) {
    const auto value = TrainingBlock::Groups::make(groups, size, now());
    updateBlock(id, [&value](TrainingBlock& block) { block.groups = value; });
}

void TrainingPlannerStore::setCourtMode(const QString& mode, const QString& id) {
    // The leading :: calls the free function; without it the name would mean this method.
    updateBlock(id, [&mode](TrainingBlock& block) { ::setCourtMode(block.drillContent, mode); });
}

void TrainingPlannerStore::setShowPositionOverlay(bool show, const QString& id) {
    updateBlock(id, [show](TrainingBlock& block) { block.drillContent.court.showPositionOverlay = show; });
}

std::optional<QString> TrainingPlannerStore::duplicateBlock(const QString& id) {
    if (!canEdit())
        return std::nullopt;
    Blocks blocks = m_draft.value().current.blocks;
    const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.id == id; });
    if (it == blocks.end())
        return std::nullopt;
    TrainingBlock copy = *it;
    // Only the block gets a new ID. Phases, slots and markers keep theirs, so those IDs are unique
    // within a block, not across the plan.
    copy.id = newDiagramID();
    // One place after the original: a copy of the block at index 1 goes to index 2.
    blocks.insert(it - blocks.begin() + 1, copy);
    commit(blocks);
    selectBlock(copy.id);
    return copy.id;
}

// Finds the category whatever its group. An ID that isn't in the loaded list gives nothing.
std::optional<PlannerContracts::DrillCategory> TrainingPlannerStore::focusCategory(const TrainingBlock& block) const {
    if (!block.focusCategoryId)
        return std::nullopt;
    for (const auto& category : m_categories.value())
        if (category.id == *block.focusCategoryId)
            return category;
    return std::nullopt;
}

QList<PlannerContracts::DrillCategory> TrainingPlannerStore::focusCategoryChoices() const {
    QList<PlannerContracts::DrillCategory> choices;
    for (const auto& category : m_categories.value())
        if (isFocusGroup(category.group))
            choices.append(category);
    return choices;
}

bool TrainingPlannerStore::isFocusChoice(const QString& categoryID) const {
    const auto categories = m_categories.value();
    return std::any_of(categories.begin(), categories.end(), [&](const auto& c) {
        return c.id == categoryID && isFocusGroup(c.group);
    });
}
