#include "design/BCPaintedTable.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>
#include <unordered_map>

namespace {

// The scroll bars in the palette the kit's tables share, as the header's sections are drawn.
class PaintedScrollBar : public QScrollBar {
public:
    explicit PaintedScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    void initStyleOption(QStyleOptionSlider* option) const override {
        QScrollBar::initStyleOption(option);
        option->palette = BCDesktopTable::keptPalette(option->palette);
    }
};

} // namespace

// The header above the rows: a part of the table that draws nothing of its own; the table paints
// it and answers its events until it is released.
class BCPaintedTable::Header : public QWidget {
public:
    explicit Header(BCPaintedTable* table) : QWidget(table), m_table(table) {
        setBackgroundRole(QPalette::Button);
        setAutoFillBackground(true);
    }
    // The table going: its parts outlive its destructor (QWidget deletes them after it), and a
    // window's deactivation or a paint can still reach the header then.
    void release() { m_table = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_table)
            return;
        QPainter painter(this);
        m_table->paintHeader(painter);
    }
    bool event(QEvent* event) override { return (m_table && m_table->headerEvent(event)) || QWidget::event(event); }

private:
    BCPaintedTable* m_table;
};

BCPaintedTable::BCPaintedTable(QWidget* parent, Shape shape)
    : QAbstractScrollArea(parent), BCDrawnRows(this), m_shape(shape) {
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // No frame round the rows, as every table of the program.
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new PaintedScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new PaintedScrollBar(Qt::Horizontal));
    viewport()->setBackgroundRole(QPalette::Base);
    m_headerPart = new Header(this);
    viewport()->setMouseTracking(true);
    m_headerPart->setMouseTracking(true); // the drag cursor over a title's edge
    // The style marks the current cell under the keyboard (its focus frame) as in the kit's tables.
    setProperty("bc.currentCellFrame", true);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, drawnRowsLife(), [this] {
        forgetMeasures();
        layOut();
        viewport()->update();
    });
    applyPalette();
}

BCPaintedTable::~BCPaintedTable() {
    // Nothing calls into the table from here on (the model's and the environment's signals end
    // with its life): its parts go after this destructor.
    retireDrawnRows();
    m_headerPart->release();
    dropAccessibleParts();
    releaseAccessible();
}

QWidget* BCPaintedTable::header() const {
    return m_headerPart;
}

void BCPaintedTable::setTableModel(QAbstractItemModel* model) {
    if (m_model)
        disconnect(m_model, nullptr, drawnRowsLife(), nullptr);
    m_model = model;
    dropAccessibleParts();
    forgetMeasures();
    m_selectedRow = -1;
    m_currentColumn = 0;
    m_hover = {-1, -1};
    if (model) {
        QObject* life = drawnRowsLife();
        connect(model, &QAbstractItemModel::modelReset, life, [this] { renew(); });
        connect(model, &QAbstractItemModel::layoutChanged, life, [this] { renew(); });
        connect(model, &QAbstractItemModel::dataChanged, life,
                [this](const QModelIndex& from, const QModelIndex& to) { cellsChanged(from, to); });
        connect(model, &QAbstractItemModel::headerDataChanged, life, [this] { m_headerPart->update(); });
    }
    layOut();
    viewport()->update();
}

void BCPaintedTable::renew() {
    forgetMeasures();
    dropAccessibleParts();
    m_selectedRow = -1;
    m_currentColumn = 0;
    m_hover = {-1, -1};
    layOut();
    viewport()->update();
    // As the item views tell it: every row may be another.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
}

void BCPaintedTable::cellsChanged(const QModelIndex&, const QModelIndex&) {
    viewport()->update();
}

void BCPaintedTable::setSortIndicator(int column, Qt::SortOrder order) {
    // Its titles sort: assistive technologies tell the keyboard's way too.
    if (column >= 0 && accessibleDescription().isEmpty())
        setAccessibleDescription(BCDesktopTable::sortKeyHint());
    if (m_header.sortColumn == column && m_header.sortOrder == order)
        return;
    m_header.sortColumn = column;
    m_header.sortOrder = order;
    m_headerPart->update();
}

void BCPaintedTable::setSelectedRow(int row) {
    if (!m_model || row < -1 || row >= m_model->rowCount())
        row = -1;
    if (row == m_selectedRow)
        return;
    setCurrent(row, 0);
}

void BCPaintedTable::setCurrent(int row, int column) {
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

void BCPaintedTable::announceSelection(int previous) {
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

void BCPaintedTable::announceCurrent() {
    if (!QAccessible::isActive() || !hasFocus() || m_selectedRow < 0)
        return;
    QAccessibleEvent focus(accessiblePart(m_selectedRow, m_currentColumn), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void BCPaintedTable::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Made when the keyboard first comes: most tables are only looked at.
    if (!m_ring)
        m_ring = BCDesktopTable::focusRing(this);
    m_ring->setGeometry(rect());
    m_ring->raise();
    m_ring->update();
    viewport()->update(); // the current cell's mark and the cells' active look
    announceCurrent();
}

void BCPaintedTable::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (m_ring)
        m_ring->update();
    viewport()->update();
}

QSize BCPaintedTable::sectionSize(int column) const {
    // A title's size, as the kit's header measures it: in the bold font, with room for the
    // sort indicator, shown or not. Every table asks for the same few titles at each layout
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

int BCPaintedTable::leastSection() const {
    return fontMetrics().maxWidth() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_headerPart);
}

int BCPaintedTable::titleWidth(int column) const {
    return std::max(leastSection(), sectionSize(column).width());
}

int BCPaintedTable::headerHeight() const {
    int height = 0;
    for (int column = 0, columns = m_model ? m_model->columnCount() : 0; column < columns; ++column)
        height = std::max(height, sectionSize(column).height());
    return height;
}

std::pair<int, int> BCPaintedTable::measuredRows() const {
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

int BCPaintedTable::sizeHintForColumn(int column) const {
    if (!m_model || !m_cells)
        return 0;
    int widest = 0;
    const QStyleOptionViewItem option = cellOption();
    const auto [first, last] = measuredRows();
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, m_cells->sizeHint(option, m_model->index(row, column)).width());
    return widest;
}

QSize BCPaintedTable::cellSizeHint(int row, int column) const {
    if (!m_model || !m_cells || row < 0 || row >= m_model->rowCount() || column < 0 ||
        column >= m_model->columnCount())
        return {};
    QStyleOptionViewItem option = cellOption();
    option.rect = cellRect(row, column);
    return m_cells->sizeHint(option, m_model->index(row, column));
}

bool BCPaintedTable::isInteractive(int column) const {
    return m_model && column >= 0 && column < m_model->columnCount() - 1;
}

bool BCPaintedTable::widthShown() const {
    return m_viewportResizing || !viewport()->testAttribute(Qt::WA_PendingResizeEvent);
}

void BCPaintedTable::layOut() {
    const QList<int> before = m_widths;
    setViewportMargins(0, headerHeight(), 0, 0);
    const QRect port = viewport()->geometry();
    m_headerPart->setGeometry(port.left(), port.top() - headerHeight(), port.width(), headerHeight());
    const int width = viewport()->width();
    m_widths = m_model ? fittedWidths(width) : QList<int>();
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
    m_headerPart->update();
    if (m_widths != before)
        emit columnsResized();
}

int BCPaintedTable::contentWidth() const {
    int width = 0;
    for (const int column : m_widths)
        width += column;
    return width;
}

int BCPaintedTable::columnWidth(int column) const {
    return m_widths.value(column, 0);
}

void BCPaintedTable::setColumnWidth(int column, int width) {
    if (!isInteractive(column))
        return; // the last column fills what the others leave
    width = std::max(leastColumnWidth(), width);
    if (m_givenWidths.value(column, -1) == width && m_widths.value(column) == width)
        return;
    m_givenWidths.insert(column, width);
    layOut();
    viewport()->update();
}

int BCPaintedTable::columnLeft(int column) const {
    int left = 0;
    for (int c = 0; c < column && c < m_widths.size(); ++c)
        left += m_widths[c];
    return left;
}

int BCPaintedTable::horizontalOffset() const {
    // The last step brings the last column to the far edge, no further.
    return std::min(columnLeft(horizontalScrollBar()->value()), std::max(0, contentWidth() - viewport()->width()));
}

int BCPaintedTable::verticalOffset() const {
    const int height = rowHeight();
    const int rows = m_model ? m_model->rowCount() : 0;
    return std::min(verticalScrollBar()->value() * height, std::max(0, rows * height - viewport()->height()));
}

int BCPaintedTable::xOf(int contentX, int width) const {
    const int x = contentX - horizontalOffset();
    return isRightToLeft() ? viewport()->width() - x - width : x;
}

int BCPaintedTable::fromStart(int x) const {
    return isRightToLeft() ? viewport()->width() - 1 - x : x;
}

int BCPaintedTable::keptLeft(int start, int width) const {
    // The kept band stands at the start edge: the right one where the view lays out right to left.
    return isRightToLeft() ? viewport()->width() - start - width : start;
}

QRect BCPaintedTable::cellRect(int row, int column) const {
    const int height = rowHeight();
    return {xOf(columnLeft(column), columnWidth(column)), row * height - verticalOffset(), columnWidth(column), height};
}

int BCPaintedTable::drawnRowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

int BCPaintedTable::drawnRowIndex(const QString& key) const {
    bool number = false;
    const int row = key.toInt(&number);
    return number && row >= 0 && row < drawnRowCount() ? row : -1;
}

QRect BCPaintedTable::drawnRowRect(int row) const {
    if (row < 0 || row >= drawnRowCount())
        return {};
    const QRect cell = cellRect(row, 0);
    return QRect(0, cell.top(), viewport()->width(), cell.height()).translated(viewport()->pos());
}

QRect BCPaintedTable::drawnRingRect() const {
    if (!hasFocus() || m_selectedRow < 0 || m_selectedRow >= drawnRowCount())
        return {};
    const QRect cell = cellRect(m_selectedRow, m_currentColumn) & viewport()->rect();
    return cell.isEmpty() ? QRect() : cell.translated(viewport()->pos());
}

BCDrawnRows::RowState BCPaintedTable::drawnRowState(int row) const {
    RowState state;
    state.enabled = isEnabled();
    state.selectable = true;
    state.selected = row == m_selectedRow;
    return state;
}

void BCPaintedTable::walkToDrawnRow(int row, Qt::FocusReason reason) {
    if (!hasFocus())
        setFocus(reason);
    choose(row);
}

int BCPaintedTable::rowAt(int y) const {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int content = y + verticalOffset();
    const int row = content < 0 ? -1 : content / rowHeight();
    return row < rows ? row : -1;
}

int BCPaintedTable::columnAt(int x) const {
    const int start = fromStart(x);
    if (const int kept = keptWidth(); kept > 0 && start >= 0 && start <= kept) {
        const QList<Kept> shown = keptColumns();
        for (const Kept& column : shown)
            if (start < columnLeft(column.column) + column.width)
                return column.column; // a kept column, over what scrolled under it
        return shown.constLast().column;
    }
    const int content = start + horizontalOffset();
    for (int column = 0, left = 0; column < m_widths.size(); left += m_widths[column], ++column)
        if (content >= left && content < left + m_widths[column])
            return column;
    return -1;
}

QSize BCPaintedTable::sizeHint() const {
    return {contentWidth() + 2 * frameWidth(), headerHeight() + 8 * rowHeight() + 2 * frameWidth()};
}

void BCPaintedTable::applyPalette() {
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
    const QScopedValueRollback applying(m_applyingPalette, true);
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, fill);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(palette);
}

bool BCPaintedTable::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        applyPalette();
        break;
    case QEvent::FontChange:
        forgetMeasures();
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

void BCPaintedTable::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_ring) {
        m_ring->setGeometry(rect());
        m_ring->raise();
    }
    layOut();
}

void BCPaintedTable::scrollContentsBy(int dx, int) {
    // The kept columns show from the first step sideways: the header draws them too.
    if (dx != 0)
        m_headerPart->update();
    viewport()->update();
}

QStyleOptionViewItem BCPaintedTable::cellOption() const {
    QStyleOptionViewItem option;
    option.initFrom(this);
    // The focus is the current cell's alone, and the cells look active only while the table
    // has the keyboard.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!hasFocus())
        option.state &= ~QStyle::State_Active;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.locale = locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = this;
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    option.decorationSize = QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.showDecorationSelected =
        m_shape.decorationSelected || style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    option.features = QStyleOptionViewItem::None;
    return option;
}

void BCPaintedTable::paintHeader(QPainter& painter) {
    if (!m_model)
        return;
    // Right to left, the item views' header draws each section a pixel right of the cells under
    // it (its title, indicator and separator): so does this one.
    const int columns = m_model->columnCount();
    const auto sectionRect = [this](int column) {
        return QRect(xOf(columnLeft(column), columnWidth(column)) + (isRightToLeft() ? 1 : 0), 0, columnWidth(column),
                     m_headerPart->height());
    };
    QRegion empty(m_headerPart->rect());
    for (int column = 0; column < columns; ++column)
        empty -= sectionRect(column);
    for (const QRect& rest : empty) {
        QStyleOption option;
        option.initFrom(m_headerPart);
        option.rect = rest;
        option.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, m_headerPart);
    }
    for (int column = 0; column < columns; ++column)
        paintSection(painter, column, sectionRect(column));
    paintKept(painter, true);
}

void BCPaintedTable::paintSection(QPainter& painter, int column, const QRect& rect) {
    // The option the title is drawn with, as the item views' header gives it: its title from the
    // model, elided to the section, its sort mark and its place (right to left, the first
    // section is the end).
    const int columns = m_model->columnCount();
    QStyleOptionHeaderV2 option;
    option.initFrom(m_headerPart);
    option.state = QStyle::State_Raised | QStyle::State_Horizontal;
    if (column == m_header.pressed)
        option.state |= QStyle::State_Sunken;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    option.orientation = Qt::Horizontal;
    option.textElideMode = Qt::ElideRight;
    option.section = column;
    option.rect = rect;
    const QVariant alignment = m_model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    option.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeading | Qt::AlignVCenter;
    option.iconAlignment = Qt::AlignVCenter;
    option.text = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (column == m_header.sortColumn)
        option.sortIndicator =
            m_header.sortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_headerPart);
    const auto arrow = Qt::Alignment(style()->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, m_headerPart));
    if (column == m_header.sortColumn && (arrow & Qt::AlignVCenter))
        margin += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_headerPart);
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, m_headerPart);
    option.text = elidedTitle(option.text, m_headerPart->font(), option.fontMetrics, label.width() - margin);
    const bool rtl = isRightToLeft();
    const auto beginning = rtl ? QStyleOptionHeader::End : QStyleOptionHeader::Beginning;
    const auto end = rtl ? QStyleOptionHeader::Beginning : QStyleOptionHeader::End;
    option.position = columns == 1             ? QStyleOptionHeader::OnlyOneSection
                      : column == 0             ? beginning
                      : column == columns - 1   ? end
                                                : QStyleOptionHeader::Middle;
    option.selectedPosition = QStyleOptionHeader::NotAdjacent;
    option.palette = BCDesktopTable::keptPalette(option.palette);
    painter.save();
    painter.setClipRect(option.rect, Qt::IntersectClip);
    if (const QPixmap* kept = keptSection(painter, option))
        painter.drawPixmap(option.rect.topLeft(), *kept);
    else
        style()->drawControl(QStyle::CE_Header, &option, &painter, m_headerPart);
    painter.restore();
}

QString BCPaintedTable::elidedTitle(const QString& text, const QFont& font, const QFontMetrics& metrics, int width) {
    struct Key {
        QString text;
        QFont font;
        int width;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return qHashMulti(0, key.text, key.font, key.width); }
    };
    static std::unordered_map<Key, QString, KeyHash> elided;
    Key key{text, font, width};
    if (const auto found = elided.find(key); found != elided.end())
        return found->second;
    QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    if (elided.size() >= 1024)
        elided.clear();
    elided.emplace(std::move(key), shown);
    return shown;
}

const QPixmap* BCPaintedTable::keptSection(const QPainter& painter, const QStyleOptionHeaderV2& option) const {
    // A section as the style draws it, kept for the program by all it is drawn from: every
    // table draws the same few at each paint, and the style shaped each title every time.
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
        QPalette palette; // compared whole: every table's header has a palette of its own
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
        style()->drawControl(QStyle::CE_Header, &at, &section, m_headerPart);
    }
    return &kept.emplace(std::move(key), std::move(pixmap)).first->second;
}

void BCPaintedTable::paintRows(QPainter& painter, const QRect& exposed) {
    if (!m_model || !m_cells)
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
        // Where the rows alternate, as the item table's do.
        if (m_shape.alternatingRows && (row & 1))
            option.features |= QStyleOptionViewItem::Alternate;
        else
            option.features &= ~QStyleOptionViewItem::Alternate;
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
            // The style fills a row's panel where it is selected or alternates.
            if (m_shape.alternatingRows || (option.state & QStyle::State_Selected))
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            m_cells->paint(&painter, option, m_model->index(row, column));
        }
    }
}

void BCPaintedTable::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    paintRows(painter, event->rect());
    paintKept(painter, false);
}

QList<BCPaintedTable::Kept> BCPaintedTable::keptColumns() const {
    QList<Kept> kept;
    if (horizontalScrollBar()->value() <= 0)
        return kept;
    const int room = viewport()->width() / 2;
    // A column narrowed to less than a line's height would show no more than its "…".
    const int least = fontMetrics().height();
    for (int column = 0; column < std::min<int>(m_shape.keptColumns, m_widths.size()); ++column) {
        const int left = columnLeft(column);
        const int size = m_widths[column];
        if (left + size <= room) {
            kept.append({column, size, false});
            continue;
        }
        if (room - left >= std::min(least, size))
            kept.append({column, room - left, true});
        break;
    }
    return kept;
}

int BCPaintedTable::keptWidth() const {
    const QList<Kept> kept = keptColumns();
    if (kept.isEmpty())
        return 0;
    const int width = columnLeft(kept.constLast().column) + kept.constLast().width;
    return width <= viewport()->width() / 2 ? width : 0;
}

QRect BCPaintedTable::keptBand() const {
    const int width = keptWidth();
    return width > 0 ? QRect(keptLeft(0, width + 1), 0, width + 1, viewport()->height()) : QRect();
}

void BCPaintedTable::paintKept(QPainter& painter, bool header) {
    const int width = keptWidth();
    if (width <= 0 || !m_model || !m_cells)
        return;
    const QList<Kept> kept = keptColumns();
    const int height = header ? m_headerPart->height() : viewport()->height();
    painter.save();
    const QRect band = keptBand().adjusted(0, 0, 0, height - viewport()->height());
    painter.fillRect(band, viewport()->palette().color(viewport()->backgroundRole()));
    if (header) {
        for (const Kept& shown : kept) {
            const QRect section(keptLeft(columnLeft(shown.column), shown.width), 0, shown.width, height);
            painter.save();
            painter.setClipRect(section);
            paintSection(painter, shown.column, section);
            painter.restore();
        }
    } else {
        painter.setClipRect(QRect(keptLeft(0, width), 0, width, height));
        const int rows = m_model->rowCount();
        const QStyleOptionViewItem base = cellOption();
        const int first = std::max(0, rowAt(0));
        const int last = rowAt(height - 1) < 0 ? rows - 1 : rowAt(height - 1);
        for (int row = first; row <= last; ++row)
            for (const Kept& shown : kept) {
                QStyleOptionViewItem option = base;
                option.rect = QRect(keptLeft(columnLeft(shown.column), shown.width), cellRect(row, 0).top(), shown.width,
                                    rowHeight());
                if (m_shape.alternatingRows && (row & 1))
                    option.features |= QStyleOptionViewItem::Alternate;
                if (row == m_selectedRow)
                    option.state |= QStyle::State_Selected;
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
                m_cells->paint(&painter, option, m_model->index(row, shown.column));
            }
    }
    painter.restore();
    // The edge the scrolled columns pass under.
    painter.fillRect(QRect(keptLeft(width, 1), 0, 1, height),
                     BC::Desktop::Colors::separator.resolve(BCEnvironment::instance().colorScheme(this)));
}

void BCPaintedTable::scrollToRow(int row) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int shown = std::max(1, viewport()->height() / rowHeight());
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + shown)
        bar->setValue(row - shown + 1);
}

void BCPaintedTable::scrollToColumn(int column) {
    if (column < 0 || column >= m_widths.size())
        return;
    // As the item views bring a cell in by whole columns: one cut at the leading edge becomes
    // the first shown, one cut at the far edge the last, with as many before it as fit.
    const int left = columnLeft(column) - horizontalOffset();
    const int width = viewport()->width();
    QScrollBar* bar = horizontalScrollBar();
    int first = column;
    if (left + m_widths[column] > width) {
        for (int taken = m_widths[column]; first > 0; --first) {
            taken += m_widths[first - 1];
            if (taken > width)
                break;
        }
    } else if (left >= 0) {
        first = bar->value();
    }
    bar->setValue(first);
    // A cell the kept columns would lie over comes out from under them (one they show whole stays).
    const auto whole = [this] {
        int count = 0;
        for (const Kept& kept : keptColumns())
            count += kept.narrowed ? 0 : 1;
        return count;
    };
    while (column >= whole() && bar->value() > bar->minimum() && columnLeft(column) - horizontalOffset() < keptWidth())
        bar->setValue(bar->value() - 1);
}

void BCPaintedTable::setCurrentColumn(int column) {
    if (m_selectedRow < 0 || column < 0 || column >= m_widths.size())
        return;
    setCurrent(m_selectedRow, column);
    scrollToColumn(column);
}

void BCPaintedTable::choose(int row, int column) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    scrollToRow(row);
    const int previous = m_selectedRow;
    setCurrent(row, column >= 0 && column < m_widths.size() ? column : m_currentColumn);
    if (row != previous)
        emit rowChosen(row);
}

void BCPaintedTable::keyPressEvent(QKeyEvent* event) {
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
    if (rows > 0 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !event->text().isEmpty() && event->text().at(0).isPrint() && event->key() != Qt::Key_Return &&
        event->key() != Qt::Key_Enter) {
        keyboardSearch(event->text());
        return;
    }
    if (rows == 0 || (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int at = m_selectedRow;
    // A page is the rows in view but one, as the kit's tables go.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight()) - 1);
    const int target = chosenRow(event->key(), at, rows, page);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The current cell goes a column back or on, in the direction shown, no further than
        // the first or last; the row stays. With no row chosen yet, the first row's first cell
        // is the one gone to, as the item views go.
        if (at < 0 && !m_widths.isEmpty()) {
            choose(0, 0);
            return;
        }
        if (!m_widths.isEmpty()) {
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

int BCPaintedTable::chosenRow(int key, int at, int rows, int page) {
    switch (key) {
    case Qt::Key_Up:
        return at < 0 ? 0 : std::max(0, at - 1);
    case Qt::Key_Down:
        return at < 0 ? 0 : std::min(rows - 1, at + 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return rows - 1;
    case Qt::Key_PageUp:
        return at < 0 ? 0 : std::max(0, at - page);
    case Qt::Key_PageDown:
        return at < 0 ? std::min(page, rows - 1) : std::min(rows - 1, at + page);
    default:
        return -1;
    }
}

void BCPaintedTable::keyboardSearch(const QString& typed) {
    const int rows = m_model->rowCount();
    const int column = m_selectedRow >= 0 ? m_currentColumn : 0;
    // Letters typed within the input interval add up; a pause starts another search, which
    // begins at the row after the current one.
    const bool going = m_typed.timer.isValid() && m_typed.timer.elapsed() <= QApplication::keyboardInputInterval();
    m_typed.timer.start();
    bool skip = false;
    if (!going) {
        m_typed.text = typed;
        skip = m_selectedRow >= 0;
    } else {
        m_typed.text += typed;
    }
    // The same letter again and again starts after the current row too.
    if (m_typed.text.size() > 1 && m_typed.text.count(m_typed.text.back()) == m_typed.text.size())
        skip = true;
    int start = std::max(0, m_selectedRow);
    if (skip)
        start = start < rows - 1 ? start + 1 : 0;
    const QString& wanted = m_typed.text;
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        if (m_model->index(row, column).data(Qt::DisplayRole).toString().startsWith(wanted, Qt::CaseInsensitive)) {
            choose(row, column);
            return;
        }
    }
}

void BCPaintedTable::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    const int column = columnAt(event->position().toPoint().x());
    if (row >= 0 && column >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        choose(row, column);
    QAbstractScrollArea::mousePressEvent(event);
}

void BCPaintedTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (event->button() == Qt::LeftButton && row >= 0 && columnAt(at.x()) >= 0) {
        choose(row, columnAt(at.x()));
        emit rowActivated(row);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void BCPaintedTable::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = row >= 0 ? columnAt(at.x()) : -1;
    setHover(column >= 0 ? row : -1, column);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void BCPaintedTable::setHover(int row, int column) {
    if (m_hover == std::pair(row, column))
        return;
    if (m_hover.first >= 0)
        viewport()->update(cellRect(m_hover.first, m_hover.second));
    m_hover = {row, column};
    if (row >= 0)
        viewport()->update(cellRect(row, column));
}

void BCPaintedTable::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard, the menu is the selected row's, below its current cell from the cell's
    // start where that is in view, as the kit's row menus open.
    int row = m_selectedRow;
    QPoint global = event->globalPos();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        // The pointer's menu comes to the viewport, at a point of it.
        row = columnAt(event->pos().x()) >= 0 ? rowAt(event->pos().y()) : -1;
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

void BCPaintedTable::setRowMenus(std::function<QMenu*(int row)> menuFor) {
    connect(this, &BCPaintedTable::rowMenuRequested, this, [menuFor = std::move(menuFor)](int row, const QPoint& global) {
        QMenu* menu = menuFor(row);
        if (!menu)
            return;
        if (menu->isEmpty()) {
            menu->deleteLater();
            return;
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(global);
    });
}

int BCPaintedTable::shownWidth(int column, int x) const {
    int shown = columnWidth(column);
    for (const Kept& kept : keptColumns())
        if (kept.column == column && fromStart(x) <= keptWidth())
            shown = kept.width;
    return shown;
}

QString BCPaintedTable::cutTextAt(const QPoint& point) const {
    const int row = rowAt(point.y());
    const int column = row >= 0 ? columnAt(point.x()) : -1;
    if (column < 0 || !m_cells)
        return {};
    const QModelIndex index = m_model->index(row, column);
    // The model's own tip stands; another cell tells its text where it is cut.
    if (const QString tip = index.data(Qt::ToolTipRole).toString(); !tip.isEmpty())
        return tip;
    QStyleOptionViewItem option = cellOption();
    option.rect = QRect(0, 0, columnWidth(column), rowHeight());
    return m_cells->sizeHint(option, index).width() > shownWidth(column, point.x()) ? index.data(Qt::DisplayRole).toString()
                                                                                     : QString();
}

bool BCPaintedTable::viewportEvent(QEvent* event) {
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
        const QString tip = m_model ? cutTextAt(help->pos()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               cellRect(rowAt(help->pos().y()), columnAt(help->pos().x())));
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

int BCPaintedTable::sectionAt(const QPoint& point) const {
    if (!m_headerPart->rect().contains(point))
        return -1;
    // The sections stand where the columns under them do.
    return columnAt(point.x() - (isRightToLeft() ? 1 : 0));
}

int BCPaintedTable::sectionEdgeAt(int x) const {
    const int column = sectionAt(QPoint(x, 0));
    if (column < 0 || keptWidth() > 0)
        return -1;
    // As the item views' header finds its grips: within the style's margin of a section's
    // start (the edge of the one before) or of its end, for a section a person may resize.
    const int left = xOf(columnLeft(column), columnWidth(column)) + (isRightToLeft() ? 1 : 0);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_headerPart);
    bool atStart = x < left + grip;
    bool atEnd = x > left + columnWidth(column) - grip;
    if (isRightToLeft())
        std::swap(atStart, atEnd);
    const int edge = atStart ? column - 1 : atEnd ? column : -1;
    return isInteractive(edge) ? edge : -1;
}

bool BCPaintedTable::headerEvent(QEvent* event) {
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
        m_header.pressed = sectionAt(mouse->position().toPoint());
        m_headerPart->update();
        return m_header.pressed >= 0;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (m_drag.column >= 0) {
            setColumnWidth(m_drag.column, m_drag.width + (isRightToLeft() ? m_drag.from - x : x - m_drag.from));
            return true;
        }
        if (sectionEdgeAt(x) >= 0)
            m_headerPart->setCursor(Qt::SplitHCursor);
        else
            m_headerPart->unsetCursor();
        return false;
    }
    case QEvent::Leave:
        if (m_drag.column < 0)
            m_headerPart->unsetCursor();
        return false;
    case QEvent::ToolTip: {
        // A title its section cuts (a narrow column, or one narrowed where it is kept) shows whole.
        auto* help = static_cast<QHelpEvent*>(event);
        const int column = m_model ? sectionAt(help->pos()) : -1;
        if (column >= 0 && sectionSize(column).width() > shownWidth(column, help->pos().x()))
            QToolTip::showText(help->globalPos(), m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                               m_headerPart);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // A double-click on a title's edge fits the column to its title and cells, as the
        // item views fit a column to its contents.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int edge = mouse->button() == Qt::LeftButton ? sectionEdgeAt(mouse->position().toPoint().x()) : -1;
        if (edge < 0)
            return false;
        setColumnWidth(edge, std::max(titleWidth(edge), sizeHintForColumn(edge)));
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
        const int pressed = std::exchange(m_header.pressed, -1);
        m_headerPart->update();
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

QVariantList BCPaintedTable::drawnTextCells() const {
    QVariantList cells;
    if (!m_model)
        return cells;
    const QRect port = viewport()->rect();
    const QPoint at = viewport()->pos();
    const int kept = keptWidth();
    const QList<Kept> keptShown = kept > 0 ? keptColumns() : QList<Kept>{};
    for (int row = std::max(0, rowAt(0)); row >= 0 && row < m_model->rowCount(); ++row) {
        if (cellRect(row, 0).top() >= port.height())
            break;
        for (int column = 0; column < m_model->columnCount(); ++column) {
            const QModelIndex index = m_model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            QRect cell = cellRect(row, column);
            bool isKept = false;
            for (const Kept& shown : keptShown)
                if (shown.column == column) {
                    // where it is drawn
                    cell = QRect(keptLeft(columnLeft(column), shown.width), cell.top(), shown.width, cell.height());
                    isKept = true;
                }
            // A cell cut at a side (scrolled under the edge or the kept columns) is read once scrolled in.
            const int cellStart = fromStart(isRightToLeft() ? cell.right() : cell.left());
            if (text.trimmed().isEmpty() || (cell & port) != cell || (!isKept && kept > 0 && cellStart < kept + 1))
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
