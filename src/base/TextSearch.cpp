#include "base/TextSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>

namespace {

// Decomposed, combining marks dropped, case-folded, through ICU.
QString textSearchFoldedByICU(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status))
        decomposed = source;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase();
    return QString(reinterpret_cast<const QChar*>(stripped.getBuffer()), stripped.length());
}

// Below U+0250 (ASCII, Latin-1 and Latin Extended-A and -B) no character is a combining mark
// or starts its decomposition with one, so a text made only of them decomposes, drops its
// marks and folds character by character: each one's folding, made once through ICU, stands
// for it. Names and addresses are nearly always such texts; any other goes through ICU whole.
constexpr char16_t kTextSearchTableEnd = 0x250;

const std::array<QString, kTextSearchTableEnd>& textSearchFoldedCharacters() {
    static const std::array<QString, kTextSearchTableEnd> table = [] {
        std::array<QString, kTextSearchTableEnd> made;
        for (char16_t c = 0; c < kTextSearchTableEnd; ++c)
            made[c] = textSearchFoldedByICU(QString(QChar(c)));
        return made;
    }();
    return table;
}

} // namespace

QString TextSearch::folded(const QString& text) {
    const std::array<QString, kTextSearchTableEnd>& table = textSearchFoldedCharacters();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= kTextSearchTableEnd)
            return textSearchFoldedByICU(text);
        const QString& one = table[c.unicode()];
        if (one.size() == 1)
            result.append(one.front());
        else
            result.append(one);
    }
    return result;
}

TextSearch::TextSearch(const QString& query) : m_folded(query.isEmpty() ? QString() : folded(query)) {}

bool TextSearch::matches(const QString& text) const {
    return m_folded.isEmpty() || folded(text).contains(m_folded);
}
