/*
 * Shows who is coming to one event and lets a coach change the answers in place. Store signals and
 * view changes all end in scheduleRender, and render rebuilds the list from the store plus the
 * answers still being saved. Each inline edit becomes an InlineResponse that enqueue puts in
 * m_pending; one saveLoop at a time sends them in order. status() and reason() lay that queue over
 * the stored answers, so a click shows at once. Changing the event or losing the coach role goes
 * through resetInlineState, whose new generation number cuts off a loop still waiting.
 */
#include "planner/desktop/TrainingAttendanceInspector.h"

#include "api/APIError.h"
#include "base/async/Sleep.h"
#include "base/async/WaitUntil.h"
#include "design/BCButton.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingGuestEditor.h"
#include "planner/desktop/TrainingGuestsInspector.h"
#include "planner/desktop/TrainingInspectorParts.h"
#include "planner/desktop/TrainingResponseEditor.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The toast's card, painted in the colours of the scheme it is shown in: a style sheet fixed
// them when it was built, and pinned the Undo button inside to that appearance's palette.
class AttendanceInspectorToast : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        painter.setPen(QPen(BC::Colors::line.resolve(scheme), 1));
        painter.setBrush(BC::Colors::raised.resolve(scheme));
        // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it inside the
        // widget and sharp.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QWidget* attendanceInspectorProgress(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(line);
    // An empty range makes the bar a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    layout->addWidget(bar);
    auto* label = new QLabel(text, line);
    label->setObjectName(QStringLiteral("trainingProgressText"));
    layout->addWidget(label);
    layout->addStretch(1);
    return line;
}

QFrame* attendanceInspectorDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("trainingAttendanceDivider"));
    return line;
}

// The row menu's item that is also Return's on a coach's row.
QString attendanceEditResponseItem() {
    // fillRowMenu and coachRow both take the text from here: the item in the menu and the one
    // named for Return have to be the same string.
    return QString::fromUtf8("Edit response…");
}

// A coach's row of one person: it takes the keyboard, with a ring, and its menu opens below it.
class AttendanceCoachRow : public QFrame, public BCFocusRingSource {
public:
    explicit AttendanceCoachRow(QWidget* parent) : QFrame(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    bool event(QEvent* event) override {
        // The result is ignored, so the frame still handles each event itself.
        BCShadowPainter::follow(this, event);
        return QFrame::event(event);
    }
};

// Deletion is deferred, so the old children live on until the event loop runs again. Whatever has
// to survive, such as the reason field, must be given another parent before this call.
void attendanceInspectorClear(QWidget* host) {
    for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
}

// Case- and accent-insensitive containment.
bool attendanceInspectorContains(const QString& name, const QString& search) {
    // Decomposing splits "é" into "e" and a combining accent, and the accent is then dropped, so
    // "jose" finds "José". Letters without a decomposition, such as "ø", stay as they are.
    const auto fold = [](const QString& text) {
        QString folded;
        for (const QChar c : text.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        return folded.toCaseFolded();
    };
    return fold(name).contains(fold(search));
}

QString attendanceFilterTitle(AttendanceFilter filter) {
    // There is no default case, so a compiler can warn when a new filter has no title. A value
    // outside the enum gives an empty title.
    switch (filter) {
    case AttendanceFilter::all: return QStringLiteral("All");
    case AttendanceFilter::going: return QStringLiteral("Going");
    case AttendanceFilter::maybe: return QStringLiteral("Maybe");
    case AttendanceFilter::notGoing: return QStringLiteral("Not going");
    case AttendanceFilter::noResponse: return QStringLiteral("No response");
    }
    return {};
}

} // namespace

// Builds the change that puts back the earlier answer and reason, with the two sides swapped.
// After Going became Maybe, the inverse saves Going with its old reason. A first answer has no
// inverse, as there is no earlier status to save. The final false means an undo shows no toast, so
// it can't itself be undone from there.
std::optional<InlineResponse> InlineResponse::reverted() const {
    if (!previous)
        return std::nullopt;
    return InlineResponse{QUuid::createUuid(), memberID, name, *previous, previousReason, status, reason, false};
}

// The fixed widgets are built once here; render fills them and decides what shows. Signals are
// connected before the tasks are set up, and the closing render is a direct call, so the page has
// its content before the event loop runs.
TrainingAttendanceInspector::TrainingAttendanceInspector(AppStore& app, QString eventID,
                                                         std::function<void()> showGuests, QWidget* parent)
    : QWidget(parent), m_app(app), m_eventID(std::move(eventID)), m_showGuests(std::move(showGuests)),
      m_sleep([](std::chrono::milliseconds duration, CancellationToken token) {
          return sleepFor(duration, std::move(token));
      }) {
    setObjectName(QStringLiteral("training-attendance-inspector"));
    // The baseline that coachChanged compares with; only a difference from it drops the coach's
    // state.
    m_wasCoach = m_app.isCoach();
    QVBoxLayout* layout = traininginspector::inspectorScrollPage(this);
    QWidget* page = layout->parentWidget();

    auto* header = new QHBoxLayout;
    header->addWidget(new BCTextLabel(QStringLiteral("Attendance"), [] { return BC::Typography::headline(); },
                                      BC::Colors::ink, page));
    header->addStretch(1);
    m_loadingMark = new QProgressBar(page);
    static_cast<QProgressBar*>(m_loadingMark)->setRange(0, 0);
    m_loadingMark->setMaximumWidth(40);
    m_loadingMark->setAccessibleName(QStringLiteral("Refreshing attendance"));
    header->addWidget(m_loadingMark);
    m_refresh = BCButton::iconOnly(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh attendance"),
                                   BCButton::Variant::ghost, BCButton::Size::small, page);
    m_refresh->setObjectName(QStringLiteral("training-attendance-refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh attendance"));
    // Kept outside the page's own tasks, so a refresh isn't tied to the page's life; runReload
    // checks for itself whether the page is still there.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { plannerTasks().keep(reload()); });
    header->addWidget(m_refresh);
    m_addGuest = BCButton::iconOnly(QStringLiteral("plus"), QStringLiteral("Add guest"), BCButton::Variant::ghost,
                                    BCButton::Size::small, page);
    m_addGuest->setObjectName(QStringLiteral("training-attendance-add-guest"));
    m_addGuest->setToolTip(QStringLiteral("Add guest"));
    connect(m_addGuest, &QAbstractButton::clicked, this, [this] { setAddingGuest(true); });
    header->addWidget(m_addGuest);
    layout->addLayout(header);

    m_loadingTraining = attendanceInspectorProgress(QString::fromUtf8("Loading training…"), page);
    layout->addWidget(m_loadingTraining);
    auto* counts = new QWidget(page);
    auto* countsLayout = new QVBoxLayout(counts);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->setSpacing(4);
    m_counts = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, counts);
    m_counts->setObjectName(QStringLiteral("training-attendance-counts"));
    m_coachCounts = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, counts);
    m_coachCounts->setObjectName(QStringLiteral("training-attendance-coach-counts"));
    countsLayout->addWidget(m_counts);
    countsLayout->addWidget(m_coachCounts);
    layout->addWidget(counts);
    m_guestsSummaryHost = new QWidget(page);
    new QVBoxLayout(m_guestsSummaryHost);
    m_guestsSummaryHost->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_guestsSummaryHost);
    m_notices = new QWidget(page);
    auto* notices = new QVBoxLayout(m_notices);
    notices->setContentsMargins(0, 0, 0, 0);
    notices->setSpacing(12);
    layout->addWidget(m_notices);
    m_editorHost = new QWidget(page);
    auto* editorHost = new QVBoxLayout(m_editorHost);
    editorHost->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editorHost);

    m_list = new QWidget(page);
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    m_searchField = new QLineEdit(m_list);
    m_searchField->setObjectName(QStringLiteral("training-attendance-search"));
    m_searchField->setPlaceholderText(QStringLiteral("Find a person"));
    m_searchField->setAccessibleName(QStringLiteral("Search attendance"));
    m_searchField->setClearButtonEnabled(true);
    // textEdited reports typing only. The setText in setSearch therefore doesn't come back here.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) { setSearch(text); });
    list->addWidget(m_searchField);
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Response"), m_list);
    filterRow->addWidget(filterLabel);
    m_filterPicker = new BCComboBox(m_list);
    filterLabel->setBuddy(m_filterPicker);
    m_filterPicker->setObjectName(QStringLiteral("training-attendance-filter"));
    // activated fires for the user's choice only. renderList clears and refills this picker on
    // each pass, and a signal for index changes would start another render every time.
    connect(m_filterPicker, &QComboBox::activated, this, [this](int index) {
        setFilter(AttendanceFilter(m_filterPicker->itemData(index).toInt()));
    });
    filterRow->addWidget(m_filterPicker, 1);
    list->addLayout(filterRow);
    m_failedHost = new QWidget(m_list);
    new QVBoxLayout(m_failedHost);
    m_failedHost->layout()->setContentsMargins(0, 0, 0, 0);
    list->addWidget(m_failedHost);
    m_rows = new QWidget(m_list);
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    list->addWidget(m_rows);
    m_help = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, m_list);
    m_help->setObjectName(QStringLiteral("training-attendance-help"));
    m_help->setWordWrap(true);
    list->addWidget(m_help);
    layout->addWidget(m_list);
    m_loadingAttendance = attendanceInspectorProgress(QString::fromUtf8("Loading attendance…"), page);
    layout->addWidget(m_loadingAttendance);
    layout->addStretch(1);

    // One field serves all rows. coachRow moves it into the row being edited and renderList takes
    // it back before the rows are deleted, so typed text outlives a rebuild.
    m_reasonField = new QLineEdit(this);
    m_reasonField->setObjectName(QStringLiteral("training-attendance-reason"));
    m_reasonField->setPlaceholderText(QStringLiteral("Reason (optional)"));
    m_reasonField->hide();
    m_reasonField->installEventFilter(this);
    connect(m_reasonField, &QLineEdit::returnPressed, this, [this] { commitReason(); });

    // The toast is in no layout: it floats over the page, and placeToast gives it its size and
    // place.
    m_toast = new AttendanceInspectorToast(this);
    m_toast->setObjectName(QStringLiteral("training-attendance-toast"));
    auto* shadow = new QGraphicsDropShadowEffect(m_toast);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 3);
    m_toast->setGraphicsEffect(shadow);
    auto* toast = new QHBoxLayout(m_toast);
    toast->setContentsMargins(12, 8, 12, 8);
    toast->setSpacing(8);
    auto* tick = new BCTextLabel(QString::fromUtf8("✔"), [] { return BC::Typography::callout(); }, BC::Colors::success,
                                 m_toast);
    toast->addWidget(tick);
    m_toastText = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::ink, m_toast);
    m_toastText->setObjectName(QStringLiteral("training-attendance-toast-text"));
    // The text holds a person's name; as plain text, any markup in it is shown as typed.
    m_toastText->setTextFormat(Qt::PlainText);
    m_toastText->setWordWrap(false);
    toast->addWidget(m_toastText, 1);
    toast->addSpacing(4);
    m_undo = new QPushButton(QStringLiteral("Undo"), m_toast);
    m_undo->setObjectName(QStringLiteral("training-attendance-undo"));
    m_undo->setFlat(true);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        // The toast may have expired between the press and this call, so the change is looked up
        // now.
        if (!m_lastChange)
            return;
        if (const auto inverse = m_lastChange->reverted())
            undo(*inverse);
    });
    toast->addWidget(m_undo);
    m_toast->hide();

    for (auto signal : {&AppStore::detailsChanged, &AppStore::detailErrorsChanged, &AppStore::attendeesChanged,
                        &AppStore::noResponseChanged, &AppStore::attendeeErrorsChanged, &AppStore::eventPositionsChanged,
                        &AppStore::savingChanged, &AppStore::eventWritesChanged, &AppStore::loadingDetailsChanged,
                        &AppStore::loadingAttendanceChanged})
        connect(&m_app, signal, this, [this] { scheduleRender(); });
    // Either signal can change whether the user is a coach, so they go through the role check and
    // not straight to a render.
    for (auto signal : {&AppStore::bootstrapChanged, &AppStore::activeTeamChanged})
        connect(&m_app, signal, this, [this] { coachChanged(); });

    m_tasks = new BCViewTasks(this);
    // Keyed by the event: setEventID changes the key to have the new event loaded.
    m_tasks->task(QStringLiteral("reload"), [self = QPointer(this), app = &m_app](CancellationToken token) {
        return runReload(self, app, self->m_eventID, std::move(token));
    }, m_eventID);
    // Starts with an empty key and no change to show, so this first run of expireToast returns at
    // once. savePending sets the change's id as the key to time a new toast.
    m_tasks->task(QStringLiteral("toast"), [self = QPointer(this)](CancellationToken token) {
        return expireToast(self, std::move(token));
    }, QVariant());
    render();
}

// The flag keeps the reason field's loss of focus during teardown from queuing a commit.
// Cancelling stops the save loop, which plannerTasks holds and which can outlast the page: answers
// still queued aren't sent, while a call already made to saveResponse got no token and isn't
// cancelled from here.
TrainingAttendanceInspector::~TrainingAttendanceInspector() {
    m_rebuilding = true;
    if (m_saveSource)
        m_saveSource->cancel();
}

QMessageBox* TrainingAttendanceInspector::currentAlert() const { return m_alert; }
TrainingResponseEditor* TrainingAttendanceInspector::responseEditor() const { return m_responseEditor; }
TrainingGuestEditor* TrainingAttendanceInspector::guestEditor() const { return m_guestEditor; }

// --- Derived ---------------------------------------------------------------------------------

QList<AttendanceEntry> TrainingAttendanceInspector::entries() const {
    // Coaches see everyone; others see only people with a stored response. The counts, filters and
    // lookups below all start from this list, so they follow the same rule.
    const bool coach = m_app.isCoach();
    QList<AttendanceEntry> shown;
    for (const AttendanceEntry& entry : m_app.attendanceEntries(m_eventID))
        if (entry.response || coach)
            shown.append(entry);
    return shown;
}

// The filter tests the stored response and not the queue: a person whose new answer is still being
// saved stays under the old filter until the store has it. filterOption uses the same test, so its
// number matches this list when the search is empty.
QList<AttendanceEntry> TrainingAttendanceInspector::visibleEntries() const {
    const QString search = m_search.trimmed();
    QList<AttendanceEntry> shown;
    for (const AttendanceEntry& entry : entries())
        if (attendance::matches(m_filter, entry) &&
            (search.isEmpty() || attendanceInspectorContains(entry.user.displayName(), search)))
            shown.append(entry);
    return shown;
}

// Searches the queue from its newest end, then falls back to the stored response. With Going and
// then Maybe queued for one person, the row shows Maybe while Going is still being saved. Empty
// means no answer at all.
std::optional<ResponseStatus> TrainingAttendanceInspector::status(const AttendanceEntry& entry) const {
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it)
        if (it->memberID == entry.user.id)
            return it->status;
    if (entry.response)
        return entry.response->status;
    return std::nullopt;
}

// A queued change wins even when its reason is empty, so clearing a reason shows at once and the
// stored text doesn't reappear during the save.
QString TrainingAttendanceInspector::reason(const AttendanceEntry& entry) const {
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it)
        if (it->memberID == entry.user.id)
            return it->reason;
    if (entry.response && entry.response->reason)
        return *entry.response->reason;
    return {};
}

QString TrainingAttendanceInspector::countsLine() const {
    int going = 0, maybe = 0, notGoing = 0;
    // The conditional yields one of the three counters itself, which is then incremented. Queued
    // answers count, so the line moves with the click.
    for (const AttendanceEntry& entry : entries())
        if (const auto shown = status(entry))
            ++(*shown == ResponseStatus::going ? going : *shown == ResponseStatus::maybe ? maybe : notGoing);
    return QString::fromUtf8("%1 Going · %2 Maybe · %3 Not going").arg(going).arg(maybe).arg(notGoing);
}

// The two numbers overlap: a guest without an answer is in both. One guest and one member, neither
// with an answer, give "2 No response · 1 Guest".
QString TrainingAttendanceInspector::coachCountsLine() const {
    int none = 0, guests = 0;
    for (const AttendanceEntry& entry : entries()) {
        if (!status(entry))
            ++none;
        if (entry.user.isGuest)
            ++guests;
    }
    return QString::fromUtf8("%1 No response · %2 ").arg(none).arg(guests) +
           (guests == 1 ? QStringLiteral("Guest") : QStringLiteral("Guests"));
}

QString TrainingAttendanceInspector::filterOption(AttendanceFilter filter) const {
    int count = 0;
    for (const AttendanceEntry& entry : entries())
        if (attendance::matches(filter, entry))
            ++count;
    return attendanceFilterTitle(filter) + " (" + QString::number(count) + ")";
}

// An unchanged status means that only the reason was edited: commitReason passes the shown status
// as both the old and the new one.
QString TrainingAttendanceInspector::toastText(const InlineResponse& change) {
    if (change.previous && *change.previous == change.status)
        return change.name + QString::fromUtf8(" · Reason saved");
    return change.name + QString::fromUtf8(" · ") + ResponseStatuses::label(change.status);
}

QString TrainingAttendanceInspector::groupTitle(const QString& title, qsizetype count) {
    return title + "  " + QLocale().toString(count);
}

bool TrainingAttendanceInspector::isLoading() const {
    return m_app.loadingAttendance().contains(m_eventID) || m_app.loadingDetails().contains(m_eventID);
}

bool TrainingAttendanceInspector::isWriting() const { return traininginspector::eventBusy(m_app, m_eventID); }

QString TrainingAttendanceInspector::reasonText() const { return m_reasonField->text(); }

// Handlers that hold only a member id use this to get the entry as it is now. Nothing comes back
// when the person has left the list or the current role may not see them.
std::optional<AttendanceEntry> TrainingAttendanceInspector::entryFor(const QString& memberID) const {
    for (const AttendanceEntry& entry : entries())
        if (entry.user.id == memberID)
            return entry;
    return std::nullopt;
}

// --- View state ------------------------------------------------------------------------------

void TrainingAttendanceInspector::setEventID(const QString& eventID) {
    // Setting the same event again must not throw away an open draft, the search or queued
    // answers.
    if (eventID == m_eventID)
        return;
    m_eventID = eventID;
    m_draft.reset();
    m_addingGuest = false;
    m_filter = AttendanceFilter::all;
    m_search.clear();
    m_searchField->clear();
    // Queued answers belong to the former event, so they go before the new load starts. A loop
    // still running for it keeps its own copy of the old id and an old generation.
    resetInlineState();
    m_tasks->setKey(QStringLiteral("reload"), m_eventID);
    scheduleRender();
}

void TrainingAttendanceInspector::setFilter(AttendanceFilter filter) {
    m_filter = filter;
    scheduleRender();
}

void TrainingAttendanceInspector::setSearch(const QString& search) {
    m_search = search;
    // Calling setText with the same text would still send the cursor to the end, which would
    // disturb typing in the middle of the search.
    if (m_searchField->text() != search)
        m_searchField->setText(search);
    scheduleRender();
}

void TrainingAttendanceInspector::setAddingGuest(bool adding) {
    m_addingGuest = adding;
    scheduleRender();
}

// Losing the role closes both editors and drops the queue. The No response filter goes back to
// All, because renderList no longer offers it. Gaining the role only redraws.
void TrainingAttendanceInspector::coachChanged() {
    const bool coach = m_app.isCoach();
    if (coach == m_wasCoach) {
        scheduleRender();
        return;
    }
    m_wasCoach = coach;
    if (!coach) {
        m_draft.reset();
        m_addingGuest = false;
        if (m_filter == AttendanceFilter::noResponse)
            m_filter = AttendanceFilter::all;
        resetInlineState();
    }
    scheduleRender();
}

void TrainingAttendanceInspector::resetInlineState() {
    // Cancelling first lets a loop that is waiting for the store to become idle end. The
    // generation covers the rest: a loop of generation 4 that resumes after this has made it 5
    // leaves without touching the new queue.
    if (m_saveSource)
        m_saveSource->cancel();
    m_saveSource.reset();
    // A task of an older generation may still finish; it no longer owns the queue.
    ++m_saveGeneration;
    // Lets the next enqueue start a loop of its own without waiting for the old one.
    m_saveRunning = false;
    m_pending.clear();
    m_failed.reset();
    m_lastChange.reset();
    m_reasonFor.reset();
    m_hovered.reset();
    m_triage.clear();
    // The empty key replaces that of the toast just dropped, so its timer isn't left to run for a
    // later one.
    m_tasks->setKey(QStringLiteral("toast"), QVariant());
    scheduleRender();
}

// --- Loading ---------------------------------------------------------------------------------

QCoro::Task<void> TrainingAttendanceInspector::reload() {
    const QPointer<TrainingAttendanceInspector> self(this);
    // This token is never cancelled, so a refresh by hand is stopped only by runReload's own
    // checks on the page and the event.
    const CancellationToken never;
    return runReload(self, &m_app, m_eventID, never);
}

// Loads the detail, then the attendance and, for a coach, the training players. A failed step
// doesn't stop the next one. The store pointer is used after each await, so the store must outlive
// the task; the page need not, as it is held by a QPointer and tested before use.
QCoro::Task<void> TrainingAttendanceInspector::runReload(QPointer<TrainingAttendanceInspector> self, AppStore* app,
                                                         QString eventID, CancellationToken token) {
    // The store keeps each failure as a text for the event; the page shows it from there.
    try {
        co_await app->loadEventDetail(eventID);
    } catch (...) {
    }
    if (!self || token.isCancelled())
        co_return;
    try {
        co_await app->loadAttendance(eventID);
    } catch (...) {
    }
    // The event id is compared too, because a refresh by hand has no token to cancel. Without
    // this, a late result for the former event would fill the new event's triage set.
    if (!self || token.isCancelled() || self->m_eventID != eventID)
        co_return;
    // Remembers who had no answer when the attendance was loaded. renderList keeps these people in
    // the No response group after they are answered, so rows don't jump away while a coach works
    // down the list. The next reload moves them to Answered.
    QSet<QString> triage;
    for (const AttendanceEntry& entry : app->attendanceEntries(eventID))
        if (!entry.response)
            triage.insert(entry.user.id);
    self->m_triage = std::move(triage);
    self->scheduleRender();
    // These loads come last and their failure is swallowed: the list is already on screen and
    // works without them.
    if (app->isCoach()) {
        try {
            co_await app->loadTrainingPlayers(eventID);
        } catch (...) {
        }
    }
}

// --- Inline responses ------------------------------------------------------------------------

void TrainingAttendanceInspector::select(ResponseStatus status, const AttendanceEntry& entry) {
    if (!m_app.isCoach())
        return;
    const QString memberID = entry.user.id;
    const std::optional<ResponseStatus> current = this->status(entry);
    // An empty current status differs from every answer, so a first response is always queued.
    if (current != status) {
        // Text typed for another person is committed before this change is queued, so it isn't
        // lost and the saves go out in the order the coach made them.
        if (m_reasonFor && *m_reasonFor != memberID)
            commitReason();
        // The shown reason goes along with the new status, and also stands as the previous one, so
        // an undo restores both together.
        const QString shownReason = reason(entry);
        enqueue(InlineResponse{QUuid::createUuid(), memberID, entry.user.displayName(), status, shownReason, current,
                               shownReason, true});
    }
    if (status != ResponseStatus::going) {
        beginReason(entry);
        return;
    }
    // Going takes no reason here, so the person's own open field closes without a commit.
    if (m_reasonFor == memberID) {
        m_reasonFor.reset();
        scheduleRender();
    }
}

void TrainingAttendanceInspector::beginReason(const AttendanceEntry& entry) {
    // The field is already open for this person: it only gets the focus, since refilling it would
    // overwrite what has been typed.
    if (m_reasonFor == entry.user.id) {
        m_focusReason = true;
        scheduleRender();
        return;
    }
    // This has to come before the field is refilled below: commitReason reads the former person's
    // text from the same field.
    if (m_reasonFor)
        commitReason();
    m_reasonField->setText(reason(entry));
    m_reasonField->setAccessibleName("Reason for " + entry.user.displayName() + " (optional)");
    m_reasonFor = entry.user.id;
    m_focusReason = true;
    scheduleRender();
}

void TrainingAttendanceInspector::setReasonText(const QString& text) { m_reasonField->setText(text); }

void TrainingAttendanceInspector::commitReason() {
    if (!m_reasonFor)
        return;
    const QString memberID = *m_reasonFor;
    // Cleared before anything else, because Return and the loss of focus can both end up here for
    // one edit. The second call finds nothing open and returns.
    m_reasonFor.reset();
    scheduleRender();
    const auto entry = entryFor(memberID);
    if (!entry)
        return;
    // A reason can only be saved along with a status, so someone without an answer has nothing to
    // send.
    const auto shown = status(*entry);
    if (!shown)
        return;
    const QString typed = m_reasonField->text().trimmed();
    const QString shownReason = reason(*entry);
    // Nothing is queued when the text is unchanged. An emptied field does count as a change if a
    // reason was shown, and saves an empty one.
    if (typed == shownReason)
        return;
    enqueue(InlineResponse{QUuid::createUuid(), memberID, entry->user.displayName(), *shown, typed, shown, shownReason,
                           true});
}

void TrainingAttendanceInspector::cancelReason() {
    // The typed text stays in the hidden field but is never read: beginReason fills the field
    // again before it next opens.
    m_reasonFor.reset();
    scheduleRender();
}

// The one way into the save queue. The first change starts a save loop; later ones are only
// appended, and the running loop picks them up. A new change also clears the last failure notice.
// For anyone but a coach it does nothing.
void TrainingAttendanceInspector::enqueue(InlineResponse change) {
    if (!m_app.isCoach())
        return;
    m_failed.reset();
    m_pending.append(std::move(change));
    scheduleRender();
    if (m_saveRunning)
        return;
    // Flag and token source must be set before the loop is called. QCoro tasks run at once up to
    // their first suspension, and the loop resets both when it ends.
    m_saveRunning = true;
    m_saveSource = std::make_unique<CancellationSource>();
    const QPointer<TrainingAttendanceInspector> self(this);
    const CancellationToken token = m_saveSource->token();
    plannerTasks().keep(saveLoop(self, &m_app, m_eventID, m_saveGeneration, token));
}

QCoro::Task<void> TrainingAttendanceInspector::saveLoop(QPointer<TrainingAttendanceInspector> self, AppStore* app,
                                                        QString eventID, quint64 generation, CancellationToken token) {
    // savePending can return with work left: its last step awaits a reload of the players, and an
    // answer given meanwhile finds m_saveRunning set and starts no loop. The queue is therefore
    // looked at again before the flag is cleared.
    while (true) {
        co_await savePending(self, app, eventID, generation, token);
        // Only the task that still owns the queue may end it; a reset gave it to a successor.
        if (!self || self->m_saveGeneration != generation)
            co_return;
        if (self->m_pending.isEmpty() || token.isCancelled()) {
            self->m_saveRunning = false;
            self->m_saveSource.reset();
            co_return;
        }
    }
}

// Sends the queue one change at a time, oldest first. The page may vanish or be reset during any
// await, so the page pointer and the generation are tested again after each one before the queue
// is touched.
QCoro::Task<void> TrainingAttendanceInspector::savePending(QPointer<TrainingAttendanceInspector> self, AppStore* app,
                                                           QString eventID, quint64 generation,
                                                           CancellationToken token) {
    while (true) {
        if (!self || self->m_saveGeneration != generation)
            co_return;
        if (self->m_pending.isEmpty()) {
            // The players are reloaded once, when the queue has run dry, and not after every
            // answer.
            if (app->isCoach() && !token.isCancelled()) {
                try {
                    co_await app->loadTrainingPlayers(eventID);
                } catch (...) {
                }
            }
            co_return;
        }
        // A copy, since the queue can change or go away with the page during the awaits below.
        const InlineResponse change = self->m_pending.first();
        if (token.isCancelled())
            co_return;
        // Bound to a name: g++ 12 mishandles a temporary that initialises a coroutine parameter.
        const std::function<bool()> idle = [app, eventID] {
            // Waits until the store has no save, write or detail load under way for this event, so
            // this save doesn't overlap them.
            return !app->saving().contains(eventID) && !app->eventWrites().contains(eventID) &&
                   !app->loadingDetails().contains(eventID);
        };
        co_await waitUntil(idle, token);
        if (token.isCancelled() || !self || self->m_saveGeneration != generation)
            co_return;
        std::exception_ptr failure;
        try {
            const std::optional<QString> member = change.memberID;
            co_await app->saveResponse(eventID, member, change.status, change.reason);
        } catch (...) {
            // Kept for later, so that the check on the page comes before any handling of the
            // error.
            failure = std::current_exception();
        }
        if (!self || self->m_saveGeneration != generation)
            co_return;
        if (!failure) {
            // Removed by id, as other entries may have been added or dropped during the await. A
            // later change for the same person stays queued.
            self->m_pending.removeIf([&](const InlineResponse& queued) { return queued.id == change.id; });
            if (change.showsToast) {
                self->m_lastChange = change;
                // The new id restarts the toast's timer, so each saved change gets its full time
                // on screen.
                self->m_tasks->setKey(QStringLiteral("toast"), change.id);
                BCAnnouncer::announce(change.name + ", " + ResponseStatuses::label(change.status), self);
            }
        } else if (isCancellation(failure)) {
            self->m_pending.clear();
            self->scheduleRender();
            co_return;
        } else {
            // Later changes for the same person go too, since they were made on top of the one
            // that failed; other people's stay. With Going and Maybe queued for one person and
            // Going for another, a failure of the first leaves only the last. The row shows the
            // stored answer again and the notice offers a retry.
            self->m_pending.removeIf([&](const InlineResponse& queued) { return queued.memberID == change.memberID; });
            self->m_failed = FailedResponse{change, APIError::userMessage(failure)};
        }
        self->scheduleRender();
    }
}

void TrainingAttendanceInspector::retry(const FailedResponse& failure) {
    // Copied first: if the argument lies inside m_failed, the reset on the next line would destroy
    // it.
    const InlineResponse change = failure.change;
    m_failed.reset();
    enqueue(change);
}

void TrainingAttendanceInspector::undo(const InlineResponse& inverse) {
    m_lastChange.reset();
    // Ends the timer of the toast just closed, so it can't run on into a later one.
    m_tasks->setKey(QStringLiteral("toast"), QVariant());
    enqueue(inverse);
}

QCoro::Task<void> TrainingAttendanceInspector::expireToast(QPointer<TrainingAttendanceInspector> self,
                                                          CancellationToken token) {
    if (!self || !self->m_lastChange)
        co_return;
    // A copy in the coroutine's frame, so the sleep function remains valid if the page is
    // destroyed while it runs.
    const Sleeper sleep = self->m_sleep;
    co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(toastLifetime), token);
    // A newer toast changes the task's key. The cancelled run of the older one must leave here, or
    // it would remove the newer toast early.
    if (!self || token.isCancelled())
        co_return;
    self->m_lastChange.reset();
    self->scheduleRender();
}

void TrainingAttendanceInspector::confirmAllGoing() {
    // A second click while the question is open does nothing.
    if (m_alert)
        return;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Mark everyone without a response as Going?"),
        QString::fromUtf8("You can still change each answer afterwards. A saved answer can’t be reset to No response."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Mark as Going"), BCAlert::Role::confirm, [self = QPointer(this)] {
              if (self)
                  self->markAllGoing();
          }}});
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    // open() doesn't block; the answer arrives through the button's callback, by which time the
    // page may be gone.
    box->open();
}

// Goes through all entries and not just the visible ones, so people hidden by the search or the
// filter are marked as well. The list is a copy, so queuing changes inside the loop can't disturb
// it.
void TrainingAttendanceInspector::markAllGoing() {
    for (const AttendanceEntry& entry : entries()) {
        // A change already queued for the person takes precedence over this one, whichever status
        // it carries.
        const bool queued = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                        [&](const InlineResponse& change) { return change.memberID == entry.user.id; });
        if (queued || entry.response)
            continue;
        // The last false suppresses the toast; otherwise each person would raise one in turn.
        enqueue(InlineResponse{QUuid::createUuid(), entry.user.id, entry.user.displayName(), ResponseStatus::going, {},
                               std::nullopt, {}, false});
    }
}

void TrainingAttendanceInspector::editResponse(const AttendanceEntry& entry) {
    if (!m_app.isCoach())
        return;
    // The draft is a snapshot of the stored response, not of the queue. fillRowMenu enables its
    // item only while nothing is queued, so the two agree at that point.
    ResponseDraft draft;
    // A new id for every opening: render compares it with m_editorDraftID to tell a new draft from
    // the one its editor already shows.
    draft.id = QUuid::createUuid();
    draft.eventID = m_eventID;
    draft.eventTitle = m_app.details().value(m_eventID).event.title;
    draft.memberID = entry.user.id;
    draft.memberName = entry.user.displayName();
    if (entry.user.name && !entry.user.name->trimmed().isEmpty())
        draft.ownName = entry.user.name;
    draft.previous = entry.response ? std::optional(entry.response->status) : std::nullopt;
    draft.previousReason = entry.response ? entry.response->reason.value_or(QString()) : QString();
    draft.selected = draft.previous;
    draft.isGuest = entry.user.isGuest;
    m_draft = draft;
    scheduleRender();
}

// Leaving clears the hover only if it still belongs to that row, so a late Leave can't wipe out
// the row entered since. Rows are recoloured and not rebuilt, which keeps the widgets under the
// pointer alive.
void TrainingAttendanceInspector::hover(bool inside, const QString& memberID) {
    if (inside)
        m_hovered = memberID;
    else if (m_hovered == memberID)
        m_hovered.reset();
    restyleRows();
}

void TrainingAttendanceInspector::fillRowMenu(QMenu& menu, const AttendanceEntry& entry) {
    // Without an answer there is no reason item, as commitReason would drop the text.
    if (status(entry)) {
        QAction* reasonItem =
            menu.addAction(reason(entry).isEmpty() ? QStringLiteral("Add reason") : QStringLiteral("Edit reason"));
        connect(reasonItem, &QAction::triggered, this, [this, entry] { beginReason(entry); });
    }
    QAction* edit = menu.addAction(attendanceEditResponseItem());
    // The full editor stays shut while answers are being saved, so it can't start from a response
    // about to be replaced.
    edit->setEnabled(!isWriting() && m_pending.isEmpty());
    connect(edit, &QAction::triggered, this, [this, entry] { editResponse(entry); });
}

// --- Events ----------------------------------------------------------------------------------

bool TrainingAttendanceInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_reasonField) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelReason();
            // Swallowed, so Escape closes only the reason field and doesn't also reach the widgets
            // around it.
            return true;
        }
        // Switching to another window or opening a popup, such as the field's own context menu,
        // isn't leaving the field. Moves caused by a rebuild are ignored too. The commit is
        // queued, so it runs once the focus has settled and is skipped if the field has it again.
        if (event->type() == QEvent::FocusOut && !m_rebuilding && m_reasonFor &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [self = QPointer(this)] {
                // Focus moved on inside the window: the field was left.
                if (self && self->m_reasonFor && !self->m_reasonField->hasFocus())
                    self->commitReason();
            }, Qt::QueuedConnection);
        return false;
    }
    // Only coach rows carry this property; for other watched objects it is empty and nothing is
    // hovered.
    const QString memberID = watched->property("trainingMemberID").toString();
    if (!memberID.isEmpty()) {
        if (event->type() == QEvent::Enter)
            hover(true, memberID);
        else if (event->type() == QEvent::Leave)
            hover(false, memberID);
    }
    return QWidget::eventFilter(watched, event);
}

void TrainingAttendanceInspector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

// Puts the toast 12 px from the left, right and bottom edges. In a page of 320x600 it is 296 wide,
// and a toast 40 high lands at y = 548. The width is fixed first, so adjustSize works out the
// height that goes with it.
void TrainingAttendanceInspector::placeToast() {
    if (!m_toast->isVisible())
        return;
    const int width = qMax(0, this->width() - 24);
    m_toast->setFixedWidth(width);
    m_toast->adjustSize();
    m_toast->move(12, height() - m_toast->height() - 12);
    m_toast->raise();
}

// --- Drawing ---------------------------------------------------------------------------------

void TrainingAttendanceInspector::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void TrainingAttendanceInspector::render() {
    // Cleared before the work, so a change that arrives during this render queues another one.
    m_renderQueued = false;
    const bool coach = m_app.isCoach();
    const auto details = m_app.details();
    const std::optional<EventDetail> detail =
        details.contains(m_eventID) ? std::optional(details.value(m_eventID)) : std::nullopt;
    // True once the store holds attendance for the event, even if the list is empty; an empty list
    // shows its own message and not the progress line.
    const bool loaded = m_app.attendees().contains(m_eventID);
    const QString attendanceError = m_app.attendeeErrors().value(m_eventID);

    m_loadingMark->setVisible(isLoading());
    m_refresh->setEnabled(!isLoading() && !isWriting());
    m_addGuest->setVisible(coach && !m_draft && !m_addingGuest && detail);
    m_addGuest->setEnabled(!isWriting());
    m_loadingTraining->setVisible(!detail && !m_app.detailErrors().contains(m_eventID));

    m_counts->parentWidget()->setVisible(detail && loaded);
    m_counts->setText(countsLine());
    m_coachCounts->setVisible(coach);
    m_coachCounts->setText(coachCountsLine());
    // Needs a coach, an event of type TRAINING and a callback to open the guests with; an empty
    // callback means no summary.
    const bool showsSummary = detail && coach && detail->event.type == QLatin1String("TRAINING") && m_showGuests;
    if (showsSummary && !m_guestsSummary) {
        m_guestsSummary = new TrainingGuestsSummary(m_app, m_eventID, m_showGuests, m_guestsSummaryHost);
        m_guestsSummaryHost->layout()->addWidget(m_guestsSummary);
    } else if (!showsSummary && m_guestsSummary) {
        m_guestsSummary->deleteLater();
        m_guestsSummary = nullptr;
    }
    m_guestsSummaryHost->setVisible(showsSummary);
    renderNotices(detail);

    // The main area: the response editor, the guest editor, the list, or progress.
    const bool editing = detail && m_draft && coach;
    // An open response draft takes precedence over adding a guest, so the two editors are never
    // shown together.
    const bool addingGuest = detail && !editing && m_addingGuest && coach;
    if (!editing && m_responseEditor)
        m_responseEditor->deleteLater(), m_responseEditor = nullptr;
    // The editor survives renders, so a store signal doesn't wipe out what is being entered. Only
    // a draft with another id replaces it.
    if (editing && (!m_responseEditor || m_editorDraftID != m_draft->id)) {
        if (m_responseEditor)
            m_responseEditor->deleteLater();
        m_editorDraftID = m_draft->id;
        // When the editor is done it only clears the draft; the render that follows removes the
        // widget.
        m_responseEditor = new TrainingResponseEditor(m_app, *m_draft, [self = QPointer(this)] {
            if (self) {
                self->m_draft.reset();
                self->scheduleRender();
            }
        }, m_editorHost);
        m_editorHost->layout()->addWidget(m_responseEditor);
    }
    if (!addingGuest && m_guestEditor)
        m_guestEditor->deleteLater(), m_guestEditor = nullptr;
    if (addingGuest && !m_guestEditor) {
        m_guestEditor = new TrainingGuestEditor(m_app, detail->event, [self = QPointer(this)] {
            if (self)
                self->setAddingGuest(false);
        }, m_editorHost);
        m_editorHost->layout()->addWidget(m_guestEditor);
    }
    m_editorHost->setVisible(editing || addingGuest);
    const bool showsList = detail && !editing && !addingGuest && loaded;
    m_list->setVisible(showsList);
    // With an error and no attendance, neither the list nor the progress line shows; renderNotices
    // explains the state.
    m_loadingAttendance->setVisible(detail && !editing && !addingGuest && !loaded && attendanceError.isEmpty());
    if (showsList)
        renderList();

    // Room below the list for the toast while it shows.
    m_list->layout()->setContentsMargins(0, 0, 0, m_lastChange ? 48 : 0);
    m_toast->setVisible(m_lastChange.has_value());
    if (m_lastChange) {
        m_toastText->setText(toastText(*m_lastChange));
        // Hidden after a first answer, which has no earlier one to return to.
        m_undo->setVisible(m_lastChange->reverted().has_value());
        // Comes after the text and the visibility are set: placeToast ignores a hidden toast and
        // measures the new text.
        placeToast();
    }
}

void TrainingAttendanceInspector::renderNotices(const std::optional<EventDetail>& detail) {
    attendanceInspectorClear(m_notices);
    // A plain function returning runReload's task, so the captured values are copied into that
    // coroutine and the notice may be deleted during the load.
    const auto retry = [self = QPointer(this), app = &m_app, id = m_eventID] {
        const CancellationToken never;
        return runReload(self, app, id, never);
    };
    const QString detailError = m_app.detailErrors().value(m_eventID);
    const bool hasDetailError = m_app.detailErrors().contains(m_eventID);
    // Without the event itself, only its own error is shown; an attendance error would add nothing
    // while the list can't appear.
    if (!detail) {
        if (hasDetailError)
            m_notices->layout()->addWidget(
                new TrainingAttendanceNotice(QString::fromUtf8("Training couldn’t load"), detailError, retry, m_notices));
        return;
    }
    if (hasDetailError)
        m_notices->layout()->addWidget(
            new TrainingAttendanceNotice(QString::fromUtf8("Event couldn’t refresh"), detailError, retry, m_notices));
    if (m_app.attendeeErrors().contains(m_eventID)) {
        // Attendance from an earlier load stays on screen after a failed refresh, and the title
        // says so.
        const QString title = m_app.attendees().contains(m_eventID) ? QStringLiteral("Showing saved attendance")
                                                                     : QString::fromUtf8("Attendance couldn’t load");
        m_notices->layout()->addWidget(
            new TrainingAttendanceNotice(title, m_app.attendeeErrors().value(m_eventID), retry, m_notices));
    }
}

void TrainingAttendanceInspector::renderList() {
    const bool coach = m_app.isCoach();
    // Refilled on every render because the options contain the counts. Each item carries its
    // filter as data, since No response is missing for non-coaches and positions therefore don't
    // map to filters.
    m_filterPicker->clear();
    for (AttendanceFilter filter : attendance::allFilters) {
        if (filter == AttendanceFilter::noResponse && !coach)
            continue;
        m_filterPicker->addItem(filterOption(filter), int(filter));
    }
    // A filter that isn't offered gives -1 here, which is raised to the first item.
    m_filterPicker->setCurrentIndex(qMax(0, m_filterPicker->findData(int(m_filter))));

    attendanceInspectorClear(m_failedHost);
    if (m_failed) {
        auto* notice = new TrainingAttendanceNotice(
            m_failed->change.name + QString::fromUtf8("’s response wasn’t saved"), m_failed->message,
            TrainingAttendanceNotice::plainRetry([self = QPointer(this), failure = *m_failed] {
                if (self)
                    self->retry(failure);
            }),
            m_failedHost);
        notice->setObjectName(QStringLiteral("training-attendance-save-error"));
        m_failedHost->layout()->addWidget(notice);
    }

    // The reason field moves into its row; while the rows are rebuilt its focus loss means nothing.
    const bool reasonHadFocus = m_reasonField->hasFocus();
    // The keyboard on a row, or on one of its answers, stays on it in the rows built anew.
    QString focusedName;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_reasonField && m_rows->isAncestorOf(focus))
        focusedName = focus->objectName();
    m_rebuilding = true;
    m_reasonField->hide();
    // Taken out of its row before the rows are cleared, as it would otherwise be deleted along
    // with the row.
    m_reasonField->setParent(this);
    // The old rows are about to be deleted; restyleRows must not find pointers to them.
    m_rowWidgets.clear();
    attendanceInspectorClear(m_rows);
    auto* rows = static_cast<QVBoxLayout*>(m_rows->layout());
    const QList<AttendanceEntry> all = entries();
    const QList<AttendanceEntry> visible = visibleEntries();
    if (visible.isEmpty()) {
        rows->addWidget(attendanceInspectorDivider(m_rows));
        auto* empty = new QWidget(m_rows);
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, 12, 0, 12);
        emptyLayout->setSpacing(8);
        auto* text = new BCTextLabel(all.isEmpty() ? QStringLiteral("No attendees yet.")
                                                   : QStringLiteral("No people match this search or response."),
                                     [] { return BC::Typography::callout(); }, BC::Colors::muted, empty);
        text->setObjectName(QStringLiteral("training-attendance-empty"));
        emptyLayout->addWidget(text);
        if (!all.isEmpty()) {
            auto* clear = new BCButton(QStringLiteral("Clear filters"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, empty);
            clear->setObjectName(QStringLiteral("training-attendance-clear-filters"));
            connect(clear, &BCButton::clicked, this, [this] {
                m_filter = AttendanceFilter::all;
                setSearch(QString());
            });
            emptyLayout->addWidget(clear, 0, Qt::AlignLeft);
        }
        rows->addWidget(empty);
    } else if (coach) {
        QList<AttendanceEntry> unanswered, answered;
        // Rows are grouped by the stored response and the triage set, so an answered person can
        // still stand under No response until the next reload.
        for (const AttendanceEntry& entry : visible)
            (!entry.response || m_triage.contains(entry.user.id) ? unanswered : answered).append(entry);
        const auto group = [&](const QString& title, const QList<AttendanceEntry>& members, bool noResponse) {
            if (members.isEmpty())
                return;
            auto* header = new QWidget(m_rows);
            header->setObjectName(noResponse ? QStringLiteral("training-attendance-group-none")
                                             : QStringLiteral("training-attendance-group-answered"));
            auto* headerLayout = new QHBoxLayout(header);
            headerLayout->setContentsMargins(0, 0, 0, 4);
            // The heading counts those still without an answer, not the rows below it: five rows
            // with two just answered read 3. At zero the Mark all Going button goes as well.
            const qsizetype count = noResponse ? std::count_if(members.cbegin(), members.cend(), [&](const auto& e) {
                return !status(e);
            }) : members.size();
            auto* label = new BCTextLabel(QString(), [] { return BC::font(BC::TextStyle::caption, QFont::DemiBold); },
                                          BC::Colors::muted, header);
            label->setObjectName(QStringLiteral("training-attendance-group-title"));
            // Rich text only to give the number a fainter colour, so title and number are escaped
            // before they go in.
            label->setTextFormat(Qt::RichText);
            label->setText(title.toHtmlEscaped() + "&nbsp;&nbsp;<span style=\"color:" +
                           BC::Colors::subtle.resolve().name() + "\">" + QLocale().toString(count).toHtmlEscaped() +
                           "</span>");
            // Plain words for screen readers in place of the markup.
            label->setAccessibleName(groupTitle(title, count));
            headerLayout->addWidget(label);
            headerLayout->addStretch(1);
            if (noResponse && count > 0) {
                auto* allGoing = new QPushButton(QStringLiteral("Mark all Going"), header);
                allGoing->setObjectName(QStringLiteral("training-attendance-all-going"));
                allGoing->setFlat(true);
                connect(allGoing, &QPushButton::clicked, this, [this] { confirmAllGoing(); });
                headerLayout->addWidget(allGoing);
            }
            rows->addWidget(header);
            rows->addWidget(attendanceInspectorDivider(m_rows));
            for (const AttendanceEntry& entry : members) {
                rows->addWidget(coachRow(entry, m_rows));
                rows->addWidget(attendanceInspectorDivider(m_rows));
            }
        };
        group(QStringLiteral("No response"), unanswered, true);
        group(QStringLiteral("Answered"), answered, false);
    } else {
        rows->addWidget(attendanceInspectorDivider(m_rows));
        bool first = true;
        for (const AttendanceEntry& entry : visible) {
            if (!first)
                rows->addWidget(attendanceInspectorDivider(m_rows));
            first = false;
            rows->addWidget(plainRow(entry, m_rows));
        }
    }
    m_help->setText(coach ? QStringLiteral("Click a response to save it; Maybe and Not going open a reason. "
                                           "Right-click a person for Event Position and guest options.")
                          : QStringLiteral("Only people with a saved response appear here."));
    restyleRows();
    if (!focusedName.isEmpty())
        for (QWidget* row : std::as_const(m_rowWidgets))
            if (QWidget* kept = row->objectName() == focusedName ? row : row->findChild<QWidget*>(focusedName)) {
                // Shown now rather than when its layout comes to it: a hidden widget takes no focus.
                row->show();
                kept->setFocus(Qt::OtherFocusReason);
                break;
            }
    m_rebuilding = false;
    // A parent other than the page means that coachRow built a row for the person being edited. If
    // the search or filter hides that person, the field stays hidden and keeps its text.
    if (m_reasonFor && m_reasonField->parentWidget() != this) {
        m_reasonField->show();
        // Takes the focus only if it was asked for or the field had it before; otherwise a render
        // caused by the store would pull the keyboard away from, say, the search.
        if (m_focusReason || reasonHadFocus)
            m_reasonField->setFocus(Qt::OtherFocusReason);
    }
    // A request for focus counts for one list render only.
    m_focusReason = false;
}

QWidget* TrainingAttendanceInspector::memberInfo(const AttendanceEntry& entry, const QString& reason,
                                                 QWidget* parent) {
    const QString name = entry.user.displayName();
    auto* info = new QWidget(parent);
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new AvatarView(&m_app, name, entry.user.image, entry.user.id, false, 26, info), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    auto* nameLabel = new BCTextLabel(name, [] { return BC::font(BC::TextStyle::callout, QFont::Medium); },
                                      BC::Colors::ink, info);
    nameLabel->setObjectName(QStringLiteral("training-attendance-name"));
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setWordWrap(true);
    line->addWidget(nameLabel);
    std::optional<EventPositions> positions;
    if (m_app.isCoach()) {
        // Held in a local because the iterators below point into it.
        const auto all = m_app.eventPositions();
        if (const auto event = all.constFind(m_eventID); event != all.cend())
            if (const auto member = event->constFind(entry.user.id); member != event->cend())
                positions = *member;
    }
    if (positions && positions->position) {
        auto* position = new BCTextLabel(positionAbbreviation(*positions->position),
                                         [] { return BC::font(BC::TextStyle::caption2, QFont::Normal); },
                                         BC::Colors::muted, info);
        position->setObjectName(QStringLiteral("training-attendance-position"));
        position->setAccessibleName(traininginspector::spokenPositionName(*positions->position));
        line->addWidget(position);
    }
    // Guest comes before Event Position: a guest with a position for this event gets the Guest tag
    // only.
    const QString tag = entry.user.isGuest                          ? QStringLiteral("Guest")
                        : positions && positions->eventPosition ? QStringLiteral("Event Position")
                                                                    : QString();
    if (!tag.isEmpty()) {
        auto* tagLabel = new BCTextLabel(tag, [] { return BC::font(BC::TextStyle::caption2, QFont::Normal); },
                                         BC::Colors::muted, info);
        tagLabel->setObjectName(QStringLiteral("training-attendance-tag"));
        line->addWidget(tagLabel);
    }
    line->addStretch(1);
    column->addLayout(line);
    if (!reason.isEmpty()) {
        auto* reasonLabel = new BCTextLabel(reason, [] { return BC::Typography::caption(); }, BC::Colors::muted, info);
        reasonLabel->setObjectName(QStringLiteral("training-attendance-row-reason"));
        reasonLabel->setTextFormat(Qt::PlainText);
        reasonLabel->setWordWrap(true);
        column->addWidget(reasonLabel);
    }
    row->addLayout(column, 1);
    return info;
}

QWidget* TrainingAttendanceInspector::plainRow(const AttendanceEntry& entry, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("training-attendance-member-" + entry.user.id);
    row->setMinimumHeight(44);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    const QString saved = entry.response ? entry.response->reason.value_or(QString()) : QString();
    // A reason of nothing but spaces counts as none, so no blank line appears under the name.
    layout->addWidget(memberInfo(entry, saved.trimmed().isEmpty() ? QString() : saved, row), 1);
    layout->addSpacing(2);
    layout->addWidget(BCBadge::response(entry.response ? std::optional(entry.response->status) : std::nullopt, true, row));
    return row;
}

// Builds one person's row for a coach: the info, the answer buttons and, while the reason is being
// edited, the shared field below them. It also registers the row in m_rowWidgets, through which
// restyleRows and the focus handling find it.
QWidget* TrainingAttendanceInspector::coachRow(const AttendanceEntry& entry, QWidget* parent) {
    const QString memberID = entry.user.id;
    const bool editing = m_reasonFor == memberID;
    auto* row = new AttendanceCoachRow(parent);
    row->setObjectName("training-attendance-member-" + memberID);
    // The menu belongs to the inspector: a render while it is open builds the rows anew.
    // Return on the row edits the person's response.
    BCRowMenuBinder::install(
        row,
        [this, memberID](QWidget*) -> QMenu* {
            // Looked up when the menu opens, so it reflects the person's present answer. If the
            // role or the person is gone by then, there is no menu.
            const auto entry = entryFor(memberID);
            if (!m_app.isCoach() || !entry)
                return nullptr;
            auto* menu = new QMenu(this);
            fillRowMenu(*menu, *entry);
            return menu;
        },
        attendanceEditResponseItem());
    row->setProperty("trainingMemberID", memberID);
    row->setMinimumHeight(44);
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(6, editing ? 8 : 6, 6, editing ? 8 : 6);
    layout->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const QString shownReason = reason(entry);
    // While the field is open it holds the reason, so the line under the name is left out.
    line->addWidget(memberInfo(entry, editing || shownReason.trimmed().isEmpty() ? QString() : shownReason, row), 1);
    line->addSpacing(2);
    line->addWidget(new ResponseSegments(memberID, status(entry), [self = QPointer(this), entry](ResponseStatus s) {
        if (self)
            self->select(s, entry);
    }, row));
    layout->addLayout(line);
    if (editing) {
        auto* field = new QWidget(row);
        auto* fieldLayout = new QVBoxLayout(field);
        // 34 is the avatar's 26 plus the spacing of 8, which lines the field up with the name.
        fieldLayout->setContentsMargins(34, 0, 0, 0);
        fieldLayout->setSpacing(4);
        // setParent hides a widget, so renderList shows the field again after all rows are in
        // place.
        m_reasonField->setParent(field);
        fieldLayout->addWidget(m_reasonField);
        auto* hint = new BCTextLabel(QString::fromUtf8("Return saves · Esc keeps the saved reason"),
                                     [] { return BC::font(BC::TextStyle::caption2, QFont::Normal); }, BC::Colors::subtle,
                                     field);
        fieldLayout->addWidget(hint);
        layout->addWidget(field);
    }
    m_rowWidgets.insert(memberID, row);
    return row;
}

void TrainingAttendanceInspector::restyleRows() {
    for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it) {
        QColor background(Qt::transparent);
        // The row with the open reason keeps its selected colour even when the pointer is over it.
        if (m_reasonFor == it.key())
            background = BC::Colors::selected.resolve();
        else if (m_hovered == it.key()) {
            background = BC::Colors::inset.resolve();
            background.setAlphaF(0.7);
        }
        it.value()->setProperty("trainingRowBackground", background.name(QColor::HexArgb));
        QPalette palette = it.value()->palette();
        palette.setColor(QPalette::Window, background);
        it.value()->setPalette(palette);
        // Rows without a highlight don't fill at all, so the page shows through.
        it.value()->setAutoFillBackground(background.alpha() > 0);
    }
}
