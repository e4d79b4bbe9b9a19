#pragma once
#include <QEvent>
#include <QScrollArea>

#include <algorithm>

// A side column's area (an inspector, a panel of totals): beside the main column it scrolls
// down on its own where it is shorter than its page; below the main column it is as tall as
// its page at its width, and the page it lies in scrolls.
class DesktopSideArea : public QScrollArea {
public:
    explicit DesktopSideArea(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void setBelow(bool below) {
        m_below = below;
        setVerticalScrollBarPolicy(below ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(below);
        setSizePolicy(policy);
        updateGeometry();
    }
    bool isBelow() const { return m_below; }
    bool hasHeightForWidth() const override { return m_below; }
    int heightForWidth(int width) const override {
        const QWidget* page = widget();
        if (!page)
            return 0;
        return page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    }
    QSize minimumSizeHint() const override {
        const QSize least = QScrollArea::minimumSizeHint();
        return m_below ? QSize(least.width(), heightForWidth(std::max(width(), least.width()))) : least;
    }
    QSize sizeHint() const override {
        const QSize hint = QScrollArea::sizeHint();
        return m_below ? QSize(hint.width(), heightForWidth(std::max(width(), minimumWidth()))) : hint;
    }

protected:
    bool event(QEvent* event) override {
        // Its page changed: below the main column the area takes its height.
        if (event->type() == QEvent::LayoutRequest && m_below)
            updateGeometry();
        return QScrollArea::event(event);
    }

private:
    bool m_below = false;
};

