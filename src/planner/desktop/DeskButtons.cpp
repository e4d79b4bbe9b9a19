/*
 * Two flat push buttons that share their measuring, hover tracking and painting in one base class.
 * The base asks the subclass for a Look and a label font, and the Look comes from free functions
 * of the button's state, so appearance can be worked out without a widget. Hover is tracked in the
 * enter, leave and hide events, while pressed and enabled come from the push button itself. Font
 * and size hint must agree, so a change of text size sets the font again and renews the geometry.
 */
#include "planner/desktop/DeskButtons.h"

#include "design/BCComponentKit.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace deskbuttons {

Look pillLook(bool prominent, bool enabled, bool hovered, bool pressed) {
    Look look;
    look.background = prominent ? BC::Desktop::Colors::tint
                                : (hovered ? BC::Desktop::Colors::hover : BC::Desktop::Colors::control);
    // A hovered plain pill gets the hover colour twice, as its fill and as a layer over the label;
    // a prominent pill does not change on hover.
    if (hovered && !prominent)
        look.overlay = BC::Desktop::Colors::hover;
    look.text = prominent ? BC::Desktop::Colors::onTint : BC::Desktop::Colors::text;
    // Disabled wins over pressed, so the two never multiply.
    look.opacity = !enabled ? 0.45 : (pressed ? 0.75 : 1);
    return look;
}

Look tintLook(bool enabled, bool hovered, bool pressed) {
    Look look;
    // Without hover the background stays unset and paintEvent() fills nothing.
    if (hovered)
        look.background = BC::Desktop::Colors::tintSoft;
    look.text = BC::Desktop::Colors::tintText;
    look.opacity = !enabled ? 0.4 : (pressed ? 0.7 : 1);
    return look;
}

} // namespace deskbuttons

DeskButton::DeskButton(const QString& text, int padding, QWidget* parent)
    : QPushButton(text, parent), m_padding(padding) {
    setAttribute(Qt::WA_Hover);
    setFlat(true);
    setCursor(Qt::ArrowCursor);
    // The title's font follows the text size; the button measures itself again in it.
    BCKit::onTypeSizeChanged(this, [this] {
        // labelFont() is pure virtual here, so this constructor cannot set the font itself; each
        // subclass does so in its own constructor, and this callback handles later changes.
        setFont(labelFont());
        updateGeometry();
    });
}

// The 4 beside the icon is the gap paintEvent() leaves. A 50 wide text with padding 10 needs 70,
// and with a 16 wide icon 90. Small fonts still get a height of 26.
QSize DeskButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    int width = metrics.horizontalAdvance(text()) + 2 * m_padding;
    if (!icon().isNull())
        width += iconSize().width() + 4;
    const int height = std::max(26, metrics.height() + 6);
    return {width, height};
}

void DeskButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void DeskButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void DeskButton::hideEvent(QHideEvent* event) {
    // A button hidden under the pointer may get no leave event, which would leave the hover fill
    // on when it returns.
    QPushButton::hideEvent(event);
    // Each showing starts without the pointer.
    m_hovered = false;
}

void DeskButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Covers a font set from outside as well as the constructor's own setFont().
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        updateGeometry();
}

void DeskButton::paintEvent(QPaintEvent*) {
    const deskbuttons::Look look = this->look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so fill, icon, label and overlay fade together.
    painter.setOpacity(look.opacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    if (look.background)
        painter.fillPath(shape, look.background->resolve());
    QRect content = rect().adjusted(m_padding, 0, -m_padding, 0);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QFontMetrics metrics(labelFont());
        const int total = size.width() + (text().isEmpty() ? 0 : 4 + metrics.horizontalAdvance(text()));
        // Icon and text are centred as one group: a 16 wide icon and 40 wide text make 60, which
        // starts 20 into a content width of 100. If the group is too wide it starts at the left
        // edge, so the icon stays visible.
        const int left = content.left() + std::max(0, (content.width() - total) / 2);
        icon().paint(&painter, QRect(QPoint(left, content.center().y() - size.height() / 2), size));
        content.setLeft(left + size.width() + 4);
        painter.setFont(labelFont());
        painter.setPen(look.text.resolve());
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    } else {
        painter.setFont(labelFont());
        painter.setPen(look.text.resolve());
        painter.drawText(content, Qt::AlignCenter, text());
    }
    // Drawn last because the overlay has to tint the label too.
    if (look.overlay)
        painter.fillPath(shape, look.overlay->resolve());
}

// The widget's font is the one its title is drawn in, so that what measures the button
// (its size, the accessibility tools) measures that title.
DeskPillButton::DeskPillButton(const QString& text, bool prominent, QWidget* parent)
    : DeskButton(text, 10, parent), m_prominent(prominent) {
    // The subclass part exists by now, so labelFont() resolves to this class and can use
    // m_prominent.
    setFont(labelFont());
}

deskbuttons::Look DeskPillButton::look() const {
    return deskbuttons::pillLook(m_prominent, isEnabled(), hovered(), isDown());
}

QFont DeskPillButton::labelFont() const {
    return BC::font(BC::TextStyle::footnote, m_prominent ? QFont::DemiBold : QFont::Medium);
}

DeskTintButton::DeskTintButton(const QString& text, QWidget* parent) : DeskButton(text, 8, parent) {
    setFont(labelFont());
}

deskbuttons::Look DeskTintButton::look() const { return deskbuttons::tintLook(isEnabled(), hovered(), isDown()); }

QFont DeskTintButton::labelFont() const { return BC::Typography::labelSm(); }
