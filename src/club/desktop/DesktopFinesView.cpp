/*
 * Turns the fines board held by the store into three summary cards, a sortable table and a side
 * panel of member totals and catalog prices. Filters, sort order and the last action's error are
 * state values; compute combines them with the store's data into a Model, and apply draws that
 * Model, rebuilding cards, rows and side lines each time the board is shown. Coaches' menu actions
 * go through run, which starts a store operation and puts a failure into the state for the next
 * render. Separately from that path, fitCards and placeSide measure the built widgets and decide
 * the card columns and whether the side panel stands beside or below the table.
 */
#include "club/desktop/DesktopFinesView.h"
#include "design/BCSegmentedControl.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCRefresh.h"
#include "design/BCComponentKit.h"
#include "design/BCSideArea.h"
#include "design/BCAdaptiveGridLayout.h"
#include "design/BCWordFlow.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "base/async/TaskKeeper.h"
#include "club/FineMoney.h"
#include "club/ui/FineRow.h"
#include "club/ui/FineSheets.h"
#include "design/BCAlert.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/DesktopStatePages.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <algorithm>

namespace desktopfines {

// Filters first, then sorts by the list of comparators in order: the first decides and each later
// one breaks the ties left before it. With amount ascending, then issuedAt descending, two fines
// of 500 cents stand newest first, and both come after one of 300.
QList<FineBoard::Fine> shownFines(const FineBoard& board, bool owedOnly, bool mineOnly,
                                  const QList<SortComparator>& order) {
    QList<FineBoard::Fine> shown;
    // The two filters combine: with both on, a fine must be outstanding and issued to the viewer.
    // A filter that is off lets every fine through.
    for (const FineBoard::Fine& fine : board.fines)
        if ((!owedOnly || fine.isOutstanding()) && (!mineOnly || fine.issuedTo.id == board.viewer.userId))
            shown.append(fine);
    // The sort must be stable, since fines that tie on all the keys are meant to keep the order
    // the board gave them.
    std::stable_sort(shown.begin(), shown.end(), [&](const FineBoard::Fine& a, const FineBoard::Fine& b) {
        for (const SortComparator& c : order) {
            int result = 0;
            switch (c.key) {
            case SortKey::issuedAt:
                result = a.issuedAt < b.issuedAt ? -1 : (b.issuedAt < a.issuedAt ? 1 : 0);
                break;
            case SortKey::title: {
                // Normalising to NFC makes an accented letter equal to the same letter written
                // with a combining mark. Comparing UCS-4 values orders by code point, where
                // QString's own operator would order by UTF-16 unit. Case counts: "Zebra" comes
                // before "apple", as Z is 90 and a is 97.
                const QList<uint> x = a.title.normalized(QString::NormalizationForm_C).toUcs4();
                const QList<uint> y = b.title.normalized(QString::NormalizationForm_C).toUcs4();
                result = x < y ? -1 : (y < x ? 1 : 0);
                break;
            }
            case SortKey::amount:
                result = a.amountCents < b.amountCents ? -1 : (b.amountCents < a.amountCents ? 1 : 0);
                break;
            }
            // A descending key asks for a result above zero instead of negating the ascending
            // answer. Negation would call equal fines "less" both ways round and break the strict
            // ordering std::stable_sort requires.
            if (result != 0)
                return c.ascending ? result < 0 : result > 0;
        }
        // Neither fine comes first when no key tells them apart. With an empty order this is the
        // answer for every pair, so the board's own order stands.
        return false;
    });
    return shown;
}

// Adds up the members' totals of the whole board, not the filtered fines, so the cards keep their
// figures when the table is narrowed to open or own fines.
Summary summary(const FineBoard& board) {
    Summary s;
    for (const FineBoard::MemberTotal& member : board.members) {
        s.openCents += member.openCents;
        s.collectedCents += member.paidCents;
    }
    const auto viewer = std::find_if(board.members.cbegin(), board.members.cend(),
                                     [&](const FineBoard::MemberTotal& m) { return m.userId == board.viewer.userId; });
    // A viewer without an entry among the members leaves viewerOpenCount at its default.
    if (viewer != board.members.cend())
        s.viewerOpenCount = viewer->openCount;
    return s;
}

// Zero gets a sentence of its own, 1 gives "1 open fine" and 3 gives "3 open fines".
QString openCaption(qint64 count) {
    if (count == 0)
        return QStringLiteral("Nothing open. Nice work.");
    return QString::number(count) + QStringLiteral(" open ") + (count == 1 ? QStringLiteral("fine") : QStringLiteral("fines"));
}

// A name that is absent and a name that is blank are treated alike, so a row or a total line is
// not left without a label.
QString displayName(const std::optional<QString>& name) {
    return name && nonBlank(*name) ? *name : QStringLiteral("Team member");
}

// These texts are also keys: contextMenuFor compares them letter for letter to choose the handler,
// and the constructor hands the Edit text to BCRowMenuBinder. A label changed only here would
// still appear in the menu but do nothing. The "-" entry stands for a separator.
QStringList menuItems(FineBoard::Fine::Status status) {
    switch (status) {
    case FineBoard::Fine::Status::open:
        return {QStringLiteral("Mark as paid"), QStringLiteral("Edit\u2026"), QStringLiteral("Waive\u2026"),
                QStringLiteral("-"), QStringLiteral("Delete\u2026")};
    case FineBoard::Fine::Status::paid:
    case FineBoard::Fine::Status::waived:
        return {QStringLiteral("Reopen")};
    // A fine whose payment is pending offers no actions, so its row's menu comes out empty.
    case FineBoard::Fine::Status::pendingPayment:
        return {};
    }
    return {};
}

} // namespace desktopfines

namespace {

// One keeper shared by all views of this kind, created on first use and living until the program
// ends. A task kept here is not tied to the view that started it, which is why runOperation checks
// whether its view still exists before writing to it.
TaskKeeper& desktopFinesTasks() {
    static TaskKeeper keeper;
    return keeper;
}

BCTextLabel* finesText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    // Names, titles and reasons are typed by people. Plain text shows angle brackets and
    // ampersands as they were entered, where a label left to detect the format could take them for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// An amount ("€ 0.50 / call") in one line, never narrower than its text: a wrapping label
// beside a name was squeezed until it broke inside the figure ("€ 5").
BCTextLabel* finesAmount(const QString& text, BCColor colour) {
    auto* label = new BCTextLabel(text, [] { return BC::Typography::body(); }, colour);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return label;
}

// A name or a title beside an amount in the side panel. It asks no width of its longest word:
// a title of one long word made the whole panel as wide as it, and pushed every amount out
// of view; it breaks inside the word instead, as a word wider than a label does.
BCTextLabel* finesSideTitle(const QString& text) {
    BCTextLabel* label = finesText(text, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text);
    // A layout uses an explicit minimum above zero in place of the label's own minimum size hint,
    // which would ask for the longest word. Zero would not do, because Qt reads it as "no minimum
    // set".
    label->setMinimumWidth(1);
    return label;
}

// A line of the side panel: a name beside its amount, or above it at the accessibility text
// sizes, where the panel is too narrow for both; it follows the text size as it changes.
QBoxLayout* finesSideLine(QWidget* line) {
    // One lambda answers both when the line is built and when the text size changes, so the two
    // cannot disagree. It captures nothing and is copied into the handler, which outlives this
    // call.
    const auto direction = [] {
        return BCEnvironment::instance().isAccessibilitySize() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    };
    auto* layout = new QBoxLayout(direction(), line);
    layout->setContentsMargins(0, 2, 0, 2);
    BCKit::onTypeSizeChanged(line, [layout, direction] { layout->setDirection(direction()); });
    return layout;
}

QWidget* finesCard(const QString& objectName, const QString& title, const QString& amount, BCColor amountColour,
                   const QString& caption) {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, BC::Radius::card);
    card->setObjectName(objectName);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(2);
    layout->addWidget(finesText(title, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
    layout->addWidget(finesText(amount, [] { return BC::Typography::title1(); }, amountColour));
    layout->addWidget(finesText(caption, [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary));
    // The card is read out as one phrase, its title, amount and caption joined by commas, as its
    // three labels would otherwise have to be found one by one.
    card->setAccessibleName(title + QStringLiteral(", ") + amount + QStringLiteral(", ") + caption);
    // Each card fills its cell, so the cards of a row stand as wide and as tall as one another
    // whichever of them wraps its caption.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return card;
}

QString finesIssuedDay(const QDateTime& at) {
    return dayMonthText(at);
}

} // namespace

// Reads the store and the given state and changes neither, so one render works from one consistent
// picture. Cards and side panel are fed from the whole board, while model.fines holds what the
// filters leave, in the chosen order.
DesktopFinesView::Model DesktopFinesView::compute(const AppStore& store, const State& state) {
    Model model;
    model.coach = store.isCoach();
    model.owedOnly = state.owedOnly;
    const std::optional<FineBoard> board = store.fineBoard();
    const std::optional<QString> error = store.fineBoardError();
    // A board in hand wins over an error: a failed refresh leaves the fines on screen and travels
    // as refreshError, for the warning line above the table. The full failure page appears when
    // there is an error and no board at all. With neither, content keeps the Model's default.
    if (board) {
        model.content = Content::loaded;
        model.board = board;
        model.refreshError = error;
        model.actionError = state.actionError;
        model.fines = desktopfines::shownFines(*board, state.owedOnly, state.mineOnly, state.sortOrder);
        model.summary = desktopfines::summary(*board);
        // Inactive catalog items are left out of the side panel; the others keep the store's
        // order.
        for (const FineCatalogItem& item : store.fineCatalog())
            if (item.isActive)
                model.catalog.append(item);
    } else if (error) {
        model.content = Content::failed;
        model.error = *error;
    }
    return model;
}

// Builds every page and widget once, empty, and leaves the filling to apply. The order matters at
// the end: filters and signals need the widgets they name, and the first render must come after
// all of them.
DesktopFinesView::DesktopFinesView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   return compute(m_store, State{m_owedOnly.value(), m_mineOnly.value(), m_sortOrder.value(),
                                                 m_actionError.value()});
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macFines"));
    setProperty("navigationTitle", QStringLiteral("Fines"));
    setWindowTitle(QStringLiteral("Fines"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The title and the subtitle are the window's, which the stack shows. The controls keep to
    // the trailing end and flow onto a second line where the pane is narrower than their one
    // line (a small window, the largest text size).
    auto* toolbar = new QWidget;
    auto* bar = new BCWordFlow(8, toolbar);
    bar->setTrailing(true);
    bar->setContentsMargins(16, 12, 16, 12);
    // The owed-only filter: "Open" (true) and "All" (false), beside Only mine.
    m_show = BCSegmentedControl::create<bool>(QStringLiteral("Show"), {true, false}, m_owedOnly.value(),
                                              [](const bool& owedOnly) {
                                                  return owedOnly ? QStringLiteral("Open") : QStringLiteral("All");
                                              });
    m_show->setObjectName(QStringLiteral("macFines-show"));
    // The user's choice goes into the state and comes back through apply, which touches the picker
    // just when its selection differs from the state.
    connect(m_show, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& owedOnly) { setOwedOnly(owedOnly.toBool()); });
    bar->addWidget(m_show);
    m_mine = new QPushButton(QStringLiteral("Only mine"));
    m_mine->setObjectName(QStringLiteral("macFines-mine"));
    m_mine->setCheckable(true);
    connect(m_mine, &QPushButton::toggled, this, [this](bool on) { setMineOnly(on); });
    bar->addWidget(m_mine);
    m_issue = new BCButton(QStringLiteral("Issue fine\u2026"), QStringLiteral("plus"), BCButton::Variant::primary,
                           BCButton::Size::small);
    m_issue->setObjectName(QStringLiteral("macFines-issue"));
    m_issue->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_issue, &QAbstractButton::clicked, this, [this] { issueFine(); });
    bar->addWidget(m_issue);
    outer->addWidget(toolbar);

    m_content = new QStackedWidget;
    outer->addWidget(m_content, 1);
    const QString prefix = QStringLiteral("macFines");
    // The order in which pages are added is their index, and apply selects them by number: 0
    // loading, 1 failed, 2 loaded. A page inserted between them would shift those numbers.
    m_content->addWidget(DesktopStatePages::centred(
        DesktopStatePages::loadingIndicator(QStringLiteral("Loading fines\u2026"), prefix)));
    m_failed = DesktopStatePages::failedState(QStringLiteral("Fines couldn\u2019t load"), prefix, [this] { retry(); });
    m_content->addWidget(DesktopStatePages::centred(m_failed, {}));

    // The fines beside the team's totals, or the totals below them where the pane is too
    // narrow for both; the cards stand side by side as far as they fit, else one above another.
    auto* loaded = new QWidget;
    m_loaded = loaded;
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, loaded);
    m_loadedRow = row;
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(20);
    auto* column = new QVBoxLayout;
    m_column = column;
    column->setSpacing(16);
    m_cards = new QWidget;
    m_cardGrid = new BCAdaptiveGridLayout(m_cards);
    m_cardGrid->setContentsMargins(0, 0, 0, 0);
    m_cardGrid->setColumnSpacing(16);
    m_cardGrid->setRowSpacing(16);
    column->addWidget(m_cards);
    m_actionLine = finesText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::danger);
    m_actionLine->setObjectName(QStringLiteral("macFines-actionError"));
    column->addWidget(m_actionLine);
    m_refreshLine = finesText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::warning);
    m_refreshLine->setObjectName(QStringLiteral("macFines-refreshError"));
    column->addWidget(m_refreshLine);
    m_tableArea = new QStackedWidget;
    m_table = new QTableWidget(0, 6);
    m_table->setObjectName(QStringLiteral("macFines-table"));
    m_table->setAccessibleName(QStringLiteral("Fines"));
    // The positions of these titles are used as bare numbers further on: in the table kit's
    // options, in the header's click handler, and in apply for the cells and the sort arrow.
    // Moving a column means changing all of them together.
    m_table->setHorizontalHeaderLabels({QStringLiteral("Issued"), QStringLiteral("Who"), QStringLiteral("Fine"),
                                        QStringLiteral("Note"), QStringLiteral("Amount"), QStringLiteral("Status")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    // Titles over their unit breakdown; the amount column as wide as its amounts.
    m_tableKit = BCDesktopTable::install(m_table, {.rowLines = 2,
                                                   .minimumRowHeight = 44,
                                                   .fitRowsToContents = true,
                                                   .contentColumns = {{4, 80}},
                                                   .columnWidths = {{0, 70}, {1, 150}, {2, 190}, {3, 110}, {5, 150}},
                                                   // The note and the fine's title wrap onto the row's second
                                                   // line where the table is narrow, so the status stays in view.
                                                   .wrapColumns = {3, 2},
                                                   // The date stays where the rest scrolls sideways.
                                                   .keptColumns = 1,
                                                   // Narrow, the fine, its note, its amount and
                                                   // its status stand under who it is for.
                                                   .narrowFolds = {{2, 1}, {3, 1}, {4, 1}, {5, 1}},
                                                   .sortColumn = 0,
                                                   .sortOrder = Qt::DescendingOrder});
    QHeaderView* header = m_table->horizontalHeader();
    // Fixed sections cannot be dragged by the user, so the widths of the date and the amount are
    // left to the code.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(4, QHeaderView::Fixed);
    // Issued, Fine and Amount can be sorted by. A click on Who, Note or Status changes no state,
    // yet Qt's header moves its arrow to the clicked section, so a render is requested and apply
    // puts the arrow back on the column that is sorted.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0)
            sortBy(desktopfines::SortKey::issuedAt);
        else if (section == 2)
            sortBy(desktopfines::SortKey::title);
        else if (section == 4)
            sortBy(desktopfines::SortKey::amount);
        else
            m_render.flush();
    });
    // The row's menu by the pointer, the Menu key or Shift+F10; Return edits the fine.
    BCRowMenuBinder::install(
        m_table,
        [this](const QModelIndex& index, QWidget*) -> QMenu* {
            // The row is traced to its fine by the id that apply stores in the first cell, not by
            // its position, as rows follow the current filter and sort order. A row without that
            // cell yields an empty id and so an empty menu.
            const QTableWidgetItem* first = m_table->item(index.row(), 0);
            return contextMenuFor(first ? first->data(Qt::UserRole).toString() : QString(), this);
        },
        QStringLiteral("Edit\u2026"));
    m_tableArea->addWidget(m_table);
    m_empty = new BCEmptyState(QString(), QString(), QStringLiteral("eurosign.circle"));
    m_empty->setObjectName(QStringLiteral("macFines-empty"));
    // The stack gives its page the table's whole height: the empty state sits in the middle of
    // it at its own height, or its lines would be spread apart.
    m_emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    // The two stretches share the spare height one to two: with 300 points to spare, 100 go above
    // the empty state and 200 below it.
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(2);
    m_tableArea->addWidget(m_emptyPage);
    // The table scrolls its rows and takes what room is left: at large text sizes the cards
    // above it keep their heights. It keeps room for a few rows, and the page scrolls down to
    // it where the cards leave less.
    // The rows as they stand, each as tall as its cells (narrow, with the lines folded under
    // the name), a row's height for each of the three not there.
    const auto keepRows = [this] {
        // Example: a header of 30, a frame of 1 on both sides and three rows of 44 give 30 + 2 +
        // 132 = 164. With a single row of 60 and a kit height of 44, the sum is 30 + 2 + 60 + 88 =
        // 180. The result is never taken below 120.
        int rows = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
        for (int row = 0; row < 3; ++row)
            rows += row < m_table->rowCount() ? m_table->rowHeight(row) : m_tableKit->rowHeight();
        if (m_tableArea->minimumHeight() != std::max(120, rows))
            m_tableArea->setMinimumHeight(std::max(120, rows));
    };
    keepRows();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, m_tableArea, keepRows);
    // Queued, so the heights are read once the current change to the rows is over and not in the
    // middle of it, when some rows may still have their old height.
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, m_tableArea, keepRows, Qt::QueuedConnection);
    column->addWidget(m_tableArea, 1);
    row->addLayout(column, 1);
    auto* side = new BCSideArea(nullptr);
    m_sideArea = side;
    side->setObjectName(QStringLiteral("macFines-side"));
    // 290 points, wider with the text (up to 400), so names and amounts keep their lines.
    side->setFixedWidth(int(std::min(BC::scaled(290), 400.0)));
    auto* sideBody = new QWidget;
    m_side = new QVBoxLayout(sideBody);
    // Room inside the scrolling column for a focused control's ring.
    const int ring = BC::focusRingReach + 1;
    m_side->setContentsMargins(ring, ring, ring, ring);
    side->setPage(sideBody);
    row->addWidget(side);
    // The measuring is put off to the next turn of the event loop, so that labels and layouts can
    // take up the new text size first. The view is the context object, so a call still waiting is
    // dropped if the view is destroyed.
    BCKit::onTypeSizeChanged(this, [this] {
        QMetaObject::invokeMethod(this, [this] { placeSide(); }, Qt::QueuedConnection);
    });
    // The page scrolls down where the window is too short for the cards and the table's rows.
    auto* page = new QScrollArea;
    page->setObjectName(QStringLiteral("macFines-page"));
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setFocusPolicy(Qt::NoFocus);
    page->viewport()->setAutoFillBackground(false);
    page->setWidget(loaded);
    loaded->setAutoFillBackground(false);
    m_content->addWidget(page);
    // Both widgets report through eventFilter when their contents ask for another size, which a
    // resize of the view itself would not reveal.
    m_cards->installEventFilter(this);
    sideBody->installEventFilter(this);

    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> {
        // Both loads are started before either is awaited, as a QCoro task runs from its creation,
        // so they overlap instead of queueing. The captured pointer is used before the first
        // co_await and not after it: captures live in the lambda object, whereas the two tasks
        // live in the coroutine's frame.
        QCoro::Task<void> board = s->loadFineBoard();
        QCoro::Task<void> catalog = s->loadFineCatalog();
        co_await std::move(board);
        co_await std::move(catalog);
    });
    // F5 reloads the fines wherever the focus is in the window: in the table, or still in the
    // sidebar that opened the section.
    BCRefresh::provide(this, [s] {
        // These loads capture the store and not the view, and the shared keeper holds them, so
        // they do not depend on this view staying open.
        desktopFinesTasks().keep(s->loadFineBoard());
        desktopFinesTasks().keep(s->loadFineCatalog());
    });
    // The first render comes last because apply uses nearly every widget made above without
    // checking for null.
    m_render.flush();
}

DesktopFinesView::~DesktopFinesView() = default;

// Assigning the value is all that is needed here: compute reads it at the next render, and the
// picker is brought into line by apply.
void DesktopFinesView::setOwedOnly(bool owedOnly) {
    m_owedOnly = owedOnly;
}

void DesktopFinesView::setMineOnly(bool mineOnly) {
    m_mineOnly = mineOnly;
}

// A second click on the leading column turns its direction; another column moves to the front,
// ascending, and the earlier keys stay behind it as tie-breakers. From issuedAt descending, a
// click on amount gives amount ascending, then issuedAt descending; one more click gives amount
// descending, then issuedAt descending.
void DesktopFinesView::sortBy(desktopfines::SortKey key) {
    QList<desktopfines::SortComparator> order = m_sortOrder.value();
    if (!order.isEmpty() && order.first().key == key) {
        order.first().ascending = !order.first().ascending;
    } else {
        // The key's older entry goes before the new one is added, so a key stands in the list at
        // most once and the list cannot grow with every click.
        order.removeIf([key](const desktopfines::SortComparator& c) { return c.key == key; });
        order.prepend(desktopfines::SortComparator{key, true});
    }
    m_sortOrder = order;
}

// Called before open() for each sheet and alert. From here the dialog owns itself and is deleted
// when it closes, so callers must not keep a plain pointer to it beyond that.
void DesktopFinesView::present(QWidget* dialog) {
    m_presented = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

void DesktopFinesView::issueFine() {
    auto* sheet = new IssueFineSheet(m_store, this);
    sheet->setMinimumSize(480, 600);
    present(sheet);
    // open() shows the sheet modal to its window and returns at once. Nothing after it may assume
    // that the user has finished.
    sheet->open();
}

void DesktopFinesView::editFine(const FineBoard::Fine& fine) {
    auto* sheet = new EditFineSheet(m_store, fine, this);
    sheet->setMinimumSize(440, 420);
    present(sheet);
    sheet->open();
}

// The buttons' handlers run long after this method has returned, so they hold the fine by value;
// the reference passed in may be gone by then.
void DesktopFinesView::confirmDelete(const FineBoard::Fine& fine) {
    AppStore* s = &m_store;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Delete this fine?"),
        QStringLiteral("It disappears from the board. To pardon a fine and keep it in the history, use Waive instead."),
        {{QStringLiteral("Delete"), BCAlert::Role::destructive,
          [this, s, fine] { run([s, fine]() -> QCoro::Task<void> { co_await s->deleteFine(fine); }); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("macFines-delete"));
    present(box);
    box->open();
}

void DesktopFinesView::confirmWaive(const FineBoard::Fine& fine) {
    AppStore* s = &m_store;
    auto* reason = new QLineEdit;
    reason->setObjectName(QStringLiteral("macFines-waiveReason"));
    reason->setPlaceholderText(QStringLiteral("Reason (optional)"));
    // The field belongs to the message box and may be deleted with it. The guarded pointer turns
    // null in that case, and the fine is then waived with an empty reason.
    QPointer<QLineEdit> field(reason);
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Waive this fine?"),
        QStringLiteral("It stays on the board as waived and no longer counts as owed. You can reopen it later."),
        {{QStringLiteral("Waive"), BCAlert::Role::confirm,
          [this, s, fine, field] {
              // The text is copied out before the operation starts, since the operation may still
              // be waiting on the store after the box and its field are gone.
              const QString typed = field ? field->text() : QString();
              run([s, fine, typed]() -> QCoro::Task<void> { co_await s->waiveFine(fine, typed); });
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("macFines-waive"));
    // A QMessageBox lays itself out in a grid, so the field goes into a new last row across all
    // its columns. With any other layout it is merely made a child of the box. Either way the box
    // becomes its parent and deletes it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addWidget(reason, grid->rowCount(), 0, 1, grid->columnCount());
    else
        reason->setParent(box);
    present(box);
    box->open();
}

// Returns a menu in every case, never null: it is empty for someone who is not a coach, without a
// board, for an id the board no longer has and for a fine that offers no actions. The status is
// looked up in the store's current board, not in what the table last drew.
QMenu* DesktopFinesView::contextMenuFor(const QString& fineID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("macFines-menu"));
    const std::optional<FineBoard> board = m_store.fineBoard();
    if (!m_store.isCoach() || fineID.isEmpty() || !board)
        return menu;
    const auto found = std::find_if(board->fines.cbegin(), board->fines.cend(),
                                    [&](const FineBoard::Fine& f) { return f.id == fineID; });
    if (found == board->fines.cend())
        return menu;
    // A copy, because the board is local to this call and the actions are triggered after it ends.
    const FineBoard::Fine fine = *found;
    AppStore* s = &m_store;
    for (const QString& item : desktopfines::menuItems(fine.status)) {
        if (item == u"-") {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item);
        // "Mark as paid" and "Reopen" act at once. The entries ending in an ellipsis open a sheet
        // or an alert first, and nothing is changed until that is confirmed.
        if (item == u"Mark as paid")
            connect(action, &QAction::triggered, this,
                    [this, s, fine] { run([s, fine]() -> QCoro::Task<void> { co_await s->markFinePaid(fine); }); });
        else if (item == u"Reopen")
            connect(action, &QAction::triggered, this,
                    [this, s, fine] { run([s, fine]() -> QCoro::Task<void> { co_await s->reopenFine(fine); }); });
        else if (item == u"Edit\u2026")
            connect(action, &QAction::triggered, this, [this, fine] { editFine(fine); });
        else if (item == u"Waive\u2026")
            connect(action, &QAction::triggered, this, [this, fine] { confirmWaive(fine); });
        else if (item == u"Delete\u2026")
            connect(action, &QAction::triggered, this, [this, fine] { confirmDelete(fine); });
    }
    return menu;
}

// Loading the board is enough here, because compute shows the failure page on account of the board
// alone; the catalog plays no part in it.
void DesktopFinesView::retry() {
    desktopFinesTasks().keep(m_store.loadFineBoard());
}

// Every change started from a menu or an alert passes through here. The previous failure is
// cleared first, so an old message does not stand beside the new attempt, and the shared keeper
// holds the task independently of this view.
void DesktopFinesView::run(std::function<QCoro::Task<void>()> operation) {
    m_actionError = std::nullopt;
    desktopFinesTasks().keep(runOperation(QPointer<DesktopFinesView>(this), std::move(operation)));
}

// Static, with both parameters by value, because the view may be destroyed during the wait. The
// coroutine's frame keeps the operation alive, and with it the store pointer and the fine its
// lambda captured, which the inner coroutine still uses after it suspends.
QCoro::Task<void> DesktopFinesView::runOperation(QPointer<DesktopFinesView> self,
                                                 std::function<QCoro::Task<void>()> operation) {
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    // The view is checked after the wait, as it may have gone in the meantime; the failure is then
    // dropped. A cancelled operation is no failure to the user and shows no message.
    if (failure && self && !storesupport::isCancelled(failure))
        self->m_actionError = APIError::userMessage(failure);
}

// Draws one Model. The toolbar is updated in every state, but loading and failure return early and
// leave the loaded page as it was last filled. Cards, rows and side lines are replaced, not
// updated, so nothing outside may hold on to one of those widgets between renders.
void DesktopFinesView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.coach ? QStringLiteral("Issue, settle and waive the team\u2019s fines")
                                                  : QStringLiteral("Pay the treasurer; your coach marks fines as paid"));
    // A choice made on the picker is drawn there already, its thumb still gliding.
    if (m_show->selection().toBool() != m_owedOnly.value())
        m_show->setSelection(m_owedOnly.value());
    // setChecked emits toggled when the value really changes. That leads back to setMineOnly with
    // the value the state already has, so the loop ends there.
    m_mine->setChecked(m_mineOnly.value());
    m_issue->setVisible(model.coach);
    switch (model.content) {
    case Content::loading:
        m_content->setCurrentIndex(0);
        return;
    case Content::failed:
        m_failed->messageLabel()->setText(model.error);
        m_failed->messageLabel()->setVisible(true);
        m_content->setCurrentIndex(1);
        return;
    case Content::loaded:
        m_content->setCurrentIndex(2);
        break;
    }
    // Safe to dereference because compute sets the board whenever it sets the content to loaded.
    // Anything else that builds a loaded Model must do the same.
    const FineBoard& board = *model.board;
    // Taking an item out of a layout hands over the item but does not delete its widget, so both
    // are deleted; otherwise the old cards would stay on screen under the new ones.
    QLayout* cards = m_cardGrid;
    while (QLayoutItem* item = cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Amounts are whole cents, so 1 is the smallest debt; zero or less reads as settled. The
    // amount comes from board.viewer, while the count in the caption comes from the viewer's entry
    // among the members.
    const qint64 own = board.viewer.openCents;
    cards->addWidget(finesCard(QStringLiteral("macFines-card-own"),
                               own >= 1 ? QStringLiteral("You owe") : QStringLiteral("You\u2019re all settled"),
                               currencyText(own, board.currency), own >= 1 ? BC::Colors::danger : BC::Colors::success,
                               desktopfines::openCaption(model.summary.viewerOpenCount)));
    cards->addWidget(finesCard(QStringLiteral("macFines-card-open"), QStringLiteral("Open across the team"),
                               currencyText(model.summary.openCents, board.currency), BC::Desktop::Colors::text,
                               QStringLiteral("Still to collect")));
    cards->addWidget(finesCard(QStringLiteral("macFines-card-collected"), QStringLiteral("Collected"),
                               currencyText(model.summary.collectedCents, board.currency), BC::Desktop::Colors::text,
                               QStringLiteral("Paid fines")));
    // The cards have just been replaced, so the column width has to be measured again from their
    // new texts.
    fitCards();
    m_actionLine->setText(model.actionError ? QStringLiteral("\u26a0 ") + *model.actionError : QString());
    m_actionLine->setVisible(model.actionError.has_value());
    m_refreshLine->setText(model.refreshError ? QStringLiteral("\u26a0 Fines couldn\u2019t refresh: ") + *model.refreshError
                                              : QString());
    m_refreshLine->setVisible(model.refreshError.has_value());

    if (model.fines.isEmpty()) {
        m_empty->titleLabel()->setText(model.owedOnly ? QStringLiteral("Nothing is open") : QStringLiteral("No fines yet"));
        m_empty->messageLabel()->setText(model.owedOnly ? QStringLiteral("Every fine is paid or waived.")
                                                        : QStringLiteral("Fines your coach issues appear here."));
        m_empty->messageLabel()->setVisible(true);
        m_tableArea->setCurrentWidget(m_emptyPage);
    } else {
        m_tableArea->setCurrentWidget(m_table);
    }
    // This guard lasts until the end of apply and so spans the refilling of the rows, the sort
    // arrow and the side panel. It needs its name: an unnamed temporary would be destroyed on this
    // same line, before the first row is set.
    const BCDesktopTable::Reload keep(m_tableKit);
    // Surplus rows are dropped with their contents. In the rows that stay, setItem and
    // setCellWidget delete what stood in the cell before, so nothing has to be cleared by hand.
    m_table->setRowCount(int(model.fines.size()));
    for (int i = 0; i < model.fines.size(); ++i) {
        const FineBoard::Fine& fine = model.fines.at(i);
        auto* issued = new QTableWidgetItem(finesIssuedDay(fine.issuedAt));
        // The id that the row menu reads back to find the fine. It must stay on the first column's
        // item.
        issued->setData(Qt::UserRole, fine.id);
        m_table->setItem(i, 0, issued);
        auto* who = new QWidget;
        auto* whoRow = new QHBoxLayout(who);
        whoRow->setContentsMargins(4, 0, 4, 0);
        whoRow->setSpacing(8);
        const QString name = desktopfines::displayName(board.nameOf(fine.issuedTo));
        whoRow->addWidget(new BCAvatar(name, std::nullopt, BCAvatar::Size::xs, false));
        whoRow->addWidget(finesText(name, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text), 1);
        m_table->setCellWidget(i, 1, who);
        auto* title = new QWidget;
        auto* titleLines = new QVBoxLayout(title);
        titleLines->setContentsMargins(4, 0, 4, 0);
        titleLines->setSpacing(0);
        titleLines->addWidget(finesText(fine.title, [] {
            QFont f = BC::Typography::body();
            f.setWeight(QFont::Medium);
            return f;
        }, BC::Desktop::Colors::text));
        if (const std::optional<QString> units = unitBreakdown(fine))
            titleLines->addWidget(finesText(*units, [] { return BC::Typography::caption(); },
                                            BC::Desktop::Colors::textSecondary));
        // What the widgets show, for a table that draws it where they do not stand (narrow).
        auto* titleItem = new QTableWidgetItem;
        titleItem->setData(Qt::AccessibleTextRole, fine.title);
        m_table->setItem(i, 2, titleItem);
        m_table->setCellWidget(i, 2, title);
        auto* note = new QTableWidgetItem(fine.reason.value_or(QString()));
        BCDesktopTable::setForeground(note, BC::Desktop::Colors::textSecondary, m_table);
        m_table->setItem(i, 3, note);
        auto* amount = new QTableWidgetItem(currencyText(fine.amountCents, fine.currency));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 4, amount);
        auto* status = new FineStatusBadge(fine);
        auto* statusItem = new QTableWidgetItem;
        statusItem->setData(Qt::AccessibleTextRole, status->title());
        m_table->setItem(i, 5, statusItem);
        m_table->setCellWidget(i, 5, status);
    }
    // value(0) gives a default comparator for an empty list, where first() would be invalid. The
    // mapping below reverses the header's click handler, with amount as the remaining case, so a
    // new sort key needs an entry in both places and in the switch of shownFines.
    const desktopfines::SortComparator first = m_sortOrder.value().value(0);
    m_table->horizontalHeader()->setSortIndicator(first.key == desktopfines::SortKey::issuedAt ? 0
                                                  : first.key == desktopfines::SortKey::title  ? 2
                                                                                               : 4,
                                                  first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);

    // Spacers and the final stretch are taken out here too. They have no widget, and deleting a
    // null pointer does nothing.
    while (QLayoutItem* item = m_side->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_side->addWidget(finesText(QStringLiteral("Team totals"), [] { return BC::Typography::headline(); },
                                BC::Desktop::Colors::text));
    if (board.members.isEmpty())
        m_side->addWidget(finesText(QStringLiteral("No fines yet."), [] { return BC::Typography::body(); },
                                    BC::Desktop::Colors::textSecondary));
    for (const FineBoard::MemberTotal& member : board.members) {
        // A member with nothing open and nothing paid gets no line. One with 0 cents open and 500
        // paid stays, listed as "All settled".
        if (member.openCents <= 0 && member.paidCents <= 0)
            continue;
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("macFines-total-") + member.userId);
        QBoxLayout* layout = finesSideLine(line);
        auto* labels = new QVBoxLayout;
        labels->setSpacing(0);
        labels->addWidget(finesSideTitle(desktopfines::displayName(member.name)));
        labels->addWidget(finesText(member.openCount != 0 ? QString::number(member.openCount) + QStringLiteral(" open")
                                                          : QStringLiteral("All settled"),
                                    [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary));
        layout->addLayout(labels, 1);
        // An amount below one cent is drawn in the secondary colour, so the members who still owe
        // stand out.
        layout->addWidget(finesAmount(currencyText(member.openCents, board.currency),
                                      member.openCents < 1 ? BC::Desktop::Colors::textSecondary : BC::Desktop::Colors::text));
        m_side->addWidget(line);
    }
    m_side->addSpacing(16);
    m_side->addWidget(finesText(QStringLiteral("Catalog"), [] { return BC::Typography::headline(); },
                                BC::Desktop::Colors::text));
    for (const FineCatalogItem& item : model.catalog) {
        auto* line = new QWidget;
        QBoxLayout* layout = finesSideLine(line);
        layout->addWidget(finesSideTitle(item.title), 1);
        // A unit label follows the price: an item charged per call ends in " / call", while an
        // item without a unit shows the amount alone.
        QString price = currencyText(item.defaultAmountCents, QStringLiteral("EUR"));
        if (item.unitLabel)
            price += QStringLiteral(" / ") + *item.unitLabel;
        layout->addWidget(finesAmount(price, BC::Desktop::Colors::textSecondary));
        m_side->addWidget(line);
    }
    // Coaches and members get the same button under different names. Opening the catalog is left
    // to whoever receives the signal. The button is made anew at each render, and its connection
    // goes with the old one.
    auto* catalog = new BCButton(model.coach ? QStringLiteral("Manage catalog\u2026") : QStringLiteral("Open catalog"),
                                 QString(), BCButton::Variant::secondary, BCButton::Size::small);
    catalog->setObjectName(QStringLiteral("macFines-catalog"));
    catalog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(catalog, &QAbstractButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("fineCatalog"), QString()); });
    m_side->addWidget(catalog, 0, Qt::AlignLeft);
    m_side->addWidget(finesText(model.coach ? QStringLiteral("Fines you can issue to the team.")
                                            : QStringLiteral("Your coach sets the catalog."),
                                [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary));
    // Takes up the height left over, so the lines stay together at the top instead of spreading
    // over the panel.
    m_side->addStretch(1);
}

// The layout's direction is itself the record of where the panel stands; there is no second flag
// that could disagree with it.
bool DesktopFinesView::isSideBeside() const {
    return m_loadedRow->direction() == QBoxLayout::LeftToRight;
}

void DesktopFinesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSide();
}

// Called after the cards are rebuilt and whenever they ask for a new layout. It measures minimum
// size hints, not present widths, so the result does not depend on how the cards stand at the
// moment.
void DesktopFinesView::fitCards() {
    // Columns as wide as the widest card needs at the text size.
    int cardWidth = 0;
    for (int i = 0; i < m_cardGrid->count(); ++i)
        if (QWidget* card = m_cardGrid->itemAt(i)->widget())
            cardWidth = std::max(cardWidth, card->minimumSizeHint().width());
    // Set just when it differs: this method also answers layout requests, and a new column width
    // can bring about another one.
    if (cardWidth != int(m_cardGrid->minimumColumnWidth()))
        m_cardGrid->setMinimumColumnWidth(cardWidth);
}

// Watches without consuming: every event goes on to the base class, so the watched widgets still
// handle their own layout requests.
bool DesktopFinesView::eventFilter(QObject* watched, QEvent* event) {
    // The cards or the totals ask another width (their texts grew, they were rebuilt).
    if (event->type() == QEvent::LayoutRequest && watched == m_cards)
        fitCards();
    // Comes after fitCards, because the cards' column width enters the minimum width of the column
    // that placeSide measures.
    if (event->type() == QEvent::LayoutRequest && (watched == m_cards || watched == m_sideArea->widget()))
        placeSide();
    return QWidget::eventFilter(watched, event);
}

// Chooses between two arrangements by width. With margins of 20 on each side, a gap of 20, a
// column of at least 500, a table needing 600 and a panel of 290, the page asks for at least 500 +
// 40 = 540. Side by side needs 600 + 20 + 290 + 40 = 950: at 950 the panel stands beside, at 949
// below.
void DesktopFinesView::placeSide() {
    // The page asks only what the wider of the two needs, the least it asks stacked, so the
    // view can be laid out narrower than both side by side, and then stacks them.
    const QMargins margins = m_loadedRow->contentsMargins();
    const int column = m_column->minimumSize().width();
    // The same formula as in the constructor, taken again at the present text size. If the text
    // scale were 1.2 it would give 348; at 1.5 the 435 would be capped at 400.
    const int side = int(std::min(BC::scaled(290), 400.0));
    // The panel's contents may need more than its nominal width, for instance for a long amount on
    // one line. The larger of the two counts in both sums.
    const int sideLeast = std::max(side, m_sideArea->widget()->minimumSizeHint().width());
    const int least = std::max(column, sideLeast) + margins.left() + margins.right();
    if (m_loaded->minimumWidth() != least)
        m_loaded->setMinimumWidth(least);
    // The totals stand beside only where the table keeps its amounts and statuses in view
    // there: below, they leave the table the page's width before any of its columns scrolls away.
    const int tableLeast = std::max(column, m_tableKit->figuresWidth());
    const bool beside = width() >= tableLeast + m_loadedRow->spacing() + sideLeast + margins.left() + margins.right();
    // Both the row's direction and the panel's own mode must already match before the work is
    // skipped. Leaving here when nothing changes matters, as this method runs on every resize and
    // on layout requests that a rearrangement can itself cause.
    if (beside == isSideBeside() && m_sideArea->isBelow() == !beside) {
        // Beside, its width follows the text size as it changes.
        if (beside && (m_sideArea->minimumWidth() != side || m_sideArea->maximumWidth() != side))
            m_sideArea->setFixedWidth(side);
        return;
    }
    // Direction and panel mode are changed together, so the check above finds them in agreement
    // next time.
    m_loadedRow->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_sideArea->setBelow(!beside);
    if (beside) {
        m_sideArea->setFixedWidth(side);
    } else {
        // A fixed width is a minimum and a maximum in one, so both have to be released. With
        // either left in place, the panel below the table would keep its old limit instead of
        // following the page's width.
        m_sideArea->setMinimumWidth(0);
        m_sideArea->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
