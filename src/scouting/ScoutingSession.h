#pragma once
#include "scouting/PendingTouch.h"
#include "scouting/ScoutingInput.h"
#include "scouting/ScoutingState.h"
#include "scouting/ScoutingStep.h"
#include <QObject>
#include <QProperty>
#include <QSet>
#include <functional>

// The event-sourced heart of one scout: the action log, the state it replays
// to, and the touch being entered. Every change of a scout goes through here;
// a failed operation leaves state, log, pending touch and digits as they were.
// Main thread only.
class ScoutingSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(ScoutingState state READ state WRITE setState NOTIFY stateChanged BINDABLE bindableState)
    Q_PROPERTY(QList<ScoutingAction> actions READ actions WRITE setActions NOTIFY actionsChanged BINDABLE
                   bindableActions)
    Q_PROPERTY(
        PendingTouch pending READ pending WRITE setPending NOTIFY pendingChanged BINDABLE bindablePending)
    Q_PROPERTY(QString jerseyDigits READ jerseyDigits WRITE setJerseyDigits NOTIFY jerseyDigitsChanged
                   BINDABLE bindableJerseyDigits)

public:
    using MakeID = std::function<QUuid()>;
    using Predicate = std::function<bool(const ScoutingAction&)>;
    using Replacement = std::function<void(ScoutingSession& scratch, const QList<ScoutingAction>& matched)>;

    ScoutingSession(ScoutingState initial, MakeID makeID, QObject* parent = nullptr);

    // Const copies: a loop over state().touches or actions() reads the shared lists
    // without detaching them (a detach copies every touch).
    const ScoutingState state() const { return m_state.value(); }
    void setState(const ScoutingState& s);
    QBindable<ScoutingState> bindableState() { return &m_state; }
    const QList<ScoutingAction> actions() const { return m_actions.value(); }
    void setActions(const QList<ScoutingAction>& a) { m_actions = a; }
    QBindable<QList<ScoutingAction>> bindableActions() { return &m_actions; }
    PendingTouch pending() const { return m_pending.value(); }
    void setPending(const PendingTouch& p) { m_pending = p; }
    QBindable<PendingTouch> bindablePending() { return &m_pending; }
    QString jerseyDigits() const { return m_jerseyDigits.value(); }
    void setJerseyDigits(const QString& d) { m_jerseyDigits = d; }
    QBindable<QString> bindableJerseyDigits() { return &m_jerseyDigits; }

    const ScoutingState& initial() const { return m_initial; }

    // --- what a change did to the touches ---
    // Names the touches as they stand: every change of state().touches makes a new
    // revision, unique among all sessions, before observers hear of it.
    quint64 touchesRevision() const { return m_touchesRevision; }
    // How many touches at the head of state().touches are the very touches, unchanged,
    // that stood there at `revision`: a view that drew that revision draws only the rest
    // again. 0 when the revision is too old to tell or not one of this session's.
    qsizetype touchesKeptSince(quint64 revision) const;
    const MakeID& makeID() const { return m_makeID; }

    // --- the log ---
    void append(const ScoutingAction& action);
    // Replays the first `count` actions (all when none); the log becomes them.
    // A count outside 0..size is refused with std::out_of_range.
    void rebuild(const QList<ScoutingAction>& list, std::optional<qsizetype> count = std::nullopt);
    bool undo();
    void endSet(std::optional<ScoutSide> winner);
    QList<ScoutPlayer> players(const QList<qint64>& numbers, ScoutSide side) const;
    void correctRotation(ScoutSide side, const QList<qint64>& numbers, std::optional<qint64> rotation);
    void fixLineup(QUuid touchID, ScoutSide side, const QList<qint64>& numbers);
    void confirmTouch(QUuid id);
    void clearGuesses(QUuid touchID, bool keepWinnerGuess);
    void editTouch(QUuid id, bool keepWinnerGuess, const std::function<void(ScoutTouchInput&)>& change);
    void setRallyWinner(QUuid touchID, ScoutSide winner);
    void setSide(ScoutSide side, QUuid touchID);
    void deleteTouch(QUuid id);
    void deleteTouches(const QSet<QUuid>& ids);
    void removeActions(const Predicate& where);
    void replaceAction(const Predicate& where, const Replacement& with);
    bool insert(const QList<ScoutingAction>& head, qsizetype later, ScoutSide winner);
    std::optional<CurrentSet> currentSet(QUuid before) const;
    std::optional<qsizetype> actionsAfterRally(QUuid of) const;

    // --- touch entry ---
    ScoutingStep step() const;
    void input(const ScoutingInput& input, std::optional<qint64> videoTimeMs = std::nullopt);
    void confirm(std::optional<qint64> videoTimeMs, const QList<GuessedField>& guessed);
    void clearPlayer();

    // Replays the first n actions of `list` from `initial`; each action sees
    // whether more rally activity of its set follows anywhere in `list`.
    static ScoutingState replay(const ScoutingState& initial, const QList<ScoutingAction>& list, qsizetype n);
    // For each index: does more rally activity of the same set follow it?
    static QList<bool> lookAhead(const QList<ScoutingAction>& list);

Q_SIGNALS:
    void stateChanged();
    void actionsChanged();
    void pendingChanged();
    void jerseyDigitsChanged();

private:
    void resetPending();
    void commit(ScoutingState state, QList<ScoutingAction> actions, qsizetype touchesKept);
    void noteTouchesChange(qsizetype kept);
    qsizetype touchActionIndex(QUuid id) const; // -1 when absent
    const ScoutTouch* findTouch(QUuid id) const;
    void recomputeGuesses(QUuid touchID, bool keepWinnerGuess,
                          const std::function<void(ScoutTouchInput&)>& change);
    void inputDigit(qint64 digit);
    void choosePlayer(qint64 number);
    bool settlePairedGuess(const ScoutingAction& pair);

    Q_OBJECT_BINDABLE_PROPERTY(ScoutingSession, ScoutingState, m_state, &ScoutingSession::stateChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingSession, QList<ScoutingAction>, m_actions,
                               &ScoutingSession::actionsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingSession, PendingTouch, m_pending, &ScoutingSession::pendingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ScoutingSession, QString, m_jerseyDigits,
                               &ScoutingSession::jerseyDigitsChanged)
    const MakeID m_makeID;
    const ScoutingState m_initial;
    quint64 m_touchesRevision = 0;
    // The recent changes of the touches, oldest first: the revision each made and how
    // many touches at the head it kept. Every change after m_touchesKnownFrom is here.
    struct TouchesChange {
        quint64 revision = 0;
        qsizetype kept = 0;
    };
    QList<TouchesChange> m_touchesChanges;
    quint64 m_touchesKnownFrom = 0;
};
