/*
 * Shows one event's attendance from the store's state and opens the sheets that change it. Store
 * signals, the search field and the filters all lead to scheduleRender(), which queues one
 * render() that reads the store again and rebuilds the rows. Loading runs the other way: the
 * coroutines ask the store to load and return nothing, and their outcome reaches the screen
 * through the store's signals. Event details come before attendance, and until they exist the
 * header and list stay hidden. The view keeps only the filter, the search text and the open sheets
 * as state of its own.
 */
#include "events/ui/AttendanceView.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefresh.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCComponentKit.h"

#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/ui/AddGuestView.h"
#include "events/ui/AttendanceEntryRow.h"
#include "events/ui/AttendanceFilters.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Takes the store and the ID as parameters and no view, so a load can go on after the view is
// destroyed. Exceptions end here, which lets callers run the next load even when this one fails.
QCoro::Task<void> attendanceViewLoadDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
        // The store keeps the failure; the screen shows it from there.
    }
}

QCoro::Task<void> attendanceViewLoadAttendance(AppStore* store, QString eventID) {
    try {
        // As with the details, nothing is reported to the caller: render() looks for a failure in
        // attendeeErrors().
        co_await store->loadAttendance(std::move(eventID));
    } catch (...) {
    }
}

// Case- and accent-insensitive containment, the search text taken literally.
bool attendanceViewContains(const QString& name, const QString& search) {
    // Form D splits an accented letter into its base letter and a combining mark, and dropping the
    // marks leaves the base: "José" folds to "jose". Both name and search must pass through this,
    // or a search typed with accents would miss.
    const auto fold = [](const QString& text) {
        QString folded;
        for (const QChar c : text.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        return folded.toCaseFolded();
    };
    return fold(name).contains(fold(search));
}

} // namespace

AttendanceView::AttendanceView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName("attendance");
    setProperty("navigationTitle", QStringLiteral("Attendance"));
    setWindowTitle(QStringLiteral("Attendance"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 0);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Find a person"));
    m_searchField->setAccessibleName(QStringLiteral("Search attendance"));
    m_searchField->setClearButtonEnabled(true);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    bar->addWidget(m_searchField, 1);
    m_addGuest = new BCButton(QStringLiteral("Add guest"), QStringLiteral("person.badge.plus"),
                              BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, this);
    m_addGuest->setAccessibleName(QStringLiteral("Add guest"));
    m_addGuest->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_addGuest, &QAbstractButton::clicked, this, [this] { addGuest(); });
    bar->addWidget(m_addGuest);
    outer->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(20, 8, 20, 24);
    auto* column = new QWidget(page);
    column->setMaximumWidth(600);
    BCKit::addCentredColumn(pageLayout, column);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    m_loading = eventsui::progressLine(QString::fromUtf8("Loading event…"), column);
    layout->addWidget(m_loading);
    m_loadError = new eventsui::RecoveryBlock(QString::fromUtf8("Event couldn’t load"), column);
    // The retry captures the store and a copy of the ID instead of this, so a running retry never
    // reaches back into the view.
    m_loadError->setRetryTask([store = &m_store, id = m_eventID] { return attendanceViewLoadDetail(store, id); });
    layout->addWidget(m_loadError);

    m_header = new QWidget(column);
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto* titles = new QWidget(m_header);
    auto* titleLayout = new QVBoxLayout(titles);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(2);
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::title2(); }, BC::Colors::ink, titles);
    m_when = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, titles);
    for (auto* label : {m_title, m_when}) {
        label->setTextFormat(Qt::PlainText);
        titleLayout->addWidget(label);
    }
    header->addWidget(titles);
    m_filters = new AttendanceFilters({}, false, m_filter, m_header);
    m_filters->setContentsMargins(0, 8, 0, 0);
    // A chosen chip comes back through setFilter(), whose setSelection() call then finds the value
    // already set and does nothing.
    connect(m_filters, &AttendanceFilters::selectionChanged, this, [this](AttendanceFilter f) { setFilter(f); });
    header->addWidget(m_filters);
    layout->addWidget(m_header);

    m_attendanceError = new eventsui::RecoveryBlock(QString::fromUtf8("Attendance couldn’t refresh"), column);
    m_attendanceError->setRetryTask(
        [store = &m_store, id = m_eventID] { return attendanceViewLoadAttendance(store, id); });
    layout->addWidget(m_attendanceError);
    m_attendanceLoading = eventsui::progressLine(QString::fromUtf8("Loading attendance…"), column);
    layout->addWidget(m_attendanceLoading);

    m_listBlock = new QWidget(column);
    auto* list = new QVBoxLayout(m_listBlock);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    m_card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_listBlock);
    m_card->setObjectName("attendance-list");
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    list->addWidget(m_card);
    m_footnote = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_listBlock);
    m_footnote->setWordWrap(true);
    list->addWidget(m_footnote);
    layout->addWidget(m_listBlock);

    // The loop needs signals of one identical type, so a signal with different parameters has to
    // be connected separately. Each one only schedules a render, so a burst of store changes costs
    // a single rebuild.
    for (auto signal : {&AppStore::detailsChanged, &AppStore::detailErrorsChanged, &AppStore::attendeesChanged,
                        &AppStore::noResponseChanged, &AppStore::attendeeErrorsChanged, &AppStore::eventPositionsChanged,
                        &AppStore::savingChanged, &AppStore::eventWritesChanged, &AppStore::bootstrapChanged,
                        &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });

    // A pull to refresh is kept among the detached tasks, not in m_tasks, so it is not tied to
    // this view's own task holder.
    BCRefresh::provide(this, [this] { eventsui::detachedTasks().keep(refresh()); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task("load", [this](CancellationToken token) { return loadOnAppear(std::move(token)); });
    // The first render is direct, so the right blocks are hidden or shown before any store signal
    // arrives.
    render();
}

void AttendanceView::setFilter(AttendanceFilter filter) {
    m_filter = filter;
    // Keeps the chips in step when the filter is set from code; it emits nothing, so this does not
    // call itself again.
    m_filters->setSelection(filter);
    scheduleRender();
}

void AttendanceView::setSearch(const QString& search) {
    if (search == m_search)
        return;
    // Stored before the field is updated: setText() emits textChanged, which re-enters this method
    // and must find the text equal to stop there.
    m_search = search;
    if (m_searchField->text() != search)
        m_searchField->setText(search);
    scheduleRender();
}

QList<AttendanceEntry> AttendanceView::visibleEntries() const {
    QList<AttendanceEntry> shown;
    // An entry has to pass both the filter and the search, and the store's order is kept. An empty
    // search lets every name through.
    for (const AttendanceEntry& entry : m_store.attendanceEntries(m_eventID))
        if (attendance::matches(m_filter, entry) &&
            (m_search.isEmpty() || attendanceViewContains(entry.user.displayName(), m_search)))
            shown.append(entry);
    return shown;
}

void AttendanceView::scheduleRender() {
    if (m_renderQueued)
        return;
    // The flag stays set until render() starts, so five changes in one turn of the event loop lead
    // to one render. With this as the context object, Qt drops the queued call if the view is
    // destroyed first.
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void AttendanceView::render() {
    // Cleared before any work, so a change that arrives during the render queues another one
    // instead of being lost.
    m_renderQueued = false;
    const bool coach = m_store.isCoach();
    // The local copy must outlive found, which points into it.
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    const bool loaded = found != details.cend();
    const auto detailErrors = m_store.detailErrors();
    const std::optional<QString> detailError =
        detailErrors.contains(m_eventID) ? std::optional(detailErrors.value(m_eventID)) : std::nullopt;

    m_addGuest->setVisible(coach && loaded);
    // Without details, the view shows either the loading line or the error block, never both. Once
    // details exist, a later detail error no longer replaces the page, and the loaded event stays
    // in view.
    m_loading->setVisible(!loaded && !detailError);
    m_loadError->setVisible(!loaded && detailError.has_value());
    if (detailError)
        m_loadError->setMessage(*detailError);
    m_header->setVisible(loaded);
    if (!loaded) {
        m_attendanceError->setVisible(false);
        m_attendanceLoading->setVisible(false);
        m_listBlock->setVisible(false);
        return;
    }
    const Event event = found->event;
    m_title->setText(event.title);
    const QDateTime now = QDateTime::currentDateTime();
    m_when->setText(Event::dayTimeText(event.date, now, QTimeZone::systemTimeZone(), QLocale()));

    const QList<AttendanceEntry> all = m_store.attendanceEntries(m_eventID);
    m_filters->setShowsNoResponse(coach);
    // The counts come from the full list, not from the visible entries, so typing a search does
    // not change the numbers on the filters.
    m_filters->setEntries(all);

    const auto errors = m_store.attendeeErrors();
    const bool attendanceFailed = errors.contains(m_eventID);
    const bool listed = m_store.attendees().contains(m_eventID);
    m_attendanceError->setVisible(attendanceFailed);
    if (attendanceFailed)
        m_attendanceError->setMessage(errors.value(m_eventID));
    // An earlier list stays visible below the error when a refresh fails; the loading line is for
    // the case with neither a list nor an error.
    m_attendanceLoading->setVisible(!listed && !attendanceFailed);
    m_listBlock->setVisible(listed);
    if (!listed)
        return;

    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. Because the rows go at once, this must not run inside a row's click handler;
    // scheduleRender() ensures that by queuing.
    while (QLayoutItem* item = m_cardLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // While the store is saving or writing this event, the coach's rows are disabled, so no new
    // response sheet can be opened from them.
    const bool busy = m_store.saving().contains(m_eventID) || m_store.eventWrites().contains(m_eventID);
    const auto positions = m_store.eventPositions().value(m_eventID);
    const QList<AttendanceEntry> shown = visibleEntries();
    bool first = true;
    for (const AttendanceEntry& entry : shown) {
        // Dividers go before each row except the first, so three people get two dividers.
        if (!first) {
            auto* divider = new BCDivider(m_card, 68);
            divider->setProperty("divider", true);
            m_cardLayout->addWidget(divider);
        }
        first = false;
        if (coach) {
            // A member without stored positions gets nullopt rather than a default value, and the
            // row then leaves out its position text.
            const std::optional<EventPositions> memberPositions =
                positions.contains(entry.user.id) ? std::optional(positions.value(entry.user.id)) : std::nullopt;
            auto* button = new QPushButton(m_card);
            button->setFlat(true);
            button->setObjectName(QStringLiteral("attendance-member-") + entry.user.id);
            button->setAccessibleDescription(QString::fromUtf8("Edit this member’s response"));
            auto* inner = new QVBoxLayout(button);
            inner->setContentsMargins(0, 0, 0, 0);
            auto* row = new AttendanceEntryRow(m_store, entry, memberPositions, button);
            // The row covers the whole button, so it has to let mouse events through for the click
            // to reach the button.
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->addWidget(row);
            // QPushButton works out its size from its own text and icon, which are empty here, and
            // not from the inner layout. Without this minimum the row could be cut off.
            button->setMinimumHeight(row->sizeHint().height());
            button->setAccessibleName(row->accessibleName());
            button->setEnabled(!busy);
            // Only the ID is captured; tapMember() looks the entry up again, so the sheet starts
            // from the answer held at the time of the click.
            const QString memberID = entry.user.id;
            connect(button, &QPushButton::clicked, this, [this, memberID] { tapMember(memberID); });
            m_cardLayout->addWidget(button);
        } else {
            m_cardLayout->addWidget(new AttendanceEntryRow(m_store, entry, std::nullopt, m_card));
        }
    }
    if (shown.isEmpty()) {
        // The unfiltered list decides the wording: with 8 entries and none matching, the message
        // blames the search or filter, not the event.
        auto* empty = new BCTextLabel(all.isEmpty() ? QStringLiteral("No attendees yet.")
                                                    : QStringLiteral("No attendees match your search or filter."),
                                      [] { return BC::Typography::body(); }, BC::Colors::muted, m_card);
        empty->setObjectName("attendance-empty");
        empty->setContentsMargins(16, 12, 16, 12);
        m_cardLayout->addWidget(empty);
    }
    m_footnote->setText(coach ? QString::fromUtf8("No response lists eligible team members who haven’t answered yet. "
                                                  "Click a person to record or change their response.")
                              : QStringLiteral("Only people who answered appear here."));
}

void AttendanceView::tapMember(const QString& memberID) {
    // One response sheet at a time: m_sheet is a QPointer that becomes null when the closed sheet
    // is deleted, which allows the next tap. An unknown member, or an event without details, opens
    // nothing.
    if (!m_store.isCoach() || m_sheet)
        return;
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    if (found == details.cend())
        return;
    for (const AttendanceEntry& entry : m_store.attendanceEntries(m_eventID)) {
        if (entry.user.id != memberID)
            continue;
        ResponseDraft draft;
        draft.id = QUuid::createUuid();
        draft.eventID = m_eventID;
        draft.eventTitle = found->event.title;
        draft.memberID = memberID;
        draft.memberName = entry.user.displayName();
        if (entry.response) {
            draft.previous = entry.response->status;
            draft.previousReason = entry.response->reason.value_or(QString());
        }
        // Starts the sheet on the recorded answer. For someone who has not answered, previous was
        // left untouched above, so selected takes its default.
        draft.selected = draft.previous;
        draft.isGuest = entry.user.isGuest;
        if (entry.user.name && !entry.user.name->trimmed().isEmpty())
            draft.ownName = entry.user.name;
        m_draft = draft;
        auto* sheet = new ResponseSheet(m_store, draft, [] {}, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The draft lasts as long as the sheet is open, and is cleared whether the sheet was
        // accepted or dismissed.
        connect(sheet, &QDialog::finished, this, [this] { m_draft.reset(); });
        m_sheet = sheet;
        sheet->open();
        return;
    }
}

void AttendanceView::addGuest() {
    // The same rule as for the response sheet, but with a separate pointer, so each kind of sheet
    // is limited on its own.
    if (!m_store.isCoach() || m_guestSheet)
        return;
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    if (found == details.cend())
        return;
    auto* sheet = new AddGuestView(m_store, found->event, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_guestSheet = sheet;
    sheet->open();
}

QCoro::Task<void> AttendanceView::loadOnAppear(CancellationToken token) {
    // Everything needed after the first await is copied beforehand, since the view may be
    // destroyed while the load is suspended. The attendance load starts only if the view still
    // exists and the token is not cancelled.
    QPointer<AttendanceView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await attendanceViewLoadDetail(store, eventID);
    if (!self || token.isCancelled())
        co_return;
    co_await attendanceViewLoadAttendance(store, eventID);
}

QCoro::Task<void> AttendanceView::refresh() {
    // After the first await only these locals are used, so the refresh can finish without the view
    // and needs no check between the two loads.
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await attendanceViewLoadDetail(store, eventID);
    co_await attendanceViewLoadAttendance(store, eventID);
}

// Null when no sheet has been opened or the last one has been deleted.
ResponseSheet* AttendanceView::responseSheet() const { return m_sheet.data(); }
AddGuestView* AttendanceView::guestSheet() const { return m_guestSheet.data(); }
