/*
 * Builds the form sheet for answering an event, for the signed-in user or for a member or guest a
 * coach is editing, and writes the result through AppStore. The draft holds the answer as it stood
 * on opening, while the chosen status and reason change beside it; Save depends on the difference.
 * Edits end in refresh(), which maps the state to the widgets. Saving, guest removal and guest
 * conversion share one busy flag, so they exclude each other, while a position is written at once
 * and apart from Save. The writes run as detached coroutines that can outlive the sheet, so each
 * checks its pointer to the sheet after waiting.
 */
#include "events/ui/ResponseSheet.h"
#include "design/BCCharacterLimit.h"

#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "design/BCAlert.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names and titles are typed by people. Plain text format shows any tags in them literally, where
// QLabel's automatic detection could render them as rich text.
QLabel* plainLabel(BCTextLabel* label) {
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// With no recorded answer and Going chosen, the result is empty. With no choice yet, or with Going
// both recorded and chosen, the recorded reason is kept.
QString ResponseSheet::reasonShownFor(std::optional<ResponseStatus> recorded, const QString& recordedReason,
                                      std::optional<ResponseStatus> chosen) {
    // Why one may not come (or come late) is no reason for Going: Going starts without the
    // reason recorded with another answer. A reason typed in the form stays with every choice.
    if (chosen == ResponseStatus::going && recorded != ResponseStatus::going)
        return QString();
    return recordedReason;
}

// The base class reads draft.memberID for the title before the draft is moved, because bases are
// initialised first. The later initialisers read m_draft, so the class must declare m_draft ahead
// of m_selected, m_reason and m_detent: members are initialised in declaration order, not in the
// order written here.
ResponseSheet::ResponseSheet(AppStore& store, ResponseDraft draft, std::function<void()> onSaved, QWidget* parent)
    : BCSheet(draft.memberID ? QStringLiteral("Edit response") : QStringLiteral("Your response"), parent),
      m_store(store), m_draft(std::move(draft)), m_onSaved(std::move(onSaved)), m_selected(m_draft.selected),
      m_reason(reasonShownFor(m_draft.previous, m_draft.previousReason, m_draft.selected)),
      m_detent(m_draft.isGuest ? Detent::large : m_draft.memberID ? Detent::memberFraction : Detent::medium) {
    setObjectName("response-sheet");
    auto* form = new QWidget(this);
    m_form = form;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // Without a member name there is no header. stillMarkedMessage() uses the same test to choose
    // between "You" and the member's name.
    if (m_draft.memberName) {
        auto* header = new QWidget(form);
        header->setObjectName("response-member-header");
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* name = plainLabel(new BCTextLabel(*m_draft.memberName, [] { return BC::Typography::headline(); },
                                                BC::Colors::ink, header));
        name->setObjectName("response-member-name");
        auto* title = plainLabel(new BCTextLabel(m_draft.eventTitle, [] { return BC::Typography::subheadline(); },
                                                 BC::Colors::muted, header));
        texts->addWidget(name);
        texts->addWidget(title);
        row->addLayout(texts, 1);
        layout->addWidget(header);
    }

    // Buttons and check marks are appended in the order of allCases. refresh() finds the status of
    // a row by its index alone, so the three sequences must stay aligned.
    for (ResponseStatus status : ResponseStatuses::allCases) {
        auto* option = new QPushButton(form);
        option->setObjectName("response-option-" + ResponseStatuses::rawValue(status));
        option->setFlat(true);
        option->setMinimumHeight(28);
        // The button has no text of its own, since the visible words are in a child label. The
        // accessible name gives assistive technology something to read.
        option->setAccessibleName(ResponseStatuses::label(status));
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(12, 4, 12, 4);
        row->addWidget(new BCTextLabel(ResponseStatuses::label(status), [] { return BC::Typography::body(); },
                                       BC::Colors::ink, option));
        row->addStretch(1);
        auto* check = new BCSymbolLabel("checkmark", [] { return BC::Typography::body(); }, BC::Colors::accent, option);
        row->addWidget(check);
        connect(option, &QPushButton::clicked, this, [this, status] { select(status); });
        m_options.append(option);
        m_checks.append(check);
        layout->addWidget(option);
    }

    auto* reasonHeader = new BCTextLabel("Reason (optional)", [] { return BC::Typography::footnote(); },
                                         BC::Colors::muted, form);
    layout->addWidget(reasonHeader);
    m_reasonField = new QPlainTextEdit(form);
    m_reasonField->setObjectName("response-reason");
    m_reasonField->setAccessibleName("Reason (optional)");
    m_reasonField->setPlaceholderText(QString::fromUtf8("Add a reason…"));
    m_reasonField->setPlainText(m_reason);
    // Tab moves on to the next control instead of putting a tab character in the reason, so the
    // keyboard can leave the field.
    m_reasonField->setTabChangesFocus(true);
    // Room for three lines of text plus 16 pixels: a line spacing of 20 gives a height of 76.
    m_reasonField->setFixedHeight(QFontMetrics(m_reasonField->font()).lineSpacing() * 3 + 16);
    // A reason is a sentence or two, not a letter: it stops at its limit, counted under it.
    auto* counter = BCCharacterLimit::makeCounter(form);
    counter->setObjectName(QStringLiteral("response-reason-count"));
    BCCharacterLimit::attach(m_reasonField, longestReason, counter);
    // Read back after the limit is attached and before the signal is connected, so that m_reason
    // equals what the field really holds. The handler below takes a difference between the two for
    // typing.
    m_reason = m_reasonField->toPlainText();
    connect(m_reasonField, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_reasonField->toPlainText();
        // select() and setReason() assign m_reason before they write to the field, so their own
        // changes arrive here as equal text and do not count as typed. A real edit differs, and
        // from then on the reason no longer follows the choice of answer.
        if (typed != m_reason && !m_saving)
            m_reasonTyped = true;
        setReason(typed);
    });
    layout->addWidget(m_reasonField);
    layout->addWidget(counter);
    layout->addWidget(new BCTextLabel("Members who can view this event can see the saved reason.",
                                      [] { return BC::Typography::footnote(); }, BC::Colors::muted, form));

    // The position for this event (a coach, a member with positions loaded).
    m_positionSection = new QWidget(form);
    {
        auto* section = new QVBoxLayout(m_positionSection);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(6);
        section->addWidget(new BCTextLabel("Position", [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                                           m_positionSection));
        auto* row = new QHBoxLayout;
        row->addWidget(new BCTextLabel("Plays at this event", [] { return BC::Typography::body(); }, BC::Colors::ink,
                                       m_positionSection));
        m_positionPicker = new BCComboBox(m_positionSection);
        m_positionPicker->setObjectName("response-event-position");
        m_positionPicker->setAccessibleName("Plays at this event");
        row->addWidget(m_positionPicker, 1);
        section->addLayout(row);
        m_positionErrorLabel = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger,
                                               m_positionSection);
        m_positionErrorLabel->setTextFormat(Qt::PlainText);
        m_positionErrorLabel->setWordWrap(true);
        section->addWidget(m_positionErrorLabel);
        auto* footer = new BCTextLabel("Only for this event. Their season positions stay the same.",
                                       [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_positionSection);
        footer->setWordWrap(true);
        section->addWidget(footer);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex(), so
        // refilling the picker in refreshCoachSections() does not start a write.
        connect(m_positionPicker, &QComboBox::activated, this, [this](int index) {
            const QVariant value = m_positionPicker->itemData(index);
            // The season row carries a null QVariant, which becomes nullopt: no position of its
            // own for this event. The other rows carry their position code.
            setPosition(value.isNull() ? std::nullopt : std::optional(value.toString()));
        });
    }
    layout->addWidget(m_positionSection);

    // A guest's removal or conversion.
    m_guestSection = new QWidget(form);
    {
        auto* section = new QVBoxLayout(m_guestSection);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(6);
        m_convertButton = new BCButton(QStringLiteral("Convert to team member"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, m_guestSection);
        m_convertButton->setObjectName("convert-guest-button");
        m_removeButton = new BCButton(QStringLiteral("Remove guest from event"), QString(), BCButton::Variant::danger, BCButton::Size::medium, false, false, {}, m_guestSection);
        m_removeButton->setAccessibleName("Remove guest from event");
        // Both guest buttons go through a question first. The store is called from the alert's
        // action, not from the click.
        connect(m_convertButton, &BCButton::clicked, this, [this] { confirmConversion(); });
        connect(m_removeButton, &BCButton::clicked, this, [this] { confirmRemoval(); });
        section->addWidget(m_convertButton);
        section->addWidget(m_removeButton);
    }
    layout->addWidget(m_guestSection);

    m_errorBlock = new eventsui::RecoveryBlock("Response not saved", form);
    m_errorBlock->setObjectName("response-error");
    m_errorBlock->setRetry([this] { save(); });
    layout->addWidget(m_errorBlock);
    m_progress = eventsui::progressLine(QString::fromUtf8("Saving response…"), form);
    m_progress->setObjectName("response-progress");
    layout->addWidget(m_progress);
    // Shows the failure of a conversion as well as of a removal, since both store their message in
    // m_removalError.
    m_removalErrorLabel = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, form);
    m_removalErrorLabel->setTextFormat(Qt::PlainText);
    m_removalErrorLabel->setWordWrap(true);
    layout->addWidget(m_removalErrorLabel);
    layout->addStretch(1);
    setContent(form);

    setConfirm("Save", [this] { save(); });
    if (BCEnvironment::instance().isAccessibilitySize())
        m_detent = Detent::large;
    // This works in one direction: going back to a smaller type size leaves the sheet large.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        if (BCEnvironment::instance().isAccessibilitySize())
            setDetent(Detent::large);
    });
    // The list deduces a single type, so a signal added here must have the same signature as the
    // others. These changes refresh the coach's parts alone and leave the chosen answer and the
    // reason untouched.
    for (auto signal : {&AppStore::eventPositionsChanged, &AppStore::eventWritesChanged, &AppStore::bootstrapChanged,
                        &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { refreshCoachSections(); });
    // refresh() hides the sections that do not apply before applyDetent() asks for the size hint,
    // so hidden content does not widen the sheet.
    refresh();
    applyDetent();
}

QList<ResponseSheet::Detent> ResponseSheet::allowedDetents() const {
    if (BCEnvironment::instance().isAccessibilitySize())
        return {Detent::large};
    return {m_draft.memberID ? Detent::memberFraction : Detent::medium, Detent::large};
}

// A height outside the allowed list is ignored. The failure paths set m_detent directly, which
// fits this rule because large is in both lists.
void ResponseSheet::setDetent(Detent detent) {
    if (!allowedDetents().contains(detent))
        return;
    m_detent = detent;
    applyDetent();
}

void ResponseSheet::applyDetent() {
    // The sheet's height follows the chosen height within its parent window.
    const int available = parentWidget() ? parentWidget()->window()->height() : 800;
    // In a window 1000 pixels high, medium gives 500 and the member height 650. In one 600 high,
    // medium would give 300, so the minimum of 360 applies. Without a parent, the shares are taken
    // of 800.
    const double share = m_detent == Detent::large ? 0.95 : m_detent == Detent::memberFraction ? 0.65 : 0.5;
    // The width its content needs (at least 420): an unshown dialog's own width is only Qt's
    // default, which differs with and without a parent window.
    const int shownWidth = isVisible() ? width() : 0;
    resize(std::max({shownWidth, 420, sizeHint().width()}), std::max(360, int(available * share)));
}

// Compares with the draft as opened, not with the last attempt. A failed save does not alter the
// draft, so the change still counts and a retry gets through. An answer that is picked and then
// put back, with the same reason, is no change.
bool ResponseSheet::hasChanges() const {
    const auto raw = [](std::optional<ResponseStatus> s) { return s ? ResponseStatuses::rawValue(*s) : QString(); };
    const bool statusChanged = m_selected.has_value() != m_draft.previous.has_value() || raw(m_selected) != raw(m_draft.previous);
    return statusChanged || m_reason != m_draft.previousReason;
}

QString ResponseSheet::sentenceLabel(ResponseStatus status) { return ResponseStatuses::label(status).toLower(); }

// Names the earlier answer from the draft, not the one just picked, because this text introduces
// the error of a save that failed.
QString ResponseSheet::stillMarkedMessage() const {
    if (!m_draft.memberName) {
        if (!m_draft.previous)
            return QStringLiteral("You still have no saved response.");
        return QString::fromUtf8("You’re still marked as ") + sentenceLabel(*m_draft.previous) + ".";
    }
    if (!m_draft.previous)
        return *m_draft.memberName + " still has no saved response.";
    return *m_draft.memberName + " is still marked as " + sentenceLabel(*m_draft.previous) + ".";
}

void ResponseSheet::select(ResponseStatus status) {
    if (m_saving)
        return;
    m_selected = status;
    // An untouched reason follows the choice. Say another answer was recorded with "Injured":
    // picking Going empties the field, and picking the recorded answer again brings "Injured"
    // back. Once the user has typed, neither pick changes the text.
    if (!m_reasonTyped) {
        const QString shown = reasonShownFor(m_draft.previous, m_draft.previousReason, status);
        if (shown != m_reason) {
            // Must come before setPlainText(), whose textChanged signal would otherwise look like
            // typing and set m_reasonTyped.
            m_reason = shown;
            m_reasonField->setPlainText(shown);
        }
    }
    refresh();
}

// Serves both the field's signal and direct calls. Writing to the field sends the signal back here
// with equal text, and the first test ends that second pass.
void ResponseSheet::setReason(const QString& reason) {
    if (m_saving || reason == m_reason)
        return;
    m_reason = reason;
    if (m_reasonField->toPlainText() != reason)
        m_reasonField->setPlainText(reason);
    refresh();
}

// Has to run after a change to m_saving, m_error, m_selected or m_reason while the sheet stays
// open; otherwise the buttons and messages show the old state. The paths that close the sheet skip
// it and lift the dismissal block themselves.
void ResponseSheet::refresh() {
    for (int i = 0; i < m_options.size(); ++i) {
        const bool chosen = m_selected == ResponseStatuses::allCases[size_t(i)];
        m_checks[i]->setVisible(chosen);
        BCAccessible::setSelected(m_options[i], chosen);
    }
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    // The same conditions guard save(), which the retry button reaches without passing through
    // this button. Change both together.
    setConfirmEnabled(!m_saving && m_selected.has_value() && hasChanges());
    setDismissRefused(m_saving);
    m_errorBlock->setVisible(m_error.has_value());
    if (m_error)
        m_errorBlock->setMessage(stillMarkedMessage() + " " + *m_error);
    m_progress->setVisible(m_saving);
    refreshCoachSections();
}

QMessageBox* ResponseSheet::currentAlert() const { return m_alert.data(); }

QString ResponseSheet::positionLabel(const QString& code) {
    static const QList<std::pair<QString, QString>> labels{
        {"OUTSIDE", "Outside hitter"}, {"OPPOSITE", "Opposite"}, {"SETTER", "Setter"},
        {"MIDDLE", "Middle blocker"},  {"LIBERO", "Libero"},     {"UNIVERSAL", "Universal"}};
    for (const auto& [known, label] : labels)
        if (known == code)
            return label;
    // A code outside the table is made readable from its own words: "WING_SPIKER" becomes "Wing
    // Spiker". Empty words are skipped, so doubled underscores do no harm.
    QStringList words = QString(code).replace(u'_', u' ').split(u' ');
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

void ResponseSheet::refreshCoachSections() {
    const bool coach = m_store.isCoach();
    std::optional<EventPositions> positions;
    // Positions need a coach, a member who is not a guest, and an entry in the store for this
    // event and member. If one is lacking, the section is hidden. As the guest section requires a
    // guest, the two do not appear together.
    if (m_draft.memberID && !m_draft.isGuest && coach) {
        const auto all = m_store.eventPositions();
        if (const auto event = all.constFind(m_draft.eventID); event != all.cend())
            if (const auto found = event->constFind(*m_draft.memberID); found != event->cend())
                positions = *found;
    }
    m_positionSection->setVisible(positions.has_value());
    if (positions) {
        // Clearing and refilling moves the current index several times; the blocker keeps those
        // passing states from the picker's listeners.
        const QSignalBlocker quiet(m_positionPicker);
        m_positionPicker->clear();
        m_positionPicker->addItem("Season position (" +
                                      (positions->seasonPosition ? positionLabel(*positions->seasonPosition)
                                                                 : QStringLiteral("none")) +
                                      ")",
                                  QVariant());
        for (const QString code : {"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"})
            m_positionPicker->addItem(positionLabel(code), code);
        // Row 0 is the season position, so "SETTER" is found at row 3. findData() gives -1 for a
        // code not in the list, and the max below turns that into row 0.
        const int index = positions->eventPosition ? m_positionPicker->findData(*positions->eventPosition) : 0;
        m_positionPicker->setCurrentIndex(std::max(index, 0));
        // Locked while the store lists a write for this event. The eventWritesChanged connection
        // brings the sheet back here to unlock it.
        m_positionPicker->setEnabled(!m_store.eventWrites().contains(m_draft.eventID));
    }
    m_positionErrorLabel->setVisible(m_positionError.has_value());
    m_positionErrorLabel->setText(m_positionError.value_or(QString()));
    m_guestSection->setVisible(m_draft.isGuest && coach);
    m_removalErrorLabel->setVisible(m_removalError.has_value());
    m_removalErrorLabel->setText(m_removalError.value_or(QString()));
}

void ResponseSheet::openAlert(const QString& title, const QString& message, const QString& confirm, bool destructive,
                              std::function<void()> action) {
    // One question at a time: a request made while an alert is still up is dropped, along with its
    // action.
    if (m_alert)
        return;
    QMessageBox* box = BCAlert::make(this, title, message,
                                     {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                      {confirm, destructive ? BCAlert::Role::destructive : BCAlert::Role::confirm,
                                       std::move(action)}});
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    // open() returns at once and does not wait for the answer, so callers must put what follows a
    // yes into the action.
    box->open();
}

void ResponseSheet::confirmRemoval() {
    const QString name = m_draft.memberName.value_or(QStringLiteral("guest"));
    openAlert("Remove " + name + "?", "Removes their response from this event. Their other events are unchanged.",
              "Remove guest", true, [this] { removeGuest(); });
}

void ResponseSheet::confirmConversion() {
    const QString name = m_draft.memberName.value_or(QStringLiteral("guest"));
    openAlert("Convert " + name + " to team member?",
              "Adds them to the team roster as an unclaimed member. Their points and attendance history will be "
              "preserved.",
              "Convert", false, [this] { convertGuest(); });
}

// Writes immediately, without Save and without setting m_saving, so the rest of the form stays
// usable. The refresh clears an old error and refills the picker from the store, which means the
// row shown is the store's value until the store changes.
void ResponseSheet::setPosition(std::optional<QString> position) {
    if (!m_draft.memberID)
        return;
    m_positionError.reset();
    refreshCoachSections();
    // Nobody awaits this coroutine, so the task is handed to a keeper. Its arguments are passed as
    // copies because the sheet's own members may be gone by the time it resumes.
    eventsui::detachedTasks().keep(
        runPosition(QPointer(this), &m_store, m_draft.eventID, *m_draft.memberID, std::move(position)));
}

QCoro::Task<void> ResponseSheet::runPosition(QPointer<ResponseSheet> self, AppStore* store, QString eventID,
                                             QString memberID, std::optional<QString> position) {
    std::exception_ptr failure;
    try {
        co_await store->setEventPosition(std::move(eventID), std::move(memberID), std::move(position));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is caught and kept so that this test comes first on both paths. Nothing of the
    // sheet may be touched before it.
    if (!self)
        co_return;
    if (!failure) {
        BCAnnouncer::announce("Position saved", self);
    } else if (!storesupport::isCancelled(failure)) {
        self->m_positionError = APIError::userMessage(failure);
    }
    // Runs after success, failure and cancellation alike. After a failure it shows the error and
    // puts the picker back on the position the store holds. A cancelled write leaves no message.
    self->refreshCoachSections();
}

void ResponseSheet::removeGuest() {
    if (m_saving || !m_draft.memberID)
        return;
    // Set before refresh(), which then disables the form, Cancel and Save and refuses dismissal,
    // so the sheet stays up until runGuestAct() clears the flag.
    m_saving = true;
    m_removalError.reset();
    refresh();
    eventsui::detachedTasks().keep(runGuestAct(QPointer(this), &m_store, GuestAct::removal, m_draft.eventID,
                                               *m_draft.memberID, m_draft.memberName));
}

void ResponseSheet::convertGuest() {
    if (m_saving || !m_draft.memberID)
        return;
    m_saving = true;
    m_removalError.reset();
    refresh();
    eventsui::detachedTasks().keep(runGuestAct(QPointer(this), &m_store, GuestAct::conversion, m_draft.eventID,
                                               *m_draft.memberID, m_draft.ownName));
}

// Carries out both guest acts, which differ in the store call and in whether m_onSaved runs. A
// removal ignores the name. Success accepts the sheet, cancellation rejects it silently, and
// another failure keeps it open with its message.
QCoro::Task<void> ResponseSheet::runGuestAct(QPointer<ResponseSheet> self, AppStore* store, GuestAct act,
                                             QString eventID, QString memberID, std::optional<QString> name) {
    std::exception_ptr failure;
    try {
        if (act == GuestAct::removal) {
            co_await store->removeGuest(std::move(eventID), memberID);
        } else {
            // The guest's own name, or none: never a name made up for display.
            const std::optional<QString> noPosition;
            co_await store->convertGuest(memberID, std::move(name), noPosition, QString());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_saving = false;
    // refresh() had refused dismissal for the length of the request. The paths below that close
    // the sheet do not call refresh() again, so the refusal is lifted here.
    self->setDismissRefused(false);
    if (!failure || storesupport::isCancelled(failure)) {
        if (!failure && act == GuestAct::conversion && self->m_onSaved) {
            self->m_onSaved();
            // The callback is the caller's code and may destroy the sheet, so the pointer is
            // tested again before accept().
            if (!self)
                co_return;
        }
        if (!failure)
            self->accept();
        else
            self->reject();
        co_return;
    }
    self->m_removalError = APIError::userMessage(failure);
    self->m_detent = Detent::large;
    self->applyDetent();
    // The busy flag is already down, so this enables the form again and shows the message.
    self->refresh();
}

// Reached from the Save button and from the error block's retry. The guard makes a second call
// during a request do nothing, and the old error is cleared before the new attempt shows its
// progress.
void ResponseSheet::save() {
    if (m_saving || !m_selected || !hasChanges())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    eventsui::detachedTasks().keep(
        runSave(QPointer(this), &m_store, m_draft.eventID, m_draft.memberID, *m_selected, m_reason));
}

QCoro::Task<void> ResponseSheet::runSave(QPointer<ResponseSheet> self, AppStore* store, QString eventID,
                                         std::optional<QString> memberID, ResponseStatus status, QString reason) {
    std::exception_ptr failure;
    try {
        co_await store->saveResponse(std::move(eventID), std::move(memberID), status, std::move(reason));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // The callback runs while the sheet still exists and before accept(), so the caller has
        // handled the save by the time the sheet reports that it closed. The pointer is tested
        // again afterwards, as in runGuestAct().
        if (self->m_onSaved)
            self->m_onSaved();
        if (!self)
            co_return;
        BCAnnouncer::announce("Response saved", self);
        self->m_saving = false;
        self->setDismissRefused(false);
        self->accept();
        co_return;
    }
    // A cancelled request is not reported as an error: the sheet closes as rejected, and m_onSaved
    // is not called.
    if (storesupport::isCancelled(failure)) {
        self->m_saving = false;
        self->setDismissRefused(false);
        self->reject();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    // Has to be cleared before refresh(), or the form would stay disabled and the retry would stop
    // at the guard in save(). The chosen answer and the reason are kept for the next attempt.
    self->m_saving = false;
    self->m_detent = Detent::large;
    self->applyDetent();
    self->refresh();
}
