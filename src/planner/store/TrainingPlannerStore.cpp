// State, loading, the device draft, saving and retries.
#include "planner/store/TrainingPlannerStore.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "api/contracts/RetryableError.h"
#include "base/async/Sleep.h"
#include "planner/data/PlannerText.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

// Holds one training's plan and keeps three copies of it in step: the one in memory, the draft on
// the device and the plan on the server. Loading reads the server and lays a stored draft over it.
// Each marked change is written to the device and starts a delayed save, which reads the server
// again, merges, sends the whole plan and repeats while edits remain unsent. After a request, the
// coroutines compare m_epoch with the value they started with, since suspend() replaces it and so
// makes late answers void; m_revision tells a save whether the plan was edited while it was being
// sent.
const QString conflictText = QStringLiteral(
    "This plan changed on the server while you had unsynced edits. Retry sync to keep your version.");

const QString mergeWaitText = QString::fromUtf8(
    "Someone else changed this plan while you edited it. Choose which changes to keep, then it is saved.");

// Drops the last reference from the event loop, never inside a coroutine the store owns.
void releaseLater(std::shared_ptr<TrainingPlannerStore> store) {
    // The timer's lambda owns the pointer, so the store can be destroyed only once control is back
    // in the event loop. Dropped inside the coroutine, a last reference would destroy m_inFlight
    // and m_saveTasks while the task they hold is still running.
    if (store)
        QTimer::singleShot(0, [store = std::move(store)] {});
}

} // namespace

// The constructor is private, so this is the way to get a store. The shared_ptr must exist before
// any loading or saving, because those use shared_from_this() and weak_from_this().
std::shared_ptr<TrainingPlannerStore> TrainingPlannerStore::make(QString eventID, QString teamID, MobileAPI* api,
                                                                 std::shared_ptr<PlannerDraftStorage> storage,
                                                                 std::function<void()> onSessionExpired) {
    return std::shared_ptr<TrainingPlannerStore>(new TrainingPlannerStore(
        std::move(eventID), std::move(teamID), api, std::move(storage), std::move(onSessionExpired)));
}

TrainingPlannerStore::TrainingPlannerStore(QString eventID, QString teamID, MobileAPI* api,
                                           std::shared_ptr<PlannerDraftStorage> storage,
                                           std::function<void()> onSessionExpired)
    : m_eventID(std::move(eventID)), m_teamID(std::move(teamID)), m_api(api),
      m_storage(std::move(storage)), m_onSessionExpired(std::move(onSessionExpired)) {
    // scheduleSave() copies this function into each wait, so a replacement applies to waits
    // scheduled afterwards and not to one already sleeping.
    sleep = [](std::chrono::milliseconds duration, CancellationToken token) {
        return sleepFor(duration, std::move(token));
    };
    now = [] { return QDateTime::currentDateTimeUtc(); };
}

TrainingPlannerStore::~TrainingPlannerStore() {
    // No save can be running at this point, as performSave() holds a shared_ptr to the store until
    // it ends. What may remain is a sleeping wait, which holds the store weakly.
    m_saveWait.cancel();
    // The disk refused the last write: tried once more as the planner goes (the writer
    // finishes it before the program ends), so what is only in memory is not lost.
    if (m_localError.value())
        m_storage->saveInBackground(m_draft.value(), [](std::exception_ptr) {});
}

namespace {

// The plan quoted by its name, or "this plan".
QString trainingPlannerStorePlan(const QString& planName) {
    // The name is trimmed for the test as well as for the quote, so a name made of spaces also
    // becomes "this plan".
    return planName.trimmed().isEmpty() ? QStringLiteral("this plan")
                                        : QString::fromUtf8("“") + planName.trimmed() + QString::fromUtf8("”");
}

// Where a file set aside lies: the drafts' names are long codes of the server, account, team
// and training that say nothing to a person, so the folder is named in full and the file by
// the end of its name, which holds when it was set aside.
QString trainingPlannerStoreWhere(const QString& keptAt) {
    const QFileInfo kept(keptAt);
    const QString name = kept.fileName();
    // The tail shown starts at the marker itself: "abc.damaged-7" is described as ending in
    // “.damaged-7”. A name without the marker is shown whole.
    const qsizetype mark = name.indexOf(QLatin1String(".damaged-"));
    const QString folder = QString::fromUtf8("the folder “") + QDir::toNativeSeparators(kept.absolutePath()) +
                           QString::fromUtf8("”");
    if (mark < 0)
        return folder + QString::fromUtf8(" as “") + name + QString::fromUtf8("”");
    return folder + QString::fromUtf8(", in the file whose name ends in “") + name.mid(mark) +
           QString::fromUtf8("”");
}

} // namespace

QString TrainingPlannerStore::journalSetAsideText(const PlannerJournalSetAside& aside, const QString& planName) {
    const QString plan = trainingPlannerStorePlan(planName);
    // The counts are given only when some changes were lost and some survived: lost 2 of total 5
    // reads "its last 2 of 5". With 0 lost, or 5 of 5, the numbers would say nothing useful, so
    // the general sentence is used.
    const QString what =
        aside.lost > 0 && aside.total > aside.lost
            ? QString::fromUtf8("Part of %1 saved on this computer couldn’t be read: its last %2 of %3 saved "
                                "changes are missing, so what was typed last may be gone from it.")
                  .arg(plan)
                  .arg(aside.lost)
                  .arg(aside.total)
            : QString::fromUtf8("Part of %1 saved on this computer couldn’t be read, so what was typed last "
                                "may be gone from it.")
                  .arg(plan);
    return what + QString::fromUtf8(" The part that couldn’t be read was set aside in ") +
           trainingPlannerStoreWhere(aside.keptAt) + u'.';
}

QString TrainingPlannerStore::draftSetAsideText(const QString& keptAt, const QString& planName) {
    return QString::fromUtf8("The local draft of %1 couldn’t be read. It was set aside in ")
               .arg(trainingPlannerStorePlan(planName)) +
           trainingPlannerStoreWhere(keptAt) +
           QStringLiteral(". The plan from the server is shown, and your next change is saved on this device again.");
}

QString TrainingPlannerStore::connectionText() {
    return QStringLiteral(
        "The library needs a connection. Your plan is saved on this device; try again when you’re online.");
}

// --- Derived ---------------------------------------------------------------------------

TrainingPlannerStore::Blocks TrainingPlannerStore::serverBlocks() const {
    const PlannerDraft& draft = m_draft.value();
    // With nothing waiting to be sent, the current blocks are what the server last gave, so they
    // stand for its plan.
    if (!draft.dirty)
        return draft.current.blocks;
    // The last read counts only while the draft still rests on the base it was read against. If
    // base A met a server plan B that couldn't be merged, B is returned; once a save moves the
    // base to C, the note about B no longer matches and C is returned below.
    const std::optional<ServerRead>& read = m_serverRead.value();
    if (read && read->base == draft.base)
        return read->blocks;
    return draft.base ? draft.base->blocks : draft.current.blocks;
}

bool TrainingPlannerStore::canEdit() const {
    // A person who can't manage the plan is also in the running view, because loading sets
    // m_isRunning from the same answer. For a manager, leaving that view restores editing,
    // provided the store is neither busy nor suspended.
    return m_canManage.value() && !m_isRunning.value() && !m_busy.value() && !m_suspended.value();
}

std::optional<TrainingBlock> TrainingPlannerStore::selectedBlock() const {
    const auto id = m_selectedBlockID.value();
    if (!id)
        return std::nullopt;
    // The block is looked up by ID on each call and returned as a copy. An ID whose block has left
    // the plan gives nothing, and changing the copy doesn't change the draft.
    for (const auto& block : m_draft.value().current.blocks)
        if (block.id == *id)
            return block;
    return std::nullopt;
}

std::optional<DrillContent::Phase> TrainingPlannerStore::selectedPhase() const {
    const auto phaseID = m_selectedPhaseID.value();
    const auto block = selectedBlock();
    // The phase is searched for inside the selected block alone, so a phase ID left over from
    // another block gives nothing.
    if (!phaseID || !block)
        return std::nullopt;
    for (const auto& phase : block->drillContent.phases)
        if (phase.id == *phaseID)
            return phase;
    return std::nullopt;
}

qint64 TrainingPlannerStore::totalMinutes() const {
    qint64 total = 0;
    // A block without a length counts as 0: lengths of 30, none and 15 give 45.
    for (const auto& block : m_draft.value().current.blocks)
        total += block.durationMin.value_or(0);
    return total;
}

QString TrainingPlannerStore::planPath() const {
    // This can throw, which is why the coroutines call it inside the same try block as their
    // request: a bad identifier then takes the ordinary failure path.
    return QStringLiteral("events/") + MobileAPI::pathSegment(m_eventID) + QStringLiteral("/training-plan");
}

QString TrainingPlannerStore::saveStatusText() const {
    // The order of the tests matters. A dirty draft that the disk refused exists only in memory,
    // so it outranks any sync state. With a clean draft the local error is passed over, as the
    // server has the plan. Pending and syncing both read "Saved", because the edit has already
    // been handed to the device draft.
    const bool dirty = m_draft.value().dirty;
    if (dirty && m_localError.value())
        return QStringLiteral("Not saved");
    if (m_saveState.value() == SaveState::failed)
        return QStringLiteral("Not synced");
    if (m_saveState.value() == SaveState::offline)
        return QStringLiteral("Saved on this device");
    return QStringLiteral("Saved");
}

bool TrainingPlannerStore::saveFailed() const {
    // Offline doesn't count as failed, since a retry is scheduled for it. A local error counts
    // only while there are unsent edits to lose.
    return m_draft.value().dirty && (m_saveState.value() == SaveState::failed || m_localError.value().has_value());
}

PlannerExitStep TrainingPlannerStore::exitStep() const {
    // The check of m_canManage is needed because viewers stay in the running view; without it they
    // would be told to stop running and could not simply leave.
    if (m_isRunning.value() && m_canManage.value())
        return PlannerExitStep::stopRunning;
    // Unsynced edits alone don't hold anyone back, because the device draft keeps them.
    // Confirmation is asked for when that draft couldn't be written either.
    if (m_draft.value().dirty && m_localError.value())
        return PlannerExitStep::confirmUnsaved;
    return PlannerExitStep::leave;
}

QString TrainingPlannerStore::failureText(std::exception_ptr failure) {
    try {
        // The failure is rethrown to learn its type, so it must not be null. Other exception types
        // are swallowed here and still get their text below. runReload() calls this method just
        // for the session callback and drops the text.
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.kind() == APIError::Kind::sessionExpired && m_onSessionExpired)
            m_onSessionExpired();
    } catch (...) {
    }
    return APIError::userMessage(failure);
}

void TrainingPlannerStore::selectBlock(std::optional<QString> id) {
    // The ID is stored first because selectedBlock() reads it. The first phase of the new block is
    // then chosen, or none when the block has no phases or isn't found, and the marker is cleared
    // because it belonged to the earlier selection.
    m_selectedBlockID = id;
    std::optional<QString> phase;
    if (const auto block = selectedBlock(); block && !block->drillContent.phases.isEmpty())
        phase = block->drillContent.phases.first().id;
    m_selectedPhaseID = phase;
    m_selectedMarkerID = std::nullopt;
}

// --- Loading ---------------------------------------------------------------------------

QCoro::Task<void> TrainingPlannerStore::load() {
    // A second call during a load returns at once and doesn't wait for the first. After a failed
    // load m_loaded is still false, so calling again tries again.
    if (m_loading.value() || m_loaded.value() || m_suspended.value())
        co_return;
    // Named: g++ 12 may destroy a temporary passed straight to a coroutine twice.
    std::shared_ptr<TrainingPlannerStore> self = shared_from_this();
    co_await runLoad(self);
}

QCoro::Task<void> TrainingPlannerStore::runLoad(std::shared_ptr<TrainingPlannerStore> self) {
    self->m_loading = true;
    self->m_error = std::nullopt;
    // Taken before the wait and compared after it: a different value means suspend() ran in
    // between, and the answer must not touch the draft.
    const QUuid epoch = self->m_epoch;
    PlannerContracts::Plan answer;
    std::exception_ptr failure;
    try {
        const QString path = self->planPath();
        answer = co_await self->m_api->get<PlannerContracts::Plan>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer without a plan is valid and means an empty one. A plan of another team is turned
    // into an access failure before anything of it is stored.
    if (!failure && answer.plan && answer.plan->teamId != self->m_teamID)
        failure = std::make_exception_ptr(APIError::accessDenied());
    if (failure) {
        // A cancelled read or one overtaken by suspend() shows nothing.
        if (self->m_epoch == epoch && !isCancellation(failure))
            self->m_error = self->failureText(failure);
        self->m_loading = false;
        releaseLater(std::move(self));
        co_return;
    }
    // The request succeeded but the store was suspended meanwhile. m_loaded stays false and the
    // draft untouched, and just the loading flag is taken back.
    if (self->m_epoch != epoch) {
        self->m_loading = false;
        releaseLater(std::move(self));
        co_return;
    }

    self->m_canManage = answer.canManage;
    PlannerContracts::Snapshot server;
    if (answer.plan)
        server.blocks = answer.plan->blocks;
    // The starting point is a clean draft whose current plan and base are both the server's, with
    // no history. The branches below replace it or add to it, so a stored draft that can't be used
    // leaves a valid plan.
    PlannerDraft draft;
    draft.current = server;
    draft.base = server;
    if (answer.canManage) {
        try {
            auto stored = self->m_storage->load();
            // Asked after load(), which can return a usable draft although some of its recorded
            // changes were unreadable. The folder is set before the notice because setting the
            // notice signals the change, and a listener may read both.
            if (const auto aside = self->m_storage->journalSetAside()) {
                self->m_draftNoticeFolder = QFileInfo(aside->keptAt).absolutePath();
                self->m_draftNotice = journalSetAsideText(*aside, self->planName);
            }
            if (stored) {
                // Unsent edits win over the server's copy. The stored draft is taken whole, with
                // its own older base, and that base is what later shows whether the server has
                // moved on.
                if (stored->dirty) {
                    draft = *stored;
                } else if (stored->current == server) {
                    // The stored plan equals the server's, so its undo and redo steps still fit.
                    // When the two differ and the case below doesn't apply either, the history is
                    // dropped.
                    draft.undo = stored->undo;
                    draft.redo = stored->redo;
                } else if (server.blocks.size() > stored->current.blocks.size() &&
                           server.blocks.first(stored->current.blocks.size()) == stored->current.blocks) {
                    // Blocks copied from the library reached the server, and the program ended
                    // before this computer kept the plan with them: the history goes on from the
                    // plan it held, which one undo brings back.
                    draft.undo = stored->undo;
                    // With [A, B] stored and [A, B, C] on the server, the current plan is set back
                    // to [A, B] for a moment so that pushUndo() records it, and then becomes [A,
                    // B, C]. The stored redo steps are not taken over.
                    draft.current = stored->current;
                    pushUndo(draft);
                    draft.current = server;
                }
            }
        } catch (const PlannerDraftSetAside& aside) {
            self->m_draftNoticeFolder = QFileInfo(aside.keptAt).absolutePath();
            self->m_draftNotice = draftSetAsideText(aside.keptAt, self->planName);
        } catch (...) {
            // The server's plan is still shown after this failure; the message tells that the
            // device copy was not used. A later successful draft write clears it.
            self->m_localError =
                QStringLiteral("The local draft couldn’t be read. ") + APIError::userMessage(std::current_exception());
        }
    }
    // The draft must be in place before noteServerRead(), which records the draft's base together
    // with the blocks read.
    self->m_draft = draft;
    self->noteServerRead(server.blocks);
    self->m_loaded = true;
    self->m_isRunning = !answer.canManage;
    const auto& blocks = draft.current.blocks;
    self->selectBlock(blocks.isEmpty() ? std::nullopt : std::optional<QString>(blocks.first().id));
    self->m_saveState = draft.dirty ? SaveState::pending : SaveState::saved;
    // Stored edits are sent at once if the server still holds the plan they were made on.
    // Otherwise nothing is scheduled: the state shows a conflict, and the next save, started by a
    // retry or a further edit, does the merge.
    if (draft.dirty) {
        if (draft.base && *draft.base == server) {
            self->scheduleSave(std::chrono::milliseconds(0));
        } else {
            self->m_saveState = SaveState::failed;
            self->m_syncError = conflictText;
        }
    }
    self->m_loading = false;
    releaseLater(std::move(self));
}

QCoro::Task<void> TrainingPlannerStore::reload() {
    if (m_suspended.value() || m_loading.value() || m_reloading)
        co_return;
    // Named: g++ 12 may destroy a temporary passed straight to a coroutine twice.
    std::shared_ptr<TrainingPlannerStore> self = shared_from_this();
    // Refresh doubles as a retry here: after a failed first load it runs the full load, with the
    // device draft and the selection.
    if (!m_loaded.value()) {
        co_await runLoad(self);
        co_return;
    }
    co_await runReload(self);
}

QCoro::Task<void> TrainingPlannerStore::runReload(std::shared_ptr<TrainingPlannerStore> self) {
    self->m_reloading = true;
    const QUuid epoch = self->m_epoch;
    // Kept so that a save finishing during the read can be noticed: a successful save replaces the
    // base, and this older answer must then not be laid over it.
    const std::optional<PlannerContracts::Snapshot> base = self->m_draft.value().base;
    PlannerContracts::Plan answer;
    std::exception_ptr failure;
    try {
        const QString path = self->planPath();
        answer = co_await self->m_api->get<PlannerContracts::Plan>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before any of the exits below, so that a failed or overtaken refresh doesn't block
    // the next one.
    self->m_reloading = false;
    if (self->m_epoch != epoch) {
        releaseLater(std::move(self));
        co_return;
    }
    if (!failure && answer.plan && (answer.plan->teamId != self->m_teamID || answer.plan->eventId != self->m_eventID))
        failure = std::make_exception_ptr(APIError::invalidResponse());
    if (failure) {
        // The plan shown stays; an expired session still ends.
        if (!isCancellation(failure))
            self->failureText(failure);
        releaseLater(std::move(self));
        co_return;
    }
    // A save that ran or runs meanwhile reads the server after this read did, and a save
    // waiting for answers carries them: either knows better than this answer.
    const bool overtaken = self->m_inFlight.isRunning() || self->m_draft.value().base != base ||
                           !self->m_mergeQuestions.value().isEmpty() || !self->m_mergeAnswers.isEmpty();
    // followServer() may move the base, so the read is noted after it. If the merge is refused,
    // the base stays and the note pairs it with the newer blocks, which is how serverBlocks() can
    // still show them.
    if (!overtaken) {
        const QList<TrainingBlock> server = answer.plan ? answer.plan->blocks : QList<TrainingBlock>();
        self->followServer(server);
        self->noteServerRead(server);
    }
    releaseLater(std::move(self));
}

bool TrainingPlannerStore::followServer(const QList<TrainingBlock>& server) {
    const PlannerDraft draft = m_draft.value();
    const std::optional<QList<TrainingBlock>> base =
        draft.base ? std::optional<QList<TrainingBlock>>(draft.base->blocks) : std::nullopt;
    // The server holds what the draft already rests on, so edits, history and selection are left
    // alone.
    if (base && *base == server)
        return true;
    if (!m_canManage.value()) {
        // Nothing is edited here and no draft is kept on the device: the server's plan is the plan.
        PlannerDraft next = draft;
        // Current plan and base move together and the dirty flag isn't touched. The selection is
        // repaired afterwards because the selected block may be missing from the new plan.
        next.current = PlannerContracts::Snapshot{server};
        next.base = next.current;
        m_draft = next;
        repairSelection();
        return true;
    }
    // Where both changed the same thing, the draft stays as it is: the next save asks which to keep.
    if (!PlannerMerge::merge(base, draft.current.blocks, server).questions.isEmpty())
        return false;
    // mergeOnto() publishes the questions it finds, so it is reached only after the trial merge
    // above found none. A refresh therefore doesn't put questions on the screen; that is left to
    // the save.
    return mergeOnto(server);
}

// --- The device draft ------------------------------------------------------------------

void TrainingPlannerStore::persistDraft() {
    // The whole draft, undo history included, is encoded and written off this thread;
    // only the answer of the latest write counts.
    const PlannerDraft draft = m_draft.value();
    // Numbers the writes so that answers can be told apart: if write 8 was handed over before the
    // failure of write 7 comes back, that failure is ignored, as write 8 carries the newer draft.
    // The QPointer lets a write outlive the store, and its answer is then dropped.
    const quint64 write = ++m_draftWrite;
    const bool dirty = draft.dirty;
    QPointer<TrainingPlannerStore> self(this);
    m_storage->saveInBackground(draft, [self, write, dirty](std::exception_ptr failure) {
        if (self && self->m_draftWrite == write)
            self->draftWritten(dirty, failure);
    });
}

void TrainingPlannerStore::draftWritten(bool dirty, std::exception_ptr failure) {
    // Success clears any local error, including the one set when the stored draft couldn't be
    // read.
    if (!failure) {
        m_localError = std::nullopt;
        return;
    }
    // The wording follows the draft as it was when handed over, not as it is now: unsent edits are
    // at risk in one case, just the undo history in the other.
    const QString first = dirty ? QStringLiteral("Changes are only in memory. Keep the planner open until saved.")
                                : QStringLiteral("The plan is saved on the server, but undo history couldn’t be "
                                                 "saved on this device.");
    m_localError = first + QLatin1Char(' ') + APIError::userMessage(failure);
}

void TrainingPlannerStore::markChanged() {
    // Raised before anything else, so that a save whose request is on its way sees that the plan
    // it sent is no longer the latest and goes round again.
    ++m_revision;
    PlannerDraft draft = m_draft.value();
    draft.dirty = true;
    m_draft = draft;
    // Offline stays on display while someone keeps typing; otherwise the status would lose it with
    // each keystroke though the server is still out of reach.
    if (m_saveState.value() != SaveState::offline)
        m_saveState = SaveState::pending;
    persistDraft();
    // A fresh edit starts the retry pauses over, and the call below replaces a waiting retry with
    // the short autosave delay.
    m_retryAttempt = 0;
    scheduleSave(autosaveDelay);
}

// --- Saving ----------------------------------------------------------------------------

void TrainingPlannerStore::scheduleSave(std::chrono::milliseconds delay) {
    // At most one wait counts at a time, so a run of quick edits ends in one save after the last
    // of them. A cancelled source can't be used again, hence the new one.
    m_saveWait.cancel();
    m_saveWait = CancellationSource();
    // Each wait gets its own flag. A cancelled wait that ends late clears its own and can't mark
    // the newer wait as finished.
    auto waiting = std::make_shared<bool>(true);
    m_saveWaiting = waiting;
    // The waiting task holds the store weakly: a dropped store never saves.
    std::weak_ptr<TrainingPlannerStore> weak = weak_from_this();
    Sleeper wait = sleep;
    CancellationToken token = m_saveWait.token();
    m_saveTasks.keep(waitAndSave(weak, wait, delay, token, waiting));
}

void TrainingPlannerStore::cancelAutosave() {
    // This stops a sleeping autosave or retry. A save that is already talking to the server goes
    // on.
    m_saveWait.cancel();
}

bool TrainingPlannerStore::hasPendingAutosave() const {
    // False in three cases: nothing was ever scheduled, the sleep has ended, or the wait was
    // cancelled but its task hasn't finished yet.
    return m_saveWaiting && *m_saveWaiting && !m_saveWait.isCancelled();
}

QCoro::Task<void> TrainingPlannerStore::waitAndSave(std::weak_ptr<TrainingPlannerStore> weak, Sleeper wait,
                                                    std::chrono::milliseconds delay, CancellationToken token,
                                                    std::shared_ptr<bool> waiting) {
    // Clears the flag however the coroutine ends, including when wait() throws, so
    // hasPendingAutosave() can't stay true for a dead task.
    struct Done {
        std::shared_ptr<bool> flag;
        ~Done() { *flag = false; }
    } done{waiting};
    co_await wait(delay, token);
    *waiting = false;
    // Locked after the sleep, so the wait itself doesn't keep the store alive. From here the save
    // does.
    auto store = weak.lock();
    if (!store)
        co_return;
    co_await store->saveNow();
    releaseLater(std::move(store));
}

QCoro::Task<void> TrainingPlannerStore::saveNow() {
    // Returning while a save runs loses nothing on its success: performSave() looks at the dirty
    // flag after each round and sends later edits itself.
    if (!m_canManage.value() || !m_draft.value().dirty || m_inFlight.isRunning() || m_suspended.value())
        co_return;
    // The running save holds the store; the lambda keeps only a plain pointer (g++ 12 may
    // destroy a coroutine's by-value lambda argument twice).
    TrainingPlannerStore* store = this;
    co_await m_inFlight.run([store] {
        std::shared_ptr<TrainingPlannerStore> self = store->shared_from_this();
        return performSave(self);
    });
}

QCoro::Task<void> TrainingPlannerStore::saveInFlightEnded() {
    // The empty function below yields a null task and is meant for joining a running save, not for
    // being started, so this check has to come first.
    if (!m_inFlight.isRunning())
        co_return;
    // Joins the running save; nothing new starts while one runs.
    co_await m_inFlight.run([] { return QCoro::Task<void>(); });
}

QCoro::Task<void> TrainingPlannerStore::flushPendingSave() {
    m_saveWait.cancel();
    auto self = shared_from_this();
    // A loop and not a single wait, because another save may have begun by the time this coroutine
    // resumes. suspend() ends it, and then nothing more is sent.
    while (!self->m_suspended.value() && self->m_inFlight.isRunning())
        co_await self->saveInFlightEnded();
    if (!self->m_suspended.value())
        co_await self->saveNow();
    releaseLater(std::move(self));
}

QCoro::Task<void> TrainingPlannerStore::performSave(std::shared_ptr<TrainingPlannerStore> self) {
    if (!self)
        co_return;
    // A retry keeps showing offline until it succeeds or fails in another way, so the status
    // doesn't flip at each attempt.
    if (self->m_saveState.value() != SaveState::offline)
        self->m_saveState = SaveState::syncing;
    const QUuid epoch = self->m_epoch;
    // Locals held across the wait live outside the loop (g++ 12 mishandles loop-scoped ones).
    qint64 revision = 0;
    PlannerContracts::Snapshot sent;
    PlannerContracts::Plan answer;
    std::exception_ptr failure;
    // One round is a read, a merge and a PUT. An edit made during the PUT leaves the draft dirty,
    // which leads to another round; a failure or an open question leaves the loop.
    while (self->m_draft.value().dirty) {
        if (self->m_epoch != epoch)
            break;
        // These live across rounds, so what the last round left in them has to be cleared.
        answer = PlannerContracts::Plan();
        failure = nullptr;
        // The plan is sent whole: first read what the server holds now, so that what someone
        // else saved meanwhile is kept and not overwritten by this computer's older copy.
        try {
            const QString path = self->planPath();
            answer = co_await self->m_api->get<PlannerContracts::Plan>(path);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self->m_epoch != epoch)
            break;
        if (!failure && answer.plan &&
            (answer.plan->teamId != self->m_teamID || answer.plan->eventId != self->m_eventID))
            failure = std::make_exception_ptr(APIError::invalidResponse());
        if (!failure) {
            const QList<TrainingBlock> held = answer.plan ? answer.plan->blocks : QList<TrainingBlock>();
            // Merging comes before noting the read, since a successful merge makes these blocks
            // the new base.
            const bool carried = self->mergeOnto(held);
            self->noteServerRead(held);
            // Nothing is sent and no retry is scheduled while a question is open.
            // answerMergeQuestion() starts the next save after the last answer.
            if (!carried) {
                self->m_saveState = SaveState::failed;
                self->m_syncError = mergeWaitText;
                self->persistDraft();
                break;
            }
            // Revision and plan are taken together after the merge, with no wait between them, so
            // the number describes exactly what is sent.
            revision = self->m_revision;
            sent = self->m_draft.value().current;
            // Emptied so that the plan from the read can't pass for the answer to the PUT.
            answer = PlannerContracts::Plan();
            try {
                const QString path = self->planPath();
                const QString method = QStringLiteral("PUT");
                answer = co_await self->m_api->requestWith<PlannerContracts::Plan>(path, method, sent);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (self->m_epoch != epoch)
            break;
        // Stricter than after the read: there a missing plan means an empty one, but a PUT must
        // answer with the plan it stored, because that becomes the new base.
        if (!failure && (!answer.plan || answer.plan->teamId != self->m_teamID ||
                         answer.plan->eventId != self->m_eventID))
            failure = std::make_exception_ptr(APIError::invalidResponse());
        if (failure) {
            if (isCancellation(failure)) {
                // A cancelled request is no error to show, and no retry is planned here. The draft
                // is still dirty, so a later save sends it.
                self->m_saveState = SaveState::pending;
            } else if (isRetryableError(failure)) {
                self->m_saveState = SaveState::offline;
                self->persistDraft();
                self->m_retryAttempt += 1;
                // The pause doubles with each failure: 2, 4, 8 and 16 seconds, then 32 cut down to
                // 30. Limiting the exponent to 5 keeps the shift small however many attempts there
                // are.
                const int exponent = std::min(self->m_retryAttempt, 5);
                const auto pause = std::min<qint64>(qint64(1) << exponent, 30);
                self->scheduleSave(std::chrono::seconds(pause));
            } else {
                // An error that repeating won't cure stops here, without a timer. The edits stay
                // in the dirty draft, and a further edit or a retry tries again.
                self->m_saveState = SaveState::failed;
                self->m_syncError = self->failureText(failure);
                self->persistDraft();
            }
            break;
        }
        self->m_retryAttempt = 0;
        self->m_syncError = std::nullopt;
        // Read afresh after the wait, so edits made during the PUT are in it.
        PlannerDraft draft = self->m_draft.value();
        draft.base = PlannerContracts::Snapshot{answer.plan->blocks};
        // Sent at revision 12 and still at 12: the server's answer becomes the plan and the draft
        // is clean. At 13 the newer edits stay as they are, just the base moves to the answer, and
        // the draft remains dirty for the next round.
        if (self->m_revision == revision) {
            draft.current = PlannerContracts::Snapshot{answer.plan->blocks};
            draft.dirty = false;
            self->m_draft = draft;
            self->m_saveState = SaveState::saved;
            self->persistDraft();
        } else {
            self->m_draft = draft;
        }
    }
    releaseLater(std::move(self));
}

// --- Another person's edits ---------------------------------------------------------------

bool TrainingPlannerStore::mergeOnto(const QList<TrainingBlock>& server) {
    PlannerDraft draft = m_draft.value();
    const std::optional<QList<TrainingBlock>> base =
        draft.base ? std::optional<QList<TrainingBlock>>(draft.base->blocks) : std::nullopt;
    if (base && *base == server) {
        // Nobody else saved since this computer last read the plan.
        m_mergeAnswers.clear();
        m_mergeQuestions = QList<PlannerMerge::Question>();
        return true;
    }
    // Answers given so far go into the merge again, as the server may have changed once more since
    // the questions were asked.
    const PlannerMerge::Result merged = PlannerMerge::merge(base, draft.current.blocks, server, m_mergeAnswers);
    m_mergeQuestions = merged.questions;
    // While a question is open the draft, its base and the collected answers stay as they were, so
    // the next attempt starts from the same point.
    if (!merged.questions.isEmpty())
        return false;
    m_mergeAnswers.clear();
    // The draft now rests on the server's plan: its own edits are what differs from it, and
    // the history carries the other person's changes too, so that an undo takes back only
    // this person's edits.
    draft.current.blocks = merged.blocks;
    // Each history step is moved by the same change from base to server. If the other person
    // edited the notes and this person the length, undoing the length keeps the new notes.
    for (auto* stack : {&draft.undo, &draft.redo})
        for (auto& snapshot : *stack)
            snapshot.blocks = PlannerMerge::carry(base, snapshot.blocks, server);
    draft.base = PlannerContracts::Snapshot{server};
    // The typing run remembers the plan its last keystroke left, and the merge has changed that
    // plan. The next keystroke therefore begins an undo step of its own.
    m_typing.reset();
    m_draft = draft;
    persistDraft();
    repairSelection();
    return true;
}

void TrainingPlannerStore::answerMergeQuestion(PlannerMerge::Keep keep) {
    QList<PlannerMerge::Question> questions = m_mergeQuestions.value();
    if (questions.isEmpty())
        return;
    // The answer carries its question along, which the merge needs to know what was decided.
    // Taking it from the front makes the next question the one shown.
    m_mergeAnswers.append(PlannerMerge::Answer{questions.takeFirst(), keep});
    m_mergeQuestions = questions;
    // The save starts without delay once all are answered. It reads the server again, so new
    // questions can still come up.
    if (questions.isEmpty())
        scheduleSave(std::chrono::milliseconds(0));
}

QString TrainingPlannerStore::mergeFieldName(PlannerMerge::Field field) {
    // There is no default branch, so compilers that check enum switches can point out a field
    // added later. The empty text after the switch covers a value outside the enum.
    switch (field) {
    case PlannerMerge::Field::title: return QStringLiteral("title");
    case PlannerMerge::Field::objective: return QStringLiteral("objective");
    case PlannerMerge::Field::duration: return QStringLiteral("length");
    case PlannerMerge::Field::notes: return QStringLiteral("notes");
    case PlannerMerge::Field::diagram: return QStringLiteral("court diagram");
    case PlannerMerge::Field::players: return QStringLiteral("players");
    case PlannerMerge::Field::focus: return QStringLiteral("focus");
    case PlannerMerge::Field::groups: return QStringLiteral("groups");
    case PlannerMerge::Field::libraryDrill: return QStringLiteral("library drill");
    case PlannerMerge::Field::block: return QStringLiteral("block");
    }
    return {};
}

QString TrainingPlannerStore::mergeValueText(PlannerMerge::Field field, const TrainingBlock& block) const {
    const auto quoted = [](const std::optional<QString>& text, const QString& none) {
        // Line breaks and runs of spaces become single spaces so the value fits in a sentence;
        // missing, empty and blank text all give the "none" wording. The ellipsis appears only
        // when the 60-character limit shortened the text.
        const QString plain = text.value_or(QString()).simplified();
        if (plain.isEmpty())
            return none;
        const QString shown = plannertext::leadingCharacters(plain, 60);
        return QString::fromUtf8("“") + shown + (shown.size() < plain.size() ? QString::fromUtf8("…") : QString()) +
               QString::fromUtf8("”");
    };
    switch (field) {
    case PlannerMerge::Field::title: return quoted(block.title, QStringLiteral("no title"));
    case PlannerMerge::Field::objective: return quoted(block.objective, QStringLiteral("no objective"));
    case PlannerMerge::Field::notes: return quoted(block.notes, QStringLiteral("no notes"));
    case PlannerMerge::Field::duration:
        return block.durationMin ? plannertext::number(*block.durationMin) + QStringLiteral(" min")
                                 : QStringLiteral("no length");
    case PlannerMerge::Field::diagram: {
        // Markers are added up over the phases, so one that stands in two phases counts twice: two
        // phases with 6 markers each give "2 phases, 12 markers".
        qsizetype markers = 0;
        for (const auto& phase : block.drillContent.phases)
            markers += phase.markers.size();
        const qsizetype phases = block.drillContent.phases.size();
        return plannertext::number(phases) + (phases == 1 ? QStringLiteral(" phase, ") : QStringLiteral(" phases, ")) +
               plannertext::number(markers) + (markers == 1 ? QStringLiteral(" marker") : QStringLiteral(" markers"));
    }
    case PlannerMerge::Field::players: {
        // Assignments without a player are skipped, and a player without a stored label appears as
        // "a player".
        QStringList names;
        for (const auto& assignment : block.playerAssignments)
            if (assignment.playerId)
                names.append(assignment.labelSnapshot.value_or(QStringLiteral("a player")));
        return names.isEmpty() ? QStringLiteral("nobody") : names.join(QStringLiteral(", "));
    }
    case PlannerMerge::Field::focus:
        // A category that is set but can't be found is named "another focus", which keeps it apart
        // from a block that has none.
        if (const auto category = focusCategory(block))
            return QString::fromUtf8("“") + category->label + QString::fromUtf8("”");
        return block.focusCategoryId ? QStringLiteral("another focus") : QStringLiteral("no focus");
    case PlannerMerge::Field::groups:
        return block.groups && !block.groups->groups.isEmpty() ? block.groups->label() : QStringLiteral("no groups");
    case PlannerMerge::Field::libraryDrill:
        return block.sourceLibraryDrillId ? QStringLiteral("a library drill") : QStringLiteral("no library drill");
    case PlannerMerge::Field::block: return quoted(block.title, QStringLiteral("an untitled block"));
    }
    return {};
}

QString TrainingPlannerStore::mergeQuestionTitle(const PlannerMerge::Question& question) const {
    // This computer's version names the block if there is one. For a block removed here, just the
    // server's version is left to take the name from.
    const std::optional<TrainingBlock>& shown = question.here ? question.here : question.there;
    const QString name = shown ? mergeValueText(PlannerMerge::Field::block, *shown) : QString();
    if (question.field == PlannerMerge::Field::block)
        return QString::fromUtf8("Keep the block ") + name + QStringLiteral("?");
    return QStringLiteral("Keep which ") + mergeFieldName(question.field) + QStringLiteral(" of ") + name +
           QStringLiteral("?");
}

QString TrainingPlannerStore::mergeQuestionText(const PlannerMerge::Question& question) const {
    if (question.field == PlannerMerge::Field::block) {
        // A missing version means that side removed the block, so the presence of this computer's
        // version decides who is said to have done what.
        return question.here ? QString::fromUtf8("You changed this block, and someone else removed it from the plan "
                                                 "meanwhile.")
                             : QString::fromUtf8("You removed this block, and someone else changed it meanwhile.");
    }
    // Both versions are read from here on, so a question about a single field must carry both;
    // just the block question may lack one.
    return QStringLiteral("Someone else changed the ") + mergeFieldName(question.field) +
           QStringLiteral(" of this block while you edited it. Yours: ") +
           mergeValueText(question.field, *question.here) + QStringLiteral(". On the server: ") +
           mergeValueText(question.field, *question.there) + QStringLiteral(".");
}

void TrainingPlannerStore::suspend() {
    m_suspended = true;
    // Requests on their way aren't stopped, but their answers no longer match the epoch and are
    // dropped. If a PUT still reached the server, the draft stays dirty and the next load compares
    // it with the server's plan.
    m_epoch = QUuid::createUuid();
    m_saveWait.cancel();
    // Before the load is done the draft in memory is empty, and writing it would replace the
    // stored edits. Viewers keep no draft on the device.
    if (m_loaded.value() && m_canManage.value())
        persistDraft();
}
