#pragma once
// The calendar's cells as the item style draws them, each text laid out once: shared by the
// calendar's table and its painted table surface, so both draw the same pixels from the same
// kept layouts.
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLines.h"
#include "design/BrindleTokens.h"
#include "design/BCComponentKit.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The title's weight, and the Date cell's day line.
inline QFont calendarDayFont(QFont font) {
    font.setWeight(QFont::Medium);
    return font;
}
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
    explicit CalendarCellDelegate(QWidget* view) : QStyledItemDelegate(view) {
        view->installEventFilter(this);
    }

    // Follows the model the table shows: new rows look up their places afresh.
    void watch(QAbstractItemModel* model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { clear(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { clear(); });
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (const QString lines = compactLines(index); !lines.isEmpty())
            paintDate(painter, option, index, lines);
        else if (index.column() == DesktopCalendarTableModel::date)
            paintDate(painter, option, index);
        else
            paintCell(painter, option, index);
    }

    // Narrow (the largest text in a small window), the table shows the date with the time and
    // the answer's symbol beside it, and the event with its place and the counts under its
    // title (on one line where every row's fit, else on two): the columns of the answer, the
    // counts and the place take no width, their texts and the answer's symbol drawn here. The
    // answer's words are its cell's accessible text and the symbol's tip.
    void setCompact(bool compact) { m_compact = compact; }
    bool compact() const { return m_compact; }
    // Whether a compact row's place and counts share a line.
    void setPlaceAndCountsOnOneLine(bool oneLine) { m_placeAndCounts = oneLine; }
    bool placeAndCountsOnOneLine() const { return m_placeAndCounts; }
    // A compact cell's lines ("\n" between them); empty for any other cell.
    QString compactLines(const QModelIndex& index) const {
        if (!m_compact)
            return {};
        const auto text = [&index](int column) {
            return index.sibling(index.row(), column).data(Qt::DisplayRole).toString();
        };
        if (index.column() == DesktopCalendarTableModel::date)
            return text(DesktopCalendarTableModel::date).replace(QChar::LineSeparator, QLatin1Char('\n'));
        if (index.column() == DesktopCalendarTableModel::event)
            return text(DesktopCalendarTableModel::event) + QLatin1Char('\n') +
                   (m_placeAndCounts ? placeAndCounts(index)
                                     : text(DesktopCalendarTableModel::where) + QLatin1Char('\n') + compactCounts(index));
        return {};
    }
    // The three counts on one line: "✓ 3  ? 1  ✗ 0".
    static QString compactCounts(const QModelIndex& index) {
        const auto count = [&index](int column) {
            return index.sibling(index.row(), column).data(Qt::DisplayRole).toString();
        };
        return QStringLiteral("\u2713 %1  ? %2  \u2717 %3")
            .arg(count(DesktopCalendarTableModel::going), count(DesktopCalendarTableModel::maybe),
                 count(DesktopCalendarTableModel::notGoing));
    }
    // The place and the counts as one line: "Main hall · ✓ 3  ? 1  ✗ 0" (the counts alone where
    // the event has no place).
    static QString placeAndCounts(const QModelIndex& index) {
        const QString place = index.sibling(index.row(), DesktopCalendarTableModel::where).data(Qt::DisplayRole).toString();
        return place.trimmed().isEmpty() ? compactCounts(index)
                                         : place + QString::fromUtf8(" \u00B7 ") + compactCounts(index);
    }
    // Where a compact Date cell of `option` draws the answer's symbol (empty where it draws
    // none): beside the time, as high as the time's letters.
    QRect compactSymbolRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        if (!m_compact || index.column() != DesktopCalendarTableModel::date ||
            answerSymbol(index).isNull())
            return {};
        const Fonts& fonts = fontsFor(option.font);
        const QStringList lines = compactLines(index).split(QLatin1Char('\n'));
        const QRect area = compactArea(option, index);
        const int height = fonts.dayMetrics.height() + int(lines.size() - 1) * fonts.timeMetrics.height();
        const int timeTop = area.top() + (area.height() - height) / 2 + fonts.dayMetrics.height();
        const int side = symbolSide(fonts);
        const int time = fonts.timeMetrics.horizontalAdvance(lines.value(1));
        const int gap = fonts.timeMetrics.averageCharWidth() / 2 + 2;
        const int y = timeTop + (fonts.timeMetrics.height() - side) / 2;
        // After the time as drawDateLine() places it: right to left, the line stands by its own
        // direction (a time of digits at the start of the area's left, a right-to-left one at its right).
        const bool fromRight = option.direction == Qt::RightToLeft && lines.value(1).isRightToLeft();
        const int x = fromRight ? area.right() + 1 - time - gap - side : area.left() + time + gap;
        return QRect(x, y, side, side);
    }
    // The width a compact Date cell's time and the answer's symbol beside it take.
    int compactTimeWidth(const QFont& viewFont, const QString& time) const {
        const Fonts& fonts = fontsFor(viewFont);
        return fonts.timeMetrics.horizontalAdvance(time) + fonts.timeMetrics.averageCharWidth() / 2 + 2 +
               symbolSide(fonts);
    }
    // The answer's symbol of a row (its answer column's).
    static QIcon answerSymbol(const QModelIndex& index) {
        return qvariant_cast<QIcon>(index.sibling(index.row(), DesktopCalendarTableModel::response).data(Qt::DecorationRole));
    }
    // The answer's words, as its column says them.
    static QString answerWords(const QModelIndex& index) {
        return index.sibling(index.row(), DesktopCalendarTableModel::response).data(Qt::DisplayRole).toString();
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
        // The view is watched for its font, not edited: the item delegate's own filter would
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
    // The looks of a paint's cells compared before the kept areas are looked up.
    static constexpr size_t keptRecentAreas = 8;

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
        // The areas asked for last, looked up before the table: the cells of a paint come in
        // a few looks (a column's cells share one), compared for less than a key's hash costs.
        std::vector<std::pair<AreaKey, CellAreas>> recent;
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

    // The Date cell's two lines, or a compact cell's `given` ones.
    void paintDate(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QString& given = {}) const {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The option holds the display text with its line break made a line separator.
        QString text = std::exchange(background.text, QString());
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        if (!given.isEmpty()) {
            text = given;
            // The lines alone: the cell's symbol stands in the wide columns only.
            background.features &= ~QStyleOptionViewItem::HasDecoration;
            background.icon = QIcon();
        }
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const CellAreas& areas = cellAreas(background, style);
        paintBare(painter, background, areas, style);
        const Fonts& fonts = fontsFor(option.font);
        const QRect area = textArea(background, areas, index.column(), !given.isEmpty());
        if (!given.isEmpty()) {
            paintCompactLines(painter, option, area, given.split(QLatin1Char('\n')), fonts);
            if (const QRect symbol = compactSymbolRect(option, index); !symbol.isEmpty())
                answerSymbol(index).paint(painter, symbol, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
            return;
        }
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

    // Where a Date or compact cell's lines stand: the style's text area, stood in from the
    // table's edge (the first column) or by the style's margin (the event's compact cell).
    static QRect textArea(const QStyleOptionViewItem& cell, const CellAreas& areas, int column, bool compact) {
        QRect area = areas.text.translated(cell.rect.topLeft());
        // The first column's text stands in from the table's edge, as the page's own texts do.
        if (compact && column != DesktopCalendarTableModel::date)
            area.adjust(areas.margin, 0, -areas.margin, 0);
        else if (cell.direction == Qt::RightToLeft)
            area.setRight(area.right() - dateLeadingInset);
        else
            area.setLeft(area.left() + dateLeadingInset);
        return area;
    }

    // A compact cell's text area, as paintDate() lays it out.
    QRect compactArea(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        background.icon = QIcon();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        return textArea(background, cellAreas(background, style), index.column(), true);
    }

    // The answer's symbol: as high as the time's capitals and a little more.
    static int symbolSide(const Fonts& fonts) { return fonts.timeMetrics.ascent(); }

    // A compact cell's lines, as the Date cell's: the first in its font, the rest smaller and
    // muted, each elided to the width.
    void paintCompactLines(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                           const QStringList& texts, const Fonts& fonts) const {
        const int height = fonts.dayMetrics.height() + int(texts.size() - 1) * fonts.timeMetrics.height();
        QRect line(area.left(), area.top() + (area.height() - height) / 2, area.width(), fonts.dayMetrics.height());
        painter->save();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QFont& font = i == 0 ? fonts.day : fonts.time;
            painter->setFont(font);
            painter->setPen(i == 0 ? option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                               : QPalette::Text)
                                   : BCDesktopTable::readable(option, BC::Colors::muted.resolve(
                                                                          BCEnvironment::instance().colorScheme(option.widget))));
            const DateLine drawn{elided(texts.at(i), font, i == 0 ? fonts.dayMetrics : fonts.timeMetrics, line.width(),
                                        option.direction),
                                 {}};
            drawDateLine(painter, line, drawn, font);
            line = QRect(line.left(), line.bottom() + 1, line.width(), fonts.timeMetrics.height());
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
        // Clipped to the cell, as the style clips it, only where the line's box comes near the
        // cell's edges (a row lower than its text): elsewhere its glyphs stay well inside.
        const QPointF at = laid->position + QPointF(area.topLeft());
        const QTextLine line = laid->layout.lineAt(0);
        const qreal room = line.descent();
        const bool clip = !QRectF(cell.rect).adjusted(0, room, 0, -room).contains(
            QRectF(at.x() + line.x(), at.y() + line.y(), line.width(), line.height()));
        const QPen pen = painter->pen();
        if (clip) {
            painter->save();
            painter->setClipRect(cell.rect);
        }
        painter->setPen(cell.state & QStyle::State_Selected ? cell.palette.color(group, QPalette::HighlightedText)
                        : ink                                ? ink->color()
                                                             : cell.palette.color(group, QPalette::Text));
        laid->layout.draw(painter, at);
        if (clip)
            painter->restore();
        else
            painter->setPen(pen);
    }

    // Where the style puts a cell's icon and its text area, relative to the cell: looked up once
    // per cell size, look and font for every calendar table, until the style changes.
    static const CellAreas& cellAreas(const QStyleOptionViewItem& cell, QStyle* style) {
        KeptTexts& all = kept();
        if (all.areasStyle != style) {
            all.areas.clear();
            all.recent.clear();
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
        for (const auto& [seen, areas] : all.recent)
            if (seen == key)
                return areas;
        const auto remember = [&all](const AreaKey& key, const CellAreas& areas) -> const CellAreas& {
            if (all.recent.size() >= keptRecentAreas)
                all.recent.erase(all.recent.begin());
            all.recent.emplace_back(key, areas);
            return all.recent.back().second;
        };
        const auto found = all.areas.constFind(key);
        if (found != all.areas.cend())
            return remember(key, *found);
        CellAreas areas;
        areas.icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &cell, cell.widget)
                         .translated(-cell.rect.topLeft());
        areas.text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget)
                         .translated(-cell.rect.topLeft());
        areas.margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        if (all.areas.size() >= 256)
            all.areas.clear();
        all.areas.insert(key, areas);
        return remember(key, areas);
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
    bool m_compact = false;
    bool m_placeAndCounts = false;
};
