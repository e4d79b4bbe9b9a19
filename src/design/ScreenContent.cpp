#include "design/ScreenContent.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

// Room kept around a control scrolled into view: its focus ring's, and no more (the toolkit's
// 50 points scrolled pages under controls that already showed, and the drills search field
// lost its ring's top and bottom).
constexpr int kFocusRoom = 8;

void BC::scrollFollowsFocus(QScrollArea* area) {
    area->setProperty("bc.followsFocus", true);
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (!now || !area->widget() || !area->widget()->isAncestorOf(now) ||
            QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // The innermost area that follows the focus brings the control into view.
        for (QWidget* up = now->parentWidget(); up && up != area; up = up->parentWidget())
            if (up->property("bc.followsFocus").toBool())
                return;
        BC::bringIntoView(now);
    });
}

namespace {
// Qt's scroll areas bring a place into view by scroll values counted from the left alone:
// right to left, where the value counts from the right end, they scrolled away from a control
// at the left (the end there) and left it and its ring out of sight. Across, the place
// `shown` (in the content) comes into view with `room` on either side, in either direction.
void showAcross(QScrollArea* scroll, const QRect& shown, int room) {
    QScrollBar* bar = scroll->horizontalScrollBar();
    const int width = scroll->viewport()->width();
    const int from = scroll->isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
    if (shown.left() >= from && shown.right() < from + width)
        return;
    const QRect wanted = shown.adjusted(-room, 0, room, 0);
    int left = from;
    if (wanted.width() > width)
        left = wanted.center().x() - width / 2;
    else if (wanted.right() >= from + width)
        left = wanted.right() - width + 1;
    else if (wanted.left() < from)
        left = wanted.left();
    bar->setValue(scroll->isRightToLeft() ? bar->maximum() - left : left);
}
} // namespace

void BC::bringIntoView(QWidget* control) {
    // After the focus change is done (an area's own Tab handling scrolls it first), through
    // every area around the control, innermost first, each with the others' scrolling done.
    QPointer<QWidget> target = control;
    QMetaObject::invokeMethod(control, [target] {
        if (!target)
            return;
        // A control larger than an area (a whole canvas) leaves that area where it is while
        // some of it shows; wholly out of view, the area brings in the end of it nearest, so
        // the stop and its ring never stay out of sight.
        for (QWidget* up = target->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
            auto* scroll = qobject_cast<QScrollArea*>(up);
            if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(target))
                continue;
            const QSize view = scroll->viewport()->size();
            const int across = scroll->horizontalScrollBar()->value();
            if (target->width() + 2 * kFocusRoom <= view.width() && target->height() + 2 * kFocusRoom <= view.height()) {
                scroll->ensureWidgetVisible(target, kFocusRoom, kFocusRoom);
                if (scroll->isRightToLeft()) {
                    scroll->horizontalScrollBar()->setValue(across);
                    showAcross(scroll, QRect(target->mapTo(scroll->widget(), QPoint()), target->size()), kFocusRoom);
                }
                continue;
            }
            const QRect whole(target->mapTo(scroll->widget(), QPoint()), target->size());
            const QRect shown(-scroll->widget()->pos(), view);
            if (whole.intersects(shown))
                continue;
            QRect part(whole.topLeft(), whole.size().boundedTo(view - QSize(2 * kFocusRoom, 2 * kFocusRoom)));
            if (whole.right() < shown.left())
                part.moveRight(whole.right());
            if (whole.bottom() < shown.top())
                part.moveBottom(whole.bottom());
            scroll->ensureVisible(part.center().x(), part.center().y(), part.width() / 2 + kFocusRoom,
                                  part.height() / 2 + kFocusRoom);
            if (scroll->isRightToLeft()) {
                scroll->horizontalScrollBar()->setValue(across);
                showAcross(scroll, part, kFocusRoom);
            }
        }
    }, Qt::QueuedConnection);
}

// ---- Column layout ---------------------------------------------------------------------

BCColumnLayout::BCColumnLayout(double maxWidth, bool expands, QWidget* parent)
    : QLayout(parent), m_maxWidth(maxWidth), m_expands(expands) {
    setContentsMargins(0, 0, 0, 0);
}

BCColumnLayout::~BCColumnLayout() {
    delete m_item;
}

void BCColumnLayout::addItem(QLayoutItem* item) {
    delete m_item;
    m_item = item;
}

QLayoutItem* BCColumnLayout::takeAt(int index) {
    if (index != 0 || !m_item)
        return nullptr;
    QLayoutItem* item = m_item;
    m_item = nullptr;
    return item;
}

int BCColumnLayout::columnWidth(int offered) const {
    if (m_expands)
        return offered;
    return std::min(offered, int(m_maxWidth));
}

QSize BCColumnLayout::sizeHint() const {
    if (!m_item)
        return {};
    const QSize hint = m_item->sizeHint();
    return {m_expands ? hint.width() : std::min(hint.width(), int(m_maxWidth)), hint.height()};
}

QSize BCColumnLayout::minimumSize() const {
    return m_item ? QSize(m_item->minimumSize().width(), 0) : QSize();
}

int BCColumnLayout::heightForWidth(int width) const {
    if (!m_item)
        return 0;
    const int w = columnWidth(width);
    return m_item->hasHeightForWidth() ? m_item->heightForWidth(w) : m_item->sizeHint().height();
}

void BCColumnLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (!m_item)
        return;
    const int w = columnWidth(rect.width());
    const int h = m_item->hasHeightForWidth() ? m_item->heightForWidth(w) : m_item->sizeHint().height();
    m_item->setGeometry(QRect(rect.x() + (rect.width() - w) / 2, rect.y(), w, std::max(h, 0)));
}

// ---- Scrolling column ------------------------------------------------------------------

namespace {
// The scroll area's content: tall as the column needs, as wide as the viewport.
class ColumnHost : public QWidget {
public:
    using QWidget::QWidget;
};
} // namespace

BCScrollingColumn::BCScrollingColumn(double spacing, double maxWidth, bool expands, QList<QWidget*> content,
                                     QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a page container, no Tab stop of its own
    BC::scrollFollowsFocus(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setStyleSheet({});
    auto* host = new ColumnHost;
    host->setAutoFillBackground(false);
    auto* hostLayout = new BCColumnLayout(maxWidth, expands, host);
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(20, 4, 20, 24);
    m_layout->setSpacing(int(spacing));
    for (QWidget* w : content)
        m_layout->addWidget(w);
    m_layout->addStretch(1);
    hostLayout->addWidget(m_column);
    m_scroll->setWidget(host);
    outer->addWidget(m_scroll);
}

void BCScrollingColumn::addWidget(QWidget* widget) {
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

// ---- Plain family ----------------------------------------------------------------------

ScreenContent::ScreenContent(double spacing, double maxWidth, bool expandsOnMac, QList<QWidget*> content,
                             QWidget* parent)
    : BCCanvas(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new BCScrollingColumn(spacing, maxWidth, expandsOnMac, std::move(content), this);
    layout->addWidget(m_body);
}

SurfaceSection::SurfaceSection(const QString& title, QList<QWidget*> content, QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_header = new BCSectionHeader(title);
    m_layout->addWidget(m_header);
    for (QWidget* w : content)
        m_layout->addWidget(w);
}

void SurfaceSection::addWidget(QWidget* widget) {
    m_layout->addWidget(widget);
}

// ---- Studio family ---------------------------------------------------------------------

StudioScreenContent::StudioScreenContent(double spacing, QList<QWidget*> content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new BCScrollingColumn(spacing, maxColumnWidth, false, std::move(content), this);
    layout->addWidget(m_body);
    applyTint();
}

void StudioScreenContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BC::Assets::groupedBackground.resolve(BCEnvironment::instance().colorScheme(this)));
}

void StudioScreenContent::applyTint() {
    const QColor tint = BC::Assets::rallyBlue.resolve(BCEnvironment::instance().colorScheme(this));
    QPalette p = palette();
    if (p.color(QPalette::Highlight) == tint && p.color(QPalette::Link) == tint)
        return;
    p.setColor(QPalette::Highlight, tint);
    p.setColor(QPalette::Link, tint);
    setPalette(p);
}

void StudioScreenContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange)
        applyTint();
}

void StudioScreenContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyTint();
}

StudioSection::StudioSection(const QString& title, QList<QWidget*> content, QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_title = new QLabel(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    BCKit::followTextSize(m_title, [] { return BC::systemFont(BC::Typography::headline().pixelSize(), QFont::DemiBold); });
    BCAccessible::setHeading(m_title);
    m_layout->addWidget(m_title);
    for (QWidget* w : content)
        m_layout->addWidget(w);
}

void StudioSection::addWidget(QWidget* widget) {
    m_layout->addWidget(widget);
}

StudioSurface::StudioSurface(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QPainterPath StudioSurface::borderPath() const {
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    return BC::roundedRect(r, radius - 0.5);
}

void StudioSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    painter.fillPath(BC::roundedRect(QRectF(rect()), radius), BC::Assets::groupSurface.resolve(scheme));
    QPen pen(BC::Assets::whistleLine.resolve(scheme), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(borderPath());
}

StudioSurface* studioSurface(QWidget* content) {
    return new StudioSurface(content);
}

QWidget* paddedRow(QWidget* row) {
    if (QLayout* layout = row->layout())
        layout->setContentsMargins(16, 12, 16, 12);
    else
        row->setContentsMargins(16, 12, 16, 12);
    // Only the horizontal policy changes: a wrapping label keeps its height for its width.
    QSizePolicy policy = row->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    row->setSizePolicy(policy);
    row->setMaximumWidth(QWIDGETSIZE_MAX);
    return row;
}
