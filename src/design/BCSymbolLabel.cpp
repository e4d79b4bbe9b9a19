#include "design/BCSymbolLabel.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"

#include <QPainter>
#include <cmath>

BCSymbolLabel::BCSymbolLabel(const QString& symbol, FontFunction font, BCColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_font(std::move(font)), m_color(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
    BCKit::onTypeSizeChanged(this, [this] {
        updateGeometry();
        update();
    });
}

void BCSymbolLabel::setSymbol(const QString& symbol) {
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void BCSymbolLabel::setColorToken(BCColor color) {
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void BCSymbolLabel::setScale(double scale) {
    m_scale = scale;
    updateGeometry();
    update();
}

double BCSymbolLabel::pixelSize() const {
    const QFont f = m_font ? m_font() : font();
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    return px * m_scale;
}

QSize BCSymbolLabel::sizeHint() const {
    const int side = static_cast<int>(std::ceil(BCIcon::boxSize(pixelSize())));
    return QSize(side, side);
}

void BCSymbolLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BCIcon::paint(p, QRectF(rect()), m_symbol, BCKit::color(this, m_color), pixelSize());
}
