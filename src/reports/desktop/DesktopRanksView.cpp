#include "reports/desktop/DesktopRanksView.h"
#include "design/BCArrangedLayout.h"

#include "design/views/AvatarView.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCShownPageStack.h"
#include "design/BCElidedLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"
#include "reports/desktop/DesktopPlayerPeek.h"
#include "store/AppStore.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The bar above the table: the subtitle at the leading edge, the metric picker centred and
// the buttons at the trailing edge while all of them fit one line; narrower (a larger text
// size, a small window), the subtitle takes a line of its own and the controls follow it,
// wrapping onto further lines, so the bar never asks more than its widest control.
class RanksBar : public BCBarLayout {
public:
    explicit RanksBar(int spacing) : BCBarLayout(spacing) {}

private:
    int arrange(const QRect& rect, bool apply) const override {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const QList<QLayoutItem*> items = shown();
        if (items.isEmpty())
            return vertical();
        if (sizeHint().width() <= rect.width()) {
            // One line: subtitle, picker centred in what is left, buttons.
            int line = 0;
            for (const QLayoutItem* item : items)
                line = std::max(line, item->sizeHint().height());
            if (apply) {
                const auto place = [&](QLayoutItem* item, int x) {
                    const QSize size = item->sizeHint();
                    item->setGeometry(QRect(QPoint(x, area.top() + (line - size.height()) / 2), size));
                };
                place(items.first(), area.left());
                int right = area.right() + 1;
                for (qsizetype i = items.size() - 1; i >= 2; --i) {
                    right -= items.at(i)->sizeHint().width();
                    place(items.at(i), right);
                    right -= m_gap;
                }
                if (items.size() > 1) {
                    const int left = area.left() + items.first()->sizeHint().width() + m_gap;
                    const int width = items.at(1)->sizeHint().width();
                    place(items.at(1), left + std::max(0, (right - left - width) / 2));
                }
            }
            return line + vertical();
        }
        // The subtitle on its own line, then the controls from the leading edge.
        QLayoutItem* first = items.first();
        int y = area.top();
        const int firstHeight = first->hasHeightForWidth() ? first->heightForWidth(area.width()) : first->sizeHint().height();
        if (apply)
            first->setGeometry(QRect(area.left(), y, area.width(), firstHeight));
        y += firstHeight;
        int x = area.left();
        int line = 0;
        bool started = false;
        for (qsizetype i = 1; i < items.size(); ++i) {
            QLayoutItem* item = items.at(i);
            const QSize size(std::min(item->sizeHint().width(), area.width()), item->sizeHint().height());
            if (started && x + size.width() > area.right() + 1) {
                y += line;
                x = area.left();
                line = 0;
                started = false;
            }
            if (!started)
                y += m_gap;
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + m_gap;
            line = std::max(line, size.height());
            started = true;
        }
        return y + line - area.top() + vertical();
    }

};

constexpr int kEntryRole = Qt::UserRole + 1;
// The least the names' column narrows to, so that the figure ranked by stays in view.
constexpr int kLeastNames = 120;
// The rows the table keeps in view however little room the window leaves.
constexpr int kLeastRows = 3;
constexpr int kRankRole = Qt::UserRole + 2;

// The rank: a whole number, on a filled circle for first place. Circle and number grow with
// the text size from the circle's 28 points.
class RankDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static double discSide(const QFontMetricsF& metrics) { return std::max(28.0, std::ceil(metrics.height() + 8)); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const qint64 rank = index.data(kRankRole).toLongLong();
        const QFont font = BC::Typography::headline();
        const QFontMetricsF metrics(font);
        const QString text = QLocale().toString(rank);
        const double side = discSide(metrics);
        const QPointF center(option.rect.center().x(), option.rect.center().y());
        const QRectF disc(center.x() - side / 2, center.y() - side / 2, side, side);
        // The number's box shares the circle's centre and holds the whole number.
        const double wide = std::max(side, std::ceil(metrics.horizontalAdvance(text)) + 2);
        const QRectF box(center.x() - wide / 2, disc.top(), wide, side);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(font);
        const QWidget* view = option.widget;
        if (rank == 1) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(BCKit::color(view, BC::Colors::actionSolid));
            painter->drawEllipse(disc);
            painter->setPen(BCKit::color(view, BC::Colors::onAction));
        } else {
            painter->setPen(BCKit::color(view, BC::Desktop::Colors::text));
        }
        painter->drawText(box, Qt::AlignCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetricsF metrics(BC::Typography::headline());
        const double side = discSide(metrics);
        const double text = std::ceil(metrics.horizontalAdvance(QLocale().toString(index.data(kRankRole).toLongLong())));
        return QSize(int(std::max(side, text + 2)) + 16, int(side) + 4).expandedTo(
            QStyledItemDelegate::sizeHint(option, index));
    }
};

QWidget* playerCell(AppStore& store, const DesktopRanksView::Row& row, QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("ranks-player-") + row.id);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(6, 0, 6, 0);
    line->setSpacing(10);
    line->addWidget(new AvatarView(&store, row.name, row.image, row.id, row.viewer, 24, cell));
    // A name reads on one line; the column is as wide as its longest (see fitColumns), unless
    // the figure ranked by needs the room: then it is cut, whole in its tip.
    auto* name = new BCElidedLabel(row.name, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text, cell);
    name->setTextFormat(Qt::PlainText);
    // Whole where the column has room for it: the room after it is its own, so that it is cut
    // only where the column is narrower than the name.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (row.viewer)
        name->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    line->addWidget(name, 1);
    for (const auto& [shown, word] : {std::pair{row.viewer, QStringLiteral("You")}, std::pair{row.guest, QStringLiteral("Guest")}})
        if (shown) {
            auto* mark = new BCTextLabel(word, [] { return BC::Typography::caption(); },
                                         BC::Desktop::Colors::textSecondary, cell);
            mark->setObjectName(QStringLiteral("ranks-mark-") + word);
            mark->setWordWrap(false);
            line->addWidget(mark);
        }
    for (QWidget* child : cell->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

QWidget* waitingPage(const QString& text, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* busy = new QProgressBar(page);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    auto* label = new BCTextLabel(text, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary, page);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

} // namespace

QString DesktopRanksView::subtitle(RankMetric metric) {
    switch (metric) {
    case RankMetric::points: return QStringLiteral("Team Points, most first");
    case RankMetric::attendance: return QStringLiteral("Completed training sessions, most first");
    case RankMetric::streak: return QStringLiteral("Current run of attended trainings, longest first");
    }
    return {};
}

DesktopRanksView::Model DesktopRanksView::compute(const AppStore& store, RankMetric metric,
                                                  const std::optional<QString>& selection, bool inspector) {
    Model model;
    model.metric = metric;
    model.subtitle = subtitle(metric);
    model.selection = selection;
    model.inspector = inspector;
    const auto board = store.leaderboard();
    const auto error = store.ranksError();
    const auto boot = store.bootstrap();
    if (!board) {
        model.state = error ? Model::State::failed : Model::State::loading;
        model.error = error.value_or(QString());
    } else {
        for (const auto& ranked : RankMetrics::ranked(metric, board->leaderboard)) {
            const auto& entry = ranked.entry;
            model.rows.append({ranked.rank, entry.id, entry.name, boot && boot->user.id == entry.id,
                               entry.isGuest.value_or(false), entry.totalPoints, RankMetrics::attendance(entry),
                               entry.currentStreak, entry.image});
        }
        model.state = model.rows.isEmpty() ? Model::State::empty : Model::State::table;
    }
    if (selection && board && store.activeTeam())
        for (const auto& entry : board->leaderboard)
            if (entry.id == *selection) {
                model.peekEntry = entry.id;
                break;
            }
    return model;
}

DesktopRanksView::DesktopRanksView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this, [this] { return compute(m_store, m_metric.value(), m_selection.value(), m_inspector.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macRanks"));
    setWindowTitle(QStringLiteral("Ranks"));
    setProperty("navigationTitle", QStringLiteral("Ranks"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new RanksBar(12);
    bar->setContentsMargins(20, 8, 20, 8);
    m_subtitle = new BCTextLabel(subtitle(RankMetric::points), [] { return BC::Typography::callout(); },
                                 BC::Desktop::Colors::textSecondary, this);
    m_subtitle->setObjectName(QStringLiteral("ranksSubtitle"));
    bar->addWidget(m_subtitle);
    m_picker = BCSegmentedControl::create<int>(
        QStringLiteral("Rank by"), {0, 1, 2}, 0,
        [](const int& index) { return RankMetrics::rawValue(RankMetrics::allCases.at(index)); }, this);
    m_picker->setObjectName(QStringLiteral("ranksMetric"));
    // 260 points, or as wide as its options ask at a larger text size.
    m_picker->setMinimumWidth(260);
    m_picker->setSizePolicy(QSizePolicy::Minimum, m_picker->sizePolicy().verticalPolicy());
    connect(m_picker, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_metric = RankMetrics::allCases.at(value.toInt()); });
    bar->addWidget(m_picker);
    // The ranks screen with its lenses (leaderboard, benchmarks, the player's card).
    auto* lenses = new BCButton(QStringLiteral("Lenses"), QStringLiteral("chart.bar"), BCButton::Variant::ghost,
                                BCButton::Size::small, false, false, {}, this);
    lenses->setObjectName(QStringLiteral("ranksLenses"));
    connect(lenses, &QAbstractButton::clicked, this, [this] { emit destinationRequested(QStringLiteral("ranks"), QString()); });
    bar->addWidget(lenses);
    // The pane's toggle in the kit's plain toolbar look, as every screen's inspector toggle.
    m_inspectorButton = new BCButton(QStringLiteral("Player"), QStringLiteral("sidebar.trailing"),
                                     BCButton::Variant::ghost, BCButton::Size::small, false, false, {}, this);
    m_inspectorButton->setObjectName(QStringLiteral("ranksInspector"));
    m_inspectorButton->setCheckable(true);
    connect(m_inspectorButton, &QAbstractButton::clicked, this, [this] { m_inspector = !m_inspector.value(); });
    bar->addWidget(m_inspectorButton);
    outer->addLayout(bar);

    auto* body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body = body;
    body->setSpacing(0);
    // As tall as the state shown: the empty state's height made the table and the player's pane
    // under it more than the smallest window shows.
    m_states = new BCShownPageStack(this);
    m_loading = waitingPage(QString::fromUtf8("Loading rankings…"), m_states);
    m_loading->setObjectName(QStringLiteral("ranksLoading"));
    m_failedPage = new QWidget(m_states);
    new QVBoxLayout(m_failedPage);
    m_empty = new BCEmptyState(QStringLiteral("No rankings yet"),
                               QStringLiteral("Points and attendance appear after the first training."),
                               QStringLiteral("chart.bar"), nullptr, m_states);
    m_empty->setObjectName(QStringLiteral("ranksEmpty"));
    m_table = new QTableWidget(0, 5, m_states);
    m_table->setObjectName(QStringLiteral("ranksTable"));
    m_table->setAccessibleName(tr("Ranks"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Points"),
                                        QStringLiteral("Attendance"), QStringLiteral("Streak")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setItemDelegateForColumn(0, new RankDelegate(m_table));
    m_table->setColumnWidth(1, 260);
    // The player column takes the room the figures leave, but never less than its names and
    // marks need (fitColumns).
    for (int column = 1; column < 5; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->viewport()->installEventFilter(this);
    // The rank and the figures take the width their header and numbers need at the text size
    // (the figures in fitColumns).
    BCDesktopTable::Options options;
    options.minimumRowHeight = 36;
    options.fitRowsToContents = true;
    options.contentColumns = {{0, 56}};
    options.idRole = kEntryRole;
    // The rank and the name stay where the figures scroll sideways.
    options.keptColumns = 2;
    BCDesktopTable::install(m_table, options);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 0)
            fitColumns();
    });
    // Cell widgets take their new fonts from the same change; measured once they have.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            fitColumns();
            placeInspector();
        }, Qt::QueuedConnection);
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto items = m_table->selectedItems();
        if (!items.isEmpty())
            m_selection = items.first()->data(kEntryRole).toString();
    });
    m_states->addWidget(m_loading);
    m_states->addWidget(m_failedPage);
    m_states->addWidget(m_empty);
    m_states->addWidget(m_table);
    body->addWidget(m_states, 1);

    m_inspectorColumn = new QWidget(this);
    m_inspectorColumn->setObjectName(QStringLiteral("ranksInspectorColumn"));
    m_inspectorColumn->resize(340, m_inspectorColumn->height());
    auto* inspector = new QVBoxLayout(m_inspectorColumn);
    inspector->setContentsMargins(0, 0, 0, 0);
    m_noPlayer = new BCEmptyState(QStringLiteral("No player selected"), std::nullopt,
                                  QStringLiteral("person.crop.circle"), nullptr, m_inspectorColumn);
    m_noPlayer->setObjectName(QStringLiteral("ranksNoPlayer"));
    inspector->addWidget(m_noPlayer);
    body->addWidget(m_inspectorColumn);
    outer->addLayout(body, 1);
    placeInspector();

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("ranks"), [this](CancellationToken) -> QCoro::Task<void> {
        selectViewerIfNeeded();
        co_await m_store.loadLeaderboard();
    });
    // The window's Refresh: the totals again, so an award given meanwhile shows.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("ranks")); });
}

DesktopRanksView::~DesktopRanksView() {
    // The table's header still resizes its sections as the page goes.
    BCKit::disconnectDescendants(this);
}

int DesktopRanksView::heightForWidth(int width) const {
    return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
}

void DesktopRanksView::fitColumns() {
    QHeaderView* header = m_table->horizontalHeader();
    if (header->count() < 5 || m_fittingColumns)
        return;
    m_fittingColumns = true;
    auto* view = static_cast<QAbstractItemView*>(m_table);
    // The names and marks on one line; the figures as wide as their headers and numbers.
    const int player = std::max(header->sectionSizeHint(1), view->sizeHintForColumn(1));
    QList<std::pair<int, int>> figures;
    int full = 0;
    for (const auto& [column, minimum] : {std::pair{2, 80}, std::pair{3, 90}, std::pair{4, 80}}) {
        const int whole = std::max({minimum, header->sectionSizeHint(column), view->sizeHintForColumn(column)});
        figures.append({column, whole});
        full += whole;
        if (header->sectionSize(column) != whole)
            header->resizeSection(column, whole);
    }
    // The width the viewport settles at, found from the room without scroll bars, so that the
    // columns never make a scroll bar come and go and the width with it.
    const QSize port = m_table->maximumViewportSize();
    const int barWidth = m_table->verticalScrollBar()->sizeHint().width();
    const int barHeight = m_table->horizontalScrollBar()->sizeHint().height();
    const int rowsHeight = m_table->verticalHeader()->length();
    const int rank = header->sectionSize(0);
    m_tableNeeds = rank + player + figures.first().second + barWidth;
    bool tall = rowsHeight > port.height();
    int width = port.width() - (tall ? barWidth : 0);
    if (!tall && rank + player + full > width && rowsHeight > port.height() - barHeight) {
        tall = true;
        width -= barWidth;
    }
    // Where the figures do not all fit beside the names, the player column reaches to the
    // first figure that does not fit whole: that one and those after it scroll in whole.
    int shown = 0;
    if (rank + player + full > width) {
        full = 0;
        for (const auto& [column, whole] : figures) {
            if (rank + player + shown + whole > width)
                break;
            shown += whole;
        }
        full = shown;
    }
    // The figure the table ranks by stays in view, and those before it: where the names are
    // too wide for it, their column narrows (the names elided, whole in their tips).
    int ranked = 0;
    const auto& metrics = RankMetrics::allCases;
    const int rankedColumn = 2 + int(std::find(metrics.begin(), metrics.end(), m_metric.value()) - metrics.begin());
    for (const auto& [column, whole] : figures)
        if (column <= rankedColumn)
            ranked += whole;
    // The figure ranked by is the table's own (the screen audit keeps it in view); the others
    // may scroll in beside it.
    m_table->setProperty("bc.figureColumns", QVariantList{rankedColumn});
    const int names = full < ranked ? std::max(kLeastNames, width - rank - ranked) : player;
    if (full < ranked)
        full = std::min(ranked, width - rank - names);
    const int wanted = std::max(names, width - rank - full);
    if (header->sectionSize(1) != wanted)
        header->resizeSection(1, wanted);
    // The table keeps its header, its first rows and its sideways bar in view: under it the
    // player's pane takes what is left, never the rows the table ranks.
    int least = header->sizeHint().height() + m_table->horizontalScrollBar()->sizeHint().height() +
                2 * m_table->frameWidth();
    for (int row = 0; row < std::min(kLeastRows, m_table->rowCount()); ++row)
        least += m_table->rowHeight(row);
    if (m_table->minimumHeight() != least)
        m_table->setMinimumHeight(least);
    m_fittingColumns = false;
    // The names just measured may ask the panel to move.
    QMetaObject::invokeMethod(this, [this] { placeInspector(); }, Qt::QueuedConnection);
}

bool DesktopRanksView::isInspectorBeside() const {
    return m_body->direction() == QBoxLayout::LeftToRight;
}

void DesktopRanksView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeInspector();
}

void DesktopRanksView::placeInspector() {
    // The panel's column grows with the text (300 to 400 at the normal size); where the pane
    // cannot hold it beside the table's ranks, names and points, the two stack, the panel
    // below at the pane's width: beside it at the largest text the panel was squeezed to a
    // third of its width, one word a line.
    const int least = int(std::ceil(BC::scaled(300)));
    const bool beside = width() >= m_tableNeeds + least;
    if (beside) {
        m_inspectorColumn->setMinimumWidth(least);
        m_inspectorColumn->setMaximumWidth(int(std::ceil(BC::scaled(400))));
    } else {
        m_inspectorColumn->setMinimumWidth(0);
        m_inspectorColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (beside == isInspectorBeside())
        return;
    m_body->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_body->setStretchFactor(m_inspectorColumn, beside ? 0 : 1);
}

bool DesktopRanksView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void DesktopRanksView::retry() {
    AppStore* store = &m_store;
    reportTasks().keep([](AppStore* central) -> QCoro::Task<void> { co_await central->loadLeaderboard(); }(store));
}

void DesktopRanksView::selectViewerIfNeeded() {
    if (m_selection.value())
        return;
    if (const auto boot = m_store.bootstrap())
        m_selection = boot->user.id;
}

void DesktopRanksView::apply(const Model& model) {
    // The viewer is preselected again whenever the number of entries changes.
    const auto board = m_store.leaderboard();
    const qsizetype count = board ? board->leaderboard.size() : -1;
    if (count != m_entryCount) {
        m_entryCount = count;
        if (!m_selection.value()) {
            selectViewerIfNeeded();
            return; // the new selection renders again
        }
    }
    m_subtitle->setText(model.subtitle);
    m_picker->setSelection(int(std::find(RankMetrics::allCases.begin(), RankMetrics::allCases.end(), model.metric) -
                               RankMetrics::allCases.begin()));
    m_inspectorButton->setChecked(model.inspector);
    switch (model.state) {
    case Model::State::failed:
        if (!m_failed || m_failed->property("text").toString() != model.error) {
            delete m_failed;
            auto* retry = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::secondary,
                                       BCButton::Size::medium, false, false, [this] { this->retry(); });
            retry->setObjectName(QStringLiteral("ranksRetry"));
            m_failed = new BCEmptyState(QString::fromUtf8("Rankings couldn’t load"), model.error,
                                        QStringLiteral("wifi.exclamationmark"), retry, m_failedPage);
            m_failed->setObjectName(QStringLiteral("ranksFailure"));
            m_failed->setProperty("text", model.error);
            m_failedPage->layout()->addWidget(m_failed);
        }
        m_states->setCurrentWidget(m_failedPage);
        break;
    case Model::State::loading: m_states->setCurrentWidget(m_loading); break;
    case Model::State::empty: m_states->setCurrentWidget(m_empty); break;
    case Model::State::table: m_states->setCurrentWidget(m_table); break;
    }

    if (!m_shownRows || *m_shownRows != model.rows || m_table->property("metric").toInt() != int(model.metric)) {
        const QSignalBlocker blocker(m_table);
        m_table->clearContents();
        m_table->setRowCount(int(model.rows.size()));
        const QLocale locale;
        for (int r = 0; r < model.rows.size(); ++r) {
            const Row& row = model.rows.at(r);
            auto* rank = new QTableWidgetItem;
            rank->setData(kRankRole, row.rank);
            rank->setData(Qt::AccessibleTextRole, QStringLiteral("Rank ") + QString::number(row.rank));
            auto* player = new QTableWidgetItem;
            player->setData(Qt::AccessibleTextRole, row.name);
            const QList<std::pair<qint64, RankMetric>> figures{
                {row.points, RankMetric::points}, {row.attendance, RankMetric::attendance}, {row.streak, RankMetric::streak}};
            m_table->setItem(r, 0, rank);
            m_table->setItem(r, 1, player);
            m_table->setCellWidget(r, 1, playerCell(m_store, row, m_table));
            for (int c = 0; c < 3; ++c) {
                auto* figure = new QTableWidgetItem(locale.toString(figures.at(c).first));
                figure->setTextAlignment(Qt::AlignCenter);
                QFont font = BC::Typography::body();
                font.setWeight(figures.at(c).second == model.metric ? QFont::DemiBold : QFont::Normal);
                figure->setFont(font);
                if (c == 2) {
                    figure->setIcon(BCIcon::icon(QStringLiteral("flame.fill"), 12, BC::Colors::warning));
                    figure->setData(Qt::AccessibleTextRole, QStringLiteral("Streak ") + QString::number(row.streak));
                }
                m_table->setItem(r, 2 + c, figure);
            }
            for (int c = 0; c < 5; ++c)
                m_table->item(r, c)->setData(kEntryRole, row.id);
        }
        m_shownRows = model.rows;
        m_table->setProperty("metric", int(model.metric));
        BCDesktopTable::of(m_table)->fitRows();
        fitColumns();
    }
    {
        const QSignalBlocker blocker(m_table);
        int selectedRow = -1;
        for (int r = 0; r < model.rows.size(); ++r)
            if (model.selection && model.rows.at(r).id == *model.selection)
                selectedRow = r;
        if (selectedRow >= 0)
            m_table->selectRow(selectedRow);
        else
            m_table->clearSelection();
    }

    m_inspectorColumn->setVisible(model.inspector);
    const bool samePeek = m_peek && model.peekEntry && m_peek->selection().entry.id == *model.peekEntry;
    if (!samePeek) {
        if (m_peek) {
            m_peek->hide();
            m_peek->deleteLater();
            m_peek = nullptr;
        }
        if (model.peekEntry && board) {
            const auto team = m_store.activeTeam();
            for (const auto& entry : board->leaderboard)
                if (entry.id == *model.peekEntry && team) {
                    m_peek = new DesktopPlayerPeek(m_store, PlayerPeekSelection{entry, team->id, team->name},
                                                   m_inspectorColumn);
                    connect(m_peek, &DesktopPlayerPeek::destinationRequested, this,
                            &DesktopRanksView::destinationRequested);
                    m_inspectorColumn->layout()->addWidget(m_peek);
                    break;
                }
        }
    } else if (m_peek && board) {
        // A reload may change the entry's figures or guest mark: the peek follows the entry.
        for (const auto& entry : board->leaderboard)
            if (entry.id == *model.peekEntry && !(entry == m_peek->selection().entry)) {
                m_peek->hide();
                m_peek->deleteLater();
                const auto team = m_store.activeTeam();
                m_peek = new DesktopPlayerPeek(m_store, PlayerPeekSelection{entry, team->id, team->name},
                                               m_inspectorColumn);
                connect(m_peek, &DesktopPlayerPeek::destinationRequested, this, &DesktopRanksView::destinationRequested);
                m_inspectorColumn->layout()->addWidget(m_peek);
            }
    }
    m_noPlayer->setVisible(!m_peek);
    if (m_peek)
        m_peek->show();
}
