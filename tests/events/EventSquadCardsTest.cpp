/*
 * Checks which card slot an event shows a viewer at a given moment, and which JSON texts decode
 * into the squad cards. The slot tests build a value from the few inputs that matter and ask for
 * its slot either at the lock or one second before it. The decoding test also sends a value
 * through encoding and back.
 */
#include "events/EventSquadCards.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kLock(QDate(2025, 9, 3), QTime(16, 0), Qt::UTC);
const EventSquadCards::Played kCard{"c1", "BOOST", {"u1", "Ana"}, std::nullopt};

// The event starts an hour after the lock, at 17:00 UTC. No card is played by default; a test that
// needs one sets viewer.played itself.
EventSquadCards cards(std::optional<QString> response, qint64 hand, bool lifeline = false,
                      std::optional<QString> returnedType = std::nullopt, bool cardTraining = true) {
    EventSquadCards value;
    value.eventId = "e1";
    value.startsAt = kLock.addSecs(3600);
    value.lockAt = kLock;
    value.cardTraining = cardTraining;
    value.viewer.response = std::move(response);
    value.viewer.handCount = hand;
    value.viewer.lifelineInHand = lifeline;
    // Without a type there is no returned card at all, which differs from a card with an empty
    // type.
    if (returnedType)
        value.viewer.returned = EventSquadCards::Returned{"c9", *returnedType};
    return value;
}

using Kind = EventCardSlot::Kind;

} // namespace

TEST(EventSquadCards, SlotRules) {
    const QDateTime open = kLock.addSecs(-1);
    // Exactly the lock time, which already counts as locked; 15:59:59 is the last open second.
    const QDateTime locked = kLock;
    // Card training is off here, yet the played card must still show, so a played card is decided
    // before that switch.
    EventSquadCards playedOffTraining = cards("YES", 2, false, std::nullopt, false);
    playedOffTraining.viewer.played = kCard;
    struct Row {
        const char* name;
        EventSquadCards value;
        QDateTime now;
        EventCardSlot expected;
    };
    // The rows show which rule wins. A played card comes first, then card training being off, then
    // the lock, where only YES still shows an empty slot. While open, YES with two cards offers a
    // pick that also carries the returned type, and with none falls back to the returned card. For
    // NO a lifeline beats a returned card, and the hand of four plays no part. MAYBE with three
    // cards asks for going first. A hand of -2 is treated like an empty one.
    const Row rows[] = {
        {"played, at the lock", playedOffTraining, locked, EventCardSlot::playedCard(kCard, true)},
        {"played, a second before", playedOffTraining, open, EventCardSlot::playedCard(kCard, false)},
        {"no card training", cards("YES", 3, false, std::nullopt, false), open, EventCardSlot::of(Kind::hidden)},
        {"locked, going", cards("YES", 3), locked, EventCardSlot::of(Kind::lockedEmpty)},
        {"locked, maybe", cards("MAYBE", 3), locked, EventCardSlot::of(Kind::hidden)},
        {"locked, no answer", cards(std::nullopt, 3), locked, EventCardSlot::of(Kind::hidden)},
        {"going with hand and returned", cards("YES", 2, false, "SHIELD"), open, EventCardSlot::pick(2, "SHIELD")},
        {"going, empty hand, returned", cards("YES", 0, false, "SHIELD"), open, EventCardSlot::returned("SHIELD")},
        {"going, nothing", cards("YES", 0), open, EventCardSlot::of(Kind::noCards)},
        {"not going, nothing", cards("NO", 0), open, EventCardSlot::of(Kind::hidden)},
        {"not going, lifeline", cards("NO", 4, true, "SHIELD"), open, EventCardSlot::of(Kind::lifeline)},
        {"not going, returned", cards("NO", 4, false, "SHIELD"), open, EventCardSlot::returned("SHIELD")},
        {"maybe with three", cards("MAYBE", 3), open, EventCardSlot::needsGoing(3)},
        {"maybe with none", cards("MAYBE", 0), open, EventCardSlot::of(Kind::hidden)},
        {"negative hand", cards(std::nullopt, -2), open, EventCardSlot::of(Kind::hidden)},
        {"odd answer, returned", cards("yes", 0, false, "X"), open, EventCardSlot::returned("X")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.slot(row.now), row.expected);
    }
}

TEST(EventSquadCards, DecodingNeedsEveryRequiredKey) {
    // The viewer has a null response and no played or returned key, and still decodes; an empty
    // played list is valid too.
    const QByteArray full = R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","lockAt":"2025-09-03T16:00:00Z",
        "cardTraining":true,"played":[],"viewer":{"handCount":2,"lifelineInHand":false,"response":null}})";
    const EventSquadCards value = coding::decode<EventSquadCards>(full, coding::wire());
    EXPECT_TRUE(value.played.isEmpty());
    EXPECT_FALSE(value.viewer.played.has_value());
    // Comparing the whole value after a round trip catches a field that encoding drops or writes
    // in a form decoding reads differently.
    EXPECT_EQ(coding::decode<EventSquadCards>(coding::encode(value, coding::wire()), coding::wire()), value);

    // In turn, the texts have no played list, no handCount, no lockAt, no cardTraining, and a
    // played card whose player carries only an id. A missing list is thus not the same as the
    // empty one accepted above.
    const char* failing[] = {
        R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","lockAt":"2025-09-03T16:00:00Z","cardTraining":true,
            "viewer":{"handCount":2,"lifelineInHand":false}})",
        R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","lockAt":"2025-09-03T16:00:00Z","cardTraining":true,
            "played":[],"viewer":{"lifelineInHand":false}})",
        R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","cardTraining":true,"played":[],
            "viewer":{"handCount":2,"lifelineInHand":false}})",
        R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","lockAt":"2025-09-03T16:00:00Z","played":[],
            "viewer":{"handCount":2,"lifelineInHand":false}})",
        R"({"eventId":"e1","startsAt":"2025-09-03T17:00:00Z","lockAt":"2025-09-03T16:00:00Z","cardTraining":true,
            "played":[{"cardId":"c","type":"T","player":{"id":"u"}}],"viewer":{"handCount":2,"lifelineInHand":false}})",
    };
    for (const char* json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(coding::decode<EventSquadCards>(QByteArrayView(json), coding::wire()), coding::DecodeError);
    }
}
