#include "playercards/desktop/DesktopClubBenchmarkMatrix.h"

#include "design/BCKeptColumn.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "playercards/ClubBenchmarkText.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <cmath>
#include <optional>

using ClubBenchmarks::Cell;
using ClubBenchmarks::Column;
using ClubBenchmarks::Group;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::MatrixSection;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;

namespace {

constexpr int kMatrixRowHeight = 40;
constexpr int kMatrixBandHeight = 30;
constexpr int kMatrixColumnWidth = 170;
constexpr int kMatrixNameWidth = 220;
constexpr int kMatrixPadding = 12;
constexpr int kMatrixHeaderHeight = 56;

QFont matrixFont(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

// The matrix's fonts at the text size, and what each text measures in them: the columns are
// fitted to every cell's texts, and painting a cell uses the same measure instead of shaping
// its texts once more to elide and to place them.
class ClubBenchmarkMatrixTexts {
public:
    enum Face { body, strong, band, headline, callout, faces };

    ClubBenchmarkMatrixTexts() { reset(); }

    void reset() {
        m_fonts[body] = BC::Typography::body();
        m_fonts[strong] = matrixFont(m_fonts[body], QFont::DemiBold);
        m_fonts[callout] = BC::Typography::callout();
        m_fonts[band] = matrixFont(m_fonts[callout], QFont::DemiBold);
        m_fonts[headline] = BC::Typography::headline();
        for (int f = 0; f < faces; ++f) {
            m_metrics[f].emplace(m_fonts[f]);
            m_advances[f].clear();
        }
    }
    const QFont& font(Face face) const { return m_fonts[face]; }
    const QFontMetricsF& metrics(Face face) const { return *m_metrics[face]; }
    int height(Face face) const { return QFontMetrics(m_fonts[face]).height(); }
    qreal advance(Face face, const QString& text) const {
        auto found = m_advances[face].constFind(text);
        if (found == m_advances[face].cend())
            found = m_advances[face].insert(text, m_metrics[face]->horizontalAdvance(text));
        return *found;
    }
    // The room between a text and the next (a name and its unit, a value and its mark): a
    // space of the body's font, which grows with the text as the texts do.
    int space() const { return std::max(4, width(body, QStringLiteral(" "))); }
    // The overridden value's dot, grown with the text.
    double dot() const { return BC::scaled(6); }
    // The width `text` takes, rounded up so that text measured to fit is never elided.
    int width(Face face, const QString& text) const { return int(std::ceil(advance(face, text))); }

    // Draws `text` at `x` on the line's baseline and returns the x after it. `x` runs from the
    // line's start: its left, or its right `rightToLeft` (the cell's start then lies at its
    // right, as the table puts the columns).
    int draw(QPainter& p, bool rightToLeft, int x, const QRect& line, const QString& text, Face face,
             const QColor& colour) const {
        p.setFont(m_fonts[face]);
        p.setPen(colour);
        const int available = std::max(line.left() + line.width() - x, 0);
        const qreal whole = advance(face, text);
        const QRect room(rightToLeft ? mirrored(line, x, available) : x, line.top(), available, line.height());
        // Placed here, whatever the painter's direction would make of a leading alignment.
        const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        if (whole <= available) {
            p.drawText(room, align, text);
            return x + qRound(whole);
        }
        const QString shown = QFontMetrics(m_fonts[face]).elidedText(text, Qt::ElideRight, available);
        p.drawText(room, align, shown);
        return x + QFontMetrics(m_fonts[face]).horizontalAdvance(shown);
    }
    // Where a stretch `width` wide at `x` from `line`'s left lies once mirrored within it.
    static int mirrored(const QRect& line, int x, int width) { return line.left() + line.right() + 1 - x - width; }

private:
    QFont m_fonts[faces];
    std::optional<QFontMetricsF> m_metrics[faces];
    mutable QHash<QString, qreal> m_advances[faces];
};

class ClubBenchmarkMatrixDelegate : public QStyledItemDelegate {
public:
    using Texts = ClubBenchmarkMatrixTexts;

    explicit ClubBenchmarkMatrixDelegate(DesktopClubBenchmarkMatrix* matrix)
        : QStyledItemDelegate(matrix), m_matrix(matrix) {}

    Texts& texts() { return m_texts; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const auto kind =
            index.data(ClubBenchmarkMatrixModel::KindRole).value<ClubBenchmarkMatrixModel::Kind>();
        const QRect area = option.rect.adjusted(kMatrixPadding, 0, -kMatrixPadding, 0);
        const bool rightToLeft = option.direction == Qt::RightToLeft;
        const QColor secondary = BC::Desktop::Colors::textSecondary.resolve();
        const QColor text = BC::Desktop::Colors::text.resolve();
        switch (kind) {
        case ClubBenchmarkMatrixModel::Kind::band:
            p->fillRect(option.rect, BC::Desktop::Colors::text.withOpacity(0.04).resolve());
            m_texts.draw(*p, rightToLeft, area.left(), area, index.data().toString(), Texts::band, secondary);
            break;
        case ClubBenchmarkMatrixModel::Kind::message:
            m_texts.draw(*p, rightToLeft, area.left(), area, index.data().toString(), Texts::body, secondary);
            break;
        case ClubBenchmarkMatrixModel::Kind::header: {
            const QStringList parts = index.data(Qt::UserRole).toStringList();
            int x = m_texts.draw(*p, rightToLeft, area.left(), area, parts.value(0), Texts::strong, text);
            if (!parts.value(1).isEmpty())
                m_texts.draw(*p, rightToLeft, x + m_texts.space(), area, parts.value(1), Texts::body, secondary);
            break;
        }
        case ClubBenchmarkMatrixModel::Kind::cell: {
            const auto position = m_matrix->matrixModel()->positionAt(index);
            if (position && position == m_matrix->highlight()) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(option.rect).adjusted(3, 3, -3, -3), 8, 8);
                p->fillPath(shape, BC::Colors::accent.withOpacity(0.12).resolve());
                p->setPen(QPen(BC::Colors::accent.resolve(), 2));
                p->drawPath(shape);
            }
            const QStringList parts = index.data(ClubBenchmarkMatrixModel::TextsRole).toStringList();
            if (parts.size() < 2) {
                m_texts.draw(*p, rightToLeft, area.left(), area, parts.value(0), Texts::body, secondary);
                break;
            }
            int x = m_texts.draw(*p, rightToLeft, area.left(), area, parts[0], Texts::strong, text);
            x += m_texts.space();
            if (index.data(ClubBenchmarkMatrixModel::OverriddenRole).toBool()) {
                p->setPen(Qt::NoPen);
                p->setBrush(BC::Colors::warning.resolve());
                const double dot = m_texts.dot();
                const double left = rightToLeft
                                        ? area.left() + area.right() + 1 - x - dot
                                        : x;
                p->drawEllipse(QRectF(left, area.center().y() - dot / 2, dot, dot));
                x += int(std::ceil(dot)) + m_texts.space();
            }
            m_texts.draw(*p, rightToLeft, x, area, parts[1], Texts::body, secondary);
            break;
        }
        }
        p->restore();
    }

    // The room what paint() draws needs: the columns and rows are fitted to it.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const auto kind =
            index.data(ClubBenchmarkMatrixModel::KindRole).value<ClubBenchmarkMatrixModel::Kind>();
        int width = 0;
        int height =
            std::max(kMatrixRowHeight, std::max(m_texts.height(Texts::body), m_texts.height(Texts::strong)) + 16);
        switch (kind) {
        case ClubBenchmarkMatrixModel::Kind::band:
            width = m_texts.width(Texts::band, index.data().toString());
            height = std::max(kMatrixBandHeight, m_texts.height(Texts::band) + 12);
            break;
        case ClubBenchmarkMatrixModel::Kind::message:
            width = m_texts.width(Texts::body, index.data().toString());
            height = std::max(kMatrixBandHeight, m_texts.height(Texts::body) + 12);
            break;
        case ClubBenchmarkMatrixModel::Kind::header: {
            const QStringList parts = index.data(Qt::UserRole).toStringList();
            width = m_texts.width(Texts::strong, parts.value(0));
            if (!parts.value(1).isEmpty())
                width += m_texts.space() + m_texts.width(Texts::body, parts.value(1));
            break;
        }
        case ClubBenchmarkMatrixModel::Kind::cell: {
            const QStringList parts = index.data(ClubBenchmarkMatrixModel::TextsRole).toStringList();
            if (parts.size() < 2) {
                width = m_texts.width(Texts::body, parts.value(0));
                break;
            }
            width = m_texts.width(Texts::strong, parts[0]) + m_texts.space() +
                    (index.data(ClubBenchmarkMatrixModel::OverriddenRole).toBool()
                         ? int(std::ceil(m_texts.dot())) + m_texts.space()
                         : 0) +
                    m_texts.width(Texts::body, parts[1]);
            break;
        }
        }
        return {width + 2 * kMatrixPadding, height};
    }

private:
    DesktopClubBenchmarkMatrix* m_matrix;
    Texts m_texts;
};

// Group headers: the group's name over its teams.
class ClubBenchmarkMatrixHeader : public QHeaderView {
public:
    using Texts = ClubBenchmarkMatrixTexts;

    ClubBenchmarkMatrixHeader(const Texts& texts, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), m_texts(texts) {}

    // The width a section's texts need.
    int textWidth(const QStringList& lines) const {
        if (lines.size() < 2)
            return m_texts.width(Texts::band, lines.value(0)) + 2 * kMatrixPadding;
        return std::max(m_texts.width(Texts::headline, lines[0]), m_texts.width(Texts::callout, lines[1])) +
               2 * kMatrixPadding;
    }
    // The height the two lines need: each half of the area holds its line.
    int textHeight() const {
        const int line = std::max(m_texts.height(Texts::headline), m_texts.height(Texts::callout));
        return std::max(kMatrixHeaderHeight, 2 * line + 12);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        p->save();
        // Everything a section draws lies in it. Clipped there, the raster engine blends the
        // separator's pixels in place; unclipped, it hands a line's spans to its thread pool
        // and waits for them, which costs more than the line.
        p->setClipRect(rect, Qt::IntersectClip);
        p->fillRect(rect, BC::Desktop::Colors::window.resolve());
        p->setPen(BC::Desktop::Colors::separator.resolve());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QStringList lines =
            model()->headerData(logicalIndex, Qt::Horizontal, Qt::UserRole).toStringList();
        const QRect area = rect.adjusted(kMatrixPadding, 6, -kMatrixPadding, -6);
        const bool rightToLeft = isRightToLeft();
        const QColor secondary = BC::Desktop::Colors::textSecondary.resolve();
        if (lines.size() < 2) {
            m_texts.draw(*p, rightToLeft, area.left(), area, lines.value(0), Texts::band, secondary);
        } else {
            const QRect top(area.left(), area.top(), area.width(), area.height() / 2);
            const QRect bottom(area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2);
            m_texts.draw(*p, rightToLeft, area.left(), top, lines[0], Texts::headline, BC::Desktop::Colors::text.resolve());
            m_texts.draw(*p, rightToLeft, area.left(), bottom, lines[1], Texts::callout, secondary);
        }
        p->restore();
    }

private:
    const Texts& m_texts;
};

} // namespace

ClubBenchmarkMatrixModel::ClubBenchmarkMatrixModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClubBenchmarkMatrixModel::setMatrix(Matrix matrix, QString noRowsText) {
    beginResetModel();
    m_matrix = std::move(matrix);
    m_noRowsText = std::move(noRowsText);
    m_lines.clear();
    if (m_matrix.sections.isEmpty())
        m_lines.append({Kind::message, {}, {}, {}});
    for (const MatrixSection& section : m_matrix.sections) {
        m_lines.append({Kind::band, section.section, {}, {}});
        for (const Row& row : section.rows) {
            Line line{Kind::cell, section.section, row, {}};
            line.texts.reserve(row.cells.size());
            for (const std::optional<Cell>& cell : row.cells)
                line.texts.append(cell ? QStringList{ClubBenchmarkText::bareValue(cell->benchmark.target,
                                                                                  cell->benchmark.unit),
                                                     QStringLiteral("from ") +
                                                         ClubBenchmarkText::bareValue(cell->benchmark.floor,
                                                                                      cell->benchmark.unit)}
                                       : QStringList{QStringLiteral("Not tracked")});
            m_lines.append(std::move(line));
        }
    }
    endResetModel();
}

QModelIndex ClubBenchmarkMatrixModel::indexOf(const Position& position) const {
    if (position.column < 0 || position.column >= m_matrix.columns.size())
        return {};
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::cell && m_lines[i].row.key == position.rowKey)
            return index(i, int(position.column) + 1);
    return {};
}

QModelIndex ClubBenchmarkMatrixModel::indexOfIdentifier(const QString& identifier) const {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            if (index(r, c).data(IdentifierRole).toString() == identifier)
                return index(r, c);
    return {};
}

std::optional<Position> ClubBenchmarkMatrixModel::positionAt(const QModelIndex& index) const {
    if (!index.isValid() || index.column() < 1 || index.row() >= m_lines.size() ||
        m_lines[index.row()].kind != Kind::cell)
        return std::nullopt;
    return Position{m_lines[index.row()].row.key, index.column() - 1};
}

QList<int> ClubBenchmarkMatrixModel::spannedRows() const {
    QList<int> rows;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind != Kind::cell)
            rows.append(i);
    return rows;
}

int ClubBenchmarkMatrixModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ClubBenchmarkMatrixModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_matrix.columns.size()) + 1;
}

QVariant ClubBenchmarkMatrixModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line& line = m_lines[index.row()];
    const int column = index.column() - 1;
    Kind kind = line.kind;
    if (kind == Kind::cell && column < 0)
        kind = Kind::header;
    if (role == KindRole)
        return QVariant::fromValue(kind);
    switch (kind) {
    case Kind::band:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return PlayerCards::title(line.section);
        return {};
    case Kind::message:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_noRowsText;
        return {};
    case Kind::header:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return line.row.unit.isEmpty() ? line.row.name : line.row.name + u' ' + line.row.unit;
        if (role == Qt::UserRole)
            return QStringList{line.row.name, line.row.unit};
        return {};
    case Kind::cell:
        break;
    }
    const Column& group = m_matrix.columns[column];
    const std::optional<Cell>& cell = line.row.cells.value(column);
    switch (role) {
    case Qt::DisplayRole:
        return line.texts.value(column).join(u' ');
    case TextsRole:
        return line.texts.value(column);
    case OverriddenRole:
        return cell && cell->overridden;
    case Qt::AccessibleTextRole:
        return ClubBenchmarkText::cellLabel(line.row, group.name, cell);
    case IdentifierRole:
        return QStringLiteral("club-benchmark-cell-") + line.row.key + u'-' + group.id;
    case RowKeyRole:
        return line.row.key;
    case CellRole:
        return cell ? QVariant::fromValue(*cell) : QVariant();
    default:
        return {};
    }
}

QVariant ClubBenchmarkMatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (section == 0) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("Benchmark");
        if (role == Qt::UserRole)
            return QStringList{QStringLiteral("Benchmark")};
        return {};
    }
    if (section - 1 >= m_matrix.columns.size())
        return {};
    const Column& column = m_matrix.columns[section - 1];
    const QString teams =
        column.teamNames.isEmpty() ? QStringLiteral("No teams") : column.teamNames.join(QStringLiteral(", "));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return column.name + QStringLiteral(", ") + teams;
    if (role == Qt::UserRole)
        return QStringList{column.name, teams};
    return {};
}

Qt::ItemFlags ClubBenchmarkMatrixModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

DesktopClubBenchmarkMatrix::DesktopClubBenchmarkMatrix(QWidget* parent)
    : QTableView(parent), m_model(new ClubBenchmarkMatrixModel(this)) {
    setObjectName(QStringLiteral("club-benchmarks-matrix"));
    setAccessibleName(tr("Club benchmarks"));
    setModel(m_model);
    auto* delegate = new ClubBenchmarkMatrixDelegate(this);
    setItemDelegate(delegate);
    setHorizontalHeader(new ClubBenchmarkMatrixHeader(delegate->texts(), this));
    horizontalHeader()->setMinimumSectionSize(150);
    horizontalHeader()->setDefaultSectionSize(kMatrixColumnWidth);
    horizontalHeader()->setFixedHeight(kMatrixHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kMatrixRowHeight);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's current cell is the ringed one (setHighlight), which assistive technologies
    // read as focused; it scrolls only where the highlight asks to be revealed.
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    // No grid and no frame, as every table of the program.
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No style sheet: it would pin the table to the palette it was polished with, leaving a
    // light background under text that follows the appearance.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { fitToText(); });
    // The Benchmarks' names stay in place while the groups scroll sideways.
    BCKeptColumn::keep(this, 1);
}

void DesktopClubBenchmarkMatrix::setMatrix(Matrix matrix, const QString& noRowsText) {
    clearSpans();
    m_model->setMatrix(std::move(matrix), noRowsText);
    for (const int row : m_model->spannedRows())
        if (m_model->columnCount() > 1)
            setSpan(row, 0, 1, m_model->columnCount());
    fitToText();
}

void DesktopClubBenchmarkMatrix::fitToText() {
    // The normal size's widths and heights, grown where the text size needs more.
    auto* delegate = static_cast<ClubBenchmarkMatrixDelegate*>(itemDelegate());
    auto* header = static_cast<ClubBenchmarkMatrixHeader*>(horizontalHeader());
    delegate->texts().reset();
    const int columns = m_model->columnCount();
    const int rows = m_model->rowCount();
    QList<int> widths(columns, kMatrixColumnWidth);
    if (columns > 0)
        widths[0] = kMatrixNameWidth;
    for (int c = 0; c < columns; ++c)
        widths[c] = std::max(
            widths[c], header->textWidth(m_model->headerData(c, Qt::Horizontal, Qt::UserRole).toStringList()));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QList<int> spanned = m_model->spannedRows();
    int cellHeight = kMatrixRowHeight;
    int bandHeight = kMatrixBandHeight;
    for (int r = 0; r < rows; ++r) {
        const bool band = spanned.contains(r);
        for (int c = 0; c < (band ? 1 : columns); ++c) {
            const QSize needs = delegate->sizeHint(option, m_model->index(r, c));
            if (band) {
                bandHeight = std::max(bandHeight, needs.height());
            } else {
                widths[c] = std::max(widths[c], needs.width());
                cellHeight = std::max(cellHeight, needs.height());
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, widths[c]);
    verticalHeader()->setMinimumSectionSize(std::min(verticalHeader()->minimumSectionSize(), bandHeight));
    verticalHeader()->setDefaultSectionSize(cellHeight);
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, spanned.contains(r) ? bandHeight : cellHeight);
    header->setFixedHeight(header->textHeight());
}

void DesktopClubBenchmarkMatrix::setHighlight(std::optional<Position> position, bool reveal) {
    const QModelIndex before = m_highlight ? m_model->indexOf(*m_highlight) : QModelIndex();
    m_highlight = std::move(position);
    const QModelIndex after = m_highlight ? m_model->indexOf(*m_highlight) : QModelIndex();
    selectionModel()->setCurrentIndex(after, QItemSelectionModel::NoUpdate);
    if (before.isValid())
        viewport()->update(visualRect(before));
    if (after.isValid()) {
        viewport()->update(visualRect(after));
        if (reveal)
            scrollTo(after);
    }
}

QRect DesktopClubBenchmarkMatrix::cellRect(const Position& position) const {
    const QModelIndex index = m_model->indexOf(position);
    return index.isValid() ? visualRect(index) : QRect();
}

void DesktopClubBenchmarkMatrix::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (keyHandler && keyHandler(event->key(), event->modifiers())) {
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void DesktopClubBenchmarkMatrix::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (const auto position = m_model->positionAt(indexAt(event->position().toPoint())))
        emit cellChosen(*position);
    event->accept();
}
