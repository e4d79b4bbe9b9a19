/*
 * Translates between position codes, display names, abbreviations and typed text, all from the
 * single table kPositions. Lookups by code go through find, and a miss decides each function's
 * fallback: the text itself, a tidied form of it, or nothing.
 */
#include "records/Positions.h"

namespace {

struct Position {
    const char* code;
    const char* name;
    const char* abbreviation;
};

// The row order is the order positionCodes returns.
constexpr Position kPositions[] = {
    {"OUTSIDE", "Outside hitter", "OH"}, {"OPPOSITE", "Opposite", "OPP"}, {"SETTER", "Setter", "S"},
    {"MIDDLE", "Middle blocker", "MB"},  {"LIBERO", "Libero", "L"},       {"UNIVERSAL", "Universal", "U"},
};

// Exact, case-sensitive match on the code; null when unknown. The pointer refers to the constant
// table, so it stays valid.
const Position* find(const QString& code) {
    for (const Position& position : kPositions)
        if (code == QLatin1StringView(position.code))
            return &position;
    return nullptr;
}

} // namespace

const QStringList& positionCodes() {
    // Built once on first use, so the returned reference stays valid for later callers.
    static const QStringList codes = [] {
        QStringList list;
        for (const Position& position : kPositions)
            list.append(QString::fromLatin1(position.code));
        return list;
    }();
    return codes;
}

QString positionAbbreviation(const QString& code) {
    const Position* position = find(code);
    return position ? QString::fromLatin1(position->abbreviation) : code;
}

QString positionName(const QString& code) {
    if (const Position* position = find(code))
        return QString::fromLatin1(position->name);
    QString text = code;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Capitalise word by word: the first letter of each word upper case, the rest lower case.
    QString result;
    QString word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        // A letter outside the basic plane takes two QChars; cutting after one would split the
        // pair and spoil the upper-casing.
        const qsizetype first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        result += word.left(first).toUpper() + word.mid(first).toLower();
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            // The space itself is kept, so runs of spaces survive: "BACK__ROW" becomes "Back
            // Row".
            result.append(c);
        } else {
            word.append(c);
        }
    }
    // The last word has no space after it to trigger the flush.
    flush();
    return result;
}

std::optional<QString> positionCode(const QString& text) {
    // Table entries are upper case, so "oh" becomes "OH", misses the codes, matches an
    // abbreviation and gives "OUTSIDE". Surrounding spaces are not trimmed and prevent a match.
    const QString upper = text.toUpper();
    if (const Position* position = find(upper))
        return QString::fromLatin1(position->code);
    for (const Position& position : kPositions)
        if (upper == QLatin1StringView(position.abbreviation))
            return QString::fromLatin1(position.code);
    return std::nullopt;
}
