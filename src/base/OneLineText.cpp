/*
 * Turns tabs and line breaks into spaces, with one shared test deciding both whether a text needs
 * changing and which characters are replaced.
 */
#include "base/OneLineText.h"

namespace {
bool breaksLine(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\t':
    case u'\v':
    case u'\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}
} // namespace

bool isOneLineText(const QString& text) {
    for (const QChar c : text)
        if (breaksLine(c))
            return false;
    return true;
}

QString oneLineText(const QString& text) {
    // Text without breaks is returned as it is, so the loop below runs only when at least one
    // character changes.
    if (isOneLineText(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the "\n" that follows gives the one space
        result.append(breaksLine(c) ? QChar(u' ') : c);
    }
    return result;
}
