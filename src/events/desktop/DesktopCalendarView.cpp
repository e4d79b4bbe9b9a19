#include "events/desktop/DesktopCalendarView.h"
#include "design/BCPanes.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCButton.h"
#include "design/BCComboBox.h"
#include "design/BCFocusChain.h"
#include "design/BCSegmentedControl.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "base/DateFieldFormat.h"

#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/desktop/MatchRatingSeam.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/EventViewSupport.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QTimeZone>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString calendarWireStatus[] = {QStringLiteral("YES"), QStringLiteral("MAYBE"), QStringLiteral("NO")};

// A pane leaves the screen at once and is deleted after the current turn of the loop.
void calendarDiscardPane(QWidget* pane) {
    pane->hide();
    pane->setParent(nullptr);
    pane->deleteLater();
}

QCoro::Task<void> calendarLoadEarlier(AppStore* store) {
    try {
        co_await store->loadPastEvents(true);
    } catch (...) {
    }
}

QCoro::Task<void> calendarLoadDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
    }
}

// Makes `page` the current page of `stack`; before the screen shows, laid out once as it shows.
void calendarShowPage(QStackedWidget* stack, QWidget* page) {
    BCKit::withoutEarlyLayout(page, [stack, page] { stack->setCurrentWidget(page); });
}

// The title's weight, and the Date cell's day line.
QFont calendarDayFont(QFont font) {
    font.setWeight(QFont::Medium);
    return font;
}

// The detail region under the table: at least 220 high, and never less than the summary it
// shows needs at the text size (a fixed minimum squeezed it at the largest sizes; the page
// scrolls instead).
class CalendarDetailStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    QSize minimumSizeHint() const override { return QStackedWidget::minimumSizeHint().expandedTo(QSize(0, 220)); }
};

// The rating banner: never less tall than its texts need when they wrap at its width (large
// text). The splitter above it asks only for minimum sizes, which count a wrapped text as one line.
class CalendarBanner : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint();
        if (layout() && testAttribute(Qt::WA_Resized)) // laid out: its width is known
            size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(width())));
        return size;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }
};

// The table region with the rating banner over it: at least 260 high, never less than the
// banner and the table region need, and room for the table's header and three rows at the
// text size shown.
class CalendarUpperPane : public QWidget {
public:
    explicit CalendarUpperPane(QWidget* parent) : QWidget(parent) {
        BCKit::onTypeSizeChanged(this, [this] { updateGeometry(); });
    }
    // The table's header still resizes its sections as the pane goes.
    ~CalendarUpperPane() override { BCKit::disconnectDescendants(this); }
    void setTable(QTableView* table) {
        m_table = table;
        connect(table->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row) {
            if (row < kShownRows)
                updateGeometry();
        });
    }
    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint().expandedTo(QSize(0, 260));
        // The table shown asks for its header, three rows and its scroll bar beyond what its
        // own minimum counts; the rest of the pane (the banner) is in the layout's minimum.
        if (m_table && m_table->isVisibleTo(this)) {
            int table = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth() +
                        m_table->horizontalScrollBar()->sizeHint().height();
            const int count = m_table->model() ? m_table->model()->rowCount() : 0;
            for (int row = 0; row < kShownRows; ++row)
                table += row < count ? m_table->rowHeight(row) : m_table->verticalHeader()->defaultSectionSize();
            const int beyond = table - m_table->minimumSizeHint().height();
            if (beyond > 0)
                size.setHeight(std::max(size.height(), QWidget::minimumSizeHint().height() + beyond));
        }
        return size;
    }

private:
    static constexpr int kShownRows = 3;
    QPointer<QTableView> m_table;
};

// The cells of the table, drawn as the item style draws them but with each text laid out
// once. The style lays out a cell's text several times on every paint (to place it, to
// elide it and to draw it); here a cell's laid-out text is kept under everything its
// layout depends on (text, font, the text area's size, alignment, direction and elision),
// so a renamed event, a narrower column or another font finds no old layout. Colours are
// taken at each paint, so a scheme change repaints from the same layouts. The laid-out texts
// are kept for every calendar table of the program, not per table: a calendar made again
// (the screen shown anew, the other period, a team switched) paints its first rows from the
// texts the one before it shaped. They are all dropped when too many pile up. So are the
// places of a cell's parts, kept by the cell's size, look and font for the style that gives
// them, and dropped when that style goes. The Date cell draws the day above a smaller, muted time.
class CalendarCellDelegate : public QStyledItemDelegate {
public:
    explicit CalendarCellDelegate(QTableView* table) : QStyledItemDelegate(table) {
        table->installEventFilter(this);
    }

    // Follows the model the table shows: new rows look up their places afresh.
    void watch(QAbstractItemModel* model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { clear(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { clear(); });
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == DesktopCalendarTableModel::date)
            paintDate(painter, option, index);
        else
            paintCell(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != DesktopCalendarTableModel::date)
            return QStyledItemDelegate::sizeHint(option, index);
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const Fonts& fonts = fontsFor(option.font);
        return {std::max(fonts.dayMetrics.horizontalAdvance(lines.value(0)),
                         fonts.timeMetrics.horizontalAdvance(lines.value(1))) +
                    12 + dateLeadingInset,
                fonts.dayMetrics.height() + fonts.timeMetrics.height() + 4};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ApplicationFontChange:
        case QEvent::LayoutDirectionChange:
            clear();
            break;
        default:
            break;
        }
        // The table is watched for its font, not edited: the item delegate's own filter would
        // take its Tab and Escape for an editor's and keep the focus in it.
        if (watched == parent())
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Kept layouts before they are all dropped: a few thousand cells, far more than a window shows.
    static constexpr qsizetype keptTextLimit = 2048;
    // The room before the Date text, beyond the style's cell margin.
    static constexpr int dateLeadingInset = 8;
    // Kept Date lines (a few short strings each): one per event of a long season.
    static constexpr qsizetype keptDateLimit = 8192;

    struct TextKey {
        QString text;
        QFont font;
        QSize size;
        int alignment = 0;
        int direction = 0;
        int elide = 0;
        bool operator==(const TextKey&) const = default;
    };
    friend size_t qHash(const TextKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.alignment,
                          key.direction, key.elide);
    }
    // A cell's text laid out at the origin of its text area, and where the style puts it.
    struct LaidText {
        QTextLayout layout;
        QPointF position;
    };
    // Where the icon and the text area sit in a cell: the same for every cell of one size and
    // look (the style places them by the cell's size, not by its text).
    struct AreaKey {
        QSize size;
        QFont font;
        QSize decoration;
        int features = 0;
        int direction = 0;
        int decorationPosition = 0;
        int decorationAlignment = 0;
        bool text = false;
        bool operator==(const AreaKey&) const = default;
    };
    friend size_t qHash(const AreaKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.size.width(), key.size.height(), key.font, key.decoration.width(),
                          key.decoration.height(), key.features, key.direction, key.decorationPosition,
                          key.decorationAlignment, key.text);
    }
    // The style's places in a cell, relative to the cell.
    struct CellAreas {
        QRect icon;
        QRect text;
        int margin = 0; // the style's margin inside the text area, on both sides
    };
    struct Fonts {
        QFont source;
        QFont day;
        QFont time;
        QFontMetrics dayMetrics{QFont()};
        QFontMetrics timeMetrics{QFont()};
    };
    // One line of the Date cell laid out once, drawn as drawText() draws a single line:
    // centred on the line's height, clipped to the line where it reaches past it.
    struct DateLine {
        QString text;
        mutable std::shared_ptr<QTextLayout> layout;
    };
    struct DateLines {
        DateLine day;
        DateLine time;
        bool twoLines = false;
    };
    struct DateKey {
        QString text;
        QFont day;
        QFont time;
        int dpi = 0; // the lines are shaped for the device painted on; fonts compare equal across resolutions
        int width = 0;
        int direction = 0;
        bool operator==(const DateKey&) const = default;
    };
    friend size_t qHash(const DateKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.day, key.time, key.dpi, key.width, key.direction);
    }

    // The texts of every calendar table, kept under keys that hold all their shaping depends
    // on. Made on first need and never freed: fonts must not outlive the application's font
    // machinery, which a static destroyed at exit would.
    struct KeptTexts {
        QHash<TextKey, std::shared_ptr<const LaidText>> texts;
        QHash<DateKey, DateLines> dates;
        QHash<AreaKey, CellAreas> areas;
        QPointer<const QStyle> areasStyle; // the style that gave the areas
    };
    static KeptTexts& kept() {
        static KeptTexts* const texts = new KeptTexts;
        return *texts;
    }

    void clear() const {
        m_fonts.reset();
    }

    // The fonts of the Date cell, made once for the view's font until the font or style changes.
    const Fonts& fontsFor(const QFont& viewFont) const {
        if (!m_fonts || !(m_fonts->source == viewFont)) {
            Fonts fonts;
            fonts.source = viewFont;
            fonts.day = calendarDayFont(viewFont);
            fonts.time = BC::Typography::caption();
            fonts.dayMetrics = QFontMetrics(fonts.day);
            fonts.timeMetrics = QFontMetrics(fonts.time);
            m_fonts = std::move(fonts);
        }
        return *m_fonts;
    }

    void paintDate(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The option holds the display text with its line break made a line separator.
        QString text = std::exchange(background.text, QString());
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const CellAreas& areas = cellAreas(background, style);
        paintBare(painter, background, areas, style);
        const Fonts& fonts = fontsFor(option.font);
        QRect area = areas.text.translated(background.rect.topLeft());
        // The first column's text stands in from the table's edge, as the page's own texts do.
        if (option.direction == Qt::RightToLeft)
            area.setRight(area.right() - dateLeadingInset);
        else
            area.setLeft(area.left() + dateLeadingInset);
        const DateLines& lines = dateLines(text, area.width(), option.direction, fonts, painter->device());
        const int height = fonts.dayMetrics.height() + (lines.twoLines ? fonts.timeMetrics.height() : 0);
        QRect line(area.left(), area.top() + (area.height() - height) / 2, area.width(), fonts.dayMetrics.height());
        painter->save();
        painter->setFont(fonts.day);
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        drawDateLine(painter, line, lines.day, fonts.day);
        if (lines.twoLines) {
            line = QRect(line.left(), line.bottom() + 1, line.width(), fonts.timeMetrics.height());
            painter->setFont(fonts.time);
            painter->setPen(BCDesktopTable::readable(option, BC::Colors::muted.resolve(BCEnvironment::instance().colorScheme(view))));
            drawDateLine(painter, line, lines.time, fonts.time);
        }
        painter->restore();
    }

    // What drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text) draws for one line, with the
    // line shaped at its first paint only.
    static void drawDateLine(QPainter* painter, const QRect& rect, const DateLine& line, const QFont& font) {
        if (line.text.isEmpty())
            return;
        if (painter->layoutDirection() == Qt::RightToLeft) { // the line goes to the right: the toolkit places it
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line.text);
            return;
        }
        if (!line.layout) {
            QTextOption textOption;
            textOption.setWrapMode(QTextOption::ManualWrap);
            textOption.setAlignment(Qt::AlignLeft);
            textOption.setFlags(QTextOption::IncludeTrailingSpaces);
            textOption.setTextDirection(Qt::LeftToRight);
            line.layout = std::make_shared<QTextLayout>(line.text, font, painter->device());
            line.layout->setTextOption(textOption);
            line.layout->setCacheEnabled(true);
            line.layout->beginLayout();
            QTextLine first = line.layout->createLine();
            if (first.isValid()) {
                first.setLineWidth(0x01000000);
                first.setPosition(QPointF(0, 0));
            }
            line.layout->endLayout();
        }
        if (line.layout->lineCount() != 1) {
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line.text);
            return;
        }
        const QTextLine laid = line.layout->lineAt(0);
        const qreal height = laid.ascent() + laid.descent();
        const qreal top = (rect.height() - height) / 2;
        const QRectF bounds(rect.x(), rect.y() + top, laid.naturalTextWidth(), height);
        const bool clip = !QRectF(rect).contains(bounds);
        if (clip) {
            painter->save();
            painter->setClipRect(rect, Qt::IntersectClip);
        }
        laid.draw(painter, QPointF(rect.x(), rect.y() + top));
        if (clip)
            painter->restore();
    }

    // The Date cell's two lines, elided to the width once.
    static const DateLines& dateLines(const QString& text, int width, Qt::LayoutDirection direction,
                                      const Fonts& fonts, const QPaintDevice* device) {
        QHash<DateKey, DateLines>& dates = kept().dates;
        const DateKey key{text, fonts.day, fonts.time, device ? device->logicalDpiY() : 0, width, int(direction)};
        const auto found = dates.constFind(key);
        if (found != dates.cend())
            return *found;
        if (dates.size() >= keptDateLimit)
            dates.clear();
        const QStringList parts = text.split(QLatin1Char('\n'));
        DateLines lines;
        lines.day.text = elided(parts.value(0), fonts.day, fonts.dayMetrics, width, direction);
        lines.twoLines = parts.size() > 1;
        if (lines.twoLines)
            lines.time.text = elided(parts.value(1), fonts.time, fonts.timeMetrics, width, direction);
        return *dates.insert(key, lines);
    }

    // A line elided to fit the width as it is drawn. The elision measures the text in its own
    // direction, but the line is drawn in the view's: a right-to-left text (Arabic) cut in a
    // left-to-right line puts the ellipsis in a run of its own, so the letter before it loses
    // its joined form and the line grows past the width. Such a line is cut shorter until it
    // fits; a text measured in the direction it is drawn in is kept as the elision gives it.
    static QString elided(const QString& text, const QFont& font, const QFontMetrics& metrics, int width,
                          Qt::LayoutDirection direction) {
        QString line = metrics.elidedText(text, Qt::ElideRight, width);
        if (line == text || line.isRightToLeft() == (direction == Qt::RightToLeft))
            return line;
        for (int narrower = width - 1; narrower > 0 && drawnWidth(line, font, direction) > width; --narrower)
            line = metrics.elidedText(text, Qt::ElideRight, narrower);
        return line;
    }

    // The width of one line laid out as drawDateLine() and drawText() lay it out.
    static qreal drawnWidth(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
        const std::unique_ptr<QTextLayout> layout(BCTextLines::layOut(text, font, direction, 0x01000000));
        return layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
    }

    // The cell's option as initStyleOption() sets it up, but for the text colour: that it sets on
    // a copy of the palette, which copies every brush of it for each cell painted; here it is
    // given apart, in `ink` (none: the palette's). False where the cell's decoration is no icon,
    // which only initStyleOption() sets up.
    bool cellOption(QStyleOptionViewItem* option, const QModelIndex& index, std::optional<QBrush>* ink) const {
        QModelRoleData roles[] = {QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::TextAlignmentRole),
                                  QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::CheckStateRole),
                                  QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::DisplayRole),
                                  QModelRoleData(Qt::BackgroundRole)};
        index.multiData(roles);
        const QVariant& font = roles[0].data();
        const QVariant& alignment = roles[1].data();
        const QVariant& foreground = roles[2].data();
        const QVariant& check = roles[3].data();
        const QVariant& decoration = roles[4].data();
        const QVariant& display = roles[5].data();
        const QVariant& background = roles[6].data();
        if (decoration.isValid() && !decoration.isNull() && decoration.userType() != QMetaType::QIcon)
            return false;
        option->index = index;
        if (font.isValid() && !font.isNull()) {
            option->font = qvariant_cast<QFont>(font).resolve(option->font);
            option->fontMetrics = QFontMetrics(option->font);
        }
        if (alignment.isValid() && !alignment.isNull())
            option->displayAlignment = Qt::Alignment(alignment.toInt());
        ink->reset();
        if (foreground.canConvert<QBrush>())
            *ink = qvariant_cast<QBrush>(foreground);
        if (check.isValid() && !check.isNull()) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = static_cast<Qt::CheckState>(check.toInt());
        }
        if (decoration.isValid() && !decoration.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = qvariant_cast<QIcon>(decoration);
            if (option->icon.isNull()) {
                option->features &= ~QStyleOptionViewItem::HasDecoration;
            } else {
                const QIcon::Mode mode = !(option->state & QStyle::State_Enabled) ? QIcon::Disabled
                                         : option->state & QStyle::State_Selected ? QIcon::Selected
                                                                                  : QIcon::Normal;
                const QIcon::State state = option->state & QStyle::State_Open ? QIcon::On : QIcon::Off;
                // No larger than the view asks for (a high-density icon may offer more).
                option->decorationSize =
                    option->decorationSize.boundedTo(option->icon.actualSize(option->decorationSize, mode, state));
            }
        }
        if (display.isValid() && !display.isNull()) {
            option->features |= QStyleOptionViewItem::HasDisplay;
            option->text = displayText(display, option->locale);
        }
        option->backgroundBrush = qvariant_cast<QBrush>(background);
        option->styleObject = nullptr;
        return true;
    }

    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem cell = option;
        std::optional<QBrush> ink;
        if (!cellOption(&cell, index, &ink)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // What only the style's own drawing handles: wrapped or several lines, an editor's frame,
        // the focus frame (drawn over the text) and a text area that follows the text's size.
        if (cell.text.isEmpty() || (cell.features & QStyleOptionViewItem::WrapText) ||
            (cell.state & (QStyle::State_Editing | QStyle::State_HasFocus)) || !cell.showDecorationSelected ||
            cell.text.contains(QChar::LineSeparator) || cell.text.contains(QLatin1Char('\n')) ||
            cell.text.contains(QChar(0x9c))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* view = cell.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const CellAreas& areas = cellAreas(cell, style);
        const QRect area = areas.text.translated(cell.rect.topLeft()).adjusted(areas.margin, 0, -areas.margin, 0);
        const LaidText* laid = laidText(cell, area.size());
        if (!laid) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        paintBare(painter, cell, areas, style);
        QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(cell.rect);
        painter->setPen(cell.state & QStyle::State_Selected ? cell.palette.color(group, QPalette::HighlightedText)
                        : ink                                ? ink->color()
                                                             : cell.palette.color(group, QPalette::Text));
        laid->layout.draw(painter, laid->position + QPointF(area.topLeft()));
        painter->restore();
    }

    // Where the style puts a cell's icon and its text area, relative to the cell: looked up once
    // per cell size, look and font for every calendar table, until the style changes.
    static const CellAreas& cellAreas(const QStyleOptionViewItem& cell, QStyle* style) {
        KeptTexts& all = kept();
        if (all.areasStyle != style) {
            all.areas.clear();
            all.areasStyle = style;
        }
        const AreaKey key{cell.rect.size(),
                          cell.font,
                          cell.decorationSize,
                          int(cell.features),
                          int(cell.direction),
                          int(cell.decorationPosition),
                          int(cell.decorationAlignment),
                          !cell.text.isEmpty()};
        const auto found = all.areas.constFind(key);
        if (found != all.areas.cend())
            return *found;
        CellAreas areas;
        areas.icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &cell, cell.widget)
                         .translated(-cell.rect.topLeft());
        areas.text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget)
                         .translated(-cell.rect.topLeft());
        areas.margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        if (all.areas.size() >= 256)
            all.areas.clear();
        return *all.areas.insert(key, areas);
    }

    // What the item style draws of a cell before its text: the cell's background and its icon.
    // The style fills a cell only where it is selected or given a background brush (hovered or
    // not, in either appearance: the calendar's tests hold it to that), so other cells get only
    // their icon, at the place the style gives it. A check box or the focus frame is left to
    // the style's own drawing.
    static void paintBare(QPainter* painter, const QStyleOptionViewItem& cell, const CellAreas& areas, QStyle* style) {
        const QWidget* view = cell.widget;
        const bool filled = (cell.state & QStyle::State_Selected) || cell.backgroundBrush.style() != Qt::NoBrush;
        if ((cell.features & QStyleOptionViewItem::HasCheckIndicator) || (cell.state & QStyle::State_HasFocus) ||
            (filled && !cell.text.isEmpty())) {
            QStyleOptionViewItem bare = cell;
            bare.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, view);
            return;
        }
        if (filled)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, view);
        if (cell.icon.isNull())
            return;
        const QIcon::Mode mode = !(cell.state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : cell.state & QStyle::State_Selected ? QIcon::Selected
                                                                       : QIcon::Normal;
        const QIcon::State state = cell.state & QStyle::State_Open ? QIcon::On : QIcon::Off;
        const QRect at = areas.icon.translated(cell.rect.topLeft());
        const bool clip = !cell.rect.contains(at);
        if (clip) {
            painter->save();
            painter->setClipRect(cell.rect, Qt::IntersectClip);
        }
        cell.icon.paint(painter, at, cell.decorationAlignment, mode, state);
        if (clip)
            painter->restore();
    }

    // The cell's text laid out one line wide, elided at the end of the area as the style elides
    // it and placed where the style places it; null where the text takes more than one line.
    static const LaidText* laidText(const QStyleOptionViewItem& cell, const QSize& size) {
        QHash<TextKey, std::shared_ptr<const LaidText>>& texts = kept().texts;
        const TextKey key{cell.text, cell.font, size, int(cell.displayAlignment), int(cell.direction),
                          int(cell.textElideMode)};
        const auto found = texts.constFind(key);
        if (found != texts.cend())
            return found->get();
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(cell.direction);
        textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
        auto laid = std::make_shared<LaidText>();
        if (!layOut(laid->layout, cell.text, cell.font, textOption, size.width()))
            return nullptr;
        const QSize bounds = laid->layout.boundingRect().size().toSize();
        laid->position = QPointF(0, QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment, bounds,
                                                         QRect(QPoint(0, 0), size))
                                        .top());
        if (laid->layout.lineAt(0).naturalTextWidth() > size.width()) {
            const QString elided = QFontMetrics(cell.font).elidedText(cell.text, cell.textElideMode, size.width());
            laid->layout.clearLayout();
            if (!layOut(laid->layout, elided, cell.font, textOption, size.width()))
                return nullptr;
        }
        if (texts.size() >= keptTextLimit)
            texts.clear();
        return texts.insert(key, std::move(laid))->get();
    }

    static bool layOut(QTextLayout& layout, const QString& text, const QFont& font, const QTextOption& textOption,
                       int width) {
        layout.setText(text);
        layout.setFont(font);
        layout.setTextOption(textOption);
        layout.setCacheEnabled(true); // keeps the shaped glyphs for every later paint
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        return layout.lineCount() == 1;
    }

    mutable std::optional<Fonts> m_fonts;
};

// Details the calendar fetches ahead: the first rows, a few at a time.
constexpr qsizetype calendarPreloadRows = 30;
constexpr int calendarPreloadParallel = 4;

// One lane of the preload: takes the next row not yet loaded or loading until none is left.
QCoro::Task<void> calendarPreloadLane(QPointer<QWidget> view, AppStore* store, std::shared_ptr<const QStringList> ids,
                                      std::shared_ptr<qsizetype> next, CancellationToken token) {
    while (*next < ids->size()) {
        if (!view || token.isCancelled())
            co_return;
        const QString id = ids->at((*next)++);
        if (store->details().contains(id) || store->loadingDetails().contains(id))
            continue;
        co_await calendarLoadDetail(store, id);
    }
}

} // namespace

// ---- Table model -----------------------------------------------------------------------

DesktopCalendarTableModel::DesktopCalendarTableModel(AppStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store) {}

void DesktopCalendarTableModel::setRows(QList<Event> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void DesktopCalendarTableModel::refreshAnswers() {
    if (m_rows.isEmpty())
        return;
    emit dataChanged(index(0, response), index(int(m_rows.size()) - 1, where));
}

int DesktopCalendarTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DesktopCalendarTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant DesktopCalendarTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A title stands where its column's cells stand: the counts are centred.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return section >= going && section <= notGoing ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Date"),  QStringLiteral("Event"), QStringLiteral("Your response"),
                                    QStringLiteral("Going"), QStringLiteral("Maybe"), QStringLiteral("Not going"),
                                    QStringLiteral("Where")};
    return titles.value(section);
}

QVariant DesktopCalendarTableModel::data(const QModelIndex& index, int role) const {
    QModelRoleData one(role);
    multiData(index, QModelRoleDataSpan(one));
    return one.data();
}

// Every role a cell is asked for at once (the item delegate asks for seven on each paint):
// what the roles share (the answer, the count, the place) is worked out once.
void DesktopCalendarTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.clearData();
    if (!index.isValid() || index.row() >= m_rows.size())
        return;
    const Event& event = m_rows[index.row()];
    // Each role asked for gets its value; the span's own lookup takes every role for asked.
    const auto set = [&](int role, auto&& make) {
        for (QModelRoleData& roleData : roleDataSpan)
            if (roleData.role() == role) {
                roleData.setData(make());
                return;
            }
    };
    set(idRole, [&] { return event.id; });
    switch (index.column()) {
    case date:
        set(Qt::DisplayRole, [&] { return dateText(event.date); });
        break;
    case Column::event:
        set(Qt::DisplayRole, [&] { return event.title; });
        // The column narrows before the counts scroll away: an elided title shows whole here.
        set(Qt::ToolTipRole, [&] { return event.title; });
        set(Qt::FontRole, [&] { return titleFont(); }); // the title in medium weight
        set(Qt::DecorationRole, [&] {
            return icon(event.type == u"GAME" ? QStringLiteral("sportscourt.fill") : QStringLiteral("figure.volleyball"),
                        BC::Colors::muted.resolve());
        });
        break;
    case response: {
        const auto cell = desktopevents::responseCell(m_store.responseStatus(event));
        set(Qt::DisplayRole, [&] { return cell.text; });
        set(Qt::AccessibleTextRole, [&] { return cell.text; });
        set(Qt::DecorationRole, [&] {
            return icon(cell.symbol, cell.secondary ? BC::Colors::muted.resolve() : BC::Colors::ink.resolve());
        });
        if (cell.secondary)
            set(Qt::ForegroundRole, [] { return BC::Colors::muted.resolve(); });
        break;
    }
    case going:
    case maybe:
    case notGoing: {
        const auto count =
            desktopevents::answerCount(m_store.details(), event.id, calendarWireStatus[index.column() - going]);
        set(Qt::DisplayRole, [&] { return count ? QLocale().toString(*count) : QString(QChar(0x2013)); });
        set(Qt::AccessibleTextRole, [&] {
            static const QStringList words{QStringLiteral("Going"), QStringLiteral("Maybe"), QStringLiteral("Not going")};
            return count ? QString::number(*count) + QStringLiteral(" ") + words[index.column() - going]
                         : QStringLiteral("Not loaded");
        });
        if (!count)
            set(Qt::ForegroundRole, [] { return BC::Colors::subtle.resolve(); });
        set(Qt::TextAlignmentRole, [] { return int(Qt::AlignCenter); });
        break;
    }
    case where: {
        const auto cell = desktopevents::whereCell(event);
        set(Qt::DisplayRole, [&] { return cell.text; });
        set(Qt::ForegroundRole, [] { return BC::Colors::muted.resolve(); });
        if (cell.closed) {
            set(Qt::DecorationRole, [&] {
                return icon(QStringLiteral("exclamationmark.triangle.fill"), BC::Colors::warning.resolve());
            });
        }
        // The place takes what the other columns leave: elided, it shows whole here. A closure
        // is told by the symbol, the cell's accessible text and the event's detail.
        set(Qt::ToolTipRole, [&] { return cell.text; });
        set(Qt::AccessibleTextRole, [&] { return cell.accessibleText; });
        break;
    }
    default:
        break;
    }
}

QString DesktopCalendarTableModel::dateText(const QDateTime& date) {
    // Formatted instants kept before they are all dropped: one per event of a long season.
    constexpr qsizetype keptLimit = 8192;
    struct Kept {
        QHash<qint64, QString> texts;
        QLocale locale;
        QTimeZone zone;
    };
    static Kept kept;
    // Both lines are formatted in the system's zone: no conversion to local time first.
    const QLocale locale;
    const QTimeZone& zone = screenTimeZone();
    if (locale != kept.locale || zone != kept.zone) {
        kept.texts.clear();
        kept.locale = locale;
        kept.zone = zone;
    }
    const qint64 instant = date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    if (const auto found = kept.texts.constFind(instant); found != kept.texts.cend())
        return *found;
    if (kept.texts.size() >= keptLimit)
        kept.texts.clear();
    return *kept.texts.insert(instant,
                              shortWeekdayDayMonthText(date, locale) + QChar(u'\n') + shortTimeText(date, locale));
}

QFont DesktopCalendarTableModel::titleFont() const {
    const QFont application = QApplication::font();
    if (!m_titleFont || !(m_titleFont->first == application))
        m_titleFont = std::pair(application, calendarDayFont(application));
    return m_titleFont->second;
}

QIcon DesktopCalendarTableModel::icon(const QString& symbol, const QColor& color) const {
    const QString key = symbol + QLatin1Char('|') + QString::number(color.rgba(), 16);
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    if (m_icons.size() >= 64)
        m_icons.clear();
    return *m_icons.insert(key, BCIcon::icon(symbol, 14, color));
}

// ---- Screen ----------------------------------------------------------------------------

QList<Event> DesktopCalendarView::eventsNeedingResponse(const AppStore& store) { return store.eventsNeedingResponse(); }

DesktopCalendarView::DesktopCalendarView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("macCalendarWorkspace"));
    setProperty("navigationTitle", QStringLiteral("Calendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Toolbar: the period, the type and the new event at its trailing end. The subtitle is
    // the window's, which the stack shows under the title.
    // Where they do not fit on one line (a narrow window, a large text size) they flow onto
    // a second one.
    auto* bar = new BCWordFlow(12);
    bar->setTrailing(true);
    bar->setContentsMargins(20, 8, 20, 8);
    // A coach's period (upcoming or past), at the bar's start, is made when first shown (render).
    // Its size hints are those every calendar's type menu had: measured once for the program.
    m_type = new BCComboBox(this);
    m_type->setObjectName(QStringLiteral("macCalendar-type"));
    m_type->setAccessibleName(QStringLiteral("Event type"));
    // The choices join the menu's model at once: each added on its own, the menu answered
    // every insertion (its current choice, its texts, its accessible name) one by one.
    QList<QStandardItem*> choices;
    for (const auto& [text, type] : {std::pair(QStringLiteral("All events"), QStringLiteral("ALL")),
                                     std::pair(QStringLiteral("Trainings"), QStringLiteral("TRAINING")),
                                     std::pair(QStringLiteral("Matches"), QStringLiteral("GAME"))}) {
        auto* choice = new QStandardItem(text);
        choice->setData(type, Qt::UserRole);
        choices.append(choice);
    }
    static_cast<QStandardItemModel*>(m_type->model())->invisibleRootItem()->appendRows(choices);
    connect(m_type, &QComboBox::activated, this, [this](int i) { setFilter(m_type->itemData(i).toString()); });
    bar->addWidget(m_type);
    // A coach's New event, at the bar's end, is made when first shown (render).
    m_bar = bar;
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    outer->addWidget(split, 1);

    // Both panes join the splitter while empty: it measures what it holds as each joins.
    auto* upper = new CalendarUpperPane(split);
    // The detail region. Its pane of no selection is made when first shown, as the region's
    // error and empty pages.
    m_detail = new CalendarDetailStack(split);
    // The panes' shares, given while they are empty: the splitter measures each pane as it
    // takes them, and the panes filled would be measured (their every part polished and sized)
    // long before the screen lays itself out. It lays them out within their least sizes either way.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({400, 300});
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);

    // The rating banner.
    m_banner = new CalendarBanner(upper);
    m_banner->setObjectName(QStringLiteral("macCalendar-ratingBanner"));
    m_banner->setAutoFillBackground(true);
    BCKit::setPaletteColor(m_banner, QPalette::Window, BC::Colors::violetSurface);
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(20, 12, 20, 12);
    banner->setSpacing(12);
    banner->addWidget(new BCSymbolLabel(QStringLiteral("star.bubble.fill"), [] { return BC::Typography::title2(); },
                                        BC::Colors::violet, m_banner));
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(2);
    m_bannerTitle = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, m_banner);
    m_bannerTitle->setObjectName(QStringLiteral("macCalendar-ratingTitle"));
    m_bannerMessage = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted, m_banner);
    m_bannerMessage->setObjectName(QStringLiteral("macCalendar-ratingMessage"));
    for (auto* label : {m_bannerTitle, m_bannerMessage}) {
        label->setTextFormat(Qt::PlainText);
        bannerTexts->addWidget(label);
    }
    banner->addLayout(bannerTexts);
    banner->addStretch(1);
    auto* rate = new BCButton(QStringLiteral("Rate match"), QStringLiteral("star.fill"), BCButton::Variant::primary,
                              BCButton::Size::medium, false, false, {}, m_banner);
    rate->setObjectName(QStringLiteral("macCalendar-rateMatch"));
    connect(rate, &QAbstractButton::clicked, this, [this] { rateMatch(); });
    // At its own height: stretched to a tall banner's, its target frame leaves its ring far off.
    banner->addWidget(rate, 0, Qt::AlignVCenter);
    upperLayout->addWidget(m_banner);

    // The table region: the error, the empty state or the table.
    m_region = new QStackedWidget(upper);
    m_tablePage = new QWidget(m_region);
    auto* tableLayout = new QVBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    m_model = new DesktopCalendarTableModel(m_store, this);
    m_table = new QTableView(m_tablePage);
    m_table->setObjectName(QStringLiteral("macCalendar-table"));
    BCDesktopTable::useHeader(m_table);
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new CalendarCellDelegate(m_table);
    delegate->watch(m_model);
    m_table->setItemDelegate(delegate);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    // The Date cell's day over its time. The free texts give way to the answer and the counts:
    // "Where" takes what the others leave (from 120 px, elided), and the event's title narrows
    // (elided, down to half its width) before a count scrolls out of view.
    BCDesktopTable::install(m_table, {.rowLines = 2,
                                      .rowPadding = 6,
                                      .minimumRowHeight = 40,
                                      .columnWidths = {{0, 120}, {1, 260}, {2, 140}, {3, 70}, {4, 70}, {5, 80}, {6, 120}},
                                      .wrapColumns = {DesktopCalendarTableModel::event},
                                      // The date stays where the rest scrolls sideways.
                                      .keptColumns = 1,
                                      .sortColumn = m_sort.key == desktopevents::CalendarSortKey::date
                                                        ? int(DesktopCalendarTableModel::date)
                                                        : int(DesktopCalendarTableModel::event),
                                      .sortOrder = m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder,
                                      .idRole = DesktopCalendarTableModel::idRole});
    auto* header = m_table->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == DesktopCalendarTableModel::date)
            sortBy(desktopevents::CalendarSortKey::date);
        else if (column == DesktopCalendarTableModel::event)
            sortBy(desktopevents::CalendarSortKey::title);
        else
            render(); // only two columns sort; put the indicator back
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncingSelection || !current.isValid())
                    return;
                select(m_model->data(current, DesktopCalendarTableModel::idRole).toString());
            });
    // A double-click and Return on the current row give one answer (the view's activation).
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        openEvent({m_model->data(index, DesktopCalendarTableModel::idRole).toString()});
    });
    BCRowMenuBinder::install(m_table, [this](const QModelIndex& index, QWidget*) {
        return contextMenuFor({m_model->data(index, DesktopCalendarTableModel::idRole).toString()}, this);
    });
    tableLayout->addWidget(m_table, 1);
    // Load earlier events, centred under the table, is made when a past period first has more.
    m_earlierRow = new QHBoxLayout;
    m_earlierRow->setContentsMargins(8, 8, 8, 8);
    m_earlierRow->addStretch(1);
    m_earlierRow->addStretch(1);
    tableLayout->addLayout(m_earlierRow);
    // The first page added is shown (made current): it is laid out when the screen shows. The
    // error and the empty page are made when first shown: most screens never show them, and
    // the stack would measure them at every layout.
    BCKit::withoutEarlyLayout(m_tablePage, [this] { m_region->addWidget(m_tablePage); });
    upperLayout->addWidget(m_region, 1);

    upper->setTable(m_table);
    BCPanes::mark(m_detail);

    for (auto signal : {&AppStore::eventsChanged, &AppStore::eventsLoadedChanged, &AppStore::eventsErrorChanged,
                        &AppStore::pastEventsChanged, &AppStore::pastEventsCursorChanged,
                        &AppStore::pastEventsLoadedChanged, &AppStore::pastEventsErrorChanged,
                        &AppStore::detailsChanged, &AppStore::confirmedResponsesChanged,
                        &AppStore::pendingMatchRatingsChanged, &AppStore::activeTeamChanged,
                        &AppStore::bootstrapChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("period"), [this](CancellationToken token) { return loadPeriod(std::move(token)); },
                  periodKey());
    // A team switch loads the listed period again for the new team.
    // Queued: the store renews the scope before it sets the new team.
    connect(&m_store, &AppStore::scopeChanged, this,
            [this] { m_tasks->setKey(QStringLiteral("period"), periodKey()); }, Qt::QueuedConnection);
    m_tasks->task(QStringLiteral("preload"),
                  [this](CancellationToken token) { return preloadDetails(std::move(token)); }, m_preloadIDs);
    m_table->viewport()->installEventFilter(this);
    // The window's Refresh: the listed period and the chosen event's detail in the pane, so a
    // training another person moved shows its new time and hall wherever the focus is.
    // The list's load asks again for its first event's detail: the chosen one is asked for
    // after it unless that brought it.
    BCRefresh::provide(this, [this] {
        eventsui::detachedTasks().keep(
            [](QPointer<AppStore> store, bool past, std::optional<QString> chosen) -> QCoro::Task<void> {
                const qint64 since = store->answerClockMs();
                co_await runPeriodLoad(store, past, true);
                // The store may have ended meanwhile (its loads end unresumed with it).
                if (store && chosen && !store->eventDetailAnsweredSince(*chosen, since))
                    co_await calendarLoadDetail(store, *chosen);
            }(QPointer<AppStore>(&m_store), m_showingPast, m_selection));
    });
    render();
}

// A page added to a stack on the screen shows at its place; before the screen shows, it is laid
// out once, as the screen shows.
static void calendarAddPage(QStackedWidget* stack, QWidget* page) {
    BCKit::withoutEarlyLayout(page, [stack, page] { stack->addWidget(page); });
}

void DesktopCalendarView::makePeriod() {
    m_period = BCSegmentedControl::create<bool>(
        QStringLiteral("Period"), {false, true}, m_showingPast,
        [](const bool& past) { return past ? QStringLiteral("Past") : QStringLiteral("Upcoming"); }, this);
    m_period->setObjectName(QStringLiteral("macCalendar-period"));
    m_period->segment(0)->setObjectName(QStringLiteral("macCalendar-upcoming"));
    m_period->segment(1)->setObjectName(QStringLiteral("macCalendar-past"));
    connect(m_period, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& past) { setShowingPast(past.toBool()); });
    m_bar->insertWidget(0, m_period);
    // Reached by Tab before the type, as the bar shows it.
    BCFocusChain::placeBefore(m_period, m_type);
}

QWidget* DesktopCalendarView::errorPage() {
    if (m_errorPage)
        return m_errorPage;
    auto* retryButton = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                     BCButton::Variant::secondary, BCButton::Size::medium);
    retryButton->setObjectName(QStringLiteral("macCalendar-retry"));
    connect(retryButton, &QAbstractButton::clicked, this, [this] { retry(); });
    auto* error = new BCEmptyState(QString::fromUtf8("Events couldn’t load"), QString(),
                                   QStringLiteral("wifi.exclamationmark"), retryButton, m_region);
    error->setObjectName(QStringLiteral("macCalendar-error"));
    m_errorText = error->messageLabel();
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorPage = error;
    calendarAddPage(m_region, m_errorPage);
    return m_errorPage;
}

QWidget* DesktopCalendarView::emptyPage() {
    if (m_emptyPage)
        return m_emptyPage;
    auto* empty = new BCEmptyState(QString(), QString(), QStringLiteral("calendar"), nullptr, m_region);
    empty->setObjectName(QStringLiteral("macCalendar-empty"));
    m_emptyTitle = empty->titleLabel();
    m_emptyText = empty->messageLabel();
    m_emptyPage = empty;
    calendarAddPage(m_region, m_emptyPage);
    return m_emptyPage;
}

QWidget* DesktopCalendarView::noSelectionPage() {
    if (m_noSelection)
        return m_noSelection;
    m_noSelection = new BCEmptyState(QStringLiteral("No event selected"), std::nullopt, QStringLiteral("calendar"),
                                     nullptr, m_detail);
    m_noSelection->setObjectName(QStringLiteral("macCalendar-noSelection"));
    calendarAddPage(m_detail, m_noSelection);
    return m_noSelection;
}

QVariant DesktopCalendarView::periodKey() const {
    return QStringList{m_showingPast ? QStringLiteral("past") : QStringLiteral("upcoming"),
                       m_store.scope().toString()};
}

QList<Event> DesktopCalendarView::rows() const {
    return desktopevents::calendarRows(m_showingPast ? m_store.pastEvents() : m_store.events(), m_filter, m_sort);
}

QString DesktopCalendarView::subtitle() const {
    // Until the first answer no count is known: say nothing rather than "nothing to answer".
    if (!m_showingPast && m_store.activeTeam() && !m_store.eventsLoaded() && !m_store.eventsError() &&
        m_store.events().isEmpty())
        return QString();
    return desktopevents::calendarSubtitle(m_showingPast, eventsNeedingResponse(m_store).size());
}

void DesktopCalendarView::setShowingPast(bool past) {
    if (past && !m_store.isCoach())
        return;
    if (past == m_showingPast) {
        render();
        return;
    }
    m_showingPast = past;
    // A period change sorts by date again: newest first for the past.
    m_sort = {desktopevents::CalendarSortKey::date, !past};
    render();
    m_tasks->setKey(QStringLiteral("period"), periodKey());
}

void DesktopCalendarView::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    render();
}

void DesktopCalendarView::sortBy(desktopevents::CalendarSortKey key) {
    if (m_sort.key == key)
        m_sort.ascending = !m_sort.ascending;
    else
        m_sort = {key, true};
    render();
}

void DesktopCalendarView::select(const QString& eventID) {
    if (m_selection == eventID)
        return;
    m_selection = eventID;
    render();
}

void DesktopCalendarView::newEvent() {
    if (!m_editor)
        m_editor = EventEditorView::openNewEvent(m_store, this);
}

QCoro::Task<void> DesktopCalendarView::runPeriodLoad(AppStore* store, bool past, bool asked) {
    try {
        if (past) {
            co_await store->loadPastEvents(false);
        } else {
            // A load of the events already under way (the start's or a team switch's, which
            // loads the ratings beside them) serves this appearance too: asking again would
            // queue a second one behind it.
            if (store->loads().isRunning(QStringLiteral("events")))
                co_return;
            // What the start (or a team switch) has just loaded is what this appearance
            // shows; only what is not fresh is asked for. Both start before either is awaited.
            std::optional<QCoro::Task<void>> events;
            std::optional<QCoro::Task<void>> ratings;
            if (asked || !store->eventsFresh())
                events.emplace(store->loadEvents());
            if (asked || !store->pendingMatchRatingsFresh())
                ratings.emplace(store->loadPendingMatchRatings());
            if (events)
                co_await std::move(*events);
            if (ratings)
                co_await std::move(*ratings);
        }
    } catch (...) {
        // The store keeps its errors; a cancelled load shows nothing.
    }
}

void DesktopCalendarView::retry() { eventsui::detachedTasks().keep(runPeriodLoad(&m_store, m_showingPast, true)); }

void DesktopCalendarView::loadEarlier() {
    eventsui::detachedTasks().keep(calendarLoadEarlier(&m_store));
}

void DesktopCalendarView::rateMatch() {
    const auto ratings = m_store.pendingMatchRatings();
    if (m_showingPast || ratings.isEmpty() || m_ratingSheet)
        return;
    m_ratingSheet = desktopevents::openRatingSheet(m_store, ratings.constFirst().event.id, this);
}

void DesktopCalendarView::openEvent(const QStringList& ids) {
    if (ids.isEmpty() || ids.constFirst().isEmpty())
        return;
    emit destinationRequested(QStringLiteral("event"), ids.constFirst());
}

QMenu* DesktopCalendarView::contextMenuFor(const QStringList& ids, QWidget* parent) {
    auto* menu = new QMenu(parent);
    if (!ids.isEmpty()) {
        QAction* open = menu->addAction(QStringLiteral("Open event"));
        open->setObjectName(QStringLiteral("macCalendar-openEvent"));
        connect(open, &QAction::triggered, this, [this, ids] { openEvent(ids); });
    }
    return menu;
}

QCoro::Task<void> DesktopCalendarView::loadPeriod(CancellationToken token) {
    const bool past = m_showingPast;
    AppStore* store = &m_store;
    if (!past && !store->activeTeam()) {
        try {
            co_await store->loadPendingMatchRatings();
        } catch (...) {
        }
        co_return;
    }
    (void)token;
    co_await runPeriodLoad(store, past, false);
}

QCoro::Task<void> DesktopCalendarView::preloadDetails(CancellationToken token) {
    QPointer<QWidget> self(this);
    auto ids = std::make_shared<const QStringList>(m_preloadIDs.mid(0, calendarPreloadRows));
    auto next = std::make_shared<qsizetype>(0);
    std::vector<QCoro::Task<void>> lanes;
    for (int lane = 0; lane < calendarPreloadParallel; ++lane)
        lanes.push_back(calendarPreloadLane(self, &m_store, ids, next, token));
    for (QCoro::Task<void>& lane : lanes)
        co_await std::move(lane);
}

bool DesktopCalendarView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_table->viewport() && !m_preloadQueued &&
        m_preloadIDs != m_rowIDs) {
        // After this paint: the rows show before their details are asked for.
        m_preloadQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_preloadQueued = false;
                m_preloadIDs = m_rowIDs;
                m_tasks->setKey(QStringLiteral("preload"), m_preloadIDs);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopCalendarView::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void DesktopCalendarView::render() {
    m_renderQueued = false;
    const bool coach = m_store.isCoach();
    if (m_showingPast && !coach) {
        // A coach who stops being one goes back to the upcoming events.
        setShowingPast(false);
        return;
    }
    setProperty("navigationSubtitle", subtitle());
    // Before the screen shows, its parts are laid out once, as it shows.
    if (coach && !m_period)
        makePeriod();
    if (m_period) {
        BCKit::setVisibleWithoutEarlyLayout(m_period, coach);
        // A choice of the control is drawn already (its thumb may be gliding to it).
        if (m_period->selection() != QVariant(m_showingPast))
            m_period->setSelection(m_showingPast);
    }
    m_type->setCurrentIndex(m_type->findData(m_filter));
    const bool adds = coach && m_store.activeTeam().has_value();
    if (adds && !m_new) {
        m_new = new BCButton(QStringLiteral("New event"), QStringLiteral("plus"), BCButton::Variant::primary,
                             BCButton::Size::small, false, false, {}, this);
        m_new->setObjectName(QStringLiteral("macCalendar-newEvent"));
        connect(m_new, &QAbstractButton::clicked, this, [this] { newEvent(); });
        m_bar->addWidget(m_new);
        // Reached by Tab after the type, as the bar shows it.
        QWidget::setTabOrder(m_type, m_new);
    }
    if (m_new)
        BCKit::setVisibleWithoutEarlyLayout(m_new, adds);

    const auto ratings = m_store.pendingMatchRatings();
    const bool banner = !m_showingPast && !ratings.isEmpty();
    BCKit::setVisibleWithoutEarlyLayout(m_banner, banner);
    if (banner) {
        const PendingMatchRating& first = ratings.constFirst();
        m_bannerTitle->setText(QString::fromUtf8("Rate your match “") + first.event.title + QString::fromUtf8("”"));
        // A coach's own rating is a reflection the team reads, not one for a coach.
        m_bannerMessage->setText(first.blocking ? QStringLiteral("Your responses wait for this rating.")
                                 : coach        ? QString::fromUtf8("Your team sees your reflection; it takes a minute.")
                                                : QString::fromUtf8("Your coach sees your rating; it takes a minute."));
    }

    const QList<Event> period = m_showingPast ? m_store.pastEvents() : m_store.events();
    const QList<Event> shown = desktopevents::calendarRows(period, m_filter, m_sort);
    const std::optional<QString> error = m_showingPast ? m_store.pastEventsError() : m_store.eventsError();
    const bool loaded = m_showingPast ? m_store.pastEventsLoaded() : m_store.eventsLoaded();
    if (error && period.isEmpty()) {
        errorPage();
        m_errorText->setText(*error);
        calendarShowPage(m_region, m_errorPage);
    } else if (loaded && shown.isEmpty()) {
        emptyPage();
        m_emptyTitle->setText(m_showingPast ? QStringLiteral("No past events") : QStringLiteral("No upcoming events"));
        m_emptyText->setText(m_filter == u"ALL" ? QStringLiteral("Events your coach creates appear here.")
                                                : QStringLiteral("No events of this type."));
        calendarShowPage(m_region, m_emptyPage);
    } else {
        calendarShowPage(m_region, m_tablePage);
    }
    const bool earlier = m_showingPast && m_store.pastEventsCursor().has_value();
    if (earlier && !m_earlier) {
        m_earlier = new BCButton(QStringLiteral("Load earlier events"), QString(), BCButton::Variant::secondary,
                                 BCButton::Size::small, false, false, {}, m_tablePage);
        m_earlier->setObjectName(QStringLiteral("macCalendar-loadEarlier"));
        connect(m_earlier, &QAbstractButton::clicked, this, [this] { loadEarlier(); });
        m_earlierRow->insertWidget(1, m_earlier); // between the stretches
        // Reached by Tab after the table.
        QWidget::setTabOrder(m_table, m_earlier);
    }
    if (m_earlier)
        BCKit::setVisibleWithoutEarlyLayout(m_earlier, earlier);

    if (shown != m_model->rows()) {
        // The table keeps its selection and scroll across the reset; the rows below decide.
        m_syncingSelection = true;
        m_model->setRows(shown);
        m_syncingSelection = false;
    } else
        m_model->refreshAnswers();
    auto* header = m_table->horizontalHeader();
    header->setSortIndicator(m_sort.key == desktopevents::CalendarSortKey::date ? DesktopCalendarTableModel::date
                                                                                : DesktopCalendarTableModel::event,
                             m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);

    // The selection follows the rows: kept while listed, else the first row. Looked up in the
    // rows themselves: a list of a long season's ids, made at every render, cost more than the
    // rest of it.
    int row = -1;
    if (m_selection)
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown.at(i).id == *m_selection) {
                row = int(i);
                break;
            }
    if (row < 0) {
        m_selection = shown.isEmpty() ? std::nullopt : std::optional(shown.constFirst().id);
        row = shown.isEmpty() ? -1 : 0;
    }
    // The first rows, whose details the preload fetches once they are painted.
    QStringList first;
    first.reserve(std::min(shown.size(), calendarPreloadRows));
    for (qsizetype i = 0; i < shown.size() && i < calendarPreloadRows; ++i)
        first.append(shown.at(i).id);
    if (first != m_rowIDs) {
        m_rowIDs = first;
        m_table->viewport()->update();
    }
    m_syncingSelection = true;
    if (row >= 0) {
        const QModelIndex current = m_model->index(row, 0);
        if (m_table->selectionModel()->currentIndex().row() != row || !m_table->selectionModel()->hasSelection())
            m_table->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
    } else {
        m_table->selectionModel()->clear();
    }
    m_syncingSelection = false;
    renderDetail();
}

void DesktopCalendarView::renderDetail() {
    // The pane is looked up in the period's events, not in the filtered rows.
    std::optional<Event> selected;
    // Read as const: walking a list of its own would copy every event of the period.
    const QList<Event> period = m_showingPast ? m_store.pastEvents() : m_store.events();
    if (m_selection)
        for (const Event& event : period)
            if (event.id == *m_selection) {
                selected = event;
                break;
            }
    if (!selected) {
        if (m_summary) {
            calendarDiscardPane(m_summary);
            m_summary = nullptr;
        }
        calendarShowPage(m_detail, noSelectionPage());
        return;
    }
    // One pane per event (and period): another event makes a fresh pane. The same event, moved
    // or renamed meanwhile, shows its new values in the pane it has.
    if (m_summary && m_summary->event().id == selected->id && m_summary->editable() == !m_showingPast) {
        m_summary->setEvent(*selected);
        return;
    }
    if (m_summary)
        calendarDiscardPane(m_summary);
    m_summary = new DesktopEventSummary(m_store, *selected, !m_showingPast, m_detail);
    connect(m_summary, &DesktopEventSummary::destinationRequested, this, &DesktopCalendarView::destinationRequested);
    // Laid out once as the screen shows (or at its place when it is shown), not as it is added.
    calendarAddPage(m_detail, m_summary);
    calendarShowPage(m_detail, m_summary);
}
