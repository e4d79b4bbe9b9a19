/*
 * Builds the modal sheets in which a user edits a weekly hall time, a hall with its sections, or a
 * closure of a hall, and writes the result through the AppStore. The controls put their changes
 * into a draft, refresh() works out from that draft why it can't be saved yet, and the primary
 * button hands a copy of it to the shared run(). run() lets one operation through at a time, shows
 * a failure in the sheet and keeps the coroutine outside the sheet, so closing the window does not
 * end it. Each editor's constructor fills its draft first and records it as the opened state last,
 * because unsaved input is found by comparing the two. The closure editor works in two steps: a
 * first press checks which trainings are affected, and a second one saves.
 */
#include "club/desktop/DesktopHallEditors.h"

#include "design/BCButton.h"
#include "design/BCClashQuestion.h"
#include "design/BCCharacterLimit.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/desktop/DesktopHallGridPanel.h"
#include "design/BCAlert.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include "design/BCDateTimeEdit.h"
#include "design/BCFormLayout.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// One keeper for the sheets' operations, created at first use. It is no member of a sheet, so a
// write that has begun is still held when the sheet that began it is destroyed.
TaskKeeper& hallEditorTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Plain text format matters here: hall names, team names and error messages pass through this
// label, and with automatic detection a name containing tags would be drawn as rich text.
BCTextLabel* hallEditorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

BCTextLabel* hallEditorFooter(const QString& text) {
    return hallEditorText(text, [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary);
}

// A long free text with its limit and a counter beside it ("12/200"): typing and pasting stop
// at the limit, and the counter shows how much is used.
QWidget* hallCountedField(QLineEdit* field, qsizetype limit) {
    // The holder starts without a parent and gets one from the layout it is added to; adding the
    // field to the row moves the field into the holder. The field needs its object name before
    // this call, as the counter's name is derived from it: "hallSlot-note" gives
    // "hallSlot-note-count".
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* counter = BCCharacterLimit::makeCounter(holder);
    counter->setObjectName(field->objectName() + QStringLiteral("-count"));
    BCCharacterLimit::attach(field, limit, counter);
    row->addWidget(field, 1);
    row->addWidget(counter);
    return holder;
}

// The date a day text shows in a picker: that day, or today when the text is no day.
QDate hallEditorDate(const QString& day) {
    return HallGrid::date(day, QTimeZone::systemTimeZone()).toLocalTime().date();
}

// The way back from a picker to the draft: the day's parts become a day text such as "2026-09-01",
// the form in which the refusals compare days.
QString hallEditorDay(const QDate& date) {
    return HallGrid::dayText(date.year(), date.month(), date.day());
}

QTime hallEditorTime(const QString& text) {
    // "18:30" is 1110 minutes, so 1110 / 60 = 18 and 1110 % 60 = 30. The % 24 folds 1440 minutes
    // back to 0:00. A negative count such as -1 gives minute -1, which is no valid time, and the
    // current time is shown instead.
    const qint64 minutes = HallGrid::minutes(text);
    const QTime time(int((minutes / 60) % 24), int(minutes % 60));
    return time.isValid() ? time : QTime::currentTime();
}

void hallEditorSelect(QComboBox* box, const QVariant& value) {
    // findData gives -1 for a value that is not in the list, and index -1 leaves the box without a
    // selection. A draft pointing at an unknown team or section therefore shows as blank, not as
    // the first entry.
    const int index = box->findData(value);
    box->setCurrentIndex(index);
}

} // namespace

// ---- Shared frame -----------------------------------------------------------------------

DesktopHallSheet::DesktopHallSheet(const QString& title, QWidget* parent) : BCSheet(title, parent) {
    // Window modality blocks the parent window while the sheet is open but leaves other windows of
    // the application usable.
    setWindowModality(Qt::WindowModal);
    auto* body = new QWidget;
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* formHost = new QWidget(body);
    // An editor's constructor adds its rows to m_form through form(). It lies in a host of its own
    // above the error line, so whatever an editor adds stays above the error and the row of extra
    // buttons.
    m_form = new QVBoxLayout(formHost);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(8);
    outer->addWidget(formHost);
    m_errorLabel = hallEditorText(QString(), [] { return BC::Typography::body(); }, BC::Desktop::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("hallSheet-error"));
    m_errorLabel->hide();
    outer->addWidget(m_errorLabel);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_buttons = new QVBoxLayout;
    buttons->addLayout(m_buttons);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    setContent(body);
    cancelButton()->setObjectName(QStringLiteral("hallSheet-cancel"));
    // The confirm button is made with neither title nor action. The editors set its title and
    // connect its click themselves, since the closure editor changes both the wording and the
    // effect of the button as it goes along.
    m_primary = setConfirm(QString(), {});
    m_primary->setObjectName(QStringLiteral("hallSheet-primary"));
}

// The working state goes in with the reason, so this has to be called again whenever m_working
// changes. run() does that through refresh(), which ends in this call in each editor.
void DesktopHallSheet::refuse(const std::optional<QString>& reason) {
    BCRefusal::apply(m_primary, reason, m_working);
}

BCFieldMessage* DesktopHallSheet::reasonLine(const QString& identifier) {
    auto* line = new BCFieldMessage(std::nullopt, std::nullopt, this);
    line->setObjectName(identifier);
    return line;
}

// nullopt hides the line and empties its text, so no old message is left behind for the next time
// it is shown.
void DesktopHallSheet::setError(std::optional<QString> error) {
    m_error = std::move(error);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

void DesktopHallSheet::run(std::function<QCoro::Task<void>()> operation, bool closeOnSuccess,
                           std::function<void()> onSuccess) {
    // A second press while an operation is under way is dropped, not queued. This is also what
    // keeps a confirmed deletion from starting beside a running save.
    if (m_working)
        return;
    // Set before refresh() below, because refuse() reads it to put the primary button into its
    // working state.
    m_working = true;
    // A write under way finishes before the sheet goes; a check of the trainings does not hold it.
    setDismissRefused(closeOnSuccess);
    setError(std::nullopt);
    refresh();
    // The lambda captures nothing and takes all it needs as parameters. Parameters are moved into
    // the coroutine's frame and live as long as it does, whereas captures would die with this
    // temporary lambda at the first suspension. The operation stays in the frame for the same
    // reason: its own captures must last until it has finished.
    hallEditorTasks().keep([](QPointer<DesktopHallSheet> self, std::function<QCoro::Task<void>()> operation, bool close,
                              std::function<void()> onSuccess) -> QCoro::Task<void> {
        // The exception is kept and looked at after the check below, so that a failure arriving
        // for a destroyed sheet is dropped just as a success is.
        std::exception_ptr failure;
        try {
            co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        // The sheet may have been destroyed during the await, and the QPointer is null then.
        // Nothing of the sheet may be touched before this line.
        if (!self)
            co_return;
        // onSuccess runs before the last refresh(), so what it stores is shown by that refresh.
        // The closure editor relies on this: its callback sets m_preview, and the refresh then
        // draws the affected trainings.
        if (!failure) {
            if (onSuccess)
                onSuccess();
            if (close)
                self->accept();
        } else if (!storesupport::isCancelled(failure)) {
            // A cancelled operation says nothing. After a failure or a cancellation the sheet
            // stays open with its draft, as accept() is reached only when nothing was thrown.
            self->setError(APIError::userMessage(failure));
        }
        // Success, failure and cancellation all come through here. The flag has to fall before
        // refresh(), or the button would be drawn as still working.
        self->m_working = false;
        self->setDismissRefused(false);
        self->refresh();
    }(QPointer(this), std::move(operation), closeOnSuccess, std::move(onSuccess)));
}

// ---- Hall time --------------------------------------------------------------------------

HallSlotDraft DesktopHallSlotEditor::initialDraft(const HallTimes& hallTimes, const std::optional<HallTimes::Slot>& slot,
                                                  const HallGrid::Period& period) {
    // An existing hall time brings its own values, and the period is not looked at. The period
    // matters only for a new one, where it picks the season.
    if (slot)
        return HallSlotDraft::from(*slot);
    // A new hall time starts with the first section of the first hall and with the first team. If
    // there is no hall, no section in the first hall, or no team, the id keeps the draft's default
    // and the box shows no selection.
    HallSlotDraft draft;
    if (!hallTimes.halls.isEmpty() && !hallTimes.halls.first().sections.isEmpty())
        draft.hallSectionId = hallTimes.halls.first().sections.first().id;
    if (!hallTimes.teams.isEmpty())
        draft.teamId = hallTimes.teams.first().id;
    // Weekdays are numbered with Sunday as 0, so 1 is Monday.
    draft.weekday = 1;
    draft.startTime = QStringLiteral("18:00");
    draft.endTime = QStringLiteral("20:00");
    // The season is the one belonging to the first day of the period passed in, not to today's
    // date.
    const HallGrid::Period season = HallGrid::season(period.firstDay());
    draft.seasonStartsOn = season.startsOn;
    draft.seasonEndsOn = season.endsOn;
    return draft;
}

std::optional<QString> DesktopHallSlotEditor::timesRefusal(const HallSlotDraft& draft) {
    // Times are compared as minutes of the day and must differ: 18:00 to 20:00 is 1080 < 1200 and
    // passes, while 18:00 to 18:00 is refused. So is 22:00 to 01:00 (1320 against 60), as a hall
    // time can't run past midnight.
    if (HallGrid::minutes(draft.startTime) < HallGrid::minutes(draft.endTime))
        return std::nullopt;
    return tr("End the hall time after it starts.");
}

// A season with an open end or an open start passes, and so does one that begins and ends on the
// same day. Only two given days in the wrong order are refused.
std::optional<QString> DesktopHallSlotEditor::seasonRefusal(const HallSlotDraft& draft) {
    // Day texts ("2026-09-01") order as their days do.
    if (draft.seasonEndsOn.isEmpty() || draft.seasonStartsOn.isEmpty() || draft.seasonStartsOn <= draft.seasonEndsOn)
        return std::nullopt;
    return tr("End the season on or after its first day.");
}

// Judges the draft alone. A field whose typed text can't be read leaves the last readable value in
// the draft, so save() has to ask the date and time fields for their refusals as well.
bool DesktopHallSlotEditor::canSave(const HallSlotDraft& draft) {
    return !timesRefusal(draft) && !seasonRefusal(draft);
}

// hallTimes and slot are passed on as copies, not moved: initialDraft() reads them in the same
// argument list, and the order in which arguments are evaluated is not fixed. A move could empty
// them before they are read.
DesktopHallSlotEditor::DesktopHallSlotEditor(AppStore& store, HallTimes hallTimes, std::optional<HallTimes::Slot> slot,
                                             const HallGrid::Period& period, QWidget* parent)
    : DesktopHallSlotEditor(store, hallTimes, slot, initialDraft(hallTimes, slot, period), parent) {}

// Takes the team and the season from the usual new draft and overwrites the weekday, the section
// and the two times with the free time chosen. These values are in the draft before the
// constructor runs, so they belong to the opened state and do not count as unsaved input. The
// sheet is returned without being shown.
DesktopHallSlotEditor* DesktopHallSlotEditor::inFreeTime(AppStore& store, const HallTimes& hallTimes,
                                                         const HallGrid::Period& period, qint64 weekday,
                                                         const QString& hallSectionId, const QString& startTime,
                                                         const QString& endTime, QWidget* parent) {
    HallSlotDraft draft = initialDraft(hallTimes, std::nullopt, period);
    draft.weekday = weekday;
    draft.hallSectionId = hallSectionId;
    draft.startTime = startTime;
    draft.endTime = endTime;
    return new DesktopHallSlotEditor(store, hallTimes, std::nullopt, std::move(draft), parent);
}

// The title may still read slot, because the base class is initialised before the members and slot
// is moved into m_slot only after that. In the body, use the members and not the moved parameters.
DesktopHallSlotEditor::DesktopHallSlotEditor(AppStore& store, HallTimes hallTimes, std::optional<HallTimes::Slot> slot,
                                             HallSlotDraft draft, QWidget* parent)
    : DesktopHallSheet(slot ? tr("Edit hall time") : tr("New hall time"), parent), m_store(store),
      m_hallTimes(std::move(hallTimes)), m_slot(std::move(slot)), m_draft(std::move(draft)) {
    setObjectName(QStringLiteral("hallSlotEditor"));
    auto* first = new QFormLayout;
    m_team = new BCComboBox(this);
    m_team->setObjectName(QStringLiteral("hallSlot-team"));
    for (const HallTimes::Team& team : m_hallTimes.teams)
        m_team->addItem(team.name, team.id);
    first->addRow(tr("Team"), m_team);
    m_section = new BCComboBox(this);
    m_section->setObjectName(QStringLiteral("hallSlot-section"));
    // The cast relies on the box having a QStandardItemModel, which is what a QComboBox creates by
    // default. The model is needed because addItem() offers no way to set a row's flags.
    auto* sections = qobject_cast<QStandardItemModel*>(m_section->model());
    for (const HallTimes::Hall& hall : m_hallTimes.halls) {
        // A hall's name becomes a heading row: without flags it can be neither chosen nor enabled.
        // These rows take up indexes too, so a section's row number is not its position in the
        // data, and the selection goes by section id.
        auto* header = new QStandardItem(hall.name);
        header->setFlags(Qt::NoItemFlags);
        sections->appendRow(header);
        for (const HallTimes::Section& section : hall.sections)
            m_section->addItem(hall.placeName(section.id), section.id);
    }
    first->addRow(tr("Hall section"), m_section);
    m_weekday = new BCComboBox(this);
    m_weekday->setObjectName(QStringLiteral("hallSlot-weekday"));
    // The list begins on Monday and ends on Sunday, whose number is 0. The numbers are the rows'
    // data, so the order shown can change without touching the values saved.
    for (const int day : {1, 2, 3, 4, 5, 6, 0})
        m_weekday->addItem(HallTimesText::weekdayName(day), day);
    first->addRow(tr("Weekday"), m_weekday);
    form()->addLayout(first);
    if (isLocked())
        form()->addWidget(hallEditorFooter(tr("Team and weekday stay while a training series is linked.")));

    auto* second = new BCFormLayout;
    m_starts = BCDateTimeEdit::timeField(this);
    m_starts->setObjectName(QStringLiteral("hallSlot-starts"));
    m_ends = BCDateTimeEdit::timeField(this);
    m_ends->setObjectName(QStringLiteral("hallSlot-ends"));
    m_seasonFrom = BCDateTimeEdit::dateField(this);
    m_seasonFrom->setCalendarPopup(true);
    m_seasonUntil = BCDateTimeEdit::dateField(this);
    m_seasonUntil->setCalendarPopup(true);
    m_seasonFrom->setObjectName(QStringLiteral("hallSlot-seasonFrom"));
    m_seasonUntil->setObjectName(QStringLiteral("hallSlot-seasonUntil"));
    // These lines are for reasons that concern two fields together, such as an end before a start.
    // What is wrong with a single field is told by that field's own reasonLine() in the row below
    // it.
    m_timesLine = reasonLine(QStringLiteral("hallSlot-timesReason"));
    m_seasonLine = reasonLine(QStringLiteral("hallSlot-seasonReason"));
    second->addRow(tr("Starts"), m_starts);
    second->addRow(QString(), m_starts->reasonLine(this));
    second->addRow(tr("Ends"), m_ends);
    second->addRow(QString(), m_ends->reasonLine(this));
    second->addRow(QString(), m_timesLine);
    second->addRow(tr("Season from"), m_seasonFrom);
    second->addRow(QString(), m_seasonFrom->reasonLine(this));
    second->addRow(tr("Season until"), m_seasonUntil);
    second->addRow(QString(), m_seasonUntil->reasonLine(this));
    second->addRow(QString(), m_seasonLine);
    form()->addLayout(second);

    auto* third = new QFormLayout;
    m_bookedWith = new QLineEdit(m_draft.bookedWith, this);
    m_bookedWith->setPlaceholderText(tr("e.g. sports office"));
    m_keyHolder = new QLineEdit(m_draft.keyHolder, this);
    m_note = new QLineEdit(m_draft.note, this);
    m_note->setPlaceholderText(tr("e.g. closed in school holidays"));
    m_note->setObjectName(QStringLiteral("hallSlot-note"));
    m_bookedWith->setObjectName(QStringLiteral("hallSlot-bookedWith"));
    m_keyHolder->setObjectName(QStringLiteral("hallSlot-keyHolder"));
    // The server keeps up to this many characters of each.
    third->addRow(tr("Booked with"), hallCountedField(m_bookedWith, HallSlotDraft::longestText));
    third->addRow(tr("Key"), hallCountedField(m_keyHolder, HallSlotDraft::longestText));
    third->addRow(tr("Note"), hallCountedField(m_note, HallSlotDraft::longestText));
    form()->addLayout(third);
    auto* limit = hallEditorFooter(tr("Booked with, Key and Note: up to %1 characters each.")
                                       .arg(HallSlotDraft::longestText));
    limit->setObjectName(QStringLiteral("hallSlot-textLimit"));
    form()->addWidget(limit);

    primaryButton()->setTitle(m_slot ? tr("Save") : tr("Add Hall Time"));
    connect(primaryButton(), &QAbstractButton::clicked, this, [this] { save(); });

    // The controls show the draft; only what the user changes is written back.
    hallEditorSelect(m_team, m_draft.teamId);
    hallEditorSelect(m_section, m_draft.hallSectionId);
    hallEditorSelect(m_weekday, int(m_draft.weekday));
    // The values are set before the change signals are connected. hallEditorTime() and
    // hallEditorDate() fall back to now and today for a text they can't read; connected earlier,
    // that fallback would be written into the draft without the user having touched anything.
    m_starts->setTime(hallEditorTime(m_draft.startTime));
    m_ends->setTime(hallEditorTime(m_draft.endTime));
    m_seasonFrom->setDate(hallEditorDate(m_draft.seasonStartsOn));
    m_seasonUntil->setDate(hallEditorDate(m_draft.seasonEndsOn));
    // activated comes from a choice by the user and not from setCurrentIndex(), so filling the box
    // from code does not write to the draft.
    connect(m_team, &QComboBox::activated, this, [this] { m_draft.teamId = m_team->currentData().toString(); refresh(); });
    connect(m_section, &QComboBox::activated, this, [this] {
        m_draft.hallSectionId = m_section->currentData().toString();
        refresh();
    });
    connect(m_weekday, &QComboBox::activated, this, [this] { m_draft.weekday = m_weekday->currentData().toInt(); refresh(); });
    // A text the field refuses need not change its time or date, so the refusal has to be checked
    // again on this signal as well as on the value signals below.
    for (BCDateTimeEdit* field : {m_starts, m_ends, m_seasonFrom, m_seasonUntil})
        connect(field, &BCDateTimeEdit::shownChanged, this, [this] { refresh(); });
    // The draft holds times as texts: 18:30 is 18 * 60 + 30 = 1110 minutes, which timeText() turns
    // back into text. Seconds are left out.
    connect(m_starts, &QDateTimeEdit::timeChanged, this, [this](const QTime& t) {
        m_draft.startTime = HallGrid::timeText(qint64(t.hour()) * 60 + t.minute());
        refresh();
    });
    connect(m_ends, &QDateTimeEdit::timeChanged, this, [this](const QTime& t) {
        m_draft.endTime = HallGrid::timeText(qint64(t.hour()) * 60 + t.minute());
        refresh();
    });
    connect(m_seasonFrom, &QDateTimeEdit::dateChanged, this, [this](const QDate& d) {
        m_draft.seasonStartsOn = hallEditorDay(d);
        refresh();
    });
    connect(m_seasonUntil, &QDateTimeEdit::dateChanged, this, [this](const QDate& d) {
        m_draft.seasonEndsOn = hallEditorDay(d);
        refresh();
    });
    // The fields' own texts: the limit may have cut what this edit brought.
    connect(m_bookedWith, &QLineEdit::textEdited, this, [this] { m_draft.bookedWith = m_bookedWith->text(); });
    connect(m_keyHolder, &QLineEdit::textEdited, this, [this] { m_draft.keyHolder = m_keyHolder->text(); });
    connect(m_note, &QLineEdit::textEdited, this, [this] { m_draft.note = m_note->text(); });
    resize(440, 560);
    refresh();
    // Taken last, as the state that unsaved input is measured against. Anything that changes the
    // draft further up belongs to opening the sheet, not to the user's input.
    m_opened = m_draft;
}

bool DesktopHallSlotEditor::hasUnsavedInput() const {
    return m_draft != m_opened || BCSheet::hasUnsavedInput();
}

// A new hall time is not locked, having no m_slot. A saved one is locked while a training series
// hangs on it; its section, times, season and texts can still be changed.
bool DesktopHallSlotEditor::isLocked() const {
    return m_slot && m_slot->series.has_value();
}

void DesktopHallSlotEditor::setDraft(HallSlotDraft draft) {
    m_draft = std::move(draft);
    refresh();
}

void DesktopHallSlotEditor::refresh() {
    m_team->setEnabled(!isLocked());
    m_weekday->setEnabled(!isLocked());
    // One reason at a time: the order of two times or days is told only once both fields show
    // one (a refused text says its own reason beside it, and holds a day read on the way).
    const bool timesShown = !m_starts->refusal() && !m_ends->refusal();
    const bool seasonShown = !m_seasonFrom->refusal() && !m_seasonUntil->refusal();
    const std::optional<QString> times = timesShown ? timesRefusal(m_draft) : std::nullopt;
    const std::optional<QString> season = seasonShown ? seasonRefusal(m_draft) : std::nullopt;
    m_timesLine->setReason(times);
    m_seasonLine->setReason(season);
    // The first reason in this list is the one the button gets, so the order is a ranking:
    // unreadable fields from top to bottom, then the order of the times, then that of the season.
    refuse(BCRefusal::first({m_starts->refusal(), m_ends->refusal(), m_seasonFrom->refusal(),
                             m_seasonUntil->refusal(), times, season}));
}

void DesktopHallSlotEditor::save() {
    // Repeats the conditions the button is refused by, so that a call from elsewhere can't save
    // what refresh() would hold back.
    if (isWorking() || !canSave(m_draft) || m_starts->refusal() || m_ends->refusal() || m_seasonFrom->refusal() ||
        m_seasonUntil->refusal())
        return;
    // The operation gets the store's address and copies of the values, not the editor, because it
    // may go on after the sheet is gone. The store itself must outlive it.
    AppStore* store = &m_store;
    const std::optional<QString> id = m_slot ? std::optional(m_slot->id) : std::nullopt;
    const HallSlotDraft draft = m_draft;
    // Merged onto the hall time as saved now: the one this editor opened is the base.
    const std::optional<HallSlotDraft> opened = m_slot ? std::optional(HallSlotDraft::from(*m_slot)) : std::nullopt;
    const fieldmerge::Asker ask = BCClashQuestion::asker(this, QStringLiteral("hall time"), QStringLiteral("hall-slot-clash-question"));
    run([store, id, draft, opened, ask]() -> QCoro::Task<void> { co_await store->saveHallSlot(id, draft, opened, ask); });
}

// ---- Hall -------------------------------------------------------------------------------

std::optional<QString> DesktopHallEditor::nameRefusal(const HallDraft& draft) {
    // A name of spaces counts as empty. The trimming is for this test alone: the draft keeps the
    // name as typed.
    if (draft.name.trimmed().isEmpty())
        return tr("Enter the hall’s name.");
    return std::nullopt;
}

std::optional<QString> DesktopHallEditor::sectionsRefusal(const HallDraft& draft) {
    // The first unnamed section is enough, and the message is the same however many there are.
    for (const HallDraft::Section& section : draft.sections)
        if (section.name.trimmed().isEmpty())
            return tr("Name every section.");
    return std::nullopt;
}

bool DesktopHallEditor::canSave(const HallDraft& draft) {
    return !nameRefusal(draft) && !sectionsRefusal(draft);
}

// The draft is built from m_hall, not from the hall parameter, which has been moved away by then.
// This needs m_hall to be declared before m_draft in the class, since members are initialised in
// the order of their declaration.
DesktopHallEditor::DesktopHallEditor(AppStore& store, std::optional<HallTimes::Hall> hall, QWidget* parent)
    : DesktopHallSheet(hall ? tr("Edit hall") : tr("New hall"), parent), m_store(store), m_hall(std::move(hall)),
      m_draft(m_hall ? HallDraft::from(*m_hall) : HallDraft{}) {
    setObjectName(QStringLiteral("hallEditor"));
    auto* first = new BCFormLayout;
    m_name = new QLineEdit(m_draft.name, this);
    m_name->setObjectName(QStringLiteral("hall-name"));
    m_name->setPlaceholderText(tr("e.g. Sporthalle Mitte"));
    m_address = new QLineEdit(m_draft.address, this);
    m_address->setObjectName(QStringLiteral("hall-address"));
    m_nameLine = reasonLine(QStringLiteral("hall-nameReason"));
    // The server keeps up to this many characters of each, as of a hall time's texts.
    m_name->setMaxLength(int(HallDraft::longestName));
    first->addRow(tr("Name"), m_name);
    first->addRow(QString(), m_nameLine);
    first->addRow(tr("Address"), hallCountedField(m_address, HallDraft::longestAddress));
    form()->addLayout(first);
    form()->addWidget(hallEditorText(tr("Sections"), [] { return BC::Typography::footnote(); },
                                     BC::Desktop::Colors::textSecondary));
    auto* sectionsHost = new QWidget(this);
    // The section rows have a host and layout of their own, so rebuildSections() can clear the
    // layout completely without touching the rest of the form.
    m_sections = new QVBoxLayout(sectionsHost);
    m_sections->setContentsMargins(0, 0, 0, 0);
    form()->addWidget(sectionsHost);
    m_sectionsLine = reasonLine(QStringLiteral("hall-sectionsReason"));
    form()->addWidget(m_sectionsLine);
    auto* limit = hallEditorFooter(tr("Name and sections: up to %1 characters each. Address: up to %2.")
                                       .arg(HallDraft::longestName)
                                       .arg(HallDraft::longestAddress));
    limit->setObjectName(QStringLiteral("hall-textLimit"));
    form()->addWidget(limit);
    auto* add = new BCButton(tr("Add Section"), QStringLiteral("plus"), BCButton::Variant::ghost, BCButton::Size::small, false,
                             false, {}, this);
    add->setObjectName(QStringLiteral("hall-add-section"));
    connect(add, &QAbstractButton::clicked, this, [this] { addSection(); });
    form()->addWidget(add, 0, Qt::AlignLeft);
    // A hall that is not saved yet has nothing to delete, so both the button and the remark about
    // removed sections are left out for it.
    if (m_hall) {
        form()->addWidget(hallEditorFooter(tr("Removing a section removes its hall times. Linked trainings stay where they are.")));
        auto* remove = new BCButton(tr("Delete Hall…"), QString(), BCButton::Variant::danger, BCButton::Size::medium, false,
                                    false, {}, this);
        remove->setObjectName(QStringLiteral("hall-delete"));
        connect(remove, &QAbstractButton::clicked, this, [this] { confirmDelete(); });
        buttonRow()->addWidget(remove);
    }
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { setName(t); });
    // The address is read from the field, not from the signal, because its limit is kept by a
    // handler that may have cut the text since. The name can use the signal's text: setMaxLength()
    // cuts before the signal is sent.
    connect(m_address, &QLineEdit::textEdited, this, [this] { setAddress(m_address->text()); });
    primaryButton()->setTitle(m_hall ? tr("Save") : tr("Add Hall"));
    connect(primaryButton(), &QAbstractButton::clicked, this, [this] { save(); });
    resize(440, 480);
    rebuildSections();
    refresh();
    m_opened = m_draft;
}

bool DesktopHallEditor::hasUnsavedInput() const {
    return m_draft != m_opened || BCSheet::hasUnsavedInput();
}

// Serves both typing and calls from code. The comparison keeps typing from setting the same text
// again, which would send the cursor to the end. setText() does not emit textEdited, so this does
// not call itself.
void DesktopHallEditor::setName(const QString& name) {
    m_draft.name = name;
    if (m_name->text() != name)
        m_name->setText(name);
    refresh();
}

void DesktopHallEditor::setAddress(const QString& address) {
    m_draft.address = address;
    if (m_address->text() != address)
        m_address->setText(address);
    refresh();
}

// Does not rebuild the rows: the call comes from a row's own field, and a rebuild would delete
// that field while the user is typing in it.
void DesktopHallEditor::setSectionName(qsizetype index, const QString& name) {
    if (index < 0 || index >= m_draft.sections.size())
        return;
    m_draft.sections[index].name = name;
    refresh();
}

void DesktopHallEditor::addSection() {
    // The suggested name counts the sections there are: with two in the draft, the new one is
    // called "Halle 3".
    m_draft.sections.append(HallDraft::Section{std::nullopt, tr("Halle %1").arg(m_draft.sections.size() + 1)});
    rebuildSections();
    refresh();
}

void DesktopHallEditor::removeSection(qsizetype index) {
    // A hall keeps at least one section. The index is checked because the call arrives through the
    // event queue, and an earlier queued removal may have shortened the list since the click.
    if (m_draft.sections.size() <= 1 || index < 0 || index >= m_draft.sections.size())
        return;
    m_draft.sections.removeAt(index);
    rebuildSections();
    refresh();
}

// Makes the rows anew from the draft. Each row's handlers hold its index as a fixed number, so
// after a removal the old rows would write to the wrong sections: with the first of three gone,
// the row made for index 2 belongs to index 1.
void DesktopHallEditor::rebuildSections() {
    while (QLayoutItem* item = m_sections->takeAt(0)) {
        // A layout item does not own its widget, so the widget is deleted separately and first,
        // while the item can still name it.
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_draft.sections.size(); ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* field = new QLineEdit(m_draft.sections[i].name, row);
        field->setObjectName(QStringLiteral("hall-section-%1").arg(i));
        field->setPlaceholderText(tr("e.g. Halle 2"));
        field->setAccessibleName(tr("Section"));
        field->setMaxLength(int(HallDraft::longestName));
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& t) { setSectionName(i, t); });
        line->addWidget(field, 1);
        auto* remove = new QPushButton(QString::fromUtf8("−"), row);
        remove->setObjectName(QStringLiteral("hall-section-remove-%1").arg(i));
        remove->setAccessibleName(tr("Remove %1").arg(m_draft.sections[i].name));
        remove->setFlat(true);
        // A row's removal is never what Return in the form presses.
        remove->setAutoDefault(false);
        // Mirrors the rule in removeSection(): the last remaining section can't be taken away.
        remove->setEnabled(m_draft.sections.size() != 1);
        connect(remove, &QPushButton::clicked, this, [this, i] {
            // The removal waits for the event loop because it deletes all the rows, including the
            // button whose click is being handled. Called directly, it would destroy the sender in
            // the middle of its own signal.
            QMetaObject::invokeMethod(this, [this, i] { removeSection(i); }, Qt::QueuedConnection);
        });
        line->addWidget(remove);
        m_sections->addWidget(row);
    }
}

// Both lines show their reasons at the same time, each beside its part of the form, while the
// button gets the first one, with the name going before the sections.
void DesktopHallEditor::refresh() {
    const std::optional<QString> name = nameRefusal(m_draft);
    const std::optional<QString> sections = sectionsRefusal(m_draft);
    m_nameLine->setReason(name);
    m_sectionsLine->setReason(sections);
    refuse(BCRefusal::first({name, sections}));
}

void DesktopHallEditor::save() {
    if (isWorking() || !canSave(m_draft))
        return;
    AppStore* store = &m_store;
    const std::optional<QString> id = m_hall ? std::optional(m_hall->id) : std::nullopt;
    const HallDraft draft = m_draft;
    // Merged onto the hall as saved now: the one this editor opened is the base.
    const std::optional<HallDraft> opened = m_hall ? std::optional(HallDraft::from(*m_hall)) : std::nullopt;
    const fieldmerge::Asker ask = BCClashQuestion::asker(this, QStringLiteral("hall"), QStringLiteral("hall-clash-question"));
    run([store, id, draft, opened, ask]() -> QCoro::Task<void> { co_await store->saveHall(id, draft, opened, ask); });
}

void DesktopHallEditor::confirmDelete() {
    if (!m_hall)
        return;
    // open() returns at once and the answer comes later, so the handler holds a guarded pointer to
    // the editor and copies of the store's address and the hall's id.
    QPointer<DesktopHallEditor> self(this);
    AppStore* store = &m_store;
    const QString id = m_hall->id;
    QMessageBox* box = BCAlert::make(this, tr("Delete %1 with all its hall times?").arg(m_hall->name),
                                     tr("Linked trainings stay where they are."),
                                     {{tr("Delete"), BCAlert::Role::destructive,
                                       [self, store, id] {
                                           // The deletion goes through run() like a save: it is
                                           // dropped while another operation is under way, and a
                                           // failure is shown in the sheet.
                                           if (self)
                                               self->run([store, id]() -> QCoro::Task<void> { co_await store->deleteHall(id); });
                                       }},
                                      {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("hall-delete-question"));
    m_question = box;
    box->open();
}

// ---- Closure ----------------------------------------------------------------------------

DesktopHallClosureEditor::DesktopHallClosureEditor(AppStore& store, HallTimes hallTimes,
                                                   std::optional<HallTimes::Closure> closure, const QString& day,
                                                   QWidget* parent)
    : DesktopHallSheet(closure ? tr("Edit closure") : tr("Close hall"), parent), m_store(store),
      m_hallTimes(std::move(hallTimes)), m_closure(std::move(closure)) {
    setObjectName(QStringLiteral("hallClosureEditor"));
    if (m_closure) {
        m_draft = HallClosureDraft::from(*m_closure);
    } else {
        // A new closure covers the given day alone, in the first hall. Without any hall the id
        // stays empty, which refresh() turns into the reason "Add a hall first."
        m_draft.hallId = m_hallTimes.halls.isEmpty() ? QString() : m_hallTimes.halls.first().id;
        m_draft.startsOn = day;
        m_draft.endsOn = day;
    }
    auto* fields = new BCFormLayout;
    m_hall = new BCComboBox(this);
    m_hall->setObjectName(QStringLiteral("closure-hall"));
    for (const HallTimes::Hall& hall : m_hallTimes.halls)
        m_hall->addItem(hall.name, hall.id);
    fields->addRow(tr("Hall"), m_hall);
    m_hallLine = reasonLine(QStringLiteral("closure-hallReason"));
    fields->addRow(QString(), m_hallLine);
    // Left empty here: the entries depend on the hall chosen, so refresh() fills the box.
    m_section = new BCComboBox(this);
    m_section->setObjectName(QStringLiteral("closure-section"));
    fields->addRow(tr("Closed"), m_section);
    m_from = BCDateTimeEdit::dateField(this);
    m_from->setObjectName(QStringLiteral("closure-from"));
    m_from->setCalendarPopup(true);
    m_until = BCDateTimeEdit::dateField(this);
    m_until->setObjectName(QStringLiteral("closure-until"));
    m_until->setCalendarPopup(true);
    fields->addRow(tr("From"), m_from);
    fields->addRow(QString(), m_from->reasonLine(this));
    fields->addRow(tr("Until"), m_until);
    fields->addRow(QString(), m_until->reasonLine(this));
    m_reason = new QLineEdit(m_draft.reason, this);
    m_reason->setObjectName(QStringLiteral("closure-reason"));
    m_reason->setPlaceholderText(tr("e.g. Christmas holidays"));
    fields->addRow(tr("Reason"), hallCountedField(m_reason, HallSlotDraft::longestText));
    m_reasonLine = reasonLine(QStringLiteral("closure-reasonReason"));
    fields->addRow(QString(), m_reasonLine);
    form()->addLayout(fields);
    auto* limit = hallEditorFooter(tr("Reason: up to %1 characters.").arg(HallSlotDraft::longestText));
    limit->setObjectName(QStringLiteral("closure-textLimit"));
    form()->addWidget(limit);
    form()->addWidget(hallEditorFooter(tr("Affected trainings aren’t cancelled. Their coaches get a push to move or cancel them.")));
    m_previewBox = new QWidget(this);
    m_previewBox->setObjectName(QStringLiteral("closure-preview"));
    m_previewRows = new QVBoxLayout(m_previewBox);
    m_previewRows->setContentsMargins(0, 8, 0, 0);
    form()->addWidget(m_previewBox);
    if (m_closure) {
        auto* lift = new BCButton(tr("Lift Closure…"), QString(), BCButton::Variant::danger, BCButton::Size::medium, false,
                                  false, {}, this);
        lift->setObjectName(QStringLiteral("closure-lift"));
        connect(lift, &QAbstractButton::clicked, this, [this] { confirmLift(); });
        buttonRow()->addWidget(lift);
    }
    // One button serves both steps, and submit() tells them apart by whether there is a preview.
    connect(primaryButton(), &QAbstractButton::clicked, this, [this] { submit(); });
    connect(m_hall, &QComboBox::activated, this, [this] { setHall(m_hall->currentData().toString()); });
    connect(m_section, &QComboBox::activated, this, [this] {
        // The "Whole hall" entry carries an invalid QVariant, which becomes nullopt here: a
        // closure without a section id closes the whole hall.
        const QVariant value = m_section->currentData();
        setSection(value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    connect(m_from, &QDateTimeEdit::dateChanged, this, [this](const QDate& d) { setStartsOn(hallEditorDay(d)); });
    connect(m_until, &QDateTimeEdit::dateChanged, this, [this](const QDate& d) { setEndsOn(hallEditorDay(d)); });
    // The kit tells a new value (shownChanged) before the dateChanged above: the day read is
    // taken first, or the refresh would put the draft's old day back over the typing.
    connect(m_from, &BCDateTimeEdit::shownChanged, this, [this] {
        // Only a readable day that differs from the draft goes through setStartsOn(), because that
        // call throws the preview away. If just the state of the text has changed, refresh()
        // renews the reasons and the preview stays.
        if (!m_from->refusal() && hallEditorDay(m_from->date()) != m_draft.startsOn)
            setStartsOn(hallEditorDay(m_from->date()));
        else
            refresh();
    });
    connect(m_until, &BCDateTimeEdit::shownChanged, this, [this] {
        if (!m_until->refusal() && hallEditorDay(m_until->date()) != m_draft.endsOn)
            setEndsOn(hallEditorDay(m_until->date()));
        else
            refresh();
    });
    connect(m_reason, &QLineEdit::textEdited, this, [this] { setReason(m_reason->text()); });
    resize(440, 520);
    refresh();
    m_opened = m_draft;
}

bool DesktopHallClosureEditor::hasUnsavedInput() const {
    return m_draft != m_opened || BCSheet::hasUnsavedInput();
}

// Holds the same conditions as the reasons in refresh(), plus the one that nothing is running. A
// condition added in one place is needed in the other, or the button and submit() would disagree.
bool DesktopHallClosureEditor::canSubmit() const {
    return !isWorking() && !m_draft.reason.trimmed().isEmpty() && !m_draft.hallId.isEmpty() &&
           !(m_draft.endsOn < m_draft.startsOn) && !m_from->refusal() && !m_until->refusal();
}

// The setters below end here with a changed copy of the draft. Dropping the preview turns the
// button back to "Check Trainings", so a closure can't be saved on a check made for other dates or
// another hall.
void DesktopHallClosureEditor::changeDraft(HallClosureDraft draft) {
    m_draft = std::move(draft);
    m_preview.reset(); // any change asks for a new check
    refresh();
}

void DesktopHallClosureEditor::setHall(const QString& hallID) {
    // The box reports a choice even when the same hall is picked again. Returning here keeps the
    // section and the preview in that case.
    if (hallID == m_draft.hallId)
        return;
    HallClosureDraft next = m_draft;
    next.hallId = hallID;
    // A section id belongs to one hall, so with a new hall the closure goes back to covering the
    // whole of it.
    next.hallSectionId.reset();
    changeDraft(next);
}

void DesktopHallClosureEditor::setSection(std::optional<QString> sectionID) {
    HallClosureDraft next = m_draft;
    next.hallSectionId = std::move(sectionID);
    changeDraft(next);
}

void DesktopHallClosureEditor::setStartsOn(const QString& day) {
    HallClosureDraft next = m_draft;
    next.startsOn = day;
    // A later start takes the end along: for a closure from 2026-12-20 to 2026-12-22, a start on
    // 2026-12-24 moves the end to 2026-12-24 too. An end that is already later stays where it is.
    if (next.endsOn < day)
        next.endsOn = day;
    changeDraft(next);
}

// Unlike the start, the end moves nothing else. An end before the start stays in the draft and is
// answered with a reason by refresh().
void DesktopHallClosureEditor::setEndsOn(const QString& day) {
    HallClosureDraft next = m_draft;
    next.endsOn = day;
    changeDraft(next);
}

void DesktopHallClosureEditor::setReason(const QString& reason) {
    HallClosureDraft next = m_draft;
    next.reason = reason;
    if (m_reason->text() != reason)
        m_reason->setText(reason);
    changeDraft(next);
}

// Draws the whole sheet from the draft and the preview. It runs after each change and at the end
// of an operation, so it must not change the draft itself.
void DesktopHallClosureEditor::refresh() {
    hallEditorSelect(m_hall, m_draft.hallId);
    const auto hall = m_hallTimes.hall(m_draft.hallId);
    // With a single section, closing it and closing the hall come to the same, so the choice is
    // offered from two sections on.
    const bool sections = hall && hall->sections.size() >= 2;
    m_section->setVisible(sections);
    m_section->clear();
    if (sections) {
        m_section->addItem(tr("Whole hall"), QVariant());
        for (const HallTimes::Section& section : hall->sections)
            m_section->addItem(section.name, section.id);
        // Row 0 is "Whole hall". An id not found among the sections gives -1, which std::max turns
        // into that row.
        m_section->setCurrentIndex(m_draft.hallSectionId ? std::max(0, m_section->findData(*m_draft.hallSectionId)) : 0);
    }
    const QDate from = hallEditorDate(m_draft.startsOn);
    // A field showing its day already keeps the text typed into it.
    m_from->blockSignals(true);
    if (m_from->date() != from)
        m_from->setDate(from);
    m_from->blockSignals(false);
    m_until->blockSignals(true);
    // The minimum goes first. When both days move to an earlier time, say from 2026-12-20 to
    // 2026-12-10, the old minimum would otherwise keep the picker from taking the new end.
    m_until->setMinimumDate(from);
    if (m_until->date() != hallEditorDate(m_draft.endsOn))
        m_until->setDate(hallEditorDate(m_draft.endsOn));
    m_until->blockSignals(false);

    while (QLayoutItem* item = m_previewRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_previewBox->setVisible(m_preview.has_value());
    if (m_preview) {
        const qsizetype count = m_preview->trainings.size();
        m_previewRows->addWidget(hallEditorText(counted(count, tr("training"), tr("trainings")) + tr(" affected"),
                                                [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text));
        if (count == 0)
            m_previewRows->addWidget(hallEditorText(tr("No linked training is affected."),
                                                    [] { return BC::Typography::body(); },
                                                    BC::Desktop::Colors::textSecondary));
        for (const HallTimes::AffectedTraining& training : m_preview->trainings) {
            // Qt counts Monday as 1 to Sunday as 7, while the weekday names here have Sunday as 0.
            // The remainder maps 7 to 0 and leaves the others as they are, so Wednesday stays 3.
            const qint64 weekday = HallGrid::date(training.date).date().dayOfWeek() % 7;
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(hallEditorText(training.teamName, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text));
            line->addStretch(1);
            line->addWidget(hallEditorText(HallTimesText::weekdayName(weekday).left(3) + u' ' +
                                               HallTimesText::dayText(training.date),
                                           [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary));
            m_previewRows->addWidget(row);
        }
        if (count > 0)
            m_previewRows->addWidget(hallEditorFooter(tr("They show “%1 closed” until their coach acts.").arg(m_preview->place)));
    }
    // Without a preview the next press checks. With one it saves, and the wording then tells a
    // change to an existing closure from a new one.
    primaryButton()->setTitle(!m_preview ? tr("Check Trainings") : m_closure ? tr("Save") : tr("Close Hall"));
    const std::optional<QString> hallReason =
        m_draft.hallId.isEmpty() ? std::optional(tr("Add a hall first.")) : std::nullopt;
    const std::optional<QString> reasonReason =
        m_draft.reason.trimmed().isEmpty() ? std::optional(tr("Enter why the hall is closed.")) : std::nullopt;
    // The order of the days is not judged while either field refuses its text, because the draft
    // then holds a day that is not the one being typed.
    const std::optional<QString> datesReason =
        m_draft.endsOn < m_draft.startsOn && !m_from->refusal() && !m_until->refusal()
            ? std::optional(tr("End the closure on or after its first day."))
            : std::nullopt;
    m_hallLine->setReason(hallReason);
    // This line serves two reasons, and the missing text goes before the wrong order of days. On
    // the button, fields that can't be read come before both.
    m_reasonLine->setReason(BCRefusal::first({reasonReason, datesReason}));
    refuse(BCRefusal::first({m_from->refusal(), m_until->refusal(), hallReason, reasonReason, datesReason}));
}

void DesktopHallClosureEditor::submit() {
    if (!canSubmit())
        return;
    AppStore* store = &m_store;
    const HallClosureDraft draft = m_draft;
    if (!m_preview) {
        // The operation returns nothing and must not touch the editor, so the preview travels in a
        // shared holder: the coroutine fills it, and the callback takes it over if the editor is
        // still there and its draft is unchanged.
        const auto result = std::make_shared<std::optional<HallClosurePreview>>();
        QPointer<DesktopHallClosureEditor> self(this);
        // The check leaves the sheet open when it succeeds, as the user has yet to see the result
        // and press again. The sheet can also be dismissed while the check runs, because nothing
        // is being written.
        run([store, draft, result]() -> QCoro::Task<void> {
            HallClosurePreview preview = co_await store->previewHallClosure(draft);
            *result = std::move(preview);
        }, false, [self, result, draft] {
            // A check that comes back after the draft changed shows nothing.
            if (self && self->m_draft == draft)
                self->m_preview = *result;
        });
        return;
    }
    // Reached only with a preview for the present draft, as any change would have dropped it.
    // Without an id the store is given a new closure.
    const std::optional<QString> id = m_closure ? std::optional(m_closure->id) : std::nullopt;
    // Merged onto the closure as saved now: the one this editor opened is the base.
    const std::optional<HallClosureDraft> opened =
        m_closure ? std::optional(HallClosureDraft::from(*m_closure)) : std::nullopt;
    const fieldmerge::Asker ask =
        BCClashQuestion::asker(this, QStringLiteral("closure"), QStringLiteral("hall-closure-clash-question"));
    run([store, id, draft, opened, ask]() -> QCoro::Task<void> { co_await store->saveHallClosure(id, draft, opened, ask); });
}

void DesktopHallClosureEditor::confirmLift() {
    if (!m_closure)
        return;
    // The answer arrives after this method has returned, so the handler works with copies and asks
    // the guarded pointer whether the editor still exists.
    QPointer<DesktopHallClosureEditor> self(this);
    AppStore* store = &m_store;
    const QString id = m_closure->id;
    QMessageBox* box = BCAlert::make(this, tr("Lift this closure?"), tr("Its trainings lose their note."),
                                     {{tr("Lift Closure"), BCAlert::Role::destructive,
                                       [self, store, id] {
                                           if (self)
                                               self->run([store, id]() -> QCoro::Task<void> {
                                                   co_await store->deleteHallClosure(id);
                                               });
                                       }},
                                      {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("closure-lift-question"));
    m_question = box;
    box->open();
}
