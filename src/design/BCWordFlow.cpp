/*
 * Fills lines from the item list in one pass that serves both measuring and placing, so the height
 * reported for a width matches the lines drawn at it. arrange() sizes each item through offered(),
 * gathers a line and flushes it when the next item would overflow. The gap it uses is kept up to
 * date by followTextSize().
 */
#include "design/BCWordFlow.h"

#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"

#include <algorithm>
#include <cmath>

BCWordFlow::BCWordFlow(double spacing, QWidget* parent) : BCBarLayout(int(std::lround(spacing)), parent) {
    setContentsMargins(0, 0, 0, 0);
    setKeepsLaidOutHeight(true);
    // The ungrown gap, kept apart so that growth starts from it and never compounds.
    m_normalGap = m_gap;
}

void BCWordFlow::setSpacingGrowsWithText(bool on) {
    if (on && !m_growsWithText)
        connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { followTextSize(); });
    m_growsWithText = on;
    followTextSize();
}

void BCWordFlow::followTextSize() {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    // Clamped so smaller text never tightens the gap: 8 stays 8 at factor 0.9, becomes 10 at 1.3
    // and stops at 16 from factor 2 on.
    const int gap = m_growsWithText ? int(std::lround(m_normalGap * std::clamp(grown, 1.0, 2.0))) : m_normalGap;
    if (gap == m_gap)
        return;
    m_gap = gap;
    invalidate();
}

QSize BCWordFlow::minimumSize() const {
    QSize size = BCBarLayout::minimumSize();
    size.setHeight(std::max(size.height(), laidOutHeight()));
    return size;
}

QSize BCWordFlow::offered(const QLayoutItem* item, int width) {
    const QSize hint = item->sizeHint();
    if (hint.width() <= width)
        return hint;
    // An item's own minimum wins over the line: offered 200 with a minimum of 240, it takes 240
    // and overruns.
    const int across = std::max(width, item->minimumSize().width());
    return QSize(across, item->hasHeightForWidth() ? std::max(hint.height(), item->heightForWidth(across)) : hint.height());
}

int BCWordFlow::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineGap = m_lineGap >= 0 ? m_lineGap : m_gap;
    int y = area.y();
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    int lineHeight = 0;
    auto flush = [&] {
        if (line.isEmpty())
            return;
        if (apply) {
            int x = m_trailing ? area.x() + std::max(0, area.width() - lineWidth) : area.x();
            for (QLayoutItem* item : line) {
                const QSize size = offered(item, area.width());
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
                x += size.width() + m_gap;
            }
        }
        y += lineHeight + lineGap;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = offered(item, area.width());
        const int needed = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        // With width 100 and gap 8, items of 40 and 50 need 98 and share a line; a third of 30
        // would need 136 and starts the next.
        if (!line.isEmpty() && needed > area.width())
            flush();
        lineWidth = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.append(item);
    }
    flush();
    // Each flush adds a line gap below its line, so the last one is taken off again.
    const int used = y == area.y() ? 0 : y - area.y() - lineGap;
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
