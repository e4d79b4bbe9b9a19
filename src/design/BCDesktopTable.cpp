#include "design/BCDesktopTable.h"

#include "design/BCComponentKit.h"
#include "design/BCKeptColumn.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QScopedValueRollback>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyleOption>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

namespace {

constexpr const char* kDesktopTableProperty = "bc.desktopTable";
// The room a cell's widget keeps over the lines folded under it, for its keyboard ring.
constexpr int foldedRingRoom = 8;

double desktopTableLuminance(const QColor& c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

QColor desktopTableOver(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// The keyboard focus ring around the table, drawn over its frame while it has focus.
class BCDesktopTableRing : public QWidget {
public:
    explicit BCDesktopTableRing(QWidget* table) : QWidget(table), m_table(table) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("bcTableFocusRing"));
        setGeometry(table->rect());
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_table->hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BC::strokeInside(painter, QRectF(rect()), 4,
                         BC::focusRingColor(BCEnvironment::instance().colorScheme(m_table)), 2);
    }

private:
    QWidget* m_table;
};

// The cells of a column other columns fold under while the table is narrow: its own text as
// the item style draws it, over the folded columns' texts on smaller, muted lines, each elided
// to the cell; as the style alone while the table is wide.
class BCFoldedCells : public QStyledItemDelegate {
public:
    BCFoldedCells(const BCDesktopTable* kit, QObject* parent) : QStyledItemDelegate(parent), m_kit(kit) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStringList lines = m_kit->foldedLines(index);
        if (lines.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        // The selection's and the cell's own fill across the whole cell, the lines' part too.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, view);
        // The cell's own text (or widget) above, the lines at its foot.
        QStyleOptionViewItem top = option;
        top.rect = ownRect(option.rect, index);
        QStyledItemDelegate::paint(painter, top, index);
        const QFont font = BC::Typography::caption();
        const QFontMetrics metrics(font);
        const int margin = view ? BCDesktopTable::foldedMargin(view) : 1;
        QRect line(option.rect.left() + margin, top.rect.bottom() + 1, option.rect.width() - 2 * margin,
                   metrics.lineSpacing());
        const Qt::Alignment across =
            QStyle::visualAlignment(option.direction, cell.displayAlignment) & Qt::AlignHorizontal_Mask;
        painter->save();
        painter->setFont(font);
        painter->setPen(BCDesktopTable::readable(cell, BCKit::color(view, BC::Desktop::Colors::textSecondary)));
        for (const QString& text : BCDesktopTable::packedLines(lines, metrics, line.width())) {
            painter->drawText(line, int(across | Qt::AlignVCenter), metrics.elidedText(text, Qt::ElideRight, line.width()));
            line.translate(0, metrics.lineSpacing());
        }
        painter->restore();
    }

    // A cell's widget stands over the lines, which the cell draws under it.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem top = option;
        top.rect = ownRect(option.rect, index);
        QStyledItemDelegate::updateEditorGeometry(editor, top, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The lines elide to the column: they ask for height alone.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + m_kit->foldedHeight(index));
        return size;
    }

private:
    // The part of a cell `rect` its own text or widget stands in, over its folded lines.
    QRect ownRect(const QRect& rect, const QModelIndex& index) const {
        return rect.adjusted(0, 0, 0, -std::min(rect.height(), m_kit->foldedHeight(index)));
    }

    const BCDesktopTable* m_kit;
};

// What a column title needs, by what the style measures it from. A table's header asks again
// for every title each time the table lays itself out (several times before it first shows),
// and every table of a screen asks for the same few titles: measured once, for the program.
struct BCDesktopHeaderKey {
    QString text;
    QFont font; // compares and hashes by what it asks for, not by the resolution (dpi below)
    qint64 icon = 0;
    const QStyle* style = nullptr;
    int dpi = 0;
    int typeSize = 0;
    bool sortIndicator = false;
    Qt::Orientation orientation = Qt::Horizontal;
    bool operator==(const BCDesktopHeaderKey&) const = default;
};

size_t qHash(const BCDesktopHeaderKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.icon, quintptr(key.style), key.dpi, key.typeSize,
                      key.sortIndicator, int(key.orientation));
}

constexpr qsizetype kKeptHeaderSizes = 1024;

class BCDesktopTableHeader : public QHeaderView {
public:
    BCDesktopTableHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

protected:
    // A table made again draws its titles from the section pictures drawn before.
    void initStyleOption(QStyleOptionHeader* option) const override {
        QHeaderView::initStyleOption(option);
        option->palette = BCDesktopTable::keptPalette(option->palette);
    }

    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QAbstractItemModel* m = model();
        if (!m)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        ensurePolished();
        // What the stock header measures a title from: its text and icon, its font made bold,
        // the room for a sort indicator, the style's margins and icon size (which grow with the
        // text size).
        const QVariant own = m->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
        if (own.isValid())
            return own.toSize();
        const QVariant fontData = m->headerData(logicalIndex, orientation(), Qt::FontRole);
        QFont shown = fontData.isValid() && fontData.canConvert<QFont>() ? qvariant_cast<QFont>(fontData) : font();
        shown.setBold(true);
        const QVariant decoration = m->headerData(logicalIndex, orientation(), Qt::DecorationRole);
        const QIcon icon = qvariant_cast<QIcon>(decoration);
        const qint64 iconKey = !icon.isNull() ? icon.cacheKey() : qvariant_cast<QPixmap>(decoration).cacheKey();
        BCDesktopHeaderKey key{m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                               shown,
                               iconKey,
                               style(),
                               logicalDpiY(),
                               int(BCEnvironment::instance().typeSize()),
                               isSortIndicatorShown(),
                               orientation()};
        auto& kept = keptSizes();
        if (const auto found = kept.constFind(key); found != kept.constEnd())
            return *found;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (kept.size() >= kKeptHeaderSizes)
            kept.clear();
        kept.insert(std::move(key), size);
        return size;
    }

private:
    static QHash<BCDesktopHeaderKey, QSize>& keptSizes() {
        static QHash<BCDesktopHeaderKey, QSize> kept;
        return kept;
    }
};

} // namespace

QPalette BCDesktopTable::keptPalette(const QPalette& palette) {
    static QList<QPalette> kept; // the few palettes tables have (light, dark, a tint)
    const QPalette::ColorGroup group = palette.currentColorGroup();
    for (const QPalette& candidate : std::as_const(kept))
        if (candidate == palette) {
            QPalette shown = candidate;
            shown.setCurrentColorGroup(group);
            return shown;
        }
    if (kept.size() >= 8)
        kept.removeFirst();
    kept.append(palette);
    return palette;
}

void BCDesktopTable::useHeader(QTableView* table) {
    QHeaderView* stock = table->horizontalHeader();
    if (!stock || typeid(*stock) != typeid(QHeaderView))
        return; // the kit's already, or a header of the table's own that measures its titles itself
    auto* header = new BCDesktopTableHeader(Qt::Horizontal, table);
    header->setObjectName(stock->objectName());
    if (stock->testAttribute(Qt::WA_SetFont))
        header->setFont(stock->font());
    header->setMinimumSize(stock->minimumSize());
    header->setMaximumSize(stock->maximumSize());
    header->setTextElideMode(stock->textElideMode());
    header->setHidden(stock->isHidden());
    const QByteArray state = stock->saveState();
    table->setHorizontalHeader(header);
    // Sections, their sizes and resize modes, the sort indicator, alignment, clickability.
    header->restoreState(state);
}

BCDesktopTable* BCDesktopTable::install(QTableView* table, Options options) {
    if (BCDesktopTable* existing = of(table))
        return existing;
    return new BCDesktopTable(table, options);
}

QWidget* BCDesktopTable::focusRing(QWidget* table) {
    auto* ring = new BCDesktopTableRing(table);
    ring->show();
    return ring;
}

BCDesktopTable* BCDesktopTable::of(const QTableView* table) {
    return table ? qobject_cast<BCDesktopTable*>(table->property(kDesktopTableProperty).value<QObject*>()) : nullptr;
}

BCDesktopTable::BCDesktopTable(QTableView* table, Options options)
    : QObject(table), m_table(table), m_options(options) {
    table->setProperty(kDesktopTableProperty, QVariant::fromValue<QObject*>(this));
    useHeader(table);
    m_rows = table->verticalHeader();
    m_columns = table->horizontalHeader();
    // Arrows move inside the table; Tab and Shift+Tab move on to the controls around it.
    table->setTabKeyNavigation(false);
    table->setFocusPolicy(Qt::StrongFocus);
    // The table draws its own ring (below); the stock style's ring around it would be a second.
    table->setProperty("bc.focusRing", false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One look for every table of the program: no grid between its cells and no frame round
    // them; the rows' own separators and the header divide it.
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The rows reach the table's frame: the last column takes the room the others leave.
    header->setStretchLastSection(true);
    if (options.sortColumn >= 0) {
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(options.sortColumn, options.sortOrder);
        // The titles sort by the pointer; assistive technologies tell the keyboard's way.
        if (table->accessibleDescription().isEmpty())
            table->setAccessibleDescription(sortKeyHint());
    }
    if (options.keptColumns > 0)
        BCKeptColumn::keep(table, options.keptColumns);
    m_ring = focusRing(table);
    table->installEventFilter(this);
    // The ring lies over the scroll bars, whose corners it rounds, as the painted tables keep
    // theirs: the table raises a bar's strip over it as the bar shows.
    for (QScrollBar* bar : {table->horizontalScrollBar(), table->verticalScrollBar()})
        if (QWidget* strip = bar->parentWidget(); strip && strip != table)
            strip->installEventFilter(this);
    if (!options.wrapColumns.isEmpty() || !options.narrowFolds.isEmpty())
        table->viewport()->installEventFilter(this);
    // The columns others fold under draw their lines; one delegate for them all.
    BCFoldedCells* folded = nullptr;
    for (const auto& [column, under] : options.narrowFolds)
        if (!table->itemDelegateForColumn(under)) {
            if (!folded)
                folded = new BCFoldedCells(this, this);
            table->setItemDelegateForColumn(under, folded);
        }
    applyPalette();
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] {
        applyPalette();
        resolveForegrounds();
    });
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        fitRows();
        // Cell widgets take their new fonts from the same change; measure them once they have.
        QMetaObject::invokeMethod(this, [this] { fitRows(); }, Qt::QueuedConnection);
    });
    // A row fitted to what its cells show grows or shrinks with its columns: a stretched
    // column a narrower window makes narrower wraps its text onto more lines.
    if (options.fitRowsToContents)
        connect(m_columns, &QHeaderView::sectionResized, this, [this] {
            // The fit's own resizes are what it fitted the rows to: only another's (the
            // window, the user's drag, the header's stretch) asks for a new fit. Answered,
            // a column the fit widens to its width and narrows again to wrap would refit for ever.
            if (m_fitQueued || m_fitting)
                return;
            m_fitQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_fitQueued = false;
                fitRows();
            }, Qt::QueuedConnection);
        });
    // A cell's control that takes the keyboard comes into view with its row, as a cell does
    // (rows made taller, narrow, left the last one under the view's edge).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !m_table->viewport()->isAncestorOf(now))
            return;
        const QModelIndex index = m_table->indexAt(now->mapTo(m_table->viewport(), now->rect().center()));
        if (!index.isValid())
            return;
        // Down to its row alone: sideways, the control stands where the keyboard found it.
        QScrollBar* sideways = m_table->horizontalScrollBar();
        const int across = sideways->value();
        m_table->scrollTo(index);
        sideways->setValue(across);
    });
    watchModel();
    fitRows();
}

void BCDesktopTable::watchModel() {
    QAbstractItemModel* model = m_table->model();
    if (!model || model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_reloads == 0)
            remember();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_reloads == 0)
            restore();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fitRows(); });
}

BCDesktopTable::Reload::Reload(BCDesktopTable* table) : m_table(table) {
    if (m_table && m_table->m_reloads++ == 0)
        m_table->remember();
}

BCDesktopTable::Reload::~Reload() {
    if (m_table && --m_table->m_reloads == 0)
        m_table->restore();
}

void BCDesktopTable::remember() {
    // A table widget deletes its own model last as it goes, and the model announces a reset
    // on its way out: by then the headers and the scroll bars are gone, and there is nothing to keep.
    if (!m_rows || !m_columns)
        return;
    m_keptID = QVariant();
    if (QItemSelectionModel* selection = m_table->selectionModel()) {
        const QModelIndexList rows = selection->selectedRows(m_options.idColumn);
        if (!rows.isEmpty())
            m_keptID = rows.constFirst().data(m_options.idRole);
    }
    m_keptScroll = m_table->verticalScrollBar()->value();
    m_keptHorizontalScroll = m_table->horizontalScrollBar()->value();
}

void BCDesktopTable::restore() {
    if (!m_rows || !m_columns)
        return;
    fitRows();
    QAbstractItemModel* model = m_table->model();
    QItemSelectionModel* selection = m_table->selectionModel();
    if (model && selection && m_keptID.isValid()) {
        int found = -1;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, m_options.idColumn).data(m_options.idRole) == m_keptID) {
                found = row;
                break;
            }
        if (found < 0)
            selection->clearSelection();
        else if (!selection->isRowSelected(found) || selection->currentIndex().row() != found)
            selection->setCurrentIndex(model->index(found, m_options.idColumn),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The scroll range follows the new rows only once they are laid out.
    m_table->doItemsLayout();
    m_table->verticalScrollBar()->setValue(m_keptScroll);
    m_table->horizontalScrollBar()->setValue(m_keptHorizontalScroll);
    m_keptID = QVariant();
}

int BCDesktopTable::rowHeight() const {
    const QFontMetrics metrics(m_table->font());
    // Narrow, a line of the folded columns' texts at least (rows fitted to their contents take
    // as many as they draw).
    return std::max(m_options.minimumRowHeight, m_options.rowLines * metrics.lineSpacing() + m_options.rowPadding) +
           (m_narrow ? QFontMetrics(BC::Typography::caption()).lineSpacing() + m_options.rowPadding / 2 : 0);
}

bool BCDesktopTable::isNarrowHost(int column) const {
    return m_narrow && column == m_options.narrowFolds.constFirst().second;
}

bool BCDesktopTable::keepWide(int column, int wanted) {
    if (!m_narrow || (!isFolded(column) && !isNarrowHost(column)))
        return false;
    m_unfoldedWidths.insert(column, wanted);
    return isFolded(column);
}

bool BCDesktopTable::isFolded(int column) const {
    return std::any_of(m_options.narrowFolds.cbegin(), m_options.narrowFolds.cend(),
                       [column](const std::pair<int, int>& fold) { return fold.first == column; });
}

int BCDesktopTable::wideWidth(int column) const {
    if (m_narrow && (isFolded(column) || isNarrowHost(column)))
        return m_unfoldedWidths.value(column);
    return m_columns ? m_columns->sectionSize(column) : 0;
}

void BCDesktopTable::setHostWideWidth(int width) {
    if (m_narrow)
        m_unfoldedWidths.insert(m_options.narrowFolds.constFirst().second, width);
}

QStringList BCDesktopTable::foldedLines(const QModelIndex& index) const {
    QStringList lines;
    if (!m_narrow)
        return lines;
    for (const auto& [column, under] : m_options.narrowFolds) {
        if (under != index.column())
            continue;
        if (const QString text = foldedText(index.sibling(index.row(), column)); !text.isEmpty())
            lines << text;
    }
    return lines;
}

QString BCDesktopTable::foldedText(const QModelIndex& cell) {
    // A screen's own words for it, else its text, else (a cell a widget draws) what it names
    // for assistive technologies.
    QString text = cell.data(foldedTextRole).toString();
    if (text.isEmpty())
        text = cell.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        text = cell.data(Qt::AccessibleTextRole).toString();
    text = text.simplified();
    if (text.isEmpty())
        return text;
    // A bare figure out of its column reads only by its column's title ("Matches: 3").
    const bool words = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    const QString title = cell.model()->headerData(cell.column(), Qt::Horizontal).toString().simplified();
    return words || title.isEmpty() ? text : title + QStringLiteral(": ") + text;
}

QStringList BCDesktopTable::packedLines(const QStringList& parts, const QFontMetrics& metrics, int width) {
    // As many parts a line as fit, joined by a separator that ends a line, never starts one.
    static const QString separator = QStringLiteral(" \u00B7 ");
    QStringList lines;
    for (const QString& part : parts) {
        if (!lines.isEmpty()) {
            const QString joined = lines.constLast() + separator + part;
            if (metrics.horizontalAdvance(joined) <= width) {
                lines.last() = joined;
                continue;
            }
        }
        lines << part;
    }
    return lines;
}

int BCDesktopTable::foldedHeight(const QModelIndex& index) const {
    const QStringList parts = foldedLines(index);
    if (parts.isEmpty())
        return 0;
    const QFontMetrics metrics(BC::Typography::caption());
    const int width = m_table->columnWidth(index.column()) - 2 * foldedMargin(m_table);
    return int(packedLines(parts, metrics, width).size()) * metrics.lineSpacing() + m_options.rowPadding / 2;
}

int BCDesktopTable::foldedMargin(const QWidget* table) {
    return table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
}

void BCDesktopTable::fitNarrow() {
    if (m_options.narrowFolds.isEmpty() || !m_columns)
        return;
    // Measured at the width the table shows, as the wrapping columns are (fitColumns).
    const bool widthShown = m_fittingToWidth || !m_table->viewport()->testAttribute(Qt::WA_PendingResizeEvent);
    const bool narrow = BCKit::accessibilitySize() && widthShown && figuresWidth() > m_table->width();
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    QHeaderView* header = m_columns;
    // Hidden, not made 0 wide: a stretched last column folded stays stretched, and the column
    // stretched is the last one shown.
    for (const auto& [column, under] : m_options.narrowFolds) {
        if (column >= header->count())
            continue;
        if (narrow)
            m_unfoldedWidths.insert(column, header->sectionSize(column));
        header->setSectionHidden(column, narrow);
    }
    // The column they fold under counts at its wide width too: narrow, it takes the room the
    // others leave (fitColumns), and counted so, the table would go wide and narrow by turns.
    if (const int host = m_options.narrowFolds.constFirst().second; narrow && host < header->count())
        m_unfoldedWidths.insert(host, header->sectionSize(host));
    emit narrowChanged(narrow);
}

void BCDesktopTable::fitRows() {
    if (!m_rows || !m_columns)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    // Narrow or wide first: the rows' height follows it.
    fitNarrow();
    QHeaderView* rows = m_rows;
    const int height = rowHeight();
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), height));
    rows->setDefaultSectionSize(height);
    const QAbstractItemModel* model = m_table->model();
    if (!model)
        return;
    auto* view = static_cast<QAbstractItemView*>(m_table);
    QHeaderView* columns = m_columns;
    // Columns first: a row of wrapping cell widgets is as tall as its columns make it.
    const int stretched = stretchedColumn();
    int stretchedLeast = 0;
    for (const auto& [column, minimum] : m_options.contentColumns) {
        if (column >= model->columnCount())
            continue;
        const int wanted = std::max({minimum, columns->sectionSizeHint(column), view->sizeHintForColumn(column)});
        if (keepWide(column, wanted))
            continue;
        const bool host = isNarrowHost(column);
        // The stretched column fills what the others leave: it is only kept from being less
        // than it needs, once the others have their widths (narrow, the one the others fold
        // under takes what is left, its texts elided).
        if (column == stretched && !host)
            stretchedLeast = std::max(stretchedLeast, wanted);
        else if (column == stretched)
            continue;
        else if (columns->sectionSize(column) != wanted)
            columns->resizeSection(column, wanted);
    }
    fitColumns(stretchedLeast);
    alignHeaders();
    // Setting the default height gave it to every shown row: rows of that height alone have
    // nothing left to set (a long season's thousands of rows were each looked up again).
    if (!m_options.fitRowsToContents && rows->hiddenSectionCount() == 0)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int wanted = m_options.fitRowsToContents ? std::max(height, rowContentHeight(row)) : height;
        if (rows->sectionSize(row) != wanted)
            rows->resizeSection(row, wanted);
    }
}

Qt::Alignment BCDesktopTable::headerAlignment(const QTableView* table, int column) {
    const QAbstractItemModel* model = table->model();
    const QVariant own = model ? model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
    return own.isValid() ? Qt::Alignment(own.toInt()) : table->horizontalHeader()->defaultAlignment();
}

void BCDesktopTable::alignHeaders() {
    QAbstractItemModel* model = m_table->model();
    if (!model || model->rowCount() == 0)
        return;
    constexpr Qt::Alignment across = Qt::AlignHorizontal_Mask;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QVariant cell = model->index(0, column).data(Qt::TextAlignmentRole);
        const Qt::Alignment cells = cell.isValid() ? Qt::Alignment(cell.toInt()) & across : Qt::AlignLeading;
        const Qt::Alignment shown = headerAlignment(m_table, column) & across;
        const auto leading = [](Qt::Alignment a) { return a == Qt::AlignLeft || a == Qt::AlignLeading || a == 0; };
        if (cells == shown || (leading(cells) && leading(shown)))
            continue;
        // A model of its own answers for its titles' alignment; an item model takes it here.
        model->setHeaderData(column, Qt::Horizontal, int(cells | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
}

int BCDesktopTable::rowContentHeight(int row) const {
    int height = static_cast<QAbstractItemView*>(m_table)->sizeHintForRow(row);
    // A cell widget whose text wraps needs the height its column's width gives it, which its
    // size hint (taken at a width of its own choosing) does not tell.
    const QAbstractItemModel* model = m_table->model();
    const int grid = m_table->showGrid() ? 1 : 0; // a cell gives its grid line
    for (int column = 0; column < model->columnCount(); ++column) {
        if (m_table->isColumnHidden(column))
            continue;
        const QModelIndex index = model->index(row, column);
        const QWidget* cell = m_table->indexWidget(index);
        // Narrow, a cell's widget stands over the lines folded under it.
        const int folded = foldedHeight(index);
        // A control's ring stands round it, inside its part of the cell.
        if (cell && cell->hasHeightForWidth())
            height = std::max(height, cell->heightForWidth(m_table->columnWidth(column) - grid) + grid + folded +
                                          (folded > 0 ? foldedRingRoom : 0));
        else if (cell && folded > 0)
            height = std::max(height, cell->sizeHint().height() + grid + folded + foldedRingRoom);
    }
    return height;
}

int BCDesktopTable::columnWidth(int column, int normal) const {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    if (grown <= 1 || !m_columns)
        return normal;
    QHeaderView* columns = m_columns;
    const int needs = std::max(columns->sectionSizeHint(column),
                               static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(column));
    return std::max(normal, std::min(needs, int(std::ceil(normal * grown))));
}

void BCDesktopTable::setColumnWidths(QList<std::pair<int, int>> widths) {
    m_options.columnWidths = std::move(widths);
    fitRows();
}

namespace {
// The least width the widgets in each column's cells need (a row's action buttons): a cell
// widget is laid out at its column's width, so a narrower column squeezes them and cuts
// their titles. Cell widgets are the viewport's children: where it has none (a table of
// painted cells) no row is looked at, and the look stops once every child has been met.
QList<int> cellWidgetsLeast(const QTableView* table) {
    const QAbstractItemModel* model = table->model();
    const int columns = model->columnCount();
    const int grid = table->showGrid() ? 1 : 0;
    QList<int> least(columns, grid);
    const qsizetype children = table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    qsizetype met = 0;
    for (int row = 0, rows = children > 0 ? model->rowCount() : 0; row < rows && met < children; ++row)
        for (int column = 0; column < columns; ++column)
            if (const QWidget* cell = table->indexWidget(model->index(row, column))) {
                ++met;
                least[column] = std::max(least[column],
                                         cell->minimumSizeHint().expandedTo(cell->minimumSize()).width() + grid);
            }
    return least;
}
} // namespace

int BCDesktopTable::figuresWidth() const {
    if (!m_columns || !m_table->model())
        return 0;
    QHeaderView* header = m_columns;
    const int stretched = stretchedColumn();
    int width = 2 * m_table->frameWidth();
    if (m_table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    if (m_table->verticalHeader() && m_table->verticalHeader()->isVisible())
        width += m_table->verticalHeader()->width();
    for (int column = 0; column < m_table->model()->columnCount(); ++column) {
        if (m_narrow && (isFolded(column) || isNarrowHost(column))) {
            width += m_unfoldedWidths.value(column); // what it takes wide
            continue;
        }
        if (header->isSectionHidden(column))
            continue;
        int normal = 0;
        for (const auto& [c, w] : m_options.columnWidths)
            if (c == column)
                normal = columnWidth(column, w);
        const int title = header->sectionSizeHint(column);
        if (m_options.wrapColumns.contains(column))
            width += std::max(title, normal / 2); // the least a wrapping column gives way to
        else if (column == stretched)
            width += std::max({title, normal, header->minimumSectionSize()});
        else
            width += header->sectionSize(column);
    }
    return width;
}

int BCDesktopTable::stretchedColumn() const {
    if (!m_columns || !m_columns->stretchLastSection())
        return -1;
    for (int visual = m_columns->count() - 1; visual >= 0; --visual)
        if (!m_columns->isSectionHidden(m_columns->logicalIndex(visual)))
            return m_columns->logicalIndex(visual);
    return -1;
}

void BCDesktopTable::fitColumns(int stretchedLeast) {
    if (!m_columns || !m_table->model())
        return;
    QHeaderView* header = m_columns;
    const int count = m_table->model()->columnCount();
    const int stretched = stretchedColumn();
    stretchedLeast = std::max(stretchedLeast, header->minimumSectionSize());
    std::optional<QList<int>> cellsLeast; // looked for once, where a column asks
    const auto cellWidgetsLeastIn = [&](int column) {
        if (!cellsLeast)
            cellsLeast = cellWidgetsLeast(m_table);
        return cellsLeast->value(column, m_table->showGrid() ? 1 : 0);
    };
    for (const auto& [column, normal] : m_options.columnWidths) {
        if (column >= count)
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
        if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents)
            continue;
        const int wanted = std::max(columnWidth(column, normal), cellWidgetsLeastIn(column));
        if (keepWide(column, wanted))
            continue;
        const bool host = isNarrowHost(column);
        // Stretched, the one the others fold under takes what they leave, yet not less than
        // the widgets in its cells (a guest's position menu), which the wrapping columns give
        // way to.
        if (column == stretched && host) {
            stretchedLeast = std::max(stretchedLeast, cellWidgetsLeastIn(column));
            continue;
        }
        if (column == stretched) {
            // The last column fills what the others leave, and never less than this (below).
            stretchedLeast = std::max(stretchedLeast, wanted);
            continue;
        }
        const int current = header->sectionSize(column);
        const auto fitted = m_fittedWidths.constFind(column);
        if (mode == QHeaderView::Interactive && fitted != m_fittedWidths.cend() && *fitted != current)
            continue; // the user's width
        if (current != wanted)
            header->resizeSection(column, wanted);
        m_fittedWidths.insert(column, wanted);
    }
    // The width the wrapping columns give way to is the viewport's as the table shows it: one
    // not yet laid out (a screen still being built) is at a size of its own, and its resize
    // event, which comes before the first paint, fits them again. Narrowed at that size, every
    // row's words were measured for a width nobody sees (a season's titles, on every build).
    const bool widthShown = m_fittingToWidth || !m_table->viewport()->testAttribute(Qt::WA_PendingResizeEvent);
    for (const int column : widthShown ? m_options.wrapColumns : QList<int>()) {
        if (m_narrow && isFolded(column))
            continue;
        const auto fitted = m_fittedWidths.constFind(column);
        if (fitted == m_fittedWidths.cend() || header->sectionSize(column) != *fitted)
            continue;
        // The stretched last column fills the view and gives way before any column wraps: it
        // counts at its least, or a column grown a moment ago made the others wrap although
        // the stretched one had room to give.
        const int stretchedRoom = stretched >= 0 ? std::max(0, header->sectionSize(stretched) - stretchedLeast) : 0;
        const int over = header->length() - stretchedRoom - m_table->viewport()->width();
        if (over <= 0)
            break;
        // Lines break between words, never inside one.
        const QAbstractItemModel* model = m_table->model();
        int widestWord = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : m_table->font());
            for (const QString& word : index.data(Qt::DisplayRole).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        }
        const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 4;
        // Nor narrower than its header's title or the widgets in its cells (a capsule after a
        // name), which a narrower column would cut.
        const int floor = std::max({widestWord + margins, header->sectionSizeHint(column), cellWidgetsLeastIn(column)});
        const int narrower = std::min(*fitted, std::max({*fitted / 2, floor, *fitted - over}));
        header->resizeSection(column, narrower);
        m_fittedWidths.insert(column, narrower);
    }
    // Resized only where the stretch gives it less: a stretched section resized to its least
    // where it has more is stretched again, which asks for a fit again.
    if (stretched >= 0 && header->sectionSize(stretched) < stretchedLeast)
        header->resizeSection(stretched, stretchedLeast);
    // Narrow, the column the others fold under takes of the room the stretched last one has
    // beyond its least what its folded texts need to stand on one line (fewer lines, rows
    // less tall), or as much as there is; where the columns left still outgrow the view, a
    // column of texts gives way (down to half its width, its texts elided), one of widgets not.
    const int host = m_narrow ? m_options.narrowFolds.constFirst().second : -1;
    if (!isNarrowHost(host) || host >= count || host == stretched || header->isSectionHidden(host) || !widthShown ||
        header->sectionResizeMode(host) == QHeaderView::Stretch)
        return;
    const QFontMetrics metrics(BC::Typography::caption());
    int longest = 0; // the widest of the rows' folded texts on one line
    const QAbstractItemModel* model = m_table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStringList parts = foldedLines(model->index(row, host));
        longest = std::max(longest, metrics.horizontalAdvance(parts.join(QStringLiteral(" \u00B7 "))));
    }
    // The rows the folded lines make taller may bring the vertical bar, which takes of the view.
    const QScrollBar* bar = m_table->verticalScrollBar();
    const int barRoom = !bar->isVisible() && m_table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                            ? m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table)
                            : 0;
    const int width = header->sectionSize(host);
    const int stretchedWidth = stretched >= 0 ? header->sectionSize(stretched) : 0;
    const int others = header->length() - width - stretchedWidth;
    const int room = m_table->viewport()->width() - barRoom - others - (stretched >= 0 ? stretchedLeast : 0);
    int fitted = std::min(std::max(width, longest + 2 * foldedMargin(m_table)), room);
    if (fitted < width)
        fitted = cellWidgetsLeastIn(host) > (m_table->showGrid() ? 1 : 0)
                     ? width
                     : std::max({fitted, width / 2, header->sectionSizeHint(host)});
    if (fitted != width) {
        header->resizeSection(host, fitted);
        m_fittedWidths.insert(host, fitted);
    }
}

QColor BCDesktopTable::selectionFill(const QWidget* widget) {
    return desktopTableOver(BCKit::color(widget, BC::Desktop::Colors::tintSoft),
                            BCKit::color(widget, BC::Desktop::Colors::window));
}

QColor BCDesktopTable::selectionText(const QWidget* widget) {
    return BCKit::color(widget, BC::Desktop::Colors::text);
}

namespace {
// A cell's text colour token, as its light and dark colours.
constexpr int kBCDesktopTableForegroundToken = Qt::UserRole + 0x7C01;
} // namespace

void BCDesktopTable::setForeground(QTableWidgetItem* item, const BCColor& token, const QWidget* context) {
    if (!item)
        return;
    item->setData(kBCDesktopTableForegroundToken,
                  QVariantList{token.resolve(BCColorScheme::light), token.resolve(BCColorScheme::dark)});
    item->setForeground(token.resolve(BCEnvironment::instance().colorScheme(context)));
}

void BCDesktopTable::resolveForegrounds() {
    QAbstractItemModel* model = m_table->model();
    if (!model)
        return;
    const bool dark = BCEnvironment::instance().colorScheme(m_table) == BCColorScheme::dark;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariantList colours = index.data(kBCDesktopTableForegroundToken).toList();
            if (colours.size() == 2)
                model->setData(index, QBrush(colours.at(dark ? 1 : 0).value<QColor>()), Qt::ForegroundRole);
        }
}

void BCDesktopTable::applyPalette() {
    if (m_applyingPalette)
        return;
    m_applyingPalette = true;
    // The selection's roles alone: every other role comes from the table's parent, so it
    // follows a change of appearance. A copy of the table's whole palette kept the roles of
    // the moment for good (a table polished before it had a parent takes a window's palette,
    // and stayed light on a dark screen).
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selectionFill(m_table));
        palette.setColor(group, QPalette::HighlightedText, selectionText(m_table));
    }
    m_table->setPalette(palette);
    m_applyingPalette = false;
}

double BCDesktopTable::contrast(const QColor& a, const QColor& b) {
    const double la = desktopTableLuminance(a), lb = desktopTableLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BCDesktopTable::readable(const QStyleOptionViewItem& option, const QColor& wanted) {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor seen = desktopTableOver(wanted, background);
    return contrast(seen, background) >= 4.5 ? wanted : ink;
}

bool BCDesktopTable::moveByKey(QTableView* table, const QKeyEvent* key, int rowHeight) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return false;
    const int k = key->key();
    if (k != Qt::Key_Home && k != Qt::Key_End && k != Qt::Key_PageUp && k != Qt::Key_PageDown)
        return false;
    QAbstractItemModel* model = table->model();
    if (!model)
        return false;
    // The rows shown, in the order shown.
    QList<int> shown;
    for (int visual = 0; visual < table->verticalHeader()->count(); ++visual) {
        const int row = table->verticalHeader()->logicalIndex(visual);
        if (!table->isRowHidden(row))
            shown << row;
    }
    if (shown.isEmpty())
        return true;
    const QModelIndex current = table->currentIndex();
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 || table->isColumnHidden(column))
        for (int visual = 0; visual < table->horizontalHeader()->count() && column < 0; ++visual)
            if (const int logical = table->horizontalHeader()->logicalIndex(visual); !table->isColumnHidden(logical))
                column = logical;
    const qsizetype at = current.isValid() ? std::max<qsizetype>(0, shown.indexOf(current.row())) : -1;
    qsizetype target = 0;
    if (k == Qt::Key_Home)
        target = 0;
    else if (k == Qt::Key_End)
        target = shown.size() - 1;
    else {
        // A page is the rows in view, where a page around the table may show fewer of them
        // than the table's own height holds.
        const QRect seen = table->viewport()->visibleRegion().boundingRect();
        const int height = seen.isEmpty() ? table->viewport()->height() : seen.height();
        const int page = std::max(1, height / std::max(1, rowHeight) - 1);
        if (at < 0)
            target = k == Qt::Key_PageDown ? std::min<qsizetype>(page, shown.size() - 1) : 0;
        else
            target = std::clamp<qsizetype>(k == Qt::Key_PageDown ? at + page : at - page, 0, shown.size() - 1);
    }
    const QModelIndex next = model->index(shown.at(target), std::max(0, column));
    table->setCurrentIndex(next);
    table->scrollTo(next);
    // A table as tall as its rows scrolls with the page around it.
    for (QWidget* up = table->parentWidget(); up; up = up->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(up); page && page->widget() && page->widget()->isAncestorOf(table)) {
            const QRect cell = table->visualRect(next);
            const QPoint centre = table->viewport()->mapTo(page->widget(), cell.center());
            page->ensureVisible(centre.x(), centre.y(), 0, cell.height() / 2 + 4);
            break;
        }
    return true;
}

QString BCDesktopTable::sortKeyHint() {
    return QStringLiteral("Ctrl+Shift+S sorts by the current column.");
}

bool BCDesktopTable::isSortKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return key->key() == Qt::Key_S && modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool BCDesktopTable::sortByKey(QTableView* table, const QKeyEvent* key) {
    if (!isSortKey(key))
        return false;
    QHeaderView* header = table->horizontalHeader();
    const QModelIndex current = table->currentIndex();
    if (!header || header->isHidden() || !header->sectionsClickable() || !current.isValid())
        return false;
    // The title of the current cell's column, brought into view, clicked as the pointer does:
    // the header flips its indicator and the screen sorts, by one road for both.
    table->scrollTo(current);
    const int left = header->sectionViewportPosition(current.column());
    const QPoint middle(left + header->sectionSize(current.column()) / 2, header->height() / 2);
    if (header->logicalIndexAt(middle) != current.column())
        return false;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(middle), QPointF(header->viewport()->mapToGlobal(middle)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &click);
    }
    return true;
}

namespace {

class DesktopTableRowKeys : public QObject {
public:
    explicit DesktopTableRowKeys(QTableView* table) : QObject(table), m_table(table) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_table || event->type() != QEvent::KeyPress)
            return false;
        // A page is as many rows as the first shown row is tall.
        const int row = m_table->verticalHeader()->logicalIndexAt(0);
        const int height = row >= 0 ? m_table->rowHeight(row) : m_table->verticalHeader()->defaultSectionSize();
        return BCDesktopTable::moveByKey(m_table, static_cast<QKeyEvent*>(event), height) ||
               BCDesktopTable::sortByKey(m_table, static_cast<QKeyEvent*>(event));
    }

private:
    QTableView* m_table;
};

} // namespace

void BCDesktopTable::installRowKeys(QTableView* table) {
    table->installEventFilter(new DesktopTableRowKeys(table));
}

bool BCDesktopTable::eventFilter(QObject* watched, QEvent* event) {
    // The table's events still come while it is destroyed (its focus leaving, its children
    // going), when it is no table any more: it is asked what it is through the QObject it
    // owns this filter by, and nothing of it is touched then.
    if (!qobject_cast<QTableView*>(parent()))
        return QObject::eventFilter(watched, event);
    if (watched == m_table->viewport() && event->type() == QEvent::Resize && !m_fittingToWidth) {
        // Wrapping columns give room by what the table shows.
        m_fittingToWidth = true;
        fitRows();
        m_fittingToWidth = false;
    }
    if (watched != m_table && (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == m_table)
        m_ring->raise();
    if (watched == m_table) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (moveByKey(m_table, static_cast<QKeyEvent*>(event), rowHeight()) ||
                sortByKey(m_table, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            m_ring->update();
            break;
        case QEvent::Resize:
            m_ring->setGeometry(m_table->rect());
            m_ring->raise();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fitRows();
            break;
        case QEvent::Show:
        case QEvent::ParentChange:
            applyPalette();
            watchModel();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
