/*
 * Cuts and capitalizes text at grapheme boundaries, both through one prefix-length helper.
 */
#include "reports/ReportText.h"

#include <QTextBoundaryFinder>

namespace Report {

namespace {

// The code-unit length of the first `count` grapheme clusters.
qsizetype reportTextPrefixLength(const QString& text, qsizetype count) {
    if (count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    // For "e" plus a combining accent and a count of 1, the first boundary is 2, so both units
    // stay together.
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return finder.position();
    }
    // Fewer clusters than asked for: the whole text counts.
    return text.size();
}

} // namespace

QString leadingCharacters(const QString& text, qsizetype count) {
    return text.left(reportTextPrefixLength(text, count));
}

QString capitalizingFirstCharacter(const QString& text) {
    const qsizetype first = reportTextPrefixLength(text, 1);
    return text.left(first).toUpper() + text.mid(first);
}

} // namespace Report
