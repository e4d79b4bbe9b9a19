/*
 * Decides whether a text may be stored, by walking it once as code points and stopping at the
 * first one that breaks a rule. An optional grapheme limit is checked before the walk; the run of
 * joining marks and the presence of a visible character are tracked during it. Whether a text
 * without visible characters passes is settled at the end.
 */
#include "base/StoredText.h"

#include "base/CharacterCount.h"

#include <QChar>

namespace {

bool storedTextIsBidiControl(char32_t point) {
    return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

bool storedTextIsLineBreak(char32_t point) {
    return point == u'\n' || point == u'\r' || point == u'\t' || point == 0x2028 || point == 0x2029;
}

// Marks on the character before, and the invisible joiners and selectors between characters.
bool storedTextJoinsPrevious(char32_t point) {
    switch (QChar::category(point)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// Drawn as something: a letter, digit, punctuation or symbol, except the fillers that are
// letters drawn as nothing (Hangul's) and the blank braille pattern.
bool storedTextIsVisible(char32_t point) {
    if (point == 0x115F || point == 0x1160 || point == 0x3164 || point == 0xFFA0 || point == 0x2800)
        return false;
    switch (QChar::category(point)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

bool storedTextAllows(const QString& text, bool breaks, qsizetype limit) {
    if (limit >= 0 && !fitsGraphemeLimit(text, limit))
        return false;
    bool visible = false;
    int inARow = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t point = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            return false;
        }
        // Tabs and line feeds are control characters by category too, so they must be tested here,
        // before the branch that refuses controls. Vertical tab and form feed are not in this set
        // and are refused even where breaks are allowed.
        if (storedTextIsLineBreak(point)) {
            if (!breaks)
                return false;
        } else if (QChar::category(point) == QChar::Other_Control || storedTextIsBidiControl(point)) {
            return false;
        }
        // Any other character starts the count again, so ten marks on one letter pass and an
        // eleventh is refused.
        inARow = storedTextJoinsPrevious(point) ? inARow + 1 : 0;
        if (inARow > kStoredTextMostMarksInARow)
            return false;
        visible = visible || storedTextIsVisible(point);
    }
    // An empty text or one of spaces passes as blank, while one holding only zero-width joiners
    // does not.
    return visible || text.trimmed().isEmpty();
}

} // namespace

bool isStoredText(const QString& text, bool breaks, qsizetype limit) {
    return storedTextAllows(text, breaks, limit);
}
