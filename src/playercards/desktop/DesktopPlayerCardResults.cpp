/*
 * Shows one Test Day as a table of players by Benchmark, with a side column for one player's card
 * and rewards. The render object builds a Model from the two stores and m_selection, and apply()
 * puts it into the widgets; the handlers only change the selection or ask a store, and the outcome
 * comes back through the Model. cardKey() ties the loading of the card to the Test Day and the
 * shown player. fillTable() and fillSide() remember what they last built, so unchanged parts keep
 * their widgets. fitColumns() decides whether the side column stands beside the results or under
 * them.
 */
#include "playercards/desktop/DesktopPlayerCardResults.h"

#include "design/BCButton.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAccessible.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSideArea.h"
#include "design/BCSymbolLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopHomeChallengesBanner.h"
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStackedWidget>
#include <QTableWidget>
#include <algorithm>

using namespace PlayerCards;

namespace testdayresults {

// The selection wins while its player has a row in this grid. Otherwise the first player who was
// present is shown, and if everyone was away, the first row. Only a missing or empty grid gives
// none, so a grid with rows always has a player to show.
std::optional<QString> shownPlayerID(const std::optional<TestDayResults>& grid, const std::optional<QString>& selection) {
    if (!grid || grid->rows.isEmpty())
        return std::nullopt;
    if (selection)
        for (const auto& row : grid->rows)
            if (row.member.id == *selection)
                return selection;
    for (const auto& row : grid->rows)
        if (row.present)
            return row.member.id;
    return grid->rows.first().member.id;
}

// Asks for both a row and an entry: an entry whose member has no row does not count. The summary,
// the correction sheet, its menu and its button all go by this one test.
bool hasResults(const TestDayResults& grid, const QString& memberID) {
    const bool listed =
        std::any_of(grid.rows.begin(), grid.rows.end(), [&](const auto& row) { return row.member.id == memberID; });
    return listed && std::any_of(grid.entries.begin(), grid.entries.end(),
                                 [&](const auto& entry) { return entry.memberId == memberID; });
}

// With 12 rows, 9 of them with an entry, and two players away, this gives "9 of 12 tested · 2 were
// away". A single absent player is named instead. The two figures are counted separately, so
// tested and away need not add up to the rows.
QString summary(const TestDayResults& grid) {
    const QList<Member> away = grid.awayMembers();
    const qsizetype rows = grid.rows.size();
    // Tested: the rows with a result. A player who was there without one was not tested.
    const qsizetype tested = std::count_if(grid.rows.begin(), grid.rows.end(),
                                           [&](const auto& row) { return hasResults(grid, row.member.id); });
    QString text = QString::number(tested) + QStringLiteral(" of ") + QString::number(rows) +
                   QStringLiteral(" tested");
    if (away.size() == 1)
        text += QStringLiteral(" · ") + away.first().name + QStringLiteral(" was away");
    else if (away.size() > 1)
        text += QStringLiteral(" · ") + QString::number(away.size()) + QStringLiteral(" were away");
    return text;
}


// Turns one player's result in one Benchmark into what the table shows, what is spoken and the
// tooltip. It only reads the grid, so fillTable() can call it for each cell.
Cell cell(const TestDayResults& grid, const TestDayResults::Row& row, const Benchmark& benchmark, const QLocale& locale) {
    Cell c;
    const auto entry = grid.entry(row.member.id, benchmark.id);
    // Both cases show the same dash; only the spoken text tells a player who was away from one who
    // was there and not tested.
    if (!entry) {
        c.value = QStringLiteral("–");
        c.accessibility = benchmark.name + (row.present ? QStringLiteral(", not tested") : QStringLiteral(", away"));
        return c;
    }
    c.value = formatValue(entry->value, benchmark.unit);
    c.personalBest = entry->isPersonalBest;
    c.corrected = !entry->corrections.isEmpty();
    // The spoken parts follow a fixed order: name and value, the trend with its change, "Personal
    // best", then "corrected". They are joined with commas.
    QStringList spoken{benchmark.name + QLatin1Char(' ') + c.value};
    if (entry->previous) {
        // The change is the plain difference, so 5.2 after 5.5 is a change of -0.3. Its tone comes
        // from the entry's trend and not from the sign, because in some Benchmarks the lower value
        // is the better one.
        c.change = formatChange(entry->value - *entry->previous, benchmark.unit);
        c.tone = entry->trend;
        if (entry->trend == Trend::better)
            spoken << QStringLiteral("better, ") + *c.change;
        else if (entry->trend == Trend::worse)
            spoken << QStringLiteral("worse, ") + *c.change;
        else
            spoken << QStringLiteral("unchanged");
    }
    if (c.personalBest)
        spoken << QStringLiteral("Personal best");
    if (c.corrected)
        spoken << QStringLiteral("corrected");
    c.accessibility = spoken.join(QStringLiteral(", "));
    QStringList lines;
    // One tooltip line for each correction, in the entry's order. The corrector can be missing,
    // and then only the old value and the day are given. Without corrections the text is empty and
    // Qt shows no tooltip.
    for (const auto& correction : entry->corrections) {
        QString line = QStringLiteral("Corrected from ") + formatValue(correction.previousValue, benchmark.unit);
        if (correction.correctedBy)
            line += QStringLiteral(" by ") + correction.correctedBy->name;
        line += QStringLiteral(", ") + dayLabel(correction.correctedAt, locale);
        lines << line;
    }
    c.tooltip = lines.join(QLatin1Char('\n'));
    return c;
}

QString tierName(Tier tier) {
    switch (tier) {
    case Tier::bronze:
        return QStringLiteral("Bronze");
    case Tier::silver:
        return QStringLiteral("Silver");
    case Tier::gold:
        return QStringLiteral("Gold");
    }
    // The switch has no default, so a compiler can warn when a tier is added and not named here.
    // This line answers for a value outside the enumeration.
    return {};
}

} // namespace testdayresults

namespace {

// The small tier dot beside an OVR.
class ResultsTierDot : public QWidget {
public:
    explicit ResultsTierDot(Tier tier) : m_tier(tier) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent*) override {
        const std::array<QColor, 4> stops = PlayerCards::cardColours(m_tier);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        // The four colours are spread evenly over the gradient, at 0, 1/3, 2/3 and 1.
        for (int i = 0; i < 4; ++i)
            gradient.setColorAt(i / 3.0, stops.at(i));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(rect());
    }

private:
    Tier m_tier;
};

// Makes an icon with its words. The item has no parent yet; the layout it is added to gives it
// one. label, where given, receives the text label so that the caller can change the words later,
// as fillTable() does for "Better than".
QWidget* resultsLegendItem(const QString& symbol, BCColor colour, const QString& text, BCTextLabel** label = nullptr) {
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new BCSymbolLabel(symbol, [] { return BC::Typography::caption(); }, colour);
    // The words beside it already say what the icon means, so it is kept from assistive
    // technology.
    BCAccessible::setHidden(icon);
    row->addWidget(icon);
    auto* words = desktopcards::plainLabel(text, [] { return BC::Typography::caption(); },
                                           BC::Desktop::Colors::textSecondary);
    row->addWidget(words);
    if (label)
        *label = words;
    return item;
}

// The side column: 380 wide where it has the room, wider only where its contents ask more.
class ResultsSidePage : public QWidget {
public:
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        // The hint is 380 unless the contents cannot be that narrow: a least width of 420 gives
        // 420, one of 300 gives 380.
        hint.setWidth(std::max(380, minimumSizeHint().width()));
        return hint;
    }
};

// The least width the results keep beside the side column: the players' names, their OVR and
// a Benchmark or two.
constexpr int kResultsLeast = 400;
// The Benchmark columns whose widths the table fits to their names and cells.
constexpr int kMostBenchmarkColumns = 64;

} // namespace

DesktopPlayerCardResults::DesktopPlayerCardResults(AppStore& store, TestDayResultsStore* results, PlayerCardStore* cards,
                                                   DesktopCardArtFactory art, QWidget* parent)
    : QWidget(parent), m_store(store), m_results(results), m_cards(cards), m_art(std::move(art)),
      m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   Model model;
                   // With either store gone the Model keeps its defaults, so nothing below has to
                   // allow for a missing store.
                   if (!m_results || !m_cards)
                       return model;
                   model.grid = m_results->results();
                   model.testDays = m_results->testDays();
                   const bool loaded = m_results->loaded();
                   model.error = m_results->error();
                   // The order decides what wins. A grid is kept on screen even when a later load
                   // failed, "empty" needs a finished load without Test Days, and an error fills
                   // the page only when neither applies. If none holds, content keeps the Model's
                   // default.
                   if (model.grid)
                       model.content = Content::grid;
                   else if (loaded && model.testDays.isEmpty())
                       model.content = Content::empty;
                   else if (model.error)
                       model.content = Content::failed;
                   // The shown player is worked out on each pass and m_selection is left as it
                   // was. A player missing from one Test Day is therefore shown again on the next
                   // one that lists them.
                   model.shown = testdayresults::shownPlayerID(model.grid, m_selection.value());
                   const auto card = m_cards->card();
                   // The card store may still hold another player's card. Leaving it out makes the
                   // side column show its busy bar instead of the wrong card.
                   if (card && model.shown && card->member.id == *model.shown)
                       model.card = card;
                   model.benchmarks = m_cards->benchmarks();
                   const auto team = m_store.activeTeam();
                   model.teamName = team ? team->name : QString();
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("mac-player-card-results"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_outer = outer;
    // The results scroll down where the side column lies under them.
    m_leftScroll = new QScrollArea;
    m_leftScroll->setObjectName(QStringLiteral("player-card-results-main"));
    m_leftScroll->setWidgetResizable(true);
    m_leftScroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes no focus itself, so Tab goes straight to the controls in it.
    m_leftScroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_left = left;
    QPointer<DesktopPlayerCardResults> self(this);
    // Confirmed challenges can change both the results and the card, so the banner reports back
    // and reviewed() loads the two again.
    m_banner = new DesktopHomeChallengesBanner(store, QMargins(20, 20, 20, 0), [self] {
        if (self)
            self->reviewed();
    });
    left->addWidget(m_banner);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->setContentsMargins(20, 12, 20, 0);
    chooserRow->addStretch(1);
    m_chooser = new BCComboBox;
    m_chooser->setObjectName(QStringLiteral("player-card-results-test-day"));
    m_chooser->setToolTip(QStringLiteral("Test Day"));
    m_chooser->setAccessibleName(QStringLiteral("Test Day"));
    // activated is sent only for a choice by the user, not when apply() sets the current day, so
    // showing a Test Day never asks for it again.
    connect(m_chooser, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The store and the identifier are copied here because the action goes on after this
        // handler has returned, when the chooser may have been refilled.
        QPointer<TestDayResultsStore> store = m_results;
        const QString id = m_chooser->itemData(index).toString();
        desktopcards::runAction(
            this,
            [store, id]() -> QCoro::Task<void> {
                if (store)
                    co_await store->select(id);
            },
            {});
    });
    chooserRow->addWidget(m_chooser);
    left->addLayout(chooserRow);

    // apply() picks the pages by index, so the order of adding is fixed: 0 loading, 1 grid, 2
    // empty, 3 failed. A page put in between has to be matched there.
    m_main = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("player-card-results-loading"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(200);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_main->addWidget(loading);

    auto* gridPage = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(20, 20, 20, 20);
    gridLayout->setSpacing(14);
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("player-card-results"));
    m_table->setAccessibleName(QStringLiteral("Results"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    // The normal size's widths and 40 px rows, grown to what the header, the names and the
    // cells' widgets need at larger text sizes; the selection a tint the cells' texts read on.
    BCDesktopTable::Options tableOptions;
    tableOptions.minimumRowHeight = 40;
    tableOptions.fitRowsToContents = true;
    // Column 0 holds the name, 1 the OVR, and the Benchmarks start at 2. The options are given
    // once, before the number of Benchmarks is known, so columns 2 to 65 are listed in advance; a
    // 65th Benchmark would stand in column 66, outside them.
    tableOptions.contentColumns = {{0, 180}, {1, 56}};
    for (int c = 2; c < 2 + kMostBenchmarkColumns; ++c)
        tableOptions.contentColumns.append({c, 84});
    // A column per Benchmark: past the pane's width they scroll sideways beside the names.
    tableOptions.keptColumns = 1;
    // Narrow, each benchmark's result stands under the player's name.
    for (int c = 2; c < 2 + kMostBenchmarkColumns; ++c)
        tableOptions.narrowFolds.append({c, 0});
    BCDesktopTable::install(m_table, tableOptions);
    // Each title starts where its cells' texts do, the stretched last column's too.
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        // fillTable() clears and sets the selection itself. Without this guard its
        // clearSelection() would arrive here as a choice by the user and wipe m_selection.
        if (m_filling)
            return;
        const auto rows = m_table->selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            // Clearing the selection does not empty the side column: shownPlayerID() then falls
            // back to the first player who was present.
            select(std::nullopt);
            return;
        }
        if (QTableWidgetItem* item = m_table->item(rows.first().row(), 0))
            select(item->data(Qt::UserRole).toString());
    });
    // A double-click and Return on a row open its correction alike.
    connect(m_table, &QTableWidget::cellActivated, this, [this](int row, int) {
        // correct() checks for results itself, so activating the row of an untested player does
        // nothing.
        if (QTableWidgetItem* item = m_table->item(row, 0))
            correct(item->data(Qt::UserRole).toString());
    });
    // The menu is made from the row under the pointer, which need not be the selected one. The
    // member's identifier is read from the name cell, where fillTable() keeps it.
    BCRowMenuBinder::install(m_table, [this](const QModelIndex& index, QWidget*) {
        QList<QString> ids;
        if (QTableWidgetItem* item = m_table->item(index.row(), 0))
            ids << item->data(Qt::UserRole).toString();
        return contextMenuFor(ids, this);
    });
    gridLayout->addWidget(m_table, 1);
    // The legend and the summary flow onto further lines where the page is narrow.
    auto* footerHost = new QWidget;
    auto* footer = new BCWordFlow(16, footerHost);
    footer->addWidget(resultsLegendItem(QStringLiteral("arrow.up.right"), BC::Colors::success,
                                        QStringLiteral("Better than before"), &m_legendBetter));
    footer->addWidget(resultsLegendItem(QStringLiteral("arrow.down.right"), BC::Colors::danger, QStringLiteral("Worse")));
    footer->addWidget(resultsLegendItem(QStringLiteral("trophy.fill"), BC::Colors::warning,
                                        QStringLiteral("Personal best")));
    footer->addWidget(resultsLegendItem(QStringLiteral("pencil"), BC::Desktop::Colors::textSecondary,
                                        QStringLiteral("Corrected")));
    m_summary = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                         BC::Desktop::Colors::textSecondary);
    m_summary->setObjectName(QStringLiteral("player-card-results-summary"));
    footer->addWidget(m_summary);
    gridLayout->addWidget(footerHost);
    m_main->addWidget(gridPage);

    auto* empty = new BCEmptyState(QStringLiteral("No Test Days yet"),
                                   QStringLiteral("Results show here once you finish a Test Day."),
                                   QStringLiteral("stopwatch"));
    empty->setObjectName(QStringLiteral("player-card-results-empty"));
    m_main->addWidget(empty);
    auto* retryButton = new BCButton(QStringLiteral("Try Again"), QStringLiteral("arrow.clockwise"),
                                     BCButton::Variant::secondary, BCButton::Size::medium);
    retryButton->setObjectName(QStringLiteral("player-card-results-retry"));
    connect(retryButton, &QAbstractButton::clicked, this, &DesktopPlayerCardResults::retry);
    // The message starts empty; apply() puts the store's error into it whenever this page is
    // shown.
    m_failed = new BCEmptyState(QStringLiteral("Results couldn’t load"), QString(),
                                QStringLiteral("exclamationmark.triangle"), retryButton);
    m_failed->setObjectName(QStringLiteral("player-card-results-failed"));
    m_main->addWidget(m_failed);
    left->addWidget(m_main, 1);
    m_leftScroll->setWidget(column);
    // Only the results have a stretch factor, so extra width goes to the table and the side column
    // stays near its hint.
    outer->addWidget(m_leftScroll, 1);

    m_divider = new QFrame;
    m_divider->setFrameShape(QFrame::VLine);
    outer->addWidget(m_divider);
    // Beside the results it scrolls down on its own; under them it is as tall as its page.
    m_sideArea = new BCSideArea;
    m_sideArea->setObjectName(QStringLiteral("player-card-results-side"));
    auto* sideBody = new ResultsSidePage;
    m_side = new QVBoxLayout(sideBody);
    m_side->setContentsMargins(20, 20, 20, 20);
    m_side->setSpacing(14);
    m_sideArea->setPage(sideBody);
    outer->addWidget(m_sideArea);
    // The columns are measured again as they change what they show (a card and its rewards
    // load after the page shows).
    sideBody->installEventFilter(this);
    column->installEventFilter(this);
    // The columns' least widths change with the text size.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        // The queued call runs after the handlers connected directly to the same signal, so labels
        // that take their new font there are measured at the new size.
        QMetaObject::invokeMethod(this, [this] { fitColumns(); }, Qt::QueuedConnection);
    });

    // The card is loaded by a keyed task: apply() sets the key again at each pass, and the key
    // changes with the Test Day or the shown player.
    m_tasks->task(
        QStringLiteral("card"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_cards)
                co_return;
            const auto shown = self->model().shown;
            if (!shown)
                co_return;
            QPointer<PlayerCardStore> cards = self->m_cards;
            const auto held = cards->card();
            // A card already held for this player is not fetched again here. Where a fresh one is
            // needed, after a review or a correction, loadCard() is called directly.
            if (held && held->member.id == *shown)
                co_return;
            co_await cards->loadCard(*shown);
        },
        cardKey());
    // This has to come last: apply() uses the chooser, the pages, the table and the side layout,
    // which must all exist by then.
    m_render.flush();
}

DesktopPlayerCardResults::~DesktopPlayerCardResults() = default;

void DesktopPlayerCardResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

// Changes in either column arrive as bursts of layout requests, and m_fitQueued folds them into
// one measurement. It is queued because fitColumns() itself moves widgets and changes minimum
// sizes, which should not happen while a layout request is being handled. The event is passed on,
// never swallowed.
bool DesktopPlayerCardResults::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && !m_fitQueued &&
        (watched == m_sideArea->widget() || watched == m_leftScroll->widget())) {
        m_fitQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before fitting, so that a request caused by the fitting can queue another
            // pass.
            m_fitQueued = false;
            fitColumns();
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Chooses between side by side and stacked from the page's width, then sets the table's least
// height. It is called on resizing, on layout requests, on a new text size and after the table is
// filled, so it must give the same answer for the same contents.
void DesktopPlayerCardResults::fitColumns() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_leftScroll);
    // The results' own least width, without the side column that may lie under them.
    const auto least = [](const QWidget* w) { return std::max(w->minimumSizeHint().width(), w->minimumWidth()); };
    // The table counts with its figures in view: where beside the side column it would scroll
    // them away sideways, the column goes under the results and leaves them the page's width.
    const int results = std::max({kResultsLeast, least(m_banner), least(m_main),
                                  m_chooser->isVisibleTo(this) ? least(m_chooser) + 40 : 0,
                                  BCDesktopTable::of(m_table)->figuresWidth()});
    const QWidget* sidePage = m_sideArea->widget();
    // Side by side while the results, the divider and the side column's least width fit, each
    // with the scroll bar beside it; narrower, the side column goes under the results and the
    // two scroll as one. Both are measured alike either way, so the column does not hop.
    const int beside = results + bar + m_divider->sizeHint().width() + least(sidePage) + bar;
    // With results of 400, scroll bars of 16, a divider of 3 and a side column of 380, beside is
    // 815: a page 815 wide keeps the two side by side, one of 814 stacks them.
    const bool stacked = width() < beside;
    // The widgets are moved only when the answer changes, so an ordinary resize neither re-parents
    // the side column nor disturbs the focus.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        // Moved, the column is hidden a moment: a control in it keeps the focus.
        const QPointer<QWidget> focused = QApplication::focusWidget();
        const bool focusInside = focused && m_sideArea->isAncestorOf(focused);
        m_sideArea->setBelow(stacked);
        if (stacked)
            m_left->addWidget(m_sideArea);
        else
            m_outer->addWidget(m_sideArea);
        // Qt hides a widget that gets a new parent. It has to be shown again before the focus is
        // put back, since a hidden control cannot take it.
        m_sideArea->show();
        if (focusInside && focused)
            focused->setFocus(Qt::OtherFocusReason);
        m_divider->setVisible(!stacked);
        // Beside the side column the pages fill the height that is left. Stacked, they take only
        // what they need, and the side column follows directly below.
        m_left->setStretchFactor(m_main, stacked ? 0 : 1);
    }
    // Done even when the arrangement stayed the same, because row heights can change with the
    // width and the contents.
    fitTableHeight();
}

void DesktopPlayerCardResults::fitTableHeight() {
    // A Benchmark's column is wide enough for its whole name ("Serves on target") and its cells.
    BCDesktopTable::of(m_table)->fitRows();
    // Under the results the side column scrolls with them and the table shows every row; beside
    // them it shows three at least, and the results scroll down where the banner and the chooser
    // above take the page's height (at the largest text size it was left one row).
    const int least = m_stacked ? m_table->rowCount() : std::min(3, m_table->rowCount());
    int rows = 0;
    for (int r = 0; r < least; ++r)
        rows += m_table->rowHeight(r);
    const QScrollBar* sideways = m_table->horizontalScrollBar();
    // The sideways scroll bar takes its height from the rows, so it is counted only when the
    // columns together are wider than the view.
    const int sidewaysBar = m_table->horizontalHeader()->length() > m_table->viewport()->width()
                                ? sideways->sizeHint().height()
                                : 0;
    // A header of 30, three rows of 40, no scroll bar and a frame of 1 give 30 + 120 + 0 + 2 =
    // 152. With two players only two rows are counted, and an empty table keeps its header.
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() + rows + sidewaysBar +
                              2 * m_table->frameWidth());
}

// Test Day "d7" and player "m3" give "d7/m3"; with neither it is "/". The Test Day is part of the
// key, so changing the day changes it even when the same player stays shown.
QString DesktopPlayerCardResults::cardKey() const {
    const Model m = model();
    return (m.grid ? m.grid->testDay.id : QString()) + QLatin1Char('/') + m.shown.value_or(QString());
}

QString DesktopPlayerCardResults::summaryText() const {
    return m_summary->text();
}

// Only the wish is stored. The Model reads it, and the highlighted row, the card and the side
// column follow from there.
void DesktopPlayerCardResults::select(const std::optional<QString>& memberID) {
    m_selection = memberID;
}

// Reached from a double-click, Return, the row menu and the side column's button, so the
// conditions are checked here and not by the callers: a grid, results for this player and no sheet
// already held in m_sheet.
void DesktopPlayerCardResults::correct(const QString& memberID) {
    const auto grid = m_results ? m_results->results() : std::nullopt;
    if (!grid || !testdayresults::hasResults(*grid, memberID) || m_sheet)
        return;
    Member member;
    // hasResults() has just confirmed that this player has a row, so the loop is sure to fill
    // member.
    for (const auto& row : grid->rows)
        if (row.member.id == memberID)
            member = row.member;
    QPointer<PlayerCardStore> cards = m_cards;
    // The sheet is handed a way to load this player's card afresh. It holds the store weakly and
    // the identifier by value, so it does not depend on this page.
    auto* sheet = new DesktopTestDayCorrectionSheet(m_results, member, [cards, memberID]() -> QCoro::Task<void> {
        if (cards)
            co_await cards->loadCard(memberID);
    }, this);
    // The sheet deletes itself when closed, so each correction starts with a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

// Always returns a menu, owned by parent. It is empty when the identifiers are not exactly one or
// the player has no results. The grid is read from the store at this moment, not from the last
// Model.
QMenu* DesktopPlayerCardResults::contextMenuFor(const QList<QString>& memberIDs, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto grid = m_results ? m_results->results() : std::nullopt;
    if (memberIDs.size() != 1 || !grid || !testdayresults::hasResults(*grid, memberIDs.first()))
        return menu;
    const QString id = memberIDs.first();
    menu->addAction(QStringLiteral("Correct Results…"), this, [this, id] { correct(id); });
    return menu;
}

// Nothing is updated here: a new grid or a new error reaches the page through the Model.
void DesktopPlayerCardResults::retry() {
    QPointer<TestDayResultsStore> store = m_results;
    desktopcards::runAction(
        this,
        [store]() -> QCoro::Task<void> {
            if (store)
                co_await store->perform(store->load());
        },
        {});
}

// Runs after challenges were reviewed. The results are loaded before the card, because a new grid
// can change which player is shown.
void DesktopPlayerCardResults::reviewed() {
    QPointer<TestDayResultsStore> store = m_results;
    QPointer<PlayerCardStore> cards = m_cards;
    QPointer<DesktopPlayerCardResults> self(this);
    desktopcards::runAction(
        this,
        [store, cards, self]() -> QCoro::Task<void> {
            if (store)
                co_await store->perform(store->load());
            // The page or the card store may have gone during the wait, so both are checked again
            // before they are used.
            if (!self || !cards)
                co_return;
            // Read only now, after the results came in, so the card is loaded for the player shown
            // at this point and not for the one shown before.
            const auto shown = self->model().shown;
            if (shown)
                co_await cards->loadCard(*shown);
        },
        {});
}

// Brings every widget in line with the Model and may run at any time, so each step can be
// repeated. The costly parts, the table's cells and the side column, decide for themselves whether
// they have to be rebuilt.
void DesktopPlayerCardResults::apply(const Model& model) {
    m_tasks->setKey(QStringLiteral("card"), cardKey());
    {
        // Clearing and refilling a combo box changes its current index several times. The blocker
        // keeps those signals from its listeners and is lifted at the end of this block.
        const QSignalBlocker quiet(m_chooser);
        m_chooser->clear();
        // The list is walked backwards, so the store's last Test Day stands first.
        for (auto it = model.testDays.crbegin(); it != model.testDays.crend(); ++it)
            m_chooser->addItem(dayLabel(it->startedAt), it->id);
        // Without a grid, or with a Test Day that is not in the list, the index is -1 and no day
        // is marked as current.
        m_chooser->setCurrentIndex(model.grid ? m_chooser->findData(model.grid->testDay.id) : -1);
    }
    // With a single Test Day there is nothing to choose between.
    m_chooser->setVisible(model.testDays.size() >= 2);
    switch (model.content) {
    case Content::loading:
        m_main->setCurrentIndex(0);
        break;
    case Content::grid:
        m_main->setCurrentIndex(1);
        fillTable(model);
        break;
    case Content::empty:
        m_main->setCurrentIndex(2);
        break;
    case Content::failed:
        m_failed->messageLabel()->setText(model.error.value_or(QString()));
        m_failed->messageLabel()->setVisible(true);
        m_main->setCurrentIndex(3);
        break;
    }
    // The side column is filled in every state. Without a grid there is no shown player, and it
    // asks for one to be selected.
    fillSide(model);
}

void DesktopPlayerCardResults::fillTable(const Model& model) {
    // Safe to read without a test: apply() calls this only for Content::grid, which the Model sets
    // only when it has a grid.
    const TestDayResults& grid = *model.grid;
    m_legendBetter->setText(grid.previousTestDay ? QStringLiteral("Better than ") + dayLabel(grid.previousTestDay->startedAt)
                                                 : QStringLiteral("Better than before"));
    m_summary->setText(testdayresults::summary(grid));
    // From here to the end the table's selection signals are ignored, since these changes do not
    // come from the user.
    m_filling = true;
    // The cells are made again only when the grid differs from the one last shown. Selecting
    // another player comes through here too, and then only the legend, the summary, the fit and
    // the highlighted row are refreshed.
    if (!m_tableGrid || *m_tableGrid != grid) {
        m_tableGrid = grid;
        // The old cells leave at once: the table would keep them shown until they are deleted.
        desktopcards::clearCells(m_table);
        m_table->clear();
        // Two fixed columns come before the Benchmarks, so grid.benchmarks.at(c) always stands in
        // column 2 + c, here and in the table options.
        m_table->setColumnCount(int(2 + grid.benchmarks.size()));
        QStringList headers{QStringLiteral("Player"), QStringLiteral("OVR")};
        for (const Benchmark& b : grid.benchmarks)
            headers << b.name;
        m_table->setHorizontalHeaderLabels(headers);
        m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        m_table->setRowCount(int(grid.rows.size()));
        for (int r = 0; r < grid.rows.size(); ++r) {
            const auto& row = grid.rows.at(r);
            QString name = row.member.name;
            if (row.member.jerseyNumber)
                name += QStringLiteral("  #") + QString::number(*row.member.jerseyNumber);
            auto* player = new QTableWidgetItem(name);
            // The identifier travels with the name cell; the selection, the double-click, the row
            // menu and the highlighting below all read it from there.
            player->setData(Qt::UserRole, row.member.id);
            BCDesktopTable::setForeground(player, row.present ? BC::Desktop::Colors::text : BC::Desktop::Colors::textSecondary,
                                          m_table);
            player->setToolTip(row.present ? QString() : QStringLiteral("Away at this Test Day"));
            m_table->setItem(r, 0, player);
            auto* ovr = new QWidget;
            auto* ovrRow = new QHBoxLayout(ovr);
            ovrRow->setContentsMargins(4, 0, 4, 0);
            ovrRow->setSpacing(4);
            // A player without an OVR gets a dash and no tier dot, and the accessible name says
            // "No OVR yet" instead of a number.
            if (row.overall) {
                auto* dot = new ResultsTierDot(row.tier);
                dot->setToolTip(testdayresults::tierName(row.tier));
                ovrRow->addWidget(dot);
                auto* number = desktopcards::plainLabel(QString::number(*row.overall), [] {
                    QFont f = BC::Typography::body();
                    f.setWeight(QFont::DemiBold);
                    return f;
                }, BC::Desktop::Colors::text);
                number->setWordWrap(false);
                ovrRow->addWidget(number);
                ovr->setAccessibleName(QStringLiteral("OVR ") + QString::number(*row.overall) + QStringLiteral(", ") +
                                       testdayresults::tierName(row.tier));
            } else {
                auto* dash = desktopcards::plainLabel(QStringLiteral("–"), [] { return BC::Typography::body(); },
                                                      BC::Desktop::Colors::textSecondary);
                ovrRow->addWidget(dash);
                ovr->setAccessibleName(QStringLiteral("No OVR yet"));
            }
            BCAccessible::setCombined(ovr);
            m_table->setCellWidget(r, 1, ovr);
            for (int c = 0; c < grid.benchmarks.size(); ++c) {
                const testdayresults::Cell cell = testdayresults::cell(grid, row, grid.benchmarks.at(c));
                auto* box = new QWidget;
                // Each cell can be found by member and Benchmark: member "m3" and Benchmark "b1"
                // give "player-card-result-m3-b1".
                box->setObjectName(QStringLiteral("player-card-result-") + row.member.id + QLatin1Char('-') +
                                   grid.benchmarks.at(c).id);
                auto* lines = new QVBoxLayout(box);
                lines->setContentsMargins(4, 0, 4, 0);
                lines->setSpacing(0);
                auto* top = new QHBoxLayout;
                top->setSpacing(2);
                // Only the dash of a missing result is greyed; a measured value keeps the normal
                // text colour, with or without a change beside it.
                auto* value = desktopcards::plainLabel(cell.value, [] { return BC::Typography::body(); },
                                                       cell.change || cell.personalBest || cell.corrected ||
                                                               cell.value != QStringLiteral("–")
                                                           ? BC::Desktop::Colors::text
                                                           : BC::Desktop::Colors::textSecondary);
                value->setWordWrap(false);
                top->addWidget(value);
                if (cell.personalBest)
                    top->addWidget(new BCSymbolLabel(QStringLiteral("trophy.fill"), [] { return BC::Typography::caption(); },
                                                     BC::Colors::warning));
                if (cell.corrected)
                    top->addWidget(new BCSymbolLabel(QStringLiteral("pencil"), [] { return BC::Typography::caption(); },
                                                     BC::Desktop::Colors::textSecondary));
                top->addStretch(1);
                lines->addLayout(top);
                // The second line is present only when there is an earlier value to compare with.
                // A change that is neither better nor worse takes the grey colour.
                if (cell.change) {
                    const BCColor colour = cell.tone == Trend::better  ? BC::Colors::success
                                           : cell.tone == Trend::worse ? BC::Colors::danger
                                                                       : BC::Desktop::Colors::textSecondary;
                    auto* change = desktopcards::plainLabel(*cell.change, [] { return BC::Typography::caption(); }, colour);
                    change->setWordWrap(false);
                    lines->addWidget(change);
                }
                box->setToolTip(cell.tooltip);
                box->setAccessibleName(cell.accessibility);
                BCAccessible::setCombined(box);
                // What the widget shows, for a table that draws it where the widget does not stand.
                auto* result = new QTableWidgetItem;
                result->setData(Qt::AccessibleTextRole, cell.change ? cell.value + QLatin1Char(' ') + *cell.change : cell.value);
                m_table->setItem(r, 2 + c, result);
                m_table->setCellWidget(r, 2 + c, box);
            }
        }
    }
    // The columns just fitted their texts: the side column may now need to go under the table.
    fitColumns();
    // The highlight is set from the Model on each pass. Rebuilt cells have lost it, and the shown
    // player may be a default that nobody clicked.
    m_table->clearSelection();
    if (model.shown)
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (m_table->item(r, 0) && m_table->item(r, 0)->data(Qt::UserRole).toString() == *model.shown)
                m_table->selectRow(r);
    // Lifted only after the row is selected, or that selection would be stored as if the user had
    // made it.
    m_filling = false;
}

void DesktopPlayerCardResults::fillSide(const Model& model) {
    // The side is remade only when what it shows changes, so the rewards editor keeps its
    // store and its typing while the table moves.
    const SideKey key{model.card, model.shown,
                      model.card && model.grid && testdayresults::hasResults(*model.grid, model.card->member.id),
                      model.benchmarks, model.teamName};
    if (m_sideKey && *m_sideKey == key)
        return;
    m_sideKey = key;
    desktopcards::clearLayout(m_side);
    if (model.card) {
        const CardView& view = *model.card;
        // The name and the button on one line where they fit, else the button under the name.
        auto* headerHost = new QWidget;
        auto* header = new BCWordFlow(8, headerHost);
        header->addWidget(desktopcards::plainLabel(view.member.name, [] { return BC::Typography::headline(); },
                                                   BC::Desktop::Colors::text));
        if (model.grid && testdayresults::hasResults(*model.grid, view.member.id)) {
            auto* button = new BCButton(QStringLiteral("Correct Results…"), QString(), BCButton::Variant::secondary,
                                        BCButton::Size::small);
            button->setObjectName(QStringLiteral("player-card-results-correct"));
            // Copied for the button's handler, because the Model is only borrowed for this call
            // and the click comes later.
            const QString id = view.member.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { correct(id); });
            header->addWidget(button);
        }
        m_side->addWidget(headerHost);
        DesktopCardArtInputs inputs;
        inputs.card = view.card;
        inputs.benchmarks = view.benchmarks;
        inputs.playerName = view.member.name;
        inputs.jerseyNumber = view.member.jerseyNumber;
        inputs.position = view.member.position;
        inputs.teamName = model.teamName;
        // The stored colourway goes through resolve(), so the art gets the identifier of a known
        // colourway and not the raw setting.
        inputs.colourwayID = PlayerCardColourway::resolve(view.settings.colourway).id;
        inputs.showsScores = view.settings.showScores;
        inputs.footnote = PlayerCardArt::testDayFootnote(view.lastTestDay, view.card.improvedCount);
        inputs.compact = true;
        inputs.crestURL = m_store.api().resolvedTeamURL(view.settings.crestImage);
        inputs.coverURL = m_store.api().resolvedTeamURL(view.coverImage);
        // The factory passed to the constructor makes the art, so this page does not know its
        // widget type. Adding it to the layout gives it its parent.
        QWidget* art = m_art(inputs);
        art->setObjectName(QStringLiteral("player-card-results-card"));
        m_side->addWidget(art);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        m_side->addWidget(line);
        // The editor is made anew for each player with that player's identifier, so its contents
        // cannot carry over from one to the next.
        m_side->addWidget(new DesktopBenchmarkRewardsView(m_store, view.member.id, view.member.name, model.benchmarks));
    } else if (model.shown) {
        // A player is shown but the card held is missing or someone else's. The bar stands here
        // until the card arrives and changes the key.
        auto* busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("player-card-results-card-loading"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setMinimumHeight(200);
        m_side->addWidget(busy);
    } else {
        m_side->addWidget(desktopcards::plainLabel(QStringLiteral("Select a player to see their card."),
                                                   [] { return BC::Typography::body(); },
                                                   BC::Desktop::Colors::textSecondary));
    }
    // The stretch keeps the contents at the top. It is an item of the layout like the others, so
    // it is added again after each rebuild.
    m_side->addStretch(1);
}
