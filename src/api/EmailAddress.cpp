/*
 * Reduces a typed e-mail address to one comparable spelling, or refuses it. `normalised` checks
 * size and shape first, then computes a plain lower-cased form and a stricter folded one, and
 * accepts only when both agree. The helpers work by code point and keep no state.
 */
#include "api/EmailAddress.h"

#include <QChar>

#include <utility>

namespace {

// Mapping one code point at a time keeps surrogate pairs whole and gives one code point for one,
// whatever the system's locale.
QString emailAddressSimpleLower(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t point : text.toUcs4()) {
        const char32_t lower = QChar::toLower(point);
        result.append(QString::fromUcs4(&lower, 1));
    }
    return result;
}

QString emailAddressSimpleFold(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t point : text.toUcs4()) {
        const char32_t folded = QChar::toCaseFolded(point);
        result.append(QString::fromUcs4(&folded, 1));
    }
    return result;
}

// A capital letter left after lower-casing (Qt keeps "İ", whose lower case is two characters).
bool emailAddressHasCapital(const QString& text) {
    for (const char32_t point : text.toUcs4())
        if (QChar::category(point) == QChar::Letter_Uppercase || QChar::category(point) == QChar::Letter_Titlecase)
            return true;
    return false;
}

// Unicode's Default_Ignorable_Code_Point: drawn as nothing, so that an address holding one
// looks like the address without it.
bool emailAddressIsDefaultIgnorable(char32_t point) {
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [first, last] : ranges)
        if (point >= first && point <= last)
            return true;
    return false;
}

bool emailAddressHasHiddenCharacter(const QString& text) {
    for (const char32_t point : text.toUcs4()) {
        if (emailAddressIsDefaultIgnorable(point))
            return true;
        // Catches by category what the table above leaves out, such as an ordinary space or a tab
        // inside the address.
        switch (QChar::category(point)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

namespace EmailAddress {

// The first limit is 4 * 254 = 1016 UTF-16 units of untrimmed text, so a short address padded
// beyond that is refused too. Trimming comes before the character check, which is why outer spaces
// are forgiven and inner ones are not.
std::optional<QString> normalised(const QString& address) {
    // Longer than any address can be: refused before any work on it.
    if (address.size() > 4 * longestAddress)
        return std::nullopt;
    const QString trimmed = address.trimmed();
    if (trimmed.size() > longestAddress || trimmed.count(u'@') != 1 || emailAddressHasHiddenCharacter(trimmed))
        return std::nullopt;
    // One "@" between a name and a domain of dot-separated labels, none of them empty.
    const QString local = trimmed.section(u'@', 0, 0);
    const QString domain = trimmed.section(u'@', 1);
    if (local.isEmpty() || domain.isEmpty() || domain.startsWith(u'.') || domain.endsWith(u'.') ||
        domain.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString form = emailAddressSimpleLower(trimmed.normalized(QString::NormalizationForm_C));
    // Folding can leave letters that compose again, hence the second normalisation. A final sigma
    // "ς" shows the comparison at work: lower-casing keeps it, folding gives "σ", and the address
    // is refused.
    const QString folded =
        emailAddressSimpleFold(trimmed.normalized(QString::NormalizationForm_KC)).normalized(QString::NormalizationForm_C);
    // A capital that both mappings leave alone would pass the comparison, so it needs its own
    // test.
    if (folded != form || emailAddressHasCapital(form))
        return std::nullopt;
    return form;
}

QString forSending(const QString& address) {
    return normalised(address).value_or(address.trimmed());
}

} // namespace EmailAddress
