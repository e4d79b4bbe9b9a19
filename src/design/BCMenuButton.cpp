#include "design/BCMenuButton.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"

#include <QFontInfo>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

namespace {
constexpr int kGap = 6;     // between the title and the chevron
constexpr int kTrailing = 8; // after the chevron
} // namespace

BCMenuButton::BCMenuButton(const QString& title, QWidget* parent) : QToolButton(parent) {
    setText(title);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::InstantPopup);
}

// The chevron is set a size smaller than the title.
double BCMenuButton::symbolPixels() const { return 0.8 * (font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize()); }

int BCMenuButton::chevronSide() const { return int(std::ceil(BCIcon::boxSize(symbolPixels()))); }

QRect BCMenuButton::chevronRect() const {
    const int side = chevronSide();
    return {width() - kTrailing - side, (height() - side) / 2, side, side};
}

QSize BCMenuButton::sizeHint() const {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    const QSize label = style()->sizeFromContents(QStyle::CT_ToolButton, &option,
                                                  QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height()), this);
    return {label.width() + kGap + chevronSide() + kTrailing / 2, std::max(label.height(), chevronSide() + 8)};
}

void BCMenuButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's corner indicator is left out; the chevron is drawn after the title instead.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    const QRect whole = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On) || !autoRaise())
        p.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    option.rect = whole.adjusted(0, 0, -(kGap + chevronSide() + kTrailing / 2), 0);
    p.drawControl(QStyle::CE_ToolButtonLabel, option);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = whole.adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    BCIcon::paint(p, QRectF(chevronRect()), QStringLiteral("chevron.down"),
                  option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText),
                  symbolPixels());
}
