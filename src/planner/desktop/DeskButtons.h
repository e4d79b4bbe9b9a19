#pragma once
// The planner's two compact buttons: a filled pill for secondary commands (with a
// prominent form filled with the tint) and a borderless text button in the tint that
// shows a soft fill only under the pointer. Both follow hover, press and the enabled
// state at once, without animation.
#include "design/BrindleTokens.h"

#include <QPushButton>
#include <optional>

namespace deskbuttons {

// What a button looks like in one state: its fill, the layer laid over it (label
// included), the text colour and the opacity of the whole.
struct Look {
    std::optional<BCColor> background; // none: clear
    std::optional<BCColor> overlay;
    BCColor text;
    double opacity = 1;
    bool operator==(const Look&) const = default;
};
Look pillLook(bool prominent, bool enabled, bool hovered, bool pressed);
Look tintLook(bool enabled, bool hovered, bool pressed);

} // namespace deskbuttons

class DeskButton : public QPushButton {
    Q_OBJECT
public:
    bool hovered() const { return m_hovered; }
    virtual deskbuttons::Look look() const = 0;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    DeskButton(const QString& text, int padding, QWidget* parent);
    virtual QFont labelFont() const = 0;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_padding;
    bool m_hovered = false;
};

class DeskPillButton : public DeskButton {
    Q_OBJECT
public:
    explicit DeskPillButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);
    bool prominent() const { return m_prominent; }
    deskbuttons::Look look() const override;

protected:
    QFont labelFont() const override;

private:
    const bool m_prominent;
};

class DeskTintButton : public DeskButton {
    Q_OBJECT
public:
    explicit DeskTintButton(const QString& text, QWidget* parent = nullptr);
    deskbuttons::Look look() const override;

protected:
    QFont labelFont() const override;
};
