// Participants, categories and the drill library: reads, and the plan changes that go
// through the server and are merged into the draft.
#include "planner/store/TrainingPlannerStore.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"

#include <QJsonObject>

namespace {

// Loads participants, categories and library drills, and carries out the plan changes that the
// server makes itself. Each coroutine holds the store through self and, once the answer is there,
// compares the epoch to drop answers for a plan that has been replaced. Adding and swapping go
// through copyLibraryBlock(), which like pinBlock() first calls beginLibraryChange() to save open
// edits and mark the store busy. The answer is then merged into the draft and its base, which
// stands for what the server holds, and the busy mark is cleared.
struct LibraryCopyBody {
    QString libraryDrillId;
    static constexpr auto coding = coding::fields(coding::field("libraryDrillId", &LibraryCopyBody::libraryDrillId));
};

} // namespace

QCoro::Task<void> TrainingPlannerStore::loadParticipants() {
    if (m_suspended.value())
        co_return;
    // Keeps the store alive while the request is under way, even if its owner lets go of it
    // meanwhile.
    auto self = shared_from_this();
    const QUuid epoch = m_epoch;
    const QUuid request = QUuid::createUuid();
    // Marks this call as the newest; an older one still waiting sees a different ID and drops its
    // answer.
    m_participantRequest = request;
    m_loadingParticipants = true;
    PlannerContracts::Participants answer;
    std::exception_ptr failure;
    try {
        const QString path = planPath() + QStringLiteral("/participants?source=attending");
        answer = co_await m_api->get<PlannerContracts::Participants>(path);
    } catch (...) {
        // Kept for after the checks below, so that the failure of an outdated request shows no
        // error.
        failure = std::current_exception();
    }
    if (self->m_epoch == epoch && self->m_participantRequest == request) {
        if (!failure) {
            self->m_participants = answer.participants;
            self->m_participantError = std::nullopt;
        } else if (!isCancellation(failure)) {
            // A failure leaves the participants loaded before in place. A cancelled request shows
            // no text.
            self->m_participantError = self->failureText(failure);
        }
    }
    // Stands outside the epoch check on purpose: the newest request must end the loading state
    // even when its answer is dropped. An older request leaves the flag to the newer one.
    if (self->m_participantRequest == request)
        self->m_loadingParticipants = false;
}

// Guarded by the epoch alone, without a request ID. After a failure the earlier categories stay
// usable.
QCoro::Task<void> TrainingPlannerStore::loadCategories() {
    if (m_suspended.value())
        co_return;
    auto self = shared_from_this();
    const QUuid epoch = m_epoch;
    PlannerContracts::Categories answer;
    std::exception_ptr failure;
    try {
        const QString path = planPath() + QStringLiteral("/categories");
        answer = co_await m_api->get<PlannerContracts::Categories>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self->m_epoch != epoch)
        co_return;
    if (!failure) {
        self->m_categories = answer.categories;
        self->m_categoryError = std::nullopt;
    } else if (!isCancellation(failure)) {
        self->m_categoryError = self->failureText(failure);
    }
}

// Fills the store's shared search result. Only the newest search may write it.
QCoro::Task<void> TrainingPlannerStore::searchLibrary(PlannerContracts::LibraryQuery query) {
    if (m_suspended.value())
        co_return;
    auto self = shared_from_this();
    const QUuid epoch = m_epoch;
    const QUuid request = QUuid::createUuid();
    m_searchRequest = request;
    PlannerContracts::LibrarySearch answer;
    std::exception_ptr failure;
    try {
        const QString path = planPath() + QStringLiteral("/library/search") + query.queryString();
        answer = co_await m_api->get<PlannerContracts::LibrarySearch>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    // Answers can arrive out of order: if the first of two searches answers last, its ID no longer
    // matches and the second result stays.
    if (self->m_epoch != epoch || self->m_searchRequest != request)
        co_return;
    if (!failure) {
        self->m_librarySearch = answer;
        self->m_librarySearchError = std::nullopt;
    } else if (!isCancellation(failure)) {
        self->m_librarySearchError = self->failureText(failure);
    }
}

// Hands the result to the caller and leaves the shared one alone. It sets no request ID, so it
// neither displaces a running searchLibrary() nor another call of its own.
QCoro::Task<std::optional<PlannerContracts::LibrarySearch>>
TrainingPlannerStore::fetchLibrarySearch(PlannerContracts::LibraryQuery query) {
    if (m_suspended.value())
        co_return std::nullopt;
    auto self = shared_from_this();
    const QUuid epoch = m_epoch;
    PlannerContracts::LibrarySearch answer;
    std::exception_ptr failure;
    try {
        const QString path = planPath() + QStringLiteral("/library/search") + query.queryString();
        answer = co_await m_api->get<PlannerContracts::LibrarySearch>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self->m_epoch != epoch)
        co_return std::nullopt;
    if (failure) {
        // The failure text goes to the same field as that of searchLibrary(); the caller just gets
        // nothing.
        if (!isCancellation(failure))
            self->m_librarySearchError = self->failureText(failure);
        co_return std::nullopt;
    }
    co_return answer;
}

// Saves open edits first, because the server is about to work on the plan as it holds it. False
// means the store is no longer busy; after true the caller has to clear m_busy on every way out.
// The callers hold self, which also covers the wait in here.
QCoro::Task<bool> TrainingPlannerStore::beginLibraryChange() {
    m_busy = true;
    co_await saveNow();
    // Checked after the wait, as the store may have been suspended during the save.
    if (m_suspended.value()) {
        m_busy = false;
        co_return false;
    }
    // Still dirty means the save didn't get through, so the change is called off with the
    // connection text.
    if (m_draft.value().dirty) {
        m_operationError = connectionText();
        m_busy = false;
        co_return false;
    }
    co_return true;
}

// Copies a library drill into the plan on the server. Nothing when the change could not
// start, failed (its text shown unless cancelled) or a reload replaced the plan meanwhile;
// then the store is no longer busy. On success it stays busy for the caller's edit.
QCoro::Task<std::optional<PlannerContracts::CopiedBlock>> TrainingPlannerStore::copyLibraryBlock(QString libraryDrillID) {
    auto self = shared_from_this();
    const bool go = co_await beginLibraryChange();
    if (!go)
        co_return std::nullopt;
    // Taken after the save, so the comparison below covers the time of the request.
    const QUuid epoch = m_epoch;
    PlannerContracts::CopiedBlock answer;
    std::exception_ptr failure;
    try {
        const QString path = planPath() + QStringLiteral("/blocks/from-library");
        const LibraryCopyBody body{libraryDrillID};
        const QString method = QStringLiteral("POST");
        answer = co_await m_api->requestWith<PlannerContracts::CopiedBlock>(path, method, body);
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer belongs to a plan that is no longer shown, so it is dropped without an error
    // text.
    if (self->m_epoch != epoch) {
        self->m_busy = false;
        co_return std::nullopt;
    }
    if (failure) {
        if (!isCancellation(failure))
            self->m_operationError = self->failureText(failure);
        self->m_busy = false;
        co_return std::nullopt;
    }
    co_return std::optional<PlannerContracts::CopiedBlock>(answer);
}

// Appends the copied drill to the end of the plan and selects it. False means that nothing was
// added to the draft.
QCoro::Task<bool> TrainingPlannerStore::addBlockFromLibrary(QString libraryDrillID) {
    if (!canEdit())
        co_return false;
    auto self = shared_from_this();
    const std::optional<PlannerContracts::CopiedBlock> copied = co_await copyLibraryBlock(libraryDrillID);
    if (!copied)
        co_return false;
    const PlannerContracts::CopiedBlock answer = *copied;
    // Read after the wait, so the block is added to the draft as it stands now.
    PlannerDraft draft = self->m_draft.value();
    pushUndo(draft);
    draft.redo.clear();
    draft.current.blocks.append(answer.block);
    // The server has already added the block on its side, so base takes the same snapshot as
    // current and the new block isn't an unsaved change.
    draft.base = draft.current;
    self->m_draft = draft;
    ++self->m_revision;
    self->persistDraft();
    self->selectBlock(answer.block.id);
    self->m_operationError = std::nullopt;
    self->m_busy = false;
    co_return true;
}

// Puts a library drill in the place of a block. The server only appends the copy; the exchange
// happens in the draft and goes out as an ordinary change.
QCoro::Task<bool> TrainingPlannerStore::swapBlock(QString blockID, QString forLibraryDrill) {
    if (!canEdit())
        co_return false;
    const auto& blocks = m_draft.value().current.blocks;
    // Checked before the request, so that no copy is made on the server for a block that isn't
    // there.
    if (std::none_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.id == blockID; }))
        co_return false;
    auto self = shared_from_this();
    const std::optional<PlannerContracts::CopiedBlock> copied = co_await copyLibraryBlock(forLibraryDrill);
    if (!copied)
        co_return false;
    const PlannerContracts::CopiedBlock answer = *copied;
    PlannerDraft draft = self->m_draft.value();
    // The place is searched only now because the list may have changed during the wait; -1 means
    // the block is gone.
    qsizetype index = -1;
    for (qsizetype i = 0; i < draft.current.blocks.size(); ++i) {
        if (draft.current.blocks[i].id == blockID) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        self->m_busy = false;
        co_return false;
    }
    const TrainingBlock old = draft.current.blocks[index];
    TrainingBlock replacement = answer.block;
    // The plan's own duration wins: an old 20 stays 20 even if the drill says 15, and the 15
    // counts only when the old block had none. Focus category and groups always come from the old
    // block, the rest from the drill.
    replacement.durationMin = old.durationMin ? old.durationMin : answer.block.durationMin;
    replacement.focusCategoryId = old.focusCategoryId;
    replacement.groups = old.groups;
    // Describes the server's list after the copy. Swapping A for N in A, B gives a base of A, B, N
    // and a current list of N, B, and that difference is what remains to be saved.
    PlannerContracts::Snapshot serverHolds = draft.current;
    serverHolds.blocks.append(answer.block);
    draft.base = serverHolds;
    // Taken before the exchange, so undo brings the old block back.
    pushUndo(draft);
    draft.redo.clear();
    draft.current.blocks[index] = replacement;
    self->m_draft = draft;
    self->markChanged();
    // commit() isn't used here, since base has to change together with the list, so the new undo
    // step is reported by hand.
    if (self->onCommit)
        self->onCommit();
    // The replacement carries the ID of the server's copy, so a selection of the old block would
    // point to nothing.
    self->selectBlock(replacement.id);
    self->m_operationError = std::nullopt;
    self->m_busy = false;
    co_return true;
}

// Has the server store a block as a library drill and returns that drill. In the draft only the
// block's link to the drill changes, without an undo step.
QCoro::Task<std::optional<PlannerContracts::LibraryDrill>> TrainingPlannerStore::pinBlock(QString blockID) {
    if (!canEdit())
        co_return std::nullopt;
    const auto& blocks = m_draft.value().current.blocks;
    if (std::none_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.id == blockID; }))
        co_return std::nullopt;
    auto self = shared_from_this();
    const bool go = co_await beginLibraryChange();
    if (!go)
        co_return std::nullopt;
    const QUuid epoch = m_epoch;
    PlannerContracts::SavedDrill answer;
    std::exception_ptr failure;
    try {
        const QString path =
            QStringLiteral("training-blocks/") + MobileAPI::pathSegment(blockID) + QStringLiteral("/pin");
        const QString method = QStringLiteral("POST");
        answer = co_await m_api->request<PlannerContracts::SavedDrill>(path, method);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self->m_epoch != epoch) {
        self->m_busy = false;
        co_return std::nullopt;
    }
    if (failure) {
        if (!isCancellation(failure))
            self->m_operationError = self->failureText(failure);
        self->m_busy = false;
        co_return std::nullopt;
    }
    PlannerDraft draft = self->m_draft.value();
    for (auto& block : draft.current.blocks)
        if (block.id == blockID)
            block.sourceLibraryDrillId = answer.drill.id;
    // The link is entered in base as well; otherwise it would count as a difference from the
    // server, which supplied it.
    if (draft.base) {
        for (auto& block : draft.base->blocks) {
            if (block.id == blockID) {
                block.sourceLibraryDrillId = answer.drill.id;
                break;
            }
        }
    }
    self->m_draft = draft;
    // Stores the draft without markChanged(), as the link came from the server and isn't an edit.
    self->persistDraft();
    self->m_operationError = std::nullopt;
    self->m_busy = false;
    PlannerContracts::LibraryDrill drill = answer.drill;
    co_return drill;
}
