/*
 * Lists the active team's video reviews in a table and lets the user open, start and delete them.
 * Results of requests go into observable properties; m_render gathers these with the clock into a
 * Model, and apply redraws the table or the empty page from it. Loading runs as the view's own
 * named task, while starting and deleting run in a keeper that outlives the view, so after a wait
 * each coroutine checks that the view still exists before touching it. Opening a review only emits
 * a signal, and whoever listens does the navigation.
 */
#include "video/review/ui/DesktopVideoReviewsView.h"

#include "account/DevicesView.h"
#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "scouting/services/ScoutRequests.h"
#include "store/AppStore.h"
#include "video/VideoReviewRequests.h"
#include "video/review/ui/VideoReviewStart.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Only the title cell in column 0 carries the review's ID. Code that starts from another cell or a
// row number goes back to column 0 to read it.
constexpr int kReviewsIDRole = Qt::UserRole + 1;

// Holds the create and delete requests chosen from menus and the alert. As a function static it
// lives until the program ends, so closing the view doesn't destroy a request that is still
// running.
TaskKeeper& reviewsListTasks() {
    static TaskKeeper keeper;
    return keeper;
}

} // namespace

QString DesktopVideoReviewsView::changedText(const QDateTime& date, const QDateTime& now) {
    return DeviceText::relative(date, now);
}

QString DesktopVideoReviewsView::matchEntry(const ScoutedMatch& match) {
    return match.title + QStringLiteral(" \u00b7 ") + dayMonthText(match.date);
}

// m_render is declared last in the class, so the properties and the clock its first lambda reads
// are already built, and it is destroyed before they are. The second lambda needs the table and
// the stack, which the body below creates, so no render may run before the body is done.
DesktopVideoReviewsView::DesktopVideoReviewsView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] {
          return Model{m_reviews.value(), m_matches.value(), m_loaded.value(), m_failure.value(), now()};
      }, [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macVideoReviews"));
    setWindowTitle(QStringLiteral("Video reviews"));
    setProperty("navigationTitle", QStringLiteral("Video reviews"));
    setProperty("navigationSubtitle", QStringLiteral("Prepare Rallies and Touches to watch with the team"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 8);
    // The subtitle is the window's, which the stack shows under the title.
    bar->addStretch(1);
    // The screen's creating button, drawn as every screen's is; it opens the matches to start
    // from under it.
    m_new = new BCButton(QStringLiteral("New Video Review"), QStringLiteral("plus"), BCButton::Variant::primary,
                         BCButton::Size::small, false, false, {}, this);
    m_new->setObjectName(QStringLiteral("videoReviewNew"));
    m_new->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_newMenu = new QMenu(m_new);
    // The entries are rebuilt at each opening, so they show the matches loaded by then and need no
    // update when a load finishes.
    connect(m_newMenu, &QMenu::aboutToShow, this, [this] { newReviewMenu(); });
    BCMenuOpener::opensMenu(m_new, m_newMenu);
    bar->addWidget(m_new);
    outer->addLayout(bar);

    m_states = new QStackedWidget(this);
    m_table = new QTableWidget(0, 4, m_states);
    m_table->setObjectName(QStringLiteral("videoReviewsTable"));
    m_table->setAccessibleName(QStringLiteral("Video reviews"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Matches"), QStringLiteral("Filters"), QStringLiteral("Changed")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The title takes what the counts and the date leave, and wraps in it.
    BCDesktopTable::install(m_table, {.fitRowsToContents = true,
                                      .columnWidths = {{1, 70}, {2, 60}, {3, 140}},
                                      .keptColumns = 1,
                                      // Narrow, the counts and the date stand under the title.
                                      .narrowFolds = {{1, 0}, {2, 0}, {3, 0}},
                                      .idRole = kReviewsIDRole});
    // Fixed keeps the user from dragging the two count columns, which stay at the 70 and 60 given
    // above.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    // The menu gets the review's ID, not its row: a reload can move the review to another row
    // while the menu is open.
    BCRowMenuBinder::install(m_table, [this](const QModelIndex& index, QWidget*) {
        return contextMenu(m_table->item(index.row(), 0)->data(kReviewsIDRole).toString());
    });
    // Double-click or Return opens; a single click only selects.
    connect(m_table, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) {
        // The activated item may be in any column, so the ID is read from the title cell of the
        // same row.
        open(m_table->item(item->row(), 0)->data(kReviewsIDRole).toString());
    });
    m_states->addWidget(m_table);
    m_empty = new BCEmptyState(QStringLiteral("No Video Reviews yet"), QString(),
                               QStringLiteral("play.rectangle.on.rectangle"), nullptr, m_states);
    m_empty->setObjectName(QStringLiteral("videoReviewsEmpty"));
    m_states->addWidget(m_empty);
    outer->addWidget(m_states, 1);

    // Refresh restarts the task under this same name, so the two strings must stay equal.
    m_tasks->task(QStringLiteral("load"), [this](CancellationToken) { return load(); });
    // The window's Refresh: the reviews and the scouted matches again.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
}

DesktopVideoReviewsView::~DesktopVideoReviewsView() = default;

// A selected row yields one item per cell, all in the same row since only one row can be selected;
// the first is enough to find the title cell. Empty when nothing is selected.
std::optional<QString> DesktopVideoReviewsView::selection() const {
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return m_table->item(items.first()->row(), 0)->data(kReviewsIDRole).toString();
}

// Fetches reviews and matches together and publishes both or neither. Without an active team it
// returns with m_loaded still as it was, so a first load leaves the plain table rather than the
// empty page.
QCoro::Task<void> DesktopVideoReviewsView::load() {
    const std::optional<Team> team = m_store.activeTeam();
    if (!team)
        co_return;
    // The view may be destroyed while the requests run. Until self is checked below, the code
    // after the waits uses only locals.
    const QPointer<DesktopVideoReviewsView> self(this);
    MobileAPI* api = &m_store.api();
    const QString teamID = team->id;
    // Both requests run at once; the load waits for both before it changes anything.
    auto reviews = VideoReviewRequests::videoReviews(api, teamID);
    auto matches = ScoutRequests::scoutedMatches(api, teamID);
    std::exception_ptr error;
    QList<VideoReviewSummary> loadedReviews;
    APIContracts::ScoutedMatches loadedMatches;
    // Each wait has its own try, so a failure of the reviews doesn't skip the wait for the
    // matches. The first error is the one reported: if both fail, the user reads the reviews'
    // message.
    try {
        loadedReviews = co_await std::move(reviews);
    } catch (...) {
        error = std::current_exception();
    }
    try {
        loadedMatches = co_await std::move(matches);
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        // A cancelled load, such as one replaced by a restart, is no failure to show; lists,
        // message and m_loaded stay as they were.
        if (isCancellation(error))
            co_return;
        m_store.handleSessionExpiry(error);
        m_failure = APIError::userMessage(error);
        // A failed load counts as loaded too, because apply shows the empty page, which carries
        // the failure text, only once m_loaded is set. Lists from an earlier load are kept.
        m_loaded = true;
        co_return;
    }
    // Lives to the end of the function, so the four writes reach observers as one change. Without
    // it a render could see the new reviews beside the old failure or matches.
    const ReviewUpdateGroup group;
    m_reviews = loadedReviews;
    m_matches = loadedMatches.matches;
    m_failure = std::nullopt;
    m_loaded = true;
}

void DesktopVideoReviewsView::open(const QString& reviewID) {
    emit destinationRequested(QStringLiteral("videoReview"), reviewID);
}

// Takes the match by value: the coroutine runs on after the menu entry that started it has been
// cleared, and the copy lives in its own frame.
QCoro::Task<void> DesktopVideoReviewsView::start(ScoutedMatch match) {
    const QPointer<DesktopVideoReviewsView> self(this);
    try {
        const VideoReview created = co_await VideoReviewStart::create(match.id, match.title, &m_store);
        // If the view was closed meanwhile, the review still exists on the server, but nothing is
        // opened.
        if (self)
            self->open(created.id);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || isCancellation(error))
            co_return;
        m_store.handleSessionExpiry(error);
        m_failure = VideoReviewStart::failureText(error);
        // Starting can fail before the first load has ended; without this the empty page and its
        // failure text would wait for that load.
        m_loaded = true;
    }
}

// The row goes only after the server has confirmed the deletion; on an error the list stays whole.
QCoro::Task<void> DesktopVideoReviewsView::deleteReview(VideoReviewSummary review) {
    const QPointer<DesktopVideoReviewsView> self(this);
    try {
        co_await VideoReviewRequests::deleteVideoReview(&m_store.api(), review.id);
        if (!self)
            co_return;
        // The list is read after the wait, not before it. If A and B were listed, A is being
        // deleted and a refresh brings in C meanwhile, the result is B and C; an earlier copy
        // would have lost C.
        QList<VideoReviewSummary> kept = m_reviews.value();
        kept.removeIf([&](const VideoReviewSummary& r) { return r.id == review.id; });
        m_reviews = kept;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || isCancellation(error))
            co_return;
        m_store.handleSessionExpiry(error);
        m_failure = APIError::userMessage(error);
    }
}

QAbstractButton* DesktopVideoReviewsView::newReviewButton() const {
    return m_new;
}

// Refills the one menu that belongs to the button and returns it. Clearing deletes the old
// entries, so a pointer to an entry mustn't be kept across calls.
QMenu* DesktopVideoReviewsView::newReviewMenu() {
    QMenu* menu = m_newMenu;
    menu->clear();
    const QList<ScoutedMatch> matches = m_matches.value();
    if (matches.isEmpty()) {
        QAction* none = menu->addAction(QStringLiteral("No scouted matches yet"));
        // Disabled, since it only tells why there is nothing to choose.
        none->setEnabled(false);
    }
    for (const ScoutedMatch& match : matches) {
        QAction* entry = menu->addAction(matchEntry(match));
        entry->setObjectName(QStringLiteral("videoReviewStartMatch-") + match.id);
        // The entry holds its own copy of the match, because the list it came from is a local of
        // this method.
        connect(entry, &QAction::triggered, this, [this, match] { reviewsListTasks().keep(start(match)); });
    }
    return menu;
}

// Makes a new menu for each request, which deletes itself on closing. An ID that is no longer in
// the list gives a menu without entries.
QMenu* DesktopVideoReviewsView::contextMenu(const QString& reviewID) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const VideoReviewSummary& review : m_reviews.value())
        if (review.id == reviewID) {
            connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, this, [this, reviewID] { open(reviewID); });
            connect(menu->addAction(QStringLiteral("Delete…")), &QAction::triggered, this,
                    [this, review] { askToDelete(review); });
            break;
        }
    return menu;
}

// Returns at once: open() doesn't block, so the answer arrives through the button's action and the
// finished signal.
void DesktopVideoReviewsView::askToDelete(const VideoReviewSummary& review) {
    m_deleting = review;
    QPointer<DesktopVideoReviewsView> self(this);
    QMessageBox* alert = BCAlert::make(
        this, QStringLiteral("Delete this Video Review?"), QStringLiteral("Its filters, pins and notes are removed. The Match Scouts stay."),
        {BCAlert::Button{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         // The dialog closes (and forgets `m_deleting`) before the button's own action runs.
         BCAlert::Button{QStringLiteral("Delete Video Review"), BCAlert::Role::destructive, [self, review] {
                             if (self)
                                 reviewsListTasks().keep(self->deleteReview(review));
                         }}});
    alert->setObjectName(QStringLiteral("videoReviewDelete"));
    // Runs however the dialog ends, by either button or by being dismissed, so m_deleting is set
    // only while the question is open.
    connect(alert, &QDialog::finished, this, [this] { m_deleting.reset(); });
    m_alert = alert;
    alert->open();
}

void DesktopVideoReviewsView::apply(const Model& model) {
    // Read before the rows are rewritten, as the ID is taken from the old title cells.
    const std::optional<QString> selected = selection();
    // Stays alive until apply returns, so the refill and the selecting of the row both happen
    // under it.
    const BCDesktopTable::Reload keep(BCDesktopTable::of(m_table));
    m_table->setRowCount(int(model.reviews.size()));
    for (int row = 0; row < model.reviews.size(); ++row) {
        const VideoReviewSummary& review = model.reviews.at(row);
        auto* title = new QTableWidgetItem(review.title);
        title->setData(kReviewsIDRole, review.id);
        QFont medium = title->font();
        medium.setWeight(QFont::Medium);
        title->setFont(medium);
        // The table owns its items, and setting one deletes the item that was in that cell. Item
        // pointers from before a render are therefore invalid after it.
        m_table->setItem(row, 0, title);
        auto* count = new QTableWidgetItem(QLocale().toString(review.scoutIds.size()));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, count);
        auto* filters = new QTableWidgetItem(QLocale().toString(review.filterCount));
        filters->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 2, filters);
        // All rows use the one time in the model, so two reviews changed at the same moment can't
        // get different texts.
        auto* changed = new QTableWidgetItem(changedText(review.updatedAt, model.now));
        // At the trailing edge as the counts before it are: a heading that starts where the
        // count's ends ran on from it ("Filters Changed").
        changed->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BCDesktopTable::setForeground(changed, BC::Desktop::Colors::textSecondary, m_table);
        m_table->setItem(row, 3, changed);
        // Found by ID, so the selection follows its review: if a new review pushes it from row 2
        // to row 3, row 3 is selected. A review that is gone is simply not selected again.
        if (selected && *selected == review.id)
            m_table->selectRow(row);
    }
    // An empty list before the first load isn't yet an answer, so the table stays. Loaded with 0
    // reviews shows the empty page; loaded with 3 shows the table, even if a failure is set.
    const bool empty = model.loaded && model.reviews.isEmpty();
    if (empty && m_empty->messageLabel())
        m_empty->messageLabel()->setText(model.failure.value_or(QStringLiteral(
            "Start one from a scouted match: filter its Rallies and Touches by skill, Quality and player, then watch "
            "them with the team.")));
    // The cast gives both branches one type; the two widget classes have no common pointer type
    // the compiler would choose itself.
    m_states->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_table);
}
