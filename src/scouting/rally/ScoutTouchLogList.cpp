#include "scouting/rally/ScoutTouchLogList.h"

#include "design/BCEnvironment.h"
#include "design/BCPaint.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Draws the focus colour inside its own rectangle, the row it is laid over.
class CurrentRowMark : public QWidget {
public:
    explicit CurrentRowMark(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BC::paintCurrentRow(painter, QRectF(rect()), 8, BCEnvironment::instance().colorScheme(this));
    }
};

} // namespace

ScoutTouchLogList::ScoutTouchLogList(QWidget* parent) : QListView(parent) {
    m_currentMark = new CurrentRowMark(viewport());
    m_currentMark->setObjectName(QStringLiteral("scoutTouchLogCurrentRow"));
    m_currentMark->hide();
}

void ScoutTouchLogList::placeCurrentMark() {
    const QModelIndex current = currentIndex();
    const bool shown = hasFocus() && current.isValid() && laidOut();
    if (shown) {
        const QRect rect = visualRect(current);
        if (m_currentMark->geometry() != rect)
            m_currentMark->setGeometry(rect);
        m_currentMark->raise();
    }
    if (m_currentMark->isVisibleTo(viewport()) != shown)
        m_currentMark->setVisible(shown);
}

void ScoutTouchLogList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    placeCurrentMark();
}

void ScoutTouchLogList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    placeCurrentMark();
}

void ScoutTouchLogList::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_heights.clear();
    m_upTo.clear();
    QListView::setModel(model);
    if (model)
        m_modelConnections.append(connect(model, &QAbstractItemModel::rowsRemoved, this, &ScoutTouchLogList::rowsGone));
}

bool ScoutTouchLogList::laidOut() const {
    return model() && m_heights.size() == model()->rowCount(rootIndex());
}

int ScoutTouchLogList::measure(int row) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    return std::max(0, itemDelegateForIndex(index)->sizeHint(option, index).height());
}

void ScoutTouchLogList::sumFrom(qsizetype slot) {
    m_upTo.resize(m_heights.size());
    qint64 sum = slot > 0 ? m_upTo.at(slot - 1) : 0;
    for (qsizetype k = std::max<qsizetype>(slot, 0); k < m_heights.size(); ++k) {
        sum += band(k);
        m_upTo[k] = sum;
    }
}

qint64 ScoutTouchLogList::bandTop(int row) const {
    const qsizetype slot = m_heights.size() - 1 - row;
    return contentsHeight() - m_upTo.at(slot);
}

int ScoutTouchLogList::rowAtContents(qint64 y) const {
    const qint64 fromBottom = contentsHeight() - y; // the band holds it when below < fromBottom <= upTo
    if (y < 0 || fromBottom <= 0)
        return -1;
    const auto found = std::lower_bound(m_upTo.cbegin(), m_upTo.cend(), fromBottom);
    if (found == m_upTo.cend())
        return -1;
    return int(m_heights.size() - 1 - (found - m_upTo.cbegin()));
}

void ScoutTouchLogList::doItemsLayout() {
    if (model()) {
        const int count = model()->columnCount(rootIndex()) > 0 ? model()->rowCount(rootIndex()) : 0;
        m_heights.resize(count);
        for (int row = 0; row < count; ++row)
            m_heights[count - 1 - row] = measure(row);
        sumFrom(0);
    } else {
        m_heights.clear();
        m_upTo.clear();
    }
    m_laidOutWidth = viewport()->width();
    QAbstractItemView::doItemsLayout();
}

void ScoutTouchLogList::reset() {
    m_heights.clear();
    m_upTo.clear();
    QAbstractItemView::reset();
    scheduleDelayedItemsLayout();
}

void ScoutTouchLogList::rowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent == rootIndex()) {
        const int added = last - first + 1;
        if (m_heights.size() + added != model()->rowCount(rootIndex())) {
            scheduleDelayedItemsLayout();
        } else {
            // Rows under the new ones keep their slots; the new ones go above them.
            const qsizetype slot = m_heights.size() - first;
            m_heights.insert(slot, added, 0);
            for (int row = first; row <= last; ++row)
                m_heights[m_heights.size() - 1 - row] = measure(row);
            sumFrom(slot);
            updateGeometries();
            viewport()->update();
        }
    }
    QAbstractItemView::rowsInserted(parent, first, last);
}

void ScoutTouchLogList::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // Qt's list would lay every row out again: the rows go when the model says they went.
    QAbstractItemView::rowsAboutToBeRemoved(parent, first, last);
}

void ScoutTouchLogList::rowsGone(const QModelIndex& parent, int first, int last) {
    if (parent != rootIndex())
        return;
    const int removed = last - first + 1;
    if (m_heights.size() - removed != model()->rowCount(rootIndex()) || first < 0) {
        scheduleDelayedItemsLayout();
        return;
    }
    const qsizetype slot = m_heights.size() - 1 - last;
    m_heights.remove(slot, removed);
    sumFrom(slot);
    updateGeometries();
    viewport()->update();
}

void ScoutTouchLogList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
    if (laidOut() && topLeft.isValid() && bottomRight.isValid() && topLeft.parent() == rootIndex()) {
        const int first = std::max(0, topLeft.row());
        const int last = std::min(int(m_heights.size()) - 1, bottomRight.row());
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            const int height = measure(row);
            int& kept = m_heights[m_heights.size() - 1 - row];
            changed = changed || kept != height;
            kept = height;
        }
        if (changed) {
            sumFrom(m_heights.size() - 1 - last);
            updateGeometries();
            viewport()->update();
        }
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

QRect ScoutTouchLogList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() || !laidOut() ||
        index.row() >= m_heights.size())
        return {};
    const int s = spacing();
    const qint64 y = bandTop(index.row()) + s - verticalOffset();
    return QRect(s - horizontalOffset(), int(y), viewport()->width(), m_heights.at(m_heights.size() - 1 - index.row()));
}

QModelIndex ScoutTouchLogList::indexAt(const QPoint& point) const {
    if (!laidOut())
        return {};
    const int row = rowAtContents(qint64(point.y()) + verticalOffset());
    if (row < 0)
        return {};
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void ScoutTouchLogList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // As Qt's list scrolls: to the row with the spacing around it.
    const int s = spacing();
    const QRect adjusted = rect.adjusted(-s, -s, s, s);
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above)
        value += adjusted.top();
    else if (hint == PositionAtBottom || below)
        value += std::min(adjusted.top(), adjusted.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        value += adjusted.top() - ((area.height() - adjusted.height()) / 2);
    verticalScrollBar()->setValue(value);
}

void ScoutTouchLogList::paintEvent(QPaintEvent* event) {
    // Rows move under the mark when others come and go; a paint follows every such move.
    placeCurrentMark();
    if (!laidOut())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    int row = rowAtContents(qint64(std::max(0, area.top())) + verticalOffset());
    if (row < 0)
        row = area.top() + verticalOffset() < 0 && !m_heights.isEmpty() ? 0 : int(m_heights.size());
    for (; row < m_heights.size(); ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        if (option.rect.top() > area.bottom())
            break;
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void ScoutTouchLogList::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Rows with wrapped texts are measured again at a new width.
    if (viewport()->width() != m_laidOutWidth)
        doItemsLayout();
}

void ScoutTouchLogList::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

void ScoutTouchLogList::updateGeometries() {
    const int page = viewport()->height();
    const qint64 total = contentsHeight();
    verticalScrollBar()->setRange(0, int(std::max<qint64>(0, total - page)));
    verticalScrollBar()->setPageStep(page);
    if (!m_heights.isEmpty())
        verticalScrollBar()->setSingleStep(m_heights.constLast() + spacing());
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

int ScoutTouchLogList::horizontalOffset() const { return horizontalScrollBar()->value(); }

int ScoutTouchLogList::verticalOffset() const { return verticalScrollBar()->value(); }

QModelIndex ScoutTouchLogList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    if (!laidOut() || m_heights.isEmpty())
        return {};
    const int count = int(m_heights.size());
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = std::max(0, row - 1);
        break;
    case MoveDown:
    case MoveNext:
        row = std::min(count - 1, row + 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MovePageUp:
    case MovePageDown:
        row = pageFrom(row, action == MovePageDown);
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(row, modelColumn(), rootIndex());
}

// As Qt's list pages: a probe as high as the current row goes a page less a row up or
// down, then on by its height until it meets a row; the row nearest the current one wins.
int ScoutTouchLogList::pageFrom(int row, bool down) const {
    const int s = spacing();
    const qint64 contents = contentsHeight();
    const int h = std::max(1, m_heights.at(m_heights.size() - 1 - row));
    const int page = viewport()->height();
    const qint64 initialCentre = 2 * (bandTop(row) + s) + h;
    qint64 probe = bandTop(row) + s;
    if (down) {
        probe += page - 2 * h;
        if (probe + h - 1 > contents - h)
            probe = contents - 2 * h + 1;
    } else {
        probe += -page + 2 * h;
        if (probe < h)
            probe = h;
    }
    while (true) {
        probe += down ? h : -h;
        if (down ? probe >= contents : probe + h - 1 <= 0)
            return row;
        const qint64 from = std::max<qint64>(0, probe);
        const qint64 to = probe + h - 1;
        int best = -1;
        qint64 bestDistance = 0;
        for (int candidate = std::max(0, rowAtContents(from)); candidate >= 0 && candidate < m_heights.size();
             ++candidate) {
            const qint64 top = bandTop(candidate) + s;
            if (top > to)
                break;
            const int height = m_heights.at(m_heights.size() - 1 - candidate);
            if (candidate == row || top + height - 1 < from)
                continue;
            const qint64 distance = std::abs(2 * top + height - initialCentre);
            if (best < 0 || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return best;
    }
}

void ScoutTouchLogList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel() || !laidOut() || m_heights.isEmpty())
        return;
    const QRect r = rect.normalized();
    int first = rowAtContents(qint64(r.top()) + verticalOffset());
    int last = rowAtContents(qint64(r.bottom()) + verticalOffset());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = int(m_heights.size()) - 1;
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion ScoutTouchLogList::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || !range.isValid())
            continue;
        const QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), modelColumn(), rootIndex()));
        region += top.united(bottom).intersected(viewport()->rect());
    }
    return region;
}

QSize ScoutTouchLogList::viewportSizeHint() const {
    return QSize(viewport()->width(), int(std::min<qint64>(contentsHeight(), std::numeric_limits<int>::max())));
}

void ScoutTouchLogList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
    placeCurrentMark();
}

void ScoutTouchLogList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (QAccessible::isActive()) {
        if (const QModelIndex index = selected.indexes().value(0); index.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(index.row());
            QAccessible::updateAccessibility(&event);
        }
        if (const QModelIndex index = deselected.indexes().value(0); index.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(index.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
