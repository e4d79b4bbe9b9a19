/*
 * Cuts a text with an ellipsis so it wraps onto no more than a given number of lines.
 * linesNeeded() lays the text out to count lines, and headElided() and tailElided() search on top
 * of it for the longest remainder that fits. The label keeps the whole text in m_full and shows a
 * cut of it: fit() cuts afresh from m_full after a resize, a font change or a new text, so room
 * gained brings text back.
 */
#include "design/BCClampedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>

int BCClampedText::linesNeeded(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it has to be set before the next
        // createLine().
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString BCClampedText::headElided(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0 || linesNeeded(text, font, width) <= maxLines)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // Drop characters at the head until the rest fits: a binary search on the cut.
    qsizetype low = 1, high = text.size();
    // With ten characters of which those from index 4 on fit, the range goes 1..10, 1..5, 4..5,
    // 4..4, and six stay. If none fit, the ellipsis stands alone.
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (linesNeeded(ellipsis + text.mid(mid), font, width) <= maxLines)
            high = mid;
        else
            low = mid + 1;
    }
    return ellipsis + text.mid(low);
}

QString BCClampedText::tailElided(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0 || linesNeeded(text, font, width) <= maxLines)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        // Rounded up, because low = mid would never move on from a range such as 4..5 if mid came
        // out as 4.
        const qsizetype mid = (low + high + 1) / 2;
        if (linesNeeded(text.left(mid) + ellipsis, font, width) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + ellipsis;
}

BCClampedText::BCClampedText(const QString& text, int maxLines, FontFunction font, BCColor color, QWidget* parent)
    : BCTextLabel(text, std::move(font), color, parent), m_full(text), m_maxLines(maxLines) {
    // Plain text, since a cut by characters could split markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMinimumWidth(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BCClampedText::setFullText(const QString& text) {
    if (text == m_full)
        return;
    m_full = text;
    // Set whole first, as fit() leaves the text alone while the label has no usable width.
    setText(text);
    fit();
    updateGeometry();
}

// The width the text wraps at inside a label of `width`.
int BCClampedText::textWidth(int width) const {
    const QMargins margins = contentsMargins();
    return width - 2 * margin() - margins.left() - margins.right();
}

int BCClampedText::heightForWidth(int width) const {
    const int inside = textWidth(width);
    // Measured from a cut of m_full for the width asked about, not from text(), which was cut for
    // the present width.
    const QString shown = tailElided(m_full, font(), inside, m_maxLines);
    const QMargins margins = contentsMargins();
    return std::max(1, linesNeeded(shown, font(), inside)) * QFontMetrics(font()).lineSpacing() + 1 +
           2 * margin() + margins.top() + margins.bottom();
}

QSize BCClampedText::sizeHint() const {
    // One line asks for the room of the whole text, not of the text as last cut: a text cut
    // while the room was small (a narrow window, a larger text size, the first layout
    // before the window is shown) gets its room back.
    if (m_maxLines != 1)
        return BCTextLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin() + margins.left() + margins.right();
    const int width = QFontMetrics(font()).horizontalAdvance(m_full) + frame + 1;
    return QSize(width, heightForWidth(width));
}

void BCClampedText::resizeEvent(QResizeEvent* event) {
    BCTextLabel::resizeEvent(event);
    fit();
}

void BCClampedText::changeEvent(QEvent* event) {
    BCTextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fit();
        updateGeometry();
    }
}

void BCClampedText::fit() {
    const int inside = textWidth(width());
    if (inside <= 1)
        return;
    const QString shown = tailElided(m_full, font(), inside, m_maxLines);
    // setText() can ask for a new layout, which may resize the label and come back here; an
    // unchanged text ends that round.
    if (shown != text())
        setText(shown);
}
