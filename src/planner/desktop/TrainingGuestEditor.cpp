/*
 * Shows a form that adds a guest to one event, by a typed name or one picked from earlier guests.
 * Input goes through setName and the button through saveGuest, which starts runSave; runLoad
 * fetches the earlier guests on its own. Both coroutines leave their outcome in members, and
 * refresh derives what the form shows from those and the store. Store signals reach refresh
 * through scheduleRefresh, which joins them. runSave works on copies of the event id and name, so
 * the adding goes on even if the editor is closed.
 */
#include "planner/desktop/TrainingGuestEditor.h"

#include "design/BCButton.h"
#include "design/BCKeyboardBack.h"
#include "design/BCMenuButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCUnsavedText.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAnnouncer.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingInspectorParts.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

QWidget* guestEditorProgress(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(line);
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    layout->addWidget(bar);
    layout->addWidget(new QLabel(text, line));
    layout->addStretch(1);
    return line;
}

// User-perceived characters (grapheme clusters).
int guestEditorCharacters(const QString& text) {
    // Counts what a reader sees as one character: "e" followed by a combining accent is two code
    // units but counts once. For "ab" the finder gives 1, 2 and then -1, which ends the loop at 2;
    // empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

TrainingGuestEditor::TrainingGuestEditor(AppStore& app, Event event, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_app(app), m_event(std::move(event)), m_onDone(std::move(onDone)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("training-guest-editor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget(this);
    outer->addWidget(m_form);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new BCTextLabel(QStringLiteral("Add guest"), [] { return BC::Typography::headline(); },
                                      BC::Colors::ink, m_form));
    m_field = new QLineEdit(m_form);
    m_field->setObjectName(QStringLiteral("training-guest-name"));
    m_field->setPlaceholderText(QStringLiteral("Guest name"));
    // textEdited fires for the user's typing and not for setText, so setName can write to the
    // field without being called again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { setName(text); });
    layout->addWidget(m_field);
    // A name typed and not added goes with the editor: every way of leaving asks first.
    BCUnsavedText::watch(
        this, QStringLiteral("Add guest"), [this] { return !m_saving && !m_name.trimmed().isEmpty(); },
        [this] {
            // clear does not emit textEdited, so setName has to be called as well, or m_name would
            // keep the discarded text.
            m_field->clear();
            setName(QString());
        });
    m_nameReason = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_nameReason->setObjectName(QStringLiteral("training-guest-name-reason"));
    layout->addWidget(m_nameReason);
    auto* help = new BCTextLabel(QStringLiteral("Adds a guest as Going for this training. An existing guest with the "
                                                "same name in your organization will be reused."),
                                 [] { return BC::Typography::caption(); }, BC::Colors::muted, m_form);
    help->setWordWrap(true);
    layout->addWidget(help);
    m_loadingLine = guestEditorProgress(QString::fromUtf8("Loading previous guests…"), m_form);
    layout->addWidget(m_loadingLine);
    m_previousMenu = new BCMenuButton(QStringLiteral("Choose a previous guest"), m_form);
    m_previousMenu->setObjectName(QStringLiteral("training-previous-guests"));
    m_previousMenu->setPopupMode(QToolButton::InstantPopup);
    // The menu is made once and stays; refresh empties and refills it.
    m_previousMenu->setMenu(new QMenu(m_previousMenu));
    layout->addWidget(m_previousMenu, 0, Qt::AlignLeft);
    m_notices = new QWidget(m_form);
    auto* notices = new QVBoxLayout(m_notices);
    notices->setContentsMargins(0, 0, 0, 0);
    notices->setSpacing(14);
    layout->addWidget(m_notices);
    m_savingLine = guestEditorProgress(QString::fromUtf8("Adding guest…"), m_form);
    layout->addWidget(m_savingLine);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new BCButton(QStringLiteral("Cancel"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, m_form);
    cancel->setObjectName(QStringLiteral("training-guest-cancel"));
    connect(cancel, &BCButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_save = new BCButton(QStringLiteral("Add guest"), QString(), BCButton::Variant::primary, BCButton::Size::medium, false, false, {}, m_form);
    m_save->setObjectName(QStringLiteral("training-guest-save"));
    connect(m_save, &BCButton::clicked, this, [this] { saveGuest(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    for (auto signal : {&AppStore::savingChanged, &AppStore::eventWritesChanged, &AppStore::attendeesChanged,
                        &AppStore::noResponseChanged, &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_app, signal, this, [this] { scheduleRefresh(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("previousGuests"), [self = QPointer(this), app = &m_app, id = m_event.id](CancellationToken token) {
        return runLoad(self, app, id, std::move(token));
    });
    refresh();
}

// A guest is left out when either the id or the name, ignoring case, is already among the entries:
// with "sam" attending, "Sam" and "Kim" come down to "Kim". The name test also catches the same
// name under another id. The order of previous is kept.
QList<PredefinedGuest> TrainingGuestEditor::availablePreviousGuests(const QList<AttendanceEntry>& entries,
                                                                    const QList<PredefinedGuest>& previous) {
    QSet<QString> ids;
    QSet<QString> names;
    for (const AttendanceEntry& entry : entries) {
        ids.insert(entry.user.id);
        names.insert(entry.user.displayName().toLower());
    }
    QList<PredefinedGuest> offered;
    for (const PredefinedGuest& guest : previous)
        if (!ids.contains(guest.id) && !names.contains(guest.name.toLower()))
            offered.append(guest);
    return offered;
}

bool TrainingGuestEditor::nameAccepted(const QString& name) {
    return !nameRefusal(name);
}

// Trimming serves only the test for emptiness, so three spaces are refused as no name. The length
// is counted on the text as typed, outer spaces included: 100 characters pass, 101 do not.
std::optional<QString> TrainingGuestEditor::nameRefusal(const QString& name) {
    if (name.trimmed().isEmpty())
        return QString::fromUtf8("Enter the guest’s name.");
    if (guestEditorCharacters(name) > 100)
        return QStringLiteral("Enter a name up to 100 characters.");
    return std::nullopt;
}

QList<PredefinedGuest> TrainingGuestEditor::offeredGuests() const {
    return availablePreviousGuests(m_app.attendanceEntries(m_event.id), m_previousGuests);
}

void TrainingGuestEditor::setName(const QString& name) {
    m_name = name;
    m_nameTouched = true;
    // For typed text the two are already equal and the field is left alone, since setText would
    // move the cursor to the end. A name from the menu differs and is written.
    if (m_field->text() != name)
        m_field->setText(name);
    refresh();
}

// Covers this editor's own save and other work on the same event. refresh disables the form by it,
// and saveGuest tests it again.
bool TrainingGuestEditor::isBusy() const {
    return m_saving || traininginspector::eventBusy(m_app, m_event.id);
}

void TrainingGuestEditor::loadPreviousGuests() {
    const QPointer<TrainingGuestEditor> self(this);
    const CancellationToken never;
    plannerTasks().keep(runLoad(self, &m_app, m_event.id, never));
}

QCoro::Task<void> TrainingGuestEditor::runLoad(QPointer<TrainingGuestEditor> self, AppStore* app, QString eventID,
                                               CancellationToken token) {
    // m_loadingGuests allows one load at a time; a retry during a load ends here.
    if (!self || self->m_loadingGuests)
        co_return;
    self->m_loadingGuests = true;
    self->m_guestsError.reset();
    self->refresh();
    std::exception_ptr failure;
    QList<PredefinedGuest> guests;
    try {
        guests = co_await app->loadEventGuests(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failed or cancelled load leaves the earlier list in place. Only a real failure is kept as
    // a message, while a cancellation passes without a word.
    if (!failure && !token.isCancelled())
        self->m_previousGuests = std::move(guests);
    else if (failure && !isCancellation(failure) && !token.isCancelled())
        self->m_guestsError = APIError::userMessage(failure);
    self->m_loadingGuests = false;
    self->refresh();
}

void TrainingGuestEditor::saveGuest() {
    if (isBusy() || !m_app.isCoach())
        return;
    // Raised before the task starts, so a second click finds isBusy true and does not add the
    // guest twice.
    m_saving = true;
    m_error.reset();
    refresh();
    plannerTasks().keep(runSave(QPointer(this), &m_app, m_event.id, m_name));
}

QCoro::Task<void> TrainingGuestEditor::runSave(QPointer<TrainingGuestEditor> self, AppStore* app, QString eventID,
                                               QString name) {
    std::exception_ptr failure;
    try {
        co_await app->addGuest(eventID, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The reload runs whether or not the editor still exists, so that the store's training
        // players take in the new guest. An error here must not count as a failed save, or a retry
        // would add the guest again.
        try {
            co_await app->loadTrainingPlayers(eventID);
        } catch (...) {
            // Its failure stays in the store; the guest was added.
        }
        BCAnnouncer::announce(QStringLiteral("Guest added"), self);
        if (!self)
            co_return;
        self->m_saving = false;
        if (self->m_onDone) {
            // Copied to a local because the callback may destroy the editor, and m_onDone with it,
            // while it is running. Nothing of self may be used after the call, hence the return.
            const auto done = self->m_onDone;
            done();
            co_return;
        }
    } else if (self && !isCancellation(failure)) {
        // The typed name stays in the field, so the notice's Retry can send it again.
        self->m_error = APIError::userMessage(failure);
    }
    if (!self)
        co_return;
    self->m_saving = false;
    self->refresh();
}

void TrainingGuestEditor::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TrainingGuestEditor::refresh() {
    m_refreshQueued = false;
    // Disables the whole form, Cancel included, while the event is busy or the user is not a
    // coach.
    m_form->setEnabled(!isBusy() && m_app.isCoach());
    m_loadingLine->setVisible(m_loadingGuests);
    // Worked out afresh each time, so a guest who has joined the attendance drops out of the menu.
    const QList<PredefinedGuest> offered = offeredGuests();
    m_previousMenu->setVisible(!offered.isEmpty());
    QMenu* menu = m_previousMenu->menu();
    menu->clear();
    for (const PredefinedGuest& guest : offered) {
        // Qt takes a single "&" in action text as a shortcut marker, so "Tom & Jo" is written "Tom
        // && Jo" to show correctly. The action passes the unchanged name to setName.
        QAction* action = menu->addAction(QString(guest.name).replace('&', QStringLiteral("&&")));
        action->setObjectName(guest.id);
        connect(action, &QAction::triggered, this, [this, name = guest.name] { setName(name); });
    }
    // Deleted later and not at once, because refresh can be reached from a notice's own Retry
    // through saveGuest.
    for (QWidget* child : m_notices->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    if (m_guestsError)
        m_notices->layout()->addWidget(new TrainingAttendanceNotice(
            QStringLiteral("Previous guests unavailable"), *m_guestsError,
            [self = QPointer(this), app = &m_app, id = m_event.id] {
                const CancellationToken never;
                return runLoad(self, app, id, never);
            }, m_notices));
    if (m_error)
        m_notices->layout()->addWidget(new TrainingAttendanceNotice(QStringLiteral("Guest not added"), *m_error,
                                                                    TrainingAttendanceNotice::plainRetry([self = QPointer(this)] {
                                                                        if (self)
                                                                            self->saveGuest();
                                                                    }),
                                                                    m_notices));
    m_savingLine->setVisible(m_saving);
    // Add guest carries the reason from the start; the line under the name waits for typing,
    // so the empty editor does not open on a refusal.
    const auto reason = nameRefusal(m_name);
    m_nameReason->setReason(m_nameTouched ? reason : std::nullopt);
    BCRefusal::apply(m_save, reason);
}
