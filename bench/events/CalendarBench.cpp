// The calendar section with a season of 250, 1,000 and 4,000 events (the argument), as a
// signed-in start shows it in the program's style and fonts (each row with its counts, a match
// to rate above the table): the time to the first paint of the screen (built, laid out and painted) against its floor, the
// two timed in one loop: the whole screen drawn by the style's stock parts and plain QPainter
// calls (firstpaintfloor below); and against the same rows painted as plain labels in a scroll
// area; and the time to
// scroll its table from the first row to the last page by page against the floor: the same
// rows drawn by the stock item style and plain QPainter calls (calendarfloor below). Each
// floor is compared with a frame of the view before the runs (SameFrame.h: a floor that draws
// otherwise fails the program). Scrolling is compared per row painted, against the floor and
// against the same plain labels as well. The ratios per size are printed after the run; the
// goals: the first paint at most 2 against its floor, the scroll per row painted at most 2
// against its floor (and at most 1 against the labels). The first paint's stages are printed
// as well: how long the screen took to build, to lay out, polish and first draw, and to draw again.
// The smoke pass (bench/SmokePass.h) runs the season of 250 events alone.
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"
#include "store/AppStore.h"
#include "events/EventDetail.h"
#include "matches/PendingMatchRating.h"
#include "design/BCDesktopTable.h"
#include "design/BrindleTokens.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include "../FloorScrollBar.h"
#include "../SameFrame.h"
#include "../SmokePass.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QComboBox>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <malloc.h>
#include <functional>
#include <string>
#include <map>
#include <memory>

namespace {

const std::vector<int64_t> kSeasonSizes =
    smokepass::choose(std::vector<int64_t>{250, 1000, 4000}, std::vector<int64_t>{250});
const QSize kWindow(1200, 900);
constexpr int kPlainRowHeight = 40;

std::map<std::string, double> g_mean; // seconds per iteration (or per row painted), by benchmark and size
std::map<std::string, double> g_rowsPerPass; // rows painted by one scroll from top to bottom

std::string key(const char* name, int64_t events) {
    return std::string(name) + "/" + std::to_string(events);
}

QList<Event> seasonEvents(int count) {
    QList<Event> events;
    const QDateTime start(QDate(2026, 9, 1), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        Event e;
        e.id = QStringLiteral("event-") + QString::number(i);
        e.type = i % 4 == 3 ? QStringLiteral("GAME") : QStringLiteral("TRAINING");
        e.title = e.type == u"GAME" ? QStringLiteral("First Team vs. Opponent ") + QString::number(i)
                                    : QStringLiteral("First Team training");
        e.date = start.addSecs(qint64(i) * 6 * 3600);
        e.teamId = QStringLiteral("team");
        e.location = QStringLiteral("Riverside Sports Hall");
        events.append(e);
    }
    return events;
}

AppStore& seasonStore(int count) {
    static QTemporaryDir support;
    static std::map<int, std::unique_ptr<AppStore>> stores;
    auto& store = stores[count];
    if (!store) {
        store = std::make_unique<AppStore>(support.path() + QStringLiteral("/") + QString::number(count));
        const QList<Event> events = seasonEvents(count);
        store->setEvents(events);
        store->setEventsLoaded(true);
        // As a signed-in start shows it: every row with its counts, and a match to rate above.
        AppStore::IdMap<EventDetail> details;
        for (qsizetype i = 0; i < events.size(); ++i) {
            EventDetail detail;
            detail.event = events.at(i);
            detail.rsvpSummary = {{QStringLiteral("YES"), 8 + i % 5}, {QStringLiteral("MAYBE"), i % 3},
                                  {QStringLiteral("NO"), 1 + i % 2}};
            details.insert(events.at(i).id, detail);
        }
        store->setDetails(details);
        PendingMatchRating rating;
        rating.event.id = QStringLiteral("past-match");
        rating.event.title = QStringLiteral("First Team vs. Falcons");
        rating.event.date = QDateTime(QDate(2026, 8, 29), QTime(18, 0), Qt::UTC);
        rating.event.teamId = QStringLiteral("team");
        store->setPendingMatchRatings({rating});
        store->setPendingMatchRatingsLoaded(true);
    }
    return *store;
}

// The same rows as plain labels: one label per cell, seven to a row.
QWidget* plainRows(const QList<Event>& events) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    const QLocale locale;
    for (const Event& e : events) {
        auto* row = new QWidget(page);
        row->setFixedHeight(kPlainRowHeight);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(4, 0, 4, 0);
        const QDateTime local = e.date.toLocalTime();
        for (const QString& text : {locale.toString(local, QStringLiteral("ddd d MMM")) + QChar(u'\n') +
                                        locale.toString(local.time(), QLocale::ShortFormat),
                                    e.title, QStringLiteral("No response"), QString(QChar(0x2013)),
                                    QString(QChar(0x2013)), QString(QChar(0x2013)), e.location.value_or(QString())})
            cells->addWidget(new QLabel(text, row));
        column->addWidget(row);
    }
    scroll->setWidget(page);
    scroll->resize(kWindow);
    return scroll;
}

void record(benchmark::State& state, const char* name, double total, double count) {
    if (count > 0)
        g_mean[key(name, state.range(0))] = total / count;
}

void BM_CalendarFirstPaint(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<DesktopCalendarView>(store);
        view->resize(kWindow);
        const QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "calendar-first-paint", total, count);
}

// Where the first paint's time goes: the screen built (made and sized), then laid out,
// polished and painted by its first grab; a second grab paints the laid-out screen again, so
// the first grab less the second is what laying out and polishing took, with what only a
// first paint does (a text label shapes its line when first drawn). Each stage's mean is
// printed after the run beside the floor's first paint.
void BM_CalendarFirstPaintStages(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    double built = 0, first = 0, again = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<DesktopCalendarView>(store);
        view->resize(kWindow);
        const qint64 madeAt = timer.nsecsElapsed();
        const QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        const qint64 paintedAt = timer.nsecsElapsed();
        const QPixmap repainted = view->grab();
        benchmark::DoNotOptimize(repainted);
        const qint64 repaintedAt = timer.nsecsElapsed();
        state.SetIterationTime(double(paintedAt) / 1e9);
        built += double(madeAt) / 1e9;
        first += double(paintedAt - madeAt) / 1e9;
        again += double(repaintedAt - paintedAt) / 1e9;
        ++count;
    }
    record(state, "stage-built", built, count);
    record(state, "stage-first-grab", first, count);
    record(state, "stage-repaint", again, count);
}

void BM_PlainLabelsFirstPaint(benchmark::State& state) {
    const QList<Event> events = seasonEvents(int(state.range(0)));
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QWidget> view(plainRows(events));
        const QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "labels-first-paint", total, count);
}

// ---- The scroll's floor: the table's rows in view drawn as the stock item style draws a
// cell, the Date cell's two lines with plain drawText calls, at the places and with the texts,
// icons and colours a built calendar's table gives them (taken once, outside the runs).
namespace calendarfloor {

struct Cell {
    QString text;
    QIcon icon;
    QFont font;
    QPalette palette;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Places {
    QSize viewport;
    QList<int> lefts;
    QList<int> widths;
    QList<int> tops; // each row's top in the content
    QList<int> heights;
    QList<QList<Cell>> rows;
    QSize decoration;
    int selectedRow = -1;
    QFont dayFont;
    QFont timeFont;
    QColor timeInk;
    QColor selectedTimeInk;
    QStyle::State state;
    bool perItem = false; // the scroll bar's value counts rows, not pixels
};

Places places(DesktopCalendarTable* table) {
    Places p;
    p.viewport = table->viewport()->size();
    QAbstractItemModel* model = table->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        p.lefts.append(table->columnLeft(c));
        p.widths.append(table->columnWidth(c));
    }
    const QStyle::State stateOfView = QStyle::State_Enabled | (table->hasFocus() ? QStyle::State_Active : QStyle::State_None);
    p.state = stateOfView;
    p.perItem = true; // the surface's scroll bars go by rows
    const int icon = table->style()->pixelMetric(QStyle::PM_SmallIconSize);
    p.decoration = QSize(icon, icon);
    int top = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        p.tops.append(top);
        p.heights.append(table->rowHeight());
        top += table->rowHeight();
        QList<Cell> cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            Cell cell;
            cell.text = index.data(Qt::DisplayRole).toString();
            cell.icon = index.data(Qt::DecorationRole).value<QIcon>();
            const QVariant font = index.data(Qt::FontRole);
            cell.font = font.isValid() ? font.value<QFont>().resolve(table->font()) : table->font();
            cell.palette = table->palette();
            if (const QVariant ink = index.data(Qt::ForegroundRole); ink.canConvert<QBrush>())
                cell.palette.setBrush(QPalette::Text, ink.value<QBrush>());
            if (const QVariant alignment = index.data(Qt::TextAlignmentRole); alignment.isValid())
                cell.alignment = alignment.toInt();
            cells.append(cell);
        }
        p.rows.append(cells);
    }
    p.selectedRow = table->selectedRow();
    p.dayFont = table->font();
    p.dayFont.setWeight(QFont::Medium);
    p.timeFont = BC::Typography::caption();
    QStyleOptionViewItem plain;
    plain.palette = table->palette();
    p.timeInk = BCDesktopTable::readable(plain, BC::Colors::muted.resolve());
    plain.state |= QStyle::State_Selected;
    p.selectedTimeInk = BCDesktopTable::readable(plain, BC::Colors::muted.resolve());
    return p;
}

// Where a cell's icon and text go, the same in every cell of a column (one row height).
struct CellAreas {
    QRect icon;
    QRect text;
};

// The rows in view with the table's scroll bar at `value`: the selected row's fill as the
// style fills it, each cell's icon and text drawn at the places the style gives them.
// Into `p`, whose origin is the viewport's top left.
void paintRows(QPainter& p, const Places& places, int value) {
    const int offset = !places.perItem ? value : value < places.tops.size() ? places.tops[value] : 0;
    QStyle* style = QApplication::style();
    const QPalette base = places.rows.isEmpty() ? QApplication::palette() : places.rows[0][0].palette;
    p.fillRect(QRect(QPoint(0, 0), places.viewport), base.base());
    const QFontMetrics day(places.dayFont);
    const QFontMetrics time(places.timeFont);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    QHash<int, CellAreas> areas; // by column, and whether the cell has an icon
    const auto optionFor = [&](const Cell& cell, const QRect& rect, bool selected) {
        QStyleOptionViewItem option;
        option.rect = rect;
        option.state = places.state | (selected ? QStyle::State_Selected : QStyle::State_None);
        option.palette = cell.palette;
        option.font = cell.font;
        option.fontMetrics = QFontMetrics(cell.font);
        option.showDecorationSelected = style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected);
        option.decorationSize = places.decoration;
        option.decorationAlignment = Qt::AlignCenter;
        option.displayAlignment = Qt::Alignment(cell.alignment);
        option.features = QStyleOptionViewItem::HasDisplay;
        if (!cell.icon.isNull()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.icon = cell.icon;
            // No larger than the icon's own size, as the item delegate takes it.
            option.decorationSize = option.decorationSize.boundedTo(
                cell.icon.actualSize(option.decorationSize, selected ? QIcon::Selected : QIcon::Normal));
        }
        return option;
    };
    for (int r = 0; r < places.rows.size(); ++r) {
        const int top = places.tops[r] - offset;
        if (top + places.heights[r] <= 0)
            continue;
        if (top >= places.viewport.height())
            break;
        const bool selected = r == places.selectedRow;
        for (int c = 0; c < places.rows[r].size(); ++c) {
            const Cell& cell = places.rows[r][c];
            const QRect rect(places.lefts[c], top, places.widths[c], places.heights[r]);
            if (selected) {
                const QStyleOptionViewItem option = optionFor(cell, rect, true);
                style->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &p);
                style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &p);
            }
            const int areaKey = 2 * c + (cell.icon.isNull() ? 0 : 1);
            auto found = areas.find(areaKey);
            if (found == areas.end()) {
                QStyleOptionViewItem option = optionFor(cell, QRect(0, 0, rect.width(), rect.height()), false);
                option.text = cell.text;
                CellAreas laid;
                laid.icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option);
                laid.text = style->subElementRect(QStyle::SE_ItemViewItemText, &option);
                found = areas.insert(areaKey, laid);
            }
            const QRect iconArea = found->icon.translated(rect.topLeft());
            const QRect textArea = found->text.translated(rect.topLeft());
            const QColor ink = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
            if (c != DesktopCalendarTableModel::date) {
                if (!cell.icon.isNull())
                    cell.icon.paint(&p, iconArea, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
                p.setFont(cell.font);
                p.setPen(ink);
                p.drawText(textArea.adjusted(margin, 0, -margin, 0), cell.alignment, cell.text);
                continue;
            }
            // The day over its time, smaller and muted, standing in from the table's edge as the
            // view's Date cell does (8 px beyond the style's cell margin).
            const QRect dateArea = textArea.adjusted(8, 0, 0, 0);
            const qsizetype cut = cell.text.indexOf(u'\n');
            const int height = day.height() + (cut < 0 ? 0 : time.height());
            QRect line(dateArea.left(), dateArea.top() + (dateArea.height() - height) / 2, dateArea.width(), day.height());
            p.setFont(places.dayFont);
            p.setPen(ink);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, cell.text.left(cut));
            if (cut >= 0) {
                line = QRect(line.left(), line.bottom() + 1, line.width(), time.height());
                p.setFont(places.timeFont);
                p.setPen(selected ? places.selectedTimeInk : places.timeInk);
                p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, cell.text.mid(cut + 1));
            }
        }
    }
}

QPixmap paint(const Places& places, int value) {
    QPixmap pixmap(places.viewport);
    QPainter p(&pixmap);
    paintRows(p, places, value);
    return pixmap;
}

} // namespace calendarfloor

// ---- The first paint's floor: the whole screen as a built calendar shows it, drawn with the
// style's stock parts and plain QPainter calls at the places, texts, fonts and colours the
// built screen gives them (taken once, outside the runs): the type menu, the table's frame,
// header, rows (as the scroll's floor draws them) and scroll bar, the splitter's handle and
// the summary of the selected event with its answer form.
namespace firstpaintfloor {

struct Text {
    QRect rect;
    QFont font;
    QString text;
    QColor ink;
    int flags = 0;
};

struct Symbol {
    QRectF rect;
    QString name;
    QColor ink;
    double pixels = 0;
};

struct KitButton {
    QRectF body;
    QFont font;
    QString text;
    QColor fill;
    QColor ink;
    bool actionFill = false;
};

struct Field {
    QRect rect;
    QFont font;
    QString placeholder;
    QPalette palette;
};

// A segmented control's row: its inset capsule, the chosen segment's thumb and the titles.
struct Segments {
    QRectF rect;
    QStringList titles;
    int selected = -1;
    QFont font;
    QColor inset, thumb, shadow, ink, muted;
};

struct Section {
    QRect rect; // in the screen
    QString text;
    QStyleOptionHeader::SectionPosition position = QStyleOptionHeader::Middle;
    QStyleOptionHeader::SortIndicator sort = QStyleOptionHeader::None;
};

struct Fill {
    QRect rect;
    QColor color;
};

struct Places {
    QSize size;
    QColor window;
    QList<Fill> fills; // panes that fill their own background (the rating banner)
    QPalette palette; // the application's
    QStyleOptionComboBox combo;
    QFont comboFont;
    QList<QStyleOptionButton> buttons;
    QList<QFont> buttonFonts;
    QList<Segments> segments;
    QList<Field> fields;
    QList<Text> texts;
    QList<Symbol> symbols;
    QList<KitButton> kitButtons;
    QRect table;
    int frame = 0;
    QPalette tablePalette;
    QFont headerFont;
    QPalette headerPalette;
    QList<Section> sections;
    QRect viewport;
    calendarfloor::Places rows;
    QRect scrollBar;
    int scrollMaximum = 0;
    int scrollPage = 0;
    QRect handle;
    bool handleAcross = false;
};

QRect placeOf(const QWidget* widget, const QWidget* screen) {
    return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
}

Places places(DesktopCalendarView& view) {
    Places p;
    p.size = view.size();
    p.window = view.palette().color(QPalette::Window);
    p.palette = view.palette();
    const auto shown = [&](const QWidget* w) { return w->isVisibleTo(&view); };
    for (const QWidget* pane : view.findChildren<QWidget*>())
        if (shown(pane) && pane->autoFillBackground() && !qobject_cast<const QAbstractScrollArea*>(pane) &&
            !qobject_cast<const QAbstractScrollArea*>(pane->parentWidget()))
            p.fills.append({placeOf(pane, &view), pane->palette().color(pane->backgroundRole())});

    // The type menu.
    auto* type = view.findChild<QComboBox*>(QStringLiteral("macCalendar-type"));
    p.combo.rect = placeOf(type, &view);
    p.combo.palette = type->palette();
    p.combo.state = QStyle::State_Enabled | QStyle::State_Active;
    p.combo.currentText = type->currentText();
    p.combo.editable = false;
    p.combo.frame = true;
    p.combo.subControls = QStyle::SC_All;
    p.combo.iconSize = type->iconSize();
    p.combo.fontMetrics = QFontMetrics(type->font());
    p.comboFont = type->font();

    // The stock buttons: the summary's links.
    for (const QPushButton* button : view.findChildren<QPushButton*>()) {
        if (!shown(button))
            continue;
        QStyleOptionButton option;
        option.rect = placeOf(button, &view);
        option.palette = button->palette();
        option.fontMetrics = QFontMetrics(button->font());
        option.text = button->text();
        option.iconSize = button->iconSize();
        option.state = (button->isEnabled() ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Active |
                       (button->isChecked() ? QStyle::State_On : QStyle::State_Raised);
        option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        p.buttons.append(option);
        p.buttonFonts.append(button->font());
    }
    // The segmented controls: a coach's period and the answer.
    for (const BCSegmentedControl* control : view.findChildren<BCSegmentedControl*>()) {
        if (!shown(control) || control->isMenuLayout())
            continue;
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(control);
        Segments row;
        row.rect = QRectF(placeOf(control, &view));
        for (int i = 0; i < control->segmentCount(); ++i)
            row.titles.append(control->segment(i)->text());
        row.selected = control->selectedIndex();
        row.font = BC::Typography::labelSm();
        row.inset = BC::Colors::inset.resolve(scheme);
        row.thumb = BC::Colors::thumb.resolve(scheme);
        row.shadow = BC::Brand::navy.resolve(scheme);
        row.shadow.setAlphaF(0.12f);
        row.ink = BC::Colors::ink.resolve(scheme);
        row.muted = BC::Colors::muted.resolve(scheme);
        p.segments.append(row);
    }
    // The reason's field with its placeholder.
    for (const QLineEdit* field : view.findChildren<QLineEdit*>())
        if (shown(field) && !qobject_cast<const QComboBox*>(field->parentWidget()))
            p.fields.append({placeOf(field, &view), field->font(), field->placeholderText(), field->palette()});
    // The texts, the symbols and the design kit's buttons.
    for (const BCTextLabel* label : view.findChildren<BCTextLabel*>())
        if (shown(label) && !label->text().isEmpty())
            p.texts.append({placeOf(label, &view).marginsRemoved(label->contentsMargins()), label->font(), label->text(),
                            label->resolvedColor(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)});
    for (const BCSymbolLabel* symbol : view.findChildren<BCSymbolLabel*>())
        if (shown(symbol))
            p.symbols.append({QRectF(placeOf(symbol, &view)), symbol->symbol(),
                              symbol->colorToken().resolve(BCEnvironment::instance().colorScheme(symbol)),
                              symbol->pixelSize()});
    for (const BCButton* button : view.findChildren<BCButton*>()) {
        if (!shown(button))
            continue;
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(button);
        KitButton kit;
        kit.body = button->bodyRect().translated(placeOf(button, &view).topLeft());
        kit.font = BCButtonStyle::labelFont(button->buttonSize());
        kit.text = button->text();
        const bool enabled = button->isEnabled();
        kit.actionFill = enabled && button->variant() == BCButton::Variant::primary;
        kit.fill = BC::Colors::inset.resolve(scheme);
        kit.ink = enabled ? BCButtonStyle::labelColor(button->variant()).resolve(scheme) : BC::Colors::subtle.resolve(scheme);
        p.kitButtons.append(kit);
    }

    // The table.
    DesktopCalendarTable* table = view.table();
    p.table = placeOf(table, &view);
    p.frame = table->frameWidth();
    p.tablePalette = table->palette();
    const QWidget* header = table->header();
    p.headerFont = header->font();
    p.headerPalette = header->palette();
    const QRect headerAt = placeOf(header, &view);
    const int columns = table->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        Section section;
        // Each title over its cells (a pixel further right, right to left, as the header draws it).
        const QRect cells = table->cellRect(0, column);
        section.rect = QRect(headerAt.left() + cells.left() + (table->isRightToLeft() ? 1 : 0), headerAt.top(),
                             cells.width(), headerAt.height());
        section.text = table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        section.position = columns == 1             ? QStyleOptionHeader::OnlyOneSection
                           : column == 0             ? QStyleOptionHeader::Beginning
                           : column == columns - 1   ? QStyleOptionHeader::End
                                                     : QStyleOptionHeader::Middle;
        if (table->sortColumn() == column)
            section.sort = table->sortOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                    : QStyleOptionHeader::SortUp;
        p.sections.append(section);
    }
    p.viewport = placeOf(table->viewport(), &view);
    p.rows = calendarfloor::places(table);
    QScrollBar* bar = table->verticalScrollBar();
    p.scrollBar = placeOf(bar, &view);
    p.scrollMaximum = bar->maximum();
    p.scrollPage = bar->pageStep();

    // The splitter's handle.
    auto* split = view.findChild<QSplitter*>();
    p.handle = placeOf(split->handle(1), &view);
    p.handleAcross = split->orientation() == Qt::Horizontal;
    return p;
}

QImage paint(const Places& places) {
    QStyle* style = QApplication::style();
    QImage image(places.size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), places.window);
    for (const Fill& fill : places.fills)
        p.fillRect(fill.rect, fill.color);

    // The type menu.
    p.setFont(places.comboFont);
    style->drawComplexControl(QStyle::CC_ComboBox, &places.combo, &p);
    style->drawControl(QStyle::CE_ComboBoxLabel, &places.combo, &p);

    // The table: its frame, header, rows and scroll bar.
    QStyleOptionFrame frame;
    frame.rect = places.table;
    frame.palette = places.tablePalette;
    frame.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken;
    frame.frameShape = QFrame::StyledPanel;
    frame.lineWidth = places.frame;
    style->drawControl(QStyle::CE_ShapedFrame, &frame, &p);
    p.save();
    p.setFont(places.headerFont);
    for (const Section& section : places.sections) {
        QStyleOptionHeaderV2 option;
        option.rect = section.rect;
        option.palette = places.headerPalette;
        option.fontMetrics = QFontMetrics(places.headerFont);
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised | QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.text = section.text;
        option.textAlignment = Qt::AlignCenter;
        option.position = section.position;
        option.selectedPosition = QStyleOptionHeader::NotAdjacent;
        option.sortIndicator = section.sort;
        option.textElideMode = Qt::ElideRight;
        p.setClipRect(section.rect);
        style->drawControl(QStyle::CE_Header, &option, &p);
    }
    p.restore();
    p.save();
    p.translate(places.viewport.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), places.viewport.size()));
    calendarfloor::paintRows(p, places.rows, 0);
    p.restore();
    benchfloor::paintVerticalScrollBar(p, style,
        {places.scrollBar, places.tablePalette, places.scrollMaximum, places.scrollPage, 1});

    // The splitter's handle.
    QStyleOption handle;
    handle.rect = places.handle;
    handle.palette = places.palette;
    handle.state = QStyle::State_Enabled | (places.handleAcross ? QStyle::State_Horizontal : QStyle::State_None);
    style->drawControl(QStyle::CE_Splitter, &handle, &p);

    // The summary: its buttons, field, symbols and texts.
    for (qsizetype i = 0; i < places.buttons.size(); ++i) {
        p.setFont(places.buttonFonts[i]);
        style->drawControl(QStyle::CE_PushButton, &places.buttons[i], &p);
    }
    for (const Segments& row : places.segments) {
        const auto capsule = [](const QRectF& r, double radius) {
            QPainterPath path;
            const double clamped = std::min(radius, std::min(r.width(), r.height()) / 2);
            path.addRoundedRect(r, clamped, clamped);
            return path;
        };
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.fillPath(capsule(row.rect, BC::Radius::control), row.inset);
        const double share = (row.rect.width() - 4) / std::max<qsizetype>(1, row.titles.size());
        if (row.selected >= 0) {
            const QRectF thumb =
                QRectF(row.rect.left() + 2 + row.selected * share, row.rect.top(), share, row.rect.height())
                    .adjusted(1, 3, -1, -3);
            p.fillPath(capsule(thumb.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), BC::Radius::segment + 0.5),
                       row.shadow);
            p.fillPath(capsule(thumb, BC::Radius::segment), row.thumb);
        }
        p.setFont(row.font);
        for (int i = 0; i < row.titles.size(); ++i) {
            const int x0 = int(std::round(2 + i * share)), x1 = int(std::round(2 + (i + 1) * share));
            p.setPen(i == row.selected ? row.ink : row.muted);
            p.drawText(QRectF(row.rect.left() + x0, row.rect.top(), x1 - x0, row.rect.height()).adjusted(14, 0, -14, 0),
                       Qt::AlignCenter | Qt::TextSingleLine, row.titles[i]);
        }
        p.restore();
    }
    for (const Field& field : places.fields) {
        QStyleOptionFrame panel;
        panel.rect = field.rect;
        panel.palette = field.palette;
        panel.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken;
        panel.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p);
        QRect text = style->subElementRect(QStyle::SE_LineEditContents, &panel);
        text.adjust(2, 1, -2, -1); // the line edit's own margins
        p.setFont(field.font);
        p.setPen(field.palette.color(QPalette::PlaceholderText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, field.placeholder);
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (const Symbol& symbol : places.symbols)
        BCIcon::paint(p, symbol.rect, symbol.name, symbol.ink, symbol.pixels);
    for (const KitButton& button : places.kitButtons) {
        const QPainterPath shape = BC::roundedRect(button.body, BC::Radius::control);
        if (button.actionFill)
            BC::paintActionFill(p, shape, false, BCEnvironment::instance().colorScheme());
        else
            p.fillPath(shape, button.fill);
        p.setFont(button.font);
        p.setPen(button.ink);
        p.drawText(button.body, Qt::AlignCenter | Qt::TextWordWrap, button.text);
    }
    for (const Text& text : places.texts) {
        p.setFont(text.font);
        p.setPen(text.ink);
        p.drawText(text.rect, text.flags, text.text);
    }
    return image;
}

} // namespace firstpaintfloor

// The floor's first paint: the same screen drawn from the places a built calendar gives, in
// one loop with the calendar's own first paint (one of each per round), so that both meet the
// same load of the machine.
void BM_FloorFirstPaint(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    firstpaintfloor::Places places;
    {
        DesktopCalendarView view(store);
        view.resize(kWindow);
        (void)view.grab();
        places = firstpaintfloor::places(view);
    }
    double floorTotal = 0, viewTotal = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage painted = firstpaintfloor::paint(places);
        benchmark::DoNotOptimize(painted);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        floorTotal += seconds;
        {
            timer.start();
            auto view = std::make_unique<DesktopCalendarView>(store);
            view->resize(kWindow);
            const QPixmap shown = view->grab();
            benchmark::DoNotOptimize(shown);
            viewTotal += double(timer.nsecsElapsed()) / 1e9;
        }
        ++count;
    }
    record(state, "floor-first-paint", floorTotal, count);
    record(state, "calendar-first-paint-beside-floor", viewTotal, count);
}

struct Scrolled {
    double seconds = 0;
    double rows = 0; // rows painted, summed over the positions
};

// Scrolls a page at a time from the top to the bottom, painting each position;
// `rowsShown` tells how many rows one position shows.
Scrolled scrollThrough(QAbstractScrollArea* area, const std::function<int()>& rowsShown) {
    QScrollBar* bar = area->verticalScrollBar();
    Scrolled out;
    QElapsedTimer timer;
    bar->setValue(bar->minimum());
    for (int value = bar->minimum();; value += std::max(1, bar->pageStep())) {
        timer.start();
        bar->setValue(std::min(value, bar->maximum()));
        const QPixmap painted = area->viewport()->grab();
        benchmark::DoNotOptimize(painted);
        out.seconds += double(timer.nsecsElapsed()) / 1e9;
        out.rows += rowsShown();
        if (value >= bar->maximum())
            break;
    }
    return out;
}

void BM_CalendarScroll(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    DesktopCalendarView view(store);
    view.resize(kWindow);
    (void)view.grab();
    DesktopCalendarTable* table = view.table();
    const auto shown = [table] {
        const int first = table->rowAt(0);
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = table->model()->rowCount() - 1;
        return first < 0 ? 0 : last - first + 1;
    };
    double total = 0, rows = 0;
    for (auto _ : state) {
        const Scrolled scrolled = scrollThrough(table, shown);
        state.SetIterationTime(scrolled.seconds);
        total += scrolled.seconds;
        rows += scrolled.rows;
    }
    record(state, "calendar-scroll-row", total, rows);
    g_rowsPerPass[key("calendar-scroll-row", state.range(0))] = rows / double(std::max<int64_t>(1, state.iterations()));
}

// The floor scrolled as the table is: a page at a time, the rows in view painted at each position.
void BM_FloorScroll(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    DesktopCalendarView view(store);
    view.resize(kWindow);
    (void)view.grab();
    DesktopCalendarTable* table = view.table();
    const calendarfloor::Places places = calendarfloor::places(table);
    const int page = std::max(1, table->verticalScrollBar()->pageStep());
    const int most = table->verticalScrollBar()->maximum();
    double total = 0, rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        double seconds = 0;
        for (int value = 0;; value += page) {
            const int at = std::min(value, most);
            const int offset = !places.perItem ? at : places.tops.value(at);
            timer.start();
            benchmark::DoNotOptimize(calendarfloor::paint(places, at));
            seconds += double(timer.nsecsElapsed()) / 1e9;
            for (int r = 0; r < places.tops.size(); ++r)
                rows += places.tops[r] + places.heights[r] > offset && places.tops[r] < offset + places.viewport.height();
            if (value >= most)
                break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    record(state, "floor-scroll-row", total, rows);
    g_rowsPerPass[key("floor-scroll-row", state.range(0))] = rows / double(std::max<int64_t>(1, state.iterations()));
}

void BM_PlainLabelsScroll(benchmark::State& state) {
    const int events = int(state.range(0));
    std::unique_ptr<QWidget> view(plainRows(seasonEvents(events)));
    (void)view->grab();
    auto* area = static_cast<QScrollArea*>(view.get());
    const auto shown = [area, events] {
        const int top = area->verticalScrollBar()->value();
        const int first = top / kPlainRowHeight;
        const int last = std::min(events - 1, (top + area->viewport()->height() - 1) / kPlainRowHeight);
        return std::max(0, last - first + 1);
    };
    double total = 0, rows = 0;
    for (auto _ : state) {
        const Scrolled scrolled = scrollThrough(area, shown);
        state.SetIterationTime(scrolled.seconds);
        total += scrolled.seconds;
        rows += scrolled.rows;
    }
    record(state, "labels-scroll-row", total, rows);
    g_rowsPerPass[key("labels-scroll-row", state.range(0))] = rows / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_CalendarFirstPaint)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFirstPaint)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarFirstPaintStages)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsFirstPaint)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarScroll)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorScroll)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsScroll)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);

void printRatios(const char* what, const char* ours, const char* plain, double scale, const char* unit,
                 const char* plainName = "plain labels") {
    for (const int64_t events : kSeasonSizes) {
        const std::string a = key(ours, events), b = key(plain, events);
        if (!g_mean.count(a) || !g_mean.count(b) || g_mean[b] <= 0)
            continue;
        std::printf("%s, %lld events: calendar %.3f %s, %s %.3f %s, ratio %.2f\n", what,
                    static_cast<long long>(events), g_mean[a] * scale, unit, plainName, g_mean[b] * scale, unit,
                    g_mean[a] / g_mean[b]);
        if (g_rowsPerPass.count(a) && g_rowsPerPass.count(b))
            std::printf("  rows painted per pass: calendar %.0f, %s %.0f\n", g_rowsPerPass[a], plainName, g_rowsPerPass[b]);
    }
}

void printStages() {
    for (const int64_t events : kSeasonSizes) {
        const auto mean = [events](const char* name) {
            const auto found = g_mean.find(key(name, events));
            return found == g_mean.end() ? -1.0 : found->second * 1e3;
        };
        const double built = mean("stage-built"), first = mean("stage-first-grab"), again = mean("stage-repaint");
        if (built < 0 || first < 0 || again < 0)
            continue;
        std::printf("first paint stages, %lld events: built %.3f ms, laid out, polished and first drawn %.3f ms, "
                    "drawn again %.3f ms",
                    static_cast<long long>(events), built, first - again, again);
        if (const double floor = mean("floor-first-paint"); floor > 0)
            std::printf(" (floor %.3f ms)", floor);
        std::printf("\n");
    }
}

// The screen as first painted against the first paint's floor.
bool firstPaintFloorDrawsTheCalendar() {
    DesktopCalendarView view(seasonStore(250));
    view.resize(kWindow);
    const QImage painted = view.grab().toImage();
    return sameframe::check("calendar first paint", painted, firstpaintfloor::paint(firstpaintfloor::places(view)));
}

// The table's rows at the top and a page further down against the floor's.
bool floorDrawsTheCalendar() {
    DesktopCalendarView view(seasonStore(250));
    view.resize(kWindow);
    (void)view.grab();
    DesktopCalendarTable* table = view.table();
    const calendarfloor::Places places = calendarfloor::places(table);
    bool same = sameframe::check("calendar rows", table->viewport()->grab().toImage(), calendarfloor::paint(places, 0).toImage());
    const int offset = table->verticalScrollBar()->pageStep() * 3;
    table->verticalScrollBar()->setValue(offset);
    same = sameframe::check("calendar rows scrolled", table->viewport()->grab().toImage(),
                            calendarfloor::paint(places, table->verticalScrollBar()->value()).toImage()) &&
           same;
    return same;
}

} // namespace

int main(int argc, char** argv) {
    // A frame of the window's size (4 MB) comes from the heap and stays there once freed, as
    // a window's backing store stays allocated in the program. Left to glibc's thresholds,
    // which it moves as it likes while the program runs, a frame was at times mapped afresh
    // (or the heap trimmed after it) and its pages faulted in on first touch, so the floor's
    // frame took 2 or 4.5 ms from one run to the next.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QApplication app(argc, argv);
    // The program's style, fonts and text size, as the running program has them.
    BCEnvironment::instance().install(app);
    const bool same = firstPaintFloorDrawsTheCalendar() & floorDrawsTheCalendar();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios("first paint", "calendar-first-paint-beside-floor", "floor-first-paint", 1e3, "ms", "floor");
    printRatios("first paint", "calendar-first-paint", "labels-first-paint", 1e3, "ms");
    printStages();
    printRatios("scroll, per row painted", "calendar-scroll-row", "floor-scroll-row", 1e6, "us", "floor");
    printRatios("scroll, per row painted", "calendar-scroll-row", "labels-scroll-row", 1e6, "us");
    return same ? 0 : 1;
}
