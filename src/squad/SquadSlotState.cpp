/*
 * Picks the one state the card slot shows for a SquadHome at a given time. The constructor stops
 * at the first case that fits, so the order of its tests is the rule.
 */
#include "squad/SquadSlotState.h"

SquadSlotState SquadSlotState::card(QString type, bool locked) {
    SquadSlotState state(Kind::card);
    state.type = std::move(type);
    state.locked = locked;
    return state;
}

SquadSlotState::SquadSlotState(const SquadHome& home, const QDateTime& now) {
    if (!home.nextTraining) {
        kind = Kind::noTraining;
        return;
    }
    const SquadHome::NextTraining& training = *home.nextTraining;
    // The lock moment itself already counts as locked.
    const bool isLocked = training.lockAt <= now;
    for (const SquadHome::Card& held : home.cards) {
        // Comes before the lock test, so a card in play stays visible after the lock, marked as
        // locked.
        if (held.isActive(home)) {
            *this = card(held.type, isLocked);
            return;
        }
    }
    if (isLocked) {
        kind = Kind::lockedEmpty;
    } else if (training.viewerRsvp == QStringLiteral("NO") && home.unplayedLifeline()) {
        kind = Kind::lifeline;
    } else if (training.cardEligible) {
        // A hand of nothing but Setter's Choice cards counts as having no cards to play.
        const bool playable = std::any_of(home.cards.begin(), home.cards.end(), [](const SquadHome::Card& c) {
            return c.type != QLatin1StringView(SquadCardType::settersChoice);
        });
        kind = playable ? Kind::open : Kind::noCards;
    } else {
        kind = Kind::needsGoing;
    }
}

bool SquadSlotState::operator==(const SquadSlotState& other) const {
    if (kind != other.kind)
        return false;
    // Type and lock matter only for the card kind; elsewhere they are ignored.
    return kind != Kind::card || (type == other.type && locked == other.locked);
}
