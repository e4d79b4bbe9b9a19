/*
 * Collects a new player's name, position, jersey number and e-mail, or a guest to convert, and
 * sends them to the store. Each field writes its value into the draft and then calls refresh(),
 * which works out refusals, errors and visibility again from the draft, the roster and the saving
 * state. The roster follows the store's signal, while the convertible guests are loaded by a task
 * started with the sheet. save() hands a copy of the draft to a detached coroutine that may
 * outlive the sheet; its outcome either closes the sheet or comes back through refresh().
 */
#include "members/AddPlayerSheet.h"

#include "api/APIError.h"
#include "base/JerseyNumber.h"
#include "base/TypedNumber.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/TextLength.h"
#include "events/ui/EventViewSupport.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QLineEdit>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

bool AddPlayerDraft::emailIsInvalid() const {
    // With a guest chosen the e-mail field is hidden and its text is not sent, so a half-typed
    // address left there must not block the save.
    if (guest)
        return false;
    const QString trimmed = email.trimmed();
    return !trimmed.isEmpty() && !isValidEmail(trimmed);
}

std::optional<QString> AddPlayerDraft::nameRefusal() const {
    // Only this blank check trims: three spaces count as no name, while the length below is taken
    // from the text as typed.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Enter the player’s name.");
    if (graphemeCount(name) > 100)
        return QStringLiteral("Enter a name up to 100 characters.");
    return std::nullopt;
}

// Checks the form of the number before its owner. Text that checkedJerseyNumber() throws on gets
// the general refusal, no number at all is allowed, and only a usable one is looked up in the
// roster. With a player wearing 7 and "7" typed, the answer starts with "#7 is" and names that
// player.
std::optional<QString> AddPlayerDraft::jerseyRefusal(const QList<TeamMember>& roster) const {
    std::optional<QString> checked;
    try {
        checked = checkedJerseyNumber(jersey);
    } catch (const APIError&) {
        return JerseyNumber::refusal();
    }
    if (!checked)
        return std::nullopt;
    // The backend refuses a number the team already wears; the roster in view says whose it is.
    const std::optional<qint64> number = TypedNumber::whole(*checked);
    // The member must have a number before the two are compared: two empty optionals are equal,
    // and the message would then read a number that is not there.
    for (const TeamMember& member : roster)
        if (member.jerseyNumber && member.jerseyNumber == number)
            return QStringLiteral("#%1 is %2’s number.").arg(*number).arg(member.displayName());
    return std::nullopt;
}

bool AddPlayerDraft::canSave(const QList<TeamMember>& roster) const {
    return !nameRefusal() && !jerseyRefusal(roster) && !emailIsInvalid();
}

// Guests are matched by id, not by name, so two guests of the same name stay apart. Position,
// jersey number and e-mail are left as typed; choosing a guest replaces only the name, even one
// typed by hand.
void AddPlayerDraft::toggleGuest(const PredefinedGuest& tapped) {
    if (guest && guest->id == tapped.id) {
        guest.reset();
        name.clear();
    } else {
        guest = tapped;
        name = tapped.name;
    }
}

namespace {
QWidget* addPlayerFootnote(const QString& text, QWidget* parent) {
    auto* label = new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

// Builds the widgets first and calls refresh() last, because refresh() reaches into nearly all of
// them and their pointers have no initial value. A new field must exist before anything here can
// trigger refresh().
AddPlayerSheet::AddPlayerSheet(AppStore& store, QWidget* parent, const QString& title)
    : BCSheet(title, parent), m_store(store) {
    setObjectName(QStringLiteral("add-player-sheet"));
    setMinimumSize(460, 520);
    m_form = new QWidget(this);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_errorBlock = new eventsui::RecoveryBlock(QStringLiteral("Player not added"), m_form);
    m_errorBlock->setObjectName(QStringLiteral("add-player-error"));
    // Retry goes through save() again, so it sends what the draft holds at that moment and passes
    // the same checks as "Add".
    m_errorBlock->setRetry([this] { save(); });
    layout->addWidget(m_errorBlock);

    m_guestSection = new QWidget(m_form);
    auto* guestLayout = new QVBoxLayout(m_guestSection);
    guestLayout->setContentsMargins(0, 0, 0, 0);
    guestLayout->addWidget(new BCTextLabel(QStringLiteral("Convert existing guest"), [] { return BC::Typography::footnote(); },
                                           BC::Colors::muted, m_guestSection));
    auto* rows = new QWidget(m_guestSection);
    m_guestRows = new QVBoxLayout(rows);
    m_guestRows->setContentsMargins(0, 0, 0, 0);
    guestLayout->addWidget(rows);
    layout->addWidget(m_guestSection);

    m_name = new BCTextField(QStringLiteral("Name"));
    m_name->setObjectName(QStringLiteral("player-name"));
    // Also runs when a guest's name is put into the field. Editing that name afterwards keeps the
    // guest chosen, and the edited name is what the conversion sends.
    connect(m_name, &BCTextField::textChanged, this, [this](const QString& text) {
        m_draft.name = text;
        refresh();
    });
    // Refused past 100 characters, with its reason.
    BCCharacterLimit::mark(m_name->input(), 100);
    layout->addWidget(m_name);
    m_position = new BCComboBox(m_form);
    m_position->setObjectName(QStringLiteral("player-position"));
    m_position->setAccessibleName(QStringLiteral("Position (optional)"));
    m_position->addItem(QStringLiteral("No position"), QString());
    for (const QString& code : positionCodes())
        m_position->addItem(positionName(code), code);
    // Connected only after the items are in: the first item added to an empty combo box moves the
    // current index from -1 to 0, and the signal would call refresh() before the fields below
    // exist. The draft takes the item's code, not its label; "No position" carries an empty one.
    connect(m_position, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_draft.position = m_position->itemData(index).toString();
        refresh();
    });
    layout->addWidget(m_position);
    m_jersey = new BCTextField(QStringLiteral("Jersey number (optional)"));
    m_jersey->setObjectName(QStringLiteral("player-jersey"));
    if (auto* line = qobject_cast<QLineEdit*>(m_jersey->input())) {
        BCCharacterLimit::markNumber(line);
        // A jersey number is whole: the digits' keyboard, not the decimals'.
        line->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    connect(m_jersey, &BCTextField::textChanged, this, [this](const QString& text) {
        m_draft.jersey = text;
        // The server's refusal belongs to one number. If it refused "12", typing "13" drops the
        // message, while a change signal that still carries "12" keeps it.
        if (m_jerseyError && text != m_jerseyRefused)
            m_jerseyError.reset();
        refresh();
    });
    layout->addWidget(m_jersey);

    m_emailSection = new QWidget(m_form);
    auto* emailLayout = new QVBoxLayout(m_emailSection);
    emailLayout->setContentsMargins(0, 0, 0, 0);
    m_email = new BCTextField(QStringLiteral("Email (optional)"));
    m_email->setObjectName(QStringLiteral("player-email"));
    // The longest address mail can carry.
    if (auto* line = qobject_cast<QLineEdit*>(m_email->input()))
        line->setMaxLength(254);
    connect(m_email, &BCTextField::textChanged, this, [this](const QString& text) {
        m_draft.email = text;
        refresh();
    });
    emailLayout->addWidget(m_email);
    layout->addWidget(m_emailSection);
    layout->addWidget(addPlayerFootnote(QStringLiteral("Adds an unclaimed player to this team. Create an invite link from "
                                                       "their roster entry when ready to invite them."),
                                        m_form));
    m_progress = eventsui::progressLine(QString::fromUtf8("Adding player…"), m_form);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    setContent(m_form);
    setConfirm(QStringLiteral("Add"), [this] { save(); });

    m_tasks = new BCViewTasks(this);
    QPointer<AddPlayerSheet> self(this);
    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("guests"), [self, s](CancellationToken token) -> QCoro::Task<void> {
        QList<PredefinedGuest> guests;
        try {
            guests = co_await s->convertibleGuests();
        } catch (...) {
            guests.clear(); // a failed load offers nothing and says nothing
        }
        // The sheet can be gone or the task cancelled by the time the guests arrive, so both are
        // checked before the sheet is touched.
        if (self && !token.isCancelled())
            self->setGuests(guests);
    });
    // A copy of the roster for the jersey check. Taking it again on each change lets a number that
    // a teammate gets while the sheet is open be refused without another key press.
    m_roster = m_store.teamMembers();
    connect(&m_store, &AppStore::teamMembersChanged, this, [this] {
        m_roster = m_store.teamMembers();
        refresh();
    });
    rebuildGuests();
    refresh();
}

void AddPlayerSheet::setGuests(QList<PredefinedGuest> guests) {
    m_guests = std::move(guests);
    rebuildGuests();
    refresh();
}

void AddPlayerSheet::rebuildGuests() {
    // takeAt() hands over the layout item only, so the row's widget has to be deleted separately.
    // The rows are deleted at once, not later, which is why a click must not call this directly.
    while (QLayoutItem* item = m_guestRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_guestSection->setVisible(!m_guests.isEmpty());
    for (const PredefinedGuest& guest : m_guests) {
        auto* button = new QPushButton(m_guestSection);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("convert-guest-") + guest.id);
        button->setAccessibleName(guest.name);
        button->setMinimumHeight(40);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new BCAvatar(guest.name, std::nullopt, BCAvatar::Size::sm, false, button));
        auto* label = new BCTextLabel(guest.name, [] { return BC::Typography::body(); }, BC::Colors::ink, button);
        // A guest's name is shown as written, even when it contains something that looks like
        // markup.
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        row->addStretch(1);
        if (m_draft.guest && m_draft.guest->id == guest.id) {
            auto* check = new BCSymbolLabel("checkmark", [] { return BC::Typography::body(); }, BC::Colors::accent, button);
            check->setObjectName(QStringLiteral("convert-guest-check"));
            row->addWidget(check);
        }
        // The handler needs its own copy, since the loop's reference points into m_guests, which
        // setGuests() replaces.
        const PredefinedGuest tapped = guest;
        connect(button, &QPushButton::clicked, this, [this, tapped] {
            // Queued because rebuildGuests() deletes the very button that is still emitting
            // clicked. The work runs once the click has been handled, and is dropped if the sheet
            // is destroyed first.
            QMetaObject::invokeMethod(this, [this, tapped] {
                m_draft.toggleGuest(tapped);
                m_name->setText(m_draft.name);
                rebuildGuests();
                refresh();
            }, Qt::QueuedConnection);
        });
        m_guestRows->addWidget(button);
    }
}

// The one place that turns state into what is shown. It changes none of the draft or the flags, so
// it can be called after any change, and code that sets m_saving, m_error or m_jerseyError must
// call it for the change to appear.
void AddPlayerSheet::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    // A name not typed yet waits for one; what was typed wrong is an error of its field.
    const std::optional<QString> name = m_draft.nameRefusal();
    const bool nameEmpty = m_draft.name.trimmed().isEmpty();
    m_name->setRefusal(nameEmpty ? name : std::nullopt);
    m_name->setError(nameEmpty ? std::nullopt : name);
    // A number typed wrong, or one another player wears, is a reason to retype it, not a failure.
    const std::optional<QString> jersey = m_draft.jerseyRefusal(m_roster);
    m_jersey->setRefusal(jersey);
    m_jersey->setError(m_jerseyError);
    const std::optional<QString> email =
        m_draft.emailIsInvalid() ? std::optional<QString>(QStringLiteral("Enter a valid email address.")) : std::nullopt;
    const std::optional<QString> coach =
        m_store.isCoach() ? std::nullopt : std::optional<QString>(QStringLiteral("Only coaches can add players."));
    // Must follow the name's own refusal above, which it replaces: someone who is not a coach
    // reads that reason first, whatever the name holds.
    if (coach)
        m_name->setRefusal(coach);
    // The order sets which reason "Add" gives. With no name and a malformed e-mail, the missing
    // name comes first.
    setConfirmRefusal(BCRefusal::first({coach, name, jersey, email}), m_saving);
    setDismissRefused(m_saving);
    m_errorBlock->setVisible(m_error.has_value());
    if (m_error)
        m_errorBlock->setMessage(*m_error);
    m_emailSection->setVisible(!m_draft.guest);
    m_email->setHint(m_draft.emailIsInvalid() ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("They can sign in with this email to join.")));
    m_email->setError(email);
    m_progress->setVisible(m_saving);
}

// Ignored during a save. An untouched draft closes straight away, and anything entered asks first;
// a chosen guest counts because choosing one fills in the name.
void AddPlayerSheet::reject() {
    if (m_saving)
        return;
    if (!m_draft.hasChanges()) {
        closeWithoutAsking();
        return;
    }
    QPointer<AddPlayerSheet> self(this);
    BCAlert::make(this, QStringLiteral("Discard player details?"), QString(),
                  {BCAlert::Button{QStringLiteral("Discard"), BCAlert::Role::destructive,
                                   [self] {
                                       // open() returns at once, so the answer may come after the
                                       // sheet has gone.
                                       if (!self)
                                           return;
                                       self->closeWithoutAsking();
                                   }},
                   BCAlert::Button{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}})
        ->open();
}

void AddPlayerSheet::save() {
    if (m_saving || !m_draft.canSave(m_roster))
        return;
    // Set before the task starts, so that a second click or Return finds it and sends nothing.
    // Errors of the last attempt are dropped here and do not stand beside the progress line.
    m_saving = true;
    m_error.reset();
    m_jerseyError.reset();
    refresh();
    eventsui::detachedTasks().keep(runSave(QPointer(this), &m_store, m_draft));
}

// Static, with its arguments by value: the coroutine keeps its own draft and reaches the sheet
// only through the guarded pointer. The store call runs to its end even if the sheet is destroyed
// meanwhile.
QCoro::Task<void> AddPlayerSheet::runSave(QPointer<AddPlayerSheet> self, AppStore* store, AddPlayerDraft draft) {
    std::exception_ptr failure;
    const std::optional<QString> position =
        draft.position.isEmpty() ? std::nullopt : std::optional<QString>(draft.position);
    try {
        if (draft.guest) {
            const std::optional<QString> name = draft.name;
            co_await store->convertGuest(draft.guest->id, name, position, draft.jersey);
        } else {
            co_await store->addPlayer(draft.name, position, draft.jersey, draft.email);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_saving = false;
    // A cancelled save closes the sheet like a successful one, but without announcing a player.
    if (!failure || storesupport::isCancelled(failure)) {
        if (!failure)
            BCAnnouncer::announce(QStringLiteral("Player added"), self);
        // refresh() refused dismissal when the save began and does not run on this path, so it is
        // allowed again here.
        self->setDismissRefused(false);
        self->BCSheet::accept();
        co_return;
    }
    const QString message = APIError::userMessage(failure);
    bool jerseyTaken = false;
    // Rethrown only to read the error's code. A failure of another type leaves jerseyTaken false
    // and goes to the block with Retry.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        jerseyTaken = error.code() == QLatin1String("JerseyNumberTaken");
    } catch (...) {
    }
    if (jerseyTaken) {
        self->m_jerseyError = message;
        self->m_jerseyRefused = draft.jersey;
    } else {
        self->m_error = message;
    }
    // Comes before the focus moves: the form was disabled for the save, and a disabled field
    // cannot take the keyboard.
    self->refresh();
    if (jerseyTaken)
        self->returnKeyboardTo(self->m_jersey);
}
