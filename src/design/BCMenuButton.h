#pragma once
// A titled button that opens its menu on press, with a chevron set a gap apart after the title
// (the style's own indicator sits in the corner, over the end of the title).
//
// A menu any button of the program opens from the keyboard (Space, or Return as Space) starts
// on its first item that can be chosen, so the ring shows where the arrows and Return act;
// a menu opened by the pointer starts on nothing, as menus do.
#include <QToolButton>

class QAbstractButton;
class QMenu;

class BCMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit BCMenuButton(const QString& title, QWidget* parent = nullptr);

    // Where the chevron is drawn.
    QRect chevronRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Lets the menu `button` opens by the keyboard start on its first item (every button of
    // the program is watched as it is polished; a button without a menu is left alone).
    static void watchKeys(QAbstractButton* button);
    // Highlights the first visible, enabled item of `menu` that is no separator.
    static void highlightFirstItem(QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int chevronSide() const;
    double symbolPixels() const;
};
