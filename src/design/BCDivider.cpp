/*
 * Paints a one-pixel line as wide as the widget less the inset, which stays clear at the leading
 * edge: left, or right in right-to-left layouts.
 */
#include "design/BCDivider.h"

#include "design/BCComponentKit.h"

#include <QPainter>

BCDivider::BCDivider(QWidget* parent, int leadingInset) : QWidget(parent), m_inset(leadingInset) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    BCKit::setHidden(this);
}

void BCDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int start = layoutDirection() == Qt::RightToLeft ? 0 : m_inset;
    p.fillRect(QRect(start, 0, width() - m_inset, 1), BCKit::color(this, BC::Colors::line));
}
