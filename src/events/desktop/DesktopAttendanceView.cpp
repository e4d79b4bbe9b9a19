/*
 * Shows coaches a grid of attendance: trainings as columns, people as rows, a mark where they
 * cross, plus a rate and streak per person and a head count per training. load() only fills the
 * store. The store's change signals go through scheduleRender() to render(), which picks one of
 * four pages and rebuilds the grid when computeGrid() gives a model other than the one on screen.
 * rebuildGrid() records the buttons in m_cells, and setCurrentCell() and eventFilter() walk that
 * table by keyboard. Clicking a date or mark edits nothing here; it emits destinationRequested()
 * with the training's id.
 */
#include "events/desktop/DesktopAttendanceView.h"

#include "base/DateFieldFormat.h"
#include "base/async/WaitUntil.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/views/AvatarView.h"
#include "events/ui/EventViewSupport.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// An empty mark means the person has no status for that training, which is kept apart from
// notGoing: empty gives the subtle colour, notGoing breaks out of the switch to the muted one. The
// legend and the grid cells both take their colours from here, so they agree.
BCColor historyMarkColor(const std::optional<ResponseStatus>& mark) {
    if (!mark)
        return BC::Colors::subtle;
    switch (*mark) {
    case ResponseStatus::going:
        return BC::Colors::success;
    case ResponseStatus::maybe:
        return BC::Colors::warning;
    case ResponseStatus::notGoing:
        break;
    }
    return BC::Colors::muted;
}

// A cell of the grid: the mark's symbol in its colour, veiled while the pointer is on it or it is
// pressed. The grid is one Tab stop whose current cell takes the keyboard (setCurrentCell).
class HistoryMarkCell : public QAbstractButton {
public:
    HistoryMarkCell(QString symbol, BCColor color, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol)), m_color(color) {
        // With WA_Hover Qt repaints the cell when the pointer enters or leaves. Without it the
        // veil, which paintEvent() derives from underMouse(), could appear late or stay behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        if (isDown() || underMouse()) {
            QColor veil = BC::Colors::ink.resolve(scheme);
            veil.setAlphaF(isDown() ? 0.10f : 0.05f);
            p.setPen(Qt::NoPen);
            p.setBrush(veil);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), BC::Radius::control, BC::Radius::control);
        }
        // The symbol grows with the text size, as a callout's text does, within the cell.
        const double px = BC::Typography::callout().pixelSize();
        // The symbol's box is capped by the cell, and the drawn size shrinks in the same
        // proportion. For example, with px 18, a box size of 24 and a cell 20 high, side is 20 and
        // the symbol is painted at 18 * 20 / 24 = 15. The box is centred, so in a cell 56 wide it
        // starts at 28 - 10 = 18.
        const double side = std::min({BCIcon::boxSize(px), double(width()), double(height())});
        const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
        BCIcon::paint(p, box, m_symbol, m_color.resolve(scheme), px * side / BCIcon::boxSize(px));
    }

private:
    QString m_symbol;
    BCColor m_color;
};

QString historyShortDate(const QDateTime& date) {
    return abbreviatedDateText(date);
}

// A label whose font follows the text size: `font` is asked again at each change.
BCTextLabel* historyText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    // Names reach this label as well as fixed words. Plain text keeps a name that contains
    // something like <b> from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

// The grid's column titles.
QFont historyCaptionFont() {
    // Handed to labels as a function, so they can ask for it again when the text size changes.
    // rebuildGrid() also measures column titles with it, so a change of weight here carries over
    // to the column widths.
    QFont f = BC::Typography::caption();
    f.setWeight(QFont::DemiBold);
    return f;
}

// A person's attendance rate.
QFont historyRateFont() {
    QFont f = BC::Typography::body();
    f.setWeight(QFont::DemiBold);
    return f;
}

// One training's attendee list. The id and token are taken by value because the coroutine suspends
// and can run on after the loop in load() that started it has moved to another training. A failure
// is swallowed here, so load() goes on to await the other lists.
QCoro::Task<void> historyAttendance(AppStore* store, QString id, bool force, CancellationToken token) {
    // Wait for a load of this training that runs already, so a forced reload follows it
    // instead of being dropped by the store.
    // Named: a temporary passed straight into a coroutine is destroyed twice by g++ 12.
    std::function<bool()> idle = [store, id] { return !store->loadingAttendance().contains(id); };
    co_await waitUntil(idle, token);
    if (token.isCancelled())
        co_return;
    // Asked after the wait, not before: the load just waited for may have brought this list in,
    // and an unforced run then has nothing left to do.
    if (!force && store->attendees().contains(id))
        co_return;
    try {
        co_await store->loadAttendance(id);
    } catch (...) {
    }
}

// Supplies the streaks. An error ends here, so the grid still gets its marks and counts when the
// leaderboard can't be loaded.
QCoro::Task<void> historyLeaderboard(AppStore* store) {
    try {
        co_await store->loadLeaderboard();
    } catch (...) {
    }
}

} // namespace

DesktopAttendanceView::DesktopAttendanceView(AppStore& store, std::shared_ptr<QSettings> settings, QWidget* parent)
    : QWidget(parent), m_store(store), m_settings(std::move(settings)) {
    setProperty("navigationTitle", QStringLiteral("Attendance"));
    setWindowTitle(QStringLiteral("Attendance"));
    // The stored value goes through the same attendanceCount() as a count chosen in setCount().
    // Without settings m_count keeps its initial value and the choice lasts as long as the view.
    if (m_settings)
        m_count = desktopevents::attendanceCount(m_settings->value(QLatin1String(countKey)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 8);
    // Its own spacing: a layout inside another takes the outer one's, which is none.
    bar->setSpacing(8);
    // The subtitle is the window's, which the stack shows under the title.
    bar->addStretch(1);
    m_countPicker = new BCComboBox(this);
    m_countPicker->setAccessibleName(QStringLiteral("Trainings"));
    for (const int n : {5, 10, 20})
        m_countPicker->addItem(QStringLiteral("Last ") + QString::number(n), n);
    // activated comes from the user's choice, not from setCurrentIndex(). render() can therefore
    // set the picker to m_count without calling back into setCount().
    connect(m_countPicker, &QComboBox::activated, this,
            [this](int i) { setCount(m_countPicker->itemData(i).toInt()); });
    bar->addWidget(m_countPicker);
    m_refresh = new BCButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), BCButton::Variant::ghost,
                             BCButton::Size::small, false, false, {}, this);
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refresh(); });
    bar->addWidget(m_refresh);
    outer->addLayout(bar);

    m_content = new QStackedWidget(this);
    outer->addWidget(m_content, 1);
    m_coachesOnly = new BCEmptyState(QStringLiteral("Coaches only"), QStringLiteral("Attendance history is for coaches."),
                                     QStringLiteral("lock"), nullptr, m_content);
    auto* retry = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                               BCButton::Size::medium);
    retry->setAccessibleName(QStringLiteral("Try again"));
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
    auto* error = new BCEmptyState(QString::fromUtf8("Trainings couldn’t load"), QString(),
                                   QStringLiteral("wifi.exclamationmark"), retry, m_content);
    // The page is built once with no message; render() writes the store's error into this label
    // before showing the page. Plain text keeps characters of the error from being taken as
    // markup.
    m_errorText = error->messageLabel();
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorPage = error;
    m_noPast = new BCEmptyState(QStringLiteral("No past trainings"),
                                QStringLiteral("Attendance appears here once trainings have taken place."),
                                QStringLiteral("checklist"), nullptr, m_content);

    m_gridPage = new QWidget(m_content);
    auto* gridPage = new QGridLayout(m_gridPage);
    gridPage->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_gridPage);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the grid's current cell, never to the area, which shows no focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    auto* page = new QWidget(m_scroll);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(20, 20, 20, 20);
    pageLayout->setSpacing(14);
    // The marks' legend flows onto further lines in a narrow pane; the hint wraps below it.
    auto* legendRow = new QWidget(page);
    auto* legend = new BCWordFlow(16, legendRow);
    // Four entries: the three statuses and the empty optional for no status. They use the same
    // markLook() and historyMarkColor() as the cells, so a new look shows in the legend without a
    // change here.
    for (const std::optional<ResponseStatus> mark : {std::optional(ResponseStatus::going), std::optional(ResponseStatus::maybe),
                                                     std::optional(ResponseStatus::notGoing),
                                                     std::optional<ResponseStatus>()}) {
        const auto look = desktopevents::markLook(mark);
        auto* entry = new QWidget(legendRow);
        auto* pair = new QHBoxLayout(entry);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(6);
        pair->addWidget(new BCSymbolLabel(look.symbol, [] { return BC::Typography::callout(); },
                                          historyMarkColor(mark), entry));
        pair->addWidget(historyText(look.word, BC::Typography::callout, BC::Colors::ink, entry));
        legend->addWidget(entry);
    }
    pageLayout->addWidget(legendRow);
    auto* hint = historyText(QStringLiteral("Click a date or a mark to correct that training."),
                             BC::Typography::callout, BC::Colors::muted, page);
    hint->setWordWrap(true);
    pageLayout->addWidget(hint);
    // The grid scrolls sideways in a strip of its own where it is wider than the pane, so the
    // page above and below it keeps the pane's width.
    auto* gridStrip = new BCSidewaysStrip(page);
    m_gridStrip = gridStrip;
    // Tab goes to the grid's current cell, never to the strip.
    gridStrip->setFocusPolicy(Qt::NoFocus);
    // The strip's edges leave the room of the current cell's focus ring.
    auto* gridHolder = new QWidget(gridStrip);
    auto* holderLayout = new QHBoxLayout(gridHolder);
    holderLayout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QFrame(gridHolder);
    m_grid->setAccessibleName(QStringLiteral("Attendance grid"));
    // One Tab stop, its cells walked by the arrows (setCurrentCell).
    m_grid->setProperty("bc.arrowWalked", true);
    m_grid->setAutoFillBackground(true);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(0);
    // Aligned to the top left so the grid keeps its own width. Stretched to the pane, its
    // fixed-width columns would be pulled apart when there are few trainings.
    holderLayout->addWidget(m_grid, 0, Qt::AlignLeft | Qt::AlignTop);
    holderLayout->addStretch(1);
    gridStrip->setContent(gridHolder);
    pageLayout->addWidget(m_gridStrip);
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);
    gridPage->addWidget(m_scroll, 0, 0);
    m_loadingCapsule = new QWidget(m_gridPage);
    auto* capsule = new QHBoxLayout(m_loadingCapsule);
    capsule->setContentsMargins(8, 8, 8, 8);
    auto* busy = new QProgressBar(m_loadingCapsule);
    // A range of 0 to 0 makes the bar a busy indicator, as the number of requests isn't known
    // beforehand.
    busy->setRange(0, 0);
    busy->setMaximumWidth(60);
    capsule->addWidget(busy);
    auto* busyText = historyText(QString::fromUtf8("Loading attendance…"), BC::Typography::callout, BC::Colors::ink,
                                 m_loadingCapsule);
    capsule->addWidget(busyText);
    m_loadingCapsule->setAccessibleName(QString::fromUtf8("Loading attendance…"));
    // Shares layout cell 0, 0 with the scroll area, so it floats over the grid instead of taking
    // height from it. It is created after m_scroll and therefore lies above it.
    gridPage->addWidget(m_loadingCapsule, 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    // Being a child of m_content doesn't make a widget one of its pages; addWidget() does.
    // render() selects pages by pointer, so their order here doesn't matter.
    for (QWidget* w : {m_coachesOnly, m_errorPage, m_gridPage, m_noPast})
        m_content->addWidget(w);

    // Everything the grid reads from the store can change through these signals, often several in
    // a row during one load. They go to scheduleRender() rather than render() so that such a burst
    // costs one pass.
    for (auto signal : {&AppStore::pastEventsChanged, &AppStore::pastEventsLoadedChanged,
                        &AppStore::pastEventsErrorChanged, &AppStore::attendeesChanged, &AppStore::noResponseChanged,
                        &AppStore::leaderboardChanged, &AppStore::bootstrapChanged, &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });
    // The grid's columns and rows are as wide and tall as their texts at the text size: a
    // change builds the grid again.
    BCKit::onTypeSizeChanged(this, [this] {
        // The model holds data, not sizes, so after a text size change it would compare equal and
        // render() would skip the rebuild. An empty m_shownGrid differs from any model and forces
        // it.
        m_shownGrid.reset();
        scheduleRender();
    });

    m_tasks = new BCViewTasks(this);
    // Comes after the widgets are made, because load() calls render(), which touches the picker,
    // the Refresh button, the capsule and the pages. The function reads m_count when it is run, so
    // it matches the count in the key at that time.
    m_tasks->task(
        QStringLiteral("load"),
        [this](CancellationToken token) { return load(this, &m_store, false, m_count, std::move(token)); },
        loadKey());
    // A team switch loads the new team's history too.
    // Queued: the store renews the scope before it sets the new team.
    connect(&m_store, &AppStore::scopeChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), loadKey()); },
            Qt::QueuedConnection);
    // The window's Refresh loads the history again, every training's list too: the names
    // and marks shown come from those lists, not only the counts.
    BCRefresh::provide(this, [this] { refresh(); });
    render();
}

// Names what a load depends on: the count and the store's scope. Going from 10 to 20 trainings or
// to another team gives a different list and so a new load. Anything else that load() comes to
// depend on belongs in here too.
QVariant DesktopAttendanceView::loadKey() const {
    return QStringList{QString::number(m_count), m_store.scope().toString()};
}

void DesktopAttendanceView::setCount(int count) {
    count = desktopevents::attendanceCount(count);
    // Saved before the comparison, so picking the value already shown still writes it to the
    // settings.
    if (m_settings)
        m_settings->setValue(QLatin1String(countKey), count);
    if (count == m_count)
        return;
    m_count = count;
    // Drawn before the load is keyed anew, so trainings the store already holds appear at once.
    // Going from 20 to 5 just drops columns; going from 5 to 20 shows what is there and the load
    // adds the rest.
    render();
    m_tasks->setKey(QStringLiteral("load"), loadKey());
}

// Worked out from the store at each call and not cached, so it can hold fewer than m_count
// trainings while pages are still coming or when the team has had fewer. The subtitle counts this
// list, not m_count.
QList<Event> DesktopAttendanceView::trainings() const {
    return desktopevents::historyTrainings(m_store.pastEvents(), m_count);
}

QList<desktopevents::HistoryPerson> DesktopAttendanceView::people() const {
    return desktopevents::historyPeople(m_store, trainings());
}

QString DesktopAttendanceView::subtitle() const { return desktopevents::historySubtitle(trainings().size()); }

void DesktopAttendanceView::refresh() {
    // Runs outside m_tasks, so a forced reload can overlap the keyed one; m_runs counts both. The
    // task is handed to detachedTasks() because nothing here awaits it, and load() guards against
    // the view being gone.
    eventsui::detachedTasks().keep(load(this, &m_store, true, m_count));
}

// Brings in enough past events for `count` trainings, then their attendee lists and the
// leaderboard. It can outlive the view, so past the first suspension it works on `store` and its
// own parameters and touches `self` only after testing it. The store is a plain pointer and must
// outlive the run. For anyone but a coach it returns before m_runs changes, which keeps the count
// balanced.
QCoro::Task<void> DesktopAttendanceView::load(QPointer<DesktopAttendanceView> self, AppStore* store, bool force, int count,
                                          CancellationToken token) {
    if (!store->isCoach())
        co_return;
    if (self) {
        // A counter, not a flag, because runs can overlap. With a keyed load and a Refresh
        // together it goes 1, 2, 1, 0, and the first to finish doesn't end the loading state of
        // the other. Each path from here must reach the decrement at the end, which is why errors
        // from the store are caught on the way.
        ++self->m_runs;
        self->render();
    }
    std::function<bool()> pagesIdle = [store] { return !store->pastEventsLoading(); };
    co_await waitUntil(pagesIdle, token);
    // Tested after the wait, since the load that was running may have set pastEventsLoaded() and
    // made this one needless.
    if (!token.isCancelled() && (force || !store->pastEventsLoaded())) {
        try {
            co_await store->loadPastEvents(false);
        } catch (...) {
        }
    }
    // Past events of other types share the pages, so the paging has to count trainings and not
    // events. A page of 30 events with 4 trainings is not enough for a count of 5.
    const auto trainingCount = [store] {
        const QList<Event> past = store->pastEvents();
        return std::count_if(past.cbegin(), past.cend(), [](const Event& e) { return e.type == u"TRAINING"; });
    };
    // Stops when there are enough trainings, when no cursor is left, or on cancellation. With
    // count 10 and 4 trainings held, it asks for a further page; if that brings 3 more, 7 is still
    // short and it asks again as long as a cursor remains.
    while (!token.isCancelled() && trainingCount() < count && store->pastEventsCursor()) {
        const std::optional<QString> before = store->pastEventsCursor();
        try {
            co_await store->loadPastEvents(true);
        } catch (...) {
        }
        // A page that failed (or moved nothing) ends the paging instead of asking again.
        if (store->pastEventsCursor() == before)
            break;
    }
    if (!token.isCancelled()) {
        // A QCoro task starts running when it is called, not when it is awaited. The leaderboard
        // and the attendee lists are thus under way together, and awaiting them in turn takes
        // about as long as the slowest. Awaiting inside the loop below would load the trainings
        // one after another.
        auto leaderboard = historyLeaderboard(store);
        std::vector<QCoro::Task<void>> children;
        for (const Event& training : desktopevents::historyTrainings(store->pastEvents(), count)) {
            if (!force && store->attendees().contains(training.id))
                continue;
            children.push_back(historyAttendance(store, training.id, force, token));
        }
        for (auto& child : children)
            co_await std::move(child);
        co_await std::move(leaderboard);
    }
    if (self) {
        // Reached after a cancellation too, so m_runs comes back down. If the view has been
        // deleted meanwhile, its counter went with it and there is nothing to undo.
        --self->m_runs;
        self->render();
    }
}

void DesktopAttendanceView::scheduleRender() {
    if (m_renderQueued)
        return;
    // Set until render() clears it, so further signals in the same turn of the event loop add no
    // second call. Being queued on `this`, the call is dropped if the view is deleted first.
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

// Takes all the grid shows in one snapshot, so that render() can compare it with the last one.
// rebuildGrid() relies on the indexes: marks[p][c] is person p at training c, streaks[p] belongs
// to people[p] and going[c] to trainings[c]. People are derived from the same training list that
// gives the columns.
DesktopAttendanceView::GridModel DesktopAttendanceView::computeGrid() const {
    GridModel model;
    model.trainings = trainings();
    model.people = desktopevents::historyPeople(m_store, model.trainings);
    const auto attendees = m_store.attendees();
    const auto leaderboard = m_store.leaderboard();
    for (const auto& person : model.people) {
        QList<std::optional<ResponseStatus>> row;
        for (const Event& training : model.trainings)
            row.append(desktopevents::historyMark(attendees, person.id, training.id));
        model.marks.append(row);
        model.streaks.append(desktopevents::historyStreak(leaderboard, person.id));
    }
    for (const Event& training : model.trainings)
        model.going.append(desktopevents::historyGoingCount(attendees, training.id));
    return model;
}

void DesktopAttendanceView::render() {
    // Cleared first, so a change signalled while this runs queues another pass instead of being
    // lost.
    m_renderQueued = false;
    setProperty("navigationSubtitle", subtitle());
    m_countPicker->setCurrentIndex(m_countPicker->findData(m_count));
    m_refresh->setEnabled(!isLoading());
    m_loadingCapsule->setVisible(isLoading());
    if (!m_store.isCoach()) {
        m_content->setCurrentWidget(m_coachesOnly);
        return;
    }
    const auto error = m_store.pastEventsError();
    // The error page is for having nothing to show. When a reload fails but events are held from
    // before, the grid stays.
    if (error && m_store.pastEvents().isEmpty()) {
        m_errorText->setText(*error);
        m_content->setCurrentWidget(m_errorPage);
        return;
    }
    const GridModel model = computeGrid();
    // An empty list counts as no past trainings once the store says it has loaded. Until then the
    // grid page shows, with the loading capsule on it.
    if (m_store.pastEventsLoaded() && model.trainings.isEmpty()) {
        m_content->setCurrentWidget(m_noPast);
        return;
    }
    m_content->setCurrentWidget(m_gridPage);
    // Rebuilding deletes and recreates every cell, so it is skipped when the data is the same, as
    // after a reload that brought nothing new. The early returns above leave m_shownGrid alone,
    // because the grid on the hidden page still matches it.
    if (m_shownGrid != model) {
        rebuildGrid(model);
        m_shownGrid = model;
    }
}

void DesktopAttendanceView::rebuildGrid(const GridModel& model) {
    // Read before the old cells go, since deleting the focused one loses the focus. It is given
    // back at the end only if the grid had it, so a background reload doesn't pull the focus from
    // elsewhere.
    const bool hadFocus = m_grid->isAncestorOf(QApplication::focusWidget());
    // m_cells holds plain pointers to the buttons deleted next, so it is emptied first. takeAt()
    // hands over the layout item alone; its widget has to be deleted separately.
    m_cells.clear();
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Name, one column per training, rate and streak. With 10 trainings that is 13 columns: the
    // name in 0, trainings in 1 to 10, the rate in 11 and the streak in 12.
    const int columns = int(model.trainings.size()) + 3;
    const QLocale locale;
    const QFont caption = historyCaptionFont();
    const auto fixedCell = [this](QWidget* cell, int width, Qt::Alignment align) {
        cell->setFixedWidth(width);
        if (auto* label = qobject_cast<QLabel*>(cell))
            label->setAlignment(align | Qt::AlignVCenter);
        (void)this;
        return cell;
    };
    const auto openTraining = [this](const QString& id) { emit destinationRequested(QStringLiteral("attendance"), id); };
    // Columns as wide as their texts at the text size, never narrower than at the normal size.
    const QFontMetrics captionMetrics(caption), bodyMetrics(BC::Typography::body()), buttonMetrics(QApplication::font());
    const QFont rateFont = historyRateFont();
    // Day and month stand on two lines, so the wider of them counts, not their sum. A month 40
    // pixels wide gives 64 with the padding, one of 20 stays at 56. The marks and head counts
    // below use the same width, which keeps them under their date.
    int dateWidth = 56;
    for (const Event& training : model.trainings)
        for (const QString& part : {QString::number(training.date.toLocalTime().date().day()),
                                    abbreviatedMonthText(training.date, locale)})
            dateWidth = std::max(dateWidth, buttonMetrics.horizontalAdvance(part) + 24);
    const int markHeight = std::max(36, BC::Typography::callout().pixelSize() + 20);
    const int rateWidth = std::max({80, QFontMetrics(rateFont).horizontalAdvance(QStringLiteral("100") + locale.percent()) + 16,
                                    captionMetrics.horizontalAdvance(QStringLiteral("Attended")) + 16});
    const int streakWidth = std::max({64, bodyMetrics.horizontalAdvance(QStringLiteral("00")) + 16,
                                      captionMetrics.horizontalAdvance(QStringLiteral("Streak")) + 16});
    int nameWidth = 220;
    // Follows the name cell's layout: left margin 12, avatar 24, gap 8, the name, 8, and for a
    // guest the tag and 8 more. A name of 200 pixels gives 252, with a 30 pixel tag 290. If the
    // cell's margins or spacing change, change them here too.
    for (const auto& person : model.people)
        nameWidth = std::max(nameWidth, 12 + 24 + 8 + bodyMetrics.horizontalAdvance(person.name) + 8 +
                                            (person.isGuest ? QFontMetrics(BC::Typography::caption())
                                                                      .horizontalAdvance(QStringLiteral("Guest")) + 8
                                                            : 0));

    // The name column, widened below to what its cells hold (the avatar grows with the text size).
    QList<QWidget*> nameColumn;

    // Header.
    int row = 0;
    auto* player = historyText(QStringLiteral("Player"), historyCaptionFont, BC::Colors::muted, m_grid);
    nameColumn << player;
    player->setContentsMargins(12, 8, 0, 8);
    m_gridLayout->addWidget(fixedCell(player, nameWidth, Qt::AlignLeft), row, 0);
    // The dates are row 0 of m_cells, and person p is row p + 1. In the layout person p is at row
    // p + 2, as the divider takes a row there, so the two row numbers can't be swapped. Every row
    // of m_cells gets one button per training, so they are equally long.
    m_cells.append(QList<QAbstractButton*>());
    for (int c = 0; c < model.trainings.size(); ++c) {
        const Event& training = model.trainings[c];
        const QDateTime local = training.date.toLocalTime();
        auto* date = new QPushButton(QString::number(local.date().day()) + QChar(u'\n') +
                                         abbreviatedMonthText(training.date, locale),
                                     m_grid);
        date->setFlat(true);
        date->setFixedWidth(dateWidth);
        date->setToolTip(training.title);
        date->setAccessibleName(training.title + QStringLiteral(", ") + historyShortDate(training.date) +
                                QStringLiteral(". Open attendance"));
        // The click comes long after this function returns, so the lambda holds a copy of the id
        // and not a reference into the model.
        const QString id = training.id;
        connect(date, &QPushButton::clicked, this, [openTraining, id] { openTraining(id); });
        m_gridLayout->addWidget(date, row, c + 1, Qt::AlignCenter);
        m_cells.last().append(date);
    }
    m_gridLayout->addWidget(
        fixedCell(historyText(QStringLiteral("Attended"), historyCaptionFont, BC::Colors::muted, m_grid), rateWidth,
                  Qt::AlignHCenter),
        row, columns - 2);
    m_gridLayout->addWidget(
        fixedCell(historyText(QStringLiteral("Streak"), historyCaptionFont, BC::Colors::muted, m_grid), streakWidth,
                  Qt::AlignHCenter),
        row, columns - 1);
    const auto divider = [this, columns](int at) {
        m_gridLayout->addWidget(new BCDivider(m_grid), at, 0, 1, columns);
    };
    divider(++row);

    // One row per person.
    for (int p = 0; p < model.people.size(); ++p) {
        ++row;
        const auto& person = model.people[p];
        if (p % 2 == 1) {
            // One widget spanning the row, created before the row's cells. Later siblings lie
            // above earlier ones, so the cells are drawn over the shade and still get the mouse.
            auto* shade = new QWidget(m_grid);
            shade->setAutoFillBackground(true);
            QPalette palette = shade->palette();
            QColor faint = BC::Colors::ink.resolve();
            faint.setAlphaF(0.04f);
            palette.setColor(QPalette::Window, faint);
            shade->setPalette(palette);
            shade->setProperty("oddRow", true);
            m_gridLayout->addWidget(shade, row, 0, 1, columns);
        }
        auto* name = new QWidget(m_grid);
        name->setFixedWidth(nameWidth);
        auto* nameLayout = new QHBoxLayout(name);
        nameLayout->setContentsMargins(12, 0, 0, 0);
        nameLayout->setSpacing(8);
        nameLayout->addWidget(new AvatarView(&m_store, person.name, person.image, person.id, false, 24, name));
        auto* nameText = historyText(person.name, BC::Typography::body, BC::Colors::ink, name);
        nameText->setAccessibleName(person.name);
        nameLayout->addWidget(nameText, 1);
        if (person.isGuest)
            nameLayout->addWidget(
                historyText(QStringLiteral("Guest"), BC::Typography::caption, BC::Colors::muted, name));
        m_gridLayout->addWidget(name, row, 0);
        nameColumn << name;
        m_cells.append(QList<QAbstractButton*>());
        for (int c = 0; c < model.trainings.size(); ++c) {
            const auto mark = model.marks[p][c];
            const auto look = desktopevents::markLook(mark);
            auto* cell = new HistoryMarkCell(look.symbol, historyMarkColor(mark), m_grid);
            cell->setFixedSize(dateWidth, markHeight);
            // The cell paints a symbol and has no text, so this name is how a screen reader learns
            // the person, the date and the mark.
            cell->setAccessibleName(person.name + QStringLiteral(", ") + historyShortDate(model.trainings[c].date) +
                                    QStringLiteral(": ") + look.word);
            const QString id = model.trainings[c].id;
            connect(cell, &QAbstractButton::clicked, this, [openTraining, id] { openTraining(id); });
            m_gridLayout->addWidget(cell, row, c + 1, Qt::AlignCenter);
            m_cells.last().append(cell);
        }
        // Only `going` counts as attended; maybe, notGoing and an empty mark add nothing but stay
        // in the divisor. 5 of 10 gives 50% in the warning colour, while 6 of 10 is exactly 0.6
        // and keeps the ink colour. Without trainings the rate is 0, which avoids dividing by
        // zero.
        int attended = 0;
        for (const auto& mark : model.marks[p])
            attended += mark == ResponseStatus::going ? 1 : 0;
        const double rate = model.trainings.isEmpty() ? 0.0 : double(attended) / double(model.trainings.size());
        auto* rateText = historyText(locale.toString(qRound(rate * 100)) + locale.percent(), historyRateFont,
                                     rate < 0.6 ? BC::Colors::warning : BC::Colors::ink, m_grid);
        rateText->setAccessibleName(QStringLiteral("Attended ") + QString::number(attended) + QStringLiteral(" of ") +
                                    QString::number(model.trainings.size()));
        m_gridLayout->addWidget(fixedCell(rateText, rateWidth, Qt::AlignHCenter), row, columns - 2);
        const auto streak = model.streaks[p];
        // A person without a streak gets an en dash, which sets them apart from one whose streak
        // is 0.
        auto* streakText = historyText(streak ? QString::number(*streak) : QString(QChar(0x2013)),
                                       BC::Typography::body, BC::Colors::ink, m_grid);
        m_gridLayout->addWidget(fixedCell(streakText, streakWidth, Qt::AlignHCenter), row, columns - 1);
    }
    divider(++row);

    // Footer: each training's head count.
    ++row;
    auto* attendedTitle =
        historyText(QStringLiteral("Attended"), BC::Typography::headline, BC::Colors::ink, m_grid);
    attendedTitle->setContentsMargins(12, 8, 0, 8);
    m_gridLayout->addWidget(fixedCell(attendedTitle, nameWidth, Qt::AlignLeft), row, 0);
    nameColumn << attendedTitle;
    for (int c = 0; c < model.trainings.size(); ++c) {
        auto* going =
            historyText(locale.toString(model.going[c]), BC::Typography::body, BC::Colors::muted, m_grid);
        going->setAccessibleName(QStringLiteral("Going count ") + model.trainings[c].id);
        m_gridLayout->addWidget(fixedCell(going, dateWidth, Qt::AlignHCenter), row, c + 1);
    }
    m_gridLayout->addWidget(fixedCell(historyText(QString(), BC::Typography::body, BC::Colors::ink, m_grid),
                                      rateWidth, Qt::AlignHCenter),
                            row, columns - 2);
    m_gridLayout->addWidget(fixedCell(historyText(QString(), BC::Typography::body, BC::Colors::ink, m_grid),
                                      streakWidth, Qt::AlignHCenter),
                            row, columns - 1);
    // The width worked out above allows 24 for the avatar, which can be larger. The size hints
    // aren't bound by the fixed width, so they tell what the cells need; the widest, if over
    // nameWidth, is applied to the whole column.
    int holds = nameWidth;
    for (const QWidget* cell : std::as_const(nameColumn))
        holds = std::max(holds, cell->sizeHint().width());
    if (holds != nameWidth)
        for (QWidget* cell : std::as_const(nameColumn))
            cell->setFixedWidth(holds);
    for (const auto& cellRow : std::as_const(m_cells))
        for (QAbstractButton* cell : cellRow)
            cell->installEventFilter(this);
    // Goes back to the place held before the rebuild, clamped to the new grid. From column 9 of 10
    // trainings, a switch to 5 lands on column 4.
    setCurrentCell(m_currentRow, m_currentColumn, hadFocus);
}

void DesktopAttendanceView::setCurrentCell(int row, int column, bool focus) {
    // Without trainings the rows exist but are empty, and there is no cell to make current. It
    // also protects the clamps below, whose upper bound would be -1. Callers may pass positions
    // outside the grid, which end at the nearest edge: row -1 becomes 0.
    if (m_cells.isEmpty() || m_cells.first().isEmpty())
        return;
    m_currentRow = std::clamp(row, 0, int(m_cells.size()) - 1);
    m_currentColumn = std::clamp(column, 0, int(m_cells.at(m_currentRow).size()) - 1);
    // The grid is one Tab stop, as a table is: only the current cell takes the focus.
    QAbstractButton* current = m_cells.at(m_currentRow).at(m_currentColumn);
    for (const auto& cellRow : std::as_const(m_cells))
        for (QAbstractButton* cell : cellRow)
            cell->setFocusPolicy(cell == current ? Qt::StrongFocus : Qt::NoFocus);
    if (focus) {
        current->setFocus(Qt::TabFocusReason);
        // Two scroll areas are involved: the strip moves sideways and the page around it moves up
        // and down. The cell has to be brought into view in both.
        m_gridStrip->ensureWidgetVisible(current, 24, 0);
        // At the first date the names beside it come back in too.
        if (m_currentColumn == 0)
            m_gridStrip->horizontalScrollBar()->setValue(0);
        m_scroll->ensureWidgetVisible(current, 24, 24);
    }
}

// Installed on the buttons in m_cells. Moves start from m_currentRow and m_currentColumn, which
// setCurrentCell() has put in range whenever there are cells, so Key_End can index the row
// directly. Keys not listed, Tab among them, go on to the button.
bool DesktopAttendanceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !m_cells.isEmpty()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int row = m_currentRow, column = m_currentColumn;
        switch (key->key()) {
        case Qt::Key_Left: --column; break;
        case Qt::Key_Right: ++column; break;
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_Home: column = 0; break;
        case Qt::Key_End: column = int(m_cells.at(row).size()) - 1; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* cell = qobject_cast<QAbstractButton*>(watched)) {
                cell->click();
                return true;
            }
            return false;
        default: return QWidget::eventFilter(watched, event);
        }
        // The position may be one step outside, as Left in column 0 gives -1; setCurrentCell()
        // clamps it. The key is consumed even at an edge, so it doesn't travel on to the scroll
        // areas and move them.
        setCurrentCell(row, column, true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
