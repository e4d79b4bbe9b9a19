/*
 * Places a main part and an optional trailing control in one row, or the control underneath when
 * the width is too small. arrange() chooses afresh on each call and returns the height used,
 * writing geometry only when `apply` is set, so measuring and placing take the same branches.
 * sizeHint() describes the row, while minimumSize() takes its width from the stacked form.
 */
#include "design/BCBesideOrUnder.h"

#include <algorithm>

namespace {

int besideOrUnderHeight(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

BCBesideOrUnder::BCBesideOrUnder(QWidget* main, QWidget* trailing, int spacing, std::function<int()> leastBeside,
                                 bool centred)
    : m_gap(spacing), m_leastBeside(std::move(leastBeside)), m_centred(centred) {
    // The order counts: arrange() reads item 0 as the main part and item 1 as the control.
    addWidget(main);
    if (trailing)
        addWidget(trailing);
}

QSize BCBesideOrUnder::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = QSize(std::max(size.width(), item->minimumSize().width()), size.height() + item->minimumSize().height());
    return size + QSize(horizontal(), vertical());
}

QSize BCBesideOrUnder::sizeHint() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = QSize(size.width() + (size.width() > 0 ? m_gap : 0) + item->sizeHint().width(),
                     std::max(size.height(), item->sizeHint().height()));
    return size + QSize(horizontal(), vertical());
}

int BCBesideOrUnder::horizontal() const {
    return contentsMargins().left() + contentsMargins().right();
}

int BCBesideOrUnder::vertical() const {
    return contentsMargins().top() + contentsMargins().bottom();
}

int BCBesideOrUnder::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    QLayoutItem* main = m_items.value(0);
    QLayoutItem* trailing = m_items.value(1);
    if (!main)
        return vertical();
    // With no control, or an empty one such as a hidden widget, the main part gets the full width
    // and no gap is kept.
    if (!trailing || trailing->isEmpty()) {
        const int h = besideOrUnderHeight(main, area.width());
        if (apply)
            main->setGeometry(QRect(area.topLeft(), QSize(area.width(), h)));
        return h + vertical();
    }
    const QSize control = trailing->sizeHint();
    const int beside = area.width() - m_gap - control.width();
    // `m_leastBeside` can only raise the bar; the main part's own minimum width holds in any case.
    const int least = std::max(main->minimumSize().width(), m_leastBeside ? m_leastBeside() : 0);
    // At 300 wide with a gap of 12 and a control of 80, 208 is left: a least width of 200 keeps
    // the row, one of 220 stacks it.
    if (beside >= least) {
        const int h = besideOrUnderHeight(main, beside);
        const int line = std::max(h, control.height());
        if (apply) {
            const auto top = [&](int height) { return area.top() + (m_centred ? (line - height) / 2 : 0); };
            main->setGeometry(QRect(QPoint(area.left(), top(h)), QSize(beside, h)));
            // QRect::right() is the last pixel inside, so 1 is added before the width comes off.
            trailing->setGeometry(QRect(QPoint(area.right() + 1 - control.width(), top(control.height())), control));
        }
        return line + vertical();
    }
    const int h = besideOrUnderHeight(main, area.width());
    // Under, a control narrower than its one line takes the lines it wraps to.
    const int underWidth = std::min(control.width(), area.width());
    const QSize under(underWidth,
                      underWidth < control.width() ? besideOrUnderHeight(trailing, underWidth) : control.height());
    if (apply) {
        main->setGeometry(QRect(area.topLeft(), QSize(area.width(), h)));
        trailing->setGeometry(QRect(QPoint(area.left(), area.top() + h + m_gap), under));
    }
    return h + m_gap + under.height() + vertical();
}
