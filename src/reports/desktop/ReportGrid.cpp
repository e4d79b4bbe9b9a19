/*
 * Turns a table model of fixed-width cells into a painted widget whose numbers can be opened by
 * mouse, keyboard or assistive technology. Free functions first adapt a model by scaling its
 * widths or narrowing its names. The view then derives its geometry from the model: line tops and
 * heights are cached, while cell rectangles are summed from the widths on request. Painting, hit
 * testing and tooltips share those rectangles, and one rule, opens(), decides what counts as
 * openable. Whatever changes the model or the text size must clear the cached tops and heights
 * before the next layout.
 */
#include "reports/desktop/ReportGrid.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "reports/desktop/ReportGridAccessible.h"

#include <QAccessible>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <array>
#include <cmath>

using namespace ReportGrid;

namespace {

constexpr double kHeaderPadding = 8;
constexpr double kHeaderSpacing = 4;
constexpr double kFootnotePadding = 8;
constexpr double kFootnoteSide = 14;

QFont gridFont(Weight weight) {
    QFont font = BC::Typography::callout();
    font.setWeight(weight == Weight::bold ? QFont::Bold : weight == Weight::semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont headerFont() {
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// One pixel smaller than the caption but not under 8, so a badge stays readable: a caption of 11
// gives 10, one of 8 stays at 8.
QFont badgeFont() {
    QFont font = BC::Typography::caption();
    font.setPixelSize(std::max(8, font.pixelSize() - 1));
    font.setWeight(QFont::Bold);
    return font;
}

// The switch has no default, so a compiler can warn when a new tone lacks a case; the return after
// it covers a value outside the enum. The reference points at the token itself, and the colour for
// the widget is resolved later by BCKit::color.
const BCColor& toneToken(Tone tone) {
    switch (tone) {
    case Tone::ink: return BC::Colors::ink;
    case Tone::secondary: return BC::Desktop::Colors::textSecondary;
    case Tone::tertiary: return BC::Desktop::Colors::textTertiary;
    case Tone::subtle: return BC::Colors::subtle;
    case Tone::success: return BC::Colors::success;
    case Tone::danger: return BC::Colors::danger;
    case Tone::warning: return BC::Colors::warning;
    }
    return BC::Colors::ink;
}

double rowWidth(const QList<Value>& values) {
    double width = 0;
    for (const Value& value : values)
        width += value.width;
    return width;
}

Qt::Alignment alignment(Align align) {
    switch (align) {
    case Align::leading: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::trailing: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::center: break;
    }
    return Qt::AlignHCenter | Qt::AlignVCenter;
}

} // namespace

namespace ReportGrid {

// Works on its own copy of the model. Each width is rounded by itself, so cell edges stay on whole
// points instead of drifting by fractions along a row.
Model scaledToText(Model model, double factor) {
    if (factor == 1)
        return model;
    const auto scale = [factor](Value& value) {
        value.width = std::round(value.width * factor);
        value.leadingPadding = std::round(value.leadingPadding * factor);
    };
    for (auto& row : model.header)
        for (Value& value : row)
            scale(value);
    for (Line& line : model.lines) {
        for (Value& value : line.values)
            scale(value);
        line.minHeight = std::round(line.minHeight * factor);
    }
    // Rounded apart from the cells, so it can differ slightly from their sum: three cells of 33 at
    // a factor of 1.25 become 41 each, 123 together, while a fixed width of 99 becomes 124.
    model.fixedWidth = std::round(model.fixedWidth * factor);
    return model;
}

double contentWidth(const Model& model) {
    // A fixed width wins even over rows that are wider; the rows are measured only when it is 0.
    if (model.fixedWidth > 0)
        return model.fixedWidth;
    double width = 0;
    for (const auto& row : model.header)
        width = std::max(width, rowWidth(row));
    for (const Line& line : model.lines)
        width = std::max(width, rowWidth(line.values));
    return width;
}

// Only the first line is examined, so its alignment decides the column for the whole model. The
// result is an index into the values, not a position in points.
std::optional<qsizetype> namesColumn(const Model& model) {
    if (model.lines.isEmpty())
        return std::nullopt;
    const QList<Value>& first = model.lines.constFirst().values;
    for (qsizetype at = 0; at < first.size(); ++at)
        if (first.at(at).align == Align::leading)
            return at;
    return std::nullopt;
}

// Stops at the end of the first line, so a column past it gives the full width of that line rather
// than an invalid access.
double widthBefore(const Model& model, qsizetype column) {
    if (model.lines.isEmpty())
        return 0;
    const QList<Value>& first = model.lines.constFirst().values;
    double width = 0;
    for (qsizetype i = 0; i < column && i < first.size(); ++i)
        width += first.at(i).width;
    return width;
}

Model withNamesAtMost(Model model, double most, double least) {
    const std::optional<qsizetype> found = namesColumn(model);
    if (!found)
        return model;
    const qsizetype name = *found;
    const double start = widthBefore(model, name);
    const double width = model.lines.constFirst().values.at(name).width;
    // The larger of the two limits holds, and rounding the cut down keeps the column from falling
    // below it. With a width of 180, most 120 and least 80 the cut is 60; with least 140 it is 40.
    // A column already within the limit gives zero or less and the model is returned unchanged.
    const double cut = std::floor(width - std::max(most, least));
    if (cut <= 0)
        return model;
    // A line that is shorter, or that has another alignment at this index, keeps its widths.
    for (Line& line : model.lines)
        if (name < line.values.size() && line.values.at(name).align == Align::leading)
            line.values[name].width -= cut;
    // A header cell that covers the names' column narrows with it.
    for (QList<Value>& row : model.header) {
        // The running position uses the widths from before the cut, because the names' start and
        // width were also measured then. For names from 30 to 210 a header cell from 0 to 210
        // matches; the half point on both sides absorbs fractions in the sums. One cell per row is
        // narrowed, then the row is done.
        double x = 0;
        for (Value& value : row) {
            const double left = x;
            x += value.width;
            if (left <= start + 0.5 && x >= start + width - 0.5) {
                value.width -= cut;
                break;
            }
        }
    }
    // Without this the grid would keep its old total width and the room taken from the names would
    // turn into a blank strip.
    if (model.fixedWidth > 0)
        model.fixedWidth -= cut;
    return model;
}

// The one test behind clicks, keys, the pointer shape, underlines and accessible actions, so these
// agree on what opens. It compares the displayed text, so a change in how zero or a missing value
// is written has to be made here too.
bool opens(const QString& text, const std::optional<Report::Cell>& cell, bool hasAction) {
    static const QString zeroPercent = QStringLiteral("0%");
    static const QString dash = QString(QChar(0x2013));
    return cell && hasAction && text != QLatin1String("0") && text != zeroPercent && text != dash;
}

QString showTooltip(const Report::Cell& cell) {
    return QStringLiteral("Show ") + cell.title;
}

QPainterPath fillCard(QPainter& painter, const QWidget* widget, const BCColor& fill) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Moved in by half a point so that the line of width 1 drawn later along the same path covers
    // whole pixels instead of straddling two.
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, BCKit::color(widget, fill));
    return shape;
}

void strokeCard(QPainter& painter, const QWidget* widget, const QPainterPath& shape) {
    painter.setPen(QPen(BCKit::color(widget, BC::Colors::line), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace ReportGrid

ReportGridView::ReportGridView(Model model, OpenCell openCell, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_openCell(std::move(openCell)) {
    // Reads the member, since the parameter has already been moved from.
    setObjectName(m_model.identifier);
    // Naming makes Qt's interface at once: a grid without a name of its own leaves it to its traits.
    if (!m_model.name.isEmpty())
        setAccessibleName(m_model.name);
    // Without tracking, move events arrive only while a button is held, and the pointing hand
    // would not appear on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    takeFocusWhereItOpens();
    ReportGridAccessibility::install();
    // The lines' heights follow the text size as it changes.
    BCKit::onTypeSizeChanged(this, [this] {
        // An emptied list no longer matches the number of lines, which makes layoutLines() measure
        // again with the new fonts. updateGeometry() then has the surrounding layout ask for the
        // new size hint.
        m_tops.clear();
        m_heights.clear();
        updateGeometry();
        update();
    });
}

// Depends on both the model and the open action, so it runs once they are set and again after a
// model change. A grid with nothing to open is skipped by Tab.
void ReportGridView::takeFocusWhereItOpens() {
    setFocusPolicy(openableCells().isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

// The order is line by line and left to right within a line. The keyboard code relies on it: Left
// and Right are steps in this list, Home and End its two ends.
QList<std::pair<int, int>> ReportGridView::openableCells() const {
    QList<std::pair<int, int>> cells;
    const bool hasAction = bool(m_openCell);
    for (int l = 0; l < m_model.lines.size(); ++l)
        for (int c = 0; c < m_model.lines.at(l).values.size(); ++c)
            if (opens(m_model.lines.at(l).values.at(c).text, m_model.lines.at(l).values.at(c).cell, hasAction))
                cells.append({l, c});
    return cells;
}

ReportGridView::~ReportGridView() {
    dropAccessibleChildren();
}

void ReportGridView::dropAccessibleChildren() {
    // The member is emptied before the interfaces are deleted, so a call that comes back here
    // meanwhile finds no id to delete twice. Iterating a QHash yields its values, which are the
    // registered ids.
    const auto ids = std::exchange(m_accessibleIDs, {});
    for (const unsigned id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

void ReportGridView::setModel(Model model) {
    // An equal model keeps the layout, the accessible children and the keyboard position, and
    // causes no repaint.
    if (model == m_model)
        return;
    // The children stand for lines and columns of the old model, so they go before it is replaced.
    dropAccessibleChildren();
    m_model = std::move(model);
    m_tops.clear();
    m_heights.clear();
    setObjectName(m_model.identifier);
    // Naming makes Qt's interface at once: a grid without a name of its own leaves it to its traits.
    if (!m_model.name.isEmpty())
        setAccessibleName(m_model.name);
    if (m_keyboardCell && !openableCells().contains(*m_keyboardCell))
        m_keyboardCell.reset();
    takeFocusWhereItOpens();
    updateGeometry();
    update();
    // Assistive technologies read the lines again.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

double ReportGridView::contentWidth() const {
    return ReportGrid::contentWidth(m_model);
}

double ReportGridView::headerRowHeight() const {
    return std::ceil(QFontMetricsF(headerFont()).height());
}

double ReportGridView::headerHeight() const {
    if (m_model.header.isEmpty())
        return 0;
    const qsizetype rows = m_model.header.size();
    // Two rows of 16 give 16 for the padding, 32 for the rows, 4 for the gap and 1 for the
    // divider, 53 in all. An empty header has no divider either.
    return 2 * kHeaderPadding + rows * headerRowHeight() + (rows - 1) * kHeaderSpacing + 1; // and the divider
}

// The line must be a valid index, as at() does not check it in release builds. Calling
// layoutLines() first lets a caller ask in any order.
double ReportGridView::lineHeight(int line) const {
    layoutLines();
    return m_heights.at(line);
}

double ReportGridView::lineTop(int line) const {
    layoutLines();
    return m_tops.at(line);
}

// The tops and heights of the lines, worked out once per model: a line with a divider
// before it starts one point lower.
void ReportGridView::layoutLines() const {
    // The count is the only sign that the cache is current. A new model with as many lines would
    // pass unnoticed, hence the explicit clearing in setModel().
    if (m_tops.size() == m_model.lines.size())
        return;
    // Measured with the bold font for every line, so a line's height does not depend on the
    // weights in it. A text height of 17 gives 25, and a least height of 28 then wins; a text
    // height of 26 gives 34.
    const double text = std::ceil(QFontMetricsF(gridFont(Weight::bold)).height()) + 8;
    m_tops.clear();
    m_heights.clear();
    double top = headerHeight();
    for (const Line& line : m_model.lines) {
        // The extra point lies between the lines and belongs to neither height. After a line at 53
        // with a height of 28, the next starts at 81, or at 82 with a divider, which is painted at
        // 81.
        top += line.dividerBefore ? 1 : 0;
        const double height = std::max(line.minHeight, text);
        m_tops.append(top);
        m_heights.append(height);
        top += height;
    }
}

double ReportGridView::footnoteHeight() const {
    if (m_model.footnote.isEmpty())
        return 0;
    const QFontMetricsF metrics(BC::Typography::caption());
    // The height of 1e6 is in effect no limit, so only the width causes wrapping. The result adds
    // the padding above and below and one point for the divider.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, contentWidth() - 2 * kFootnoteSide, 1e6),
                                               Qt::TextWordWrap, m_model.footnote);
    return std::ceil(bounds.height()) + 2 * kFootnotePadding + 1;
}

QSize ReportGridView::sizeHint() const {
    layoutLines();
    // The last line's bottom already includes the header and the dividers; without lines the
    // header alone counts.
    double height = m_tops.isEmpty() ? headerHeight() : m_tops.last() + m_heights.last();
    height += footnoteHeight();
    return QSize(int(std::ceil(contentWidth())), int(std::ceil(height)));
}

QRectF ReportGridView::headerRect(int row, int column) const {
    if (row < 0 || row >= m_model.header.size() || column < 0 || column >= m_model.header.at(row).size())
        return {};
    double x = 0;
    for (int i = 0; i < column; ++i)
        x += m_model.header.at(row).at(i).width;
    // With rows of 16 the first starts at 8 and the second at 28. An index out of range gives an
    // empty rectangle, which contains no point.
    const double y = kHeaderPadding + row * (headerRowHeight() + kHeaderSpacing);
    return QRectF(x, y, m_model.header.at(row).at(column).width, headerRowHeight());
}

QRectF ReportGridView::valueRect(int line, int column) const {
    if (line < 0 || line >= m_model.lines.size() || column < 0 || column >= m_model.lines.at(line).values.size())
        return {};
    const auto& values = m_model.lines.at(line).values;
    double x = 0;
    for (int i = 0; i < column; ++i)
        x += values.at(i).width;
    return QRectF(x, lineTop(line), values.at(column).width, lineHeight(line));
}

// The box around the text alone, 4 larger than the text in both directions, so the blank part of a
// wide cell does not react. In a line from 53 with a height of 28, text 17 high gets a label from
// 56.5 to 77.5. Both indices must be valid here.
QRectF ReportGridView::labelRect(int line, int column) const {
    const Value& value = m_model.lines.at(line).values.at(column);
    const QRectF cellRect = valueRect(line, column);
    const QFontMetricsF metrics(gridFont(value.weight));
    const double textWidth = std::ceil(metrics.horizontalAdvance(value.text)) + 4;
    QRectF label(0, cellRect.top() + (cellRect.height() - metrics.height()) / 2 - 2, textWidth, metrics.height() + 4);
    switch (value.align) {
    case Align::leading: label.moveLeft(cellRect.left() + value.leadingPadding); break;
    case Align::trailing: label.moveRight(cellRect.right()); break;
    case Align::center: label.moveLeft(cellRect.center().x() - textWidth / 2); break;
    }
    return label;
}

std::optional<std::pair<int, int>> ReportGridView::openableAt(const QPointF& point) const {
    // The hit area is the whole label rectangle.
    for (const auto& [l, c] : openableCells())
        if (labelRect(l, c).contains(point))
            return std::pair{l, c};
    return std::nullopt;
}

void ReportGridView::keyPressEvent(QKeyEvent* event) {
    const QList<std::pair<int, int>> cells = openableCells();
    // Combinations with Control, Alt or Meta are passed on, so shortcuts still reach the widgets
    // around the grid.
    if (cells.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qsizetype at = m_keyboardCell ? cells.indexOf(*m_keyboardCell) : -1;
    std::optional<std::pair<int, int>> next;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Nothing is chosen yet, so the key falls through to the base class below instead of being
        // swallowed.
        if (at < 0)
            break;
        open(m_keyboardCell->first, m_keyboardCell->second);
        return;
    case Qt::Key_Home:
        next = cells.first();
        break;
    case Qt::Key_End:
        next = cells.last();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The first arrow press lands on the first number. After that the index is clamped and
        // does not wrap: with five numbers, Right on index 4 stays at 4.
        next = at < 0 ? cells.first()
                      : cells.at(std::clamp<qsizetype>(at + (event->key() == Qt::Key_Right ? 1 : -1), 0, cells.size() - 1));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (at < 0) {
            next = cells.first();
            break;
        }
        // The nearest number along the line in the next line above or below that has any.
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const double x = labelRect(m_keyboardCell->first, m_keyboardCell->second).center().x();
        // Lines without an openable number are passed over, and the search ends at the first line
        // that has one. There the smallest distance between label centres wins: from a centre at
        // 100, one at 80 beats one at 130. On a tie the left one stays, as the comparison is
        // strict.
        for (int l = m_keyboardCell->first + step; l >= 0 && l < m_model.lines.size() && !next; l += step)
            for (const auto& cell : cells)
                if (cell.first == l && (!next || std::abs(labelRect(l, cell.second).center().x() - x) <
                                                     std::abs(labelRect(l, next->second).center().x() - x)))
                    next = cell;
        if (!next)
            return; // at the first or last line
        break;
    }
    default:
        break;
    }
    if (!next) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_keyboardCell = next;
    update();
    // A grid wider or taller than its page is scrolled to the number.
    const QRect shown = labelRect(next->first, next->second).toAlignedRect();
    // The innermost scroll area that holds the grid is used. The ancestor check is also what
    // mapTo() needs, since it maps only to a parent of this widget. Half the label's size plus 16
    // as margins brings the whole number into view, not just its centre.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(this)) {
            const QPoint centre = mapTo(area->widget(), shown.center());
            area->ensureVisible(centre.x(), centre.y(), shown.width() / 2 + 16, shown.height() / 2 + 16);
            break;
        }
    // The widget keeps the real focus while the keyboard moves inside it, so Qt reports nothing by
    // itself; the child has to be announced explicitly.
    if (QAccessible::isActive())
        if (QAccessibleInterface* child = accessibleChild(next->first, next->second)) {
            QAccessibleEvent focused(child, QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        }
}

bool ReportGridView::open(int line, int column) {
    if (line < 0 || line >= m_model.lines.size() || column < 0 || column >= m_model.lines.at(line).values.size())
        return false;
    const Value& value = m_model.lines.at(line).values.at(column);
    if (!opens(value.text, value.cell, bool(m_openCell)))
        return false;
    const Report::Cell cell = *value.cell; // the action may replace this view's model
    // Once this returns, `value` may refer to a line that no longer exists, so nothing reads it
    // afterwards.
    m_openCell(cell);
    return true;
}

void ReportGridView::mouseMoveEvent(QMouseEvent* event) {
    setCursor(openableAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void ReportGridView::mouseReleaseEvent(QMouseEvent* event) {
    // Opening happens on release of the left button. Other buttons, and releases beside a number,
    // go on to the base class.
    if (event->button() == Qt::LeftButton)
        if (const auto hit = openableAt(event->position())) {
            open(hit->first, hit->second);
            return;
        }
    QWidget::mouseReleaseEvent(event);
}

bool ReportGridView::event(QEvent* event) {
    BCInnerFocusRing::follow(this, event);
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF point = help->pos();
        QString tip;
        if (const auto hit = openableAt(point)) {
            // The cell can be dereferenced without a check because openableAt() reports only
            // values that passed opens(), which requires one.
            tip = showTooltip(*m_model.lines.at(hit->first).values.at(hit->second).cell);
        } else {
            for (int r = 0; r < m_model.header.size() && tip.isEmpty(); ++r)
                for (int c = 0; c < m_model.header.at(r).size(); ++c)
                    if (headerRect(r, c).contains(point)) {
                        tip = m_model.header.at(r).at(c).tooltip;
                        break;
                    }
        }
        // Hiding is explicit so that the tip of the previous cell does not linger over a spot
        // without one. The event counts as handled either way.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void ReportGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPainterPath shape = m_model.bare ? QPainterPath() : fillCard(painter, this, BC::Colors::surface);
    // The clip keeps bands and dividers inside the rounded corners. It is undone before the border
    // is stroked, as half of that line lies outside the path and would be cut off.
    painter.save();
    if (!m_model.bare)
        painter.setClipPath(shape);
    const QColor line = BCKit::color(this, BC::Colors::line);
    const bool hasAction = bool(m_openCell);

    // Header.
    painter.setFont(headerFont());
    painter.setPen(BCKit::color(this, BC::Desktop::Colors::textSecondary));
    for (int r = 0; r < m_model.header.size(); ++r)
        for (int c = 0; c < m_model.header.at(r).size(); ++c) {
            const Value& value = m_model.header.at(r).at(c);
            const QRectF box = headerRect(r, c).adjusted(value.leadingPadding, 0, 0, 0);
            // A leading title over names that gave up room ends in "…" as they do.
            const QString text = value.align == Align::leading
                                     ? painter.fontMetrics().elidedText(value.text, Qt::ElideRight,
                                                                        int(std::max(0.0, box.width() - 2)))
                                     : value.text;
            painter.drawText(box, int(alignment(value.align)), text);
        }
    if (!m_model.header.isEmpty())
        painter.fillRect(QRectF(0, headerHeight() - 1, width(), 1), line);

    // Lines.
    const QColor inset = [&] {
        QColor c = BCKit::color(this, BC::Colors::inset);
        c.setAlphaF(c.alphaF() * 0.55);
        return c;
    }();
    // Indexed by the numeric value of Weight, so the order must match the enum. Fonts and metrics
    // are built once per paint rather than for each cell.
    const std::array<QFont, 3> fonts{gridFont(Weight::regular), gridFont(Weight::semibold), gridFont(Weight::bold)};
    const std::array<QFontMetricsF, 3> metricsOf{QFontMetricsF(fonts[0]), QFontMetricsF(fonts[1]),
                                                 QFontMetricsF(fonts[2])};
    const QRectF dirty = event->rect();
    for (int l = 0; l < m_model.lines.size(); ++l) {
        const Line& shown = m_model.lines.at(l);
        const double top = lineTop(l);
        if (top > dirty.bottom() || top + lineHeight(l) < dirty.top())
            continue; // outside what is being painted
        if (shown.dividerBefore)
            painter.fillRect(QRectF(0, top - 1, width(), 1), line);
        if (shown.shaded)
            painter.fillRect(QRectF(0, top, width(), lineHeight(l)), inset);
        // Painted after the shading, so on a line that is both, the selection lies on top.
        if (shown.selected)
            painter.fillRect(QRectF(0, top, width(), lineHeight(l)), BCKit::color(this, BC::Colors::selected));
        for (int c = 0; c < shown.values.size(); ++c) {
            const Value& value = shown.values.at(c);
            const QRectF box = valueRect(l, c).adjusted(value.leadingPadding, 0, 0, 0);
            const QFont& font = fonts[int(value.weight)];
            painter.setFont(font);
            const QFontMetricsF& metrics = metricsOf[int(value.weight)];
            QString text = value.text;
            double badgeWidth = 0;
            if (!value.badge.isEmpty())
                badgeWidth = 6 + QFontMetricsF(badgeFont()).horizontalAdvance(value.badge);
            // Only leading texts are shortened; the others are drawn at full length. In a box of
            // 120 with a badge taking 20, the text gets 98.
            if (value.align == Align::leading)
                text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, box.width() - badgeWidth - 2));
            painter.setPen(BCKit::color(this, toneToken(value.tone)));
            painter.drawText(box, int(alignment(value.align)), text);
            if (!value.badge.isEmpty()) {
                painter.setFont(badgeFont());
                painter.setPen(BCKit::color(this, BC::Desktop::Colors::textTertiary));
                // Measured from the text as shortened, so the badge follows directly after what is
                // visible.
                const double x = box.left() + metrics.horizontalAdvance(text) + 6;
                painter.drawText(QRectF(x, box.top(), badgeWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                                 value.badge);
            }
            if (opens(value.text, value.cell, hasAction)) {
                // A dotted underline marks a number that opens its touches.
                const double textWidth = metrics.horizontalAdvance(value.text);
                double x = box.left();
                if (value.align == Align::center)
                    x = box.center().x() - textWidth / 2;
                else if (value.align == Align::trailing)
                    x = box.right() - textWidth;
                // Half the ascent below the middle is roughly the baseline of centred text, and 2
                // more clears it: a centre at 67 and an ascent of 14 put the line at 76.
                const double y = box.center().y() + metrics.ascent() / 2 + 2;
                QPen pen(BCKit::color(this, BC::Colors::subtle), 1, Qt::DotLine);
                painter.setPen(pen);
                painter.drawLine(QPointF(x, y), QPointF(x + textWidth, y));
            }
        }
    }

    if (!m_model.footnote.isEmpty()) {
        // Placed from the bottom edge upwards: one point of divider, the padding, the text and the
        // padding again, the same parts footnoteHeight() adds up.
        const double top = height() - footnoteHeight();
        painter.fillRect(QRectF(0, top, width(), 1), line);
        painter.setFont(BC::Typography::caption());
        painter.setPen(BCKit::color(this, BC::Desktop::Colors::textSecondary));
        painter.drawText(QRectF(kFootnoteSide, top + 1 + kFootnotePadding, width() - 2 * kFootnoteSide,
                                footnoteHeight() - 1 - 2 * kFootnotePadding),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_model.footnote);
    }
    painter.restore();
    if (!m_model.bare)
        strokeCard(painter, this, shape);
    BCInnerFocusRing::paint(painter, this, m_model.bare ? 4 : 11);
    if (hasFocus()) {
        // And round the number the keyboard is on.
        const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme(this));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        if (m_keyboardCell) {
            painter.setPen(QPen(ring, 2));
            painter.drawPath(BC::roundedRect(labelRect(m_keyboardCell->first, m_keyboardCell->second).adjusted(-2, -1, 2, 1), 4));
        }
    }
}

QString ReportGridView::columnTitle(int line, int column) const {
    const QRectF cell = valueRect(line, column);
    if (cell.isEmpty())
        return {};
    // Searched from the bottom row up, so the most specific title wins over a group title above
    // it. The right edge is excluded, which gives a centre lying exactly on a border to the cell
    // on its right. An empty title in the matching cell is returned as it is, without trying the
    // row above.
    for (qsizetype r = m_model.header.size() - 1; r >= 0; --r)
        for (int c = 0; c < m_model.header.at(r).size(); ++c) {
            const QRectF box = headerRect(int(r), c);
            if (box.left() <= cell.center().x() && cell.center().x() < box.right())
                return m_model.header.at(r).at(c).text;
        }
    return {};
}

QString ReportGridView::lineAccessibleText(int line) const {
    if (line < 0 || line >= m_model.lines.size())
        return {};
    const Line& shown = m_model.lines.at(line);
    if (!shown.accessibleText.isEmpty())
        return shown.accessibleText;
    // Without a text of its own a line is read as its non-empty values in order, such as "7, Ana,
    // 12".
    QStringList texts;
    for (const Value& value : shown.values)
        if (!value.text.isEmpty())
            texts.append(value.text);
    return texts.join(QStringLiteral(", "));
}

// The number in each pair is the value's column, which open() takes together with the line; it is
// not the position in this list, since values that do not open are skipped. A column titled
// "Kills" and a cell titled "Ana" give "Show Kills: Ana", and without a column title "Show Ana".
QList<std::pair<QString, int>> ReportGridView::lineActions(int line) const {
    QList<std::pair<QString, int>> actions;
    if (line < 0 || line >= m_model.lines.size())
        return actions;
    const auto& values = m_model.lines.at(line).values;
    for (int c = 0; c < values.size(); ++c) {
        const Value& value = values.at(c);
        if (!opens(value.text, value.cell, bool(m_openCell)))
            continue;
        const QString title = columnTitle(line, c);
        actions.append({QStringLiteral("Show ") + (title.isEmpty() ? QString() : title + QStringLiteral(": ")) +
                            value.cell->title,
                        c});
    }
    return actions;
}
