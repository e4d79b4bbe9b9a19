#pragma once
// The plan of one training while a screen shows it: edited on this computer first, with
// undo and redo, written to the device draft at once and sent to the server a moment
// after the last change, retried while the server can't be reached. Main thread only;
// one store per screen, made by AppStore::makeTrainingPlanner and held by a shared_ptr.
#include "base/async/Cancellation.h"
#include "base/async/SingleFlight.h"
#include "base/async/TaskKeeper.h"
#include "planner/data/PlannerDraft.h"
#include "planner/data/PlannerMerge.h"

#include <QObject>
#include <QProperty>
#include <QUuid>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class MobileAPI;
class QUndoStack;

enum class PlannerExitStep { stopRunning, confirmUnsaved, leave };

class TrainingPlannerStore : public QObject, public std::enable_shared_from_this<TrainingPlannerStore> {
    Q_OBJECT
public:
    enum class SaveState { saved, pending, syncing, offline, failed };
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    using Blocks = QList<TrainingBlock>;
    using BlockEdit = std::function<void(TrainingBlock&)>;
    using PhaseEdit = std::function<void(DrillContent::Phase&)>;
    enum class TextField { objective, notes };

    // The api must outlive the store; `onSessionExpired` runs on the main thread.
    static std::shared_ptr<TrainingPlannerStore> make(QString eventID, QString teamID, MobileAPI* api,
                                                      std::shared_ptr<PlannerDraftStorage> storage,
                                                      std::function<void()> onSessionExpired);
    ~TrainingPlannerStore() override;

    // --- State ------------------------------------------------------------------------
    const QString& eventID() const { return m_eventID; }
    const QString& teamID() const { return m_teamID; }
    PlannerDraft draft() const { return m_draft.value(); }
    const Blocks& blocks() const { return m_draft.value().current.blocks; }
    // What this computer changed waits to be sent, or for an answer where someone else changed
    // the same thing ("Decide later").
    bool notSynced() const { return m_draft.value().dirty; }
    // The plan as the server held it when last read: the plan itself while nothing waits to be
    // sent; else the server's, without what waits (a preview shows that, marked not yet synced).
    Blocks serverBlocks() const;
    qint64 revision() const { return m_revision; }
    QUuid epoch() const { return m_epoch; }
    bool suspended() const { return m_suspended.value(); }
    bool loaded() const { return m_loaded.value(); }
    bool loading() const { return m_loading.value(); }
    bool canManage() const { return m_canManage.value(); }
    SaveState saveState() const { return m_saveState.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    std::optional<QString> localError() const { return m_localError.value(); }
    std::optional<QString> syncError() const { return m_syncError.value(); }
    // Told once the plan is shown: the local draft was damaged and set aside (where it is kept).
    std::optional<QString> draftNotice() const { return m_draftNotice.value(); }
    // The folder that holds what the notice tells of, for a button that opens it.
    std::optional<QString> draftNoticeFolder() const { return m_draftNoticeFolder; }
    void dismissDraftNotice() {
        m_draftNoticeFolder.reset();
        m_draftNotice = std::nullopt;
    }
    std::optional<QString> operationError() const { return m_operationError.value(); }
    void setOperationError(std::optional<QString> text) { m_operationError = std::move(text); }
    bool busy() const { return m_busy.value(); }
    std::optional<QString> selectedBlockID() const { return m_selectedBlockID.value(); }
    std::optional<QString> selectedPhaseID() const { return m_selectedPhaseID.value(); }
    void setSelectedPhaseID(std::optional<QString> id) { m_selectedPhaseID = std::move(id); }
    std::optional<QString> selectedMarkerID() const { return m_selectedMarkerID.value(); }
    void setSelectedMarkerID(std::optional<QString> id) { m_selectedMarkerID = std::move(id); }
    bool isRunning() const { return m_isRunning.value(); }
    void setRunning(bool running) { m_isRunning = running; }
    int retryAttempt() const { return m_retryAttempt; }

    QList<PlannerContracts::Participant> participants() const { return m_participants.value(); }
    std::optional<QString> participantError() const { return m_participantError.value(); }
    bool loadingParticipants() const { return m_loadingParticipants.value(); }
    QList<PlannerContracts::DrillCategory> categories() const { return m_categories.value(); }
    std::optional<QString> categoryError() const { return m_categoryError.value(); }
    std::optional<PlannerContracts::LibrarySearch> librarySearch() const { return m_librarySearch.value(); }
    std::optional<QString> librarySearchError() const { return m_librarySearchError.value(); }

    // Plain settings, not observed.
    // The plan as the notices name it (the training's title); "this plan" when empty.
    QString planName;
    std::chrono::milliseconds autosaveDelay{800};
    std::function<void()> onCommit;
    Sleeper sleep;                          // the autosave and retry waits; sleepFor by default
    std::function<QDateTime()> now;        // the time groups are stamped with

    // --- Derived ----------------------------------------------------------------------
    bool canEdit() const;
    std::optional<TrainingBlock> selectedBlock() const;
    std::optional<DrillContent::Phase> selectedPhase() const;
    qint64 totalMinutes() const;
    // "events/<id>/training-plan"; throws APIError::invalidResponse for an identifier
    // that can't be a path segment.
    QString planPath() const;
    QString saveStatusText() const;
    bool saveFailed() const;
    PlannerExitStep exitStep() const;

    // --- Loading and saving -------------------------------------------------------------
    // Never throws: failures end in error() or localError().
    QCoro::Task<void> load();
    // The window's Refresh: reads the plan again once it is loaded (loads it when it is not).
    // What this computer did not change follows the server; unsaved edits stay as they are,
    // and where the server changed the same thing they wait for the next save, which asks.
    // A failed read says nothing: the plan shown stays. Never throws.
    QCoro::Task<void> reload();
    void selectBlock(std::optional<QString> id);
    // The text shown for a failure; an expired session also ends the session.
    QString failureText(std::exception_ptr failure);
    void markChanged();
    // Hands the draft to the storage's background write; a failure shows in localError().
    void persistDraft();
    void scheduleSave(std::chrono::milliseconds delay);
    QCoro::Task<void> saveNow();
    // Cancels the waiting save, waits for a running one, then saves once more.
    QCoro::Task<void> flushPendingSave();
    bool hasPendingAutosave() const;
    void cancelAutosave();
    bool hasSaveInFlight() const { return m_inFlight.isRunning(); }
    QCoro::Task<void> saveInFlightEnded();
    void suspend();

    // --- Another person's edits ---------------------------------------------------------
    // Each save first reads the plan the server holds and carries this computer's edits
    // onto it. Where someone else changed the same thing, the save waits here until the
    // person answers; the first question is the one to show.
    QList<PlannerMerge::Question> mergeQuestions() const { return m_mergeQuestions.value(); }
    // Answers the first question; after the last one the save goes on.
    void answerMergeQuestion(PlannerMerge::Keep keep);
    // "Keep which length of “Serve receive”?" and the sentence naming both values.
    QString mergeQuestionTitle(const PlannerMerge::Question& question) const;
    QString mergeQuestionText(const PlannerMerge::Question& question) const;
    // The value of a field as the question names it ("30 min", "“Serve receive”", …).
    QString mergeValueText(PlannerMerge::Field field, const TrainingBlock& block) const;
    static QString mergeFieldName(PlannerMerge::Field field);

    // --- Commits, undo and the block list ------------------------------------------------
    // An edit with a typing key continues the run of edits with that key that came just
    // before it (nothing else changed the plan since): the run is one undo step, whose
    // result each keystroke replaces. An empty key: an edit of its own.
    void commit(Blocks blocks, const QString& typingKey = {});
    // The field typed in is left: its next edit is a step of its own.
    void endTyping() { m_typing.reset(); }
    void undo();
    void redo();
    void repairSelection();
    // After an undo or a redo: where the phase shown is as it was and another phase of the
    // block changed, that phase is chosen, so what was undone shows.
    void showChangedPhase(const PlannerContracts::Snapshot& before);
    void addBlock(std::optional<QString> title = std::nullopt);
    void moveBlock(const QString& id, int by);
    void moveBlock(const QString& id, const QString& relativeTo, bool after);
    void deleteBlock(const QString& id);
    // Ties every commit to one undo step named "Edit" on `stack` (none: unbinds).
    void bindUndoManager(QUndoStack* stack);

    // --- Block edits ----------------------------------------------------------------------
    void updateBlock(const QString& id, const BlockEdit& edit, const QString& typingKey = {});
    void updateSelectedBlock(const BlockEdit& edit);
    void updatePhase(const std::optional<QString>& phaseID, const PhaseEdit& edit);
    void setDuration(qint64 minutes, const QString& id, const QString& typingKey = {});
    void setTitle(const QString& title, const QString& id);
    void setText(const QString& text, TextField field, const QString& id);
    void setFocusCategory(const std::optional<QString>& categoryID, const QString& id);
    void setGroups(const QList<TrainingGroup>& groups, qint64 size, const QString& id);
    void setCourtMode(const QString& mode, const QString& id);
    void setShowPositionOverlay(bool show, const QString& id);
    std::optional<QString> duplicateBlock(const QString& id);
    std::optional<PlannerContracts::DrillCategory> focusCategory(const TrainingBlock& block) const;
    QList<PlannerContracts::DrillCategory> focusCategoryChoices() const;
    bool isFocusChoice(const QString& categoryID) const;

    // --- The court diagram of the selected block ---------------------------------------------
    std::optional<int> selectedPhaseIndex() const;
    // The player standing on a participant marker (from the plan when no longer attending).
    std::optional<PlannerContracts::Participant> participant(const DrillContent::Marker& marker) const;
    QList<DrillContent::Marker> courtMarkers() const;
    QList<PlannerContracts::Participant> benchParticipants() const;
    std::optional<QString> slotPosition(const DrillContent::Marker& marker) const;
    bool isRelatedFit(const DrillContent::Marker& marker) const;
    bool isOutOfPosition(const DrillContent::Marker& marker) const;
    // Puts an attending player on the court in every phase missing them; the marker's id.
    std::optional<QString> placeParticipant(const QString& participantID, double x, double y);
    void addEquipment(const QString& kind, double x, double y);
    void nudgeMarkers(const QList<QString>& markerIDs, double dx, double dy, int phaseIndex);
    void setSlotPosition(const std::optional<QString>& position, const QString& slotID);
    void movePhase(const QString& phaseID, int by);
    void deletePhase(const QString& phaseID);
    // Phase edits for updatePhase().
    static PhaseEdit moveMarker(QString markerID, double x, double y);
    static PhaseEdit removeMarker(QString markerID);

    // --- Participants, categories and the library ------------------------------------------
    QCoro::Task<void> loadParticipants();
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> searchLibrary(PlannerContracts::LibraryQuery query);
    QCoro::Task<std::optional<PlannerContracts::LibrarySearch>> fetchLibrarySearch(PlannerContracts::LibraryQuery query);
    // True when the block was added.
    QCoro::Task<bool> addBlockFromLibrary(QString libraryDrillID);
    QCoro::Task<bool> swapBlock(QString blockID, QString forLibraryDrill);
    QCoro::Task<std::optional<PlannerContracts::LibraryDrill>> pinBlock(QString blockID);

    // The notices of a draft, or of a journal's changes, set aside as the draft was read:
    // the plan they belong to (`planName`, quoted; "this plan" when empty) and the folder the
    // file now lies in, with the end of its name that tells it from the plan's own draft.
    static QString journalSetAsideText(const PlannerJournalSetAside& aside, const QString& planName = {});
    static QString draftSetAsideText(const QString& keptAt, const QString& planName = {});
    static QString connectionText();

signals:
    void changed();

private:
    // The run of typed edits the last commit belongs to, and where it left the plan.
    struct TypingRun {
        QString key;
        qsizetype undoDepth = 0;
        Blocks result;
    };
    std::optional<TypingRun> m_typing;
    // The server's plan as read last, and the draft's base it was read against: a read that
    // could not be carried onto the draft leaves the base as it was.
    struct ServerRead {
        std::optional<PlannerContracts::Snapshot> base;
        Blocks blocks;
        bool operator==(const ServerRead&) const = default;
    };
    void noteServerRead(const Blocks& server) { m_serverRead = ServerRead{m_draft.value().base, server}; }
    QList<PlannerMerge::Answer> m_mergeAnswers; // given, used by the next save
    TrainingPlannerStore(QString eventID, QString teamID, MobileAPI* api,
                         std::shared_ptr<PlannerDraftStorage> storage, std::function<void()> onSessionExpired);
    void setDraft(PlannerDraft draft) { m_draft = std::move(draft); }
    void setSaveState(SaveState state) { m_saveState = state; }
    static QCoro::Task<void> runLoad(std::shared_ptr<TrainingPlannerStore> self);
    static QCoro::Task<void> runReload(std::shared_ptr<TrainingPlannerStore> self);
    // Takes the server's plan for all the draft did not change; false (and nothing changed)
    // where this computer and the server changed the same thing.
    bool followServer(const QList<TrainingBlock>& server);
    static QCoro::Task<void> performSave(std::shared_ptr<TrainingPlannerStore> self);
    static QCoro::Task<void> waitAndSave(std::weak_ptr<TrainingPlannerStore> weak, Sleeper wait,
                                         std::chrono::milliseconds delay, CancellationToken token,
                                         std::shared_ptr<bool> waiting);
    static void pushUndo(PlannerDraft& draft);
    void draftWritten(bool dirty, std::exception_ptr failure);
    // Carries the draft onto the server's plan; false when a question waits for its answer.
    bool mergeOnto(const QList<TrainingBlock>& server);
    // The shared frame of the plan-changing library operations up to the request:
    // false when the operation must stop.
    QCoro::Task<bool> beginLibraryChange();
    QCoro::Task<std::optional<PlannerContracts::CopiedBlock>> copyLibraryBlock(QString libraryDrillID);
    void applyCopiedBlock(const TrainingBlock& block);

    const QString m_eventID;
    const QString m_teamID;
    MobileAPI* const m_api;
    const std::shared_ptr<PlannerDraftStorage> m_storage;
    const std::function<void()> m_onSessionExpired;
    qint64 m_revision = 0;
    quint64 m_draftWrite = 0; // the latest draft write handed over
    QUuid m_epoch = QUuid::createUuid();
    QUuid m_participantRequest = QUuid::createUuid();
    QUuid m_searchRequest = QUuid::createUuid();
    int m_retryAttempt = 0;
    bool m_reloading = false; // a Refresh's read is on its way
    CancellationSource m_saveWait;       // the waiting autosave or retry; replaced by each schedule
    std::shared_ptr<bool> m_saveWaiting; // it still sleeps
    TaskKeeper m_saveTasks;
    SingleFlight<void> m_inFlight;
    TaskKeeper m_requests; // reads started without an awaiting caller

    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, PlannerDraft, m_draft, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_suspended, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_loaded, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_loading, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_canManage, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, SaveState, m_saveState, SaveState::saved,
                                         &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_error, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_localError,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_syncError,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_draftNotice,
                               &TrainingPlannerStore::changed)
    std::optional<QString> m_draftNoticeFolder; // set with m_draftNotice, before it
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_operationError,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, QList<PlannerMerge::Question>, m_mergeQuestions,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_busy, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<ServerRead>, m_serverRead,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_selectedBlockID,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_selectedPhaseID,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_selectedMarkerID,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_isRunning, false, &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, QList<PlannerContracts::Participant>, m_participants,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_participantError,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TrainingPlannerStore, bool, m_loadingParticipants, false,
                                         &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, QList<PlannerContracts::DrillCategory>, m_categories,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_categoryError,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<PlannerContracts::LibrarySearch>, m_librarySearch,
                               &TrainingPlannerStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(TrainingPlannerStore, std::optional<QString>, m_librarySearchError,
                               &TrainingPlannerStore::changed)
};
