#include "base/TextSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QVarLengthArray>

#include <algorithm>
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

// A character's folding: at most a few code units ("ß" is "ss").
struct TextSearchFoldedCharacter {
    std::array<char16_t, 3> units{};
    quint8 size = 0;
};

const std::array<TextSearchFoldedCharacter, kTextSearchTableEnd>& textSearchFoldedCharacters() {
    static const std::array<TextSearchFoldedCharacter, kTextSearchTableEnd> table = [] {
        std::array<TextSearchFoldedCharacter, kTextSearchTableEnd> made;
        for (char16_t c = 0; c < kTextSearchTableEnd; ++c) {
            const QString one = textSearchFoldedByICU(QString(QChar(c)));
            Q_ASSERT(one.size() <= qsizetype(made[c].units.size()));
            made[c].size = quint8(std::min<qsizetype>(one.size(), qsizetype(made[c].units.size())));
            for (int i = 0; i < made[c].size; ++i)
                made[c].units[i] = one.at(i).unicode();
        }
        return made;
    }();
    return table;
}

using TextSearchBuffer = QVarLengthArray<char16_t, 256>;

// Folds `text` into `out` character by character; false (and `out` unfinished) where a
// character needs ICU.
bool textSearchFoldLatin(QStringView text, TextSearchBuffer& out) {
    const auto& table = textSearchFoldedCharacters();
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= kTextSearchTableEnd)
            return false;
        const TextSearchFoldedCharacter& one = table[c.unicode()];
        out.append(one.units.data(), one.size);
    }
    return true;
}

} // namespace

QString TextSearch::folded(const QString& text) {
    TextSearchBuffer out;
    if (!textSearchFoldLatin(text, out))
        return textSearchFoldedByICU(text);
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

TextSearch::TextSearch(const QString& query) : m_folded(query.isEmpty() ? QString() : folded(query)) {}

bool TextSearch::matches(const QString& text) const {
    if (m_folded.isEmpty())
        return true;
    // Folded into a buffer on the stack: a list searched at each keystroke makes no string.
    TextSearchBuffer out;
    if (!textSearchFoldLatin(text, out))
        return textSearchFoldedByICU(text).contains(m_folded);
    return QStringView(out.constData(), out.size()).contains(m_folded);
}
