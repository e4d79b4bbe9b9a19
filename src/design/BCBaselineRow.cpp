/*
 * Lays out a row whose items meet on their first text baseline. doLayout() does the whole
 * calculation: widths, then heights at those widths, then baselines and offsets. It writes
 * geometry only when told to, so heightForWidth() measures by the same steps by which
 * setGeometry() places. m_items and m_stretch are parallel lists, and whatever adds or takes an
 * item must change both. Empty items, such as hidden widgets, take neither room nor a gap.
 */
#include "design/BCBaselineRow.h"

#include "design/BCButton.h"
#include "design/BCSymbolLabel.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// The baseline of one line of `font` centred in `height`.
double centredLine(const QFont& font, double height) {
    // In a height of 30, a font with ascent 12 and descent 4 has its baseline at (30 - 16) / 2 +
    // 12 = 19.
    const QFontMetricsF fm(font);
    return (height - fm.height()) / 2 + fm.ascent();
}

int itemHeight(QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}
} // namespace

BCBaselineRow::BCBaselineRow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

BCBaselineRow::~BCBaselineRow() {
    // The layout owns its items, though not their widgets, and takeAt() hands each one over for
    // deletion.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BCBaselineRow::addWidget(QWidget* widget, int stretch) {
    // A layout that builds its own items must call this itself, so that the widget becomes a child
    // of the widget the layout manages.
    addChildWidget(widget);
    m_items.append(new QWidgetItem(widget));
    m_stretch.append(stretch);
    invalidate();
}

void BCBaselineRow::addItem(QLayoutItem* item) {
    m_items.append(item);
    // Items that arrive through the general QLayout interface get no stretch, but still need an
    // entry to keep the lists in step.
    m_stretch.append(0);
    invalidate();
}

int BCBaselineRow::count() const { return int(m_items.size()); }

QLayoutItem* BCBaselineRow::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* BCBaselineRow::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Both lists lose the same index; otherwise later items would take on a neighbour's stretch.
    m_stretch.removeAt(index);
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// Tries the kinds of widget it knows in turn and falls back to one line of the widget's own font,
// centred in the height.
double BCBaselineRow::firstBaseline(const QWidget* widget, QSize size) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QMargins m = label->contentsMargins();
        const int text = label->wordWrap() ? label->heightForWidth(size.width()) : label->sizeHint().height();
        const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
        const double offset = v & Qt::AlignTop      ? 0
                              : v & Qt::AlignBottom ? size.height() - text
                                                    : (size.height() - text) / 2.0;
        // A label lower than its text would give a negative offset, so the text then counts as
        // starting at the top.
        return std::max(0.0, offset) + m.top() + label->margin() + QFontMetricsF(label->font()).ascent();
    }
    // A button centres its title line (or its symbol) in its height.
    if (const auto* button = qobject_cast<const BCButton*>(widget))
        return centredLine(BCButtonStyle::labelFont(button->buttonSize()), size.height());
    if (const auto* symbol = qobject_cast<const BCSymbolLabel*>(widget)) {
        QFont font = widget->font();
        // Kept at 1 or more, since QFont does not accept a pixel size of zero.
        font.setPixelSize(std::max(1, int(std::lround(symbol->pixelSize()))));
        const QFontMetricsF fm(font);
        // The symbol sits on the middle of a line of its font.
        return size.height() / 2.0 + (fm.ascent() - fm.descent()) / 2;
    }
    // A column: the first baseline of its first shown widget.
    if (const auto* column = qobject_cast<const QBoxLayout*>(widget->layout());
        column && column->direction() == QBoxLayout::TopToBottom) {
        const QMargins m = column->contentsMargins();
        for (int i = 0; i < column->count(); ++i) {
            QWidget* child = column->itemAt(i)->widget();
            // Spacers and nested layouts have no widget and are passed over. If no child is left,
            // the fallback at the end applies.
            if (!child || child->isHidden())
                continue;
            const int width = size.width() - m.left() - m.right();
            const int height = child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height();
            return m.top() + firstBaseline(child, QSize(width, height));
        }
    }
    return centredLine(widget->font(), size.height());
}

int BCBaselineRow::doLayout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<int> shown;
    for (int i = 0; i < m_items.size(); ++i)
        if (!m_items.at(i)->isEmpty())
            shown.append(i);
    if (shown.isEmpty())
        return contentsMargins().top() + contentsMargins().bottom();
    // spacing() can be negative when neither the layout nor the style sets one, which counts as no
    // gap.
    const int gap = std::max(0, spacing());
    const int gaps = gap * int(shown.size() - 1);
    // Natural widths first; stretched items share the rest (at least their minimum); when
    // the row is too narrow the natural items give way down to their minimum, last first.
    QList<int> widths(m_items.size(), 0);
    int used = gaps;
    int stretchSum = 0;
    for (int i : shown) {
        QLayoutItem* item = m_items.at(i);
        if (m_stretch.at(i) > 0) {
            widths[i] = item->minimumSize().width();
            stretchSum += m_stretch.at(i);
        } else {
            widths[i] = item->sizeHint().width();
        }
        used += widths[i];
    }
    int left = area.width() - used;
    if (left > 0 && stretchSum > 0) {
        int given = 0, seen = 0;
        for (int i : shown)
            if (m_stretch.at(i) > 0) {
                seen += m_stretch.at(i);
                // Each share is the running total less what was already given, so rounding loses
                // no pixel: 10 pixels over stretches 1, 1, 1 become 3, 3 and 4.
                const int share = left * seen / stretchSum - given;
                widths[i] += share;
                given += share;
            }
    }
    // With 30 pixels missing, a last item with 20 to spare gives 20 and the one before it gives
    // 10. If all are at their minimum, `left` stays negative and the row runs past its right edge.
    for (auto it = shown.crbegin(); left < 0 && it != shown.crend(); ++it) {
        const int i = *it;
        // Stretched items already stand at their minimum width here and have nothing to give.
        if (m_stretch.at(i) > 0)
            continue;
        const int give = std::min(-left, widths[i] - m_items.at(i)->minimumSize().width());
        if (give > 0) {
            widths[i] -= give;
            left += give;
        }
    }
    QList<int> heights(m_items.size(), 0);
    QList<double> baselines(m_items.size(), 0);
    double top = 0;
    for (int i : shown) {
        QLayoutItem* item = m_items.at(i);
        heights[i] = itemHeight(item, widths[i]);
        // An item without a widget has no text to ask about, so its middle is put on the line.
        baselines[i] = item->widget() ? firstBaseline(item->widget(), QSize(widths[i], heights[i])) : heights[i] / 2.0;
        top = std::max(top, baselines[i]);
    }
    int bottom = 0;
    int x = area.left();
    for (int i : shown) {
        // The deepest baseline sets the line: beside one at 19, an item whose baseline is at 12
        // moves down by 7. The row can therefore be higher than its tallest item.
        const int y = int(std::lround(top - baselines[i]));
        bottom = std::max(bottom, y + heights[i]);
        if (apply)
            m_items.at(i)->setGeometry(QRect(x, area.top() + y, widths[i], heights[i]));
        x += widths[i] + gap;
    }
    return bottom + contentsMargins().top() + contentsMargins().bottom();
}

// The rectangle needs no height, as only its width affects the result when nothing is placed.
int BCBaselineRow::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize BCBaselineRow::sizeHint() const {
    const QMargins m = contentsMargins();
    int width = m.left() + m.right();
    int n = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) {
            width += item->sizeHint().width();
            ++n;
        }
    width += std::max(0, spacing()) * std::max(0, n - 1);
    return {width, heightForWidth(width)};
}

QSize BCBaselineRow::minimumSize() const {
    const QMargins m = contentsMargins();
    int width = m.left() + m.right();
    int n = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) {
            width += item->minimumSize().width();
            ++n;
        }
    width += std::max(0, spacing()) * std::max(0, n - 1);
    // The height belongs to the minimum width, where wrapping labels need more lines than at their
    // natural width.
    return {width, heightForWidth(width)};
}

void BCBaselineRow::setGeometry(const QRect& rect) {
    // The base class records the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}
