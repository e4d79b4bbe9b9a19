#pragma once
#include "scouting/PendingTouch.h"
#include "scouting/ScoutCourtGeometry.h"
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutingInput.h"
#include "scouting/ScoutingStep.h"
#include <QString>
#include <optional>

class ScoutingSession;

// What the Scouting Remote needs of the workspace of the open scout. The
// scouting workspace implements it. Main thread only.
//
// Every read below must be observable: reading it inside a QProperty binding
// registers the binding, and a change of the value re-evaluates it (bindable
// properties, as ScoutingSession's). The host relies on that to follow changes
// made on the desktop by keyboard, pointer or voice.
class ScoutingRemoteWorkspace {
public:
    virtual ~ScoutingRemoteWorkspace() = default;

    // ---- reads ----
    // The scout's main entry session (not that of a rally being inserted).
    virtual ScoutingSession& session() const = 0;
    // The account that owns the scout draft.
    virtual QString draftAccountID() const = 0;
    // The draft's status is still "draft" (not queued or synced).
    virtual bool isDraft() const = 0;
    // The draft's scouting record (names, roster, own side, log).
    virtual ScoutRecord record() const = 0;
    // The text of the latest refusal or failure, for the user.
    virtual std::optional<QString> failure() const = 0;
    // The step of the current entry: an open touch edit's, else the entry
    // session's (the inserted rally's while one is inserted), where an
    // opponent touch skips the player step.
    virtual ScoutingStep step() const = 0;
    // The touch that the entry shows: the open touch edit's, else the entry session's.
    virtual PendingTouch entryPending() const = 0;
    virtual bool hasTouchEdit() const = 0;
    virtual bool hasRallyInsert() const = 0;
    // No insert is open, an ended one is remembered and the log is still the one it produced.
    virtual bool canReopenRallyInsert() const = 0;
    // Rally Calls are waiting, sending or answered but not yet entered: inputs are refused until
    // they are.
    virtual bool waitsForRallyCalls() const { return false; }

    // ---- operations (each refuses in its own way; a refusal lands in failure()) ----
    // Clears the touch selection, then closes the touch edit without applying it.
    virtual void closeTouchEdit() = 0;
    // Commits an open rally insert whose inserted rally already holds its point.
    virtual void finishRallyInsert() = 0;
    virtual void input(const ScoutingInput& input) = 0;
    virtual void inputIntoRallyInsert(const ScoutingInput& input) = 0;
    virtual void clearPlayer() = 0;
    virtual void undo() = 0;
    virtual void awardPoint(ScoutSide side) = 0;

    // ---- derived from the reads above ----
    // The record's name when it holds more than whitespace, else "Our team" / "Opponent".
    QString teamName(ScoutSide side) const;
    // A draft whose session has no running set and whose match is not yet won.
    bool needsSetup() const;
    // Which half a zone step asks about.
    std::optional<ScoutCourtGeometry::Half> zoneHalf() const;
};
