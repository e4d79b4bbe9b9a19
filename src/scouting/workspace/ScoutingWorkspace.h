#pragma once
// The editing context of one open scout: its draft as stored on this device,
// the session that replays the draft's action log, and every feature built on
// it (touch edit, rally insert, Rally Calls, winner question, rally check,
// agreements, set-end and done checks). Every change of the scout goes through
// here; each applied change is written to the device and queued for the
// server at once. Main thread only.
//
// Observed values are Qt bindable properties with a change signal each; equal
// writes are silent. Views copy values on the change signals.
#include "base/async/Cancellation.h"
#include "scouting/ScoutingError.h"
#include "scouting/ScoutingInput.h"
#include "scouting/ScoutingSession.h"
#include "scouting/ScoutingStep.h"
#include "scouting/ScoutCourtGeometry.h"
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/services/RallyCall.h"
#include "scouting/workspace/RallyAgreement.h"
#include "scouting/workspace/ScoutTouchChoice.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <array>
#include <QProperty>
#include <QSet>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class MatchScoutLibrary;
class TaskHandle;

// The user's text for an engine refusal.
QString scoutingErrorMessage(const ScoutingError& error);
// The text of any error: an engine refusal's own message, else APIError::userMessage
// (which also reports it).
QString scoutingFailureText(std::exception_ptr error);
// The same for a change refused in `state`: past a won match a set that is over has no
// next set to start, and the text says what is left.
QString scoutingRefusalText(std::exception_ptr error, const ScoutingState& state);
// The text of one set-end issue.
QString setEndIssueMessage(const SetEndIssue& issue);

class ScoutingWorkspace : public QObject {
    Q_OBJECT
public:
    // How a change ended. An applied change is in the session even when writing it
    // to the device failed (`appliedNotSaved`: `failure` then holds the save error
    // and the next change saves again); callers must not enter it a second time.
    enum class Outcome { refused, applied, appliedNotSaved };
    static bool isApplied(Outcome o) { return o != Outcome::refused; }

    // ---- nested values ----
    struct TouchEdit {
        enum class Digits { player, startZone, endZone };
        QUuid touchID;
        ScoutTouchChoice choice;
        QString jerseyDigits;
        Digits digits = Digits::player;
        bool lacksQuality = false;
        bool playerIsSuggested = false;
        bool operator==(const TouchEdit&) const = default;
        ScoutingStep step(ScoutSide ownSide) const;
    };

    struct RallyInsert {
        struct Step {
            QList<ScoutingAction> actions;
            QUuid afterTouchID;
            bool holdsPoint = false;
        };
        QUuid afterTouchID;
        qsizetype later = 0;
        ScoutSide heldWinner = ScoutSide::home;
        bool holdsPoint = false;
        QList<Step> history;
        bool asksWinner = false;
        std::shared_ptr<ScoutingSession> entry;
        // The main log as the insert's last accepted step (or its opening) left it.
        QList<ScoutingAction> lastLog;
        // An insert holds a live session: no two inserts compare equal, so every
        // write of the observed insert notifies.
        bool operator==(const RallyInsert&) const { return false; }
    };

    struct WinnerQuestion {
        std::optional<QUuid> rallyCall;
        qint64 setNumber = 0;
        qint64 rallyNumber = 0;
        bool operator==(const WinnerQuestion&) const = default;
        QString message() const;
    };

    struct RallyCheck {
        qint64 setNumber = 0;
        qint64 rallyNumber = 0;
        QList<ScoutTouch> touches;
        bool operator==(const RallyCheck&) const = default;
        QString identity() const;
        bool isDecidedByLastTouch() const;
        qsizetype uncertainTouchCount() const;
        std::optional<std::pair<qint64, qint64>> videoRange() const;
    };

    struct RallyKey {
        qint64 set = 0;
        qint64 rally = 0;
        bool operator==(const RallyKey&) const = default;
    };

    struct PlayerChoice {
        std::optional<qint64> number;
        QString label;
        bool onCourt = false;
        bool operator==(const PlayerChoice&) const = default;
        QString identity() const;
    };

    struct LineupState {
        QList<std::optional<qint64>> numbers; // one per lineup slot, slot 0 serves
        QMap<qint64, QString> roles;
        bool fromState = false;
        bool operator==(const LineupState&) const = default;
    };

    struct RallyWithoutTouches {
        QUuid id;
        std::optional<PointWithoutTouches> point;
        std::optional<RallyCall> rallyCall;
        bool operator==(const RallyWithoutTouches&) const = default;
    };

    struct DoneCheck {
        enum class Kind { touchesWithoutPlayer, unchecked };
        Kind kind = Kind::unchecked;
        qint64 touchesWithoutPlayer = 0;
        qint64 uncertainTouches = 0;
        qint64 ralliesWithoutTouches = 0;
        qint64 setEnds = 0;
        bool operator==(const DoneCheck&) const = default;
        static std::optional<QString> message(const std::optional<DoneCheck>& check);
    };

    struct Theater {
        struct Entered {
            RallyCall rallyCall;
            qint64 rallyNumber = 0;
            QList<ScoutTouch> touches;
            bool operator==(const Entered&) const = default;
        };
        struct Waiting {
            RallyCall rallyCall;
            std::optional<qint64> rallyNumber;
            bool operator==(const Waiting&) const = default;
        };
        std::optional<Entered> lastEntered;
        std::optional<Waiting> next;
        std::optional<Waiting> failed;
        bool operator==(const Theater&) const = default;
    };

    struct SetupLineups {
        QList<qint64> home;
        QList<qint64> away;
        bool operator==(const SetupLineups&) const = default;
    };

    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    using Operation = std::function<void()>;

    // Throws the ScoutingError of a stored log that does not replay.
    ScoutingWorkspace(const MatchScoutDraft& draft, MatchScoutLibrary& library, QObject* parent = nullptr);
    ~ScoutingWorkspace() override;

    QUuid id() const { return m_id; }
    MatchScoutLibrary& library() const { return m_library; }

    // ---- observed state ----
    ScoutingSession& session() const { return *m_session.value(); }
    QBindable<ScoutingSession*> bindableSession() { return &m_session; }
    MatchScoutDraft draft() const { return m_draft.value(); }
    QBindable<MatchScoutDraft> bindableDraft() { return &m_draft; }
    std::optional<QString> failure() const { return m_failure.value(); }
    QBindable<std::optional<QString>> bindableFailure() { return &m_failure; }
    std::optional<QUuid> selectedTouchID() const { return m_selectedTouchID.value(); }
    QBindable<std::optional<QUuid>> bindableSelectedTouchID() { return &m_selectedTouchID; }
    std::optional<TouchEdit> touchEdit() const { return m_touchEdit.value(); }
    QBindable<std::optional<TouchEdit>> bindableTouchEdit() { return &m_touchEdit; }
    std::optional<RallyInsert> rallyInsert() const { return m_rallyInsert.value(); }
    QBindable<std::optional<RallyInsert>> bindableRallyInsert() { return &m_rallyInsert; }
    std::optional<WinnerQuestion> winnerQuestion() const { return m_winnerQuestion.value(); }
    QBindable<std::optional<WinnerQuestion>> bindableWinnerQuestion() { return &m_winnerQuestion; }
    QSet<SetEndIssue> keptSetEnds() const { return m_keptSetEnds.value(); }
    QBindable<QSet<SetEndIssue>> bindableKeptSetEnds() { return &m_keptSetEnds; }
    QList<TimedWord> openRallyCall() const { return m_openRallyCall.value(); }
    QBindable<QList<TimedWord>> bindableOpenRallyCall() { return &m_openRallyCall; }
    QList<RallyAgreement> rallyAgreements() const { return m_rallyAgreements.value(); }
    QBindable<QList<RallyAgreement>> bindableRallyAgreements() { return &m_rallyAgreements; }
    // Closed or deleted: every change is refused from then on.
    bool isClosed() const { return m_closed; }

    // ---- video, installed by the scouting screen ----
    std::function<std::optional<qint64>()> currentVideoTimeMs = [] { return std::optional<qint64>(); };
    std::function<void(qint64)> seekVideo = [](qint64) {};
    std::function<void(qint64)> playVideo = [](qint64) {};
    Sleep sleep;

    // ---- opening and the draft ----
    // Throws when the new version's log does not replay; nothing changes then.
    void replaceDraft(const MatchScoutDraft& draft);
    // Stops every task of the workspace (Rally Call sends, the refresh after
    // marking done); a closed workspace refuses every change.
    void close();

    // ---- changing and saving ----
    // `alsoCalls` changes the Rally Calls in the same write as the log (after `operation`):
    // a journal cut between two writes never holds one without the other.
    Outcome mutate(const Operation& operation, const std::function<void(QList<RallyCall>&)>& alsoCalls = {});
    Outcome save(MatchScoutDraft changed);
    // Where the match stands between rallies: sets played, the set under way and its score.
    // A change that moves it ends a rally (or takes one back) and is sent at once.
    static std::array<qint64, 5> rallyMark(const ScoutingState& state);
    // A change is not on this computer's disk yet: it is kept in memory, the message says so
    // and offers Try again (retrySave()). The next change, quiet time and closing try again.
    bool notSaved() const { return m_unsaved; }
    Outcome retrySave();
    Outcome changeRallyCalls(const std::function<void(QList<RallyCall>&)>& change);
    void setVideo(std::optional<QString> recordingID, std::optional<QUuid> localJobID);

    // ---- entry ----
    void input(const ScoutingInput& input);
    void awardPoint(ScoutSide side);
    ScoutingStep step() const;
    std::optional<ScoutCourtGeometry::Half> zoneHalf() const;
    // No set is running (entry waits). A won match needs no setup of another set:
    // `offersNextSet` is false for it, while `needsSetup` still holds.
    bool needsSetup() const;
    bool offersNextSet() const;
    QString teamName(ScoutSide side) const;
    std::optional<ScoutTouch> selectedTouch() const;
    void selectTouch(QUuid id);
    void playTouch(QUuid id);

    // ---- entry commands ----
    Outcome inputIntoSession(const ScoutingInput& input);
    Outcome clearPlayer();
    Outcome undo();
    Outcome appendPoint(ScoutSide side);
    // An empty opponent list starts the set with the placeholder numbers -1 … -6.
    Outcome startSet(const QList<qint64>& home, const QList<qint64>& away, ScoutSide firstServer);
    Outcome endSet(std::optional<ScoutSide> winner);
    // The set's libero comes in by liberoIn only: as `in` he is refused.
    Outcome substitute(ScoutSide side, qint64 out, qint64 in);
    Outcome liberoIn(ScoutSide side, qint64 libero, qint64 replacing);
    Outcome liberoOut(ScoutSide side);
    Outcome correctScore(qint64 home, qint64 away, std::optional<ScoutSide> servingSide);
    Outcome correctRotation(ScoutSide side, const QList<qint64>& lineup, std::optional<qint64> rotation);
    Outcome deleteTouches(const QList<ScoutTouch>& touches);
    Outcome insertRally(const QList<ScoutingAction>& actions, const RallyInsert& insert, bool& held);

    // ---- done, reopen, delete ----
    QCoro::Task<void> markDone();
    void reopen();
    QCoro::Task<bool> discard();
    void reloadDraft();
    std::optional<QString> statusMessage() const;

    // ---- setup suggestions and touch fixes ----
    ScoutSide suggestedFirstServer() const;
    std::optional<SetupLineups> lastStartingLineups() const;
    // A lineup chosen for the next set and set aside with "Later" (to add the video first): the
    // set's sheet opens on it again, also once the scout is opened again. Kept with the draft.
    using SetAsideLineup = MatchScoutSetAsideLineup;
    const std::optional<SetAsideLineup>& setAsideLineup() const { return m_draft.value().setAsideLineup; }
    void setAsideLineup(std::optional<SetAsideLineup> lineup);
    Outcome updateTouch(QUuid id, const std::function<void(ScoutTouchInput&)>& change);
    Outcome keepTouch(QUuid id);
    Outcome deleteTouch(QUuid id);

    // ---- Rally Calls: hearing, closing, the driver ----
    QCoro::Task<void> refreshRallyCallAvailability();
    bool rallyCallsAvailable() const;
    void hearWords(const QList<TimedWord>& words);
    // Closes heard words into a spoken Rally Call.
    void closeRallyCall(const QList<TimedWord>& words);
    // Closes the words heard so far by hand; nothing when none were heard.
    void closeOpenRallyCall();
    QCoro::Task<void> closeTypedRallyCall(QString text);
    void advanceRallyCalls();
    QCoro::Task<void> waitForRallyCalls();
    std::optional<RallyCall> failedRallyCallAwaitingPoint() const;
    void askWinner(QUuid rallyCall);
    bool rallyCallsInProgress() const;
    // Rally Calls whose send task runs.
    QSet<QUuid> sendingRallyCalls() const;

    // ---- Rally Call actions ----
    QCoro::Task<void> resendRallyCall(QUuid id, std::function<void(RallyCall&)> change);
    QCoro::Task<void> resendRallyCall(QUuid id);
    QCoro::Task<void> editRallyCallWords(QUuid id, QString text);
    void keepPointWithoutTouches(QUuid rallyCallID);
    void deleteRallyCall(QUuid id);
    void playRallyCall(QUuid id);

    // ---- Rally Call answers and sending ----
    QCoro::Task<void> sendRallyCall(QUuid id);
    void apply(const RallyCall& rallyCall, const RallyCallResult& result);
    // `refused`: the words were read and refused (by the reader or by the match), not lost on the way.
    void failRallyCall(QUuid id, const QString& note, bool final, bool refused = false);
    bool awaitsPoint(qsizetype rallyCallIndex) const;
    // False for a call that names what a scout records outside a rally (a score, a
    // substitution, a timeout): failed, it leaves no rally waiting for its point.
    static bool rallyCallStandsForRally(const RallyCall& rallyCall);
    std::optional<ScoutSide> servingSide(const RallyCallResult& result) const;
    bool nextPointMayEndSet() const;
    bool pointWouldEndSet(ScoutSide side) const;
    // Whether a call waits for the next set: the set is over and not every touch of its
    // answer continues the play that ended it.
    bool rallyCallWaitsForSet(const RallyCall& rallyCall) const;
    void givePoint(const RallyCall& rallyCall, ScoutSide side);
    ScoutSide side(RallyCallSide side) const;
    RallyCallRequest rallyCallRequest(const QList<QString>& words) const;
    enum class RetryClass { offline, busy, other };
    static RetryClass retryClass(std::exception_ptr error);
    static QString rallyCallErrorText(std::exception_ptr error);
    static std::optional<QString> rallyCallRetryNote(std::exception_ptr error);
    // Answers with more touches than this do not fit a rally.
    static constexpr qsizetype maxRallyCallTouches = kRallyCallMostTouches;

    // ---- touch edit ----
    void editTouch(QUuid id);
    TouchEdit makeTouchEdit(const ScoutTouch& touch) const;
    void inputIntoTouchEdit(const ScoutingInput& input);
    void typeJerseyDigit(qint64 digit, TouchEdit& edit) const;
    // Confirms the open edit; refused leaves it open.
    Outcome saveTouchEdit();
    void clearTouchEditPlayer();
    // Closes the touch edit without applying it (selection cleared first).
    void closeTouchEdit();
    PendingTouch pending() const;
    std::optional<ScoutTouch> editedTouch() const;
    ScoutPlayer editPlayer(qint64 number) const;
    QMap<qint64, QString> rosterPositions() const;
    static QList<ScoutPlayer> courtPlayersWithoutLibero(const SideCourt& court);
    void suggestPlayer(TouchEdit& edit) const;
    std::optional<ScoutPlayer> suggestedPlayer(const TouchEdit& edit, ScoutSkill skill) const;
    void openNextUncertainTouch(QUuid after);
    std::optional<ScoutTouch> nextUncertainTouch(QUuid after) const;
    static std::optional<ScoutPlayer> playerForRole(ScoutSkill skill, const std::optional<ScoutPlayer>& excluding,
                                                    const QList<ScoutPlayer>& onCourt,
                                                    const QMap<qint64, QString>& roles);

    // ---- player choices ----
    QList<PlayerChoice> playerChoices() const;
    // The number typed for a player of `side`: a jersey number (1 to 99), or one the scout holds
    // for that side already (kept from before the range, such as a #0); none for any other text.
    std::optional<qint64> typedPlayerNumber(ScoutSide side, const QString& text) const;

    // ---- lineups ----
    // The players of `side` who came in as the libero in set `setNumber` (the current set
    // without one): by liberoIn, or by a substitution for the libero on court.
    QSet<qint64> setLiberos(ScoutSide side, std::optional<qint64> setNumber = std::nullopt) const;
    // The liberos of set `setNumber` that a lineup correction may not put among the six:
    // those not among `standing` (the six as they stand) already.
    QSet<qint64> liberosOffLineup(ScoutSide side, const QList<ScoutPlayer>& standing, qint64 setNumber) const;
    LineupState lineupState(const RallyCheck& rally) const;
    Outcome confirmLineup(const QList<qint64>& numbers, const QMap<qint64, QString>& positions,
                          const RallyCheck& rally);

    // ---- checking a scout drafted from video ----
    QList<RallyCheck> rallyChecks() const;
    std::optional<RallyCheck> currentRallyCheck() const;
    bool isCheckingDraft() const;
    void checkRally(const RallyCheck& rally);
    void checkNextRally();
    void checkPreviousRally();
    void removeRally(const RallyCheck& rally);
    void stepTouch(qsizetype offset);
    void playCurrentTouch();
    void deleteEditedTouch();
    void moveTouchToOtherSide(QUuid id);
    void switchEntrySide();
    bool currentRallyHasGuessedWinner() const;
    bool currentRallyNeedsWinner() const;
    void setCurrentRallyWinner(ScoutSide side);
    static QSet<RallyKey> rallyKeys(const QList<ScoutTouch>& touches);

    // ---- rally insert ----
    void startRallyInsert(QUuid after);
    void saveTouchEditAndInsertAfter();
    bool continueRallyAfterEdit(QUuid touchID, const ScoutTouchChoice& choice);
    void openRallyInsert(QUuid after, qsizetype later, ScoutSide heldWinner, bool holdsPoint);
    ScoutingSession& entrySession() const;
    void inputIntoRallyInsert(const ScoutingInput& input);
    void takeRallyInsertActions(const QList<ScoutingAction>& actions);
    void awardPointInRallyInsert(ScoutSide side);
    void undoInRallyInsert();
    void rallyInsertDone();
    void finishRallyInsert();
    bool canReopenRallyInsert() const;
    std::optional<ScoutTouch> rallyInsertTouch() const;
    std::optional<qsizetype> heldPointIndex(const RallyInsert& insert) const;

    // ---- winner question and rally agreements ----
    QCoro::Task<void> refreshRallyAgreements();
    void applyRallyAgreements();
    std::optional<RallyAgreement> agreement(::RallyCheck::Question question, const RallyCheck& rally) const;
    std::optional<WinnerQuestion> rallyInsertWinnerQuestion() const;

    // ---- theater ----
    Theater theater() const;

    // ---- set-end and done checks ----
    QList<SetEndIssue> setEndWarnings() const;
    void reviewSetEnd(const SetEndIssue& issue);
    void keepSetEnd(const SetEndIssue& issue);
    QList<ScoutTouch> uncertainTouches() const;
    QList<RallyCall> failedRallyCalls() const;
    QList<RallyWithoutTouches> ralliesWithoutTouches() const;
    std::optional<DoneCheck> doneCheck() const;

Q_SIGNALS:
    void sessionChanged();
    void draftChanged();
    void failureChanged();
    void selectedTouchIDChanged();
    void touchEditChanged();
    void rallyInsertChanged();
    void winnerQuestionChanged();
    void keptSetEndsChanged();
    void openRallyCallChanged();
    void rallyAgreementsChanged();
    // Send tasks started or ended.
    void rallyCallTasksChanged();

private:
    struct Tasks;
    std::unique_ptr<ScoutingSession> makeSession(const ScoutRecord& record) const;
    void setSession(std::unique_ptr<ScoutingSession> session);
    void setFailure(std::optional<QString> text) { m_failure = std::move(text); }
    // At the start of a change: what the last change said goes, except that nothing
    // typed is on disk yet, which stays said until a save succeeds.
    void clearFailure() { setFailure(m_unsaved ? m_notSaved : std::nullopt); }
    void showNotSaved(const QString& text);
    // Everything typed is on disk: the message that said otherwise goes.
    void noteSaved();
    void setDraftValue(const MatchScoutDraft& draft) { m_draft = draft; }
    bool refuseWhenDone();
    bool isDraftStatus() const;
    void closeRallyInsert(const RallyInsert& insert);
    void startSendTask(QUuid id);
    // Appends a Rally Call of `words`, heard (`spoken`) or typed, and moves the calls on.
    void addRallyCall(const QList<TimedWord>& words, bool spoken);
    QCoro::Task<void> sendRallyCallTask(QUuid id, CancellationToken token);
    // Returns why numbers said were not kept ("Bears #5 not kept: …").
    QStringList enterAnswer(const RallyCall& rallyCall, const RallyCallResult& result, ScoutingSession& into);
    void correctPreviousPoint(ScoutSide servingSide);
    QStringList enterAgainInPlace(const RallyCall& rallyCall, const RallyCallResult& result);
    Outcome saveTouchEditConfirmed();

    const QUuid m_id;
    MatchScoutLibrary& m_library;
    std::unique_ptr<ScoutingSession> m_ownedSession;
    // Sessions replaced while a binding may still read them; freed with the workspace.
    std::vector<std::unique_ptr<ScoutingSession>> m_retiredSessions;

    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, ScoutingSession*, m_session, &ScoutingWorkspace::sessionChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, MatchScoutDraft, m_draft, &ScoutingWorkspace::draftChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, std::optional<QString>, m_failure,
                               &ScoutingWorkspace::failureChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, std::optional<QUuid>, m_selectedTouchID,
                               &ScoutingWorkspace::selectedTouchIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, std::optional<TouchEdit>, m_touchEdit,
                               &ScoutingWorkspace::touchEditChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, std::optional<RallyInsert>, m_rallyInsert,
                               &ScoutingWorkspace::rallyInsertChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, std::optional<WinnerQuestion>, m_winnerQuestion,
                               &ScoutingWorkspace::winnerQuestionChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, QSet<SetEndIssue>, m_keptSetEnds,
                               &ScoutingWorkspace::keptSetEndsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, QList<TimedWord>, m_openRallyCall,
                               &ScoutingWorkspace::openRallyCallChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingWorkspace, QList<RallyAgreement>, m_rallyAgreements,
                               &ScoutingWorkspace::rallyAgreementsChanged)

    std::optional<std::pair<RallyInsert, QList<ScoutingAction>>> m_endedRallyInsert;
    std::unique_ptr<Tasks> m_tasks;
    bool m_closed = false;
    // A save failed; the next change writes the draft again.
    bool m_unsaved = false;
    std::optional<QString> m_notSaved; // the message shown while m_unsaved
    // A send pass is asked for after the current change.
    bool m_sendRequested = false;
    std::array<qint64, 5> m_rallyMark{}; // at the last save

    // Voids the asynchronous work of an earlier life when the workspace closes.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

inline size_t qHash(const ScoutingWorkspace::RallyKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.set, key.rally);
}
