#pragma once
// A titled button that opens its menu on press, with a chevron set a gap apart after the title
// (the style's own indicator sits in the corner, over the end of the title).
#include <QToolButton>

class BCMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit BCMenuButton(const QString& title, QWidget* parent = nullptr);

    // Where the chevron is drawn.
    QRect chevronRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int chevronSide() const;
    double symbolPixels() const;
};
