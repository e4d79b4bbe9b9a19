#include "members/DesktopRosterTable.h"

#include "design/BCDesktopTable.h"
#include "design/BCPaintedTable.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "members/DesktopRosterTableCells.h"
#include "members/DesktopRosterView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyleOptionHeaderV2>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

// The kept number and name; a row's line, its padding and the avatar's least height.
constexpr int rosterKeptColumns = 2;
constexpr int rosterRowPadding = 14;
constexpr int rosterLeastRow = 34;

class RosterScrollBar : public QScrollBar {
public:
    explicit RosterScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

protected:
    void initStyleOption(QStyleOptionSlider* option) const override {
        QScrollBar::initStyleOption(option);
        option->palette = BCDesktopTable::keptPalette(option->palette);
    }
};

} // namespace

DesktopRosterTable::DesktopRosterTable(QWidget* parent) : QAbstractScrollArea(parent) {
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new RosterScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new RosterScrollBar(Qt::Horizontal));
    viewport()->setBackgroundRole(QPalette::Base);
    m_cells = DesktopRosterCells::make(this);
    m_header = new BCPaintedTable::Header(
        this, [this](QPainter& painter) { paintHeader(painter); }, [this](QEvent* event) { return headerEvent(event); });
    viewport()->setMouseTracking(true);
    m_header->setMouseTracking(true); // the drag cursor over a title's edge
    // The style marks the current cell under the keyboard (its focus frame) as in the kit's tables.
    setProperty("bc.currentCellFrame", true);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        forgetWidths();
        layOut();
        viewport()->update();
    });
    applyPalette();
}

DesktopRosterTable::~DesktopRosterTable() {
    // Nothing calls into the table from here on: its parts go after this destructor.
    static_cast<BCPaintedTable::Header*>(m_header)->release();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    disconnect(&BCEnvironment::instance(), nullptr, this, nullptr);
    dropAccessibleParts();
}

void DesktopRosterTable::setModel(DesktopRosterModel* model) {
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    dropAccessibleParts();
    forgetWidths();
    m_selectedRow = -1;
    m_currentColumn = 0;
    const auto renewed = [this] {
        forgetWidths();
        dropAccessibleParts();
        m_selectedRow = -1;
        m_currentColumn = 0;
        m_hover = {-1, -1};
        layOut();
        viewport()->update();
        if (QAccessible::isActive()) {
            QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }
    };
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, renewed);
        connect(model, &QAbstractItemModel::layoutChanged, this, renewed);
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            // The same members with other names, positions or figures: the widths follow them.
            forgetWidths();
            layOut();
            viewport()->update();
        });
        connect(model, &QAbstractItemModel::headerDataChanged, m_header, qOverload<>(&QWidget::update));
    }
    layOut();
    viewport()->update();
}

QAbstractItemModel* DesktopRosterTable::model() const {
    return m_model.data();
}

void DesktopRosterTable::forgetWidths() {
    m_normalWidths.clear();
    m_grownWidths.clear();
}

void DesktopRosterTable::setSortIndicator(int column, Qt::SortOrder order) {
    if (m_sortColumn == column && m_sortOrder == order)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // The title with the indicator measures wider where its text is wider than the indicator's room.
    layOut();
    m_header->update();
}

void DesktopRosterTable::setSelectedRow(int row) {
    if (!m_model || row < -1 || row >= m_model->rowCount())
        row = -1;
    if (row == m_selectedRow)
        return;
    setCurrent(row, 0);
    scrollToRow(row);
}

void DesktopRosterTable::setCurrent(int row, int column) {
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

void DesktopRosterTable::announceSelection(int previous) {
    if (!QAccessible::isActive())
        return;
    if (m_selectedRow >= 0) {
        QAccessibleEvent added(accessiblePart(m_selectedRow, 0), QAccessible::SelectionAdd);
        QAccessible::updateAccessibility(&added);
    }
    if (previous >= 0 && m_model && previous < m_model->rowCount()) {
        QAccessibleEvent removed(accessiblePart(previous, 0), QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&removed);
    }
}

void DesktopRosterTable::announceCurrent() {
    if (!QAccessible::isActive() || !hasFocus() || m_selectedRow < 0)
        return;
    QAccessibleEvent focus(accessiblePart(m_selectedRow, m_currentColumn), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void DesktopRosterTable::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (!m_ring)
        m_ring = BCDesktopTable::focusRing(this);
    m_ring->setGeometry(rect());
    m_ring->raise();
    m_ring->update();
    viewport()->update(); // the current cell's mark and the cells' active look
    announceCurrent();
}

void DesktopRosterTable::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (m_ring)
        m_ring->update();
    viewport()->update();
}

int DesktopRosterTable::rowHeight() const {
    return std::max(rosterLeastRow, fontMetrics().lineSpacing() + rosterRowPadding);
}

QSize DesktopRosterTable::sectionSize(int column) const {
    // What the kit's header measures a title from, measured once for the program.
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

int DesktopRosterTable::leastSection() const {
    // As the item views' header takes its least section: the widest character and its margins.
    return fontMetrics().maxWidth() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header);
}

int DesktopRosterTable::titleWidth(int column) const {
    return std::max(leastSection(), sectionSize(column).width());
}

int DesktopRosterTable::headerHeight() const {
    int height = 0;
    for (int column = 0, columns = m_model ? m_model->columnCount() : 0; column < columns; ++column)
        height = std::max(height, sectionSize(column).height());
    return height;
}

std::pair<int, int> DesktopRosterTable::measuredRows() const {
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

int DesktopRosterTable::sizeHintForColumn(int column) const {
    if (!m_model)
        return 0;
    int widest = 0;
    const QStyleOptionViewItem option = cellOption();
    const auto [first, last] = measuredRows();
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, m_cells->sizeHint(option, m_model->index(row, column)).width());
    return widest;
}

QSize DesktopRosterTable::cellSizeHint(int row, int column) const {
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    return m_cells->sizeHint(cellOption(), m_model->index(row, column));
}

int DesktopRosterTable::normalWidth(int column) const {
    if (!m_model)
        return 0;
    if (const auto found = m_normalWidths.constFind(column); found != m_normalWidths.cend())
        return *found;
    int width = 70;
    switch (m_model->columnAt(column)) {
    case DesktopRosterModel::jersey:
        width = 36;
        break;
    case DesktopRosterModel::name:
        width = m_cells->nameColumnWidth(*m_model, 240, false);
        break;
    case DesktopRosterModel::positions:
        width = m_cells->positionsColumnWidth(*m_model, 120, false);
        break;
    case DesktopRosterModel::account: {
        // An account cell's contents follow from its label alone: each label is measured once,
        // at the first row that shows it, among the rows the item views measure.
        width = 140;
        const QStyleOptionViewItem option = cellOption();
        QList<QString> measured;
        const auto [first, last] = measuredRows();
        for (int row = first; row <= last && measured.size() < 4; ++row) {
            const QString label = desktoproster::accountLabel(m_model->rows().at(row).member());
            if (measured.contains(label))
                continue;
            measured.append(label);
            width = std::max(width, m_cells->sizeHint(option, m_model->index(row, column)).width());
        }
        break;
    }
    case DesktopRosterModel::sessions:
    case DesktopRosterModel::points:
        width = 70;
        break;
    }
    m_normalWidths.insert(column, width);
    return width;
}

int DesktopRosterTable::grownWidth(int column, int normal) const {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    if (grown <= 1 || !m_model)
        return normal;
    // Measured once until the rows or the text change, as the kit measures a table's columns
    // when its rows come, not at every width the window takes.
    const std::pair key(column, normal);
    if (const auto found = m_grownWidths.constFind(key); found != m_grownWidths.cend())
        return *found;
    const int needs = std::max(titleWidth(column), sizeHintForColumn(column));
    const int width = std::max(normal, std::min(needs, int(std::ceil(normal * grown))));
    m_grownWidths.insert(key, width);
    return width;
}

bool DesktopRosterTable::isInteractive(int column) const {
    if (!m_model || column < 0 || column >= m_model->columnCount() - 1)
        return false;
    const DesktopRosterModel::Column shown = m_model->columnAt(column);
    return shown == DesktopRosterModel::name || shown == DesktopRosterModel::positions ||
           shown == DesktopRosterModel::account;
}

void DesktopRosterTable::layOut() {
    const int columns = m_model ? m_model->columnCount() : 0;
    const QList<int> before = m_widths;
    m_widths = QList<int>(columns, 0);
    const int last = columns - 1;
    int lastLeast = leastSection();
    for (int column = 0; column < columns; ++column) {
        const int wanted = grownWidth(column, normalWidth(column));
        if (column == last)
            lastLeast = std::max(lastLeast, wanted);
        else
            m_widths[column] = isInteractive(column) ? m_givenWidths.value(column, wanted) : wanted;
    }
    setViewportMargins(0, headerHeight(), 0, 0);
    const QRect port = viewport()->geometry();
    m_header->setGeometry(port.left(), port.top() - headerHeight(), port.width(), headerHeight());
    const int width = viewport()->width();
    if (columns > 0) {
        int others = 0;
        for (int column = 0; column < last; ++column)
            others += m_widths[column];
        // The last column fills what the others leave, at the view's width alone.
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
    if (m_widths != before)
        emit columnsResized();
}

int DesktopRosterTable::contentWidth() const {
    int width = 0;
    for (const int column : m_widths)
        width += column;
    return width;
}

int DesktopRosterTable::figuresWidth() const {
    if (!m_model)
        return 0;
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int last = int(m_widths.size()) - 1;
    for (int column = 0; column <= last; ++column)
        width += column == last ? std::max({titleWidth(column), grownWidth(column, normalWidth(column)), leastSection()})
                                : m_widths[column];
    return width;
}

int DesktopRosterTable::columnWidth(int column) const {
    return m_widths.value(column, 0);
}

void DesktopRosterTable::setColumnWidth(int column, int width) {
    if (!isInteractive(column))
        return;
    width = std::max(leastSection(), width);
    if (m_givenWidths.value(column, -1) == width && m_widths.value(column) == width)
        return;
    m_givenWidths.insert(column, width);
    layOut();
    viewport()->update();
}

int DesktopRosterTable::columnLeft(int column) const {
    int left = 0;
    for (int c = 0; c < column && c < m_widths.size(); ++c)
        left += m_widths[c];
    return left;
}

int DesktopRosterTable::horizontalOffset() const {
    return std::min(columnLeft(horizontalScrollBar()->value()), std::max(0, contentWidth() - viewport()->width()));
}

int DesktopRosterTable::verticalOffset() const {
    const int height = rowHeight();
    const int rows = m_model ? m_model->rowCount() : 0;
    return std::min(verticalScrollBar()->value() * height, std::max(0, rows * height - viewport()->height()));
}

int DesktopRosterTable::xOf(int contentX, int width) const {
    const int x = contentX - horizontalOffset();
    return isRightToLeft() ? viewport()->width() - x - width : x;
}

int DesktopRosterTable::fromStart(int x) const {
    return isRightToLeft() ? viewport()->width() - 1 - x : x;
}

int DesktopRosterTable::keptLeft(int start, int width) const {
    // The kept band stands at the start edge: the right one where the view lays out right to left.
    return isRightToLeft() ? viewport()->width() - start - width : start;
}

QRect DesktopRosterTable::cellRect(int row, int column) const {
    const int height = rowHeight();
    return {xOf(columnLeft(column), columnWidth(column)), row * height - verticalOffset(), columnWidth(column), height};
}

int DesktopRosterTable::rowAt(int y) const {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int content = y + verticalOffset();
    const int row = content < 0 ? -1 : content / rowHeight();
    return row < rows ? row : -1;
}

int DesktopRosterTable::columnAt(int x) const {
    const int start = fromStart(x);
    if (const int kept = keptWidth(); kept > 0 && start >= 0 && start <= kept) {
        for (const Kept& shown : keptColumns())
            if (start < columnLeft(shown.column) + shown.width)
                return shown.column; // a kept column, over what scrolled under it
        return keptColumns().constLast().column;
    }
    const int content = start + horizontalOffset();
    for (int column = 0, left = 0; column < m_widths.size(); left += m_widths[column], ++column)
        if (content >= left && content < left + m_widths[column])
            return column;
    return -1;
}

QSize DesktopRosterTable::sizeHint() const {
    return {contentWidth() + 2 * frameWidth(), headerHeight() + 8 * rowHeight() + 2 * frameWidth()};
}

void DesktopRosterTable::applyPalette() {
    if (m_applyingPalette)
        return;
    m_applyingPalette = true;
    // The selection's roles alone, as the kit's tables take them; the rest follows the parent.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, BCDesktopTable::selectionFill(this));
        palette.setColor(group, QPalette::HighlightedText, BCDesktopTable::selectionText(this));
    }
    setPalette(palette);
    m_applyingPalette = false;
}

bool DesktopRosterTable::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        applyPalette();
        break;
    case QEvent::FontChange:
        forgetWidths();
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

void DesktopRosterTable::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_ring) {
        m_ring->setGeometry(rect());
        m_ring->raise();
    }
    layOut();
}

void DesktopRosterTable::scrollContentsBy(int dx, int) {
    if (dx != 0)
        m_header->update();
    viewport()->update();
}

QStyleOptionViewItem DesktopRosterTable::cellOption() const {
    QStyleOptionViewItem option = BCPaintedTable::cellOption(this);
    // A table's cells show their decoration selected with the rest.
    option.showDecorationSelected = true;
    return option;
}

void DesktopRosterTable::paintHeader(QPainter& painter) {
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

void DesktopRosterTable::paintSection(QPainter& painter, int column, const QRect& rect) {
    QStyleOptionHeaderV2 option =
        BCPaintedTable::sectionOption(this, m_header, *m_model, column, rect, {m_pressedSection, m_sortColumn, m_sortOrder});
    option.palette = BCDesktopTable::keptPalette(option.palette);
    painter.save();
    painter.setClipRect(option.rect, Qt::IntersectClip);
    style()->drawControl(QStyle::CE_Header, &option, &painter, m_header);
    painter.restore();
}

void DesktopRosterTable::paintRows(QPainter& painter, const QRect& exposed) {
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int height = rowHeight();
    const int first = std::max(0, (exposed.top() + verticalOffset()) / height);
    const int last = std::min(rows - 1, (exposed.bottom() + verticalOffset()) / height);
    QStyleOptionViewItem option = cellOption();
    const QStyle::State state = option.state;
    const bool focus = hasFocus() || viewport()->hasFocus();
    const int top = -verticalOffset();
    QList<std::pair<int, int>> spans; // each column's left in the viewport and width
    spans.reserve(m_widths.size());
    for (int column = 0; column < m_widths.size(); ++column)
        spans.append({xOf(columnLeft(column), columnWidth(column)), columnWidth(column)});
    for (int row = first; row <= last; ++row) {
        // The rows alternate, as the item table's do.
        if (row & 1)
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
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            m_cells->paint(&painter, option, m_model->index(row, column));
        }
    }
}

void DesktopRosterTable::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    paintRows(painter, event->rect());
    paintKept(painter, false);
}

QList<DesktopRosterTable::Kept> DesktopRosterTable::keptColumns() const {
    QList<Kept> kept;
    if (horizontalScrollBar()->value() <= 0)
        return kept;
    const int room = viewport()->width() / 2;
    // A column narrowed to less than a line's height would show no more than its "…".
    const int least = fontMetrics().height();
    for (int column = 0; column < std::min<int>(rosterKeptColumns, m_widths.size()); ++column) {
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

int DesktopRosterTable::keptWidth() const {
    const QList<Kept> kept = keptColumns();
    if (kept.isEmpty())
        return 0;
    const int width = columnLeft(kept.constLast().column) + kept.constLast().width;
    return width <= viewport()->width() / 2 ? width : 0;
}

QRect DesktopRosterTable::keptBand() const {
    const int width = keptWidth();
    return width > 0 ? QRect(keptLeft(0, width + 1), 0, width + 1, viewport()->height()) : QRect();
}

void DesktopRosterTable::paintKept(QPainter& painter, bool header) {
    const int width = keptWidth();
    if (width <= 0 || !m_model)
        return;
    const QList<Kept> kept = keptColumns();
    const int height = header ? m_header->height() : viewport()->height();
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
        painter.setClipRect(band);
        const int rows = m_model->rowCount();
        const QStyleOptionViewItem base = cellOption();
        const int first = std::max(0, rowAt(0));
        const int last = rowAt(height - 1) < 0 ? rows - 1 : rowAt(height - 1);
        for (int row = first; row <= last; ++row)
            for (const Kept& shown : kept) {
                QStyleOptionViewItem option = base;
                option.rect = QRect(keptLeft(columnLeft(shown.column), shown.width), cellRect(row, 0).top(), shown.width,
                                    rowHeight());
                if (row & 1)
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

void DesktopRosterTable::scrollToRow(int row) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int shown = std::max(1, viewport()->height() / rowHeight());
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + shown)
        bar->setValue(row - shown + 1);
}

void DesktopRosterTable::scrollToColumn(int column) {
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
        first = horizontalScrollBar()->value();
    }
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(first);
    // A cell the kept columns would lie over comes out from under them (one they show whole stays).
    int whole = 0;
    for (const Kept& kept : keptColumns())
        whole += kept.narrowed ? 0 : 1;
    while (column >= whole && bar->value() > bar->minimum() && columnLeft(column) - horizontalOffset() < keptWidth()) {
        bar->setValue(bar->value() - 1);
        whole = 0;
        for (const Kept& kept : keptColumns())
            whole += kept.narrowed ? 0 : 1;
    }
}

void DesktopRosterTable::setCurrentColumn(int column) {
    if (m_selectedRow < 0 || column < 0 || column >= m_widths.size())
        return;
    setCurrent(m_selectedRow, column);
    scrollToColumn(column);
}

void DesktopRosterTable::choose(int row, int column) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    scrollToRow(row);
    const int previous = m_selectedRow;
    setCurrent(row, column >= 0 && column < m_widths.size() ? column : m_currentColumn);
    if (row != previous)
        emit rowChosen(row);
}

void DesktopRosterTable::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int rows = m_model ? m_model->rowCount() : 0;
    // Shift+F10 asks for the row's menu as the Menu key does.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&asked);
        event->setAccepted(asked.isAccepted());
        return;
    }
    // A typed letter goes to the next member whose cell in the current column starts with
    // the letters typed in a row, as the item views search.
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
    const int target = BCPaintedTable::chosenRow(event->key(), at, rows, page);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The current cell goes a column back or on, in the direction shown; the row stays.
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

void DesktopRosterTable::keyboardSearch(const QString& typed) {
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

void DesktopRosterTable::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    const int column = columnAt(event->position().toPoint().x());
    if (row >= 0 && column >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        choose(row, column);
    QAbstractScrollArea::mousePressEvent(event);
}

void DesktopRosterTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (event->button() == Qt::LeftButton && row >= 0 && columnAt(at.x()) >= 0) {
        choose(row, columnAt(at.x()));
        emit rowActivated(row);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void DesktopRosterTable::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = row >= 0 ? columnAt(at.x()) : -1;
    setHover(column >= 0 ? row : -1, column);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DesktopRosterTable::setHover(int row, int column) {
    if (m_hover == std::pair(row, column))
        return;
    if (m_hover.first >= 0)
        viewport()->update(cellRect(m_hover.first, m_hover.second));
    m_hover = {row, column};
    if (row >= 0)
        viewport()->update(cellRect(row, column));
}

void DesktopRosterTable::contextMenuEvent(QContextMenuEvent* event) {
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

QString DesktopRosterTable::cutTextAt(const QPoint& point) const {
    const int row = rowAt(point.y());
    const int column = row >= 0 ? columnAt(point.x()) : -1;
    if (column < 0)
        return {};
    const QModelIndex index = m_model->index(row, column);
    // The model's own tip (the whole name) stands; another cell tells its text where it is cut.
    if (const QString tip = index.data(Qt::ToolTipRole).toString(); !tip.isEmpty())
        return tip;
    int shown = columnWidth(column);
    for (const Kept& kept : keptColumns())
        if (kept.column == column && fromStart(point.x()) <= keptWidth())
            shown = kept.width;
    QStyleOptionViewItem option = cellOption();
    option.rect = QRect(0, 0, columnWidth(column), rowHeight());
    return m_cells->sizeHint(option, index).width() > shown ? index.data(Qt::DisplayRole).toString() : QString();
}

bool DesktopRosterTable::viewportEvent(QEvent* event) {
    switch (event->type()) {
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

int DesktopRosterTable::sectionAt(const QPoint& point) const {
    if (!m_header->rect().contains(point))
        return -1;
    return columnAt(point.x() - (isRightToLeft() ? 1 : 0));
}

int DesktopRosterTable::sectionEdgeAt(int x) const {
    const int column = sectionAt(QPoint(x, 0));
    if (column < 0 || keptWidth() > 0)
        return -1;
    // As the item views' header finds its grips: within the style's margin of a section's
    // start (the edge of the one before) or of its end, for a section a person may resize.
    const int left = xOf(columnLeft(column), columnWidth(column)) + (isRightToLeft() ? 1 : 0);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
    bool atStart = x < left + grip;
    bool atEnd = x > left + columnWidth(column) - grip;
    if (isRightToLeft())
        std::swap(atStart, atEnd);
    const int edge = atStart ? column - 1 : atEnd ? column : -1;
    return isInteractive(edge) ? edge : -1;
}

bool DesktopRosterTable::headerEvent(QEvent* event) {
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
    case QEvent::ToolTip: {
        // A title its section cuts (a narrow column, or the name narrowed where it is kept)
        // shows whole.
        auto* help = static_cast<QHelpEvent*>(event);
        const int column = m_model ? sectionAt(help->pos()) : -1;
        int shown = columnWidth(column);
        for (const Kept& kept : keptColumns())
            if (kept.column == column && fromStart(help->pos().x()) <= keptWidth())
                shown = kept.width;
        if (column >= 0 && sectionSize(column).width() > shown)
            QToolTip::showText(help->globalPos(), m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                               m_header);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // A double-click on a title's edge fits the column to its title and cells.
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
        const int pressed = std::exchange(m_pressedSection, -1);
        m_header->update();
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

QVariantList DesktopRosterTable::drawnTextCells() const {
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
