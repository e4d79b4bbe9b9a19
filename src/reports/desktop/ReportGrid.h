#pragma once
// The drawn form of every desktop report table: a card of fixed-width cells in a header and
// lines, painted in one pass. The tables (box score, skill, side-out, point differential)
// build this plain model from a loaded report; the view paints it, opens a number's touches
// on a click and shows the header and number tooltips. The model compares by value, so a
// redraw with the same report changes nothing.
#include "design/BrindleTokens.h"
#include "reports/ReportCell.h"

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

class QAccessibleInterface;
#include <functional>
#include <optional>

namespace ReportGrid {

// How a text is coloured; the view maps it to the design tokens.
enum class Tone { ink, secondary, tertiary, subtle, success, danger, warning };
enum class Align { leading, center, trailing };
enum class Weight { regular, semibold, bold };

struct Value {
    Value() = default;
    Value(QString text, double width, Align align = Align::center, Tone tone = Tone::ink,
          Weight weight = Weight::regular)
        : text(std::move(text)), width(width), align(align), tone(tone), weight(weight) {}

    QString text;
    double width = 0;
    Align align = Align::center;
    Tone tone = Tone::ink;
    Weight weight = Weight::regular;
    std::optional<Report::Cell> cell; // the touches behind the number, if any
    QString tooltip;                  // a header's help text
    double leadingPadding = 0;
    QString badge;                    // a short label after the text (a position)
    bool operator==(const Value&) const = default;
};

struct Line {
    QString id;
    QList<Value> values;
    bool shaded = false;
    bool selected = false; // the viewer's own line: a selected band across the grid
    bool dividerBefore = false;
    double minHeight = 28;
    QString accessibleText;
    bool operator==(const Line&) const = default;
};

struct Model {
    QString identifier;            // the card's accessibility identifier
    QString name;                  // what assistive technologies read it as
    QList<QList<Value>> header;    // header rows, 4 apart, 8 above and below
    QList<Line> lines;             // under a divider after the header
    QString footnote;              // inside the card, under the lines
    double fixedWidth = 0;         // 0: the sum of the widest line's cells
    bool bare = false;             // no card: the grid is part of a surface drawn around it
    bool accessibilityHidden = false; // a part whose neighbour speaks for its lines
    bool operator==(const Model&) const = default;
};

// `model` with every width, padding and least height grown by `factor` (the text size's scale):
// the desktop tables give them at the normal text size, and their texts grow with it.
Model scaledToText(Model model, double factor);
// The width the grid's cells take: its fixed width, else its widest row's.
double contentWidth(const Model& model);
// The names' column: its lines' first leading-aligned value (after the shirt number); none
// where no value is leading-aligned.
std::optional<qsizetype> namesColumn(const Model& model);
// The width the lines' values before `column` take (the shirt number before the names).
double widthBefore(const Model& model, qsizetype column);

// `model` with its names' column (each line's first leading-aligned value, and the header
// cells standing over it) at most `most` wide, though never narrower than `least`: in a narrow
// pane at a large text size the names give up room, elided, so that figures show beside them.
Model withNamesAtMost(Model model, double most, double least);

// A number opens its touches only with a cell, an open action, and a text other than "0",
// "0%" and "–".
bool opens(const QString& text, const std::optional<Report::Cell>& cell, bool hasAction);
// "Show " and the cell's title.
QString showTooltip(const Report::Cell& cell);
// The rounded shape of a card (12-point corners) inside `widget`, filled with `fill`; the
// caller strokes it with the line colour when it has drawn its contents.
QPainterPath fillCard(QPainter& painter, const QWidget* widget, const BCColor& fill);
void strokeCard(QPainter& painter, const QWidget* widget, const QPainterPath& shape);

} // namespace ReportGrid

// A grid whose numbers open is one Tab stop: the arrows go from number to number (Left and
// Right along the reading order, Up and Down to the nearest in the line above or below),
// Return or Space opens the one the keyboard is on.
class ReportGridView : public QWidget {
    Q_OBJECT
public:
    using OpenCell = std::function<void(const Report::Cell&)>;

    explicit ReportGridView(ReportGrid::Model model, OpenCell openCell = {}, QWidget* parent = nullptr);
    ~ReportGridView() override;

    const ReportGrid::Model& model() const { return m_model; }
    void setModel(ReportGrid::Model model);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Where a value is drawn (for clicks, tooltips and tests); an empty rect when not shown.
    QRectF valueRect(int line, int column) const;
    QRectF headerRect(int row, int column) const;
    // The number under a point that opens, as (line, column).
    std::optional<std::pair<int, int>> openableAt(const QPointF& point) const;
    // Runs the open action for a value, as a click would; false when it does not open.
    bool open(int line, int column);
    bool hasOpenAction() const { return bool(m_openCell); }
    // The title of the header cell above a value (the lowest header row that covers it).
    QString columnTitle(int line, int column) const;
    // What assistive technologies read for a line, and the actions they offer on it:
    // "Show " + the column title + ": " + the cell's title, one per number that opens.
    QString lineAccessibleText(int line) const;
    QList<std::pair<QString, int>> lineActions(int line) const;
    // The registered accessible interface of a line (column -1) or a value; made once per model.
    QAccessibleInterface* accessibleChild(int line, int column) const;
    // The number the keyboard is on, as (line, column); none before the arrows moved.
    std::optional<std::pair<int, int>> keyboardCell() const { return m_keyboardCell; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The rectangle of a value's text that a click opens.
    QRectF labelRect(int line, int column) const;
    QList<std::pair<int, int>> openableCells() const;
    void takeFocusWhereItOpens();
    double contentWidth() const;
    double headerRowHeight() const;
    double headerHeight() const;
    double lineTop(int line) const;
    double lineHeight(int line) const;
    double footnoteHeight() const;
    void layoutLines() const;
    void dropAccessibleChildren();

    ReportGrid::Model m_model;
    OpenCell m_openCell;
    mutable QList<double> m_tops;
    mutable QList<double> m_heights;
    mutable QHash<std::pair<int, int>, unsigned> m_accessibleIDs;
    std::optional<std::pair<int, int>> m_keyboardCell;
};
