#include "design/BCKeptColumn.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr const char* kKeptColumnProperty = "bc.keptColumn";

// The view's own option for its items (protected in the view), reached through a member pointer.
struct BCKeptColumnViewAccess : QTableView {
    using QTableView::initViewItemOption;
};

// The header's own drawing of a section (protected in the header), reached the same way.
struct BCKeptColumnHeaderAccess : QHeaderView {
    using QHeaderView::paintSection;
};

void keptColumnItemOption(const QTableView* table, QStyleOptionViewItem* option) {
    (table->*(&BCKeptColumnViewAccess::initViewItemOption))(option);
}

// What `widget` draws of `part` (its own coordinates), on a picture of its own: a widget drawn
// straight into the band's painter lands where the band's device is, not where the band is,
// when the band itself is drawn into another picture (a grab of the window).
QPixmap keptColumnPicture(QWidget* widget, const QRect& part, qreal ratio,
                           QWidget::RenderFlags flags = QWidget::DrawChildren) {
    QPixmap picture(part.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(part), flags);
    return picture;
}

// The text of `label` where it is drawn as one plain line (not a picture, a rich text or a
// wrapped block of several lines), else nothing.
QString keptColumnPlainText(const QLabel* label) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return {};
    return label->text();
}

// Where a narrowed column is cut: at `at` (in the coordinates of what is cut), keeping what
// lies before it (left to right) or what lies from it on (right to left, where a column starts
// at its right edge).
struct KeptColumnCut {
    int at = 0;
    bool keepsEnd = false;
    // Whether `place` lies wholly in what is kept, wholly cut away, or across the cut.
    bool keeps(const QRect& place) const { return keepsEnd ? place.left() >= at : place.right() < at; }
    bool drops(const QRect& place) const { return keepsEnd ? place.right() < at : place.left() >= at; }
    // `room` within what is kept.
    QRect kept(QRect room) const {
        if (keepsEnd)
            room.setLeft(std::max(room.left(), at));
        else
            room.setRight(std::min(room.right(), at - 1));
        return room;
    }
    KeptColumnCut moved(int by) const { return {at - by, keepsEnd}; }
};

// The labels inside `widget` (its own coordinates, from `at`) whose text runs past `cut`.
void keptColumnCutLabels(QWidget* widget, const QPoint& at, const KeptColumnCut& cut, QList<QLabel*>& found) {
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        const QRect place = child->geometry().translated(at);
        if (cut.keeps(place) || cut.drops(place))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child); label && !keptColumnPlainText(label).isEmpty()) {
            const QRect room = cut.kept(label->contentsRect().translated(place.topLeft()));
            if (QFontMetrics(label->font()).horizontalAdvance(keptColumnPlainText(label)) > room.width())
                found.append(label);
            continue;
        }
        keptColumnCutLabels(child, place.topLeft(), cut, found);
    }
}

// `widget` drawn at `at` as far as `cut` (its own coordinates) keeps it: what lies on the kept
// side of the cut as the widget draws it, a label the cut runs through with its text elided there.
void keptColumnPaintCut(QPainter& painter, QWidget* widget, const QPoint& at, const KeptColumnCut& cut, qreal ratio) {
    painter.save();
    painter.setClipRect(cut.kept(widget->rect()).translated(at), Qt::IntersectClip);
    // The widget's own drawing, then each child in turn.
    painter.drawPixmap(at, keptColumnPicture(widget, widget->rect(), ratio, QWidget::RenderFlags()));
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        const QRect place = child->geometry();
        if (cut.drops(place))
            continue;
        auto* label = qobject_cast<QLabel*>(child);
        const QString text = label ? keptColumnPlainText(label) : QString();
        if (cut.keeps(place)) {
            painter.drawPixmap(at + place.topLeft(), keptColumnPicture(child, child->rect(), ratio));
        } else if (!text.isEmpty()) {
            const QRect room = cut.kept(label->contentsRect().translated(place.topLeft())).translated(at);
            const auto* styled = qobject_cast<BCTextLabel*>(label);
            painter.setFont(label->font());
            painter.setPen(styled ? styled->resolvedColor() : label->palette().color(label->foregroundRole()));
            const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
            painter.drawText(room, int(align) | Qt::TextSingleLine,
                             QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, room.width()));
        } else {
            keptColumnPaintCut(painter, child, at + place.topLeft(), cut.moved(place.left()), ratio);
        }
    }
    painter.restore();
}

} // namespace

BCKeptColumn* BCKeptColumn::keep(QTableView* table, int columns) {
    if (BCKeptColumn* existing = of(table))
        return existing;
    return new BCKeptColumn(table, table, columns, {});
}

BCKeptColumn* BCKeptColumn::keep(QScrollArea* area, std::function<int()> width) {
    return keepEach(area, [width = std::move(width)] { return QList<Part>{{0, width ? width() : 0}}; });
}

BCKeptColumn* BCKeptColumn::keepEach(QScrollArea* area, std::function<QList<Part>()> parts) {
    if (BCKeptColumn* existing = of(area))
        return existing;
    return new BCKeptColumn(area, nullptr, 0, std::move(parts));
}

BCKeptColumn* BCKeptColumn::of(const QAbstractScrollArea* area) {
    return area ? qobject_cast<BCKeptColumn*>(area->property(kKeptColumnProperty).value<QObject*>()) : nullptr;
}

BCKeptColumn::BCKeptColumn(QAbstractScrollArea* area, QTableView* table, int columns, std::function<QList<Part>()> parts)
    : QWidget(area), m_area(area), m_table(table), m_columns(columns), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("bcKeptColumn"));
    area->setProperty(kKeptColumnProperty, QVariant::fromValue<QObject*>(this));
    // It paints every pixel it covers; it takes no keyboard focus (the area keeps it).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // A copy of what the area shows: assistive technologies read the area itself.
    BCKit::setHidden(this);
    hide();
    const auto later = [this] { follow(); };
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged, this, later);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    area->installEventFilter(this);
    watch(area->viewport());
    if (table) {
        QHeaderView* header = table->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, later);
        connect(header, &QHeaderView::sectionMoved, this, later);
        connect(header, &QHeaderView::geometriesChanged, this, later);
        connect(table->verticalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        header->installEventFilter(this);
        if (QItemSelectionModel* selection = table->selectionModel()) {
            connect(selection, &QItemSelectionModel::selectionChanged, this, qOverload<>(&QWidget::update));
            connect(selection, &QItemSelectionModel::currentChanged, this, [this] {
                // A click on the band chose what it shows: it stays where it is.
                if (m_forwarding)
                    return;
                // After the view's own scroll to the new current cell.
                QMetaObject::invokeMethod(this, [this] { keepCurrentInView(); }, Qt::QueuedConnection);
            });
        }
    }
    follow();
}

int BCKeptColumn::keptWidth() const {
    if (!m_table)
        return shownPart().width;
    const QList<Shown> shown = shownColumns();
    if (shown.isEmpty())
        return 0;
    return m_table->horizontalHeader()->sectionPosition(shown.constLast().column) + shown.constLast().width;
}

QList<BCKeptColumn::Shown> BCKeptColumn::shownColumns() const {
    QList<Shown> shown;
    if (!m_table)
        return shown;
    const QHeaderView* header = m_table->horizontalHeader();
    const int room = m_area->viewport()->width() / 2;
    // A column narrowed to less than a line's height would show no more than its "…".
    const int least = QFontMetrics(m_table->font()).height();
    int kept = 0;
    for (int visual = 0; visual < header->count() && kept < m_columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        ++kept;
        const int left = header->sectionPosition(logical);
        const int size = header->sectionSize(logical);
        if (left + size <= room) {
            shown.append({logical, size, false});
            continue;
        }
        if (room - left >= std::min(least, size))
            shown.append({logical, room - left, true});
        break;
    }
    return shown;
}

BCKeptColumn::Part BCKeptColumn::shownPart() const {
    if (m_table || !m_parts)
        return {};
    const QList<Part> parts = m_parts();
    const int offset = m_area->horizontalScrollBar()->value();
    const int room = m_area->viewport()->width() / 2;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const Part& part = parts.at(i);
        if (part.start >= offset)
            continue;
        // Drawn content is not narrowed: wider than half the view, it scrolls whole.
        if (part.width <= 0 || part.width > room)
            return {};
        Part shown = part;
        // The next part, arriving at the edge, pushes this one out.
        if (i + 1 < parts.size()) {
            const int next = std::max(0, parts.at(i + 1).start - offset);
            if (next < shown.width) {
                shown.start += shown.width - next;
                shown.width = next;
            }
        }
        return shown;
    }
    return {};
}

int BCKeptColumn::wholeWidth() const {
    if (!m_table) {
        int widest = 0;
        if (m_parts)
            for (const Part& part : m_parts())
                widest = std::max(widest, part.width);
        return widest;
    }
    const QHeaderView* header = m_table->horizontalHeader();
    int width = 0;
    int kept = 0;
    for (int visual = 0; visual < header->count() && kept < m_columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        width = header->sectionPosition(logical) + header->sectionSize(logical);
        ++kept;
    }
    return width;
}

int BCKeptColumn::bandLeft(int position, int size) const {
    return isRightToLeft() ? width() - position - size : position;
}

int BCKeptColumn::contentLeft(int start, int size) const {
    if (!isRightToLeft())
        return start;
    auto* scroll = qobject_cast<QScrollArea*>(m_area);
    const QWidget* content = scroll ? scroll->widget() : nullptr;
    return (content ? content->width() : 0) - start - size;
}

int BCKeptColumn::headerHeight() const {
    if (!m_table || m_table->horizontalHeader()->isHidden())
        return 0;
    return m_table->horizontalHeader()->height();
}

void BCKeptColumn::follow() {
    // The header and the scroll bars still signal while the area is destroyed, when it is no
    // scroll area any more: nothing of it is read then.
    if (m_following || !qobject_cast<QAbstractScrollArea*>(parentWidget()))
        return;
    m_following = true;
    const QWidget* port = m_area->viewport();
    // Kept only while the content lies scrolled under it, and in half the view at most: wider,
    // what scrolls would keep too little room.
    const Part part = m_table ? Part{0, keptWidth()} : shownPart();
    const int width = part.width;
    const bool shows = m_area->horizontalScrollBar()->value() > 0 && width > 0 && width <= port->width() / 2;
    m_source = part.start;
    if (shows) {
        const int top = port->y() - headerHeight();
        // At the start edge: the left, or the right where the area lays out right to left.
        const int left = m_area->isRightToLeft() ? port->geometry().right() - width : port->x();
        setGeometry(left, top, width + 1, port->geometry().bottom() + 1 - top);
        raise();
        // A focus ring drawn around the area stays over the band.
        for (QObject* sibling : m_area->children())
            if (sibling != this && sibling->objectName() == QLatin1String("bcTableFocusRing"))
                static_cast<QWidget*>(sibling)->raise();
        update();
    }
    setVisible(shows);
    m_following = false;
}

void BCKeptColumn::keepCurrentInView() {
    if (!qobject_cast<QAbstractScrollArea*>(parentWidget()))
        return;
    if (!m_table || !m_table->selectionModel())
        return;
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    QHeaderView* header = m_table->horizontalHeader();
    // A column the band shows whole is never under it; one it narrows is, as the rest are.
    int whole = 0;
    for (const Shown& shown : shownColumns())
        whole += shown.narrowed ? 0 : 1;
    if (header->visualIndex(current.column()) < whole)
        return;
    const int kept = keptWidth();
    const int left = header->sectionViewportPosition(current.column());
    // How far the cell reaches under the band, from the start edge.
    const int under = m_area->isRightToLeft()
                          ? left + header->sectionSize(current.column()) - (m_area->viewport()->width() - kept)
                          : kept - left;
    if (under > 0) {
        QScrollBar* bar = m_area->horizontalScrollBar();
        bar->setValue(std::max(bar->minimum(), bar->value() - under));
    }
}

void BCKeptColumn::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void BCKeptColumn::paintEvent(QPaintEvent*) {
    // What it draws of the content paints the content's widgets once more: not a change to follow.
    const QScopedValueRollback painting(m_painting, true);
    QPainter painter(this);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    painter.fillRect(rect(), m_area->viewport()->palette().color(m_area->viewport()->backgroundRole()));
    if (m_table) {
        paintTable(painter);
    } else {
        paintContent(painter);
        paintFocusRing(painter);
    }
    // The edge the scrolled content passes under: the band's end.
    painter.fillRect(QRect(isRightToLeft() ? 0 : width() - 1, 0, 1, height()), BC::Desktop::Colors::separator.resolve(scheme));
}

void BCKeptColumn::paintTable(QPainter& painter) {
    QTableView* table = m_table;
    const QAbstractItemModel* model = table->model();
    if (!model)
        return;
    QHeaderView* header = table->horizontalHeader();
    const int top = headerHeight();
    const QList<Shown> kept = shownColumns();
    const bool rightToLeft = isRightToLeft();
    // The header's sections, as the header draws them (a narrowed one elides its title).
    if (top > 0) {
        painter.save();
        painter.setFont(header->font());
        for (const auto& [column, shownWidth, narrowed] : kept) {
            const QRect section(bandLeft(header->sectionPosition(column), shownWidth), 0, shownWidth, top);
            painter.save();
            painter.setClipRect(section);
            (header->*(&BCKeptColumnHeaderAccess::paintSection))(&painter, section, column);
            painter.restore();
        }
        painter.restore();
    }
    // The rows in view, cell by cell, as the table draws them.
    const QWidget* port = table->viewport();
    painter.save();
    painter.translate(0, top);
    painter.setClipRect(QRect(0, 0, width(), port->height()));
    int first = table->rowAt(0);
    int last = table->rowAt(port->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = model->rowCount(table->rootIndex()) - 1;
    const QItemSelectionModel* selection = table->selectionModel();
    QStyleOptionViewItem base;
    keptColumnItemOption(table, &base);
    const QColor grid = QColor::fromRgba(
        static_cast<QRgb>(table->style()->styleHint(QStyle::SH_Table_GridLineColor, &base, table)));
    const int gridWidth = table->showGrid() ? 1 : 0;
    for (int row = first; row <= last; ++row) {
        if (table->isRowHidden(row))
            continue;
        const int y = table->rowViewportPosition(row);
        const int h = table->rowHeight(row);
        for (const auto& [column, shownWidth, narrowed] : kept) {
            const QModelIndex index = model->index(row, column, table->rootIndex());
            // A narrowed cell is drawn in the room it keeps: the delegate elides its text there.
            // Right to left, the table draws a cell's grid line at its left edge.
            const int left = bandLeft(header->sectionPosition(column), shownWidth);
            const QRect cell(left + (rightToLeft ? gridWidth : 0), y, shownWidth - gridWidth, h - gridWidth);
            QStyleOptionViewItem option = base;
            option.rect = cell;
            option.index = index;
            if (table->alternatingRowColors() && (table->verticalHeader()->visualIndex(row) & 1))
                option.features |= QStyleOptionViewItem::Alternate;
            else
                option.features &= ~QStyleOptionViewItem::Alternate;
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (!(model->flags(index) & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            table->style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, table);
            table->itemDelegateForIndex(index)->paint(&painter, option, index);
            if (QWidget* widget = table->indexWidget(index)) {
                // Where the table places the widget in its cell, drawn over the cell; a narrowed
                // cell keeps its start (its right end, right to left).
                const int columnLeft = table->columnViewportPosition(column);
                const QPoint inCell = widget->pos() - QPoint(columnLeft, y);
                const QPoint at(bandLeft(header->sectionPosition(column), header->sectionSize(column)) + inCell.x(),
                                cell.top() + inCell.y());
                const QRect place(at, widget->size());
                if (narrowed && !cell.contains(QRect(place.left(), cell.top(), place.width(), 1)))
                    keptColumnPaintCut(painter, widget, at,
                                       rightToLeft ? KeptColumnCut{cell.left() - at.x(), true}
                                                   : KeptColumnCut{cell.right() + 1 - at.x(), false},
                                       devicePixelRatioF());
                else
                    painter.drawPixmap(at, keptColumnPicture(widget, widget->rect(), devicePixelRatioF()));
            }
            if (gridWidth) {
                painter.fillRect(QRect(rightToLeft ? cell.left() - 1 : cell.right() + 1, y, 1, h), grid);
                painter.fillRect(QRect(rightToLeft ? cell.left() - 1 : cell.left(), cell.bottom() + 1, cell.width() + 1, 1), grid);
            }
        }
    }
    painter.restore();
}

void BCKeptColumn::paintContent(QPainter& painter) {
    auto* scroll = qobject_cast<QScrollArea*>(m_area);
    QWidget* content = scroll ? scroll->widget() : nullptr;
    if (!content)
        return;
    // The content's leading part at its unscrolled place, at the height it is scrolled to.
    const QRect part(contentLeft(m_source, width() - 1), -content->y(), width() - 1, height());
    painter.drawPixmap(QPoint(isRightToLeft() ? 1 : 0, 0), keptColumnPicture(content, part, devicePixelRatioF()));
}

void BCKeptColumn::paintFocusRing(QPainter& painter) {
    // A control in the content that rings the part of it that shows (BCInnerFocusRing): its
    // ring runs on under the band, which covers that part's leading end.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_area->viewport()->isAncestorOf(focus) || !BCInnerFocusRing::ringsItself(focus))
        return;
    const QPoint origin = mapFrom(window(), focus->mapTo(window(), QPoint()));
    const QRectF shown = BCInnerFocusRing::shownRect(focus).translated(origin);
    BCInnerFocusRing::drawOver(painter, shown, focus);
}

QString BCKeptColumn::cutTextAt(const QPoint& point) const {
    if (!m_table || !m_table->model())
        return {};
    const QList<Shown> shown = shownColumns();
    if (shown.isEmpty() || !shown.constLast().narrowed)
        return {};
    const Shown& last = shown.constLast();
    QHeaderView* header = m_table->horizontalHeader();
    const int left = bandLeft(header->sectionPosition(last.column), last.width);
    if (point.x() < left || point.x() >= left + last.width)
        return {};
    const int top = headerHeight();
    if (point.y() < top)
        return header->sectionSizeHint(last.column) > last.width
                   ? m_table->model()->headerData(last.column, Qt::Horizontal).toString()
                   : QString();
    const int row = m_table->rowAt(point.y() - top);
    if (row < 0)
        return {};
    const QModelIndex index = m_table->model()->index(row, last.column, m_table->rootIndex());
    if (QWidget* widget = m_table->indexWidget(index)) {
        const int inCell = widget->x() - m_table->columnViewportPosition(last.column);
        // Right to left the column keeps its right end: the cut lies that far from its right edge.
        const KeptColumnCut at = isRightToLeft()
                                     ? KeptColumnCut{header->sectionSize(last.column) - last.width - inCell, true}
                                     : KeptColumnCut{last.width - inCell, false};
        QList<QLabel*> cut;
        keptColumnCutLabels(widget, QPoint(), at, cut);
        QStringList texts;
        for (const QLabel* label : std::as_const(cut))
            texts.append(keptColumnPlainText(label));
        return texts.join(u' ');
    }
    QStyleOptionViewItem option;
    keptColumnItemOption(m_table, &option);
    option.rect = QRect(left, m_table->rowViewportPosition(row), header->sectionSize(last.column), m_table->rowHeight(row));
    option.index = index;
    if (m_table->itemDelegateForIndex(index)->sizeHint(option, index).width() <= last.width)
        return {};
    return index.data(Qt::DisplayRole).toString();
}

std::pair<QWidget*, QPoint> BCKeptColumn::reach(const QPoint& point) const {
    QWidget* base = nullptr;
    QPoint at;
    if (m_table) {
        QHeaderView* header = m_table->horizontalHeader();
        const int top = headerHeight();
        // A position in the content's unscrolled coordinates lies at that minus the offset;
        // right to left, the band stands at the view's right edge and the offset runs leftwards.
        base = point.y() < top ? header->viewport() : m_table->viewport();
        const int x = isRightToLeft() ? point.x() + base->width() - width() + header->offset() : point.x() - header->offset();
        at = QPoint(x, point.y() < top ? point.y() : point.y() - top);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(m_area); scroll && scroll->widget()) {
        base = scroll->widget();
        const int x = isRightToLeft() ? contentLeft(m_source, width() - 1) + point.x() - 1 : point.x() + m_source;
        at = QPoint(x, point.y() - base->y());
    }
    if (!base)
        return {nullptr, {}};
    // A widget in a cell, or the grid in the band, takes it where it lies.
    if (QWidget* child = base->childAt(at))
        return {child, child->mapFrom(base, at)};
    return {base, at};
}

bool BCKeptColumn::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto [target, at] = reach(mouse->position().toPoint());
        if (!target)
            break;
        QMouseEvent forwarded(mouse->type(), QPointF(at), mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        const QScopedValueRollback forwarding(m_forwarding, true);
        QCoreApplication::sendEvent(target, &forwarded);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const auto [target, at] = reach(menu->pos());
        if (!target)
            break;
        QContextMenuEvent forwarded(menu->reason(), at, menu->globalPos(), menu->modifiers());
        QCoreApplication::sendEvent(target, &forwarded);
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        // A text the band cuts shows whole.
        if (const QString cut = cutTextAt(help->pos()); !cut.isEmpty()) {
            QToolTip::showText(help->globalPos(), cut, this);
            return true;
        }
        const auto [target, at] = reach(help->pos());
        if (!target)
            break;
        QHelpEvent forwarded(QEvent::ToolTip, at, help->globalPos());
        QCoreApplication::sendEvent(target, &forwarded);
        return true;
    }
    case QEvent::Wheel:
        // The wheel scrolls the area, as it does over the content.
        QCoreApplication::sendEvent(m_area->viewport(), event);
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

bool BCKeptColumn::eventFilter(QObject* watched, QEvent* event) {
    // The area's widgets still send events while it is destroyed, when it is no scroll area
    // any more: nothing of it is touched then.
    if (!qobject_cast<QAbstractScrollArea*>(parentWidget()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show:
        // The area, its view, the header and the content (or a table's cell widgets) as they
        // change their size.
        if (watched == m_area || watched == m_area->viewport() || watched->parent() == m_area->viewport() ||
            (m_table && watched == m_table->horizontalHeader()))
            follow();
        break;
    case QEvent::Paint:
        // What the content draws anew (a cell, a picture that loaded, a focus ring) the band
        // draws too.
        if (isVisible() && !m_painting)
            update();
        break;
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && child != this)
            watch(child);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
