/*
 * Turns edits into save operations queued on the draft, and announces changes of the library's
 * state. With a journal, saveAndQueue() writes the draft and collects it in m_kept; a timer or an
 * ended rally then starts queueKeptAside(), which has documents built and compared off the main
 * thread before queueSave() queues them. Without a journal, queueSave() runs at once. A draft
 * stays in m_building while its document is being built, so that queueKept() can take it over and
 * the returning pass skips it. Sending is left to scheduleRetry().
 */
#include "scouting/library/MatchScoutLibrary.h"

#include "base/async/OffMainThread.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"
#include "scouting/library/DraftJournal.h"

#include <QFileInfo>

using Operation = MatchScoutDraftSync::Operation;
using Kind = MatchScoutDraftSync::Operation::Kind;

const char* MatchScoutLibrary::Error::what() const noexcept {
    switch (failure) {
    case Failure::notEditable:
        return "The scout cannot be edited in the app.";
    case Failure::wrongEvent:
        return "The scout belongs to another account, team or event.";
    case Failure::conflict:
        return "The scout has conflicting versions.";
    case Failure::unsynchronized:
        return "The scout is not synchronised.";
    }
    return "Match scout library failure";
}

MatchScoutLibrary::MatchScoutLibrary(MatchScoutDraftStore store, std::shared_ptr<MobileAPI> api,
                                     ResolveLocalVideo resolveLocalVideo, Sleep sleep, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_api(std::move(api)), m_resolve(std::move(resolveLocalVideo)),
      m_sleep(std::move(sleep)) {
    // Without a sleep from the caller, waits use sleepFor().
    if (!m_sleep)
        m_sleep = [](std::chrono::milliseconds duration, CancellationToken token) {
            return sleepFor(duration, std::move(token));
        };
    m_rallyCallsAvailable = m_store.rallyCallsAvailable();
    // Both timers start the same pass. This one starts over with each save and fires once typing
    // pauses; m_queueLatest runs on from the first save and so limits how long a draft can wait.
    m_queueTimer.setSingleShot(true);
    m_queueTimer.setInterval(queueDelay);
    connect(&m_queueTimer, &QTimer::timeout, this, [this] { queueKeptAside(); });
    m_queueLatest.setSingleShot(true);
    m_queueLatest.setInterval(queueAtLatest);
    connect(&m_queueLatest, &QTimer::timeout, this, [this] { queueKeptAside(); });
    if (DraftJournal* journal = m_store.journal())
        connect(journal, &DraftJournal::failed, this,
                [this](const QString& path, const QString& message, quint64) {
                    // The journal's file is named after its draft, so the base name gives the
                    // identifier. A name that is no UUID raises no signal.
                    if (const auto id = parseUuidStrict(QFileInfo(path).completeBaseName()))
                        emit draftNotKept(*id, path, message);
                });
}

// Queues what is still waiting without starting a send, folds the journals after those last
// writes, and then cancels the running sends.
MatchScoutLibrary::~MatchScoutLibrary() {
    m_generation = QUuid::createUuid();
    // An exception leaving a destructor would end the program, so a failure to queue is swallowed
    // here.
    try {
        queueKept(false); // what was typed last reaches the queue before the library goes
    } catch (...) {
    }
    m_store.foldAll();
    m_generation = QUuid::createUuid();
    for (auto& [id, send] : m_sends)
        send.cancel->cancel();
}

// Takes a value that holds from now on. The stamp moves even when the value is the same, so that
// answers to earlier questions count as outdated.
void MatchScoutLibrary::setRallyCallsAvailable(std::optional<bool> available) {
    m_rallyCallsKnownAt = ++m_rallyCallsStamp;
    if (m_rallyCallsAvailable == available)
        return;
    m_rallyCallsAvailable = available;
    emit stateChanged();
}

// Takes the answer to a question asked at the given stamp unless something as new is known. With
// m_rallyCallsKnownAt at 5, an answer asked at 4 or 5 is dropped with false, and one asked at 6 is
// taken. True means accepted, not that the value changed.
bool MatchScoutLibrary::answerRallyCallsAvailable(quint64 asked, bool available) {
    if (asked <= m_rallyCallsKnownAt)
        return false;
    m_rallyCallsKnownAt = asked;
    if (m_rallyCallsAvailable != available) {
        m_rallyCallsAvailable = available;
        emit stateChanged();
    }
    return true;
}

// Does nothing when the set already agrees, so stateChanged is emitted for real changes alone.
void MatchScoutLibrary::setSyncing(QUuid id, bool on) {
    if (m_syncing.contains(id) == on)
        return;
    // insert() and remove() return different types; the casts to void give both branches the same
    // one.
    on ? void(m_syncing.insert(id)) : void(m_syncing.remove(id));
    emit stateChanged();
}

void MatchScoutLibrary::setRemoving(QUuid id, bool on) {
    if (m_removing.contains(id) == on)
        return;
    on ? void(m_removing.insert(id)) : void(m_removing.remove(id));
    emit stateChanged();
}

void MatchScoutLibrary::setStorageError(std::optional<QString> text) {
    if (m_storageError == text)
        return;
    m_storageError = std::move(text);
    emit stateChanged();
}

void MatchScoutLibrary::setRetryRequested(bool requested) {
    if (m_retryRequested == requested)
        return;
    m_retryRequested = requested;
    emit stateChanged();
}

// Drops the retry task and the retry request. Sends listed in m_sends are not touched here, and
// stateChanged is emitted even if no retry was waiting.
void MatchScoutLibrary::stop() {
    m_generation = QUuid::createUuid();
    m_retryTask = TaskHandle();
    m_retryRequested = false;
    emit stateChanged();
}

// Finds the draft by id among those of its own team and event. A caller's copy with another teamID
// or eventID therefore finds nothing, even if the id is stored.
std::optional<MatchScoutDraft> MatchScoutLibrary::storedCopy(const MatchScoutDraft& draft) const {
    for (auto& stored : m_store.drafts(draft.teamID, draft.eventID))
        if (stored.id == draft.id)
            return stored;
    return std::nullopt;
}

// A recording resolved from the local video job wins over the one noted on the draft, which
// remains the answer while the job has no result.
std::optional<QString> MatchScoutLibrary::videoRecordingID(const MatchScoutDraft& draft) const {
    if (draft.localVideoJobID && m_resolve)
        if (auto resolved = m_resolve(*draft.localVideoJobID))
            return resolved;
    return draft.videoRecordingID;
}

// Looks at all drafts of the same team and event, so the result can be a sibling or the given
// draft itself.
std::optional<MatchScoutDraft> MatchScoutLibrary::accessRecoveryDraft(const MatchScoutDraft& draft) const {
    for (auto& stored : m_store.drafts(draft.teamID, draft.eventID))
        if (stored.sync && stored.sync->needsAccessRecovery())
            return stored;
    return std::nullopt;
}

MatchScoutDraft MatchScoutLibrary::queueSave(const MatchScoutDraft& given) {
    bool written = false;
    return queueSave(given, written);
}

// Adds a save for the draft's present content unless that content is already queued last or, with
// an empty queue, known to the server. "written" tells the caller whether the store was written on
// the way; if it stays false, storing the draft is the caller's task. A built document spares
// building and comparing it again.
MatchScoutDraft MatchScoutLibrary::queueSave(const MatchScoutDraft& given, bool& written, const BuiltDocument* built) {
    written = false;
    MatchScoutDraft draft = given;
    MatchScoutDraftSync state = draft.sync.value_or(MatchScoutDraftSync{});
    // Lost access on one draft blocks the others of that team and event too, and they show the
    // same error.
    if (const auto recovery = accessRecoveryDraft(draft)) {
        state.blocked = true;
        state.requiresAccessRecovery = true;
        draft.lastSyncError = recovery->lastSyncError;
    }
    const MatchScoutDocument document = built ? built->document : draft.document();
    const std::optional<QString> video = videoRecordingID(draft);
    // Comparing two long documents costs as much as building one: a comparison made
    // aside with the very same document (by id, and the same list) is taken as it is.
    const auto sameAs = [&](const QHash<QUuid, BuiltDocument::Compared>* compared, const QUuid& id,
                            const MatchScoutDocument& other) {
        // Sharing the same list data is a cheap test that the stored comparison was made with this
        // very document. If it fails, the documents are compared in full.
        if (compared) {
            const auto found = compared->constFind(id);
            if (found != compared->cend() && found->touches.isSharedWith(other.touches))
                return found->same;
        }
        return other == document;
    };
    const QHash<QUuid, BuiltDocument::Compared>* comparedOperations = built ? &built->operations : nullptr;
    const QHash<QUuid, BuiltDocument::Compared>* comparedVersions = built ? &built->versions : nullptr;

    // A refused save at the head makes way for different content.
    if (!state.pending.isEmpty()) {
        // A copy, not a reference: its fields are still needed after removeFirst().
        const Operation head = state.pending.first();
        const bool anyPublish = std::any_of(state.pending.cbegin(), state.pending.cend(),
                                            [](const Operation& op) { return op.kind == Kind::publish; });
        if (head.kind == Kind::save && head.isRejected() && !state.needsAccessRecovery() && !anyPublish &&
            (!head.document || !sameAs(comparedOperations, head.id, *head.document) || head.videoRecordingID != video)) {
            state.pending.removeFirst();
            // Followers take over what the removed save stood on. With A refused at base revision
            // 4 and B depending on A, B then has base revision 4 and A's own dependency, so
            // nothing waits for an operation that is gone.
            for (auto& op : state.pending)
                if (op.dependsOn == head.id) {
                    op.dependsOn = head.dependsOn;
                    op.baseRevision = head.baseRevision;
                }
            // If the refused save was to create the draft, that duty passes to the next operation.
            // With an empty queue, createsDraft is worked out anew below.
            if (head.createsDraft && !state.pending.isEmpty())
                state.pending.first().createsDraft = true;
            state.blocked = false;
            draft.sync = state;
            draft.lastSyncError.reset();
            draft = m_store.write(draft);
            written = true;
        }
    }

    if (!state.pending.isEmpty()) {
        const Operation& last = state.pending.last();
        if (last.kind == Kind::save && last.document && sameAs(comparedOperations, last.id, *last.document) &&
            last.videoRecordingID == video)
            return draft;
    }
    // An alternative counts as well as the active version: content the server holds in either
    // place needs no new save.
    if (state.pending.isEmpty() && state.server) {
        const auto matches = [&](const PrivateMatchScout::Version& version) {
            return version.videoRecordingId == video && sameAs(comparedVersions, version.id, version.document);
        };
        if (matches(state.server->activeVersion) ||
            std::any_of(state.server->alternatives.cbegin(), state.server->alternatives.cend(), matches))
            return draft;
    }

    qint64 baseRevision = draft.baseRevision();
    bool createsDraft = !state.server && state.pending.isEmpty();
    // A save not yet attempted is replaced by the newer one, which inherits its base revision and
    // createsDraft. An attempted one stays, since it may have reached the server. With A attempted
    // and B waiting, a new save C gives the queue A, C, with C depending on A.
    if (!state.pending.isEmpty() && state.pending.last().kind == Kind::save && !state.pending.last().attempted) {
        baseRevision = state.pending.last().baseRevision;
        createsDraft = state.pending.last().createsDraft;
        state.pending.removeLast();
    }
    Operation op;
    op.id = QUuid::createUuid();
    op.kind = Kind::save;
    op.baseRevision = baseRevision;
    op.createsDraft = createsDraft;
    if (!state.pending.isEmpty())
        op.dependsOn = state.pending.last().id;
    op.document = document;
    op.videoRecordingID = video;
    state.pending.append(op);
    // A new save lifts an earlier block, except one caused by lost access.
    state.blocked = state.needsAccessRecovery();
    // Copied before the new queue is assigned, so it still has the former one, including a waiting
    // save replaced above. It is what gets written back if the disk refuses the new document.
    const MatchScoutDraft unqueued = draft;
    draft.sync = state;
    if (!state.blocked)
        draft.lastSyncError.reset();
    draft = m_store.write(draft);
    written = true;
    if (m_store.journal() && m_store.lastWriteFailed(draft)) {
        // No room on the disk for the document the save carries: every later change of the
        // journal would carry it along and be refused too. The draft stays as typed, and the
        // save is queued again once the disk takes it.
        draft = m_store.write(unqueued);
    }
    return draft;
}

// Queues all waiting drafts on the calling thread. A draft can be in both m_kept and m_building;
// the second time, queueSave() finds its content queued already and adds nothing.
void MatchScoutLibrary::queueKept(bool thenSend) {
    m_queueTimer.stop();
    m_queueLatest.stop();
    QList<MatchScoutDraft> waiting = m_kept.values();
    m_kept.clear();
    // Drafts whose documents are still being built aside are queued here and now; the
    // pass aside passes over them when it comes back.
    waiting.append(m_building.values());
    m_building.clear();
    waiting.append(m_store.takeReplayed());
    bool queued = false;
    for (const MatchScoutDraft& kept : waiting) {
        // Each draft as it stands now; one that cannot be queued keeps its failure on itself.
        try {
            // The collected copy may be outdated, so the stored one is queued. A draft removed
            // meanwhile, or no longer in draft status, is skipped.
            const auto stored = storedCopy(kept);
            if (!stored || stored->status != MatchScoutDraft::Status::draft)
                continue;
            queueSave(*stored);
            queued = true;
        } catch (...) {
            recordOnDraft(kept, std::current_exception());
        }
    }
    if (queued && thenSend)
        scheduleRetry(false);
}

// Starts a pass that builds the documents of the waiting drafts on a worker. While one is running,
// m_kept is left as it is for the next pass.
void MatchScoutLibrary::queueKeptAside() {
    if (m_buildAside.isRunning()) {
        m_queueAgain = true; // one pass aside at a time: the next one comes right after it
        return;
    }
    m_queueAgain = false;
    m_queueTimer.stop();
    m_queueLatest.stop();
    QList<MatchScoutDraft> waiting = m_kept.values();
    m_kept.clear();
    waiting.append(m_store.takeReplayed());
    QList<MatchScoutDraft> drafts;
    for (const MatchScoutDraft& kept : waiting) {
        try {
            const auto stored = storedCopy(kept);
            if (!stored || stored->status != MatchScoutDraft::Status::draft)
                continue;
            m_building.insert(stored->id, *stored);
            drafts.append(*stored);
        } catch (...) {
            recordOnDraft(kept, std::current_exception());
        }
    }
    if (drafts.isEmpty())
        return;
    QPointer<MatchScoutLibrary> self(this);
    // The coroutine is static and gets its arguments by value, so it does not depend on the lambda
    // or on a living library.
    m_buildAside = TaskHandle([self, drafts](CancellationToken) { return buildAside(self, drafts); });
}

// Builds and compares on a worker, then queues the results back on the library's thread. Drafts
// may have changed or been queued during the wait, so each is checked again before its result is
// used.
QCoro::Task<void> MatchScoutLibrary::buildAside(QPointer<MatchScoutLibrary> self, QList<MatchScoutDraft> drafts) {
    // Only the drafts' own values go to the worker: each is a copy whose lists are shared, read only.
    auto build = [drafts]() {
        QList<std::optional<BuiltDocument>> out;
        out.reserve(drafts.size());
        for (const MatchScoutDraft& draft : drafts) {
            try {
                BuiltDocument built{draft.document(), {}, {}};
                const auto compare = [&built](QHash<QUuid, BuiltDocument::Compared>& into, const QUuid& id,
                                              const MatchScoutDocument& other) {
                    // The touches kept here share the compared list and hold its data alive, so
                    // that queueSave() can later recognise it by identity.
                    into.insert(id, {other.touches, other == built.document});
                };
                if (draft.sync) {
                    for (const Operation& op : draft.sync->pending)
                        if (op.document)
                            compare(built.operations, op.id, *op.document);
                    if (const auto& server = draft.sync->server) {
                        compare(built.versions, server->activeVersion.id, server->activeVersion.document);
                        for (const PrivateMatchScout::Version& version : server->alternatives)
                            compare(built.versions, version.id, version.document);
                    }
                }
                out.append(std::move(built));
            } catch (...) {
                out.append(std::nullopt); // queued on the main thread, which reports the failure
            }
        }
        return out;
    };
    QList<std::optional<BuiltDocument>> built;
    try {
        built = co_await offMainThread(std::move(build));
    } catch (...) {
        built.clear(); // the pool dropped the work: queued as before, on this thread
    }
    if (!self)
        co_return;
    // Results are matched to drafts by position. After a dropped pass this fills the list with
    // empty entries, and each draft's document is built in queueSave() instead.
    built.resize(drafts.size());
    bool queued = false;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const MatchScoutDraft& asked = drafts.at(i);
        // Queued meanwhile by queueKept(), or changed again and waiting for the next pass.
        if (!self->m_building.contains(asked.id))
            continue;
        self->m_building.remove(asked.id);
        if (self->m_kept.contains(asked.id))
            continue;
        try {
            const auto stored = self->storedCopy(asked);
            if (!stored || stored->status != MatchScoutDraft::Status::draft)
                continue;
            // The document stands for the record it was built from, and for nothing else.
            const bool same = built.at(i) && stored->record == asked.record && stored->startDate == asked.startDate &&
                              stored->competition == asked.competition;
            bool written = false;
            self->queueSave(*stored, written, same ? &*built.at(i) : nullptr);
            queued = true;
        } catch (...) {
            self->recordOnDraft(asked, std::current_exception());
        }
    }
    if (queued)
        self->scheduleRetry(false);
    if (self->m_queueAgain)
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->m_queueAgain)
                    self->queueKeptAside();
            },
            Qt::QueuedConnection);
}

// With a journal the change is written before this returns, while its save is queued later, or
// right away when a rally has ended. Without one, the draft and its save are normally written
// together, and a failure to queue is passed on to the caller.
MatchScoutDraft MatchScoutLibrary::saveAndQueue(const MatchScoutDraft& changed, bool rallyEnded) {
    if (m_store.journal()) {
        MatchScoutDraft written = m_store.write(m_store.prepareSave(changed));
        m_kept.insert(written.id, written);
        if (rallyEnded) {
            queueKeptAside();
            return written;
        }
        m_queueTimer.start();
        if (!m_queueLatest.isActive())
            m_queueLatest.start(); // steady typing still reaches the server
        return written;
    }
    const MatchScoutDraft prepared = m_store.prepareSave(changed);
    bool written = false;
    MatchScoutDraft queued;
    try {
        queued = queueSave(prepared, written);
    } catch (...) {
        // The change is on the device even when its save cannot be queued (a log
        // the document cannot be built from): the next pass records the failure.
        if (!written)
            m_store.write(prepared);
        throw;
    }
    // queueSave writes nothing when the same content is queued already, though it
    // may still hand back a changed copy (a sibling's access-recovery error): the
    // editor's changes reach the file either way.
    if (!written)
        return m_store.write(queued);
    return queued;
}

// Puts the draft back into draft status on the device, without asking the server. The stored copy
// is preferred, so that an older one from the caller does not overwrite it.
MatchScoutDraft MatchScoutLibrary::reopen(const MatchScoutDraft& draft) {
    MatchScoutDraft current = storedCopy(draft).value_or(draft);
    current.status = MatchScoutDraft::Status::draft;
    return m_store.write(current);
}

// Leaves out scouts that a local draft is linked to, so that they are not listed twice. Scouts a,
// b and c with a draft linked to b give a and c, in the same order; no list at all gives an empty
// one.
QList<PlayerMatch::Scout> MatchScoutOverview::teamScoutsExcluding(const std::optional<QList<PlayerMatch::Scout>>& scouts,
                                                                  const QList<MatchScoutDraft>& drafts) {
    QSet<QString> linked;
    for (const auto& draft : drafts)
        if (draft.remoteScoutID)
            linked.insert(*draft.remoteScoutID);
    QList<PlayerMatch::Scout> out;
    if (scouts)
        for (const auto& scout : *scouts)
            if (!linked.contains(scout.id))
                out.append(scout);
    return out;
}
