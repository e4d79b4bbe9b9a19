#include "design/BCSideArea.h"

#include "design/BCPanes.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

BCSideArea::BCSideArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Its page's controls are the stops; the area itself draws no focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A side column is a pane of its own: F6 reaches it from the main column and back.
    BCPanes::mark(this);
}

void BCSideArea::setPage(QWidget* page) {
    setWidget(page);
    page->installEventFilter(this);
    updateGeometry();
}

void BCSideArea::setBelow(bool below) {
    if (below == m_below)
        return;
    m_below = below;
    setVerticalScrollBarPolicy(below ? Qt::ScrollBarAlwaysOff : m_besidePolicy);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(below);
    setSizePolicy(policy);
    updateGeometry();
}

void BCSideArea::setBesidePolicy(Qt::ScrollBarPolicy policy) {
    m_besidePolicy = policy;
    if (!m_below)
        setVerticalScrollBarPolicy(policy);
}

int BCSideArea::pageLeast() const {
    const QWidget* page = widget();
    if (!page)
        return 0;
    const int bar = m_below || m_besidePolicy == Qt::ScrollBarAlwaysOff
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(page->minimumSizeHint().width(), page->minimumWidth()) + bar + 2 * frameWidth();
}

int BCSideArea::heightForWidth(int width) const {
    const QWidget* page = widget();
    if (!page)
        return 0;
    const int inside = width - 2 * frameWidth();
    const int fits = page->hasHeightForWidth() ? page->heightForWidth(inside) : page->sizeHint().height();
    // The scroll area never makes its page shorter than the page's least height (taken at its
    // least width, where its texts wrap the most): taller than the area, it scrolled the
    // difference with no bar shown.
    const int least = std::max(page->minimumSizeHint().height(), page->minimumHeight());
    return std::max(fits, least) + 2 * frameWidth();
}

QSize BCSideArea::minimumSizeHint() const {
    const QSize least = QScrollArea::minimumSizeHint();
    const int across = std::max(least.width(), pageLeast());
    return m_below ? QSize(across, heightForWidth(std::max(width(), across))) : QSize(across, least.height());
}

QSize BCSideArea::sizeHint() const {
    const QSize hint = QScrollArea::sizeHint();
    const int across = std::max(hint.width(), pageLeast());
    return m_below ? QSize(across, heightForWidth(std::max(width(), minimumSizeHint().width())))
                   : QSize(across, hint.height());
}

bool BCSideArea::eventFilter(QObject* watched, QEvent* event) {
    // Its page asks another size: the layout round the area hears of it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
