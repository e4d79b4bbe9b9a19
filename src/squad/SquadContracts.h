/*
 * Carries the payloads of three squad calls: opening a pack, settling an offer and playing a card.
 * Opening yields a PackPurchase; when that holds an offer, the offer's id and the picked position
 * go out in a PackChoiceRequest, and a PackChoice brings the card. Activation stands apart, from
 * ActivationRequest to CardActivation. All are plain values without checks of their own, and each
 * coding table ties a member to its field name.
 */
#pragma once
#include "base/coding/Coding.h"
#include "squad/SquadHome.h"

#include <QString>
#include <optional>

namespace APIContracts {

// Answer of opening a Standard Pack (POST "teams/{team}/squad/packs"): a card, or an
// offer to choose from instead.
struct PackPurchase {
    struct Card {
        QString id;
        QString type;
        std::optional<QString> rarity;
        bool operator==(const Card&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Card::id), coding::field("type", &Card::type),
                           coding::field("rarity", &Card::rarity));
    };

    // Both members are optional and the struct does not enforce that exactly one is set, so a
    // reader has to test each.
    std::optional<Card> card;
    std::optional<SquadHome::PackOffer> offer;
    bool operator==(const PackPurchase&) const = default;
    static constexpr auto coding = coding::fields(coding::field("card", &PackPurchase::card),
                                                  coding::field("offer", &PackPurchase::offer));
};

// POST "teams/{team}/squad/packs/choose".
struct PackChoiceRequest {
    QString offerId;
    // Counts in the order of the offer's options as they were sent; an index taken from a
    // re-sorted list would name another card.
    qint64 choiceIndex = 0; // 0 or 1
    bool operator==(const PackChoiceRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("offerId", &PackChoiceRequest::offerId),
                       coding::field("choiceIndex", &PackChoiceRequest::choiceIndex));
};

struct PackChoice {
    PackPurchase::Card card;
    bool operator==(const PackChoice&) const = default;
    static constexpr auto coding = coding::fields(coding::field("card", &PackChoice::card));
};

// POST "events/{training}/squad/activate"; the teammate is left out when none is named.
struct ActivationRequest {
    QString cardId;
    std::optional<QString> teammateId;
    bool operator==(const ActivationRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("cardId", &ActivationRequest::cardId),
                       coding::field("teammateId", &ActivationRequest::teammateId));
};

struct CardActivation {
    // Has the status and event binding that SquadHome::Card::isActive() also looks at, but no type
    // or rarity.
    struct Card {
        QString id;
        QString status;
        std::optional<QString> activatedEventId;
        bool operator==(const Card&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Card::id), coding::field("status", &Card::status),
                           coding::field("activatedEventId", &Card::activatedEventId));
    };

    Card card;
    bool operator==(const CardActivation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("card", &CardActivation::card));
};

} // namespace APIContracts
