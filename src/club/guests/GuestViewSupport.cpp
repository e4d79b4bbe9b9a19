/*
 * Holds the one task keeper that the guest views share, and draws the message bubble. Measuring
 * and painting both go through layOut with the same padding, so the height a parent layout
 * reserves matches the lines that are drawn. New text or a new type size therefore asks for new
 * geometry as well as a repaint.
 */
#include "club/guests/GuestViewSupport.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
constexpr double kGuestBubblePadding = 12;
constexpr double kGuestBubbleRadius = 12;
} // namespace

// Created at the first call and then shared by all callers, so kept work does not depend on the
// life of a view.
TaskKeeper& guestTasks() {
    static TaskKeeper keeper;
    return keeper;
}

GuestMessageBubble::GuestMessageBubble(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BCKit::onTypeSizeChanged(this, [this] {
        updateGeometry();
        update();
    });
}

void GuestMessageBubble::setMessage(const QString& name, const QString& message) {
    m_name = name;
    m_message = message;
    BCAccessible::setLabel(this, tr("Message from ") + name + QStringLiteral(": ") + message);
    updateGeometry();
    update();
}

// Stacks the lines from y = 0 and returns their summed height. The caller's layout keeps the
// lines, so paintEvent can draw them afterwards.
double GuestMessageBubble::layOut(QTextLayout& layout, double width) const {
    const QString text = boldRun() + plainRun();
    layout.setText(text);
    layout.setFont(BC::Typography::body());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The bold range starts at 0 and covers the name and colon: for "Ana" it is 4 characters long,
    // and the space after it is already plain.
    layout.setFormats({QTextLayout::FormatRange{0, int(boldRun().size()), bold}});
    layout.beginLayout();
    double y = 0;
    // A bubble narrower than its padding would give a width of zero or less; each line gets at
    // least 1.
    const double lineWidth = std::max(1.0, width);
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Padding is taken off both sides and added back above and below: width 320 leaves 296 for text,
// and a text height of 40.5 gives 64.5, rounded up to 65 so the last line is not cut.
int GuestMessageBubble::heightForWidth(int width) const {
    QTextLayout layout;
    const double text = layOut(layout, width - 2 * kGuestBubblePadding);
    return static_cast<int>(std::ceil(text + 2 * kGuestBubblePadding));
}

QSize GuestMessageBubble::sizeHint() const {
    return {320, heightForWidth(320)};
}

QSize GuestMessageBubble::minimumSizeHint() const {
    return {80, heightForWidth(80)};
}

void GuestMessageBubble::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

void GuestMessageBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BCKit::color(this, BC::Colors::inset));
    painter.drawRoundedRect(QRectF(rect()), kGuestBubbleRadius, kGuestBubbleRadius);
    QTextLayout layout;
    layOut(layout, width() - 2 * kGuestBubblePadding);
    painter.setPen(BCKit::color(this, BC::Colors::ink));
    layout.draw(&painter, QPointF(kGuestBubblePadding, kGuestBubblePadding));
}
