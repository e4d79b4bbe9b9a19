#include "scouting/workspace/ScoutingWorkspace.h"

#include "api/APIError.h"
#include "base/JsonFiles.h"
#include "base/async/Sleep.h"
#include "scouting/library/DraftJournal.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspaceTasks.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {
const QString workspaceDoneText = QStringLiteral("This scout is done. Reopen it to make changes.");
const QString workspaceClosedText = QStringLiteral("This scout is no longer open.");
const QString notSavedText = QStringLiteral("Couldn’t save on this computer. ");

// What an entered Rally Call says once its touches or its point left the log (an undo, a
// deleted touch or rally). The texts are also how a later deletion knows what went before.
struct WorkspaceRemovalNote {
    bool touches;    // some or all of its touches are gone
    bool allTouches; // none is left
    bool one;        // it had a single touch
    bool point;
    QString text;
};

const QList<WorkspaceRemovalNote>& workspaceRemovalNotes() {
    static const QList<WorkspaceRemovalNote> notes{
        {false, false, false, true, QStringLiteral("Its point was deleted.")},
        {true, false, false, false, QStringLiteral("Some of its Touches were deleted.")},
        {true, false, false, true, QStringLiteral("Some of its Touches and its point were deleted.")},
        {true, true, false, false, QStringLiteral("Its Touches were deleted.")},
        {true, true, false, true, QStringLiteral("Its Touches and its point were deleted.")},
        {true, true, true, false, QStringLiteral("Its Touch was deleted.")},
        {true, true, true, true, QStringLiteral("Its Touch and its point were deleted.")},
    };
    return notes;
}

QSet<QUuid> workspaceTaggedPoints(const QList<ScoutingAction>& log) {
    QSet<QUuid> tagged;
    for (const auto& action : log)
        if (const auto* award = action.as<ScoutingAction::AwardPoint>(); award && award->rallyCall)
            tagged.insert(*award->rallyCall);
    return tagged;
}

// An entered Rally Call whose touches or point a change took out of the log keeps its row in
// the touch log: it claims only the touches still in the scout and says what was deleted.
// Without this its row went with its last touch while the draft still held it as entered.
bool workspaceNoteRemovals(QList<RallyCall>& calls, const QList<ScoutingAction>& before,
                           const QList<ScoutingAction>& after, const QList<ScoutTouch>& touches) {
    QSet<QUuid> present;
    for (const auto& touch : touches)
        present.insert(touch.id);
    const QSet<QUuid> taggedBefore = workspaceTaggedPoints(before);
    const QSet<QUuid> taggedAfter = workspaceTaggedPoints(after);
    bool changed = false;
    for (RallyCall& call : calls) {
        if (call.state != RallyCall::State::applied)
            continue;
        QList<QUuid> kept;
        for (const QUuid& id : call.touchIDs)
            if (present.contains(id))
                kept.append(id);
        const bool touchesGone = kept.size() < call.touchIDs.size();
        const bool pointGone = taggedBefore.contains(call.id) && !taggedAfter.contains(call.id);
        if (!touchesGone && !pointGone)
            continue;
        const auto& notes = workspaceRemovalNotes();
        const auto earlier = std::find_if(notes.cbegin(), notes.cend(),
                                          [&](const WorkspaceRemovalNote& n) { return call.note == n.text; });
        const bool touchesBefore = earlier != notes.cend() && earlier->touches;
        const bool pointBefore = earlier != notes.cend() && earlier->point;
        const bool anyTouches = touchesGone || touchesBefore;
        const bool none = anyTouches && kept.isEmpty();
        const bool one = none && !touchesBefore && call.touchIDs.size() == 1;
        const bool point = pointGone || pointBefore;
        for (const auto& n : notes)
            if (n.touches == anyTouches && n.allTouches == none && n.one == one && n.point == point)
                call.note = n.text;
        call.touchIDs = kept;
        changed = true;
    }
    return changed;
}
} // namespace

QString scoutingErrorMessage(const ScoutingError& error) {
    const QString n = QString::number(error.value);
    using K = ScoutingError::Kind;
    switch (error.kind) {
    case K::unknownPlayer:
        return QStringLiteral("No player of your team wears #") + n + QStringLiteral(".");
    case K::playerNotOnCourt:
        return QStringLiteral("#") + n + QStringLiteral(" isn’t on court.");
    case K::playerAlreadyOnCourt:
        return QStringLiteral("#") + n + QStringLiteral(" is already on court.");
    case K::invalidZone:
        return QStringLiteral("Zone ") + n + QStringLiteral(" doesn’t exist.");
    case K::invalidRotation:
        return QStringLiteral("Rotation ") + n + QStringLiteral(" doesn’t exist.");
    case K::noActiveSet:
        return QStringLiteral("Start a set first.");
    case K::setOver:
        return QStringLiteral("This set is over. Start the next set or correct the score.");
    case K::setInProgress:
        return QStringLiteral("Finish the current set first.");
    case K::missingQuality:
        return QStringLiteral("Choose a Quality first.");
    case K::rallyInProgress:
        return QStringLiteral("Finish the Rally before ending the set.");
    case K::winnerRequired:
        return QStringLiteral("Choose who won the set.");
    case K::invalidLineup:
        return QStringLiteral("A lineup needs six different players.");
    case K::missingPlayer:
        return QStringLiteral("Choose the player first.");
    case K::invalidLibero:
        return QStringLiteral("The libero can only replace a back-row player who isn’t serving.");
    case K::invalidScore:
        return QStringLiteral("Scores can’t be negative.");
    case K::touchNotFound:
        return QStringLiteral("That Touch is gone.");
    case K::matchOver:
        return QStringLiteral("This match is over. Correct the score to go on.");
    case K::liberoAsSubstitute:
        return QStringLiteral("#") + n + QStringLiteral(" is this set’s libero and can’t come on as a substitute.");
    case K::liberoInLineup:
        return QStringLiteral("#") + n + QStringLiteral(" is this set’s libero and can’t be one of the six.");
    }
    return QStringLiteral("That Touch is gone.");
}

QString scoutingFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ScoutingError& e) {
        return scoutingErrorMessage(e);
    } catch (...) {
        return APIError::userMessage(error);
    }
}

QString scoutingRefusalText(std::exception_ptr error, const ScoutingState& state) {
    try {
        std::rethrow_exception(error);
    } catch (const ScoutingError& e) {
        const bool won = e.kind == ScoutingError::Kind::setOver && state.matchWinner();
        return scoutingErrorMessage(won ? ScoutingError::matchOver() : e);
    } catch (...) {
        return scoutingFailureText(std::current_exception());
    }
}

std::array<qint64, 5> ScoutingWorkspace::rallyMark(const ScoutingState& state) {
    const auto& set = state.current;
    return {qint64(state.sets.size()), set ? set->number : 0, set ? set->homeScore : 0, set ? set->awayScore : 0,
            set && set->result ? 1 : 0};
}

// ---- opening -------------------------------------------------------------------------------

ScoutingWorkspace::ScoutingWorkspace(const MatchScoutDraft& draft, MatchScoutLibrary& library, QObject* parent)
    : QObject(parent), m_id(draft.id), m_library(library), m_tasks(std::make_unique<Tasks>()) {
    m_ownedSession = makeSession(draft.record);
    m_session.setValueBypassingBindings(m_ownedSession.get());
    m_rallyMark = rallyMark(m_ownedSession->state());
    MatchScoutDraft copy = draft;
    // A send cut off when the scout was last open is repeated by the driver.
    if (copy.rallyCalls)
        for (auto& call : *copy.rallyCalls)
            if (call.state == RallyCall::State::sending)
                call.state = RallyCall::State::waiting;
    m_draft.setValueBypassingBindings(copy);
    sleep = [](std::chrono::milliseconds duration, CancellationToken token) { return sleepFor(duration, token); };
    // A journaled save fails after the change that made it returned: shown the same
    // way, and the next change writes the whole draft.
    connect(&m_library, &MatchScoutLibrary::draftNotKept, this,
            [this](QUuid id, const QString& path, const QString& message) {
                if (id != m_id)
                    return;
                showNotSaved(notSavedText + scoutingFailureText(std::make_exception_ptr(FileError(path, message))));
            });
    // What the disk refused reaches it later (the store tries again in quiet time): the
    // message goes once it is there.
    if (DraftJournal* journal = m_library.store().journal()) {
        const auto landed = [this] {
            if (m_unsaved && m_library.store().keptOnDisk(m_draft.value()))
                noteSaved();
        };
        connect(journal, &DraftJournal::finished, this, landed);
        connect(journal, &DraftJournal::folded, this, landed);
    }
}

void ScoutingWorkspace::noteSaved() {
    if (m_unsaved && m_failure.value() == m_notSaved)
        setFailure(std::nullopt); // on disk at last
    m_unsaved = false;
    m_notSaved.reset();
}

void ScoutingWorkspace::showNotSaved(const QString& text) {
    m_unsaved = true;
    m_notSaved = text;
    setFailure(text);
}

ScoutingWorkspace::~ScoutingWorkspace() {
    *m_alive = false;
    m_tasks.reset();
}

std::unique_ptr<ScoutingSession> ScoutingWorkspace::makeSession(const ScoutRecord& record) const {
    auto session = std::make_unique<ScoutingSession>(record.initialState(), [] { return QUuid::createUuid(); });
    session->rebuild(record.actions);
    return session;
}

void ScoutingWorkspace::setSession(std::unique_ptr<ScoutingSession> session) {
    if (m_ownedSession)
        m_retiredSessions.push_back(std::move(m_ownedSession));
    m_ownedSession = std::move(session);
    m_session = m_ownedSession.get();
}

void ScoutingWorkspace::replaceDraft(const MatchScoutDraft& next) {
    const MatchScoutDraft current = draft();
    const bool keep = session().actions() == next.record.actions && current.record.rules == next.record.rules &&
                      current.record.roster == next.record.roster && current.record.ownSide == next.record.ownSide;
    if (!keep) {
        auto fresh = makeSession(next.record); // throws, changing nothing
        setSession(std::move(fresh));
        if (!selectedTouch())
            m_selectedTouchID = std::nullopt;
    }
    m_draft = next;
    m_rallyMark = rallyMark(session().state());
    noteSaved();
}

void ScoutingWorkspace::close() {
    if (m_unsaved && !m_closed && isDraftStatus())
        retrySave(); // once more before the scout goes
    m_closed = true;
    m_library.store().foldAll(); // the journal goes into the whole file when the scout closes
    m_tasks->cancelAll();
    emit rallyCallTasksChanged();
}

bool ScoutingWorkspace::isDraftStatus() const {
    return m_draft.value().status == MatchScoutDraft::Status::draft;
}

bool ScoutingWorkspace::refuseWhenDone() {
    if (m_closed) {
        setFailure(workspaceClosedText);
        return true;
    }
    if (!isDraftStatus()) {
        setFailure(workspaceDoneText);
        return true;
    }
    return false;
}

// ---- changing and saving -------------------------------------------------------------------

ScoutingWorkspace::Outcome ScoutingWorkspace::mutate(const Operation& operation,
                                                     const std::function<void(QList<RallyCall>&)>& alsoCalls) {
    if (refuseWhenDone())
        return Outcome::refused;
    clearFailure();
    const QList<ScoutingAction> before = session().actions();
    const qsizetype touchesBefore = session().state().touches.size();
    try {
        operation();
    } catch (...) {
        setFailure(scoutingRefusalText(std::current_exception(), session().state()));
        return Outcome::refused;
    }
    if (m_touchEdit.value() && !editedTouch()) {
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    }
    if (m_rallyInsert.value() && !rallyInsertTouch())
        m_rallyInsert = std::nullopt;
    const QList<ScoutingAction> after = session().actions();
    QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    const ScoutingState state = session().state();
    // Only a change that took actions or touches out can take a call's touches or point.
    const bool removed = after.size() < before.size() || state.touches.size() < touchesBefore;
    bool noted = removed && workspaceNoteRemovals(calls, before, after, state.touches);
    if (alsoCalls) {
        alsoCalls(calls);
        noted = true;
    }
    if (noted || m_unsaved || !(after == m_draft.value().record.actions)) {
        MatchScoutDraft copy = draft();
        copy.record.actions = after;
        if (noted)
            copy.rallyCalls = calls;
        return save(std::move(copy));
    }
    return Outcome::applied;
}

ScoutingWorkspace::Outcome ScoutingWorkspace::save(MatchScoutDraft changed) {
    // Whatever part of the draft changed, the file carries the log as it stands.
    changed.record.actions = session().actions();
    try {
        // One write: the draft file with its save operation queued.
        const std::array<qint64, 5> mark = rallyMark(session().state());
        const MatchScoutDraft queued = m_library.saveAndQueue(changed, mark != m_rallyMark);
        m_rallyMark = mark;
        // The send pass starts right after this change, not inside it: the entry
        // that made the change returns within the frame. A journaled library queues
        // and sends on its own once the typing pauses.
        if (!m_sendRequested && !m_library.store().journal()) {
            m_sendRequested = true;
            QPointer<MatchScoutLibrary> library(&m_library);
            QPointer<ScoutingWorkspace> self(this);
            QMetaObject::invokeMethod(
                &m_library,
                [library, self] {
                    if (self)
                        self->m_sendRequested = false;
                    if (library)
                        library->scheduleRetry(false);
                },
                Qt::QueuedConnection);
        }
        m_draft = queued;
        if (m_library.store().lastWriteFailed(queued)) {
            // Handed back, though the disk refused it: the message stays, the next change writes it all.
            showNotSaved(m_notSaved.value_or(notSavedText + scoutingFailureText(std::make_exception_ptr(
                                                                FileError(m_library.store().fileURL(queued),
                                                                          QStringLiteral("The change could not be kept"))))));
            return Outcome::appliedNotSaved;
        }
        noteSaved();
        return Outcome::applied;
    } catch (...) {
        // Kept in memory so nothing is lost; the next change writes it again.
        showNotSaved(notSavedText + scoutingFailureText(std::current_exception()));
        MatchScoutDraft kept = m_draft.value();
        kept.rallyCalls = changed.rallyCalls;
        kept.videoRecordingID = changed.videoRecordingID;
        kept.localVideoJobID = changed.localVideoJobID;
        kept.record.roster = changed.record.roster;
        kept.setAsideLineup = changed.setAsideLineup;
        m_draft = kept;
        return Outcome::appliedNotSaved;
    }
}

ScoutingWorkspace::Outcome ScoutingWorkspace::retrySave() {
    if (!m_unsaved)
        return Outcome::applied;
    if (m_closed || !isDraftStatus()) {
        // No more changes of its own: the store still holds what was typed.
        if (m_library.store().retryUnsaved() && m_library.store().keptOnDisk(m_draft.value()))
            noteSaved();
        return m_unsaved ? Outcome::appliedNotSaved : Outcome::applied;
    }
    // The whole draft as it stands: written from what is on disk, so it carries every
    // change refused before.
    return save(draft());
}

ScoutingWorkspace::Outcome
ScoutingWorkspace::changeRallyCalls(const std::function<void(QList<RallyCall>&)>& change) {
    MatchScoutDraft copy = draft();
    QList<RallyCall> calls = copy.rallyCalls.value_or(QList<RallyCall>{});
    change(calls);
    copy.rallyCalls = calls;
    if (isDraftStatus() && !m_closed)
        return save(std::move(copy));
    m_draft = copy;
    return Outcome::applied;
}

void ScoutingWorkspace::setVideo(std::optional<QString> recordingID, std::optional<QUuid> localJobID) {
    const MatchScoutDraft current = draft();
    if (current.videoRecordingID == recordingID && current.localVideoJobID == localJobID)
        return;
    if (!isDraftStatus() || m_closed)
        return;
    MatchScoutDraft copy = current;
    copy.videoRecordingID = std::move(recordingID);
    copy.localVideoJobID = localJobID;
    save(std::move(copy));
}

void ScoutingWorkspace::setAsideLineup(std::optional<SetAsideLineup> lineup) {
    MatchScoutDraft copy = draft();
    if (copy.setAsideLineup == lineup)
        return;
    copy.setAsideLineup = std::move(lineup);
    // Written with the draft, so that a scout closed and opened again still has it.
    if (!isDraftStatus() || m_closed) {
        m_draft = copy;
        return;
    }
    save(std::move(copy));
}

// ---- entry routing -------------------------------------------------------------------------

void ScoutingWorkspace::input(const ScoutingInput& in) {
    const bool isUndo = std::holds_alternative<ScoutingInput::Undo>(in.value);
    if (m_touchEdit.value() && !isUndo) {
        inputIntoTouchEdit(in);
        return;
    }
    if (m_rallyInsert.value()) {
        inputIntoRallyInsert(in);
        return;
    }
    if (isUndo) {
        if (canReopenRallyInsert())
            inputIntoRallyInsert(in);
        else
            inputIntoSession(in);
        return;
    }
    if (isDraftStatus() && !m_closed) {
        if (rallyCallsInProgress()) {
            setFailure(QStringLiteral("Wait until the Rally Calls are entered."));
            return;
        }
        if (const auto failed = failedRallyCallAwaitingPoint()) {
            if (!m_winnerQuestion.value())
                askWinner(failed->id);
            const auto question = m_winnerQuestion.value();
            setFailure(question ? std::optional(question->message()) : std::nullopt);
            if (question)
                return;
        }
    }
    inputIntoSession(in);
}

QString ScoutingWorkspace::WinnerQuestion::message() const {
    return QStringLiteral("Choose who won Rally ") + QString::number(rallyNumber) +
           QStringLiteral(" first. Its Rally Call couldn’t be turned into Touches.");
}

void ScoutingWorkspace::awardPoint(ScoutSide side) {
    if (m_rallyInsert.value()) {
        awardPointInRallyInsert(side);
        return;
    }
    std::optional<QUuid> call;
    if (const auto question = m_winnerQuestion.value(); question && question->rallyCall)
        call = question->rallyCall;
    else if (const auto failed = failedRallyCallAwaitingPoint())
        call = failed->id;
    if (!call) {
        appendPoint(side);
        return;
    }
    mutate([&] {
        session().append(ScoutingAction::awardPoint(side, call));
        m_winnerQuestion = std::nullopt;
    });
    advanceRallyCalls();
}

ScoutingStep ScoutingWorkspace::TouchEdit::step(ScoutSide ownSide) const {
    if (choice.side == ownSide && !choice.number)
        return ScoutingStep::player;
    if (lacksQuality)
        return ScoutingStep::quality;
    switch (digits) {
    case Digits::player:
        return ScoutingStep::confirm;
    case Digits::startZone:
        return ScoutingStep::startZone;
    case Digits::endZone:
        return ScoutingStep::endZone;
    }
    return ScoutingStep::confirm;
}

ScoutingStep ScoutingWorkspace::step() const {
    const ScoutSide own = m_draft.value().record.ownSide;
    if (const auto edit = m_touchEdit.value())
        return edit->step(own);
    const ScoutingSession& entry = entrySession();
    const ScoutingStep step = entry.step();
    if (step != ScoutingStep::player)
        return step;
    const PendingTouch p = entry.pending();
    if (p.side == own)
        return ScoutingStep::player;
    if (!p.quality)
        return ScoutingStep::quality;
    if (takesZones(p.skill) && !p.startZone)
        return ScoutingStep::startZone;
    if (takesZones(p.skill) && !p.endZone)
        return ScoutingStep::endZone;
    return ScoutingStep::confirm;
}

std::optional<ScoutCourtGeometry::Half> ScoutingWorkspace::zoneHalf() const {
    return ScoutCourtGeometry::zoneHalf(step(), pending().side == m_draft.value().record.ownSide);
}

bool ScoutingWorkspace::needsSetup() const {
    if (!isDraftStatus())
        return false;
    const auto& current = session().state().current;
    return !current || current->result.has_value();
}

bool ScoutingWorkspace::offersNextSet() const {
    return isDraftStatus() && session().state().awaitsNextSet();
}

QString ScoutingWorkspace::teamName(ScoutSide side) const {
    const ScoutRecord& record = m_draft.value().record;
    const QString& name = side == ScoutSide::home ? record.homeName : record.awayName;
    if (!name.trimmed().isEmpty())
        return name;
    return side == record.ownSide ? QStringLiteral("Our team") : QStringLiteral("Opponent");
}

std::optional<ScoutTouch> ScoutingWorkspace::selectedTouch() const {
    const auto id = m_selectedTouchID.value();
    if (!id)
        return std::nullopt;
    for (const auto& touch : session().state().touches)
        if (touch.id == *id)
            return touch;
    return std::nullopt;
}

namespace {
std::optional<ScoutTouch> workspaceFindTouch(const ScoutingSession& session, QUuid id) {
    for (const auto& touch : session.state().touches)
        if (touch.id == id)
            return touch;
    return std::nullopt;
}
} // namespace

void ScoutingWorkspace::selectTouch(QUuid id) {
    const auto touch = workspaceFindTouch(session(), id);
    if (!touch)
        return;
    m_selectedTouchID = id;
    if (touch->videoTimeMs)
        seekVideo(*touch->videoTimeMs);
}

void ScoutingWorkspace::playTouch(QUuid id) {
    const auto touch = workspaceFindTouch(session(), id);
    if (!touch)
        return;
    m_selectedTouchID = id;
    if (touch->videoTimeMs)
        playVideo(std::max<qint64>(0, *touch->videoTimeMs - 3000));
}
