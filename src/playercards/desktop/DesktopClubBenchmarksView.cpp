/*
 * Shows an editable table of a club's benchmarks with a search field, a legend and an inspector
 * beside it. Data comes in through the benchmark store and the app store; their change signals are
 * gathered into one deferred refresh, which picks a page, rebuilds the matrix from the current
 * list and search text, then brings highlight, legend and inspector into line. The stored
 * selection is only a wish: clicks and keys write it, while readers ask for the position that
 * still exists in the filtered matrix. Writes run as coroutines that may outlast the screen and
 * report a failure only while it lives.
 */
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "base/OneLineText.h"
#include "design/BCRefusal.h"
#include "design/BCCharacterLimit.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/ClubBenchmarkText.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/desktop/DesktopAddClubBenchmarkSheet.h"
#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "playercards/desktop/DesktopClubBenchmarkMatrix.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

using ClubBenchmarks::Group;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::Move;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;

namespace {

// The legend's override dot, in the warning colour of the scheme it is shown in: a style sheet
// fixed the colour of the appearance it was built in.
class ClubBenchmarksViewDot : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The brush colour is looked up at each paint, so a change of scheme takes effect with the
    // next repaint. The ellipse fills the whole widget, whose fixed size the constructor sets.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BCKit::color(this, BC::Colors::warning));
        painter.drawEllipse(QRectF(rect()));
    }
};


// One keeper for the whole process, made at the first call and shared by every instance of the
// screen. Retries, the club reload and the writes go here rather than into m_tasks, which belongs
// to the view.
TaskKeeper& clubBenchmarksTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A wrapping label whose font follows the text size: `font` is asked again at each change.
BCTextLabel* clubBenchmarksText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    // Plain text keeps Qt from guessing at rich text, so a name with angle brackets in it shows as
    // typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The toolbar's kit buttons: a creating action in the small primary look of every screen's
// "New event", the inspector's toggle in the kit's plain toolbar look.
BCButton* clubBenchmarksButton(const QString& title, const QString& name, BCButton::Variant variant,
                               const QString& symbol) {
    auto* button = new BCButton(title, symbol, variant, BCButton::Size::small);
    button->setObjectName(name);
    return button;
}

// The screen's loads: the club groups, then the active team's catalogue. The store is
// held here, so the loads may end after the screen is gone without touching it.
QCoro::Task<void> loadClubBenchmarks(std::shared_ptr<ClubBenchmarkStore> benchmarks,
                                     QPointer<AppStore> central, CancellationToken token) {
    // The parameters are held by value in the coroutine's frame, so the shared pointer keeps the
    // store alive across both waits. After the first one the token and the app store are checked
    // again, since either may have changed meanwhile.
    co_await benchmarks->load();
    if (token.isCancelled() || !central)
        co_return;
    // The team is read only now, so the catalogue is that of the team active once the groups are
    // in. With no active team the catalogue is left alone and the groups still show.
    const auto team = central->activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    co_await benchmarks->loadCatalog(teamID);
}

// Does nothing when a club is already held, so a repeated appearance costs no second request. The
// window's Refresh calls loadClub itself for that reason.
QCoro::Task<void> loadClubRights(QPointer<AppStore> central) {
    if (central && !central->club())
        co_await central->loadClub();
}

// Takes the shared pointer by value so that the store outlives the wait even if the view is
// destroyed. It loads the groups only, not the catalogue.
QCoro::Task<void> reloadClubBenchmarks(std::shared_ptr<ClubBenchmarkStore> benchmarks) {
    co_await benchmarks->load();
}

// Equal stretches above and below keep the widget in the middle. The page has no parent until the
// stack takes it.
QWidget* centredPage(QWidget* inner) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(inner, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

// The order matters: the store and all widgets must exist before the closing refresh(), which
// reads the store and writes to the buttons, pages, matrix, legend and inspector column.
DesktopClubBenchmarksView::DesktopClubBenchmarksView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("clubBenchmarksView"));
    setProperty("navigationTitle", tr("Club benchmarks"));
    setWindowTitle(tr("Club benchmarks"));
    // Captured in place of `this` by callbacks and tasks that can outlive the view. It turns null
    // when the app store is destroyed, hence the check before each use.
    QPointer<AppStore> central(&m_store);
    m_benchmarks = std::make_shared<ClubBenchmarkStore>(&m_store.api(), [central](std::exception_ptr error) {
        // An expired session returns to sign-in; the store shows every other failure.
        if (central)
            central->handleSessionExpiry(error);
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* toolbar = new QWidget(this);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(20, 8, 20, 8);
    // The subtitle is the window's, which the stack shows under the title.
    row->addStretch(1);
    // The tools wrap onto a second line where the pane is narrower than they are (a large
    // text size in a small window), so that the screen never asks more than the window has.
    auto* tools = new QWidget(toolbar);
    tools->setObjectName(QStringLiteral("club-benchmarks-tools"));
    auto* bar = new BCWordFlow(6, tools);
    row->addWidget(tools);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("club-benchmarks-search"));
    m_searchField->setAccessibleName(tr("Search the benchmarks"));
    m_searchField->setPlaceholderText(tr("Search benchmarks"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(240);
    // Typing and a call of setSearch from code both arrive in setSearch, whose first comparison
    // ends the echo between field and member.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    bar->addWidget(m_searchField);
    m_addGroup = clubBenchmarksButton(tr("Group"), QStringLiteral("club-benchmarks-add-group"),
                                      BCButton::Variant::primary, QStringLiteral("plus"));
    m_addGroup->setToolTip(tr("Add a club group, such as Herren or Jugend männlich"));
    connect(m_addGroup, &QAbstractButton::clicked, this, [this] { showNewGroup(); });
    bar->addWidget(m_addGroup);
    m_addBenchmark = clubBenchmarksButton(tr("Benchmark"), QStringLiteral("club-benchmarks-add-benchmark"),
                                          BCButton::Variant::primary, QStringLiteral("plus"));
    connect(m_addBenchmark, &QAbstractButton::clicked, this, [this] { showAddBenchmark(); });
    bar->addWidget(m_addBenchmark);
    auto* inspectorToggle = clubBenchmarksButton(tr("Inspector"), QStringLiteral("club-benchmarks-inspector"),
                                                 BCButton::Variant::ghost, QStringLiteral("sidebar.trailing"));
    connect(inspectorToggle, &QAbstractButton::clicked, this, [this] { setInspectorShown(!m_inspectorShown); });
    bar->addWidget(inspectorToggle);
    outer->addWidget(toolbar);

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->setChildrenCollapsible(false);
    m_pages = new QStackedWidget;
    auto* loading = new BCProgressBar(tr("Loading benchmarks…"), std::nullopt);
    loading->setObjectName(QStringLiteral("club-benchmarks-loading"));
    m_loadingPage = centredPage(loading);
    m_pages->addWidget(m_loadingPage);

    auto* retry = clubBenchmarksButton(tr("Try again"), QStringLiteral("club-benchmarks-retry"),
                                       BCButton::Variant::secondary, QString());
    connect(retry, &QAbstractButton::clicked, this, [this] {
        // Reloads the groups alone; the result returns through listChanged or errorChanged, not
        // through this click.
        auto benchmarks = m_benchmarks;
        clubBenchmarksTasks().keep(reloadClubBenchmarks(benchmarks));
    });
    auto* failed = new BCEmptyState(tr("Benchmarks couldn’t load"), QString(),
                                    QStringLiteral("wifi.exclamationmark"), retry);
    failed->setObjectName(QStringLiteral("club-benchmarks-failed"));
    m_failedText = failed->messageLabel();
    m_failedPage = centredPage(failed);
    m_pages->addWidget(m_failedPage);

    auto* empty = new BCEmptyState(tr("No club groups yet"), QString(), QStringLiteral("square.grid.3x3"));
    empty->setObjectName(QStringLiteral("club-benchmarks-empty"));
    m_emptyText = empty->messageLabel();
    m_emptyPage = centredPage(empty);
    m_pages->addWidget(m_emptyPage);

    m_matrixPage = new QWidget;
    auto* matrixColumn = new QVBoxLayout(m_matrixPage);
    matrixColumn->setContentsMargins(20, 20, 20, 20);
    matrixColumn->setSpacing(12);
    m_matrix = new DesktopClubBenchmarkMatrix;
    // The matrix does not move its own highlight: keys come here, select() stores the new
    // position, and refreshSelection() hands it back through setHighlight().
    m_matrix->keyHandler = [this](int key, Qt::KeyboardModifiers modifiers) {
        return handleKey(key, modifiers);
    };
    connect(m_matrix, &DesktopClubBenchmarkMatrix::cellChosen, this,
            [this](const Position& position) { select(position); });
    matrixColumn->addWidget(m_matrix, 1);
    // The legend's lines under one another, each wrapping in the matrix's width.
    auto* legendColumn = new QVBoxLayout;
    legendColumn->setSpacing(4);
    m_legend = clubBenchmarksText(QString(), BC::Typography::callout, BC::Desktop::Colors::textSecondary);
    m_legend->setObjectName(QStringLiteral("club-benchmarks-legend"));
    legendColumn->addWidget(m_legend);
    auto* overrides = new QHBoxLayout;
    overrides->setSpacing(8);
    auto* dot = new ClubBenchmarksViewDot;
    dot->setObjectName(QStringLiteral("club-benchmarks-override-dot"));
    dot->setFixedSize(6, 6);
    overrides->addWidget(dot, 0, Qt::AlignVCenter);
    overrides->addWidget(clubBenchmarksText(tr("A team overrides this value"), BC::Typography::callout,
                                            BC::Desktop::Colors::textSecondary),
                         1);
    legendColumn->addLayout(overrides);
    legendColumn->addWidget(clubBenchmarksText(tr("Arrow keys move · Ctrl with an arrow jumps to the edge"),
                                               BC::Typography::callout, BC::Desktop::Colors::textTertiary));
    matrixColumn->addLayout(legendColumn);
    m_pages->addWidget(m_matrixPage);
    // The pages' stack is as narrow as the page it shows: a hidden state's text (loading,
    // failed) never widens the matrix.
    const auto fitPages = [pages = m_pages] {
        // A stacked layout sizes itself for the largest of its pages, but a page with an Ignored
        // policy counts as zero. With four pages and the matrix current, the other three add
        // nothing to the width; when the page turns, the policies swap.
        for (int i = 0; i < pages->count(); ++i)
            pages->widget(i)->setSizePolicy(i == pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                            i == pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        pages->updateGeometry();
    };
    connect(m_pages, &QStackedWidget::currentChanged, this, fitPages);
    // Run once by hand: the stack made its first page current when that was added, before the
    // connection above existed, so no signal will come for it.
    fitPages();
    body->addWidget(m_pages);

    m_inspectorHost = new QWidget;
    m_inspectorHost->setObjectName(QStringLiteral("club-benchmarks-inspector-column"));
    // 240 at least: beside the matrix it fits the smallest window at the largest text size.
    m_inspectorHost->setMinimumWidth(240);
    m_inspectorHost->setMaximumWidth(420);
    auto* inspectorLayout = new QVBoxLayout(m_inspectorHost);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    auto* nothing =
        new BCEmptyState(tr("Nothing selected"), tr("Select a cell to see its Targets and teams."),
                         QStringLiteral("square.grid.3x3"));
    nothing->setObjectName(QStringLiteral("club-benchmarks-nothing-selected"));
    m_nothingSelected = nothing;
    inspectorLayout->addWidget(m_nothingSelected);
    body->addWidget(m_inspectorHost);
    // Extra width goes to the matrix; the inspector column keeps its width when the window grows.
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 0);
    // Starting widths, which the splitter scales to the room it has. The column stays within its
    // 240 to 420 limits whatever comes out.
    body->setSizes({860, 340});
    outer->addWidget(body, 1);

    // All three signals go through scheduleRefresh(), so a load that changes list and error
    // together redraws the screen once.
    connect(m_benchmarks.get(), &ClubBenchmarkStore::listChanged, this, [this] { scheduleRefresh(); });
    connect(m_benchmarks.get(), &PlayerCardsStore::errorChanged, this, [this] { scheduleRefresh(); });
    connect(&m_store, &AppStore::clubChanged, this, [this] { scheduleRefresh(); });

    // Each appearance loads again; the club's rights come with the club.
    m_tasks = new BCViewTasks(this);
    // The task captures the shared store and the guarded pointer, never `this`, so a load still
    // waiting does not touch the view.
    m_tasks->task(QStringLiteral("load"), [benchmarks = m_benchmarks, central](CancellationToken token) {
        return loadClubBenchmarks(benchmarks, central, std::move(token));
    });
    m_tasks->task(QStringLiteral("club"), [central](CancellationToken) { return loadClubRights(central); });
    // The window's Refresh: the club's benchmarks and its catalog, and the club's rights.
    BCRefresh::provide(this, [this, central] {
        // Restarting the named task covers both groups and catalogue, with the same steps as on
        // appearance.
        m_tasks->restart(QStringLiteral("load"));
        // The pointer is passed as an argument, not captured: arguments are copied into the
        // coroutine's frame, while a capture would die with this temporary closure at the first
        // suspension.
        clubBenchmarksTasks().keep([](QPointer<AppStore> club) -> QCoro::Task<void> {
            if (club)
                co_await club->loadClub();
        }(central));
    });
    // Sets the first state without waiting for a signal; with neither list nor error in the store
    // that is the loading page.
    refresh();
}

DesktopClubBenchmarksView::~DesktopClubBenchmarksView() = default;

// A club that has not loaded counts as no right to edit, so the adding buttons stay hidden until
// clubChanged brings a refresh.
bool DesktopClubBenchmarksView::isAdministrator() const {
    const auto club = m_store.club();
    return club && club->canEdit;
}

// Built anew on each call from the store's list and m_search, so it cannot lag behind either.
// Before the first load it has no groups.
Matrix DesktopClubBenchmarksView::matrixModel() const {
    const auto list = m_benchmarks->list();
    return Matrix(list ? list->groups : QList<Group>(), m_search);
}

QString DesktopClubBenchmarksView::subtitle() const {
    const auto list = m_benchmarks->list();
    if (!list)
        return m_store.clubName();
    // Counted without m_search, so the subtitle keeps the club's full numbers while a search
    // narrows the table.
    const Matrix all(list->groups, QString());
    return ClubBenchmarkText::subtitle(m_store.clubName(), list->groups.size(), all.rows().size(),
                                       isAdministrator());
}

// Gives the position to show, without changing m_selection. If a search hides the selected row,
// the first cell stands in, and clearing the search brings the old selection back. A column can
// drop out too: column 2 is valid with three groups, but after one is removed only 0 and 1 are
// left and the fallback applies.
std::optional<Position> DesktopClubBenchmarksView::effectivePosition() const {
    const Matrix matrix = matrixModel();
    if (m_selection && m_selection->column >= 0 && m_selection->column < matrix.columns.size())
        for (const Row& row : matrix.rows())
            if (row.key == m_selection->rowKey)
                return m_selection;
    if (const auto first = matrix.position(std::nullopt, Move::first))
        return first;
    // Groups without a cell to go to still yield the first column, so the inspector can show that
    // group and a new benchmark can be offered for it.
    if (!matrix.columns.isEmpty())
        return Position{QString(), 0};
    return std::nullopt;
}

// Follows the effective position, so it has to be asked again after a change of selection, search
// or list. Without a benchmark to explain, the line is blank.
QString DesktopClubBenchmarksView::legendText() const {
    const auto benchmark = ClubBenchmarkText::legendBenchmark(matrixModel(), effectivePosition());
    if (!benchmark)
        return QString();
    return ClubBenchmarkText::bareValue(benchmark->target, benchmark->unit) +
           tr(" target (card full) · from ") +
           ClubBenchmarkText::bareValue(benchmark->floor, benchmark->unit) + tr(" floor (scores 40)");
}

void DesktopClubBenchmarksView::setSearch(const QString& search) {
    if (search == m_search)
        return;
    // Stored before the field is written: setText emits textChanged, which calls this method
    // again, and the nested call must find the texts equal and return. Otherwise the screen would
    // refresh twice.
    m_search = search;
    if (m_searchField->text() != search)
        m_searchField->setText(search);
    refresh();
}

void DesktopClubBenchmarksView::select(const Position& position) {
    // Compares with the stored selection, not the effective one. Clicking the first cell while it
    // is merely the fallback therefore still stores it, and a later change of rows no longer moves
    // the highlight off it.
    const bool changed = m_selection != position;
    m_selection = position;
    if (changed)
        refreshSelection(true);
}

// Hiding only changes visibility; the inspector goes on following the selection, so it is up to
// date when shown again.
void DesktopClubBenchmarksView::setInspectorShown(bool shown) {
    m_inspectorShown = shown;
    refreshInspector();
}

bool DesktopClubBenchmarksView::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Only Control is looked at; Shift or Alt with an arrow moves like the plain key. Home goes to
    // the start of the row and Ctrl+Home to the first cell of the matrix.
    const bool jump = modifiers.testFlag(Qt::ControlModifier);
    std::optional<Move> move;
    switch (key) {
    case Qt::Key_Up:
        move = jump ? Move::top : Move::up;
        break;
    case Qt::Key_Down:
        move = jump ? Move::bottom : Move::down;
        break;
    case Qt::Key_Left:
        move = jump ? Move::rowStart : Move::left;
        break;
    case Qt::Key_Right:
        move = jump ? Move::rowEnd : Move::right;
        break;
    case Qt::Key_Home:
        move = jump ? Move::first : Move::rowStart;
        break;
    case Qt::Key_End:
        move = jump ? Move::last : Move::rowEnd;
        break;
    default:
        return false;
    }
    // Moves start from the effective position, so with nothing selected yet Right goes from the
    // first cell, the one already highlighted. When there is nowhere to go, false tells the matrix
    // that the key was not taken.
    const auto next = matrixModel().position(effectivePosition(), *move);
    if (!next)
        return false;
    select(*next);
    return true;
}

void DesktopClubBenchmarksView::showNewGroup() {
    // The list may not have loaded yet; the sheet then opens without suggested names.
    const auto list = m_benchmarks->list();
    // The kit's sheet: Escape and Cancel ask before a typed name goes.
    auto* dialog = new BCSheet(tr("New club group"), this);
    dialog->setObjectName(QStringLiteral("club-benchmarks-new-group"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* message =
        clubBenchmarksText(ClubBenchmarkText::newGroupMessage(list ? list->suggestedNames : QStringList()),
                           BC::Typography::body, BC::Desktop::Colors::textSecondary);
    message->setObjectName(QStringLiteral("club-benchmarks-new-group-message"));
    layout->addWidget(message);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("club-benchmarks-new-group-name"));
    name->setPlaceholderText(tr("Name"));
    name->setAccessibleName(tr("Name"));
    BCCharacterLimit::attach(name, PlayerCards::kLongestGroupName, nullptr);
    layout->addWidget(name);
    auto* refusal = clubBenchmarksText(tr("Enter the group’s name."), BC::Typography::footnote,
                                       BC::Desktop::Colors::textSecondary);
    refusal->setObjectName(QStringLiteral("club-benchmarks-new-group-refusal"));
    layout->addWidget(refusal);
    dialog->setContent(content);
    dialog->cancelButton()->setObjectName(QStringLiteral("club-benchmarks-new-group-cancel"));
    // Blank input is tested again here, so a confirm that gets through leaves the sheet open and
    // writes nothing. A name of three spaces is blank after trimming.
    BCButton* add = dialog->setConfirm(tr("Add"), [this, dialog, name] {
        if (name->text().trimmed().isEmpty())
            return;
        // The name is read while the sheet still stands. The write is only started: the sheet
        // closes at once, and a failure appears later in the alert made by run().
        addGroup(oneLineText(name->text()));
        dialog->accept();
    });
    add->setObjectName(QStringLiteral("club-benchmarks-new-group-add"));
    // The field starts empty and textChanged fires only on a change, so the first refusal has to
    // be set by hand.
    BCRefusal::apply(add, refusal->text());
    // The button is the connection's context, so the handler is dropped once the button is
    // destroyed. Label and refusal change together: "A" clears both, deleting it brings both back.
    connect(name, &QLineEdit::textChanged, add, [add, refusal](const QString& text) {
        const bool blank = text.trimmed().isEmpty();
        refusal->setVisible(blank);
        BCRefusal::apply(add, blank ? std::optional<QString>(refusal->text()) : std::nullopt);
    });
    present(dialog);
}

void DesktopClubBenchmarksView::addGroup(const QString& name) {
    // The closure owns the store pointer and the name, so the write needs nothing from the view. A
    // coroutine lambda reads its captures from the closure itself, which run() keeps alive until
    // the write ends.
    run([benchmarks = m_benchmarks, name]() -> QCoro::Task<void> { co_await benchmarks->createGroup(name); });
}

void DesktopClubBenchmarksView::showAddBenchmark() {
    const auto list = m_benchmarks->list();
    if (!list || list->groups.isEmpty())
        return;
    std::optional<QString> groupID;
    // Matrix columns serve as indexes into the list's groups, so both must keep the same order.
    // Without a matching column the sheet opens with no group chosen.
    if (const auto position = effectivePosition(); position && position->column < list->groups.size())
        groupID = list->groups[position->column].id;
    present(new DesktopAddClubBenchmarkSheet(m_benchmarks, groupID, this));
}

// Takes a sheet made for this one showing: it deletes itself when closed, so callers must not keep
// the pointer. open() returns at once, and the outcome arrives through the sheet's own handlers.
void DesktopClubBenchmarksView::present(QWidget* sheet) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    if (auto* dialog = qobject_cast<QDialog*>(sheet))
        dialog->open();
}

// The single path for writes from this screen, including those the inspector hands over. It clears
// the last error first; success is not announced here, as the store's signals bring the new data
// in.
void DesktopClubBenchmarksView::run(std::function<QCoro::Task<void>()> operation) {
    m_actionError.reset();
    QPointer<DesktopClubBenchmarksView> self(this);
    // The write goes on when the screen is gone; its failure then shows nowhere.
    clubBenchmarksTasks().keep([](QPointer<DesktopClubBenchmarksView> self,
                                  std::function<QCoro::Task<void>()> operation) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            // The operation is a parameter of this coroutine, so its captures stay in the frame
            // for the whole wait.
            co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        // The view is tested only after the wait, when it may be gone. A cancelled write is no
        // failure to the user and raises no alert.
        if (!failure || !self || storesupport::isCancelled(failure))
            co_return;
        self->m_actionError = APIError::userMessage(failure);
        QPointer<DesktopClubBenchmarksView> shown = self;
        QMessageBox* box = BCAlert::make(self, tr("Couldn’t save"), *self->m_actionError,
                                         {{tr("OK"), BCAlert::Role::cancel, [shown] {
                                               if (shown)
                                                   shown->m_actionError.reset();
                                           }}});
        box->setObjectName(QStringLiteral("club-benchmarks-action-error"));
        self->m_presented = box;
        box->open();
    }(self, std::move(operation)));
}

// Joins a burst of signals: if listChanged, errorChanged and clubChanged come in one pass of the
// event loop, the first sets the timer, the other two return, and refresh() runs once. With the
// view as the timer's context, nothing fires after its destruction.
void DesktopClubBenchmarksView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a signal raised during it can schedule another pass
        // instead of being lost.
        m_scheduled = false;
        refresh();
    });
}

void DesktopClubBenchmarksView::refresh() {
    const auto list = m_benchmarks->list();
    const bool administrator = isAdministrator();
    setProperty("navigationSubtitle", subtitle());
    m_addGroup->setVisible(administrator);
    m_addBenchmark->setVisible(administrator);
    m_addBenchmark->setEnabled(list && !list->groups.isEmpty());
    // A list takes precedence over an error: when a reload fails while the store still holds a
    // list, the matrix stays, and the failure page shows only with no list at all.
    if (list) {
        if (list->groups.isEmpty()) {
            m_emptyText->setText(
                administrator ? tr("Add a group like Herren or Jugend männlich with Group, then give it "
                                   "Benchmarks. Its teams inherit them.")
                              : tr("Your club’s administrators set up groups and their Benchmarks."));
            m_pages->setCurrentWidget(m_emptyPage);
        } else if (m_pages->currentWidget() != m_matrixPage) {
            // Focus moves only when the page turns to the matrix. Typing in the search field
            // refreshes on each change, and taking focus every time would throw the user out of
            // the field.
            m_pages->setCurrentWidget(m_matrixPage);
            m_matrix->setFocus(Qt::OtherFocusReason);
        }
    } else if (const auto error = m_benchmarks->error()) {
        m_failedText->setText(*error);
        m_pages->setCurrentWidget(m_failedPage);
    } else {
        m_pages->setCurrentWidget(m_loadingPage);
    }
    // Rows and columns go in first, because the highlight set next is a position in that new
    // matrix. Passing false keeps a background refresh from scrolling the table.
    refreshMatrix();
    refreshSelection(false);
}

void DesktopClubBenchmarksView::refreshMatrix() {
    m_matrix->setMatrix(matrixModel(), ClubBenchmarkText::noRowsText(m_search));
}

// Highlight, legend and inspector all derive from effectivePosition() and are updated together so
// that they describe the same cell. Only a selection by click or key asks for scrolling.
void DesktopClubBenchmarksView::refreshSelection(bool reveal) {
    m_matrix->setHighlight(effectivePosition(), reveal);
    m_legend->setText(legendText());
    refreshInspector();
}

void DesktopClubBenchmarksView::refreshInspector() {
    m_inspectorHost->setVisible(m_inspectorShown);
    const auto list = m_benchmarks->list();
    const auto position = effectivePosition();
    std::optional<Group> group;
    // The position comes from the matrix and the group from the list, so the column is checked
    // against the list before it is used as an index.
    if (list && position && position->column >= 0 && position->column < list->groups.size())
        group = list->groups[position->column];
    // Without a group the inspector goes, along with anything typed in it. Clearing the identity
    // as well makes the next selection build a new one.
    if (!group) {
        delete m_inspector;
        m_inspector = nullptr;
        m_inspectorIdentity.clear();
        m_nothingSelected->show();
        return;
    }
    // Stays empty when no row has the key, for example when the search leaves none; the inspector
    // then gets the group alone.
    std::optional<Row> row;
    for (const Row& candidate : matrixModel().rows())
        if (candidate.key == position->rowKey)
            row = candidate;
    // A new selection makes a new inspector with fresh fields; a reload keeps what is typed.
    const QString identity = position->rowKey + u'-' + group->id;
    m_nothingSelected->hide();
    // The identity joins row key and group id, so a row "sprint" in group "g1" gives "sprint-g1".
    // A reload with the same pair updates the inspector in place; moving one column over changes
    // the id and replaces it.
    if (m_inspector && identity == m_inspectorIdentity) {
        m_inspector->setSelection(*group, row);
        return;
    }
    // The old inspector goes before the new one is added, so the column never holds two. Deleting
    // null, as on the first selection, does nothing.
    delete m_inspector;
    m_inspectorIdentity = identity;
    QPointer<DesktopClubBenchmarksView> self(this);
    // The inspector gets a callback instead of the view itself. Its writes pass through run() and
    // so share the screen's error alert, and the guarded pointer drops them once the view is gone.
    m_inspector = new DesktopClubBenchmarkInspector(
        m_store, m_benchmarks, *group, row, [self](DesktopClubBenchmarkInspector::Operation operation) {
            if (self)
                self->run(std::move(operation));
        });
    // Adding it to the layout makes the column its parent, so it is destroyed with the view if no
    // later selection replaces it.
    m_inspectorHost->layout()->addWidget(m_inspector);
}
