/*
 * Reduces a member's answer, hand and played or returned card to the single state of their card
 * area. The checks in slot run from strongest to weakest and the first match wins: a played card,
 * then an event without cards, then the lock, then the answer. The factories below fill only the
 * payload that belongs to their kind, and the hash functions cover the same fields that equality
 * compares.
 */
#include "events/EventSquadCards.h"

EventCardSlot EventSquadCards::slot(const QDateTime& now) const {
    // Comes before the cardTraining check, so a card already played stays visible whatever that
    // flag says; the lock only sets its `locked` flag.
    if (viewer.played)
        return EventCardSlot::playedCard(*viewer.played, lockAt <= now);
    if (!cardTraining)
        return EventCardSlot::of(EventCardSlot::Kind::hidden);
    const bool answeredYes = viewer.response && *viewer.response == u"YES";
    // Past the lock a returned card is no longer mentioned, and nothing can be picked.
    if (lockAt <= now)
        return EventCardSlot::of(answeredYes ? EventCardSlot::Kind::lockedEmpty : EventCardSlot::Kind::hidden);

    std::optional<QString> returnedType;
    if (viewer.returned)
        returnedType = viewer.returned->type;
    const auto returnedOr = [&](EventCardSlot::Kind otherwise) {
        return returnedType ? EventCardSlot::returned(*returnedType) : EventCardSlot::of(otherwise);
    };
    // With a yes, a hand of 2 gives pick and carries the returned type along; a hand of 0 gives
    // returned if a card came back, otherwise noCards.
    if (answeredYes)
        return viewer.handCount > 0 ? EventCardSlot::pick(viewer.handCount, returnedType)
                                    : returnedOr(EventCardSlot::Kind::noCards);
    if (viewer.response && *viewer.response == u"NO")
        return viewer.lifelineInHand ? EventCardSlot::of(EventCardSlot::Kind::lifeline)
                                     : returnedOr(EventCardSlot::Kind::hidden);
    // No answer, or any other text ("MAYBE" included).
    return viewer.handCount > 0 ? EventCardSlot::needsGoing(viewer.handCount) : returnedOr(EventCardSlot::Kind::hidden);
}

EventCardSlot EventCardSlot::playedCard(EventSquadCards::Played card, bool locked) {
    EventCardSlot slot;
    slot.kind = Kind::played;
    slot.card = std::move(card);
    slot.locked = locked;
    return slot;
}

EventCardSlot EventCardSlot::pick(qint64 handCount, std::optional<QString> returnedType) {
    EventCardSlot slot;
    slot.kind = Kind::pick;
    slot.handCount = handCount;
    slot.returnedType = std::move(returnedType);
    return slot;
}

EventCardSlot EventCardSlot::returned(QString type) {
    EventCardSlot slot;
    slot.kind = Kind::returned;
    slot.returnedType = std::move(type);
    return slot;
}

EventCardSlot EventCardSlot::needsGoing(qint64 handCount) {
    EventCardSlot slot;
    slot.kind = Kind::needsGoing;
    slot.handCount = handCount;
    return slot;
}

EventCardSlot EventCardSlot::of(Kind kind) {
    EventCardSlot slot;
    slot.kind = kind;
    return slot;
}

size_t qHash(const EventSquadCards::Person& person, size_t seed) {
    return qHashMulti(seed, person.id, person.name);
}

size_t qHash(const EventSquadCards::Played& played, size_t seed) {
    size_t hash = qHashMulti(seed, played.cardId, played.type, played.player);
    // The hash so far becomes the seed for the teammate, so both parts count.
    return played.teammate ? qHash(*played.teammate, hash) : hash;
}

size_t qHash(const EventSquadCards::Returned& returned, size_t seed) {
    return qHashMulti(seed, returned.id, returned.type);
}
