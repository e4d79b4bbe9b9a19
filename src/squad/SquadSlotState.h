#pragma once
#include "squad/SquadHome.h"

#include <QDateTime>
#include <QString>

// What the card slot of the next training shows; worked out afresh on every draw,
// never stored.
struct SquadSlotState {
    enum class Kind { card, open, needsGoing, lifeline, noCards, lockedEmpty, noTraining };

    Kind kind = Kind::noTraining;
    QString type;        // for `card`: the played card's kind
    bool locked = false; // for `card`: the lock time has come

    SquadSlotState() = default;
    SquadSlotState(Kind kind) : kind(kind) {}
    static SquadSlotState card(QString type, bool locked);

    SquadSlotState(const SquadHome& home, const QDateTime& now);

    // Same case, and for `card` the same kind and lock.
    bool operator==(const SquadSlotState& other) const;
};
