/*
 * Answers the remote's reads from observable properties and hands entry operations to a session
 * that it owns. An open touch edit takes precedence over the session for both the step and the
 * pending touch. Operations are logged before any check, so the log shows what was asked for, not
 * what took effect. Inputs and points pass through run(), which turns a ScoutingError into the
 * failure text.
 */
#pragma once
// A workspace for the Scouting Remote's tests, backed by the real scouting
// session: entry inputs, undo and points change the real state. Touch edits
// and rally inserts are flags that the tests set; every operation is logged.
#include "scouting/ScoutingError.h"
#include "scouting/ScoutingSession.h"
#include "scouting/remote/ScoutingRemoteWorkspace.h"

#include <QObject>
#include <QProperty>
#include <QStringList>
#include <QUuid>
#include <memory>

namespace remotefx {

inline ScoutLineup lineup(std::initializer_list<qint64> numbers) {
    ScoutLineup l;
    for (qint64 n : numbers)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

// Unlike the players from lineup(), a roster player also carries a text made from the number, such
// as member-8.
inline ScoutRosterEntry rosterEntry(qint64 number, std::optional<QString> firstName) {
    return {ScoutPlayer{number, QStringLiteral("member-%1").arg(number)}, std::move(firstName), std::nullopt,
            std::nullopt};
}

// Home scouts; roster 1..8 with first names for most.
inline ScoutRecord sampleRecord() {
    ScoutRecord r;
    r.ownSide = ScoutSide::home;
    r.homeName = QStringLiteral("Falcons");
    r.awayName = QStringLiteral("Herons");
    r.rules = SetRules::standard();
    // Number 8 stands first and number 3 has no first name, so sorting and the display of a
    // nameless player can both be tested.
    r.roster = {rosterEntry(8, QStringLiteral("Ida")), rosterEntry(1, QStringLiteral("Ann")),
                rosterEntry(2, QStringLiteral("Bea")), rosterEntry(3, std::nullopt),
                rosterEntry(4, QStringLiteral("Dee")), rosterEntry(5, QStringLiteral("Eve")),
                rosterEntry(6, QStringLiteral("Fay")), rosterEntry(7, QStringLiteral("Gus"))};
    return r;
}

// The sides share no numbers, so a number alone tells which team a player is on. 7 and 8 are on
// the roster but not in the lineup.
inline ScoutingAction startSet() {
    return ScoutingAction::startSet(lineup({1, 2, 3, 4, 5, 6}), lineup({11, 12, 13, 14, 15, 16}), ScoutSide::home);
}

class FakeRemoteWorkspace final : public QObject, public ScoutingRemoteWorkspace {
public:
    // The record is copied into m_record and not moved, because the body still reads its actions.
    // The session calls back into this object for its ids.
    explicit FakeRemoteWorkspace(ScoutRecord r = sampleRecord(), QString account = QStringLiteral("account-1"))
        : m_session(std::make_unique<ScoutingSession>(r.initialState(), [this] { return nextID(); })),
          m_record(r), m_accountID(std::move(account)) {
        // Replays the actions the record already has, so the session starts where the record ends.
        if (!r.actions.isEmpty())
            m_session->rebuild(r.actions);
    }

    // ---- reads ----
    ScoutingSession& session() const override { return *m_session; }
    // The reads that use value() register with a binding that calls them, so the binding runs
    // again when a setter changes the property.
    QString draftAccountID() const override { return m_accountID.value(); }
    bool isDraft() const override { return m_isDraft.value(); }
    ScoutRecord record() const override { return m_record.value(); }
    std::optional<QString> failure() const override { return m_failure.value(); }
    ScoutingStep step() const override {
        if (const auto edit = m_touchEdit.value())
            return ScoutingStep::confirm;
        const PendingTouch p = m_session->pending();
        const ScoutingStep s = m_session->step();
        // The session's step stands unless it asks for the player of the other side. That player
        // is not asked for, so the step becomes the first detail still missing: quality, then
        // start zone, then end zone. With home as the own side, an away touch that has a quality
        // but no start zone is at startZone.
        if (s.value != ScoutingStep::player || p.side == m_record.value().ownSide)
            return s;
        if (!p.quality)
            return ScoutingStep::quality;
        // A skill without zones goes straight from quality to confirm.
        if (takesZones(p.skill) && !p.startZone)
            return ScoutingStep::startZone;
        if (takesZones(p.skill) && !p.endZone)
            return ScoutingStep::endZone;
        return ScoutingStep::confirm;
    }
    // Must give the edit the same precedence as step() does, or the remote would show the step of
    // one touch with the details of another.
    PendingTouch entryPending() const override {
        if (const auto edit = m_touchEdit.value())
            return *edit;
        return m_session->pending();
    }
    bool hasTouchEdit() const override { return m_touchEdit.value().has_value(); }
    bool hasRallyInsert() const override { return m_rallyInsert.value(); }
    bool canReopenRallyInsert() const override { return m_canReopen.value(); }
    bool waitsForRallyCalls() const override { return waitingForRallyCalls; }

    // ---- operations ----
    void closeTouchEdit() override {
        log << QStringLiteral("closeTouchEdit");
        m_touchEdit = std::nullopt;
    }
    // The insert closes, with a second log entry, only if it is open and holds a point. Otherwise
    // it stays open and just the request is logged.
    void finishRallyInsert() override {
        log << QStringLiteral("finishRallyInsert");
        if (m_rallyInsert.value() && holdsPoint) {
            m_rallyInsert = false;
            log << QStringLiteral("rallyInsertCommitted");
        }
    }
    // When the scout is no draft, the input is dropped and the failure text stays as it was. While
    // Rally Calls are awaited, a text is set and the session is not touched.
    void input(const ScoutingInput& in) override {
        log << QStringLiteral("input");
        if (!m_isDraft.value())
            return;
        if (waitingForRallyCalls) {
            m_failure = QStringLiteral("Wait until the Rally Calls are entered.");
            return;
        }
        run([&] { m_session->input(in); });
    }
    // Leaves a log entry and changes nothing else.
    void inputIntoRallyInsert(const ScoutingInput&) override { log << QStringLiteral("inputIntoRallyInsert"); }
    void clearPlayer() override {
        log << QStringLiteral("clearPlayer");
        if (refuseUnlessDraft())
            return;
        // This call does not go through run(), so the old failure is cleared here.
        m_failure = std::nullopt;
        m_session->clearPlayer();
    }
    void undo() override {
        log << QStringLiteral("undo");
        if (refuseUnlessDraft())
            return;
        m_session->undo();
    }
    void awardPoint(ScoutSide side) override {
        log << QStringLiteral("awardPoint");
        if (refuseUnlessDraft())
            return;
        // A point is appended as a finished action and does not go through the step-by-step input.
        run([&] { m_session->append(ScoutingAction::awardPoint(side)); });
    }

    // ---- test controls ----
    void setDraft(bool draft) { m_isDraft = draft; }
    void setAccountID(const QString& id) { m_accountID = id; }
    void setFailure(std::optional<QString> text) { m_failure = std::move(text); }
    void setRecord(const ScoutRecord& r) { m_record = r; }
    void openTouchEdit(PendingTouch edit) { m_touchEdit = std::move(edit); }
    // The argument decides whether finishRallyInsert() will commit.
    void openRallyInsert(bool holds) {
        m_rallyInsert = true;
        holdsPoint = holds;
    }
    void setCanReopenRallyInsert(bool can) { m_canReopen = can; }
    // A change made on the desktop, as keyboard or voice would make it.
    void desktopInput(const ScoutingInput& in) { run([&] { m_session->input(in); }); }

    // Holds operation names in call order, refused ones included. desktopInput() and the setters
    // leave no entry.
    QStringList log;
    // This flag and the next are plain values that notify no binding, so set them before the
    // operation or read that depends on them.
    bool holdsPoint = false;
    bool waitingForRallyCalls = false;

private:
    // Success clears an earlier failure. Only ScoutingError is caught; any other exception reaches
    // the test.
    template <class F> void run(F f) {
        try {
            f();
            m_failure = std::nullopt;
        } catch (const ScoutingError& e) {
            m_failure = QString::fromUtf8(e.what());
        }
    }
    // Returns true when the operation is refused, after setting the failure text; the caller must
    // then return without touching the session.
    bool refuseUnlessDraft() {
        if (m_isDraft.value())
            return false;
        m_failure = QStringLiteral("This scout is done. Reopen it to make changes.");
        return true;
    }
    // Ids count up from 1 in each workspace, padded to 12 decimal digits, so the first ends in
    // 000000000001 and test runs repeat exactly.
    QUuid nextID() { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(++m_ids, 12, 10, QLatin1Char('0'))); }

    // Declared before m_session, so the counter is ready before the session can ask for an id and
    // still exists while the session is destroyed.
    int m_ids = 0;
    std::unique_ptr<ScoutingSession> m_session;
    QProperty<ScoutRecord> m_record;
    QProperty<QString> m_accountID;
    QProperty<bool> m_isDraft{true};
    QProperty<std::optional<QString>> m_failure;
    // Empty means that no edit is open; hasTouchEdit() relies on this.
    QProperty<std::optional<PendingTouch>> m_touchEdit;
    QProperty<bool> m_rallyInsert{false};
    QProperty<bool> m_canReopen{false};
};

} // namespace remotefx
