/*
 * Draws a club's hall plan for one week or season: a toolbar, a scrolling column with the grid,
 * closures and halls, and an inspector for the chosen hall time. The store holds the plan, while
 * the view keeps the period, the selection and whether the inspector shows. User actions and store
 * signals lead to scheduleRefresh, which folds several changes into one refresh, and refresh
 * rebuilds the page from the store. fitToolbar and placeInspector follow the width and return
 * early when their outcome is unchanged, so the layout settles. Edits open sheets on the plan of
 * that moment, and the inspector's operations go through run, which reports failures in an alert.
 */
#include "club/desktop/DesktopClubHallTimesView.h"
#include "design/BCRefresh.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopHallGridPanel.h"
#include "club/desktop/DesktopHallLists.h"
#include "club/desktop/DesktopHallSlotInspector.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSideArea.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QScrollArea>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <cmath>

namespace {

// One keeper for the whole program, made at the first call. It belongs to no view, so a load or
// save handed to it does not hang on the life of the view that started it.
TaskKeeper& hallTimesTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Team, hall and error texts come from data, so the label is fixed to plain text: a name with
// "<b>" in it is shown letter for letter. Wrapping lets long messages grow downwards instead of
// widening the column.
BCTextLabel* hallTimesText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}


// The toolbar's kit buttons: a creating action in the small primary look of every screen's
// "New event", the others (and the inspector's toggle) in the kit's plain toolbar look.
BCButton* hallTimesAction(const QString& title, const QString& name, BCButton::Variant variant,
                          const QString& symbol, const QString& help = {}) {
    // Made without a parent; the layout that the button is added to gives it one. The object name
    // identifies the button and is not shown.
    auto* button = new BCButton(title, symbol, variant, BCButton::Size::small);
    button->setObjectName(name);
    if (!help.isEmpty())
        button->setToolTip(help);
    return button;
}

BCButton* hallTimesArrow(const QString& name, const QString& symbol, const QString& label) {
    // With no visible title, the label is what names the button in words; refresh adds tooltips to
    // the two period arrows that name the week or the season.
    auto* button = BCButton::iconOnly(symbol, label, BCButton::Variant::ghost, BCButton::Size::small);
    button->setObjectName(name);
    return button;
}

} // namespace

QString DesktopClubHallTimesView::mondayOf(const QString& day) {
    // Weekday 1 = Sunday … 7 = Saturday, as the UTC calendar counts.
    const int w = HallGrid::date(day).date().dayOfWeek() % 7 + 1;
    // Steps back by the days since Monday. Monday has w = 2, and (2 + 5) % 7 = 0 stays put;
    // Saturday has w = 7 and goes back 5; Sunday has w = 1 and goes back 6, so it closes the week
    // rather than opening the next.
    return HallGrid::dayString(day, -((w + 5) % 7));
}

DesktopClubHallTimesView::DesktopClubHallTimesView(AppStore& store, Today today, QWidget* parent)
    : QWidget(parent), m_store(store), m_today(std::move(today)) {
    // A caller may pass its own source of today's day, for instance a fixed one; an empty function
    // falls back to the UTC date. This must come before the first period is set, which calls
    // m_today at once.
    if (!m_today)
        m_today = [] { return HallGrid::dayString(QDateTime::currentDateTimeUtc()); };
    // Opens on the current week. The period is set before the widgets are built because the picker
    // below takes its first value from it.
    m_period = HallGrid::Period::week(mondayOf(m_today()));
    setObjectName(QStringLiteral("clubHallTimesView"));
    setProperty("navigationTitle", tr("Hall times"));
    setWindowTitle(tr("Hall times"));

    auto* outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("hallTimes-toolbar"));
    m_toolbar = toolbar;
    // The subtitle is the window's, which the stack shows under the title. The controls keep to
    // the trailing end and flow onto further lines where the pane is narrower than their one
    // line (a small window, the largest text size), so the page keeps the pane's width.
    auto* bar = new BCWordFlow(8, toolbar);
    bar->setSpacingGrowsWithText(true);
    bar->setTrailing(true);
    bar->setContentsMargins(20, 8, 20, 8);
    auto* previous = hallTimesArrow(QStringLiteral("hallTimes-previous"), QStringLiteral("chevron.left"), tr("Previous"));
    m_previous = previous;
    connect(previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    // The period reads as the bar's title; a click goes back to the current one.
    m_label = new BCButton(QString(), QString(), BCButton::Variant::ghost, BCButton::Size::small);
    m_label->setObjectName(QStringLiteral("hallTimes-period"));
    connect(m_label, &QAbstractButton::clicked, this, [this] { goToCurrent(); });
    auto* next = hallTimesArrow(QStringLiteral("hallTimes-next"), QStringLiteral("chevron.right"), tr("Next"));
    m_next = next;
    connect(next, &QAbstractButton::clicked, this, [this] { step(1); });
    bar->addWidget(previous);
    bar->addWidget(m_label);
    bar->addWidget(next);
    // The kind of period shown: "Week" (true) or "Season" (false).
    m_view = BCSegmentedControl::create<bool>(tr("View"), {true, false}, m_period.isWeek(), [](const bool& week) {
        return week ? DesktopClubHallTimesView::tr("Week") : DesktopClubHallTimesView::tr("Season");
    });
    m_view->setObjectName(QStringLiteral("hallTimes-view"));
    // The picker only asks for a kind of period. Which week or season that becomes is decided in
    // showWeeks and showSeasons from the period shown so far.
    connect(m_view, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& week) {
        if (week.toBool())
            showWeeks();
        else
            showSeasons();
    });
    bar->addWidget(m_view);
    auto* addHallButton = hallTimesAction(tr("Add hall"), QStringLiteral("hallTimes-addHall"),
                                          BCButton::Variant::primary, QStringLiteral("building.2"));
    connect(addHallButton, &QAbstractButton::clicked, this, [this] { addHall(); });
    m_closeHall = hallTimesAction(tr("Close Hall…"), QStringLiteral("hallTimes-closeHall"), BCButton::Variant::ghost,
                                  QStringLiteral("xmark.octagon"),
                                  tr("Close a hall or section for some days; affected trainings ask their coach"));
    connect(m_closeHall, &QAbstractButton::clicked, this, [this] { closeHall(); });
    m_addSlot = hallTimesAction(tr("Add hall time"), QStringLiteral("hallTimes-addSlot"), BCButton::Variant::primary,
                                QStringLiteral("plus"));
    connect(m_addSlot, &QAbstractButton::clicked, this, [this] { addHallTime(); });
    // The buttons for those who may edit. refresh shows or hides them together, fitToolbar
    // measures them, and the actions menu offers them, so a new editing button added here joins in
    // all three.
    m_editActions = {addHallButton, m_closeHall, m_addSlot};
    for (QWidget* action : std::as_const(m_editActions))
        bar->addWidget(action);
    auto* inspectorToggle = hallTimesAction(tr("Inspector"), QStringLiteral("hallTimes-inspector"),
                                            BCButton::Variant::ghost, QStringLiteral("sidebar.trailing"));
    connect(inspectorToggle, &QAbstractButton::clicked, this, [this] { setInspectorShown(!m_inspector); });
    bar->addWidget(inspectorToggle);
    m_inspectorToggle = inspectorToggle;
    // The actions behind one button, for a toolbar too narrow for them: each as its button says,
    // while that button would show.
    m_actions = hallTimesArrow(QStringLiteral("hallTimes-actions"), QStringLiteral("ellipsis.circle"), tr("Actions"));
    m_actions->setToolTip(tr("Actions"));
    auto* actionsMenu = new QMenu(m_actions);
    // Filled anew at each opening, so the entries follow the editing right and the enabled state
    // of that moment. clear also deletes the entries of the last opening, which the menu owns.
    connect(actionsMenu, &QMenu::aboutToShow, this, [this, actionsMenu] {
        actionsMenu->clear();
        const auto plan = m_store.hallTimes();
        // A list of its own: a range over a temporary's `<<` would outlive the temporary.
        QList<QWidget*> offered = m_editActions;
        offered << m_inspectorToggle;
        for (QWidget* w : std::as_const(offered)) {
            // The cast is unchecked: it holds because the list's entries are all made by
            // hallTimesAction, which returns a BCButton. A different kind of widget in
            // m_editActions would break it.
            auto* button = static_cast<BCButton*>(w);
            if (button != m_inspectorToggle && !(plan && plan->canEdit))
                continue;
            QAction* action = actionsMenu->addAction(BCIcon::icon(button->systemImage(), 14, BC::Colors::ink),
                                                     button->title());
            action->setEnabled(button->isEnabled());
            // Choosing an entry clicks the real button, so each action has one handler. This works
            // while the button is hidden, and a disabled button ignores the click.
            connect(action, &QAction::triggered, button, &QAbstractButton::click);
        }
    });
    BCMenuOpener::opensMenu(m_actions, actionsMenu);
    // Hidden until fitToolbar finds the bar too narrow; from then on refresh switches between this
    // button and the full row.
    m_actions->hide();
    bar->addWidget(m_actions);
    m_bar = bar;
    // The filter sees the toolbar's own resizes, which is when fitToolbar has to count the lines
    // again.
    toolbar->installEventFilter(this);
    // Above the page at every text size: flowed onto several lines it still stays in view while
    // the grid below scrolls, so the period and the actions are never scrolled away.
    outer->addWidget(toolbar);

    // The inspector is a trailing column the user may widen or narrow between 280 and 400.
    // Where the pane is too narrow for both, it lies below the grid's lists instead.
    auto* body = new QSplitter(Qt::Horizontal, this);
    m_body = body;
    body->setChildrenCollapsible(false);
    auto* scroll = new QScrollArea(this);
    m_columnScroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    // The column has two levels: m_content holds what refresh throws away and rebuilds, and the
    // outer layout can also take the inspector when it lies below. Were the inspector put into
    // m_content, the next refresh would delete it.
    m_columnLayout = new QVBoxLayout(column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(20, 20, 20, 20);
    m_content->setSpacing(12);
    m_columnLayout->addLayout(m_content, 1);
    scroll->setWidget(column);
    body->addWidget(scroll);
    scroll->installEventFilter(this);
    auto* inspectorArea = new BCSideArea(this);
    inspectorArea->setObjectName(QStringLiteral("hallTimes-inspectorArea"));
    m_inspectorHost = inspectorArea;
    m_inspectorHost->setMinimumWidth(280);
    m_inspectorHost->setMaximumWidth(400);
    auto* inspectorPage = new QWidget;
    m_inspectorLayout = new QVBoxLayout(inspectorPage);
    m_inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorArea->setPage(inspectorPage);
    body->addWidget(m_inspectorHost);
    // Extra width goes to the grid's column; the inspector keeps its width until the user drags
    // the handle.
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 0);
    body->setSizes({880, 320});
    outer->addWidget(body, 1);

    // These signals can arrive in a burst while the store loads. Each asks for a scheduled
    // refresh, so a burst costs one rebuild.
    for (auto signal : {&AppStore::hallTimesChanged, &AppStore::hallTimesErrorChanged, &AppStore::bootstrapChanged,
                        &AppStore::clubChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    AppStore* s = &m_store;
    // The store's load is the coalesced one under "hallTimes"; it is called as it is.
    m_tasks = new BCViewTasks(this);
    // The coroutine takes the store's pointer by value and leaves the view out, so it touches no
    // member of a view that may have gone. The store itself must outlive the load.
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadHallTimes(); });
    // The inspector's rows stack at the accessibility text sizes.
    BCKit::onTypeSizeChanged(this, [this] { scheduleRefresh(); });
    BCRefresh::provide(this, [s] { hallTimesTasks().keep(s->loadHallTimes()); });
    // The first drawing is direct, so the view has its content before it is shown. It stays last
    // because refresh uses the widgets and layouts made above.
    refresh();
}

// The one place where the period changes after construction. An equal period is dropped here, so
// clicking the title while already on the current week rebuilds nothing.
void DesktopClubHallTimesView::setPeriod(HallGrid::Period period) {
    if (period == m_period)
        return;
    m_period = std::move(period);
    scheduleRefresh();
}

void DesktopClubHallTimesView::step(int steps) {
    // The period shifts by its own kind: -1 is the week before in the week view and the season
    // before in the season view.
    setPeriod(m_period.shifted(steps));
}

// Keeps the kind of period and moves only its place: a week view goes to this week, a season view
// to the season that contains today.
void DesktopClubHallTimesView::goToCurrent() {
    const QString today = m_today();
    setPeriod(m_period.isWeek() ? HallGrid::Period::week(mondayOf(today)) : HallGrid::season(today));
}

void DesktopClubHallTimesView::showWeeks() {
    if (m_period.isWeek()) {
        scheduleRefresh();
        return;
    }
    const QString today = m_today();
    // The days are compared as text, which relies on their form sorting like dates. Both ends
    // belong to the season, so today still counts as inside on its first or last day.
    const bool current = m_period.startsOn <= today && today <= m_period.endsOn;
    // From the running season this goes to today's week, from another one to the week of its first
    // day. If that day is a Friday, the week shown starts four days earlier, on the Monday.
    setPeriod(HallGrid::Period::week(mondayOf(current ? today : m_period.startsOn)));
}

void DesktopClubHallTimesView::showSeasons() {
    if (!m_period.isWeek()) {
        scheduleRefresh();
        return;
    }
    // The season follows the Monday of the week shown, not today, so someone who has paged to
    // another year stays there.
    setPeriod(HallGrid::season(m_period.startsOn));
}

QString DesktopClubHallTimesView::periodLabel() const {
    if (!m_period.isWeek())
        return tr("Season ") + HallGrid::seasonLabel(m_period.startsOn);
    // A week runs from its Monday to the day six later, the Sunday. fitToolbar measures this full
    // text even while the compact bar shows a shorter one.
    return tr("Week %1").arg(HallGrid::weekNumber(m_period.startsOn)) + QStringLiteral(" · ") +
           HallTimesText::dayText(m_period.startsOn) + QString::fromUtf8(" – ") +
           HallTimesText::dayText(HallGrid::dayString(m_period.startsOn, 6));
}

QString DesktopClubHallTimesView::subtitle() const {
    const auto plan = m_store.hallTimes();
    if (!plan)
        return m_store.clubName();
    // A set of ids, since a team has one entry for each of its hall times: three times for one
    // team and one for another count as 2 teams. Teams without a hall time are not counted.
    QSet<QString> teams;
    for (const HallTimes::Slot& slot : plan->hallSlots)
        teams.insert(slot.teamId);
    const qsizetype halls = plan->halls.size();
    QString text = plan->organization.name + QStringLiteral(" · ") +
                   counted(halls, tr("hall"), tr("halls")) + QStringLiteral(" · ") +
                   counted(teams.size(), tr("team"), tr("teams"));
    if (!plan->canEdit)
        text += tr(" · View only");
    return text;
}

// No id clears the selection. The refresh is scheduled rather than direct because the call comes
// from the grid panel's own signal, and refresh deletes that panel.
void DesktopClubHallTimesView::select(std::optional<QString> slotID) {
    if (slotID == m_selection)
        return;
    m_selection = std::move(slotID);
    scheduleRefresh();
}

bool DesktopClubHallTimesView::isInspectorBeside() const {
    // The inspector's parent is the record of where it lies, so there is no separate flag that
    // could disagree with the layout.
    return m_inspectorHost->parentWidget() == m_body;
}

void DesktopClubHallTimesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs after the base class has handled the event; the choice between beside and below depends
    // on the view's whole width.
    placeInspector();
}

void DesktopClubHallTimesView::fitToolbar() {
    // The lines the toolbar takes with every control as it reads in full.
    const QMargins margins = m_bar->contentsMargins();
    // The width left for controls once the bar's side margins are taken off.
    const int room = m_toolbar->width() - margins.left() - margins.right();
    const int gap = std::max(0, m_bar->spacing());
    const QString full = periodLabel();
    int lines = 1;
    int used = 0;
    // Repeats the flow's line breaking on widths alone. With room 500 and gap 8, widths 300 and
    // 150 fill 458; a further 100 would need 566, so it opens a second line and used starts again
    // at 100. The first control of a line is never moved on, even when wider than the room.
    const auto place = [&](int width) {
        if (used > 0 && used + gap + width > room) {
            ++lines;
            used = 0;
        }
        used += (used > 0 ? gap : 0) + width;
    };
    const auto plan = m_store.hallTimes();
    place(m_previous->sizeHint().width());
    // The period's button as wide as its whole title, whichever it shows now.
    place(int(std::ceil(QFontMetricsF(m_label->font()).horizontalAdvance(full) +
                        2 * BCButtonStyle::horizontalPadding(m_label->buttonSize()))));
    place(m_next->sizeHint().width());
    place(m_view->sizeHint().width());
    if (plan && plan->canEdit)
        for (QWidget* action : std::as_const(m_editActions))
            place(action->sizeHint().width());
    place(m_inspectorToggle->sizeHint().width());
    // Two lines are accepted; a third folds the actions into the menu. Without any room, as before
    // the first layout, every control would take its own line, so that case does not count as
    // narrow.
    const bool compact = lines > 2 && room > 0;
    // The count rests on size hints and the full title, not on what is visible now. Hiding the
    // buttons therefore does not change the result, and the bar does not flip back and forth.
    if (compact == m_compactBar)
        return;
    m_compactBar = compact;
    refresh();
}

bool DesktopClubHallTimesView::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so that a possible refresh, which shows and hides the toolbar's own controls, runs
    // after the resize has been dealt with and not in the middle of it.
    if (watched == m_toolbar && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { fitToolbar(); }, Qt::QueuedConnection);
    // The column's page asks another width (its texts grew, its lists were rebuilt).
    if (watched == m_columnScroll && event->type() == QEvent::LayoutRequest)
        placeInspector();
    // The events are only observed; both watched widgets still receive them.
    return QWidget::eventFilter(watched, event);
}

void DesktopClubHallTimesView::placeInspector() {
    // Beside the grid while the column keeps what its page needs (its lists and legend at the
    // text size, the grid its names and times, and its scroll bar) next to the inspector's
    // least width: at the largest text the grid squeezed beside it cut every name and time.
    const QMargins margins = m_content->contentsMargins();
    const int grid = int(DesktopHallGridPanel::comfortableWidth()) + margins.left() + margins.right();
    // The wider of the two decides: what the current page needs at least, or what the grid needs
    // to be read comfortably. The scroll bar's width is always counted, so its appearing does not
    // tip the choice.
    const int column = std::max(m_content->minimumSize().width(), grid) +
                       m_columnScroll->verticalScrollBar()->sizeHint().width();
    // 280 is the inspector's least width set in the constructor, and the two must agree. A column
    // of 700 with a handle of 5 needs a view at least 985 wide to keep the inspector beside it.
    const bool beside = width() >= column + m_body->handleWidth() + 280;
    // Moving the inspector causes new layout requests, which lead back here through eventFilter.
    // Stopping when the place is already right ends that circle.
    if (beside == isInspectorBeside())
        return;
    static_cast<BCSideArea*>(m_inspectorHost)->setBelow(!beside);
    if (beside) {
        m_inspectorHost->setMaximumWidth(400);
        m_body->addWidget(m_inspectorHost);
        m_body->setStretchFactor(1, 0);
        // Starts the inspector at 320 again, so a width the user had dragged is not kept across a
        // move below and back. A view 1300 wide gives 980 to the column.
        m_body->setSizes({std::max(0, width() - 320), 320});
    } else {
        // Below the lists the inspector may take the whole column, so the limit of 400 is lifted;
        // the other branch sets it again.
        m_inspectorHost->setMaximumWidth(QWIDGETSIZE_MAX);
        m_columnLayout->addWidget(m_inspectorHost);
    }
    // A widget is hidden when it gets a new parent, so its visibility is set again after the move,
    // from the user's choice.
    m_inspectorHost->setVisible(m_inspector);
}

void DesktopClubHallTimesView::setInspectorShown(bool shown) {
    m_inspector = shown;
    scheduleRefresh();
}

// Callers may ask as often as they like: the first request starts a zero timer and the rest are
// dropped until it fires. The timer is bound to the view and does not fire once the view is
// destroyed.
void DesktopClubHallTimesView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so that a change signalled during refresh schedules another
        // one instead of being lost.
        m_scheduled = false;
        refresh();
    });
}

// Rebuilds the page from the store's plan and the view's own state. The toolbar's widgets stay and
// are only updated; the contents of the column and of the inspector are deleted and made again, so
// nothing may hold on to them across a refresh.
void DesktopClubHallTimesView::refresh() {
    const auto plan = m_store.hallTimes();
    setProperty("navigationSubtitle", subtitle());
    m_label->setTitle(periodLabel());
    m_label->setToolTip(m_period.isWeek() ? tr("Go to this week") : tr("Go to this season"));
    m_previous->setToolTip(m_period.isWeek() ? tr("Previous week") : tr("Previous season"));
    m_next->setToolTip(m_period.isWeek() ? tr("Next week") : tr("Next season"));
    // A choice made on the picker is drawn there already, its thumb still gliding.
    if (m_view->selection().toBool() != m_period.isWeek())
        m_view->setSelection(m_period.isWeek());
    for (QWidget* action : std::as_const(m_editActions))
        action->setVisible(plan && plan->canEdit && !m_compactBar);
    m_inspectorToggle->setVisible(!m_compactBar);
    m_actions->setVisible(m_compactBar);
    // Compact, the period reads its days; its week's number is in its name.
    if (m_compactBar && m_period.isWeek()) {
        m_label->setTitle(HallTimesText::dayText(m_period.startsOn) + QString::fromUtf8(" – ") +
                          HallTimesText::dayText(HallGrid::dayString(m_period.startsOn, 6)));
        m_label->setAccessibleName(periodLabel());
    }
    // Closing a hall and adding a time both need a hall to refer to, so they wait for the first
    // one; adding a hall has no such condition.
    m_closeHall->setEnabled(plan && !plan->halls.isEmpty());
    m_addSlot->setEnabled(plan && !plan->halls.isEmpty());

    // A grid rebuilt while it has the keyboard focus (its arrows chose another time) hands the
    // focus on to the new grid.
    const bool gridFocused = m_grid && m_grid->hasFocus();
    // The free time the arrows were on, kept while the grid is the same one.
    const auto* shownGrid = qobject_cast<DesktopHallGridPanel*>(m_grid.data());
    // Read before the old grid is deleted below, and copied out with the grid it belongs to. With
    // a hall time selected there is no free stop to keep.
    const std::optional<DesktopHallGridPanel::FreeStop> free =
        shownGrid && !m_selection ? shownGrid->freeStop() : std::nullopt;
    const std::optional<HallGrid::Grid> freeIn = free ? std::optional(shownGrid->grid()) : std::nullopt;
    while (QLayoutItem* item = m_content->takeAt(0)) {
        // Taking an item out of the layout does not delete its widget, so both are deleted by
        // hand. A stretch has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    if (!plan) {
        // Without a plan the page shows either the error with a retry or the progress bar. A plan
        // that is already there stays on screen even if a later load reports an error.
        if (const auto error = m_store.hallTimesError()) {
            auto* title = hallTimesText(tr("Hall times couldn’t load"), [] { return BC::Typography::title3(); },
                                        BC::Desktop::Colors::text);
            title->setObjectName(QStringLiteral("hallTimes-error-title"));
            m_content->addWidget(title);
            m_content->addWidget(hallTimesText(*error, [] { return BC::Typography::body(); },
                                               BC::Desktop::Colors::textSecondary));
            auto* retry = hallTimesAction(tr("Try again"), QStringLiteral("hallTimes-retry"),
                                          BCButton::Variant::secondary, QString());
            AppStore* s = &m_store;
            connect(retry, &QAbstractButton::clicked, this, [s] { hallTimesTasks().keep(s->loadHallTimes()); });
            m_content->addWidget(retry, 0, Qt::AlignLeft);
        } else {
            m_content->addWidget(new BCProgressBar(tr("Loading hall times…"), std::nullopt));
        }
        m_content->addStretch(1);
    } else {
        const HallGrid::Grid grid = HallGrid::grid(plan->halls, plan->hallSlots, m_period, plan->closures);
        m_content->addWidget(new DesktopHallLegend(*plan, grid, m_period));
        // The plan has loaded but the period has nothing to draw. With hall times elsewhere the
        // title reads "No hall times in this week"; with none at all it reads "No hall times yet".
        if (grid.days.isEmpty()) {
            auto* empty = new QWidget;
            empty->setObjectName(QStringLiteral("hallTimes-empty"));
            empty->setMinimumHeight(240);
            auto* layout = new QVBoxLayout(empty);
            const QString title = plan->hallSlots.isEmpty() ? tr("No hall times yet")
                                                        : tr("No hall times in this ") + (m_period.isWeek() ? tr("week") : tr("season"));
            // The hint fits what the reader can do next: readers without the editing right are
            // told who plans, editors without a hall to add one, and other editors to add times.
            const QString description = !plan->canEdit ? tr("Your club’s administrators plan the halls here.")
                                        : plan->halls.isEmpty() ? tr("Add the club’s first hall with its sections.")
                                                                : tr("Give the teams their weekly times with Add hall time.");
            auto* titleLabel = hallTimesText(title, [] { return BC::Typography::title3(); }, BC::Desktop::Colors::text);
            titleLabel->setObjectName(QStringLiteral("hallTimes-empty-title"));
            titleLabel->setAlignment(Qt::AlignCenter);
            auto* descriptionLabel = hallTimesText(description, [] { return BC::Typography::body(); },
                                                   BC::Desktop::Colors::textSecondary);
            descriptionLabel->setObjectName(QStringLiteral("hallTimes-empty-description"));
            descriptionLabel->setAlignment(Qt::AlignCenter);
            layout->addStretch(1);
            layout->addWidget(titleLabel);
            layout->addWidget(descriptionLabel);
            layout->addStretch(1);
            m_content->addWidget(empty);
        } else {
            auto* panel = new DesktopHallGridPanel(*plan, grid, 150);
            panel->setSelection(m_selection);
            // The free stop is restored only if the new grid equals the old one. After a change of
            // period or plan the same stop could lie on a time that is now taken or gone.
            if (freeIn && *freeIn == grid)
                panel->setFreeStop(free);
            connect(panel, &DesktopHallGridPanel::selectionChanged, this,
                    [this](const std::optional<QString>& id) { select(id); });
            connect(panel, &DesktopHallGridPanel::activated, this, [this](const QString& id) {
                // Asks the store again at the moment of the click, since the plan or the editing
                // right may have changed since this grid was built. The id is then looked up in
                // that newer plan.
                const auto shown = m_store.hallTimes();
                if (!shown || !shown->canEdit)
                    return;
                for (const HallTimes::Slot& slot : shown->hallSlots)
                    if (slot.id == id)
                        editHallTime(slot);
            });
            connect(panel, &DesktopHallGridPanel::freeActivated, this,
                    [this](int weekday, const QString& section, const QString& start, const QString& end) {
                        const auto shown = m_store.hallTimes();
                        if (!shown || !shown->canEdit)
                            return;
                        present(DesktopHallSlotEditor::inFreeTime(m_store, *shown, m_period, weekday, section, start,
                                                                  end, this));
                    });
            m_content->addWidget(panel);
            m_grid = panel;
            if (gridFocused) {
                // Shown now (the layout would show it later), so that it can take the focus.
                panel->show();
                panel->setFocus(Qt::OtherFocusReason);
                // Once laid out, the chosen time is scrolled into view.
                QTimer::singleShot(0, panel, [panel] { panel->revealSelection(); });
            }
        }
        // The closures and halls follow the grid in either case, so they can still be reached in a
        // period without hall times.
        m_content->addWidget(new DesktopHallClosureList(*plan, m_today(), [this](const HallTimes::Closure& c) { editClosure(c); }));
        m_content->addWidget(new DesktopHallList(*plan, [this](const HallTimes::Hall& h) { editHall(h); }));
        m_content->addStretch(1);
    }

    while (QLayoutItem* item = m_inspectorLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_inspectorHost->setVisible(m_inspector);
    if (m_inspector) {
        // Stays empty when nothing is selected or the selected hall time is no longer in the plan,
        // for example after it was deleted. The inspector is built either way and has to handle a
        // missing slot and a missing plan.
        std::optional<HallTimes::Slot> slot;
        if (plan && m_selection)
            for (const HallTimes::Slot& candidate : plan->hallSlots)
                if (candidate.id == *m_selection)
                    slot = candidate;
        m_inspectorLayout->addWidget(new DesktopHallSlotInspector(
            m_store, plan, slot, [this](const HallTimes::Slot& s) { editHallTime(s); },
            [self = QPointer(this)](std::function<QCoro::Task<void>()> operation) {
                if (self)
                    self->run(std::move(operation));
            }));
    }
    // The lists just built may ask another width of the column.
    placeInspector();
}

void DesktopClubHallTimesView::present(QWidget* sheet) {
    // The sheet deletes itself when closed, so the callers hand over a new one each time and keep
    // no pointer of their own.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    if (auto* dialog = qobject_cast<QDialog*>(sheet))
        dialog->open();
}

void DesktopClubHallTimesView::addHall() {
    present(new DesktopHallEditor(m_store, std::nullopt, this));
}

void DesktopClubHallTimesView::editHall(const HallTimes::Hall& hall) {
    present(new DesktopHallEditor(m_store, hall, this));
}

void DesktopClubHallTimesView::addHallTime() {
    // Without a loaded plan nothing opens, as the editor works on a copy or view of it passed in
    // here; the shown period goes along too.
    if (const auto plan = m_store.hallTimes())
        present(new DesktopHallSlotEditor(m_store, *plan, std::nullopt, m_period, this));
}

void DesktopClubHallTimesView::editHallTime(const HallTimes::Slot& slot) {
    if (const auto plan = m_store.hallTimes())
        present(new DesktopHallSlotEditor(m_store, *plan, slot, m_period, this));
}

void DesktopClubHallTimesView::closeHall() {
    const auto plan = m_store.hallTimes();
    if (!plan)
        return;
    const QString today = m_today();
    // Proposes the first day of the shown week that is not past. If today is 12 March, the week
    // from 10 March gives the 12th and the week from 17 March gives the 17th; a past week gives
    // today. A season view also gives today.
    const QString day = m_period.isWeek() ? std::max(today, m_period.startsOn) : today;
    present(new DesktopHallClosureEditor(m_store, *plan, std::nullopt, day, this));
}

void DesktopClubHallTimesView::editClosure(const HallTimes::Closure& closure) {
    if (const auto plan = m_store.hallTimes())
        present(new DesktopHallClosureEditor(m_store, *plan, closure, m_today(), this));
}

// Runs one of the inspector's operations to its end and reports a failure. Success shows nothing
// here.
void DesktopClubHallTimesView::run(std::function<QCoro::Task<void>()> operation) {
    m_actionError.reset();
    // The lambda captures nothing and takes its values as parameters on purpose: a coroutine
    // copies its parameters into its frame, while captures would vanish with this temporary lambda
    // at the first suspension.
    hallTimesTasks().keep([](QPointer<DesktopClubHallTimesView> self, std::function<QCoro::Task<void>()> operation) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        // The view may have been closed while the operation ran, so the pointer is tested after
        // the wait and before any member is used. A cancelled operation is not an error to the
        // user and ends silently.
        if (!failure || !self || storesupport::isCancelled(failure))
            co_return;
        self->m_actionError = APIError::userMessage(failure);
        // The alert's button gets its own guarded pointer, because it is pressed later, when the
        // view may no longer exist.
        QPointer<DesktopClubHallTimesView> shown = self;
        QMessageBox* box = BCAlert::make(self, tr("Couldn’t save"), *self->m_actionError,
                                         {{tr("OK"), BCAlert::Role::cancel, [shown] {
                                               if (shown)
                                                   shown->m_actionError.reset();
                                           }}});
        box->setObjectName(QStringLiteral("hallTimes-actionError"));
        self->m_presented = box;
        box->open();
    }(QPointer(this), std::move(operation)));
}
