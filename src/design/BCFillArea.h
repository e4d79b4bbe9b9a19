#pragma once
#include <QScrollArea>

// The scrolling part of a screen under controls that stay in view (a toolbar): it takes the
// height its layout leaves and asks none for its content, which scrolls inside it. A plain
// scroll area asks its content's height as its size hint, and a page that lays out by height
// for width takes that as a least height, so the screen grew past the window and the toolbar
// scrolled away with it.
class BCFillArea : public QScrollArea {
public:
    explicit BCFillArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
