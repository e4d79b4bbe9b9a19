/*
 * Shapes a line of text once and redraws it from a bounded cache. draw() hands texts that do not
 * suit a kept line to QPainter::drawText, and otherwise passes the layout from kept() to
 * drawLine(). kept() calls layOut() only on a miss, under a key of font, resolution, direction and
 * text; the pen is not part of the key, so a colour change reuses the layout.
 */
#include "design/BCTextLines.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

BCTextLines::BCTextLines(int kept) : m_layouts(kept) {}

BCTextLines::~BCTextLines() = default;

void BCTextLines::clear() {
    m_layouts.clear();
}

bool BCTextLines::isPlainLine(const QString& text, const QFont& font) {
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    for (QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator)
            return false;
    return true;
}

QTextLayout* BCTextLines::layOut(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                                 double lineWidth) {
    auto* layout = new QTextLayout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(); without it each draw would shape the text again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // Lines are made until the text runs out, all at the same position, since drawLine() draws
    // only the first; a lineCount() above one tells a caller that the text did not fit lineWidth.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(0.0, lineWidth));
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

void BCTextLines::drawLine(QPainter& p, const QRectF& r, Qt::Alignment flags, const QTextLayout& layout) {
    if (layout.lineCount() == 0)
        return;
    const bool right = flags & Qt::AlignRight;
    const bool centred = !right && (flags & Qt::AlignHCenter);
    const QTextLine line = layout.lineAt(0);
    const double height = line.ascent() + line.descent();
    const double width = line.naturalTextWidth();
    double yoff = 0;
    // A text taller than r gets a negative offset: height 14 in 10, centred, gives -2, so it
    // overhangs both edges evenly and is clipped below.
    if (flags & Qt::AlignBottom)
        yoff = r.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - height) / 2;
    const QRectF bounds(r.x() + (right ? r.width() - width : centred ? (r.width() - width) / 2 : 0), r.y() + yoff,
                        width, height);
    const bool clips = !r.contains(bounds);
    if (clips) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    const double advance = line.horizontalAdvance();
    line.draw(&p, QPointF(r.x() + (right ? r.width() - advance : centred ? (r.width() - advance) / 2 : 0), r.y() + yoff));
    if (clips)
        p.restore();
}

void BCTextLines::draw(QPainter& p, const QRectF& r, Qt::Alignment flags, const QString& text) {
    if (text.isEmpty() || p.pen().style() == Qt::NoPen)
        return;
    const QFont& font = p.font();
    // Across a right-to-left line drawText aligns to the right: only centred lines are kept.
    if (!isPlainLine(text, font) || (p.layoutDirection() != Qt::LeftToRight && !(flags & Qt::AlignHCenter))) {
        p.drawText(r, int(flags), text);
        return;
    }
    drawLine(p, r, flags, kept(text, font, p.device() ? p.device()->logicalDpiY() : 0, p.layoutDirection()));
}

QTextLayout& BCTextLines::kept(const QString& text, const QFont& font, int dpi, Qt::LayoutDirection direction) {
    const Key key{font, dpi, direction, text};
    QTextLayout* layout = m_layouts.object(key);
    if (!layout) {
        layout = layOut(text, font, direction);
        // The cache owns the layout from here, so the returned reference holds only until a later
        // insert evicts it or clear() runs.
        m_layouts.insert(key, layout);
    }
    return *layout;
}
