#pragma once
// What the app shows for a squad card kind. The server names cards only by kind; a
// kind this catalogue does not list still gets a complete generic card, so a kind
// added on the server shows without an app update.
#include "base/coding/Coding.h"

#include <QString>
#include <array>
#include <optional>

enum class CardRarity { common, uncommon, rare, special };

template <> struct coding::Enum<CardRarity> {
    static constexpr std::array cases{std::pair{CardRarity::common, "Common"},
                                      std::pair{CardRarity::uncommon, "Uncommon"},
                                      std::pair{CardRarity::rare, "Rare"},
                                      std::pair{CardRarity::special, "Special"}};
};

struct CardDefinition {
    QString title;
    CardRarity rarity = CardRarity::special;
    QString effect;
    QString shortEffect;
    QString symbol; // glyph name of the card face

    // The catalogue entry of `kind` (exact, case-sensitive match), the generic card for
    // any other present kind ("" included), none only for an absent kind.
    static std::optional<CardDefinition> fromKind(const std::optional<QString>& kind);

    // "MEGA_BLOCK" → "Mega Block": blanks for "_", then each blank-separated word with
    // its first character upper case and the rest lower case.
    static QString genericTitle(const QString& kind);

    bool operator==(const CardDefinition&) const = default;
};
