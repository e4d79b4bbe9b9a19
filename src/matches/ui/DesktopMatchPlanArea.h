#pragma once
// A column's area in the desktop plan editor (the outline, the inspector, a card's pane): beside
// the other columns it scrolls down on its own; stacked under them it is as tall as its page at
// its width, and the page the editor lies in scrolls. It never scrolls sideways, so it is never
// narrower than its page's least width.
#include <QEvent>
#include <QWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

class DesktopMatchPlanArea : public QScrollArea {
public:
    explicit DesktopMatchPlanArea(QWidget* parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void setStacked(bool stacked) {
        if (stacked == m_stacked)
            return;
        m_stacked = stacked;
        setVerticalScrollBarPolicy(stacked ? Qt::ScrollBarAlwaysOff : m_besidePolicy);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(stacked);
        setSizePolicy(policy);
        updateGeometry();
    }
    bool isStacked() const { return m_stacked; }
    // Shows `page`; the area hears when the page asks another size.
    void setPage(QWidget* page) {
        setWidget(page);
        page->installEventFilter(this);
        updateGeometry();
    }
    // The vertical scroll bar's policy beside the other columns.
    void setBesidePolicy(Qt::ScrollBarPolicy policy) {
        m_besidePolicy = policy;
        if (!m_stacked)
            setVerticalScrollBarPolicy(policy);
    }
    // The least width of its page, and of the scroll bar beside it where it scrolls down.
    int pageLeast() const {
        const QWidget* page = widget();
        if (!page)
            return 0;
        const int bar = m_stacked || m_besidePolicy == Qt::ScrollBarAlwaysOff
                            ? 0
                            : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return std::max(page->minimumSizeHint().width(), page->minimumWidth()) + bar + 2 * frameWidth();
    }
    bool hasHeightForWidth() const override { return m_stacked; }
    int heightForWidth(int width) const override {
        const QWidget* page = widget();
        if (!page)
            return 0;
        const int inside = width - 2 * frameWidth();
        return (page->hasHeightForWidth() ? page->heightForWidth(inside) : page->sizeHint().height()) + 2 * frameWidth();
    }
    QSize minimumSizeHint() const override {
        const QSize least = QScrollArea::minimumSizeHint();
        const int across = std::max(least.width(), pageLeast());
        return m_stacked ? QSize(across, heightForWidth(std::max(width(), across))) : QSize(across, least.height());
    }
    QSize sizeHint() const override {
        const QSize hint = QScrollArea::sizeHint();
        const int across = std::max(hint.width(), pageLeast());
        return m_stacked ? QSize(across, heightForWidth(std::max(width(), minimumSizeHint().width())))
                         : QSize(across, hint.height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Its page asks another size: the layout round the area hears of it.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    bool m_stacked = false;
    Qt::ScrollBarPolicy m_besidePolicy = Qt::ScrollBarAsNeeded;
};
