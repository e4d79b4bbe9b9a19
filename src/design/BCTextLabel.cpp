#include "design/BCTextLabel.h"

#include "design/BCComponentKit.h"

#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

BCTextLabel::BCTextLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent)
    : QLabel(parent), m_font(std::move(font)), m_color(color) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Inside a button the inherited role would be ButtonText; the label paints its own token.
    setForegroundRole(QPalette::WindowText);
    refreshFont();
    applyColor();
    BCKit::onTypeSizeChanged(this, [this] { refreshFont(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] { applyColor(); });
}

bool BCTextLabel::applyColor() {
    const QColor c = resolvedColor();
    if (palette().color(QPalette::WindowText) == c && palette().color(QPalette::Text) == c)
        return false;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    setPalette(p);
    return true;
}

void BCTextLabel::setColorToken(BCColor color) {
    if (m_color == color)
        return;
    m_color = color;
    applyColor();
    update();
}

void BCTextLabel::setFontFunction(FontFunction font) {
    m_font = std::move(font);
    refreshFont();
}

void BCTextLabel::setFontAdjustment(std::function<void(QFont&)> adjust) {
    m_adjust = std::move(adjust);
    refreshFont();
}

QColor BCTextLabel::resolvedColor() const {
    return BCKit::color(this, m_color);
}

void BCTextLabel::setPrefersNaturalWidth(bool on) {
    m_naturalWidth = on;
    updateGeometry();
}

QSize BCTextLabel::sizeHint() const {
    if (!m_naturalWidth || !wordWrap())
        return QLabel::sizeHint();
    // Measured the way QLabel lays its text out, so that at this width it keeps one line
    // per paragraph.
    const QFontMetrics fm(font());
    const int flags = int(alignment() & ~Qt::AlignVertical_Mask) | Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRect text = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, this->text());
    const QMargins m = contentsMargins();
    int width = text.width() + m.left() + m.right() + 2 * margin();
    const int oneBlock = heightForWidth(1 << 20);
    for (int i = 0; i < 4 && heightForWidth(width) > oneBlock; ++i)
        ++width;
    return QSize(width, heightForWidth(width));
}

void BCTextLabel::refreshFont() {
    QFont f = m_font ? m_font() : font();
    if (m_adjust)
        m_adjust(f);
    setFont(f);
}

void BCTextLabel::showEvent(QShowEvent* event) {
    applyColor(); // the scheme may come from an ancestor's "bc.colorScheme"
    QLabel::showEvent(event);
}

void BCTextLabel::paintEvent(QPaintEvent* event) {
    if (applyColor()) {
        // Colours changed under us (a scheme set on an ancestor): paint again with them.
        update();
        return;
    }
    QLabel::paintEvent(event);
}
