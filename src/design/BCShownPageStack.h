#pragma once
// A stack of pages that asks only for the page it shows: its least size and size hint are the
// shown page's, and it asks a height for its width only while that page does. A page out of
// sight (an empty state, a loading line, a failure) that is taller than the page shown no
// longer makes the screen taller than the window, and the window's page scrolling round a list
// that scrolls itself.
#include <QStackedWidget>

class QWidgetItem;

class BCShownPageStack : public QStackedWidget {
public:
    explicit BCShownPageStack(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

private:
    // The shown page's size by `measure` (with the frame), or `stock` with no page.
    QSize measured(QSize (QWidgetItem::*measure)() const, QSize stock) const;
};
