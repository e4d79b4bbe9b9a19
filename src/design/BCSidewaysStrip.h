#pragma once
// A band that holds content wider than its pane (a wide table, a row of chips) and scrolls it
// sideways inside itself, never down, so the page above and below keeps the pane's width. It is
// as high as its content at the width it lays it out at, and the sideways scroll bar's height
// more only while the content is wider than the band: the bar comes or goes as the band is
// resized, and the band's height with it. Its least width stays small.
//
// It follows its content: content that changes its rows or grows with the text size gives the
// band its new height. It keeps QScrollArea's focus policy (a keyboard can scroll content that
// has no stops of its own); a band whose content takes Tab sets Qt::NoFocus.
#include <QScrollArea>

class BCSidewaysStrip : public QScrollArea {
public:
    explicit BCSidewaysStrip(QWidget* parent = nullptr);
    // A band on `content`, which shows the page beneath it.
    BCSidewaysStrip(QWidget* content, QWidget* parent);

    // Sets the content (as setWidget does) and lets the page beneath show through it.
    void setContent(QWidget* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int leastContentWidth() const;
    // Whether the content scrolls sideways at the band's `width`.
    bool scrollsAt(int width) const;
};
