/*
 * Draws a tool button whose chevron stands beside the title, and makes menus opened with Space
 * start on a usable item. Sizing and painting both leave out the style's menu indicator and
 * reserve the same strip on the right, so sizeHint(), chevronRect() and paintEvent() have to
 * change together. The keyboard half is one shared event filter: Space on a watched button arms
 * the menu it would open, and that menu's Show event triggers the highlight. Pointer presses arm
 * nothing.
 */
#include "design/BCMenuButton.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

namespace {
constexpr int kChevronGap = 6; // between the title and the chevron
constexpr int kTrailing = 8; // after the chevron

// The menu a press of `button` opens at once, if any.
QMenu* menuButtonInstantMenu(QAbstractButton* button) {
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        // In the other popup modes a plain press clicks the button or delays the menu, so there is
        // nothing to arm.
        if (tool->popupMode() != QToolButton::InstantPopup)
            return nullptr;
        if (tool->menu())
            return tool->menu();
        return tool->defaultAction() ? tool->defaultAction()->menu() : nullptr;
    }
    if (auto* push = qobject_cast<QPushButton*>(button))
        return push->menu();
    return nullptr;
}

// Space on a watched button arms its menu; the menu opens within that key press (the button
// runs it there), and its Show highlights the first item. A press that opens nothing disarms
// on the next turn of the event loop.
class BCMenuButtonKeys : public QObject {
public:
    // Created without a parent and kept for the program's life: watched buttons share this one
    // filter and its single armed menu.
    static BCMenuButtonKeys* instance() {
        static BCMenuButtonKeys* keys = new BCMenuButtonKeys;
        return keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QAbstractButton*>(watched);
            // Auto-repeat, a modifier such as Shift, or a disabled button arms nothing. The keypad
            // flag is masked out because it tells where the key sits, not that a modifier is held.
            if (button && key->key() == Qt::Key_Space && !key->isAutoRepeat() &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isEnabled())
                if (QMenu* menu = menuButtonInstantMenu(button))
                    arm(menu);
        } else if (event->type() == QEvent::Show && watched == m_armed) {
            // Copied first, because disarm() clears m_armed.
            QMenu* menu = m_armed;
            disarm();
            BCMenuButton::highlightFirstItem(menu);
        }
        // The events are merely observed: the button must still get the press, or its menu would
        // not open.
        return false;
    }

private:
    void arm(QMenu* menu) {
        disarm();
        m_armed = menu;
        menu->installEventFilter(this);
        // If Show came first, m_armed is already empty and this does nothing. The comparison
        // spares another menu armed meanwhile, and the QPointer covers a menu deleted before the
        // call runs.
        QMetaObject::invokeMethod(this, [this, menu = QPointer<QMenu>(menu)] {
            if (menu && m_armed == menu)
                disarm();
        }, Qt::QueuedConnection);
    }
    void disarm() {
        if (m_armed)
            m_armed->removeEventFilter(this);
        m_armed = nullptr;
    }

    QPointer<QMenu> m_armed;
};
} // namespace

void BCMenuButton::watchKeys(QAbstractButton* button) {
    // Null fails both casts and is passed over. Installing the same filter again does not make it
    // run twice, so a button may be watched repeatedly.
    if (qobject_cast<QToolButton*>(button) || qobject_cast<QPushButton*>(button))
        button->installEventFilter(BCMenuButtonKeys::instance());
}

void BCMenuButton::highlightFirstItem(QMenu* menu) {
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            menu->setActiveAction(action);
            return;
        }
}

BCMenuButton::BCMenuButton(const QString& title, QWidget* parent) : QToolButton(parent) {
    setText(title);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::InstantPopup);
}

// The chevron is set a size smaller than the title.
double BCMenuButton::symbolPixels() const { return 0.8 * (font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize()); }

// Rounded up so that a fractional box still fits: 12.3 gives 13.
int BCMenuButton::chevronSide() const { return int(std::ceil(BCIcon::boxSize(symbolPixels()))); }

QRect BCMenuButton::chevronRect() const {
    const int side = chevronSide();
    return {width() - kTrailing - side, (height() - side) / 2, side, side};
}

QSize BCMenuButton::sizeHint() const {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With HasMenu left on, the style could add room for its own indicator besides the chevron's.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    const QSize label = style()->sizeFromContents(QStyle::CT_ToolButton, &option,
                                                  QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height()), this);
    // For a 60 by 24 label and a side of 12, the width is 60 + 6 + 12 + 4 = 82 and the height
    // max(24, 20) = 24; chevronRect() then starts at 82 - 8 - 12 = 62.
    return {label.width() + kChevronGap + chevronSide() + kTrailing / 2, std::max(label.height(), chevronSide() + 8)};
}

void BCMenuButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's corner indicator is left out; the chevron is drawn after the title instead.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    // Kept before the rect shrinks, because the focus frame goes round title and chevron together.
    const QRect whole = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On) || !autoRaise())
        p.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    // Takes off what sizeHint() added: at 82 wide with a side of 12 the title's box ends at 60,
    // just short of the chevron at 62.
    option.rect = whole.adjusted(0, 0, -(kChevronGap + chevronSide() + kTrailing / 2), 0);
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
