/*
 * Finds a card's block by its section and supplies the blank card.
 */
#include "playercards/PlayerCard.h"

BC_CODING_INSTANTIATE(PlayerCards::CardView);

namespace PlayerCards {

// Gives a copy, so changing the result leaves the card as it was.
std::optional<Card::CardSection> Card::section(Section wanted) const {
    for (const CardSection& block : sections)
        if (block.section == wanted)
            return block;
    return std::nullopt;
}

const Card& Card::empty() {
    // Built on the first call and then shared, so the returned reference stays valid.
    static const Card card{{CardSection{Section::athletics, std::nullopt, {}},
                            CardSection{Section::technique, std::nullopt, {}},
                            CardSection{Section::game, std::nullopt, {}}},
                           std::nullopt,
                           std::nullopt,
                           std::nullopt,
                           0};
    return card;
}

} // namespace PlayerCards
