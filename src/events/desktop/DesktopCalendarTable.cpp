#include "events/desktop/DesktopCalendarTable.h"

#include "design/BCDesktopTable.h"
#include "design/BCPaintedTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "events/desktop/CalendarCellDelegate.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QContextMenuEvent>
#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeaderV2>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

// The columns' widths at the normal text size, as the calendar's kit table gives them.
constexpr int calendarNormalWidths[] = {120, 260, 140, 70, 70, 80, 120};
constexpr int calendarLeastColumn = 60;
constexpr int calendarRowLines = 2;
constexpr int calendarRowPadding = 6;
constexpr int calendarLeastRow = 40;

} // namespace

DesktopCalendarTable::DesktopCalendarTable(QWidget* parent) : QAbstractScrollArea(parent) {
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    m_delegate = new CalendarCellDelegate(this);
    m_header = new BCPaintedTable::Header(
        this, [this](QPainter& painter) { paintHeader(painter); }, [this](QEvent* event) { return headerEvent(event); });
    viewport()->setMouseTracking(true);
    m_header->setMouseTracking(true); // the drag cursor over a title's edge
    // The style marks the current cell under the keyboard (its focus frame) as in the kit's tables.
    setProperty("bc.currentCellFrame", true);
    applyPalette();
}

DesktopCalendarTable::~DesktopCalendarTable() {
    // Nothing calls into the table from here on: its parts go after this destructor.
    static_cast<BCPaintedTable::Header*>(m_header)->release();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    dropAccessibleParts();
}

void DesktopCalendarTable::setModel(QAbstractItemModel* model) {
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    dropAccessibleParts();
    m_delegate->watch(model);
    m_widestTitleWord = -1;
    m_selectedRow = -1;
    m_currentColumn = 0;
    const auto renewed = [this] {
        m_widestTitleWord = -1;
        dropAccessibleParts();
        m_selectedRow = -1;
        m_currentColumn = 0;
        layOut();
        viewport()->update();
        // As the item views tell it: every row may be another.
        if (QAccessible::isActive()) {
            QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }
    };
    connect(model, &QAbstractItemModel::modelReset, this, renewed);
    connect(model, &QAbstractItemModel::layoutChanged, this, renewed);
    connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.column() <= DesktopCalendarTableModel::event && to.column() >= DesktopCalendarTableModel::event)
            m_widestTitleWord = -1;
    });
    connect(model, &QAbstractItemModel::headerDataChanged, m_header, qOverload<>(&QWidget::update));
    layOut();
}

void DesktopCalendarTable::setSortIndicator(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    // Its titles sort: assistive technologies tell the keyboard's way too.
    if (column >= 0 && accessibleDescription().isEmpty())
        setAccessibleDescription(BCDesktopTable::sortKeyHint());
    m_header->update();
}

void DesktopCalendarTable::setSelectedRow(int row) {
    if (!m_model || row < -1 || row >= m_model->rowCount())
        row = -1;
    if (row == m_selectedRow)
        return;
    setCurrent(row, 0);
}

void DesktopCalendarTable::setCurrent(int row, int column) {
    const int previous = m_selectedRow;
    const bool moved = row != previous || column != m_currentColumn;
    m_selectedRow = row;
    m_currentColumn = column;
    if (!moved)
        return;
    viewport()->update();
    if (row != previous)
        announceSelection(previous);
    announceCurrent();
}

void DesktopCalendarTable::announceSelection(int previous) {
    if (!QAccessible::isActive())
        return;
    // As the item views tell it: the row taken, then the row left, each by its first cell.
    if (m_selectedRow >= 0) {
        QAccessibleEvent added(accessiblePart(m_selectedRow, 0), QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&added);
    }
    if (previous >= 0 && m_model && previous < m_model->rowCount()) {
        QAccessibleEvent removed(accessiblePart(previous, 0), QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&removed);
    }
}

void DesktopCalendarTable::announceCurrent() {
    if (!QAccessible::isActive() || !hasFocus() || m_selectedRow < 0)
        return;
    QAccessibleEvent focus(accessiblePart(m_selectedRow, m_currentColumn), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void DesktopCalendarTable::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Made when the keyboard first comes: most calendars are only looked at.
    if (!m_ring) {
        m_ring = BCDesktopTable::focusRing(this);
    }
    m_ring->update();
    viewport()->update(); // the current cell's mark
}

void DesktopCalendarTable::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (m_ring)
        m_ring->update();
    viewport()->update();
}

int DesktopCalendarTable::rowHeight() const {
    return std::max(calendarLeastRow, calendarRowLines * fontMetrics().lineSpacing() + calendarRowPadding);
}

QSize DesktopCalendarTable::cellSizeHint(int row, int column) const {
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    QStyleOptionViewItem option = cellOption();
    option.rect = cellRect(row, column);
    return m_delegate->sizeHint(option, m_model->index(row, column));
}

QSize DesktopCalendarTable::sectionSize(int column) const {
    // A title's size, as the kit's header measures it: in the bold font, with room for the
    // sort indicator, shown or not. Every calendar asks for the same few titles at each layout
    // (several before it first shows): measured once for the program.
    struct Key {
        QString text;
        QFont font;
        const QStyle* style;
        int typeSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return qHashMulti(0, key.text, key.font, quintptr(key.style), key.typeSize);
        }
    };
    static std::unordered_map<Key, QSize, KeyHash> measured;
    QFont font = this->font();
    font.setBold(true);
    Key key{m_model ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString(), font, style(),
            int(BCEnvironment::instance().typeSize())};
    if (const auto found = measured.find(key); found != measured.end())
        return found->second;
    QStyleOptionHeader option;
    option.initFrom(this);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.fontMetrics = QFontMetrics(font);
    option.text = key.text;
    option.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    if (measured.size() >= 1024)
        measured.clear();
    measured.emplace(std::move(key), size);
    return size;
}

int DesktopCalendarTable::titleWidth(int column) const {
    return sectionSize(column).width();
}

int DesktopCalendarTable::headerHeight() const {
    int height = 0;
    for (int column = 0, columns = m_model ? m_model->columnCount() : 0; column < columns; ++column)
        height = std::max(height, sectionSize(column).height());
    return height;
}

int DesktopCalendarTable::grownWidth(int column, int normal) const {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    if (grown <= 1 || !m_model)
        return normal;
    int needs = titleWidth(column);
    QStyleOptionViewItem option = cellOption();
    const auto [first, last] = measuredRows();
    for (int row = first; row <= last; ++row)
        needs = std::max(needs, m_delegate->sizeHint(option, m_model->index(row, column)).width());
    return std::max(normal, std::min(needs, int(std::ceil(normal * grown))));
}

std::pair<int, int> DesktopCalendarTable::measuredRows() const {
    // As the item views measure a column for its contents: the rows in view (all of them while
    // hidden, or where they do not fill the view), then rows after and before them in turn, a
    // thousand rows at most.
    constexpr int most = 1000;
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows == 0)
        return {0, -1};
    const int top = std::max(0, rowAt(0));
    int bottom = rowAt(viewport()->height());
    if (!isVisible() || bottom < 0)
        bottom = rows - 1;
    int first = top;
    int last = std::min(bottom, top + most - 1);
    for (int measured = last - first + 1; measured < most && (first > 0 || last < rows - 1); ++measured) {
        if ((measured % 2 != 0 && last < rows - 1) || first <= 0)
            ++last;
        else
            --first;
    }
    return {first, last};
}

void DesktopCalendarTable::layOut() {
    const int columns = m_model ? m_model->columnCount() : 0;
    m_widths = QList<int>(columns, 0);
    const int last = columns - 1;
    int lastLeast = calendarLeastColumn;
    for (int column = 0; column < columns; ++column) {
        const int wanted = grownWidth(column, column < int(std::size(calendarNormalWidths)) ? calendarNormalWidths[column]
                                                                                           : calendarLeastColumn);
        if (column == last)
            lastLeast = std::max(lastLeast, wanted);
        else
            m_widths[column] = std::max(calendarLeastColumn, m_givenWidths.value(column, wanted));
    }
    m_header->setGeometry(contentsRect().left(), contentsRect().top(), contentsRect().width(), headerHeight());
    setViewportMargins(0, headerHeight(), 0, 0);
    const int width = viewport()->width();
    if (columns > 0) {
        // The event's title gives way first: down to half its width, its widest word or its
        // title, as the rows' words break between words.
        int others = 0;
        for (int column = 0; column < last; ++column)
            others += m_widths[column];
        const int over = others + lastLeast - width;
        const int event = DesktopCalendarTableModel::event;
        // Only at the width shown: before the surface first shows, its viewport is at a size of
        // its own, and every row's words were measured for a width nobody sees.
        const bool widthShown = m_viewportResizing || !viewport()->testAttribute(Qt::WA_PendingResizeEvent);
        if (over > 0 && event < last && !m_givenWidths.contains(event) && widthShown) {
            const int fitted = m_widths[event];
            const int widestWord = widestTitleWord();
            const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
            const int floor = std::max(widestWord + margins, titleWidth(event));
            m_widths[event] = std::min(fitted, std::max({fitted / 2, floor, fitted - over}));
            others += m_widths[event] - fitted;
        }
        m_widths[last] = std::max(lastLeast, width - others);
    }
    // Both scroll bars go by whole rows and columns, as the item views' do: a value is the
    // first row (column) shown, and the last can be brought up to the far edge.
    const int rows = m_model ? m_model->rowCount() : 0;
    const int rowsAtEnd = std::min(rows, std::max(0, viewport()->height() / rowHeight()));
    verticalScrollBar()->setRange(0, rows - rowsAtEnd);
    verticalScrollBar()->setPageStep(std::max(1, rowsAtEnd));
    verticalScrollBar()->setSingleStep(1);
    int columnsAtEnd = 0;
    for (int column = int(m_widths.size()) - 1, room = width; column >= 0 && room - m_widths[column] >= 0; --column) {
        room -= m_widths[column];
        ++columnsAtEnd;
    }
    horizontalScrollBar()->setRange(0, int(m_widths.size()) - columnsAtEnd);
    horizontalScrollBar()->setPageStep(std::max(1, columnsAtEnd));
    horizontalScrollBar()->setSingleStep(1);
    m_header->update();
}

int DesktopCalendarTable::widestTitleWord() const {
    if (m_widestTitleWord >= 0)
        return m_widestTitleWord;
    int widest = 0;
    const int event = DesktopCalendarTableModel::event;
    for (int row = 0, rows = m_model ? m_model->rowCount() : 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, event);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        for (const QString& word : index.data(Qt::DisplayRole).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    m_widestTitleWord = widest;
    return widest;
}

int DesktopCalendarTable::contentWidth() const {
    int width = 0;
    for (const int column : m_widths)
        width += column;
    return width;
}

int DesktopCalendarTable::columnWidth(int column) const {
    return m_widths.value(column, 0);
}

void DesktopCalendarTable::setColumnWidth(int column, int width) {
    if (column < 0 || column >= m_widths.size() - 1)
        return; // the last column fills what the others leave
    width = std::max(calendarLeastColumn, width);
    if (m_givenWidths.value(column, -1) == width && m_widths[column] == width)
        return;
    m_givenWidths.insert(column, width);
    layOut();
    viewport()->update();
}

int DesktopCalendarTable::columnLeft(int column) const {
    int left = 0;
    for (int c = 0; c < column && c < m_widths.size(); ++c)
        left += m_widths[c];
    return left;
}

int DesktopCalendarTable::horizontalOffset() const {
    // The last step brings the last column to the far edge, no further.
    return std::min(columnLeft(horizontalScrollBar()->value()), std::max(0, contentWidth() - viewport()->width()));
}

int DesktopCalendarTable::verticalOffset() const {
    const int height = rowHeight();
    const int rows = m_model ? m_model->rowCount() : 0;
    return std::min(verticalScrollBar()->value() * height, std::max(0, rows * height - viewport()->height()));
}

int DesktopCalendarTable::xOf(int contentX, int width) const {
    const int x = contentX - horizontalOffset();
    return isRightToLeft() ? viewport()->width() - x - width : x;
}

QRect DesktopCalendarTable::cellRect(int row, int column) const {
    const int height = rowHeight();
    return {xOf(columnLeft(column), columnWidth(column)), row * height - verticalOffset(),
            columnWidth(column), height};
}

int DesktopCalendarTable::rowAt(int y) const {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int content = y + verticalOffset();
    const int row = content < 0 ? -1 : content / rowHeight();
    return row < rows ? row : -1;
}

int DesktopCalendarTable::columnAt(int x) const {
    // The kept date, over what scrolled under it, at the start edge (the right, right to left).
    if (const int kept = keptWidth(); kept > 0 && (isRightToLeft() ? x >= viewport()->width() - 1 - kept && x < viewport()->width()
                                                                   : x >= 0 && x <= kept))
        return 0;
    const int content = (isRightToLeft() ? viewport()->width() - 1 - x : x) + horizontalOffset();
    for (int column = 0, left = 0; column < m_widths.size(); left += m_widths[column], ++column)
        if (content >= left && content < left + m_widths[column])
            return column;
    return -1;
}

QSize DesktopCalendarTable::sizeHint() const {
    return {contentWidth() + 2 * frameWidth(), headerHeight() + 8 * rowHeight() + 2 * frameWidth()};
}

void DesktopCalendarTable::applyPalette() {
    if (m_applyingPalette)
        return;
    // The selection's roles alone, as the kit's tables take them; the rest follows the parent.
    const QColor fill = BCDesktopTable::selectionFill(this);
    const QColor text = BCDesktopTable::selectionText(this);
    // The parent's palette changed and the selection's colours stay (a window given its
    // palette as it is first polished): the surface keeps them, and its parts are not given
    // the same palette a second time.
    const QPalette current = this->palette();
    bool kept = testAttribute(Qt::WA_SetPalette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        kept = kept && current.isBrushSet(group, QPalette::Highlight) &&
               current.isBrushSet(group, QPalette::HighlightedText) && current.color(group, QPalette::Highlight) == fill &&
               current.color(group, QPalette::HighlightedText) == text;
    if (kept)
        return;
    m_applyingPalette = true;
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, fill);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(palette);
    m_applyingPalette = false;
}

bool DesktopCalendarTable::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        applyPalette();
        break;
    case QEvent::FontChange:
        m_widestTitleWord = -1;
        layOut();
        break;
    case QEvent::LayoutDirectionChange:
        layOut();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

void DesktopCalendarTable::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_ring) {
        m_ring->setGeometry(rect());
        m_ring->raise();
    }
    layOut();
}

void DesktopCalendarTable::scrollContentsBy(int dx, int) {
    // The kept date shows from the first step sideways: the header draws it too.
    if (dx != 0)
        m_header->update();
    viewport()->update();
}

QStyleOptionViewItem DesktopCalendarTable::cellOption() const {
    return BCPaintedTable::cellOption(this);
}

void DesktopCalendarTable::paintHeader(QPainter& painter) {
    if (!m_model)
        return;
    // Right to left, the item views' header draws each section a pixel right of the cells under
    // it (its title, indicator and separator): so does this one.
    BCPaintedTable::paintHeader(
        painter, this, m_header, m_model->columnCount(),
        [this](int column) {
            return QRect(xOf(columnLeft(column), columnWidth(column)) + (isRightToLeft() ? 1 : 0), 0,
                         columnWidth(column), m_header->height());
        },
        [this, &painter](int column, const QRect& rect) { paintSection(painter, column, rect); });
    paintKept(painter, true);
}

void DesktopCalendarTable::paintSection(QPainter& painter, int column, const QRect& rect) {
    const QStyleOptionHeaderV2 option =
        BCPaintedTable::sectionOption(this, m_header, *m_model, column, rect, {m_pressedSection, m_sortColumn, m_sortOrder});
    painter.save();
    painter.setClipRect(option.rect);
    if (const QPixmap* kept = keptSection(painter, option))
        painter.drawPixmap(option.rect.topLeft(), *kept);
    else
        style()->drawControl(QStyle::CE_Header, &option, &painter, m_header);
    painter.restore();
}

const QPixmap* DesktopCalendarTable::keptSection(const QPainter& painter, const QStyleOptionHeaderV2& option) const {
    // A section as the style draws it, kept for the program by all it is drawn from: every
    // calendar draws the same few at each paint, and the style shaped each title every time.
    // Only where it lands on whole pixels, as drawn straight.
    const qreal ratio = painter.device()->devicePixelRatio();
    if (painter.transform().type() > QTransform::TxTranslate || painter.opacity() != 1.0 || ratio != 1.0 ||
        option.rect.isEmpty() || painter.layoutDirection() != option.direction)
        return nullptr;
    struct Key {
        const QStyle* style;
        QSize size;
        int state, sort, position, alignment, direction;
        QString text;
        QFont font;
        QPalette palette; // compared whole: every calendar's header has a palette of its own
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return qHashMulti(0, quintptr(key.style), key.size.width(), key.size.height(), key.state, key.sort,
                              key.position, key.alignment, key.direction, key.text, key.font,
                              key.palette.color(QPalette::Button).rgba(), key.palette.color(QPalette::ButtonText).rgba());
        }
    };
    static std::unordered_map<Key, QPixmap, KeyHash> kept;
    Key key{style(), option.rect.size(), int(option.state), int(option.sortIndicator), int(option.position),
            int(option.textAlignment), int(option.direction), option.text, painter.font(), option.palette};
    if (const auto found = kept.find(key); found != kept.end())
        return &found->second;
    if (kept.size() >= 256)
        kept.clear();
    QPixmap pixmap(option.rect.size());
    pixmap.fill(Qt::transparent);
    {
        QPainter section(&pixmap);
        section.setFont(painter.font());
        section.setRenderHints(painter.renderHints());
        section.setLayoutDirection(painter.layoutDirection());
        QStyleOptionHeaderV2 at = option;
        at.rect = QRect(QPoint(0, 0), option.rect.size());
        style()->drawControl(QStyle::CE_Header, &at, &section, m_header);
    }
    return &kept.emplace(std::move(key), std::move(pixmap)).first->second;
}

void DesktopCalendarTable::paintRows(QPainter& painter, const QRect& exposed) {
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int height = rowHeight();
    const int first = std::max(0, (exposed.top() + verticalOffset()) / height);
    const int last = std::min(rows - 1, (exposed.bottom() + verticalOffset()) / height);
    // One option for every cell of the paint: only its place and state differ from cell to cell
    // (the delegate takes its texts, fonts and icons from the model on a copy of its own).
    QStyleOptionViewItem option = cellOption();
    const QStyle::State state = option.state;
    const bool focus = hasFocus() || viewport()->hasFocus();
    // Where each column and the first row stand, as cellRect() places a cell, found once.
    const int top = -verticalOffset();
    QList<std::pair<int, int>> spans; // each column's left in the viewport and width
    spans.reserve(m_widths.size());
    for (int column = 0; column < m_widths.size(); ++column)
        spans.append({xOf(columnLeft(column), columnWidth(column)), columnWidth(column)});
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < m_widths.size(); ++column) {
            option.rect = QRect(spans[column].first, row * height + top, spans[column].second, height);
            if (!option.rect.intersects(exposed))
                continue;
            option.state = state;
            if (row == m_selectedRow)
                option.state |= QStyle::State_Selected;
            if (row == m_hover.first && column == m_hover.second)
                option.state |= QStyle::State_MouseOver;
            if (focus && row == m_selectedRow && column == m_currentColumn)
                option.state |= QStyle::State_HasFocus;
            const QModelIndex index = m_model->index(row, column);
            // The style fills a row's panel only where it is selected (the rows do not alternate).
            if (option.state & QStyle::State_Selected)
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            m_delegate->paint(&painter, option, index);
        }
    }
}

void DesktopCalendarTable::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    paintRows(painter, event->rect());
    paintKept(painter, false);
}

int DesktopCalendarTable::keptWidth() const {
    if (horizontalScrollBar()->value() <= 0 || m_widths.isEmpty())
        return 0;
    const int room = viewport()->width() / 2;
    const int whole = m_widths[0];
    // Narrowed to less than a line's height, it would show no more than its "…".
    const int width = whole <= room ? whole : room >= std::min(fontMetrics().height(), whole) ? room : 0;
    return width <= room ? width : 0;
}

void DesktopCalendarTable::paintKept(QPainter& painter, bool header) {
    const int width = keptWidth();
    if (width <= 0 || !m_model)
        return;
    const int height = header ? m_header->height() : viewport()->height();
    // At the start edge: the left, or the right right to left, with the edge after it.
    const int left = isRightToLeft() ? viewport()->width() - width : 0;
    const int edge = isRightToLeft() ? left - 1 : width;
    painter.save();
    painter.fillRect(QRect(std::min(left, edge), 0, width + 1, height),
                     viewport()->palette().color(viewport()->backgroundRole()));
    painter.setClipRect(QRect(left, 0, width, height));
    if (header) {
        paintSection(painter, 0, QRect(left, 0, width, height));
    } else {
        const int rows = m_model->rowCount();
        const QStyleOptionViewItem base = cellOption();
        const int first = std::max(0, rowAt(0));
        const int last = rowAt(height - 1) < 0 ? rows - 1 : rowAt(height - 1);
        for (int row = first; row <= last; ++row) {
            QStyleOptionViewItem option = base;
            option.rect = QRect(left, cellRect(row, 0).top(), width, rowHeight());
            if (row == m_selectedRow)
                option.state |= QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            m_delegate->paint(&painter, option, m_model->index(row, 0));
        }
    }
    painter.restore();
    // The edge the scrolled columns pass under.
    painter.fillRect(QRect(edge, 0, 1, height),
                     BC::Desktop::Colors::separator.resolve(BCEnvironment::instance().colorScheme(this)));
}

void DesktopCalendarTable::scrollToRow(int row) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int shown = std::max(1, viewport()->height() / rowHeight());
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + shown)
        bar->setValue(row - shown + 1);
}

void DesktopCalendarTable::scrollToColumn(int column) {
    if (column < 0 || column >= m_widths.size())
        return;
    // As the item views bring a cell in by whole columns: one cut at the leading edge becomes
    // the first shown, one cut at the far edge the last, with as many before it as fit.
    const int left = columnLeft(column) - horizontalOffset();
    const int width = viewport()->width();
    int first = column;
    if (left + m_widths[column] > width) {
        for (int taken = m_widths[column]; first > 0; --first) {
            taken += m_widths[first - 1];
            if (taken > width)
                break;
        }
    } else if (left >= 0) {
        return;
    }
    horizontalScrollBar()->setValue(first);
}

void DesktopCalendarTable::setCurrentColumn(int column) {
    if (m_selectedRow < 0 || column < 0 || column >= m_widths.size())
        return;
    setCurrent(m_selectedRow, column);
    scrollToColumn(column);
}

void DesktopCalendarTable::choose(int row, int column) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    scrollToRow(row);
    const int previous = m_selectedRow;
    setCurrent(row, column >= 0 && column < m_widths.size() ? column : m_currentColumn);
    if (row != previous)
        emit rowChosen(row);
}

void DesktopCalendarTable::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int rows = m_model ? m_model->rowCount() : 0;
    // Shift+F10 asks for the row's menu as the Menu key does, where the program does not turn
    // it into the Menu key's request for every widget already.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&asked);
        event->setAccepted(asked.isAccepted());
        return;
    }
    // The kit's sort key asks for the current column's sort, as a click on its title does.
    if (BCDesktopTable::isSortKey(event) && m_currentColumn >= 0 && m_currentColumn < m_widths.size()) {
        emit sortRequested(m_currentColumn);
        return;
    }
    if (rows == 0 || (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int at = m_selectedRow;
    // A page is the rows in view but one, as the kit's tables go.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight()) - 1);
    const int target = BCPaintedTable::chosenRow(event->key(), at, rows, page);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The current cell goes a column back or on, in the direction shown, no further than
        // the first or last; the row stays.
        if (at >= 0 && !m_widths.isEmpty()) {
            const bool back = (event->key() == Qt::Key_Left) != isRightToLeft();
            setCurrentColumn(std::clamp(m_currentColumn + (back ? -1 : 1), 0, int(m_widths.size()) - 1));
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (at >= 0 && modifiers == Qt::NoModifier) {
            emit rowActivated(at);
            return;
        }
        break;
    default:
        break;
    }
    if (target < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    choose(target);
}

void DesktopCalendarTable::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    const int column = columnAt(event->position().toPoint().x());
    if (row >= 0 && column >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        choose(row, column);
    QAbstractScrollArea::mousePressEvent(event);
}

void DesktopCalendarTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (event->button() == Qt::LeftButton && row >= 0 && columnAt(at.x()) >= 0) {
        choose(row, columnAt(at.x()));
        emit rowActivated(row);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void DesktopCalendarTable::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = row >= 0 ? columnAt(at.x()) : -1;
    setHover(column >= 0 ? row : -1, column);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DesktopCalendarTable::setHover(int row, int column) {
    if (m_hover == std::pair(row, column))
        return;
    if (m_hover.first >= 0)
        viewport()->update(cellRect(m_hover.first, m_hover.second));
    m_hover = {row, column};
    if (row >= 0)
        viewport()->update(cellRect(row, column));
}

void DesktopCalendarTable::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard, the menu is the selected row's, below its current cell from the cell's
    // start where that is in view, as the kit's row menus open.
    int row = m_selectedRow;
    QPoint global = event->globalPos();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        row = rowAt(event->pos().y());
        if (columnAt(event->pos().x()) < 0)
            row = -1;
    } else if (row >= 0) {
        scrollToRow(row);
        const QRect cell = cellRect(row, m_currentColumn);
        global = viewport()->mapToGlobal(QPoint(std::clamp(cell.left(), 0, std::max(0, viewport()->width() - 1)),
                                                std::clamp(cell.bottom(), 0, std::max(0, viewport()->height() - 1))));
    }
    if (row < 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit rowMenuRequested(row, global);
}

bool DesktopCalendarTable::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize: {
        // The width shown at last: its resize event, which comes before the first paint (and
        // after the surface's own), is the one to fit the columns to; the viewport counts as
        // waiting for it until it has been delivered.
        const QScopedValueRollback shown(m_viewportResizing, true);
        return QAbstractScrollArea::viewportEvent(event); // the surface's resizeEvent lays it out
    }
    case QEvent::Leave:
        setHover(-1, -1);
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const int column = row >= 0 ? columnAt(help->pos().x()) : -1;
        const QString tip = column >= 0 ? m_model->index(row, column).data(Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), cellRect(row, column));
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

int DesktopCalendarTable::sectionAt(const QPoint& point) const {
    if (!m_header->rect().contains(point))
        return -1;
    // The sections stand where the columns under them do.
    return columnAt(point.x() - (isRightToLeft() ? 1 : 0));
}

int DesktopCalendarTable::sectionEdgeAt(int x) const {
    const int column = sectionAt(QPoint(x, 0));
    if (column < 0 || keptWidth() > 0)
        return -1;
    // As the item views' header finds its grips: within the style's margin of a section's
    // start (the edge of the one before) or of its end.
    const int left = xOf(columnLeft(column), columnWidth(column)) + (isRightToLeft() ? 1 : 0);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
    bool atStart = x < left + grip;
    bool atEnd = x > left + columnWidth(column) - grip;
    if (isRightToLeft())
        std::swap(atStart, atEnd);
    const int edge = atStart ? column - 1 : atEnd ? column : -1;
    // The last column fills the rest: its edge is the view's.
    return edge >= 0 && edge < m_widths.size() - 1 ? edge : -1;
}

bool DesktopCalendarTable::headerEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (const int edge = sectionEdgeAt(x); edge >= 0) {
            m_drag = {edge, x, columnWidth(edge)};
            return true;
        }
        // The title pressed shows so until the button goes up, as the item views' header shows it.
        m_pressedSection = sectionAt(mouse->position().toPoint());
        m_header->update();
        return m_pressedSection >= 0;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (m_drag.column >= 0) {
            setColumnWidth(m_drag.column, m_drag.width + (isRightToLeft() ? m_drag.from - x : x - m_drag.from));
            return true;
        }
        if (sectionEdgeAt(x) >= 0)
            m_header->setCursor(Qt::SplitHCursor);
        else
            m_header->unsetCursor();
        return false;
    }
    case QEvent::Leave:
        if (m_drag.column < 0)
            m_header->unsetCursor();
        return false;
    case QEvent::MouseButtonDblClick: {
        // A double-click on a title's edge fits the column to its title and cells, as the
        // item views fit a column to its contents.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int edge = mouse->button() == Qt::LeftButton ? sectionEdgeAt(mouse->position().toPoint().x()) : -1;
        if (edge < 0)
            return false;
        int needs = titleWidth(edge);
        const QStyleOptionViewItem option = cellOption();
        const auto [first, last] = measuredRows();
        for (int row = first; row <= last; ++row)
            needs = std::max(needs, m_delegate->sizeHint(option, m_model->index(row, edge)).width());
        setColumnWidth(edge, needs);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_drag.column >= 0) {
            m_drag = {};
            return true;
        }
        const int pressed = std::exchange(m_pressedSection, -1);
        m_header->update();
        // A click: pressed and let go on the same title.
        const int column = sectionAt(mouse->position().toPoint());
        if (column < 0 || column != pressed)
            return false;
        emit sortRequested(column);
        return true;
    }
    default:
        return false;
    }
}

QVariantList DesktopCalendarTable::drawnTextCells() const {
    QVariantList cells;
    if (!m_model)
        return cells;
    const QRect port = viewport()->rect();
    const QPoint at = viewport()->pos();
    const int kept = keptWidth();
    for (int row = std::max(0, rowAt(0)); row >= 0 && row < m_model->rowCount(); ++row) {
        if (cellRect(row, 0).top() >= port.height())
            break;
        for (int column = 0; column < m_model->columnCount(); ++column) {
            const QModelIndex index = m_model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            QRect cell = cellRect(row, column);
            const bool rightToLeft = isRightToLeft();
            if (column == 0 && kept > 0) // the kept date, where it is drawn
                cell = QRect(rightToLeft ? port.width() - kept : 0, cell.top(), kept, cell.height());
            // A cell cut at a side (scrolled under the edge or the kept date) is read once scrolled in.
            const bool underKept = kept > 0 && column > 0 &&
                                   (rightToLeft ? cell.right() > port.width() - kept - 2 : cell.left() < kept + 1);
            if (text.trimmed().isEmpty() || (cell & port) != cell || underKept)
                continue;
            QVariantMap drawn{{QStringLiteral("text"), text},
                              {QStringLiteral("rect"), cell.adjusted(1, 1, -1, -1).translated(at)}};
            const QVariant font = index.data(Qt::FontRole);
            drawn.insert(QStringLiteral("font"), font.isValid() ? font.value<QFont>().resolve(this->font()) : this->font());
            if (const QVariant brush = index.data(Qt::ForegroundRole); brush.canConvert<QBrush>())
                drawn.insert(QStringLiteral("color"), brush.value<QBrush>().color());
            cells.append(drawn);
        }
    }
    return cells;
}
