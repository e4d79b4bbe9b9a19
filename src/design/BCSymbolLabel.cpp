/*
 * Draws one named symbol, its size taken from a font function and its colour token looked up at
 * each paint. Setters store a value and ask for a repaint, a new layout or both. Measuring and
 * painting share pixelSize(), so the room asked for fits the glyph.
 */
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
    // A font set in points reports a pixel size of -1; its point size is taken then.
    const QFont f = m_font ? m_font() : font();
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    return px * m_scale;
}

void BCSymbolLabel::setSlot(QSizeF atNormalSize) {
    m_slot = atNormalSize;
    updateGeometry();
}

QSize BCSymbolLabel::sizeHint() const {
    const double side = std::ceil(BCIcon::boxSize(pixelSize()));
    const double scale = BC::scaled(1);
    // An unset slot is -1 by -1, so the box wins. A 17.2 box gives 18; a 20-wide slot at scale 1.5
    // gives 30.
    return QSize(int(std::max(side, std::ceil(m_slot.width() * scale))),
                 int(std::max(side, std::ceil(m_slot.height() * scale))));
}

void BCSymbolLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BCIcon::paint(p, QRectF(rect()), m_symbol, BCKit::color(this, m_color), pixelSize());
}
