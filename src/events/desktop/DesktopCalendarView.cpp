#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "design/ScreenContent.h"
#include "design/BCPanes.h"
#include "design/BCButton.h"
#include "design/BCComboBox.h"
#include "design/BCFocusChain.h"
#include "design/BCSegmentedControl.h"
#include "design/BCComponentKit.h"
#include "base/DateFieldFormat.h"

#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BCRefresh.h"
#include "design/BCUnsavedText.h"
#include "design/BCViewTasks.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/desktop/MatchRatingSeam.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/EventViewSupport.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QLocale>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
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
// text size shown (two at the accessibility sizes).
class CalendarUpperPane : public QWidget {
public:
    explicit CalendarUpperPane(QWidget* parent) : QWidget(parent) {
        BCKit::onTypeSizeChanged(this, [this] { updateGeometry(); });
    }
    // The table's header still resizes its sections as the pane goes.
    ~CalendarUpperPane() override { BCKit::disconnectDescendants(this); }
    void setTable(DesktopCalendarTable* table) {
        m_table = table;
        // Its rows' height follows its font, and its going compact (which gives its columns
        // other widths and its rows other lines).
        table->installEventFilter(this);
        connect(table, &BCPaintedTable::columnsResized, this, [this] {
            if (m_table && (m_table->isCompact() != m_compact || m_table->rowHeight() != m_rowHeight)) {
                m_compact = m_table->isCompact();
                m_rowHeight = m_table->rowHeight();
                updateGeometry();
            }
        });
    }
    QSize minimumSizeHint() const override {
        // Under the accessibility sizes the rows are tall and the window short: two of them.
        return leastFor(BCKit::accessibilitySize() ? kShownRowsLarge : kShownRows);
    }
    // What the pane's least asks beyond the table's header and one row: at the accessibility
    // sizes the screen does not count it in its own least (DesktopCalendarView::minimumSizeHint),
    // so that in a short window the table scrolls by itself under a page that stands still,
    // rather than the page scrolling round it. The splitter, which asks the pane's whole least,
    // then takes what is missing from the table before the event's pane.
    int spare() const {
        if (!BCKit::accessibilitySize())
            return 0;
        return std::max(0, leastFor(kShownRowsLarge).height() - leastFor(1).height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_table && event->type() == QEvent::FontChange)
            updateGeometry();
        return QWidget::eventFilter(watched, event);
    }

private:
    QSize leastFor(int rows) const {
        const bool large = BCKit::accessibilitySize();
        QSize size = QWidget::minimumSizeHint().expandedTo(QSize(0, large ? 0 : 260));
        // The table shown asks for its header, the rows and its scroll bar beyond what its own
        // minimum counts; the rest of the pane (the banner) is in the layout's minimum.
        if (m_table && m_table->isVisibleTo(this)) {
            const auto [bar, least] = tableMeasures();
            // Compact, the table never scrolls sideways: no room is kept for that bar.
            const int table = m_table->headerHeight() + 2 * m_table->frameWidth() + (m_table->isCompact() ? 0 : bar) +
                              rows * m_table->rowHeight();
            const int beyond = table - least;
            if (beyond > 0)
                size.setHeight(std::max(size.height(), QWidget::minimumSizeHint().height() + beyond));
        }
        return size;
    }

    // The height of the table's sideways scroll bar and the table's own least height. The
    // splitter asks for the pane's least size many times as the screen is laid out, and each
    // time the scroll area measured its scroll bars again: they are measured again only when
    // the style, the table's font or frame, or the text size change.
    std::pair<int, int> tableMeasures() const {
        Measured key{m_table->style(), m_table->font(), BCEnvironment::instance().typeSize(), m_table->frameWidth()};
        if (!m_measured || !(m_measured->first == key))
            m_measured = std::pair(std::move(key), std::pair(m_table->horizontalScrollBar()->sizeHint().height(),
                                                             m_table->minimumSizeHint().height()));
        return m_measured->second;
    }

    struct Measured {
        const QStyle* style;
        QFont font;
        BC::DynamicTypeSize typeSize;
        int frame;
        bool operator==(const Measured&) const = default;
    };
    static constexpr int kShownRows = 3;
    static constexpr int kShownRowsLarge = 2;
    QPointer<DesktopCalendarTable> m_table;
    bool m_compact = false;
    int m_rowHeight = 0;
    mutable std::optional<std::pair<Measured, std::pair<int, int>>> m_measured;
};


// Details the calendar fetches ahead: the first rows, in batches as large as the connections
// to a host (six), one after another, so that a detail a person asks for meanwhile waits for
// one batch at most. A batch's grants are one write and its answers one change of the list.
constexpr qsizetype calendarPreloadRows = 30;
constexpr qsizetype calendarPreloadBatch = 6;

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
        set(Qt::DisplayRole, [&] { return count ? countText(*count) : QString(QChar(0x2013)); });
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

QString DesktopCalendarTableModel::countText(qint64 count) {
    // Counts kept before they are all dropped: far more than a team answers with.
    constexpr qsizetype keptLimit = 1024;
    struct Kept {
        QHash<qint64, QString> texts;
        QLocale locale;
    };
    static Kept kept;
    const QLocale locale;
    if (locale != kept.locale) {
        kept.texts.clear();
        kept.locale = locale;
    }
    if (const auto found = kept.texts.constFind(count); found != kept.texts.cend())
        return *found;
    if (kept.texts.size() >= keptLimit)
        kept.texts.clear();
    return *kept.texts.insert(count, locale.toString(count));
}

QFont DesktopCalendarTableModel::titleFont() const {
    const QFont application = QApplication::font();
    if (!m_titleFont || !(m_titleFont->first == application))
        m_titleFont = std::pair(application, calendarDayFont(application));
    return m_titleFont->second;
}

QIcon DesktopCalendarTableModel::icon(const QString& symbol, const QColor& color) const {
    const std::pair<QString, QRgb> key(symbol, color.rgba());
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
    m_upper = upper;
    // The detail region, which scrolls on its own: a long event's pane scrolls under the table
    // rather than the whole page round the table (its header then scrolled away). Its pane of no
    // selection is made when first shown, as the region's error and empty pages.
    auto* detailScroll = new QScrollArea(split);
    detailScroll->setObjectName(QStringLiteral("macCalendar-detailScroll"));
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setWidgetResizable(true);
    detailScroll->setFocusPolicy(Qt::NoFocus);
    detailScroll->viewport()->setAutoFillBackground(false);
    BC::scrollFollowsFocus(detailScroll);
    // As low as a few lines of the pane: the table's rows above it come first.
    detailScroll->setMinimumHeight(40);
    // The region's page: the event's pane, under the rating banner at the accessibility sizes
    // (placeBanner).
    auto* detailPage = new QWidget;
    m_detailLayout = new QVBoxLayout(detailPage);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    m_detail = new CalendarDetailStack(detailPage);
    m_detailLayout->addWidget(m_detail, 1);
    detailScroll->setWidget(detailPage);
    // The panes' shares, given while they are empty: the splitter measures each pane as it
    // takes them, and the panes filled would be measured (their every part polished and sized)
    // long before the screen lays itself out. It lays them out within their least sizes either way.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({400, 300});
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);
    m_upperLayout = upperLayout;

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

    // The table region: the error, the empty state or the table.
    m_region = new QStackedWidget(upper);
    m_tablePage = new QWidget(m_region);
    auto* tableLayout = new QVBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    m_model = new DesktopCalendarTableModel(m_store, this);
    // The rows are drawn by one surface, from the model, with the calendar's cells: the Date
    // cell's day over its time; "Where" takes what the others leave (from 120 px, elided), and
    // the event's title narrows (elided, down to half its width) before a count scrolls out of
    // view; the date stays where the rest scrolls sideways.
    m_table = new DesktopCalendarTable(m_tablePage);
    m_table->setObjectName(QStringLiteral("macCalendar-table"));
    m_table->setAccessibleName(QStringLiteral("Calendar"));
    m_table->setModel(m_model);
    m_table->setSortIndicator(m_sort.key == desktopevents::CalendarSortKey::date ? int(DesktopCalendarTableModel::date)
                                                                                 : int(DesktopCalendarTableModel::event),
                              m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    connect(m_table, &DesktopCalendarTable::sortRequested, this, [this](int column) {
        if (column == DesktopCalendarTableModel::date)
            sortBy(desktopevents::CalendarSortKey::date);
        else if (column == DesktopCalendarTableModel::event)
            sortBy(desktopevents::CalendarSortKey::title);
    });
    connect(m_table, &DesktopCalendarTable::rowChosen, this, [this](int row) {
        if (m_syncingSelection || row < 0)
            return;
        const QString chosen = m_model->data(m_model->index(row, 0), DesktopCalendarTableModel::idRole).toString();
        if (chosen == m_selection)
            return;
        // Another event's pane replaces this one, and a reason typed in it: asked first; kept,
        // the row of the pane shown is chosen again.
        QPointer<DesktopCalendarView> self(this);
        leavePane([self, chosen] {
            if (self)
                self->select(chosen);
        }, [self] {
            if (self)
                self->render();
        });
    });
    // A double-click and Return on the chosen row give one answer.
    connect(m_table, &DesktopCalendarTable::rowActivated, this, [this](int row) {
        openEvent({m_model->data(m_model->index(row, 0), DesktopCalendarTableModel::idRole).toString()});
    });
    // The row's menu, where the pointer asked for it or below the current cell for the keyboard;
    // an empty one opens nothing.
    m_table->setRowMenus([this](int row) {
        return contextMenuFor({m_model->data(m_model->index(row, 0), DesktopCalendarTableModel::idRole).toString()}, this);
    });
    tableLayout->addWidget(m_table, 1);
    // Load earlier events, centred under the table, is made when a past period first has more.
    m_tableLayout = tableLayout;
    m_earlierBar = new QWidget(m_tablePage);
    m_earlierBar->setObjectName(QStringLiteral("macCalendar-underTable"));
    m_earlierRow = new QHBoxLayout(m_earlierBar);
    m_earlierRow->setContentsMargins(8, 8, 8, 8); // none while it shows nothing at a large size (render)
    m_earlierRow->addStretch(1);
    m_earlierRow->addStretch(1);
    tableLayout->addWidget(m_earlierBar);
    // The first page added is shown (made current): it is laid out when the screen shows. The
    // error and the empty page are made when first shown: most screens never show them, and
    // the stack would measure them at every layout.
    BCKit::withoutEarlyLayout(m_tablePage, [this] { m_region->addWidget(m_tablePage); });
    upperLayout->addWidget(m_region, 1);

    placeUnderTable();
    upper->setTable(m_table);
    BCPanes::mark(m_detail);

    for (auto signal : {&AppStore::eventsChanged, &AppStore::eventsLoadedChanged, &AppStore::eventsErrorChanged,
                        &AppStore::eventsPartialChanged, &AppStore::eventsLoadingChanged,
                        &AppStore::pastEventsChanged, &AppStore::pastEventsCursorChanged,
                        &AppStore::pastEventsLoadedChanged, &AppStore::pastEventsErrorChanged,
                        &AppStore::detailsChanged, &AppStore::confirmedResponsesChanged,
                        &AppStore::pendingMatchRatingsChanged, &AppStore::activeTeamChanged,
                        &AppStore::bootstrapChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });
    // The row under the table takes room by the text size (render), and so does the bar.
    BCKit::onTypeSizeChanged(this, [this] {
        fitBar();
        placeUnderTable();
        scheduleRender();
    });
    fitBar();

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

int DesktopCalendarView::heightForWidth(int width) const {
    return layout() ? layout()->totalMinimumHeightForWidth(width) - static_cast<CalendarUpperPane*>(m_upper)->spare()
                    : QWidget::heightForWidth(width);
}

QSize DesktopCalendarView::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    size.setHeight(size.height() - static_cast<CalendarUpperPane*>(m_upper)->spare());
    return size;
}

// A page added to a stack on the screen shows at its place; before the screen shows, it is laid
// out once, as the screen shows.
static void calendarAddPage(QStackedWidget* stack, QWidget* page) {
    BCKit::withoutEarlyLayout(page, [stack, page] { stack->addWidget(page); });
}

void DesktopCalendarView::fitBar() {
    // At the accessibility sizes, where its controls take two lines, it keeps less room round
    // and between them: what it gives back shows the table's second row in the smallest window.
    const bool large = BCKit::accessibilitySize();
    const int margin = large ? 4 : 8;
    if (m_bar->contentsMargins().top() != margin)
        m_bar->setContentsMargins(20, margin, 20, margin);
    m_bar->setLineGap(large ? 4 : -1);
}

void DesktopCalendarView::placeUnderTable() {
    // At the accessibility sizes the rating banner's texts wrap over more lines than the smallest
    // window has beside the table's rows, and the row under the table (Load earlier events) takes
    // a row's room: both stand over the event's pane, which scrolls by itself, and leave the table
    // its room. At the other sizes the banner stands over the table and the row under it.
    const bool large = BCKit::accessibilitySize();
    const auto place = [](QWidget* part, QVBoxLayout* to, int index, QVBoxLayout* from) {
        if (to->indexOf(part) >= 0)
            return;
        const bool shown = !part->isHidden();
        from->removeWidget(part);
        to->insertWidget(index, part);
        part->setVisible(shown);
    };
    if (large) {
        place(m_earlierBar, m_detailLayout, 0, m_tableLayout);
        place(m_banner, m_detailLayout, 1, m_upperLayout);
    } else {
        place(m_earlierBar, m_tableLayout, m_tableLayout->count(), m_detailLayout);
        place(m_banner, m_upperLayout, 0, m_detailLayout);
    }
}

void DesktopCalendarView::makePeriod() {
    m_period = BCSegmentedControl::create<bool>(
        QStringLiteral("Period"), {false, true}, m_showingPast,
        [](const bool& past) { return past ? QStringLiteral("Past") : QStringLiteral("Upcoming"); }, this);
    m_period->setObjectName(QStringLiteral("macCalendar-period"));
    m_period->segment(0)->setObjectName(QStringLiteral("macCalendar-upcoming"));
    m_period->segment(1)->setObjectName(QStringLiteral("macCalendar-past"));
    connect(m_period, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& past) {
        // The other period's pane replaces this one, and a reason typed in it: asked first.
        QPointer<DesktopCalendarView> self(this);
        leavePane([self, past] {
            if (self)
                self->setShowingPast(past.toBool());
        }, [self] {
            if (self)
                self->m_period->setSelection(self->m_showingPast);
        });
    });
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
    // Nor while the list still ends before the fortnight it counts.
    if (!m_showingPast && m_store.eventsPartial()) {
        const QList<Event> held = m_store.events();
        if (held.isEmpty() || held.constLast().date <= m_store.now().addSecs(14 * 24 * 3600))
            return QString();
    }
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

void DesktopCalendarView::leavePane(std::function<void()> proceed, std::function<void()> kept) {
    if (!m_summary) {
        proceed();
        return;
    }
    BCUnsavedText::askBeforeLeaving(this, m_summary, std::move(proceed), std::move(kept));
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
    QPointer<AppStore> store(&m_store);
    const QStringList ids = m_preloadIDs.mid(0, calendarPreloadRows);
    qsizetype next = 0;
    while (next < ids.size()) {
        if (!self || !store || token.isCancelled())
            co_return;
        QStringList batch;
        for (; next < ids.size() && batch.size() < calendarPreloadBatch; ++next)
            if (!store->details().contains(ids.at(next)) && !store->loadingDetails().contains(ids.at(next)))
                batch.append(ids.at(next));
        if (batch.isEmpty())
            continue;
        try {
            co_await store->loadEventDetails(std::move(batch));
        } catch (...) {
        }
    }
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
    // A list still coming may hold rows of this type on a later page: not "none" yet.
    const bool whole = m_showingPast || !m_store.eventsPartial();
    if (error && period.isEmpty()) {
        errorPage();
        m_errorText->setText(*error);
        calendarShowPage(m_region, m_errorPage);
    } else if (loaded && whole && shown.isEmpty()) {
        emptyPage();
        m_emptyTitle->setText(m_showingPast ? QStringLiteral("No past events") : QStringLiteral("No upcoming events"));
        // A coach creates the team's events: the words a player reads would send a coach to
        // someone else.
        m_emptyText->setText(m_filter != u"ALL" ? QStringLiteral("No events of this type.")
                             : coach            ? QStringLiteral("Events you create appear here.")
                                                : QStringLiteral("Events your coach creates appear here."));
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
    renderMore(!m_showingPast && m_store.eventsPartial() && !period.isEmpty());
    // Under the accessibility sizes the row under the table keeps its margins only while
    // something in it shows: empty, they took 16 px of what the smallest window has for the
    // table's rows. At the other sizes the rows in view at the window's first size are those
    // whose counts come with the list, which 16 px more would pass by a row.
    bool rowShows = !BCKit::accessibilitySize();
    for (int i = 0; i < m_earlierRow->count(); ++i)
        if (const QWidget* w = m_earlierRow->itemAt(i)->widget(); w && !w->isHidden())
            rowShows = true;
    const int margin = rowShows ? 8 : 0;
    if (m_earlierRow->contentsMargins().top() != margin)
        m_earlierRow->setContentsMargins(margin, margin, margin, margin);

    if (shown != m_model->rows()) {
        // The table keeps its selection and scroll across the reset; the rows below decide.
        m_syncingSelection = true;
        m_model->setRows(shown);
        m_syncingSelection = false;
    } else
        m_model->refreshAnswers();
    m_table->setSortIndicator(m_sort.key == desktopevents::CalendarSortKey::date ? DesktopCalendarTableModel::date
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
    // The chosen event's row, brought into view where another event is chosen: the same one
    // listed again (a reload, another order) leaves the rows where the person scrolled them.
    const QString chosen = row >= 0 ? shown.at(row).id : QString();
    m_syncingSelection = true;
    if (row != m_table->selectedRow()) {
        m_table->setSelectedRow(row);
        if (chosen != m_tableChosen)
            m_table->scrollToRow(row);
    }
    m_tableChosen = chosen;
    m_syncingSelection = false;
    renderDetail();
}

// Under a list that is not yet the whole season: its later pages on their way, or why they
// did not come, with a retry.
void DesktopCalendarView::renderMore(bool partial) {
    if (partial && !m_moreText) {
        m_moreText = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted, m_tablePage);
        m_moreText->setObjectName(QStringLiteral("macCalendar-more"));
        m_moreText->setTextFormat(Qt::PlainText);
        m_earlierRow->insertWidget(1, m_moreText); // between the stretches
        m_moreRetry = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                   BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, m_tablePage);
        m_moreRetry->setObjectName(QStringLiteral("macCalendar-moreRetry"));
        connect(m_moreRetry, &QAbstractButton::clicked, this, [this] { retry(); });
        m_earlierRow->insertWidget(2, m_moreRetry);
        QWidget::setTabOrder(m_table, m_moreRetry);
    }
    if (!m_moreText)
        return;
    const bool loading = m_store.eventsLoading();
    const std::optional<QString> error = m_store.eventsError();
    m_moreText->setText(loading  ? QString::fromUtf8("Loading more events…")
                        : error ? QString::fromUtf8("Not every event could load. ") + *error
                                : QString::fromUtf8("Not every event has loaded."));
    BCKit::setVisibleWithoutEarlyLayout(m_moreText, partial);
    BCKit::setVisibleWithoutEarlyLayout(m_moreRetry, partial && !loading);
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
