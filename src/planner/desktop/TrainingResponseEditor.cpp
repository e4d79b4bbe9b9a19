/*
 * Edits one person's answer to a training: status, reason, event position and, for a guest,
 * removal or conversion. Input lands in members such as m_selected, m_reason and
 * m_pendingPosition, and refresh() redraws the form from them and the store. Each action passes
 * mayAct(), sets m_saving and starts the static coroutine run(), which calls the store, reloads
 * the training's players and touches the editor only if it still exists. Store signals reach
 * refresh() through a queued call. A position is sent as soon as it is picked and leaves the
 * editor open; the other actions finish through m_onDone.
 */
#include "planner/desktop/TrainingResponseEditor.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCKeyboardBack.h"
#include "design/BCUnsavedText.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingInspectorParts.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "design/BCButton.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

BCTextLabel* responseEditorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    // Names and messages are data, so they are shown literally even when they contain markup
    // characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Deletion is deferred because refresh() can run from a click on a button inside the host, such as
// "Try again"; deleting it at once would destroy the button while its signal is still being
// delivered. Only widgets are found, so the host's layout stays.
void responseEditorClear(QWidget* host) {
    for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
}

} // namespace

// The draft stays as the reference for what counts as a change, while m_selected and m_reason are
// the working copies. draft.selected and draft.previous are separate: an editor opened with going
// selected over a stored maybe has something to save from the start.
TrainingResponseEditor::TrainingResponseEditor(AppStore& app, ResponseDraft draft, std::function<void()> onDone,
                                               QWidget* parent)
    : QWidget(parent), m_app(app), m_draft(std::move(draft)), m_onDone(std::move(onDone)),
      m_selected(m_draft.selected), m_reason(m_draft.previousReason) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("training-response-editor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget(this);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* name = responseEditorText(m_draft.memberName.value_or(QStringLiteral("Team member")),
                                    [] { return BC::Typography::headline(); }, BC::Colors::ink, m_form);
    name->setObjectName(QStringLiteral("training-response-name"));
    header->addWidget(name, 1);
    if (m_draft.isGuest)
        header->addWidget(responseEditorText(QStringLiteral("Guest"), [] { return BC::Typography::caption(); },
                                             BC::Colors::muted, m_form));
    layout->addLayout(header);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Response"), m_form));
    m_status = new BCComboBox(m_form);
    m_status->setObjectName(QStringLiteral("training-response-status"));
    // Row 0 stands for no choice, which shifts the statuses by one: row 1 is allCases[0], row 2 is
    // allCases[1]. refresh() applies the same shift in reverse.
    m_status->addItem(QStringLiteral("Choose a response"));
    for (ResponseStatus status : ResponseStatuses::allCases)
        m_status->addItem(ResponseStatuses::label(status));
    // activated is sent for the user's choice and not for setCurrentIndex, so refresh() can set
    // the row without coming back here.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        select(index <= 0 ? std::nullopt : std::optional(ResponseStatuses::allCases[size_t(index - 1)]));
    });
    statusRow->addWidget(m_status, 1);
    layout->addLayout(statusRow);

    auto* reasonBlock = new QVBoxLayout;
    reasonBlock->setSpacing(6);
    reasonBlock->addWidget(responseEditorText(QStringLiteral("Reason (optional)"), [] {
        return BC::font(BC::TextStyle::callout, QFont::Medium);
    }, BC::Colors::ink, m_form));
    m_reasonField = new QPlainTextEdit(m_form);
    m_reasonField->setObjectName(QStringLiteral("training-response-reason"));
    m_reasonField->setAccessibleName(QStringLiteral("Reason (optional)"));
    m_reasonField->setPlaceholderText(QString::fromUtf8("Add a reason…"));
    m_reasonField->setPlainText(m_reason);
    // The field grows between three and six lines of its font plus 12 pixels: a line spacing of 16
    // gives 60 to 108.
    const int line = m_reasonField->fontMetrics().lineSpacing();
    m_reasonField->setMinimumHeight(line * 3 + 12);
    m_reasonField->setMaximumHeight(line * 6 + 12);
    // Every change of the text goes through setReason(), including the restoring of the previous
    // reason below, so m_reason follows the field. The connection comes after the first fill,
    // which is not an edit.
    connect(m_reasonField, &QPlainTextEdit::textChanged, this, [this] { setReason(m_reasonField->toPlainText()); });
    reasonBlock->addWidget(m_reasonField);
    // A reason typed and not saved goes with the editor: every way of leaving asks first.
    BCUnsavedText::watch(
        this, QStringLiteral("Reason (optional)"),
        [this] { return !m_saving && m_reason != m_draft.previousReason; },
        [this] { m_reasonField->setPlainText(m_draft.previousReason); });
    reasonBlock->addWidget(responseEditorText(QStringLiteral("People who can view this training can see the reason."),
                                              [] { return BC::Typography::caption(); }, BC::Colors::muted, m_form));
    layout->addLayout(reasonBlock);

    m_positionBlock = new QWidget(m_form);
    auto* position = new QVBoxLayout(m_positionBlock);
    position->setContentsMargins(0, 0, 0, 0);
    position->setSpacing(6);
    auto* divider = new QFrame(m_positionBlock);
    divider->setFrameShape(QFrame::HLine);
    position->addWidget(divider);
    position->addSpacing(4);
    position->addWidget(responseEditorText(QStringLiteral("Event Position"), [] {
        return BC::font(BC::TextStyle::callout, QFont::Medium);
    }, BC::Colors::ink, m_positionBlock));
    m_position = new BCComboBox(m_positionBlock);
    m_position->setObjectName(QStringLiteral("training-response-event-position"));
    m_position->setAccessibleName(QStringLiteral("Plays at this training"));
    // Row 0 is the season position and is passed on as no value; row 3 becomes positionCodes()[2],
    // SETTER. m_filling marks the time when refresh() is writing the rows itself, which is not a
    // choice.
    connect(m_position, &QComboBox::activated, this, [this](int index) {
        if (m_filling)
            return;
        choosePosition(index <= 0 ? std::nullopt
                                  : std::optional(traininginspector::positionCodes().value(index - 1)));
    });
    position->addWidget(m_position);
    position->addWidget(
        responseEditorText(QStringLiteral("Saves immediately for this training. Season positions stay the same."),
                           [] { return BC::Typography::caption(); }, BC::Colors::muted, m_positionBlock));
    // A position failure has its own host beside the list, apart from m_errorHost, so both kinds
    // of failure can be shown together and be retried separately.
    m_positionErrorHost = new QWidget(m_positionBlock);
    new QVBoxLayout(m_positionErrorHost);
    m_positionErrorHost->layout()->setContentsMargins(0, 0, 0, 0);
    position->addWidget(m_positionErrorHost);
    layout->addWidget(m_positionBlock);

    m_errorHost = new QWidget(m_form);
    m_errorHost->setObjectName(QStringLiteral("training-response-error"));
    new QVBoxLayout(m_errorHost);
    m_errorHost->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_errorHost);

    m_progress = new QWidget(m_form);
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(m_progress);
    // An empty range makes the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    progress->addWidget(bar);
    progress->addWidget(new QLabel(QString::fromUtf8("Saving…"), m_progress));
    progress->addStretch(1);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new BCButton(QStringLiteral("Cancel"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, m_form);
    cancel->setObjectName(QStringLiteral("training-response-cancel"));
    // Cancel sits in m_form like the other controls, so it is disabled with them while a save is
    // running.
    connect(cancel, &BCButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_save = new BCButton(QStringLiteral("Save response"), QString(), BCButton::Variant::primary, BCButton::Size::medium, false, false, {}, m_form);
    m_save->setObjectName(QStringLiteral("training-response-save"));
    connect(m_save, &BCButton::clicked, this, [this] { saveResponse(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    m_guestActions = new QWidget(m_form);
    auto* guest = new QVBoxLayout(m_guestActions);
    guest->setContentsMargins(0, 0, 0, 0);
    guest->setSpacing(10);
    auto* guestDivider = new QFrame(m_guestActions);
    guestDivider->setFrameShape(QFrame::HLine);
    guest->addWidget(guestDivider);
    auto* convert = new BCButton(QStringLiteral("Convert to team member"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, m_guestActions);
    convert->setObjectName(QStringLiteral("training-convert-guest"));
    connect(convert, &BCButton::clicked, this, [this] { confirmConversion(); });
    guest->addWidget(convert, 0, Qt::AlignLeft);
    auto* remove = new BCButton(QStringLiteral("Remove guest from training"), QString(), BCButton::Variant::danger,
                                 BCButton::Size::medium, false, false, {}, m_guestActions);
    remove->setObjectName(QStringLiteral("training-remove-guest"));
    connect(remove, &BCButton::clicked, this, [this] { confirmRemoval(); });
    guest->addWidget(remove, 0, Qt::AlignLeft);
    // Set once: the draft, and with it the guest flag, does not change during the editor's life.
    m_guestActions->setVisible(m_draft.isGuest);
    layout->addWidget(m_guestActions);
    outer->addStretch(1);

    // The list deduces a single type, so a signal added here must have the same signature as the
    // others. With `this` as context the connections end with the editor.
    for (auto signal : {&AppStore::savingChanged, &AppStore::eventWritesChanged, &AppStore::eventPositionsChanged,
                        &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_app, signal, this, [this] { scheduleRefresh(); });
    // Comes last because it reads and sets the widgets created above.
    refresh();
}

// Empty when the draft has no member, the store holds no positions for the training, or this
// member is not among them. refresh() then hides the position block.
std::optional<EventPositions> TrainingResponseEditor::positions() const {
    if (!m_draft.memberID)
        return std::nullopt;
    // The local copy must live until the end: both iterators point into it, and the result is
    // copied out before it goes.
    const auto all = m_app.eventPositions();
    const auto event = all.constFind(m_draft.eventID);
    if (event == all.cend())
        return std::nullopt;
    const auto member = event->constFind(*m_draft.memberID);
    if (member == event->cend())
        return std::nullopt;
    return *member;
}

// Measured against the draft, not the store, so an answer that changes elsewhere while the editor
// is open does not alter the result.
bool TrainingResponseEditor::hasChanges() const {
    return m_selected != m_draft.previous || m_reason != m_draft.previousReason;
}

bool TrainingResponseEditor::isBusy() const {
    return m_saving || traininginspector::eventBusy(m_app, m_draft.eventID);
}

// Checked again at the start of every action, not only through the disabled form: a confirmation
// can be answered after the training became busy or the user stopped being a coach.
bool TrainingResponseEditor::mayAct() const { return !isBusy() && m_app.isCoach(); }

// The flag decides, not the value: a pending choice of the season position is an empty optional
// and must still win over the stored event position.
std::optional<QString> TrainingResponseEditor::shownPosition() const {
    if (m_hasPendingPosition)
        return m_pendingPosition;
    const auto saved = positions();
    return saved ? saved->eventPosition : std::nullopt;
}

// Gives seven rows, the season row and then one for each of positionCodes(). The order must match
// that list because rows are translated to codes by index.
QStringList TrainingResponseEditor::positionOptions() const {
    const auto saved = positions();
    const std::optional<QString> season = saved ? saved->seasonPosition : std::nullopt;
    QStringList options{"Season (" + (season ? positionAbbreviation(*season) : QStringLiteral("none")) + ")"};
    for (const QString& code : traininginspector::positionCodes())
        options << positionAbbreviation(code) + QString::fromUtf8(" · ") + traininginspector::spokenPositionName(code);
    return options;
}

void TrainingResponseEditor::select(std::optional<ResponseStatus> status) {
    m_selected = status;
    refresh();
}

// The equality test ends the loop with the field: setting "ill" from code writes the field, its
// textChanged calls back with "ill", and that call returns at once.
void TrainingResponseEditor::setReason(const QString& reason) {
    if (m_reason == reason)
        return;
    m_reason = reason;
    if (m_reasonField->toPlainText() != reason)
        m_reasonField->setPlainText(reason);
    refresh();
}

// The choice is recorded and shown before it is sent. If sending fails it stays pending, so the
// list keeps showing it and "Try again" has the value to send.
void TrainingResponseEditor::choosePosition(std::optional<QString> position) {
    m_pendingPosition = std::move(position);
    m_hasPendingPosition = true;
    refresh();
    savePosition();
}

// The way out after a failed position: dropping the pending choice returns the list to the stored
// value and lets the response be saved again.
void TrainingResponseEditor::keepSavedPosition() {
    if (!mayAct())
        return;
    m_hasPendingPosition = false;
    m_positionError.reset();
    refresh();
}

// Records the action before its outcome is known, so that a failure can pick its title and retry()
// can repeat it. The refresh disables the form before the request starts.
void TrainingResponseEditor::begin(FailedAction action) {
    m_saving = true;
    m_error.reset();
    m_failedAction = action;
    refresh();
}

// A status is required because run() dereferences it. A pending position blocks the save, so it
// must first be stored or dropped. A missing memberID is allowed here, unlike in the other
// actions.
void TrainingResponseEditor::saveResponse() {
    if (!mayAct() || !m_selected || !hasChanges() || m_hasPendingPosition)
        return;
    begin(FailedAction::response);
    const QPointer<TrainingResponseEditor> self(this);
    const std::optional<ResponseStatus> noStatus;
    const QString noReason;
    const std::optional<QString> none;
    plannerTasks().keep(run(self, &m_app, Act::response, m_draft, m_selected, m_reason, none));
}

// Does not use begin(): that would clear the response's error and overwrite m_failedAction, which
// belong to the other notice.
void TrainingResponseEditor::savePosition() {
    if (!mayAct() || !m_draft.memberID || !m_hasPendingPosition)
        return;
    m_saving = true;
    m_positionError.reset();
    refresh();
    const QPointer<TrainingResponseEditor> self(this);
    const std::optional<ResponseStatus> noStatus;
    const QString noReason;
    const std::optional<QString> none;
    plannerTasks().keep(run(self, &m_app, Act::position, m_draft, noStatus, noReason, m_pendingPosition));
}

// run() dereferences memberID for this action, so a draft without one stops here.
void TrainingResponseEditor::removeGuest() {
    if (!mayAct() || !m_draft.memberID)
        return;
    begin(FailedAction::removeGuest);
    const QPointer<TrainingResponseEditor> self(this);
    const std::optional<ResponseStatus> noStatus;
    const QString noReason;
    const std::optional<QString> none;
    plannerTasks().keep(run(self, &m_app, Act::removal, m_draft, noStatus, noReason, none));
}

void TrainingResponseEditor::convertGuest() {
    if (!mayAct() || !m_draft.memberID)
        return;
    begin(FailedAction::convertGuest);
    const QPointer<TrainingResponseEditor> self(this);
    const std::optional<ResponseStatus> noStatus;
    const QString noReason;
    const std::optional<QString> none;
    plannerTasks().keep(run(self, &m_app, Act::conversion, m_draft, noStatus, noReason, none));
}

// Goes through the ordinary entry points, so their checks apply again and a response is sent with
// the current status and reason, not those of the failed attempt.
void TrainingResponseEditor::retry() {
    switch (m_failedAction) {
    case FailedAction::response: saveResponse(); break;
    case FailedAction::removeGuest: removeGuest(); break;
    case FailedAction::convertGuest: convertGuest(); break;
    }
}

// Static, with its data taken by value, because the editor may be destroyed at any co_await.
// `self` must be tested after each suspension before it is used; `app` is a plain pointer and has
// to outlive the task.
QCoro::Task<void> TrainingResponseEditor::run(QPointer<TrainingResponseEditor> self, AppStore* app, Act act,
                                              ResponseDraft draft, std::optional<ResponseStatus> status,
                                              QString reason, std::optional<QString> position) {
    // The exception is carried out of the handler, so success and failure are both dealt with
    // after the try block; co_await is not permitted inside a catch block.
    std::exception_ptr failure;
    QString announcement;
    try {
        switch (act) {
        case Act::response:
            co_await app->saveResponse(draft.eventID, draft.memberID, *status, reason);
            announcement = QStringLiteral("Response saved");
            break;
        case Act::position:
            // An empty position is the season row of the list.
            co_await app->setEventPosition(draft.eventID, *draft.memberID, position);
            announcement = QStringLiteral("Position saved");
            break;
        case Act::removal:
            co_await app->removeGuest(draft.eventID, *draft.memberID);
            announcement = QStringLiteral("Guest removed");
            break;
        case Act::conversion: {
            // The guest's own stored name, never the e-mail or "Team member" shown for it.
            const std::optional<QString> noPosition;
            const QString noJersey;
            co_await app->convertGuest(*draft.memberID, draft.ownName, noPosition, noJersey);
            co_await app->loadAttendance(draft.eventID);
            announcement = QStringLiteral("Guest converted to team member");
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The stored value now replaces the pending one in the list. m_saving remains set, so the
        // form stays disabled while the players are reloaded.
        if (self && act == Act::position) {
            self->m_hasPendingPosition = false;
            self->refresh();
        }
        try {
            co_await app->loadTrainingPlayers(draft.eventID);
        } catch (...) {
            // The players' failure stays in the store; the change itself was saved.
        }
        // Stands before the test of `self`, so the call is also made when the editor was closed
        // during the save.
        BCAnnouncer::announce(announcement, self);
        if (!self)
            co_return;
        // A saved position leaves the editor open for the response. Without an m_onDone callback
        // the other actions also continue to the common ending below.
        if (act != Act::position && self->m_onDone) {
            self->m_saving = false;
            // The callback may destroy the editor and m_onDone with it, so a local copy is called
            // and nothing of `self` is touched afterwards.
            const auto done = self->m_onDone;
            done();
            co_return;
        }
    } else if (self && !isCancellation(failure)) {
        const QString message = APIError::userMessage(failure);
        if (act == Act::position)
            self->m_positionError = message;
        else
            self->m_error = message;
    }
    if (!self)
        co_return;
    self->m_saving = false;
    self->refresh();
}

// Returns at once: open() does not wait for an answer, and `action` runs later when the confirming
// button is chosen.
void TrainingResponseEditor::openAlert(const QString& title, const QString& message, const QString& confirm,
                                       bool destructive, std::function<void()> action) {
    // One question at a time: a second request is ignored while a box is open.
    if (m_alert)
        return;
    QMessageBox* box = BCAlert::make(this, title, message,
                                     {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                      {confirm, destructive ? BCAlert::Role::destructive : BCAlert::Role::confirm,
                                       std::move(action)}});
    // The box frees itself on closing, whichever way it is answered.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    box->open();
}

// The question only opens here; removeGuest() repeats its checks once it is answered. Without a
// name the title reads "Remove guest?".
void TrainingResponseEditor::confirmRemoval() {
    const QString name = m_draft.memberName.value_or(QStringLiteral("guest"));
    openAlert("Remove " + name + "?",
              QStringLiteral("Removes their response from this training. Their other events are unchanged."),
              QStringLiteral("Remove guest"), true, [self = QPointer(this)] {
                  if (self)
                      self->removeGuest();
              });
}

void TrainingResponseEditor::confirmConversion() {
    const QString name = m_draft.memberName.value_or(QStringLiteral("guest"));
    openAlert("Convert " + name + " to team member?",
              QStringLiteral("Adds them to the team roster as an unclaimed team member. Their points and attendance "
                             "history will be preserved."),
              QStringLiteral("Convert"), false, [self = QPointer(this)] {
                  if (self)
                      self->convertGuest();
              });
}

// Merges a burst of store signals into one redraw: if savingChanged and eventWritesChanged arrive
// together, the second finds the flag set and returns. The queued call runs after the store's
// signal handling and is dropped if the editor is destroyed first.
void TrainingResponseEditor::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Can be called at any time and as often as needed, since it derives the whole view from the
// members and the store.
void TrainingResponseEditor::refresh() {
    // Cleared first, so a store signal that arrives during the redraw can queue another one.
    m_refreshQueued = false;
    m_form->setEnabled(!isBusy() && m_app.isCoach());
    // Depends on the enum values following the order of allCases: value 0 goes to row 1, and no
    // selection goes to row 0.
    m_status->setCurrentIndex(m_selected ? int(*m_selected) + 1 : 0);

    const auto saved = positions();
    // Guests have no position block, and for members it stays hidden until the store holds their
    // positions.
    const bool showsPosition = m_draft.memberID && saved && !m_draft.isGuest;
    m_positionBlock->setVisible(showsPosition);
    if (showsPosition) {
        m_filling = true;
        const QStringList options = positionOptions();
        // The first pass fills the empty list. After that the count stays at seven and only the
        // texts are rewritten, which keeps the rows and the current one in place.
        if (m_position->count() != options.size())
            m_position->clear(), m_position->addItems(options);
        else
            for (int i = 0; i < options.size(); ++i)
                m_position->setItemText(i, options[i]);
        const std::optional<QString> shown = shownPosition();
        // SETTER has index 2 and gives row 3. A code outside the list has index -1 and gives row
        // 0, the same row as having no event position.
        const int index = shown ? int(traininginspector::positionCodes().indexOf(*shown)) + 1 : 0;
        m_position->setCurrentIndex(qMax(0, index));
        m_filling = false;
    }
    // The notices are built anew on each refresh, so they follow the current error and vanish once
    // it is cleared.
    responseEditorClear(m_positionErrorHost);
    if (m_positionError) {
        auto* notice = new TrainingAttendanceNotice(QStringLiteral("Position not saved"), *m_positionError,
                                                    TrainingAttendanceNotice::plainRetry([self = QPointer(this)] {
            if (self)
                self->savePosition();
        }),
                                                    m_positionErrorHost);
        m_positionErrorHost->layout()->addWidget(notice);
        auto* keep = new BCButton(QStringLiteral("Keep saved position"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, m_positionErrorHost);
        keep->setObjectName(QStringLiteral("training-response-keep-position"));
        connect(keep, &BCButton::clicked, this, [this] { keepSavedPosition(); });
        m_positionErrorHost->layout()->addWidget(keep);
    }
    responseEditorClear(m_errorHost);
    m_errorHost->setVisible(m_error.has_value());
    if (m_error) {
        // begin() set m_failedAction for the action that produced m_error, so the title and what
        // "Try again" repeats belong together.
        const QString title = m_failedAction == FailedAction::response       ? QStringLiteral("Response not saved")
                              : m_failedAction == FailedAction::removeGuest ? QStringLiteral("Guest not removed")
                                                                            : QStringLiteral("Guest not converted");
        m_errorHost->layout()->addWidget(new TrainingAttendanceNotice(title, *m_error, TrainingAttendanceNotice::plainRetry([self = QPointer(this)] {
            if (self)
                self->retry();
        }), m_errorHost));
    }
    m_progress->setVisible(m_saving);
    // Clearing the status counts as a change but cannot be saved, hence the separate test of
    // m_selected. The button keeps this state of its own when the form around it is enabled again.
    m_save->setEnabled(hasChanges() && m_selected && !m_hasPendingPosition);
}
