#include "planner/desktop/DesktopRunSheetView.h"

#include "design/BCUnsavedText.h"
#include "design/BCButton.h"
#include "design/BCRowMenuBinder.h"
#include "base/Counted.h"

#include "base/DateFieldFormat.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCDrawnRows.h"
#include "design/BCPopover.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "events/ui/EventViewSupport.h"
#include "planner/desktop/DeskButtons.h"
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "planner/desktop/DesktopSwapOffer.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/AppStore.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVarLengthArray>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The one-line measures of texts in one font: the rows' starts, lengths and groups repeat from
// row to row and from sheet to sheet, and each is measured once in its font.
struct RunSheetOneLines {
    QHash<QString, QSize> sizes;
    QSize of(const QString& text, const QFont& font) {
        if (const auto found = sizes.constFind(text); found != sizes.constEnd())
            return *found;
        if (sizes.size() >= 1024)
            sizes.clear();
        const QSize size =
            QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
        sizes.insert(text, size);
        return size;
    }
};

// The measures kept for a font, shared by every cell and sheet measuring in it.
std::shared_ptr<RunSheetOneLines> runSheetOneLinesIn(const QFont& font) {
    static QHash<QFont, std::shared_ptr<RunSheetOneLines>> fonts;
    if (const auto found = fonts.constFind(font); found != fonts.constEnd())
        return *found;
    if (fonts.size() >= 64)
        fonts.clear();
    auto lines = std::make_shared<RunSheetOneLines>();
    fonts.insert(font, lines);
    return lines;
}

// What the rows measure once for all of them: a dash in the font it was last measured in, and
// the resolution of the surface they stand in (asking a widget for it is far from free), until
// their look changes.
struct RunSheetMeasures {
    QFont dashFont;
    std::optional<QSize> dashSize;
    std::optional<int> dpi;
    int dpiOf(const QWidget* surface) {
        if (!dpi)
            dpi = surface->logicalDpiY();
        return *dpi;
    }
};

namespace {

// A column's width, asked each time the rows lay out (it follows the text size); none for the
// drill's column, which takes what the others leave.
using RunSheetWidth = int (*)();

int runSheetHandleWidth() { return 28; }
int runSheetFocusWidth() { return 144; }
int runSheetCourtWidth() { return 112; }
int runSheetActionsWidth() { return 72; }

// A column of text holds its header's word and its widest value on one line at every text
// size: its width at the normal size, or what they take at a larger one with a gap after.
struct RunSheetTextColumn {
    int normal;
    std::optional<BC::DynamicTypeSize> measuredAt = std::nullopt;
    int width = 0;
    template <typename Need>
    int at(Need need) {
        const BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
        if (measuredAt != size) {
            measuredAt = size;
            width = std::max(normal, need() + 8);
        }
        return width;
    }
};

int runSheetHeaderAdvance(const QString& header) {
    return QFontMetrics(BC::font(BC::TextStyle::caption, QFont::Normal)).horizontalAdvance(header);
}

int runSheetStartWidth() {
    static RunSheetTextColumn column{.normal = 64};
    return column.at([] {
        const QString latest = shortTimeText(QDateTime(QDate(2026, 1, 1), QTime(22, 58)));
        return std::max(runSheetHeaderAdvance(QStringLiteral("Start")),
                        QFontMetrics(BC::font(BC::TextStyle::subheadline, QFont::DemiBold)).horizontalAdvance(latest));
    });
}

int runSheetLengthWidth() {
    static RunSheetTextColumn column{.normal = 80};
    return column.at([] {
        // A length on its pill, with the pill's margins.
        const QString longest = DesktopRunSheetView::lengthText(120);
        return std::max(runSheetHeaderAdvance(QStringLiteral("Length")),
                        QFontMetrics(BC::font(BC::TextStyle::footnote, QFont::DemiBold)).horizontalAdvance(longest) + 16);
    });
}

int runSheetGroupsWidth() {
    static RunSheetTextColumn column{.normal = 64};
    return column.at([] { return runSheetHeaderAdvance(QStringLiteral("Groups")); });
}
// The gaps above the titles, between them and above the table.
constexpr int runSheetTitlesTop = 16;
constexpr int runSheetTitlesSpacing = 4;
constexpr int runSheetTableTop = 24;

BCTextLabel* runSheetLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                           QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The same block but for its length: its row takes the new length in place.
bool runSheetSameButLength(const TrainingBlock& shown, const TrainingBlock& block) {
    if (shown.durationMin == block.durationMin)
        return shown == block;
    TrainingBlock same = block;
    same.durationMin = shown.durationMin;
    return shown == same;
}

QWidget* runSheetCell(QWidget* content, RunSheetWidth width, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* cell = new QWidget(parent);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    if (content)
        line->addWidget(content, 0, alignment | Qt::AlignVCenter);
    if (width) {
        cell->setFixedWidth(width());
        BCKit::onTypeSizeChanged(cell, [cell, width] { cell->setFixedWidth(width()); });
    }
    return cell;
}

// A cell its row draws itself, with no widget of its own (a sheet has forty rows of eight
// cells): it measures and stands in the row's layout as a widget in its cell would, and the
// row paints it.
class RunSheetDrawn : public QLayoutItem {
public:
    RunSheetDrawn(QWidget* row, QString name) : QLayoutItem(Qt::AlignLeft | Qt::AlignVCenter), m_row(row), m_name(std::move(name)) {}
    const QString& name() const { return m_name; }
    // What the cell shows in words, where it shows a text.
    virtual QString text() const { return {}; }
    virtual void paint(QPainter& painter) const = 0;
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return m_rect; }
    // As a widget of this size is placed in its cell: at the cell's start and its middle.
    void setGeometry(const QRect& r) override {
        const QSize s = placedSize(r);
        const Qt::Alignment horizontal = QStyle::visualAlignment(m_row->layoutDirection(), Qt::AlignLeft);
        const int x = horizontal & Qt::AlignRight ? r.x() + r.width() - s.width() : r.x();
        m_rect = QRect(x, r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
    }

protected:
    virtual QSize placedSize(const QRect& r) const { return sizeHint().boundedTo(r.size()); }
    QWidget* const m_row;
    QRect m_rect;

private:
    const QString m_name;
};

// The lines the rows' texts in fixed-width cells draw (their starts, lengths, groups and dashes
// repeat from row to row and from paint to paint).
BCTextLines& runSheetLines() {
    static BCTextLines lines(1024);
    return lines;
}

// The device the rows' surface paints on, as far as the rows' cells ask it: taken once for a
// paint of the surface (a widget answers each question through its screen, which is far from
// free), none outside one.
struct RunSheetPaintDevice {
    static inline int dpi = 0;
    static inline qreal ratio = 0;
    static int dpiOf(QPainter& painter) { return dpi ? dpi : painter.device()->logicalDpiY(); }
    static qreal ratioOf(QPainter& painter) { return ratio > 0 ? ratio : painter.device()->devicePixelRatio(); }
};

// A plain line as BCTextLines::draw draws it, in the painter's font and pen.
void runSheetDrawLine(QPainter& painter, const QRect& rect, const QString& text) {
    constexpr Qt::Alignment flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    const QFont& font = painter.font();
    if (!BCTextLines::isPlainLine(text, font) || painter.layoutDirection() != Qt::LeftToRight) {
        painter.drawText(rect, int(flags), text);
        return;
    }
    BCTextLines::drawLine(painter, rect, flags,
                          runSheetLines().kept(text, font, RunSheetPaintDevice::dpiOf(painter), painter.layoutDirection()));
}

// A "—" in a cell with nothing to show, drawn where a label would draw it: as large as the
// label would be, in the label's font and colour. Every dash of a sheet is the same text in
// the same font, so the sheet measures it once per font for all of them.
class RunSheetDash : public RunSheetDrawn {
public:
    RunSheetDash(QWidget* row, QString name, BCColor color, std::shared_ptr<RunSheetMeasures> measure)
        : RunSheetDrawn(row, std::move(name)), m_color(color), m_measure(std::move(measure)) {}
    QString text() const override { return QStringLiteral("\u2014"); }
    QFont font() const { return BC::font(BC::TextStyle::footnote, QFont::Normal).resolve(m_row->font()); }
    QSize sizeHint() const override {
        if (!m_size) {
            const QFont f = font();
            if (!m_measure->dashSize || m_measure->dashFont != f) {
                m_measure->dashSize = QFontMetrics(f).boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                                                   Qt::AlignLeft | Qt::TextExpandTabs, text()).size();
                m_measure->dashFont = f;
            }
            m_size = m_measure->dashSize;
        }
        return *m_size;
    }
    void invalidate() override { m_size.reset(); } // the font may have changed (the text size)
    // As a label draws its plain text.
    void paint(QPainter& painter) const override {
        if (m_rect.isEmpty())
            return;
        painter.setFont(font());
        painter.setPen(QPen(BCKit::color(m_row, m_color)));
        // Across a left-to-right row from the line laid out once for every dash.
        if (painter.layoutDirection() == Qt::LeftToRight)
            runSheetDrawLine(painter, m_rect, text());
        else
            painter.drawText(m_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight, text());
    }

private:
    const BCColor m_color;
    // Shared with the sheet and its other dashes (rows may outlive the sheet's members).
    const std::shared_ptr<RunSheetMeasures> m_measure;
    mutable std::optional<QSize> m_size;
};

// The drag handle: its icon centred in the whole cell. Without editing the cell stays and
// shows nothing.
class RunSheetHandleCell : public RunSheetDrawn {
public:
    explicit RunSheetHandleCell(QWidget* row) : RunSheetDrawn(row, QStringLiteral("handle")) {}
    bool shown = false;
    QSize sizeHint() const override { return {runSheetHandleWidth(), 0}; }
    void setGeometry(const QRect& r) override { m_rect = QRect(r.x(), r.y(), std::min(r.width(), runSheetHandleWidth()), r.height()); }
    void paint(QPainter& painter) const override {
        if (!shown)
            return;
        // The token icon resolves its colour when drawn: the handle follows the scheme.
        BCIcon::icon(QStringLiteral("line.3.horizontal"), 12, BC::Desktop::Colors::textTertiary)
            .paint(&painter, QRect(m_rect.x() + (m_rect.width() - 12) / 2, m_rect.y() + (m_rect.height() - 12) / 2, 12, 12));
    }
};

// A plain text in a fixed-width cell, as a label there shows it: on one line, or wrapped in
// the cell where it is wider (at the largest text sizes), in its token font and colour,
// optionally on a pill of its own.
class RunSheetTextCell : public RunSheetDrawn {
public:
    using FontFunction = std::function<QFont()>;
    RunSheetTextCell(QWidget* row, QString name, RunSheetWidth room, BCColor color, QMargins margins, bool pill)
        : RunSheetDrawn(row, std::move(name)), m_room(room), m_color(color), m_margins(margins), m_pill(pill) {}
    void show(QString text, FontFunction font) {
        m_text = std::move(text);
        m_font = std::move(font);
        invalidate();
    }
    QFont font() const { return m_font().resolve(m_row->font()); }
    // The cell's text on one line, with its margins. The rows' starts, lengths and groups
    // repeat from row to row and from sheet to sheet: each is measured once in its font.
    static QSize oneLine(const QString& text, const QFont& font, const QMargins& margins) {
        return runSheetOneLinesIn(font)->of(text, font).grownBy(margins);
    }
    QString text() const override { return m_text; }
    QColor color() const { return BCKit::color(m_row, m_color); }
    QSize sizeHint() const override {
        if (!m_hint)
            m_hint = oneLine(m_text, font(), m_margins);
        return *m_hint;
    }
    bool hasHeightForWidth() const override { return sizeHint().width() > m_room(); }
    int heightForWidth(int width) const override { return wrapped(width).height(); }
    void invalidate() override { m_hint.reset(); }
    QRect textRect() const { return m_rect.marginsRemoved(m_margins); }
    void paint(QPainter& painter) const override {
        if (m_rect.isEmpty())
            return;
        if (m_pill) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(BC::Desktop::Colors::control.resolve());
            painter.drawRoundedRect(QRectF(m_rect), 4, 4);
            painter.restore();
        }
        painter.setFont(font());
        painter.setPen(color());
        // On one line where it holds there, from the line laid out once for every row showing
        // the text; wrapped otherwise.
        const QRect text = textRect();
        if (sizeHint().width() - m_margins.left() - m_margins.right() <= text.width())
            runSheetDrawLine(painter, text, m_text);
        else
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
    }

protected:
    QSize placedSize(const QRect& r) const override {
        const QSize hint = sizeHint();
        return hint.width() <= r.width() ? hint : wrapped(r.width());
    }

private:
    QSize wrapped(int width) const {
        const int across = m_margins.left() + m_margins.right();
        const QSize text = QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(1, width - across), 1 << 20),
                                                             Qt::AlignLeft | Qt::TextWordWrap, m_text).size();
        return QSize(std::min(width, text.width() + across), text.height() + m_margins.top() + m_margins.bottom());
    }
    const RunSheetWidth m_room;
    const BCColor m_color;
    const QMargins m_margins;
    const bool m_pill;
    QString m_text;
    FontFunction m_font;
    mutable std::optional<QSize> m_hint;
};

// A text of the drill's column (its title, its objective), as a label there shows it: wrapping
// in the column and breaking a word wider than it, at the whole width and height the column
// gives it, centred down it.
class RunSheetDrillText : public RunSheetDrawn {
public:
    using FontFunction = std::function<QFont()>;
    RunSheetDrillText(QWidget* row, QString name, QString text, FontFunction font, BCColor color,
                      std::shared_ptr<RunSheetMeasures> measures)
        : RunSheetDrawn(row, std::move(name)), m_text(std::move(text)), m_font(std::move(font)), m_color(color),
          m_measures(std::move(measures)) {
        setAlignment({}); // it takes the whole box, as a label laid out without an alignment
    }
    void show(QString text) {
        if (text == m_text)
            return;
        m_text = std::move(text);
        m_drawn.reset();
    }
    QString text() const override { return m_text; }
    QFont font() const { return drawn().font(); }
    QColor color() const { return BCKit::color(m_row, m_color); }
    QRect textRect() const { return m_rect; }
    QSize sizeHint() const override { return drawn().sizeHint().expandedTo(drawn().minimumSizeHint()); }
    QSize minimumSize() const override { return drawn().minimumSizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(0, drawn().heightForWidth(width)); }
    // The font may have changed (the text size, the row's font): it is looked at again.
    void invalidate() override { m_fontKnown = false; }
    void setGeometry(const QRect& r) override { m_rect = r; }
    void paint(QPainter& painter) const override { drawn().paint(painter, m_rect, color()); }

private:
    const BCTextLabel::Drawn& drawn() const {
        if (!m_fontKnown || !m_drawn) {
            m_fontKnown = true;
            const QFont font = m_font().resolve(m_row->font());
            const int dpi = m_measures->dpiOf(m_row);
            if (!m_drawn || m_drawn->font() != font || m_dpi != dpi) {
                m_drawn.emplace(m_text, font, dpi);
                m_dpi = dpi;
            }
        }
        return *m_drawn;
    }
    QString m_text;
    const FontFunction m_font;
    const BCColor m_color;
    const std::shared_ptr<RunSheetMeasures> m_measures; // the sheet's (rows may outlive its members)
    mutable std::optional<BCTextLabel::Drawn> m_drawn;
    mutable int m_dpi = 0;
    mutable bool m_fontKnown = false;
};

QFont runSheetTitleFont() { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); }
QFont runSheetObjectiveFont() { return BC::font(BC::TextStyle::footnote, QFont::Normal); }

// The length on its pill, in semibold; no length ("– min") in the regular weight.
class RunSheetLengthCell : public RunSheetTextCell {
public:
    static constexpr QMargins margins{8, 2, 8, 2};
    RunSheetLengthCell(QWidget* row, qint64 minutes)
        : RunSheetTextCell(row, QStringLiteral("length"), runSheetLengthWidth, BC::Desktop::Colors::text, margins, true) {
        show(minutes);
    }
    void show(qint64 minutes) {
        RunSheetTextCell::show(DesktopRunSheetView::lengthText(minutes), [minutes] { return font(minutes); });
    }
    static QFont font(qint64 minutes) { return BC::font(BC::TextStyle::footnote, minutes < 1 ? QFont::Normal : QFont::DemiBold); }
    using RunSheetTextCell::font;
};

QFont runSheetGroupsFont() { return BC::font(BC::TextStyle::footnote, QFont::Normal); }

// The block's start, in semibold.
class RunSheetStartCell : public RunSheetTextCell {
public:
    RunSheetStartCell(QWidget* row, QString start)
        : RunSheetTextCell(row, QStringLiteral("start"), runSheetStartWidth, BC::Desktop::Colors::text, {}, false) {
        show(std::move(start));
    }
    void show(QString start) { RunSheetTextCell::show(std::move(start), font); }
    static QFont font() { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); }
};

// The block's focus on its chip.
class RunSheetChipCell : public RunSheetDrawn {
public:
    RunSheetChipCell(QWidget* row, PlannerContracts::DrillCategory category)
        : RunSheetDrawn(row, QStringLiteral("focus")), m_category(std::move(category)) {}
    QString text() const override { return m_category.label; }
    QSize sizeHint() const override {
        if (!m_hint)
            m_hint = DeskFocusChip::measure(m_category);
        return *m_hint;
    }
    void invalidate() override { m_hint.reset(); } // its font follows the text size
    void paint(QPainter& painter) const override { DeskFocusChip::paint(painter, m_rect, m_category); }

protected:
    QSize placedSize(const QRect&) const override { return sizeHint(); } // as a chip's least size is its size

private:
    const PlannerContracts::DrillCategory m_category;
    mutable std::optional<QSize> m_hint;
};

// The court thumbnail: the drill's shared picture.
class RunSheetCourtCell : public RunSheetDrawn {
public:
    static constexpr QSize size{96, 48};
    RunSheetCourtCell(QWidget* row, DrillContent content, QList<TrainingBlock::Assignment> assignments)
        : RunSheetDrawn(row, QStringLiteral("court")), m_content(std::move(content)), m_assignments(std::move(assignments)) {}
    QSize sizeHint() const override { return size; }
    void paint(QPainter& painter) const override {
        m_ratio = RunSheetPaintDevice::ratioOf(painter);
        m_drawnAt = QPointF(m_rect.topLeft());
        painter.drawImage(m_drawnAt, DeskDiagramThumb::picture(m_content, m_assignments, m_ratio));
    }
    // What its picture drew where it last put it, the row's top left at `at`.
    QVariant marks(const QPoint& at) const {
        return DeskDrillDiagram::drillPictureMarks(m_content, 0, DeskDrillDiagram::Size::thumb,
                                                   QRectF(QRect(m_rect.topLeft(), size).translated(at)),
                                                   DeskDiagramThumb::painted(m_content, m_assignments, m_ratio),
                                                   m_drawnAt + QPointF(at));
    }

protected:
    QSize placedSize(const QRect&) const override { return size; }

private:
    const DrillContent m_content;
    const QList<TrainingBlock::Assignment> m_assignments;
    mutable qreal m_ratio = 1;
    mutable QPointF m_drawnAt;
};

// A row's actions (swap, pin): tool buttons the row draws with the style's own tool-button
// drawing, at the size a tool button takes, right-aligned in their cell a little apart. They
// answer the pointer (hover, press, a tip) and the keyboard through their row.
// The size an icon-only tool button of the application's style takes, and its icon size (the
// style sizes it for the text size): measured on one, once for each text size and style.
struct RunSheetButtonMeasure {
    QSize button;
    QSize icon;
};
const RunSheetButtonMeasure& runSheetButtonMeasure() {
    static std::optional<std::tuple<BC::DynamicTypeSize, const QStyle*, RunSheetButtonMeasure>> kept;
    const BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
    const QStyle* style = QApplication::style();
    if (!kept || std::get<0>(*kept) != size || std::get<1>(*kept) != style) {
        QToolButton button;
        button.setAutoRaise(true);
        button.setIcon(BCIcon::icon(QStringLiteral("bookmark"), 12, BC::Desktop::Colors::textTertiary));
        kept.emplace(size, style, RunSheetButtonMeasure{button.sizeHint(), button.iconSize()});
    }
    return std::get<2>(*kept);
}

struct RunSheetAction {
    QString name; // "swap" or "pin"
    QString symbol;
    BCColor color;
    QString accessibleName;
    QString toolTip;
    bool enabled = true;
    QRect rect; // in the row
};

class RunSheetActionsCell : public RunSheetDrawn {
public:
    static constexpr int spacing = 2;
    static constexpr int right = 4;
    RunSheetActionsCell(QWidget* row, QList<RunSheetAction> actions)
        : RunSheetDrawn(row, QStringLiteral("actions")), m_actions(std::move(actions)) {}
    QList<RunSheetAction>& actions() { return m_actions; }
    const QList<RunSheetAction>& actions() const { return m_actions; }
    std::optional<int> hovered, pressed, current;
    // Whether the row has the keyboard (the current action shows it).
    bool focused = false;
    std::optional<int> at(const QPoint& point) const {
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            if (m_actions[i].rect.contains(point))
                return int(i);
        return std::nullopt;
    }
    QSize sizeHint() const override {
        const QSize button = runSheetButtonMeasure().button;
        const int n = int(m_actions.size());
        return {n * button.width() + std::max(0, n - 1) * spacing + right, m_actions.isEmpty() ? 0 : button.height()};
    }
    void setGeometry(const QRect& r) override {
        m_rect = r;
        const QSize button = runSheetButtonMeasure().button;
        const bool rtl = m_row->layoutDirection() == Qt::RightToLeft;
        int x = rtl ? r.x() + right : r.x() + r.width() - right - button.width();
        const int y = r.y() + (r.height() - button.height()) / 2;
        for (qsizetype i = m_actions.size() - 1; i >= 0; --i) {
            m_actions[i].rect = QRect(QPoint(x, y), button);
            x += rtl ? button.width() + spacing : -(button.width() + spacing);
        }
    }
    void paint(QPainter& painter) const override {
        for (qsizetype i = 0; i < m_actions.size(); ++i) {
            const RunSheetAction& action = m_actions[i];
            QStyleOptionToolButton option;
            option.initFrom(m_row);
            option.rect = QRect(QPoint(0, 0), action.rect.size());
            option.state = QStyle::State_AutoRaise;
            // Off where it cannot be pressed now, or where its row is off (a sheet shown disabled).
            if (action.enabled && m_row->isEnabled()) {
                option.state |= QStyle::State_Enabled;
                if (hovered == i)
                    option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
                if (pressed == i && hovered == i)
                    option.state |= QStyle::State_Sunken;
            }
            if (focused && current == i)
                option.state |= QStyle::State_HasFocus;
            option.subControls = QStyle::SC_ToolButton;
            option.activeSubControls = pressed == i ? QStyle::SC_ToolButton : QStyle::SC_None;
            option.icon = BCIcon::icon(action.symbol, 12, action.color);
            option.iconSize = runSheetButtonMeasure().icon;
            option.toolButtonStyle = Qt::ToolButtonIconOnly;
            option.arrowType = Qt::NoArrow;
            painter.save();
            painter.translate(action.rect.topLeft());
            m_row->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
            painter.restore();
        }
    }

private:
    QList<RunSheetAction> m_actions;
};

// A row's columns: each cell a fixed width (the drill's takes what is left) and its content
// aligned in it, the way a box of fixed-width cells would place them, without a widget and
// a layout per cell (a sheet has forty rows of seven).
class RunSheetRowLayout : public QLayout {
public:
    explicit RunSheetRowLayout(QWidget* parent) : QLayout(parent) {}
    ~RunSheetRowLayout() override {
        // A cell's layout leaves its parent as it goes: the cells are taken out first.
        const QList<Cell> cells = std::exchange(m_cells, {});
        for (const Cell& cell : cells)
            delete cell.item;
    }
    // No `width` is the column that stretches; `inset` is room kept free on the cell's right.
    void addCell(QWidget* content, RunSheetWidth width, Qt::Alignment alignment, int inset = 0) {
        addChildWidget(content);
        auto* item = new QWidgetItemV2(content);
        item->setAlignment(alignment);
        m_cells.append({item, width, inset});
        invalidate();
    }
    // A cell drawn by the row itself.
    void addCell(QLayoutItem* item, RunSheetWidth width, int inset = 0) {
        m_cells.append({item, width, inset});
        added();
    }
    // A cell whose widgets another layout places: they are the row's own children, with no
    // widget of their own around them.
    void addCell(QLayout* content, RunSheetWidth width) {
        addChildLayout(content);
        m_cells.append({content, width, 0});
        added();
    }
    void addItem(QLayoutItem* item) override { m_cells.append({item, nullptr, 0}); }
    int count() const override { return int(m_cells.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < m_cells.size() ? m_cells.at(index).item : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < m_cells.size() ? m_cells.takeAt(index).item : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override { return measure([](const QLayoutItem* item) { return item->sizeHint(); }); }
    QSize minimumSize() const override {
        return measure([](const QLayoutItem* item) { return item->minimumSize(); });
    }
    bool hasHeightForWidth() const override {
        return std::any_of(m_cells.begin(), m_cells.end(), [](const Cell& cell) { return cell.item->hasHeightForWidth(); });
    }
    int heightForWidth(int width) const override {
        if (width == m_hfwWidth)
            return m_hfwHeight;
        int height = 0;
        const Widths widths = columnWidths(width);
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const QLayoutItem* item = m_cells[i].item;
            if (item->isEmpty())
                continue;
            const int room = widths[i] - m_cells[i].inset;
            height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(room) : item->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        m_hfwWidth = width;
        m_hfwHeight = height + m.top() + m.bottom();
        return m_hfwHeight;
    }
    void invalidate() override {
        m_hfwWidth = -1;
        for (const Cell& cell : m_cells) {
            if (cell.item->widget())
                continue;
            cell.item->invalidate(); // a text the row draws measures again (the text size changed)
            if (QLayout* column = cell.item->layout())
                for (int i = 0; QLayoutItem* item = column->itemAt(i); ++i)
                    item->invalidate();
        }
        QLayout::invalidate();
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const QRect area = rect.marginsRemoved(contentsMargins());
        const Widths widths = columnWidths(rect.width());
        int x = area.x();
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            m_cells[i].item->setGeometry(QRect(x, area.y(), std::max(0, widths[i] - m_cells[i].inset), area.height()));
            x += widths[i];
        }
    }

private:
    // A cell more: the row measures again, its other cells keep what they measured (a row is
    // made a cell at a time, and forgetting every cell at each was a square of its cells).
    void added() {
        m_hfwWidth = -1;
        QLayout::invalidate();
    }
    struct Cell {
        QLayoutItem* item;
        RunSheetWidth width;
        int inset;
        int fixed() const { return width ? width() : 0; }
    };
    // On the stack: every row asks for its columns at each of its measures and placings.
    using Widths = QVarLengthArray<int, 12>;
    Widths columnWidths(int width) const {
        const QMargins m = contentsMargins();
        Widths widths;
        int fixed = 0;
        for (const Cell& cell : m_cells) {
            widths.append(cell.width ? cell.fixed() : -1);
            fixed += std::max(0, widths.back());
        }
        for (int& w : widths)
            if (w < 0)
                w = std::max(0, width - m.left() - m.right() - fixed);
        return widths;
    }
    template <typename Size>
    QSize measure(Size size) const {
        int width = 0, height = 0;
        for (const Cell& cell : m_cells) {
            const QSize s = cell.item->isEmpty() ? QSize() : size(cell.item);
            width += cell.width ? cell.fixed() : std::max(0, s.width());
            height = std::max(height, s.height());
        }
        const QMargins m = contentsMargins();
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }

    QList<Cell> m_cells;
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = 0;
};

// A widget filled with a colour of the scheme, again whenever the scheme changes. Only its
// window colour is its own: the rest of its palette still follows the window's.
void runSheetFill(QWidget* widget, std::function<QColor()> color) {
    const auto apply = [widget, color = std::move(color)] {
        QPalette palette;
        palette.setColor(QPalette::Window, color());
        widget->setPalette(palette);
    };
    widget->setAutoFillBackground(true);
    apply();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, widget, apply);
}

QWidget* runSheetSeparator(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    runSheetFill(line, [] { return BC::Desktop::Colors::separator.resolve(); });
    return line;
}

bool runSheetBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// A widget laid out by its layout whose preferred size is the layout's preferred size as it is,
// not the layout's height at its preferred width. The scroll areas the sheet and its table stand
// in ask their widget for its preferred size at every measure and keep only its width (their
// widgets shrink, and the sheet's own hint is bounded far below its content's height): the height
// at that width would lay out every row at a width the sheet never takes.
class RunSheetScrolled : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        QLayout* line = layout();
        if (!line)
            return QWidget::sizeHint();
        ensurePolished();
        const QMargins m = contentsMargins();
        return line->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
};

// The footer's summary, "Ends 19:30 · 90 min planned": its lead ("Ends 19:30") in semibold in
// the text colour, the rest in the label's own, wrapping in its box as a wrapping label does.
// One plain text laid out with the lead's format (a document per measure was most of what
// building the footer cost); the label's text is the whole line.
class RunSheetSummaryLabel : public BCTextLabel {
public:
    explicit RunSheetSummaryLabel(QWidget* parent)
        : BCTextLabel(QString(), [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); },
                      BC::Desktop::Colors::textSecondary, parent) {}
    void show(const QString& lead, const QString& rest) {
        if (text() == lead + rest && m_lead == lead.size())
            return;
        m_lead = int(lead.size());
        setText(lead + rest);
        m_kept.reset();
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const Kept& kept = measures();
        return QSize(kept.natural.width(), kept.natural.height()).grownBy(contentsMargins());
    }
    QSize minimumSizeHint() const override {
        const Kept& kept = measures();
        return QSize(kept.widest, kept.natural.height()).grownBy(contentsMargins());
    }
    int heightForWidth(int width) const override {
        const QMargins m = contentsMargins();
        Kept& kept = measures();
        const int room = std::max(0, width - m.left() - m.right());
        for (const auto& [measured, height] : kept.heights)
            if (measured == room)
                return height + m.top() + m.bottom();
        QTextLayout layout;
        const int height = int(std::ceil(layOut(layout, room)));
        if (kept.heights.size() >= 4)
            kept.heights.removeFirst();
        kept.heights.append({room, height});
        return height + m.top() + m.bottom();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QRect box = contentsRect();
        QTextLayout layout;
        const double height = layOut(layout, box.width());
        QPainter painter(this);
        painter.setPen(resolvedColor());
        // Centred down its box, at its start across, as a label aligns its text.
        layout.draw(&painter, QPointF(box.x(), box.y() + std::max(0.0, (box.height() - height) / 2)));
    }

private:
    // What the line measures: the same for every label showing the same line in the same font
    // (a sheet built again shows the footer the last one did), kept for all of them.
    struct Kept {
        QSize natural;
        int widest = 0;
        QList<std::pair<int, int>> heights; // by the width laid out in
    };
    struct KeptKey {
        QString text;
        int lead = 0;
        QFont font;
        bool operator==(const KeptKey&) const = default;
        friend size_t qHash(const KeptKey& key, size_t seed) { return qHashMulti(seed, key.text, key.lead, key.font); }
    };
    Kept& measures() const {
        KeptKey key{text(), m_lead, font()};
        if (!m_kept || m_keptKey != key) {
            static auto* const shared = new QHash<KeptKey, std::shared_ptr<Kept>>; // kept to the end
            std::shared_ptr<Kept>& found = (*shared)[key];
            if (!found) {
                if (shared->size() > 64) {
                    shared->clear();
                    return measures();
                }
                found = std::make_shared<Kept>();
                QTextLayout layout;
                const double oneLine = layOut(layout, 1 << 20);
                found->natural = QSize(int(std::ceil(layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0)),
                                       int(std::ceil(oneLine)));
                // Wrapped at every break, the widest line is the widest unbreakable run.
                QTextLayout words;
                layOut(words, 0);
                double widest = 0;
                for (int i = 0; i < words.lineCount(); ++i)
                    widest = std::max(widest, words.lineAt(i).naturalTextWidth());
                found->widest = int(std::ceil(widest));
            }
            m_kept = found;
            m_keptKey = std::move(key);
        }
        return *m_kept;
    }
    // The text laid out in `width`, its lead in semibold in the text colour; its height.
    double layOut(QTextLayout& layout, double width) const {
        layout.setText(text());
        layout.setFont(font());
        QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft));
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QTextCharFormat lead;
        lead.setFontWeight(QFont::DemiBold);
        lead.setForeground(BCKit::color(this, BC::Desktop::Colors::text));
        layout.setFormats({QTextLayout::FormatRange{0, m_lead, lead}});
        double height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }
    int m_lead = 0;
    mutable std::shared_ptr<Kept> m_kept;
    mutable KeptKey m_keptKey;
};

} // namespace

// --- The rows -------------------------------------------------------------------------------------

class RunSheetSurface;

// A row of the table: a record the rows' surface draws, measures and answers the pointer, the
// keyboard and assistive technologies for in the row's place (a sheet has forty rows; a widget
// each, with the widgets of their cells, was most of what opening a sheet cost). Its cells
// stand as a row of fixed-width columns would place them, from the row's top left.
class RunSheetRow {
public:
    RunSheetRow(DesktopRunSheetView& sheet, QWidget* surface, QString id);
    ~RunSheetRow();
    RunSheetRow(const RunSheetRow&) = delete;
    RunSheetRow& operator=(const RunSheetRow&) = delete;
    const QString& id() const { return m_id; }
    QWidget* surface() const { return m_surface; }
    // The cells the row draws, in their order, and the layout placing them in the row.
    QList<const RunSheetDrawn*> drawn;
    RunSheetRowLayout* line = nullptr;
    // The row's item in the surface's column of entries: the surface's layout owns it once
    // it holds it.
    QLayoutItem* item = nullptr;
    bool inLayout = false;
    // Where the row stands in the surface, once laid out.
    QRect rect;
    // What assistive technologies read of the row: its name ("18:00, 15 minutes, Serve pass,
    // Focus Serve, Pairs") is put together from what the row shows when it is first asked for
    // (most sheets are never read so), and again after nameChanged().
    const QString& accessibleName() const {
        if (!m_name) {
            QStringList items{startText,
                              minutes < 1 ? QStringLiteral("No timer")
                                          : counted(minutes, QStringLiteral("minute"), QStringLiteral("minutes")),
                              title ? title->text() : QString()};
            if (objective)
                items << objective->text();
            if (focus)
                items << QStringLiteral("Focus ") + focus->label;
            if (groups)
                items << groups->text();
            m_name = items.join(QStringLiteral(", "));
        }
        return *m_name;
    }
    // The name as it was last read, where it was; it is put together again when next asked.
    std::optional<QString> nameChanged() { return std::exchange(m_name, std::nullopt); }
    QString accessibleDescription;
    // The texts the row draws: each where it stands in the surface (`at` is the row's top left
    // there), with its font and colour, for what reads a screen's texts as a person sees them.
    void addDrawnTextCells(QVariantList& cells) const {
        const auto add = [&cells, this](const auto* cell) {
            if (cell)
                cells << QVariantMap{{QStringLiteral("rect"), cell->textRect().translated(rect.topLeft())},
                                     {QStringLiteral("text"), cell->text()},
                                     {QStringLiteral("font"), cell->font()},
                                     {QStringLiteral("color"), cell->color()}};
        };
        add(start);
        add(length);
        add(title);
        add(objective);
        add(groups);
    }
    // Its court and where it draws each marker there, in the surface.
    QVariant drillPictureMarks() const {
        return court ? court->marks(rect.topLeft()) : QVariant::fromValue(DrillPictureMarks{});
    }
    qint64 minutes = 0;
    std::optional<PlannerContracts::DrillCategory> focus;
    bool selected = false;
    bool expanded = false;
    RunSheetStartCell* start = nullptr;
    QDateTime startTime; // what `start` shows
    QString startText;   // the start as `start` shows it, formatted once
    RunSheetLengthCell* length = nullptr;
    RunSheetDrillText* title = nullptr;
    RunSheetDrillText* objective = nullptr;
    RunSheetTextCell* groups = nullptr;
    RunSheetCourtCell* court = nullptr;
    // What follows whether the plan can be edited now (it cannot while an add or a save
    // runs): changed in place, so that the rows are not made again each time. The handle
    // follows only what lasts (the plan can be edited at all), so an add's moment of waiting
    // does not make every handle blink; a drag then waits for it (beginDrag).
    RunSheetHandleCell* handle = nullptr;
    RunSheetActionsCell* actions = nullptr;
    bool pinned = false;
    // The action of `name`, where the row has it.
    RunSheetAction* action(const QString& name) const {
        if (actions)
            for (RunSheetAction& a : actions->actions())
                if (a.name == name)
                    return &a;
        return nullptr;
    }
    // The actions offered to assistive technologies: the enabled ones.
    QStringList offeredActions() const {
        QStringList offered;
        if (actions)
            for (const RunSheetAction& a : actions->actions())
                if (a.enabled)
                    offered << a.accessibleName;
        return offered;
    }
    void trigger(const QString& name) {
        const RunSheetAction* a = action(name);
        if (!a || !a->enabled)
            return;
        if (name == QStringLiteral("swap"))
            m_sheet.setSwapping(m_id);
        else if (!pinned)
            m_sheet.pin(m_id);
    }
    bool editable = false;
    bool handleShown = false;
    // False when nothing the row shows changed.
    bool setEditable(bool edit, bool movable) {
        bool changed = false;
        if (handleShown != movable) {
            handleShown = movable;
            if (handle)
                handle->shown = movable;
            changed = true;
        }
        if (editable == edit)
            return changed;
        editable = edit;
        if (RunSheetAction* swap = action(QStringLiteral("swap")))
            swap->enabled = edit;
        if (RunSheetAction* pin = action(QStringLiteral("pin")))
            pin->enabled = pinned || edit;
        if (actions && actions->current && !actions->actions()[*actions->current].enabled)
            actions->current = firstAction(true);
        return true;
    }
    // The first enabled action from the start or from the end.
    std::optional<int> firstAction(bool fromStart) const {
        if (!actions)
            return std::nullopt;
        const QList<RunSheetAction>& list = actions->actions();
        for (qsizetype k = 0; k < list.size(); ++k) {
            const qsizetype i = fromStart ? k : list.size() - 1 - k;
            if (list[i].enabled)
                return int(i);
        }
        return std::nullopt;
    }
    // The row in the painter's coordinates, from its top left: its fill when chosen, the line
    // under it, the drop line of a drag over it, its cells, and the keyboard's ring inside
    // `ring` (in the row) while the keyboard is on it.
    void paint(QPainter& painter, const std::optional<QRectF>& ring) const {
        const QRect box(QPoint(0, 0), rect.size());
        if (selected) {
            QColor fill = BC::Desktop::Colors::tintSoft.resolve();
            fill.setAlphaF(fill.alphaF() * 0.6);
            painter.fillRect(box, fill);
        }
        if (!expanded)
            painter.fillRect(QRect(0, box.height() - 1, box.width(), 1), BC::Desktop::Colors::separator.resolve());
        if (const auto slot = m_sheet.dropSlot(); slot && slot->id == m_id) {
            const QRect line = slot->after ? QRect(0, box.height() - 2, box.width(), 2) : QRect(0, 0, box.width(), 2);
            painter.fillRect(line, BC::Desktop::Colors::tint.resolve());
        }
        for (const RunSheetDrawn* cell : drawn)
            cell->paint(painter);
        if (ring)
            BCInnerFocusRing::draw(painter, *ring, 6, m_surface);
    }

private:
    DesktopRunSheetView& m_sheet;
    QWidget* const m_surface;
    const QString m_id;
    mutable std::optional<QString> m_name;
};

// A row's place in the surface's column of entries: it measures as a widget of at least 64
// high laid out by the row's cells would, and places the row's cells where it is put.
class RunSheetRowItem : public QLayoutItem {
public:
    static constexpr int least = 64;
    RunSheetRowItem(RunSheetRow& row, std::function<void(RunSheetRow&)> placed)
        : m_row(row), m_placed(std::move(placed)) {}
    RunSheetRow& row() const { return m_row; }
    // What the row measures is kept until what it shows or the look it shows it in changes
    // (forget()): the column of entries asks every row again at each of its layouts.
    void forget() {
        m_hint.reset();
        m_minimum.reset();
        for (auto& height : m_heights)
            height = {-1, 0};
    }
    QSize sizeHint() const override {
        if (!m_hint) {
            QLayout* line = m_row.line;
            QSize hint = line->sizeHint();
            if (line->hasHeightForWidth())
                hint.setHeight(m_row.line->heightForWidth(hint.width()));
            m_hint = hint.expandedTo(minimumLineSize()).expandedTo(QSize(0, least));
        }
        return *m_hint;
    }
    QSize minimumSize() const override { return {minimumLineSize().width(), least}; }
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    bool hasHeightForWidth() const override { return m_row.line->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        for (const auto& [measured, height] : m_heights)
            if (measured == width)
                return height;
        const int height = std::max(least, m_row.line->heightForWidth(width));
        m_heights[m_nextHeight] = {width, height};
        m_nextHeight = (m_nextHeight + 1) % int(std::size(m_heights));
        return height;
    }
    QRect geometry() const override { return m_row.rect; }
    void setGeometry(const QRect& r) override {
        const bool resized = r.size() != m_row.rect.size();
        if (r != m_row.rect)
            m_row.surface()->update();
        m_row.rect = r;
        if (resized || m_row.line->geometry().isNull())
            m_row.line->setGeometry(QRect(QPoint(0, 0), r.size()));
        m_placed(m_row);
    }

private:
    QSize minimumLineSize() const {
        if (!m_minimum)
            m_minimum = m_row.line->minimumSize();
        return *m_minimum;
    }
    RunSheetRow& m_row;
    const std::function<void(RunSheetRow&)> m_placed;
    mutable std::optional<QSize> m_hint;
    mutable std::optional<QSize> m_minimum;
    mutable std::pair<int, int> m_heights[3] = {{-1, 0}, {-1, 0}, {-1, 0}};
    mutable int m_nextHeight = 0;
};

RunSheetRow::RunSheetRow(DesktopRunSheetView& sheet, QWidget* surface, QString id)
    : m_sheet(sheet), m_surface(surface), m_id(std::move(id)) {}

RunSheetRow::~RunSheetRow() {
    delete line;
    if (!inLayout)
        delete item;
}

// The widget that draws every row of the table, with the open row's detail as a widget of its
// own between them: it lays them out one under the other, paints the rows in view, and answers
// for them the pointer (hovering an action or the handle, a press that opens a row or presses
// an action, a drag to reorder, the row's menu, the actions' tips), the keyboard (each row a
// stop of the Tab order, the arrows across between its actions, Space pressing one) and
// assistive technologies (a child for each row, with its name and its actions).
class RunSheetSurface : public QWidget, public BCDrawnRows {
    Q_OBJECT
public:
    RunSheetSurface(DesktopRunSheetView& sheet, QWidget* parent) : QWidget(parent), BCDrawnRows(this), m_sheet(sheet) {
        setObjectName(QStringLiteral("macRunSheetRows"));
        setAccessibleName(QStringLiteral("Blocks"));
        // Each row is a Tab stop of its own: the keyboard's row is the surface's accessible
        // focus child.
        entries = new QVBoxLayout(this);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(0);
        // The pointer over a row's handle or its actions shows them.
        setMouseTracking(true);
        BCKit::onTypeSizeChanged(drawnRowsLife(), [this] { invalidateRows(); });
        connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, drawnRowsLife(), [this] { update(); });
        // The focus taken away to no control at all (cleared, its window left) comes back to the
        // row it left, as it comes back to the control it left; gone to another control, it
        // enters the rows again from the first (the last, going back).
        connect(qApp, &QApplication::focusChanged, drawnRowsLife(), [this](QWidget* old, QWidget* now) {
            if (old == this)
                m_returnToRow = now == nullptr;
            else if (now && now != this)
                m_returnToRow = false;
        });
    }
    // QWidget's destructor, after this one, clears the surface's focus, and focusChanged() would
    // reach the watch above then: nothing of the application's calls in from here on.
    ~RunSheetSurface() override { retireDrawnRows(); }

    // --- As drawn rows ----------------------------------------------------------------------
    int drawnRowCount() const override { return int(rows().size()); }
    QString drawnRowKey(int row) const override { return rows().value(row) ? rows()[row]->id() : QString(); }
    int drawnRowIndex(const QString& key) const override {
        const RunSheetRow* row = m_sheet.m_rows.value(key);
        return row ? int(rows().indexOf(row)) : -1;
    }
    QRect drawnRowRect(int row) const override { return rows()[row]->rect; }
    int currentDrawnRow() const override { return int(rows().indexOf(focusedRow())); }
    // Inside the part of the row that shows, as paintEvent() draws it.
    QRect drawnRingRect() const override {
        const RunSheetRow* row = hasFocus() ? focusedRow() : nullptr;
        if (!row || !row->inLayout)
            return {};
        const QRect shown = BCInnerFocusRing::shownRect(this).toAlignedRect() & row->rect;
        return shown.isEmpty() ? row->rect : shown;
    }
    QString drawnRowName(int row) const override { return rows()[row]->accessibleName(); }
    QString drawnRowDescription(int row) const override { return rows()[row]->accessibleDescription; }
    // Its swap and pin while they can be pressed.
    QStringList drawnRowActions(int row) const override { return rows()[row]->offeredActions(); }
    void doDrawnRowAction(int index, const QString& name) override {
        RunSheetRow* row = rows()[index];
        if (row->actions)
            for (const RunSheetAction& a : row->actions->actions())
                if (a.enabled && a.accessibleName == name) {
                    // The handler may make the row anew: run with a copy of the name.
                    const QString action = a.name;
                    row->trigger(action);
                    return;
                }
    }
    std::pair<int, QWidget*> drawnWidgetBetween() const override {
        int row = -1;
        for (int i = 0; QLayoutItem* item = entries->itemAt(i); ++i) {
            if (dynamic_cast<RunSheetRowItem*>(item))
                ++row;
            else if (item->widget())
                return {row, item->widget()};
        }
        return {-1, nullptr};
    }
    void focusDrawnRow(int row) override { m_sheet.focusRow(rows()[row]->id(), Qt::OtherFocusReason); }
    // Walking chooses the row, and the keyboard goes with it.
    void walkToDrawnRow(int index, Qt::FocusReason reason) override {
        const QString id = rows()[index]->id();
        m_sheet.m_planner->selectBlock(id);
        if (id != focusID && m_sheet.m_rows.contains(id))
            m_sheet.focusRow(id, reason);
    }
    bool actOnDrawnRow(int row, const QKeyEvent*) override {
        m_sheet.toggleOpen(rows()[row]->id(), false);
        return true;
    }
    bool openDrawnRowMenu(int row, const QPoint& global) override {
        QMenu* menu = m_sheet.contextMenuFor(rows()[row]->id());
        if (menu->isEmpty()) {
            menu->deleteLater();
            return false;
        }
        menu->popup(global);
        return true;
    }

    QVBoxLayout* entries = nullptr;
    // The rows in the order they stand.
    QList<RunSheetRow*> rows() const {
        QList<RunSheetRow*> rows;
        for (int i = 0; QLayoutItem* item = entries->itemAt(i); ++i)
            if (auto* row = dynamic_cast<RunSheetRowItem*>(item))
                rows << &row->row();
        return rows;
    }
    RunSheetRow* rowAt(const QPoint& point) const {
        for (int i = 0; QLayoutItem* item = entries->itemAt(i); ++i)
            if (auto* row = dynamic_cast<RunSheetRowItem*>(item); row && row->geometry().contains(point))
                return &row->row();
        return nullptr;
    }
    void updateRow(const RunSheetRow* row) {
        if (row && row->inLayout)
            update(row->rect);
    }
    // A row's cells measure again (the text size changed, or what a cell shows).
    void invalidateRow(RunSheetRow* row) {
        m_sheet.m_measures->dpi.reset();
        row->line->invalidate();
        static_cast<RunSheetRowItem*>(row->item)->forget();
        entries->invalidate();
        updateRow(row);
    }
    void invalidateRows() {
        m_sheet.m_measures->dpi.reset();
        for (RunSheetRow* row : rows()) {
            row->line->invalidate();
            static_cast<RunSheetRowItem*>(row->item)->forget();
        }
        entries->invalidate();
        update();
    }
    // The row the keyboard is on while the surface has the focus.
    QString focusID;
    RunSheetRow* focusedRow() const { return focusID.isEmpty() ? nullptr : m_sheet.m_rows.value(focusID); }
    // The keyboard on `row`, at its first action (its last, going back).
    bool focusOn(RunSheetRow* row, bool forward) {
        const std::optional<int> first = row ? row->firstAction(forward) : std::nullopt;
        if (!first)
            return false;
        if (RunSheetRow* old = focusedRow(); old && old != row && old->actions) {
            old->actions->focused = false;
            updateRow(old);
        }
        focusID = row->id();
        row->actions->current = first;
        row->actions->focused = hasFocus();
        updateRow(row);
        return true;
    }
    // A row the sheet no longer has.
    void forget(RunSheetRow* row) {
        if (m_pointerRow == row)
            m_pointerRow = nullptr;
        if (m_pressRow == row) {
            m_pressRow = nullptr;
            m_pressed = false;
        }
    }
    // A row that replaces another of the same block takes the keyboard's place on it.
    void replaced(RunSheetRow* row) {
        if (row->id() != focusID || !row->actions)
            return;
        row->actions->current = row->firstAction(true);
        row->actions->focused = hasFocus();
    }

    Q_INVOKABLE QVariantList drawnTextCells() const {
        QVariantList cells;
        for (const RunSheetRow* row : rows())
            row->addDrawnTextCells(cells);
        return cells;
    }
    // Every court the rows draw, and where each draws its markers, as DrillPictureMarks.
    Q_INVOKABLE QVariantList drillPicturesMarks() const {
        QVariantList marks;
        for (const RunSheetRow* row : rows())
            if (row->court)
                marks << row->drillPictureMarks();
        return marks;
    }
    // The pointer over the handle shows that the row can be dragged; over an action, that it
    // can be pressed.
    void followPointer() {
        RunSheetRow* over = m_pointer ? rowAt(*m_pointer) : nullptr;
        if (m_pointerRow && m_pointerRow != over && m_pointerRow->actions && m_pointerRow->actions->hovered) {
            m_pointerRow->actions->hovered.reset();
            updateRow(m_pointerRow);
        }
        m_pointerRow = over;
        bool grab = false;
        if (over) {
            const QPoint local = *m_pointer - over->rect.topLeft();
            if (over->actions) {
                const std::optional<int> on = over->actions->at(local);
                if (on != over->actions->hovered) {
                    over->actions->hovered = on;
                    updateRow(over);
                }
            }
            grab = over->handle && over->handle->shown && over->handle->geometry().contains(local);
        }
        if (grab != (cursor().shape() == Qt::OpenHandCursor))
            setCursor(grab ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        RunSheetPaintDevice::dpi = painter.device()->logicalDpiY();
        RunSheetPaintDevice::ratio = painter.device()->devicePixelRatio();
        const auto asked = qScopeGuard([] {
            RunSheetPaintDevice::dpi = 0;
            RunSheetPaintDevice::ratio = 0;
        });
        const QRect exposed = event->rect();
        const RunSheetRow* ringed = hasFocus() ? focusedRow() : nullptr;
        for (const RunSheetRow* row : rows()) {
            if (!row->rect.intersects(exposed))
                continue;
            std::optional<QRectF> ring;
            if (row == ringed) {
                // Inside the part of the row that shows, as the ring of a control that lies in
                // scrolling panes.
                const QRectF shown = BCInnerFocusRing::shownRect(this) & QRectF(row->rect);
                ring = (shown.isEmpty() ? QRectF(row->rect) : shown).translated(-QPointF(row->rect.topLeft()));
            }
            painter.save();
            painter.setClipRect(row->rect & exposed);
            painter.translate(row->rect.topLeft());
            row->paint(painter, ring);
            painter.restore();
        }
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            invalidateRows();
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
            update();
    }
    // The keyboard reaches the rows, a Tab stop each: the first row with an action to press
    // (the last, coming back with Shift+Tab), on its first action (its last); the arrows across
    // go from one action to the other and Space presses it.
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        const bool forward = event->reason() != Qt::BacktabFocusReason;
        RunSheetRow* kept = focusedRow();
        const bool entered = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        if ((!entered || m_returnToRow) && kept && kept->firstAction(forward)) {
            focusOn(kept, forward);
        } else if (!focusRowFrom(std::nullopt, forward)) {
            QWidget::focusNextPrevChild(forward); // nothing to press (the plan cannot be edited now)
            return;
        }
        if (entered)
            bringRowIntoView();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        if (RunSheetRow* row = focusedRow(); row && row->actions) {
            row->actions->focused = false;
            updateRow(row);
        }
    }
    bool focusNextPrevChild(bool next) override {
        if (hasFocus()) {
            const QList<RunSheetRow*> order = rows();
            const qsizetype at = order.indexOf(focusedRow());
            if (at >= 0 && focusRowFrom(at, next)) {
                // The panes the rows lie in bring the keyboard's row into view, as they bring a
                // widget the keyboard goes to (the sheet down, then its table across).
                QList<QScrollArea*> panes;
                for (QWidget* around = parentWidget(); around; around = around->parentWidget())
                    if (auto* pane = qobject_cast<QScrollArea*>(around))
                        panes.prepend(pane);
                for (QScrollArea* pane : std::as_const(panes))
                    pane->ensureWidgetVisible(this);
                bringRowIntoView();
                return true;
            }
        }
        return QWidget::focusNextPrevChild(next);
    }
    // Where the keyboard is: its row (what a pane brings into view for the focus).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImCursorRectangle)
            if (const RunSheetRow* row = focusedRow(); row && row->inLayout)
                return row->rect;
        return QWidget::inputMethodQuery(query);
    }
    void keyPressEvent(QKeyEvent* event) override {
        RunSheetRow* row = focusedRow();
        RunSheetActionsCell* actions = row ? row->actions : nullptr;
        if (actions && actions->current && !(event->modifiers() & ~Qt::KeypadModifier)) {
            if (event->key() == Qt::Key_Space) {
                if (!event->isAutoRepeat())
                    row->trigger(actions->actions()[*actions->current].name);
                event->accept();
                return;
            }
            if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
                const bool forward = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
                const QList<RunSheetAction>& list = actions->actions();
                for (int i = *actions->current + (forward ? 1 : -1); i >= 0 && i < list.size(); i += forward ? 1 : -1)
                    if (list[i].enabled) {
                        actions->current = i;
                        updateRow(row);
                        break;
                    }
                event->accept();
                return;
            }
        }
        // Held down, Up and Down wait for the rows to follow.
        if (row && event->isAutoRepeat() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            event->accept();
            return;
        }
        // The kit's keys walk and open the rows; the sheet's own (its hint names them) act on
        // the row the keyboard is on.
        if (row && (handleDrawnRowKey(event) || m_sheet.handleRowKey(row->id(), event))) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    bool event(QEvent* event) override {
        BCInnerFocusRing::follow(this, event);
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            RunSheetRow* row = rowAt(help->pos());
            const std::optional<int> i =
                row && row->actions ? row->actions->at(help->pos() - row->rect.topLeft()) : std::nullopt;
            if (i) {
                const RunSheetAction& a = row->actions->actions()[*i];
                QToolTip::showText(help->globalPos(), a.toolTip, this, a.rect.translated(row->rect.topLeft()));
            } else {
                QToolTip::hideText();
                event->ignore();
            }
            return true;
        }
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        RunSheetRow* row = rowAt(at);
        if (!row) {
            event->ignore();
            return;
        }
        // A press on an action is the action's, as a button's: no drag, no opening.
        if (const std::optional<int> i = row->actions ? row->actions->at(at - row->rect.topLeft()) : std::nullopt) {
            if (event->button() == Qt::LeftButton && row->actions->actions()[*i].enabled) {
                row->actions->pressed = i;
                m_pressRow = row;
                updateRow(row);
            }
            event->accept();
            return;
        }
        if (event->button() == Qt::LeftButton) {
            m_pressAt = at;
            m_pressed = true;
            m_pressRow = row;
            // Keys (Escape ends a drag) go to the sheet from here on.
            m_sheet.setFocus(Qt::MouseFocusReason);
        }
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_pointer = event->position().toPoint();
        if (!m_pressed || !m_pressRow) {
            followPointer();
            return;
        }
        if (!m_sheet.draggingID()) {
            if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return;
            m_sheet.beginDrag(m_pressRow->id());
            if (!m_sheet.draggingID())
                return;
        }
        m_sheet.dragMoved(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (RunSheetRow* row = m_pressRow; row && row->actions && row->actions->pressed && event->button() == Qt::LeftButton) {
            const int i = *std::exchange(row->actions->pressed, std::nullopt);
            m_pressRow = nullptr;
            updateRow(row);
            if (row->rect.contains(at) && row->actions->at(at - row->rect.topLeft()) == i)
                row->trigger(row->actions->actions()[i].name);
            return;
        }
        if (!m_pressed || event->button() != Qt::LeftButton)
            return;
        m_pressed = false;
        RunSheetRow* pressed = std::exchange(m_pressRow, nullptr);
        if (m_sheet.draggingID())
            m_sheet.endDrag(event->globalPosition().toPoint());
        else if (pressed && pressed->rect.contains(at))
            m_sheet.open(pressed->id());
    }
    void leaveEvent(QEvent* event) override {
        QWidget::leaveEvent(event);
        m_pointer.reset();
        followPointer();
    }
    void contextMenuEvent(QContextMenuEvent* event) override { handleDrawnRowMenu(event); }

private:
    // The keyboard's row brought into view in every pane round the rows once the event loop is
    // back (after the panes' own scrolling), with room for its ring, as a control Tab reaches
    // is: a row larger than a pane leaves it where it is while some of the row shows.
    void bringRowIntoView() {
        const QPointer<RunSheetSurface> self(this);
        QMetaObject::invokeMethod(this, [self] {
            const RunSheetRow* row = self ? self->focusedRow() : nullptr;
            if (!row || !row->inLayout || !self->hasFocus())
                return;
            constexpr int room = 8;
            for (QWidget* up = self->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
                auto* pane = qobject_cast<QScrollArea*>(up);
                if (!pane || !pane->widget() || !pane->widget()->isAncestorOf(self))
                    continue;
                const QSize view = pane->viewport()->size();
                const QRect whole(self->mapTo(pane->widget(), row->rect.topLeft()), row->rect.size());
                if (whole.width() + 2 * room <= view.width() && whole.height() + 2 * room <= view.height()) {
                    pane->ensureWidgetVisible(self, room, room);
                    continue;
                }
                const QRect shown(-pane->widget()->pos(), view);
                if (whole.intersects(shown))
                    continue;
                QRect part(whole.topLeft(), whole.size().boundedTo(view - QSize(2 * room, 2 * room)));
                if (whole.right() < shown.left())
                    part.moveRight(whole.right());
                if (whole.bottom() < shown.top())
                    part.moveBottom(whole.bottom());
                pane->ensureVisible(part.center().x(), part.center().y(), part.width() / 2 + room, part.height() / 2 + room);
            }
        }, Qt::QueuedConnection);
    }
    // The keyboard on the next row from `from` (none: from the first row, or the last going
    // back) with an action to press; false where there is none.
    bool focusRowFrom(std::optional<qsizetype> from, bool forward) {
        const QList<RunSheetRow*> order = rows();
        qsizetype i = from ? *from + (forward ? 1 : -1) : (forward ? 0 : order.size() - 1);
        for (; i >= 0 && i < order.size(); i += forward ? 1 : -1)
            if (focusOn(order[i], forward))
                return true;
        return false;
    }

    DesktopRunSheetView& m_sheet;
    QPoint m_pressAt;
    bool m_pressed = false;
    RunSheetRow* m_pressRow = nullptr;
    // Where the pointer is over the surface, while it is, and the row it is over.
    std::optional<QPoint> m_pointer;
    RunSheetRow* m_pointerRow = nullptr;
    bool m_returnToRow = false;
};

// --- The sheet -----------------------------------------------------------------------------------

DesktopRunSheetView::DesktopRunSheetView(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, Event event,
                                         std::function<QString()> goingSummary,
                                         std::function<void(const QString&)> onEditDiagram,
                                         std::function<void()> onAddFromLibrary, QWidget* parent)
    : QScrollArea(parent), m_app(app), m_planner(std::move(planner)), m_event(std::move(event)),
      m_goingSummary(std::move(goingSummary)), m_onEditDiagram(std::move(onEditDiagram)),
      m_onAddFromLibrary(std::move(onAddFromLibrary)), m_measures(std::make_shared<RunSheetMeasures>()) {
    setObjectName(QStringLiteral("macRunSheet"));
    setAccessibleName(QStringLiteral("Run sheet"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::StrongFocus);
    // The sheet takes keys of its own: it shows the ring when it has the focus.
    setProperty("bc.focusRing", true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Narrower than its columns (inline in an event, at large text), the sheet scrolls across
    // rather than cutting its last columns off.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_seenSelection = m_planner->selectedBlockID();

    auto* content = new RunSheetScrolled(this);
    m_content = content;
    runSheetFill(content, [] { return BC::Desktop::Colors::window.resolve(); });
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 40);
    column->setSpacing(0);

    // The operation error's banner goes first, once there is an error (showOperationError).
    column->addSpacing(runSheetTitlesTop);

    // The header: the focus mix beside the titles, or under them in a sheet too narrow for both.
    auto* header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header = header;
    header->setSpacing(32);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(runSheetTitlesSpacing);
    m_title = runSheetLabel(m_event.title, BC::TextStyle::title, QFont::Bold, BC::Desktop::Colors::text, content);
    m_title->setObjectName(QStringLiteral("macRunSheetTitle"));
    titles->addWidget(m_title);
    m_meta = runSheetLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, BC::Desktop::Colors::textSecondary, content);
    m_meta->setObjectName(QStringLiteral("macRunSheetMeta"));
    titles->addWidget(m_meta);
    header->addLayout(titles, 1);
    m_mixHost = new QWidget(content);
    m_mixHost->setObjectName(QStringLiteral("macRunSheetMix"));
    m_mixHost->setFixedWidth(352);
    m_mixHost->setLayout(new QVBoxLayout);
    m_mixHost->layout()->setContentsMargins(0, 8, 0, 0);
    QSizePolicy mixPolicy = m_mixHost->sizePolicy();
    mixPolicy.setRetainSizeWhenHidden(true);
    m_mixHost->setSizePolicy(mixPolicy);
    header->addWidget(m_mixHost, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(runSheetTableTop);

    // The table: its header row, the entries, the add row, in a band of their own.
    auto* table = new RunSheetScrolled(content);
    table->setObjectName(QStringLiteral("macRunSheetColumns"));
    auto* tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    auto* headerRow = new QWidget(table);
    m_headerRow = headerRow;
    headerRow->setObjectName(QStringLiteral("macRunSheetHeaderRow"));
    // The captions stand in the rows' columns, placed as the rows place their cells (no widget
    // and layout of their own per column).
    auto* headerLine = new RunSheetRowLayout(headerRow);
    headerLine->setContentsMargins(0, 8, 0, 8);
    const auto caption = [headerRow, headerLine](const QString& text, RunSheetWidth width) {
        headerLine->addCell(runSheetLabel(text, BC::TextStyle::caption, QFont::Normal, BC::Desktop::Colors::textSecondary,
                                          headerRow),
                            width, Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto blank = [headerLine](RunSheetWidth width) {
        headerLine->addCell(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), width);
    };
    blank(runSheetHandleWidth);
    caption(QStringLiteral("Start"), runSheetStartWidth);
    caption(QStringLiteral("Length"), runSheetLengthWidth);
    caption(QStringLiteral("Drill"), nullptr);
    caption(QStringLiteral("Focus"), runSheetFocusWidth);
    caption(QStringLiteral("Groups"), runSheetGroupsWidth);
    caption(QStringLiteral("Court"), runSheetCourtWidth);
    blank(runSheetActionsWidth);
    tableColumn->addWidget(headerRow);
    tableColumn->addWidget(runSheetSeparator(table));
    // The rows' surface goes here (below), made after the add row's controls, which come
    // before the rows in the keyboard's order.
    const int rowsAt = tableColumn->count();

    m_addRow = new QWidget(table);
    m_addRow->setObjectName(QStringLiteral("macRunSheetAddRow"));
    auto* addColumn = new QVBoxLayout(m_addRow);
    addColumn->setContentsMargins(0, 6, 0, 0);
    addColumn->setSpacing(6);
    auto* addLine = new QHBoxLayout;
    addLine->setSpacing(0);
    addLine->addSpacing(runSheetHandleWidth());
    m_ends = runSheetLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, BC::Desktop::Colors::textTertiary, m_addRow);
    m_ends->setObjectName(QStringLiteral("macRunSheetEnds"));
    addLine->addWidget(runSheetCell(m_ends, runSheetStartWidth, m_addRow));
    auto* field = new QWidget(m_addRow);
    field->setFixedHeight(36);
    auto* fieldLine = new QHBoxLayout(field);
    fieldLine->setContentsMargins(8, 0, 8, 0);
    fieldLine->setSpacing(8);
    auto* plus = new QLabel(field);
    const auto plusIcon = [plus] {
        plus->setPixmap(BCIcon::icon(QStringLiteral("plus"), 12, BC::Desktop::Colors::textTertiary).pixmap(12, 12));
    };
    plusIcon();
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, plus, plusIcon);
    fieldLine->addWidget(plus);
    m_addField = new QLineEdit(field);
    m_addField->setObjectName(QStringLiteral("macRunSheetAddField"));
    m_addField->setAccessibleName(QStringLiteral("Add a block"));
    m_addField->setFrame(false);
    // A bare field in its own pill: the style rings it.
    m_addField->setProperty("bc.focusRing", true);
    BCKit::followTextSize(m_addField, [] { return BC::Typography::subheadline(); });
    connect(m_addField, &QLineEdit::returnPressed, this, &DesktopRunSheetView::submitNewTitle);
    // A block's title typed and not added: every way of leaving the plan asks first.
    BCUnsavedText::watchField(m_addField, QStringLiteral("Add a block"));
    fieldLine->addWidget(m_addField, 1);
    m_library = new QPushButton(QStringLiteral("N"), field);
    m_library->setObjectName(QStringLiteral("macRunSheetSearchLibrary"));
    m_library->setFlat(true);
    BCKit::followTextSize(m_library, [] { return BC::Typography::caption(); });
    m_library->setAccessibleName(QStringLiteral("Search the library"));
    m_library->setToolTip(QStringLiteral("Pick a drill from the library (N or Ctrl+N)"));
    m_library->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_library, &QPushButton::clicked, this, [this] {
        if (m_onAddFromLibrary)
            m_onAddFromLibrary();
    });
    fieldLine->addWidget(m_library);
    addLine->addWidget(field, 1);
    addColumn->addLayout(addLine);
    addColumn->addWidget(runSheetSeparator(m_addRow));
    tableColumn->addWidget(m_addRow);
    // The table's band goes here once the table holds its rows (below), counted from the end:
    // the banner of an error the sheet opens with goes in before it meanwhile.
    const int bandAt = column->count();
    column->addSpacing(12);

    // The footer and the key hints.
    auto* footer = new QHBoxLayout;
    m_summary = new RunSheetSummaryLabel(content);
    m_summary->setObjectName(QStringLiteral("macRunSheetSummary"));
    footer->addWidget(m_summary);
    footer->addStretch(1);
    m_emptyBlock = new DeskTintButton(QStringLiteral("Empty block"), content);
    m_emptyBlock->setObjectName(QStringLiteral("macRunSheetAdd"));
    connect(m_emptyBlock, &QPushButton::clicked, this, [this] { m_planner->addBlock(std::nullopt); });
    footer->addWidget(m_emptyBlock);
    column->addLayout(footer);
    column->addSpacing(24);
    auto* hints = runSheetLabel(QStringLiteral("\u2191\u2193 choose \u00B7 \u23CE open \u00B7 Alt+\u2191\u2193 move \u00B7 "
                                               "\u232B delete \u00B7 N or Ctrl+K add a drill"),
                                BC::TextStyle::caption, QFont::Normal, BC::Desktop::Colors::textTertiary, content);
    hints->setObjectName(QStringLiteral("macRunSheetHints"));
    column->addWidget(hints);
    column->addStretch(1);
    const int afterBand = column->count() - bandAt;
    m_surface = new RunSheetSurface(*this, table);
    tableColumn->insertWidget(rowsAt, m_surface);

    // The rows go in before a scroll area measures the table and the content: a layout that
    // measured them without the rows keeps that measure until it is next laid out, and the
    // first layout would then measure every row at a width the sheet never keeps.
    refresh();
    // The table's band: as tall as its rows at its width, it scrolls sideways on its own when the
    // sheet is narrower than the table's columns (inline in an event, at large text), so the
    // title, the footer and the hints above and below keep the sheet's width.
    auto* band = new BCSidewaysStrip(table, content);
    band->setObjectName(QStringLiteral("macRunSheetTable"));
    band->setFocusPolicy(Qt::NoFocus);
    m_band = band;
    band->viewport()->installEventFilter(this);
    column->insertWidget(column->count() - afterBand, band);
    setWidget(content);
    // The content fills the whole viewport (it is resized to at least the viewport) with its
    // own colour: the viewport beneath it need not be filled first.
    viewport()->setAutoFillBackground(false);

    // The categories, when the store has none yet.
    m_tasks = new BCViewTasks(this);
    const std::weak_ptr<TrainingPlannerStore> weak = m_planner;
    m_tasks->task(QStringLiteral("categories"), [weak](CancellationToken) -> QCoro::Task<void> {
        const std::shared_ptr<TrainingPlannerStore> planner = weak.lock();
        if (planner && planner->categories().isEmpty())
            co_await planner->loadCategories();
    });

    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopRunSheetView::scheduleRefresh);
    // The training as the store has it now: a move or a rename shows at once.
    for (auto signal : {&AppStore::detailsChanged, &AppStore::eventsChanged, &AppStore::pastEventsChanged})
        connect(&m_app, signal, this, &DesktopRunSheetView::scheduleRefresh);
    connect(&m_app, &AppStore::attendeesChanged, this, &DesktopRunSheetView::scheduleRefresh);
    // The sheet shows again in a new colour scheme.
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, &DesktopRunSheetView::scheduleRefresh);
}

DesktopRunSheetView::~DesktopRunSheetView() {
    // Nothing reaches the rows from here on.
    if (m_surface)
        m_surface->retireDrawnRows();
    if (m_swapPopover)
        delete m_swapPopover.data();
    // The surface's layout lets go of the rows' items before the rows go.
    if (m_surface)
        while (QLayoutItem* item = m_surface->entries->takeAt(0))
            if (!dynamic_cast<RunSheetRowItem*>(item))
                delete item;
    for (RunSheetRow* row : std::exchange(m_rows, {})) {
        row->inLayout = false;
        delete row;
    }
    // The content goes while the sheet is whole: the rows' surface and the open row's detail
    // call into the sheet, and QWidget would delete them after this destructor has run (a
    // window's deactivation reaching them then, say, or a field's last edit).
    m_surface = nullptr;
    delete widget();
}

bool DesktopRunSheetView::eventFilter(QObject* watched, QEvent* event) {
    if (m_band && watched == m_band->viewport() && event->type() == QEvent::Resize && m_detail)
        m_detail->setShownWidth(m_band->viewport()->width());
    return QScrollArea::eventFilter(watched, event);
}

void DesktopRunSheetView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The titles keep a readable width beside the mix, else the mix goes under them.
    constexpr int titlesLeast = 200;
    const QMargins margins = m_content->layout()->contentsMargins();
    const int room = viewport()->width() - margins.left() - margins.right();
    const bool beside = room - m_mixHost->width() - m_header->spacing() >= titlesLeast;
    const QBoxLayout::Direction direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_header->direction() != direction) {
        m_header->setDirection(direction);
        m_header->setSpacing(beside ? 32 : 12);
    }
}

// --- Derived ---------------------------------------------------------------------------------------

TrainingSchedule DesktopRunSheetView::schedule() const {
    return TrainingSchedule::make(m_planner->blocks(), m_event.date, m_planner->categories());
}

QString DesktopRunSheetView::metaLine() const { return metaLine(schedule()); }

QString DesktopRunSheetView::metaLine(const TrainingSchedule& schedule) const {
    // A plan without planned minutes has no end of its own: only the start shows.
    const QString times = schedule.end > m_event.date
                              ? shortTimeText(m_event.date) + QStringLiteral("\u2013") + endTimeText(m_event.date, schedule.end)
                              : shortTimeText(m_event.date);
    QStringList items{shortWeekdayDayMonthText(m_event.date), times};
    if (!runSheetBlank(m_event.location))
        items << *m_event.location;
    items << (m_goingSummary ? m_goingSummary() : QString());
    return items.join(QStringLiteral(" \u00B7 "));
}

QString DesktopRunSheetView::rowAccessibleText(const TrainingSchedule::Entry& entry) const {
    return rowAccessibleText(entry, shortTimeText(entry.start), m_planner->focusCategory(entry.block));
}

QString DesktopRunSheetView::rowAccessibleText(const TrainingSchedule::Entry& entry, const QString& startText,
                                               const std::optional<PlannerContracts::DrillCategory>& focus) const {
    QStringList items{startText,
                      entry.minutes < 1 ? QStringLiteral("No timer")
                                        : counted(entry.minutes, QStringLiteral("minute"), QStringLiteral("minutes")),
                      blockTitle(entry.block)};
    if (!runSheetBlank(entry.block.objective))
        items << *entry.block.objective;
    if (focus)
        items << QStringLiteral("Focus ") + focus->label;
    if (entry.block.groups && !entry.block.groups->label().trimmed().isEmpty())
        items << entry.block.groups->label();
    return items.join(QStringLiteral(", "));
}

QString DesktopRunSheetView::lengthText(qint64 minutes) {
    return minutes < 1 ? QStringLiteral("\u2013 min") : QString::number(minutes) + QStringLiteral(" min");
}

QString DesktopRunSheetView::blockTitle(const TrainingBlock& block) {
    return runSheetBlank(block.title) ? QStringLiteral("Untitled block") : *block.title;
}

bool DesktopRunSheetView::dropAfter(double y, double height) { return y > height * 0.5; }

int DesktopRunSheetView::rowHeight(const QString& id) const { return m_rowHeights.value(id, 64); }

std::optional<DesktopRunSheetView::Focus> DesktopRunSheetView::focus() const {
    if (m_addField->hasFocus())
        return Focus::add;
    if (hasFocus())
        return Focus::sheet;
    return std::nullopt;
}

QWidget* DesktopRunSheetView::rows() const { return m_surface; }

QRect DesktopRunSheetView::rowRect(const QString& id) const {
    const RunSheetRow* row = m_rows.value(id);
    return row && row->inLayout ? row->rect : QRect();
}

QAccessibleInterface* DesktopRunSheetView::rowAccessible(const QString& id) const {
    return m_surface->drawnRowAccessible(m_surface->drawnRowIndex(id));
}

std::optional<QString> DesktopRunSheetView::focusedRow() const {
    if (!m_surface->hasFocus() || !m_surface->focusedRow())
        return std::nullopt;
    return m_surface->focusID;
}

void DesktopRunSheetView::focusRow(const QString& id, Qt::FocusReason reason) {
    RunSheetRow* row = m_rows.value(id);
    if (!row || m_surface->focusPolicy() == Qt::NoFocus)
        return;
    const bool forward = reason != Qt::BacktabFocusReason;
    m_surface->focusID = id;
    if (row->actions)
        row->actions->current = row->firstAction(forward);
    // Not from the Tab key: the surface keeps the row it is given.
    m_surface->setFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ? Qt::OtherFocusReason : reason);
    m_surface->focusOn(row, forward);
}

QList<DesktopRunSheetView::DrawnCell> DesktopRunSheetView::drawnCells(const QString& id) const {
    QList<DrawnCell> cells;
    if (const RunSheetRow* row = m_rows.value(id))
        for (const RunSheetDrawn* cell : row->drawn) {
            if (cell != row->actions) {
                cells.append({cell->name(), cell->geometry(), cell->text()});
                continue;
            }
            const RunSheetActionsCell* actions = row->actions;
            for (qsizetype i = 0; i < actions->actions().size(); ++i) {
                const RunSheetAction& action = actions->actions()[i];
                cells.append({action.name, action.rect, action.accessibleName, action.enabled,
                              actions->focused && actions->current == i});
            }
        }
    return cells;
}

// --- Actions --------------------------------------------------------------------------------------

void DesktopRunSheetView::open(const QString& id) { toggleOpen(id, true); }

void DesktopRunSheetView::toggleOpen(const QString& id, bool focusSheet) {
    m_planner->selectBlock(id);
    m_seenSelection = m_planner->selectedBlockID();
    m_expandedID = m_expandedID == id ? std::nullopt : std::optional<QString>(id);
    if (focusSheet)
        setFocus(Qt::OtherFocusReason);
    refresh();
}

void DesktopRunSheetView::setSwapping(const std::optional<QString>& id) {
    if (m_swappingID == id)
        return;
    m_swappingID = id;
    openSwapPopover();
}

void DesktopRunSheetView::openSwapPopover() {
    if (m_swapPopover) {
        BCPopover* old = m_swapPopover;
        m_swapPopover = nullptr;
        old->blockSignals(true);
        old->hide();
        old->deleteLater();
    }
    if (!m_swappingID)
        return;
    const TrainingSchedule schedule = this->schedule();
    const auto entry = std::find_if(schedule.entries.begin(), schedule.entries.end(),
                                    [this](const TrainingSchedule::Entry& e) { return e.block.id == *m_swappingID; });
    RunSheetRow* swapped = m_rows.value(*m_swappingID);
    const RunSheetAction* anchor = swapped ? swapped->action(QStringLiteral("swap")) : nullptr;
    if (entry == schedule.entries.end() || !anchor) {
        m_swappingID.reset();
        return;
    }
    auto* popover = new BCPopover(m_surface);
    popover->setObjectName(QStringLiteral("macRunSheetSwapPopover"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    const QPointer<DesktopRunSheetView> self(this);
    layout->addWidget(new DesktopSwapOffer(m_planner, entry->block, entry->start, [self] {
        if (self)
            self->setSwapping(std::nullopt);
    }, popover));
    connect(popover, &BCPopover::dismissed, this, [this, popover] {
        if (m_swapPopover == popover) {
            m_swapPopover = nullptr;
            m_swappingID.reset();
            popover->deleteLater();
        }
    });
    m_swapPopover = popover;
    popover->popUp(anchor->rect.translated(swapped->rect.topLeft()));
}

void DesktopRunSheetView::pin(const QString& id) {
    if (!m_planner->canEdit())
        return;
    const std::shared_ptr<TrainingPlannerStore> planner = m_planner;
    plannerTasks().keep([](std::shared_ptr<TrainingPlannerStore> planner, QString id) -> QCoro::Task<void> {
        co_await planner->pinBlock(id);
    }(planner, id));
}

QMenu* DesktopRunSheetView::contextMenuFor(const QString& id) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<TrainingBlock>& blocks = m_planner->blocks();
    const auto found = std::find_if(blocks.begin(), blocks.end(), [&id](const TrainingBlock& b) { return b.id == id; });
    if (found == blocks.end())
        return menu;
    const qsizetype index = found - blocks.begin();
    const bool edit = m_planner->canEdit();
    const auto add = [menu](const QString& name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    if (m_planner->canManage())
        connect(add(QStringLiteral("editCourt"), QStringLiteral("Edit Court\u2026")), &QAction::triggered, this,
                [this, id] {
                    if (m_onEditDiagram)
                        m_onEditDiagram(id);
                });
    if (!edit)
        return menu;
    connect(add(QStringLiteral("swap"), QStringLiteral("Swap\u2026")), &QAction::triggered, this,
            [this, id] { setSwapping(id); });
    if (found->sourceLibraryDrillId) {
        add(QStringLiteral("inTeamDrills"), QStringLiteral("In Team Drills"))->setEnabled(false);
    } else {
        connect(add(QStringLiteral("pin"), QStringLiteral("Pin to Team Drills")), &QAction::triggered, this,
                [this, id] { pin(id); });
    }
    menu->addSeparator();
    connect(add(QStringLiteral("duplicate"), QStringLiteral("Duplicate")), &QAction::triggered, this,
            [this, id] { m_planner->duplicateBlock(id); });
    menu->addSeparator();
    QAction* up = add(QStringLiteral("moveUp"), QStringLiteral("Move Up"));
    up->setEnabled(index > 0);
    connect(up, &QAction::triggered, this, [this, id] { m_planner->moveBlock(id, -1); });
    QAction* down = add(QStringLiteral("moveDown"), QStringLiteral("Move Down"));
    down->setEnabled(index + 1 < blocks.size());
    connect(down, &QAction::triggered, this, [this, id] { m_planner->moveBlock(id, 1); });
    menu->addSeparator();
    connect(add(QStringLiteral("delete"), QStringLiteral("Delete")), &QAction::triggered, this,
            [this, id] { m_planner->deleteBlock(id); });
    return menu;
}

void DesktopRunSheetView::submitNewTitle() {
    const QString title = m_addField->text().trimmed();
    if (title.isEmpty()) {
        if (m_onAddFromLibrary)
            m_onAddFromLibrary();
        return;
    }
    if (!m_planner->canEdit())
        return;
    m_planner->addBlock(title);
    m_addField->clear();
}

bool DesktopRunSheetView::handleKey(QKeyEvent* event) {
    if (focus() != Focus::sheet)
        return false;
    return actOnKey(event, m_planner->selectedBlockID());
}

bool DesktopRunSheetView::handleRowKey(const QString& id, QKeyEvent* event) {
    if (!m_surface->hasFocus())
        return false;
    std::optional<QString> chosen;
    if (!actOnKey(event, id, &chosen))
        return false;
    // The keyboard goes to the row a key chose (or the one a delete left chosen); a moved or
    // opened row keeps it.
    if (chosen && *chosen != id && m_rows.contains(*chosen))
        focusRow(*chosen, Qt::OtherFocusReason);
    return true;
}

bool DesktopRunSheetView::actOnKey(QKeyEvent* event, const std::optional<QString>& on, std::optional<QString>* chosen) {
    const QList<TrainingBlock>& blocks = m_planner->blocks();
    std::optional<qsizetype> position;
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (blocks[i].id == on)
            position = i;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const auto select = [this, chosen](const QString& id) {
        m_planner->selectBlock(id);
        if (chosen)
            *chosen = id;
    };
    const auto selectAt = [&select, &blocks](qsizetype index) {
        if (index >= 0 && index < blocks.size())
            select(blocks[index].id);
    };
    if (event->isAutoRepeat())
        return key == Qt::Key_Up || key == Qt::Key_Down;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int by = key == Qt::Key_Down ? 1 : -1;
        if (!position)
            selectAt(0);
        else if (modifiers & Qt::AltModifier) {
            if (m_planner->canEdit()) {
                m_revealPending = true; // the moved row stays in view
                m_planner->moveBlock(blocks[*position].id, by);
            }
        } else
            selectAt(*position + by);
        return true;
    }
    if (key == Qt::Key_Home) {
        selectAt(0);
        return true;
    }
    if (key == Qt::Key_End) {
        selectAt(blocks.size() - 1);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (position)
            toggleOpen(blocks[*position].id, !m_surface->hasFocus());
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (!m_expandedID)
            return false;
        m_expandedID.reset();
        refresh();
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (!m_planner->canEdit() || !position)
            return false;
        const qsizetype p = *position;
        std::optional<QString> neighbour;
        if (p + 1 < blocks.size())
            neighbour = blocks[p + 1].id;
        else if (p > 0)
            neighbour = blocks[p - 1].id;
        const QString id = blocks[p].id;
        m_planner->deleteBlock(id);
        if (neighbour)
            select(*neighbour);
        return true;
    }
    if (!m_planner->canManage() || !m_planner->canEdit() || (modifiers & (Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    const QString typed = event->text().toLower();
    const bool command = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_N || typed == QStringLiteral("n") || (command && key == Qt::Key_K)) {
        if (key == Qt::Key_K && !command)
            return false;
        if (m_onAddFromLibrary)
            m_onAddFromLibrary();
        return true;
    }
    return false;
}

void DesktopRunSheetView::keyPressEvent(QKeyEvent* event) {
    if (m_draggingID && event->key() == Qt::Key_Escape) {
        cancelDrag();
        event->accept();
        return;
    }
    if (handleKey(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void DesktopRunSheetView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    scheduleRefresh();
}

// --- Dragging --------------------------------------------------------------------------------------

void DesktopRunSheetView::beginDrag(const QString& id) {
    if (!m_planner->canEdit())
        return;
    m_draggingID = id;
    m_hoverRow.clear();
    setDropSlot(std::nullopt);
}

bool DesktopRunSheetView::dropUpdated(const QString& rowID, double y) {
    if (!m_draggingID || *m_draggingID == rowID) {
        setDropSlot(std::nullopt);
        return false;
    }
    const DropSlot slot{rowID, dropAfter(y, rowHeight(rowID))};
    if (m_dropSlot != slot)
        setDropSlot(slot);
    return true;
}

void DesktopRunSheetView::dropExited(const QString& rowID) {
    if (m_dropSlot && m_dropSlot->id == rowID)
        setDropSlot(std::nullopt);
}

bool DesktopRunSheetView::performDrop(const QString& rowID, double y) {
    const std::optional<QString> dragging = m_draggingID;
    m_draggingID.reset();
    m_hoverRow.clear();
    setDropSlot(std::nullopt);
    if (!dragging || *dragging == rowID)
        return false;
    m_planner->moveBlock(*dragging, rowID, dropAfter(y, rowHeight(rowID)));
    // The moved row is the one chosen afterwards, not the row it was dropped beside.
    m_planner->selectBlock(*dragging);
    scheduleRefresh();
    return true;
}

RunSheetRow* DesktopRunSheetView::rowAt(const QPoint& global) const {
    if (!m_surface->isVisible())
        return nullptr;
    return m_surface->rowAt(m_surface->mapFromGlobal(global));
}

RunSheetRow* DesktopRunSheetView::firstRowBelow(const QPoint& global) const {
    if (m_planner->blocks().isEmpty())
        return nullptr;
    RunSheetRow* first = m_rows.value(m_planner->blocks().first().id);
    if (!first || !first->inLayout || !m_surface->isVisible() || !m_headerRow)
        return nullptr;
    // The column captions and the line under them stand between the title and the first row:
    // a drop there lands before the first row.
    const QPoint at = m_surface->mapFromGlobal(global) - first->rect.topLeft();
    const int bandTop = m_headerRow->mapTo(m_surface->parentWidget(), QPoint(0, 0)).y() -
                        m_surface->mapTo(m_surface->parentWidget(), first->rect.topLeft()).y();
    if (at.y() >= 0 || at.y() < bandTop || at.x() < 0 || at.x() >= first->rect.width())
        return nullptr;
    return first;
}

void DesktopRunSheetView::dragMoved(const QPoint& global) {
    if (!m_draggingID)
        return;
    m_dragAt = global;
    followDragPointer();
    // Keep the pointer's row in view while dragging near the edges, and go on scrolling while
    // the pointer is held there.
    dragScrollStep();
    if (!m_dragScroll) {
        m_dragScroll = new QTimer(this);
        m_dragScroll->setInterval(40);
        connect(m_dragScroll, &QTimer::timeout, this, [this] { dragScrollStep(); });
    }
    if (!m_dragScroll->isActive())
        m_dragScroll->start();
}

void DesktopRunSheetView::dragScrollStep() {
    if (!m_draggingID) {
        if (m_dragScroll)
            m_dragScroll->stop();
        return;
    }
    const QPoint inViewport = viewport()->mapFromGlobal(m_dragAt);
    int by = 0;
    if (inViewport.y() < 24)
        by = -12;
    else if (inViewport.y() > viewport()->height() - 24)
        by = 12;
    const int before = verticalScrollBar()->value();
    if (by != 0)
        verticalScrollBar()->setValue(before + by);
    if (verticalScrollBar()->value() == before) {
        if (m_dragScroll && by == 0)
            m_dragScroll->stop();
        return;
    }
    // The rows moved under the held pointer: the drop place follows.
    followDragPointer();
}

void DesktopRunSheetView::followDragPointer() {
    RunSheetRow* row = rowAt(m_dragAt);
    const QString id = row ? row->id() : QString();
    if (!m_hoverRow.isEmpty() && m_hoverRow != id)
        dropExited(m_hoverRow);
    m_hoverRow = id;
    if (row)
        dropUpdated(id, m_surface->mapFromGlobal(m_dragAt).y() - row->rect.y());
    else if (RunSheetRow* first = firstRowBelow(m_dragAt)) {
        m_hoverRow = first->id();
        dropUpdated(first->id(), 0);
    }
}

void DesktopRunSheetView::endDrag(const QPoint& global) {
    if (RunSheetRow* row = rowAt(global))
        performDrop(row->id(), m_surface->mapFromGlobal(global).y() - row->rect.y());
    else if (RunSheetRow* first = firstRowBelow(global))
        performDrop(first->id(), 0);
    else
        cancelDrag();
}

void DesktopRunSheetView::cancelDrag() {
    if (m_dragScroll)
        m_dragScroll->stop();
    m_draggingID.reset();
    m_hoverRow.clear();
    setDropSlot(std::nullopt);
}

void DesktopRunSheetView::setDropSlot(std::optional<DropSlot> slot) {
    const std::optional<DropSlot> old = m_dropSlot;
    m_dropSlot = std::move(slot);
    for (const auto& changed : {old, m_dropSlot})
        if (changed)
            m_surface->updateRow(m_rows.value(changed->id));
}

// --- Drawing ---------------------------------------------------------------------------------------

void DesktopRunSheetView::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DesktopRunSheetView::selectionChanged() {
    const std::optional<QString> selection = m_planner->selectedBlockID();
    if (selection == m_seenSelection)
        return;
    m_seenSelection = selection;
    m_revealPending = true;
    if (m_expandedID && m_expandedID != selection)
        m_expandedID.reset();
}

void DesktopRunSheetView::revealSelected() {
    const std::optional<QString> selection = m_planner->selectedBlockID();
    RunSheetRow* row = selection ? m_rows.value(*selection) : nullptr;
    if (!row || !row->inLayout)
        return;
    m_revealPending = false;
    m_content->layout()->activate();
    m_surface->layout()->activate();
    // The row and a little room above and below it in view, as a child widget is brought there.
    QRect place(m_surface->mapTo(m_content, row->rect.topLeft()), row->rect.size());
    const QRect visible(-m_content->pos(), viewport()->size());
    if (visible.contains(place))
        return;
    place.adjust(0, -12, 0, 12);
    QScrollBar* across = horizontalScrollBar();
    if (place.width() > visible.width())
        across->setValue(place.center().x() - viewport()->width() / 2);
    else if (place.right() > visible.right())
        across->setValue(place.right() - viewport()->width() + 1);
    else if (place.left() < visible.left())
        across->setValue(place.left());
    QScrollBar* down = verticalScrollBar();
    if (place.height() > visible.height())
        down->setValue(place.center().y() - viewport()->height() / 2);
    else if (place.bottom() > visible.bottom())
        down->setValue(place.bottom() - viewport()->height() + 1);
    else if (place.top() < visible.top())
        down->setValue(place.top());
}

void DesktopRunSheetView::refresh() {
    m_refreshQueued = false;
    if (const std::optional<Event> stored = eventsui::storedEvent(m_app, m_event.id))
        m_event = *stored;
    selectionChanged();
    const TrainingSchedule schedule = this->schedule();
    showOperationError(m_planner->operationError());
    refreshHeader(schedule);
    refreshRows(schedule);
    refreshFooter(schedule);
    if (m_swappingID && !m_rows.contains(*m_swappingID))
        setSwapping(std::nullopt);
    if (m_revealPending && isVisible())
        QMetaObject::invokeMethod(this, [this] { if (m_revealPending) revealSelected(); }, Qt::QueuedConnection);
}

void DesktopRunSheetView::showOperationError(const std::optional<QString>& error) {
    if (!m_banner) {
        if (!error)
            return;
        // Made for the first error the sheet shows (most sheets never show one), above the titles.
        m_banner = new QWidget(m_content);
        m_banner->setObjectName(QStringLiteral("macRunSheetOperationError"));
        runSheetFill(m_banner, [] { return BC::Desktop::Colors::focusRedSurface.resolve(); });
        auto* bannerLine = new QHBoxLayout(m_banner);
        bannerLine->setContentsMargins(12, 8, 12, 8);
        bannerLine->setSpacing(12);
        m_bannerText =
            runSheetLabel(QString(), BC::TextStyle::footnote, QFont::Normal, BC::Desktop::Colors::focusRed, m_banner);
        m_bannerText->setWordWrap(true);
        bannerLine->addWidget(m_bannerText, 1);
        auto* dismiss = new BCButton(QStringLiteral("Dismiss"), QString(), BCButtonStyle::Variant::link,
                                     BCButtonStyle::Size::small, false, false, {}, m_banner);
        dismiss->setObjectName(QStringLiteral("macRunSheetDismissError"));
        connect(dismiss, &QAbstractButton::clicked, this, [this] { m_planner->setOperationError(std::nullopt); });
        bannerLine->addWidget(dismiss);
        static_cast<QBoxLayout*>(m_content->layout())->insertWidget(0, m_banner);
    }
    m_bannerText->setText(error.value_or(QString()));
    m_banner->setVisible(error.has_value());
}

void DesktopRunSheetView::refreshHeader(const TrainingSchedule& schedule) {
    m_title->setText(m_event.title);
    m_meta->setText(metaLine(schedule));
    qint64 total = 0;
    for (const auto& entry : schedule.entries)
        total += entry.minutes;
    QStringList key;
    for (const auto& share : schedule.mix)
        key << (share.category ? share.category->id + share.category->label : QString()) + QLatin1Char(':') +
                   QString::number(share.minutes);
    const QString joined = total >= 1 ? key.join(QLatin1Char('\n')) : QString();
    m_mixHost->setVisible(total >= 1);
    // The hidden mix keeps its room (a one-focus mix until there was a real one), so the
    // first length a person commits does not push the rows, and the field under the
    // pointer, down by the mix's height.
    if (!m_mix) {
        m_mix = new DeskFocusMix({TrainingSchedule::FocusShare{std::nullopt, 1}}, m_mixHost);
        m_mixHost->layout()->addWidget(m_mix);
        // Widgets never shown count as absent in their layouts: these are shown, within
        // the hidden host, so that they measure. Their layouts are laid out once, with the
        // sheet's, not at each show at the size they have before it.
        for (QWidget* part : m_mix->findChildren<QWidget*>())
            if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide))
                BCKit::setVisibleWithoutEarlyLayout(part, true);
        BCKit::setVisibleWithoutEarlyLayout(m_mix, true);
    }
    if (joined == m_mixKey)
        return;
    m_mixKey = joined;
    if (total >= 1)
        m_mix->setMix(schedule.mix);
}

void DesktopRunSheetView::refreshRows(const TrainingSchedule& schedule) {
    const bool manage = m_planner->canManage();
    const bool edit = m_planner->canEdit();
    const bool movable = manage && !m_planner->isRunning() && !m_planner->suspended();
    const std::optional<QString> selected = m_planner->selectedBlockID();
    // Each row a stop of the keyboard's order while the plan is the coach's to change.
    m_surface->setFocusPolicy(manage ? Qt::TabFocus : Qt::NoFocus);
    QSet<QString> kept;
    // A row whose name may have changed tells assistive technologies that had it read (a row
    // made anew, for another look of the same block, always does).
    const auto named = [this](RunSheetRow* row) {
        const std::optional<QString> before = row->nameChanged();
        if (QAccessible::isActive() && m_surface->drawnRowAccessibleMade(row->id()) &&
            (!before || row->accessibleName() != *before)) {
            QAccessibleEvent changed(rowAccessible(row->id()), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    };
    for (qsizetype i = 0; i < schedule.entries.size(); ++i) {
        const TrainingSchedule::Entry& entry = schedule.entries[i];
        const TrainingBlock& block = entry.block;
        kept.insert(block.id);
        const std::optional<PlannerContracts::DrillCategory> focus = m_planner->focusCategory(block);
        // The row is kept while its block and what else it shows stay the same; its start and
        // length change in place.
        const QString key = (focus ? focus->id + focus->label + focus->key : QString()) + QString::number(manage) +
                            QString::number(selected == block.id) + QString::number(m_expandedID == block.id);
        RunSheetRow* row = m_rows.value(block.id);
        const auto shown = m_rowBlocks.find(block.id);
        if (row && m_rowKeys.value(block.id) == key && shown != m_rowBlocks.end() &&
            runSheetSameButLength(*shown, block)) {
            const bool moved = row->startTime != entry.start;
            const bool lengthChanged = shown->durationMin != block.durationMin;
            if (moved) {
                row->startTime = entry.start;
                row->startText = shortTimeText(entry.start);
                row->start->show(row->startText);
            }
            row->minutes = entry.minutes;
            if (lengthChanged) {
                *shown = block;
                row->length->show(entry.minutes);
            }
            if (moved || lengthChanged) {
                m_surface->invalidateRow(row);
                named(row);
            }
            if (row->setEditable(edit, movable)) {
                m_surface->updateRow(row);
                m_surface->followPointer();
            }
            continue;
        }
        m_rowKeys.insert(block.id, key);
        m_rowBlocks.insert(block.id, block);
        auto* fresh = new RunSheetRow(*this, m_surface, block.id);
        if (row) {
            // The new row takes the old one's place in the column (laid out in order below).
            if (row->inLayout) {
                const int at = m_surface->entries->indexOf(row->item);
                m_surface->entries->takeAt(at);
                row->inLayout = false;
                fresh->rect = row->rect;
            }
            m_surface->forget(row);
            m_surface->updateRow(row);
            delete row;
        }
        row = fresh;
        m_rows.insert(block.id, row);
        row->selected = selected == block.id;
        row->expanded = m_expandedID == block.id;
        row->startTime = entry.start;
        row->startText = shortTimeText(entry.start);
        row->minutes = entry.minutes;
        row->focus = focus;
        row->editable = edit;
        row->handleShown = movable;
        row->accessibleDescription = row->selected ? QStringLiteral("selected") : QString();
        buildCells(row, block, manage);
        named(row);
        m_surface->replaced(row);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        RunSheetRow* row = it.value();
        if (row->inLayout) {
            m_surface->entries->takeAt(m_surface->entries->indexOf(row->item));
            row->inLayout = false;
        }
        m_surface->forget(row);
        m_surface->update(row->rect);
        m_surface->forgetDrawnRow(it.key());
        if (m_surface->focusID == it.key())
            m_surface->focusID.clear();
        delete row;
        it = m_rows.erase(it);
    }
    for (auto it = m_rowKeys.begin(); it != m_rowKeys.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_rowKeys.erase(it);
    for (auto it = m_rowBlocks.begin(); it != m_rowBlocks.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_rowBlocks.erase(it);

    // The detail of the open row, kept while the same block stays open.
    const auto expanded = std::find_if(schedule.entries.begin(), schedule.entries.end(), [this](const auto& entry) {
        return m_expandedID && entry.block.id == *m_expandedID;
    });
    if (expanded == schedule.entries.end()) {
        m_expandedID.reset();
        if (m_detailHost) {
            diagramwidgets::discard(m_detailHost);
            m_detailHost = nullptr;
        }
    } else if (m_detail && m_detail->block().id == expanded->block.id) {
        m_detail->setBlock(expanded->block);
    } else {
        if (m_detailHost)
            diagramwidgets::discard(m_detailHost);
        m_detailHost = new QWidget(m_surface);
        m_detailHost->setObjectName(QStringLiteral("macRunSheetDetailHost"));
        runSheetFill(m_detailHost, [] {
            QColor fill = BC::Desktop::Colors::tintSoft.resolve();
            fill.setAlphaF(fill.alphaF() * 0.6);
            return fill;
        });
        auto* hostColumn = new QVBoxLayout(m_detailHost);
        hostColumn->setContentsMargins(0, 0, 0, 0);
        hostColumn->setSpacing(0);
        const QString id = expanded->block.id;
        const QPointer<DesktopRunSheetView> self(this);
        m_detail = new DesktopRunSheetRowDetail(m_app, m_planner, m_event.id, expanded->block, [self, id] {
            if (self && self->m_onEditDiagram)
                self->m_onEditDiagram(id);
        }, m_detailHost);
        // Its columns stand in the part of the table in view: a table wider than the sheet (the
        // largest text) scrolls sideways, and its court stood past the edge.
        if (m_band) {
            m_detail->setShownWidth(m_band->viewport()->width());
            // Opened, the detail shows from its start, whatever cell the table was scrolled to.
            m_band->horizontalScrollBar()->setValue(m_band->horizontalScrollBar()->minimum());
        }
        hostColumn->addWidget(m_detail);
        hostColumn->addWidget(runSheetSeparator(m_detailHost));
    }

    // Lay the entries out in plan order. Entries already in their place keep their items (and
    // the sizes measured for them): a new row goes in where it belongs, and only another order
    // lays every entry out again. Discarded entries have left the layout already.
    QVBoxLayout* entries = m_surface->entries;
    if (m_detailHost && entries->indexOf(m_detailHost) < 0)
        entries->addWidget(m_detailHost);
    QList<QLayoutItem*> order;
    for (const TrainingSchedule::Entry& entry : schedule.entries) {
        order << m_rows.value(entry.block.id)->item;
        if (m_detailHost && m_expandedID == entry.block.id)
            order << entries->itemAt(entries->indexOf(m_detailHost));
    }
    bool inPlace = true;
    for (qsizetype i = 0; i < order.size() && inPlace; ++i) {
        if (entries->itemAt(int(i)) == order[i])
            continue;
        if (entries->indexOf(order[i]) >= 0) {
            inPlace = false;
        } else {
            entries->insertItem(int(i), order[i]);
            m_rows.value(static_cast<RunSheetRowItem*>(order[i])->row().id())->inLayout = true;
        }
    }
    if (inPlace && entries->count() == order.size())
        return;
    QList<QLayoutItem*> held;
    while (QLayoutItem* item = entries->takeAt(0))
        held << item;
    for (QLayoutItem* item : std::as_const(held))
        if (!order.contains(item))
            delete item; // a detail no longer open
    for (QLayoutItem* item : std::as_const(order)) {
        entries->addItem(item);
        if (auto* row = dynamic_cast<RunSheetRowItem*>(item))
            row->row().inLayout = true;
    }
}

void DesktopRunSheetView::buildCells(RunSheetRow* row, const TrainingBlock& block, bool manage) {
    QWidget* surface = m_surface;
    const bool edit = row->editable;
    const std::optional<PlannerContracts::DrillCategory>& focus = row->focus;
    auto* line = new RunSheetRowLayout(nullptr);
    row->line = line;
    row->item = new RunSheetRowItem(*row, [this](RunSheetRow& placed) { m_rowHeights.insert(placed.id(), placed.rect.height()); });
    line->setContentsMargins(0, 8, 0, 8);
    const auto drawn = [row, line](auto* cell, RunSheetWidth width, int inset = 0) {
        row->drawn << cell;
        line->addCell(cell, width, inset);
        return cell;
    };
    row->handle = drawn(new RunSheetHandleCell(surface), runSheetHandleWidth);
    row->handle->shown = row->handleShown;
    row->start = drawn(new RunSheetStartCell(surface, row->startText), runSheetStartWidth);
    row->length = drawn(new RunSheetLengthCell(surface, row->minutes), runSheetLengthWidth);
    auto* drillColumn = new QVBoxLayout;
    drillColumn->setContentsMargins(0, 0, 16, 0);
    drillColumn->setSpacing(2);
    line->addCell(drillColumn, nullptr);
    row->title = new RunSheetDrillText(surface, QStringLiteral("title"), blockTitle(block), runSheetTitleFont,
                                       BC::Desktop::Colors::text, m_measures);
    row->drawn << row->title;
    drillColumn->addItem(row->title);
    if (!runSheetBlank(block.objective)) {
        row->objective = new RunSheetDrillText(surface, QStringLiteral("objective"), *block.objective,
                                               runSheetObjectiveFont, BC::Desktop::Colors::textSecondary, m_measures);
        row->drawn << row->objective;
        drillColumn->addItem(row->objective);
    }
    // An empty focus or groups cell shows a dash the row draws.
    const auto dash = [this, surface, &drawn](const QString& name, BCColor color, RunSheetWidth width, int inset) {
        drawn(new RunSheetDash(surface, name, color, m_measures), width, inset);
    };
    if (focus)
        drawn(new RunSheetChipCell(surface, *focus), runSheetFocusWidth, 12);
    else
        dash(QStringLiteral("focus"), BC::Desktop::Colors::textTertiary, runSheetFocusWidth, 12);
    const QString groups = block.groups ? block.groups->label() : QString();
    if (groups.trimmed().isEmpty()) {
        dash(QStringLiteral("groups"), BC::Desktop::Colors::textSecondary, runSheetGroupsWidth, 0);
    } else {
        row->groups = drawn(new RunSheetTextCell(surface, QStringLiteral("groups"), runSheetGroupsWidth,
                                                 BC::Desktop::Colors::textSecondary, {}, false),
                            runSheetGroupsWidth);
        row->groups->show(groups, runSheetGroupsFont);
    }
    row->court = drawn(new RunSheetCourtCell(surface, block.drillContent, block.playerAssignments), runSheetCourtWidth);
    QList<RunSheetAction> actions;
    if (manage) {
        const QString name = blockTitle(block);
        actions.append({QStringLiteral("swap"), QStringLiteral("arrow.left.arrow.right"), BC::Desktop::Colors::textTertiary,
                        QStringLiteral("Swap ") + name, QStringLiteral("Swap for another drill"), edit, QRect()});
        const bool pinned = block.sourceLibraryDrillId.has_value();
        actions.append({QStringLiteral("pin"), pinned ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"),
                        pinned ? BC::Desktop::Colors::tintText : BC::Desktop::Colors::textTertiary,
                        pinned ? name + QStringLiteral(" is in Team drills")
                               : QStringLiteral("Pin ") + name + QStringLiteral(" to Team drills"),
                        pinned ? QStringLiteral("In Team drills") : QStringLiteral("Pin to Team drills"), pinned || edit,
                        QRect()});
        row->pinned = pinned;
    }
    row->actions = drawn(new RunSheetActionsCell(surface, std::move(actions)), runSheetActionsWidth);
}

void DesktopRunSheetView::refreshFooter(const TrainingSchedule& schedule) {
    const bool manage = m_planner->canManage();
    const bool edit = m_planner->canEdit();
    qint64 total = 0;
    for (const auto& entry : schedule.entries)
        total += entry.minutes;
    const QString ends = shortTimeText(schedule.end);
    m_addRow->setVisible(manage);
    m_ends->setText(ends);
    m_ends->setAccessibleName(QStringLiteral("Ends ") + ends);
    m_addField->setEnabled(edit);
    m_addField->setPlaceholderText(m_planner->blocks().isEmpty()
                                       ? QStringLiteral("Add the first drill: type a name or pick one from Drills")
                                       : QStringLiteral("Add a drill: type a name or pick one from Drills"));
    m_library->setEnabled(edit);
    // The dot stays on the end's line where the summary wraps (the largest text): a line never
    // starts with it.
    static_cast<RunSheetSummaryLabel*>(m_summary)->show(QStringLiteral("Ends ") + ends,
                                                        QStringLiteral("\u00A0\u00B7 ") + QString::number(total) +
                                                            QStringLiteral(" min planned"));
    m_summary->setAccessibleName(QStringLiteral("Ends ") + ends + QStringLiteral(" \u00B7 ") + QString::number(total) +
                                 QStringLiteral(" min planned"));
    m_emptyBlock->setVisible(manage);
    m_emptyBlock->setEnabled(edit);
}

#include "DesktopRunSheetView.moc"
