/*
 * Pins down how a kind string turns into a card and how rarity names are read.
 * CardDefinition::fromKind is given listed kinds, which must yield fixed rows, then other strings,
 * which fall back to one generic card whose title is built from the string itself. An absent kind
 * is the one input here that yields nothing. The tests share no state, so their order does not
 * matter.
 */
#include "squad/CardDefinition.h"

#include <gtest/gtest.h>

namespace {

TEST(CardCatalogue, ListedKindsGiveTheirOwnRows) {
    const struct {
        const char* kind;
        CardDefinition card;
    } rows[] = {
        {"DOUBLE_NEXT_GAIN",
         {"Double Momentum", CardRarity::uncommon, "Add up to +2 Team Points to your next positive score",
          "Up to +2 on your next points gain", "chevron.up.2"}},
        {"BONUS_PLUS_ONE_NEXT_SESSION",
         {"Clutch Point", CardRarity::rare, "+1 Team Point on your next positive score", "+1 point on your next score",
          "scope"}},
        {"CHOOSE_TEAMMATE",
         {"Chemistry Link", CardRarity::common, "Choose a teammate for your next training pairing",
          "Pair up with a teammate", "link"}},
        {"ACE_SERVE",
         {"Ace Serve", CardRarity::common, "+10 Squad Tokens on your next attended training; weekly cap applies",
          "+10 tokens next training", "volleyball.fill"}},
        {"LIBERO_LIFELINE",
         {"Libero's Lifeline", CardRarity::uncommon,
          "Can't make a training? Say Not going, then play it to keep your streak. No attendance tokens for that "
          "absence",
          "Saves your streak once", "checkmark.shield"}},
        {"SETTERS_CHOICE",
         {"Setter's Choice", CardRarity::rare, "Your next Standard Pack reveals two cards; choose one",
          "Pick 1 of 2 in your next pack", "rectangle.on.rectangle.angled"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // fromKind returns an optional; comparing it whole means an empty result fails the row
        // instead of being dereferenced.
        EXPECT_EQ(CardDefinition::fromKind(QString(row.kind)), row.card);
    }
}

TEST(CardCatalogue, OtherKindsGetTheGenericCardTitledFromTheKind) {
    const struct {
        QString kind;
        QString title;
    } rows[] = {
        {"ace_serve", "Ace Serve"}, // the match is case-sensitive
        {"MEGA_BLOCK", "Mega Block"},
        {"X2_BOOST", "X2 Boost"},
        {"", ""},
        {"ACE_SERVE ", "Ace Serve "}, // whole string, so a trailing blank is another kind
        {"A__B", "A  B"},
        {"\u00e9LAN_d\u00c9J\u00c0", "\u00c9lan D\u00e9j\u00e0"},
    };
    // Titles come from turning each underscore into a space and capitalising word by word: A__B
    // keeps two spaces, and the last row needs case mapping that reaches beyond ASCII.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind.toStdString());
        const auto card = CardDefinition::fromKind(row.kind);
        // Stops the test before the dereference below if no card came back.
        ASSERT_TRUE(card);
        EXPECT_EQ(*card, (CardDefinition{row.title, CardRarity::special,
                                         "Card effect is active for your next eligible event.",
                                         "Active for your next event", "sparkles"}));
    }
}

TEST(CardCatalogue, AnAbsentKindGivesNoCard) {
    // Differs from the empty string above, which still gets the generic card with an empty title.
    EXPECT_FALSE(CardDefinition::fromKind(std::nullopt));
}

TEST(CardCatalogue, RaritiesReadOnlyTheirExactRawValues) {
    EXPECT_EQ(coding::fromRaw<CardRarity>(u"Common"), CardRarity::common);
    EXPECT_EQ(coding::fromRaw<CardRarity>(u"Special"), CardRarity::special);
    EXPECT_FALSE(coding::fromRaw<CardRarity>(u"common"));
    EXPECT_FALSE(coding::fromRaw<CardRarity>(u"RARE"));
    EXPECT_EQ(coding::raw(CardRarity::uncommon), "Uncommon");
}

} // namespace
