#include "events/ui/EventEditorView.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/CharacterCount.h"
#include "base/DateFieldFormat.h"
#include "design/BCStacking.h"
#include "design/BCAlert.h"
#include "design/BCClashQuestion.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCCalendarTheme.h"
#include "design/BCCharacterLimit.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BCFormLayout.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QList<std::optional<qint64>>& eventEditorReminders() {
    static const QList<std::optional<qint64>> choices{120, 360, 1440, 2880, 4320, 10080, std::nullopt};
    return choices;
}

BCTextLabel* eventEditorHeader(const QString& text, QWidget* parent) {
    return new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
}

// A section's header inside the form, with room above it.
BCTextLabel* sectionHeader(const QString& text, QWidget* parent) {
    BCTextLabel* header = eventEditorHeader(text, parent);
    header->setContentsMargins(0, 10, 0, 0);
    return header;
}
} // namespace

QString responseReminderLabel(std::optional<qint64> minutes) {
    if (!minutes)
        return QStringLiteral("Off");
    switch (*minutes) {
    case 120: return QStringLiteral("2 hours before");
    case 360: return QStringLiteral("6 hours before");
    case 1440: return QStringLiteral("1 day before");
    case 2880: return QStringLiteral("2 days before");
    case 4320: return QStringLiteral("3 days before");
    case 10080: return QStringLiteral("1 week before");
    default: break;
    }
    const qint64 hours = *minutes >= 0 ? *minutes / 60 : -((-*minutes + 59) / 60);
    return counted(hours, QStringLiteral("hour"), QStringLiteral("hours")) + QStringLiteral(" before");
}

EventEditorView* EventEditorView::openNewEvent(AppStore& store, QWidget* parent) {
    const auto team = store.activeTeam();
    if (!store.isCoach() || !team)
        return nullptr;
    auto* editor = new EventEditorView(store, EventDraft(*team, std::nullopt), [](const Event&) {}, parent);
    editor->setMinimumSize(480, 560);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    return editor;
}

EventEditorView::EventEditorView(AppStore& store, EventDraft draft, std::function<void(const Event&)> onSaved,
                                 QWidget* parent)
    : BCSheet(draft.eventID ? QStringLiteral("Edit event") : QStringLiteral("New event"), parent), m_store(store),
      m_draft(std::move(draft)), m_onSaved(std::move(onSaved)), m_initialBody(m_draft.body()) {
    setObjectName("event-editor");
    setMinimumSize(520, 620);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_form = new QWidget(m_scroll);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    m_errorBlock = new eventsui::RecoveryBlock(QStringLiteral("Event not saved"), m_form);
    m_errorBlock->setObjectName("event-save-error");
    m_errorBlock->setRetry([this] { save(); });
    layout->addWidget(m_errorBlock);

    // One form for every field, so all of them start at one left edge; the section headers
    // span its two columns.
    auto* basics = new BCFormLayout;
    basics->setHorizontalSpacing(12);
    basics->setVerticalSpacing(10);
    basics->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    basics->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // At the accessibility sizes the labels stand above their fields, which take the sheet's
    // whole width ("First T" was all the title field showed beside its label).
    BCKit::labelsAboveAtAccessibilitySizes(basics, this);
    auto* team = new BCTextLabel(m_draft.teamName, [] { return BC::Typography::body(); }, BC::Colors::ink, m_form);
    team->setTextFormat(Qt::PlainText);
    basics->addRow(QStringLiteral("Team"), team);
    m_title = new QLineEdit(m_draft.title, m_form);
    m_title->setObjectName("event-title");
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->setPlaceholderText(QStringLiteral("Title"));
    // Past its limit the draft says why Save waits.
    BCCharacterLimit::mark(m_title, EventDraft::longestTitle);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& t) { setTitle(t); });
    basics->addRow(QStringLiteral("Title"), m_title);
    m_type = new BCComboBox(m_form);
    m_type->setAccessibleName(QStringLiteral("Event type"));
    m_type->addItem(QStringLiteral("Training"), QStringLiteral("TRAINING"));
    m_type->addItem(QStringLiteral("Match"), QStringLiteral("GAME"));
    m_type->setCurrentIndex(m_type->findData(m_draft.type));
    connect(m_type, &QComboBox::activated, this, [this](int i) { setType(m_type->itemData(i).toString()); });
    basics->addRow(QStringLiteral("Event type"), m_type);
    layout->addLayout(basics);
    auto* where = basics;
    where->addRow(sectionHeader(QStringLiteral("When and where"), m_form));
    m_date = new BCDateTimeEdit(m_draft.date.toLocalTime(), m_form);
    m_date->setObjectName("event-date");
    m_date->setAccessibleName(QStringLiteral("Starts"));
    m_date->setCalendarPopup(true);
    // The date as the event's other screens write it (weekday, day, month), not ISO.
    m_date->setDisplayFormat(dateTimeEditorPattern());
    BCKit::themeCalendar(m_date->calendarWidget());
    connect(m_date, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
        m_draft.date = d;
        refresh();
    });
    where->addRow(QStringLiteral("Starts"), m_date);
    where->addRow(QString(), m_date->reasonLine(m_form));
    connect(m_date, &BCDateTimeEdit::shownChanged, this, [this] { refresh(); });
    m_location = new QLineEdit(m_draft.location, m_form);
    m_location->setObjectName("event-location");
    m_location->setAccessibleName(QStringLiteral("Location (optional)"));
    BCCharacterLimit::mark(m_location, EventDraft::longestLocation);
    connect(m_location, &QLineEdit::textEdited, this, [this](const QString& t) { setLocation(t); });
    where->addRow(QStringLiteral("Location (optional)"), m_location);
    where->addRow(sectionHeader(QStringLiteral("Response reminder"), m_form));
    m_reminder = new BCComboBox(m_form);
    m_reminder->setObjectName("event-rsvp-reminder");
    m_reminder->setAccessibleName(QStringLiteral("Remind"));
    connect(m_reminder, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_reminder->itemData(i);
        setReminder(v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong()));
    });
    basics->addRow(QStringLiteral("Remind"), m_reminder);
    auto* reminderFooter = eventEditorHeader(QString::fromUtf8("Team members who haven’t answered get a notification."), m_form);
    reminderFooter->setWordWrap(true);
    layout->addWidget(reminderFooter);

    layout->addWidget(eventEditorHeader(QStringLiteral("Description (optional)"), m_form));
    m_description = new QPlainTextEdit(m_draft.description, m_form);
    m_description->setObjectName("event-description");
    m_description->setAccessibleName(QStringLiteral("Description"));
    m_description->setPlaceholderText(QStringLiteral("What should your team know?"));
    m_description->setTabChangesFocus(true);
    const int line = QFontMetrics(m_description->font()).lineSpacing();
    m_description->setMinimumHeight(line * 3 + 16);
    m_description->setMaximumHeight(line * 8 + 16);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (m_description->toPlainText() != m_draft.description) {
            m_draft.description = m_description->toPlainText();
            refresh();
        }
    });
    layout->addWidget(m_description);
    auto* descriptionCount = BCCharacterLimit::makeCounter(m_form);
    descriptionCount->setObjectName(QStringLiteral("event-description-count"));
    BCCharacterLimit::mark(m_description, EventDraft::longestDescription, descriptionCount);
    layout->addWidget(descriptionCount);

    m_note = new BCTextLabel(noteText(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    m_note->setObjectName("event-note");
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    m_progress = eventsui::progressLine(QString::fromUtf8("Saving event…"), m_form);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    m_scroll->setWidget(m_form);
    // Why Save is greyed stands under the form, pinned above the bar: a long description or
    // the date's own reason line scrolls the end of the form out of view, never this.
    auto* holder = new QWidget(this);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->setSpacing(0);
    holderColumn->addWidget(m_scroll, 1);
    auto* pinned = new QVBoxLayout;
    pinned->setContentsMargins(16, 6, 16, 6);
    pinned->setSpacing(4);
    m_validation = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger, holder);
    m_validation->setObjectName("event-validation");
    pinned->addWidget(m_validation);
    // The reason the message above does not give: a title not typed yet, or an existing event
    // not changed.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, holder);
    m_refusal->setObjectName("event-refusal");
    pinned->addWidget(m_refusal);
    holderColumn->addLayout(pinned);
    setContent(holder, Scrolling::inContent);
    setConfirm(QStringLiteral("Save"), [this] { save(); });
    confirmButton()->setObjectName(QStringLiteral("event-save"));
    resize(520, 620);
    refresh();
}

QString EventEditorView::noteText() const {
    if (m_draft.eventID)
        return QStringLiteral("Changes apply to this event only. Team membership, event eligibility, and existing "
                              "responses are preserved.");
    // The response rules are a training's: a match has none to use.
    if (m_draft.type == u"TRAINING")
        return QString::fromUtf8("Creates one event for this team. Training uses the team’s existing automatic "
                                 "response rules.");
    return QStringLiteral("Creates one event for this team.");
}

bool EventEditorView::hasChanges() const { return m_draft.body() != m_initialBody; }

bool EventEditorView::canSave() const {
    return !m_saving && !refusal();
}

std::optional<QString> EventEditorView::refusal() const {
    if (const auto typed = m_date->refusal())
        return typed;
    if (const auto message = m_draft.validationMessage())
        return message;
    if (m_draft.eventID && !hasChanges())
        return QStringLiteral("No changes to save.");
    return std::nullopt;
}

void EventEditorView::setTitle(const QString& title) {
    m_draft.title = title;
    if (m_title->text() != title)
        m_title->setText(title);
    refresh();
}

void EventEditorView::setType(const QString& type) {
    m_draft.setType(type);
    refresh();
}

void EventEditorView::setReminder(std::optional<qint64> minutes) {
    m_draft.setReminder(minutes);
    refresh();
}

void EventEditorView::setLocation(const QString& location) {
    m_draft.location = location;
    if (m_location->text() != location)
        m_location->setText(location);
    refresh();
}

QMessageBox* EventEditorView::discardQuestion() const { return m_discard.data(); }

QMessageBox* EventEditorView::clashQuestion() const { return m_clash ? m_clash->box() : nullptr; }

void EventEditorView::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    const std::optional<QString> reason = refusal();
    // While it saves, its progress line shows instead of a reason.
    setConfirmRefusal(reason, m_saving);
    // The window's close button and Escape would lose the edits: they go through reject(), which asks.
    setDismissRefused(m_saving);
    m_errorBlock->setVisible(m_error.has_value());
    if (m_error)
        m_errorBlock->setMessage(*m_error);
    const auto message = m_draft.validationMessage();
    const bool messageShown = message && !m_draft.title.isEmpty();
    m_validation->setVisible(messageShown);
    m_validation->setText(message.value_or(QString()));
    // A typed date says why beside its own field.
    m_refusal->setReason(messageShown || m_date->refusal() ? std::nullopt : reason);
    m_progress->setVisible(m_saving);
    m_type->setCurrentIndex(m_type->findData(m_draft.type));
    m_note->setText(noteText());
    {
        const QSignalBlocker quiet(m_reminder);
        m_reminder->clear();
        for (const auto& choice : eventEditorReminders())
            m_reminder->addItem(responseReminderLabel(choice), choice ? QVariant(*choice) : QVariant());
        const auto current = m_draft.rsvpReminderMinutesBefore;
        int index = -1;
        for (int i = 0; i < eventEditorReminders().size(); ++i)
            if (eventEditorReminders()[i] == current)
                index = i;
        if (index < 0) {
            // A value outside the list shows its own label without a row of its own.
            m_reminder->setEditable(true);
            m_reminder->setEditText(responseReminderLabel(current));
        } else {
            m_reminder->setEditable(false);
            m_reminder->setCurrentIndex(index);
        }
    }
}

void EventEditorView::reject() {
    if (m_saving)
        return;
    if (hasChanges() && !m_discarding) {
        if (m_discard)
            return;
        QMessageBox* box = BCAlert::make(this, QStringLiteral("Discard event changes?"), QString(),
                                         {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                          {QStringLiteral("Discard changes"), BCAlert::Role::destructive, [this] {
                                               m_discarding = true;
                                               reject();
                                           }}});
        box->setAttribute(Qt::WA_DeleteOnClose);
        m_discard = box;
        box->open();
        return;
    }
    closeWithoutAsking();
}

void EventEditorView::save() {
    if (m_saving || m_draft.validationMessage())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    eventsui::detachedTasks().keep(runSave(QPointer(this), &m_store, m_draft, m_initialBody));
}

// An existing event is read again first: another coach may have saved it since this sheet
// opened, and a whole body built from the opening state would quietly undo that save.
QCoro::Task<void> EventEditorView::runSave(QPointer<EventEditorView> self, AppStore* store, EventDraft draft,
                                           EventDraft::Body opened) {
    if (!draft.eventID) {
        co_await runSend(self, store, std::move(draft));
        co_return;
    }
    std::exception_ptr failure;
    std::optional<EventDraft::Merge> merge;
    try {
        merge = co_await store->mergeEventEdits(std::move(draft), std::move(opened));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->saveFailed(failure);
        co_return;
    }
    self->m_merge = std::move(merge);
    self->askNextClash();
}

void EventEditorView::askNextClash() {
    if (!m_merge)
        return;
    if (m_merge->clashes.isEmpty()) {
        EventDraft merged = std::move(m_merge->draft);
        m_merge.reset();
        eventsui::detachedTasks().keep(runSend(QPointer(this), &m_store, std::move(merged)));
        return;
    }
    QList<fieldmerge::Clash> clashes;
    for (const EventDraft::Field field : std::as_const(m_merge->clashes))
        clashes.append(fieldmerge::Clash{int(field), EventDraft::fieldName(field), clashValue(field, m_merge->draft),
                                         clashValue(field, m_merge->saved)});
    m_clash = BCClashQuestion::ask(
        this, QStringLiteral("event"), clashes,
        [this](const fieldmerge::Clash& clash, fieldmerge::Keep keep) {
            if (!m_merge)
                return;
            const auto field = EventDraft::Field(clash.field);
            if (keep == fieldmerge::Keep::theirs)
                m_merge->keepSaved(field);
            else
                m_merge->clashes.removeAll(field);
        },
        [this](bool complete) {
            if (complete) {
                askNextClash();
                return;
            }
            m_merge.reset();
            m_saving = false;
            refresh();
        },
        QStringLiteral("event-clash-question"));
}

QString EventEditorView::clashValue(EventDraft::Field field, const EventDraft& from) const {
    switch (field) {
    case EventDraft::Field::title: return fieldmerge::quoted(from.title.trimmed());
    case EventDraft::Field::type:
        return from.type == u"GAME" ? QStringLiteral("Match") : from.type == u"TRAINING" ? QStringLiteral("Training")
                                                                                          : fieldmerge::quoted(from.type);
    case EventDraft::Field::date: return completeDateShortTimeText(from.date.toLocalTime());
    case EventDraft::Field::location: return fieldmerge::quoted(from.location);
    case EventDraft::Field::description: return fieldmerge::quoted(from.description);
    case EventDraft::Field::reminder: return responseReminderLabel(from.rsvpReminderMinutesBefore);
    }
    return QString();
}

QCoro::Task<void> EventEditorView::runSend(QPointer<EventEditorView> self, AppStore* store, EventDraft draft) {
    std::exception_ptr failure;
    Event saved;
    try {
        saved = co_await store->saveEvent(std::move(draft));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->saveFailed(failure);
        co_return;
    }
    self->m_saving = false;
    if (self->m_onSaved)
        self->m_onSaved(saved);
    if (!self)
        co_return;
    BCAnnouncer::announce("Event saved", self);
    self->setDismissRefused(false);
    self->accept();
}

void EventEditorView::saveFailed(std::exception_ptr failure) {
    m_saving = false;
    if (storesupport::isCancelled(failure)) {
        closeWithoutAsking();
        return;
    }
    m_error = APIError::userMessage(failure);
    refresh();
    m_scroll->verticalScrollBar()->setValue(0);
}
