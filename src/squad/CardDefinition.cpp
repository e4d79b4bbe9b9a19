/*
 * Turns a kind string into the title, rarity, effect texts and symbol of a card. fromKind scans a
 * constant table and converts the matching row into a CardDefinition that owns its strings. When
 * no row matches, it combines fixed effect texts with a title from genericTitle, which splits the
 * kind into words and passes each one to capitalisedWord. No mutable state is kept, so calls don't
 * depend on one another.
 */
#include "squad/CardDefinition.h"

#include <QStringList>

namespace {

// Rows only point at string literals, so the table can be constexpr; QStrings are made for the
// matching row alone.
struct CatalogueRow {
    const char* kind;
    const char* title;
    CardRarity rarity;
    const char* effect;
    const char* shortEffect;
    const char* symbol;
};

// Looked up in this order; the first exact match wins.
constexpr CatalogueRow kCatalogue[] = {
    {"DOUBLE_NEXT_GAIN", "Double Momentum", CardRarity::uncommon,
     "Add up to +2 Team Points to your next positive score", "Up to +2 on your next points gain", "chevron.up.2"},
    {"BONUS_PLUS_ONE_NEXT_SESSION", "Clutch Point", CardRarity::rare, "+1 Team Point on your next positive score",
     "+1 point on your next score", "scope"},
    {"CHOOSE_TEAMMATE", "Chemistry Link", CardRarity::common, "Choose a teammate for your next training pairing",
     "Pair up with a teammate", "link"},
    {"ACE_SERVE", "Ace Serve", CardRarity::common,
     "+10 Squad Tokens on your next attended training; weekly cap applies", "+10 tokens next training",
     "volleyball.fill"},
    {"LIBERO_LIFELINE", "Libero's Lifeline", CardRarity::uncommon,
     "Can't make a training? Say Not going, then play it to keep your streak. No attendance tokens for that absence",
     "Saves your streak once", "checkmark.shield"},
    {"SETTERS_CHOICE", "Setter's Choice", CardRarity::rare, "Your next Standard Pack reveals two cards; choose one",
     "Pick 1 of 2 in your next pack", "rectangle.on.rectangle.angled"},
};

QString capitalisedWord(const QString& word) {
    // Two underscores in a row produce an empty word, where at(0) would be out of range. The empty
    // word survives the join, so "A__B" keeps two blanks between its letters.
    if (word.isEmpty())
        return word;
    // The first code point, which may be a surrogate pair.
    const qsizetype head = word.at(0).isHighSurrogate() && word.size() > 1 && word.at(1).isLowSurrogate() ? 2 : 1;
    return word.left(head).toUpper() + word.mid(head).toLower();
}

} // namespace

QString CardDefinition::genericTitle(const QString& kind) {
    // replace() edits in place, so it works on a copy of the caller's string.
    QStringList words = QString(kind).replace(u'_', u' ').split(u' ');
    for (QString& word : words)
        word = capitalisedWord(word);
    return words.join(u' ');
}

std::optional<CardDefinition> CardDefinition::fromKind(const std::optional<QString>& kind) {
    if (!kind)
        return std::nullopt;
    for (const CatalogueRow& row : kCatalogue) {
        if (*kind == QLatin1StringView(row.kind))
            return CardDefinition{QString::fromUtf8(row.title), row.rarity, QString::fromUtf8(row.effect),
                                  QString::fromUtf8(row.shortEffect), QString::fromUtf8(row.symbol)};
    }
    return CardDefinition{genericTitle(*kind), CardRarity::special,
                          QStringLiteral("Card effect is active for your next eligible event."),
                          QStringLiteral("Active for your next event"), QStringLiteral("sparkles")};
}
