#pragma once
// A small floating panel that closes when the user clicks outside it, presses Escape or the
// window changes, like a context menu: a frameless popup placed over an anchor widget.
// `dismissed` is emitted once each time it closes, however it closed.
#include <QFrame>

class BCPopover : public QFrame {
    Q_OBJECT
public:
    explicit BCPopover(QWidget* anchor);

    // Shows the popover centred over the anchor, kept on the anchor's screen.
    void popUp();
    // Centred over a part of the anchor (in the anchor's coordinates).
    void popUp(const QRect& part);
    QWidget* anchor() const { return m_anchor; }

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_anchor;
};
