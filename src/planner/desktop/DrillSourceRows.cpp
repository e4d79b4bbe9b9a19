/*
 * Lays out a list of checkable source buttons, either stacked in one column or flowing into
 * wrapped lines, and shortens titles that do not fit. The layout asks the rows for their hints,
 * arrange gives them their widths, and the resulting resize makes a row elide its text. Hints are
 * worked out from the full title rather than the text on show, so shortening a row does not shrink
 * the size it asks for next. Measurements are shared between rows through static tables keyed by
 * font, style and text.
 */
#include "planner/desktop/DrillSourceRows.h"

#include "design/BCIcon.h"
#include "design/BrindleTokens.h"

#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QStyle>
#include <QWidget>
#include <algorithm>

void DrillSourceRows::setFlows(bool flows) {
    if (flows == m_flows)
        return;
    m_flows = flows;
    invalidate();
}

int DrillSourceRows::columnWidth() const {
    int width = 0;
    for (const QLayoutItem* item : shown())
        width = std::max(width, item->sizeHint().width());
    return width + horizontal();
}

// Side by side they are a bar; one under another, as wide as the widest and as tall as all.
QSize DrillSourceRows::minimumSize() const {
    if (m_flows)
        return BCBarLayout::minimumSize();
    QSize size(0, 0);
    // Widths may shrink to the minimum, but heights come from the hint because arrange gives
    // stacked rows their hinted height. The gap is added between rows only: two rows of 28 with a
    // gap of 4 need 60.
    for (const QLayoutItem* item : shown())
        size = QSize(std::max(size.width(), item->minimumSize().width()),
                     size.height() + (size.height() > 0 ? m_gap : 0) + item->sizeHint().height());
    return size + QSize(horizontal(), vertical());
}

QSize DrillSourceRows::sizeHint() const {
    if (m_flows)
        return BCBarLayout::sizeHint();
    QSize size(0, 0);
    for (const QLayoutItem* item : shown())
        size = QSize(std::max(size.width(), item->sizeHint().width()),
                     size.height() + (size.height() > 0 ? m_gap : 0) + item->sizeHint().height());
    return size + QSize(horizontal(), vertical());
}

// Returns the height used, margins included. With apply false it only measures, running the same
// steps, so the measured height agrees with the later placement.
int DrillSourceRows::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.left();
    int y = area.top();
    int line = 0;
    for (QLayoutItem* item : shown()) {
        const QSize hint = item->sizeHint();
        if (!m_flows) {
            // The line height is still 0 at the first row, so no gap is put above it.
            if (line > 0)
                y += line + m_gap;
            line = hint.height();
            if (apply)
                item->setGeometry(QRect(area.left(), y, area.width(), line));
            continue;
        }
        // The lower limit is capped at the area's width as well, since std::clamp needs its limits
        // in order when an item's minimum is wider than the area.
        const int width = std::clamp(hint.width(), std::min(item->minimumSize().width(), area.width()), area.width());
        // QRect::right() is one less than left plus width, hence the 1. An item at the start of a
        // line is not wrapped, which would only leave an empty line. In a width of 200 with a gap
        // of 10, two items of 90 share a line and a third moves down.
        if (x > area.left() && x + width > area.right() + 1) {
            x = area.left();
            y += line + m_gap;
            line = 0;
        }
        if (apply)
            item->setGeometry(QRect(x, y, width, hint.height()));
        x += width + m_gap;
        line = std::max(line, hint.height());
    }
    return y + line - area.top() + m.top() + m.bottom();
}

namespace {

QString mnemonicFree(QString text) {
    // A single ampersand in button text marks a shortcut key; doubling it shows the character
    // itself.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

DrillSourceRow::DrillSourceRow(const QString& title, const QString& symbol, QWidget* parent)
    : QToolButton(parent), m_title(title) {
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setIcon(BCIcon::icon(symbol, 14, BC::Desktop::Colors::text));
    // The accessible name keeps the full title, with single ampersands, while the visible text may
    // be cut.
    setAccessibleName(m_title);
    setText(mnemonicFree(m_title));
}

namespace {

// The rows' measures, kept for the program: the section makes its rows anew at each visit and
// whenever a count changes, with the same titles in the same fonts, and a button measures its
// title (shaping it) for each of them.
template <typename Measure>
QSize rowMeasure(const QString& key, Measure measure) {
    // A static inside a template exists once for each type of Measure, so the title widths and the
    // button hints fill separate tables.
    static QHash<QString, QSize> sizes;
    if (const auto it = sizes.constFind(key); it != sizes.constEnd())
        return *it;
    // Bounds the memory by dropping the whole table; later calls simply measure again.
    if (sizes.size() > 2048)
        sizes.clear();
    return *sizes.insert(key, measure());
}

} // namespace

const QString& DrillSourceRow::settingKey() const {
    // Built on first use and emptied by changeEvent. The separator character keeps neighbouring
    // parts from running together into another row's key.
    if (m_setting.isEmpty())
        m_setting = font().key() + QLatin1Char('\x1f') + style()->name() + QLatin1Char('\x1f') +
                    QString::number(iconSize().width()) + QLatin1Char('x') + QString::number(iconSize().height());
    return m_setting;
}

int DrillSourceRow::measuredWidth(const QString& text) const {
    return rowMeasure(QStringLiteral("t\x1f") + settingKey() + QLatin1Char('\x1f') + text, [&] {
        // Under this flag a doubled ampersand measures as one, so the text must already have been
        // through mnemonicFree.
        return fontMetrics().size(Qt::TextShowMnemonic, text);
    }).width();
}

QSize DrillSourceRow::buttonHint() const {
    // What else a tool button's hint follows, asked each time (none of them sends an event).
    const QString button = QString::number(int(toolButtonStyle())) + QString::number(int(popupMode())) +
                           (menu() ? QLatin1Char('m') : QLatin1Char('-'));
    return rowMeasure(QStringLiteral("b\x1f") + settingKey() + QLatin1Char('\x1f') + button + QLatin1Char('\x1f') +
                          text(),
                      [this] { return QToolButton::sizeHint(); });
}

int DrillSourceRow::textWidth(const QString& shown) const {
    // As the button measures its title for its size hint.
    return measuredWidth(mnemonicFree(shown));
}

// The width that is not title, such as icon and padding. A hint of 140 around a text of 100 gives
// 40, and a full title of 160 then makes sizeHint 200 wide.
int DrillSourceRow::chrome() const { return buttonHint().width() - measuredWidth(text()); }

QSize DrillSourceRow::sizeHint() const {
    QSize hint = buttonHint();
    hint.setWidth(chrome() + textWidth(m_title));
    return hint;
}

QSize DrillSourceRow::minimumSizeHint() const {
    QSize least = sizeHint();
    const QString few = m_title.left(3) + QChar(0x2026);
    // Three letters and an ellipsis can be wider than a very short title, so the full width wins
    // when it is smaller.
    least.setWidth(std::min(least.width(), chrome() + textWidth(few)));
    return least;
}

void DrillSourceRow::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    elide();
}

void DrillSourceRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_setting.clear();
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void DrillSourceRow::elide() {
    const int room = std::max(0, width() - chrome());
    // The plain title is cut first and its ampersands doubled afterwards, so a cut cannot split a
    // doubled pair.
    const QString shown =
        textWidth(m_title) <= room ? m_title : fontMetrics().elidedText(m_title, Qt::ElideRight, room);
    setToolTip(shown == m_title ? QString() : m_title);
    // Setting the text makes the button ask for a new layout, so it is skipped when nothing
    // changed.
    if (mnemonicFree(shown) != text())
        setText(mnemonicFree(shown));
}
