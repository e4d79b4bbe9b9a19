/*
 * Shows and edits the email a member can sign in with, or shows it locked while an invite link
 * waits for its confirmation. Typing changes m_draft, compute compares the draft with the stored
 * address, and apply sets the fixed widgets from the result. Saving runs as a detached task that
 * may outlive the section. The store's value leads: when it changes, apply puts it into the field
 * and the draft.
 */
#include "members/MemberEmailSection.h"

#include "api/APIError.h"
#include "design/BCUnsavedText.h"
#include "design/BCAnnouncer.h"
#include "design/BCClashQuestion.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Pure apart from reading the store, so apply can call it again after changing the draft.
MemberEmailSection::Model MemberEmailSection::compute(const AppStore& store, const QString& memberID,
                                                      const QString& draft, const std::optional<QString>& error) {
    Model model;
    model.error = error;
    const QList<TeamMember> members = store.teamMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(),
                                    [&](const TeamMember& m) { return m.userId == memberID; });
    if (found == members.cend())
        return model;
    model.found = true;
    model.stored = found->user.email;
    if (found->claimLink && found->claimLink->pendingEmail)
        model.locked = found->claimLink->pendingEmail;
    // Read from the store instead of a flag kept here, so a write it lists for this member
    // disables the section whoever began it, and runSave has nothing to reset.
    model.writing = store.rosterWrites().contains(memberID);
    const QString trimmed = draft.trimmed();
    // An empty draft is valid, because saving it removes the address. With an address stored, a
    // draft of two spaces trims to nothing: emptyDraft and hasChanges are true and invalid is
    // false.
    model.emptyDraft = trimmed.isEmpty();
    model.invalid = !trimmed.isEmpty() && !isValidEmail(trimmed);
    // Letter case and spaces around the draft don't count as a change, and a missing stored
    // address equals an empty draft.
    model.hasChanges = trimmed.toLower() != found->user.email.value_or(QString()).toLower();
    return model;
}

MemberEmailSection::MemberEmailSection(AppStore& store, QString memberID, QWidget* parent)
    : QWidget(parent), m_store(store), m_memberID(std::move(memberID)),
      m_render(this, [this] { return compute(m_store, m_memberID, m_draft.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("member-email-section"));
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* stack = new QVBoxLayout(surface);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    m_lockedBlock = new QWidget;
    auto* lockedLayout = new QVBoxLayout(m_lockedBlock);
    lockedLayout->setContentsMargins(0, 0, 0, 0);
    auto* lockedRow = new QHBoxLayout;
    lockedRow->addWidget(new BCSymbolLabel(QStringLiteral("lock"), [] { return BC::Typography::body(); }, BC::Colors::muted));
    m_lockedText = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::muted);
    m_lockedText->setTextFormat(Qt::PlainText);
    m_lockedText->setObjectName(QStringLiteral("member-email-locked"));
    lockedRow->addWidget(m_lockedText, 1);
    lockedLayout->addLayout(lockedRow);
    auto* lockedNote = new BCTextLabel(QStringLiteral("An invite link is waiting for this email to be confirmed. Revoke or "
                                                      "replace the link to change it."),
                                       [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    lockedNote->setWordWrap(true);
    lockedLayout->addWidget(lockedNote);
    stack->addWidget(m_lockedBlock);

    m_editBlock = new QWidget;
    auto* edit = new QVBoxLayout(m_editBlock);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setSpacing(12);
    m_field = new BCTextField(QStringLiteral("Email (optional)"));
    m_field->setObjectName(QStringLiteral("member-email"));
    connect(m_field, &BCTextField::textChanged, this, [this](const QString& text) { m_draft = text; });
    // Return reaches save() even when the button is hidden or disabled, so save() makes its own
    // checks.
    if (auto* line = qobject_cast<QLineEdit*>(m_field->input()))
        connect(line, &QLineEdit::returnPressed, this, [this] { save(); });
    edit->addWidget(m_field);
    // An address typed and not saved goes with the member's page: every way of leaving asks first.
    BCUnsavedText::watch(
        this, QStringLiteral("Sign-in email"),
        [this] {
            const Model model = m_render.model();
            return model.hasChanges && !model.writing;
        },
        [this] {
            // Discarding sets m_draft itself as well as the field, so it doesn't depend on the
            // field reporting the new text.
            const QString stored = m_render.model().stored.value_or(QString());
            m_field->setText(stored);
            m_draft = stored;
        });
    m_hint = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    edit->addWidget(m_hint);
    m_save = new BCButton(QStringLiteral("Save email"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, true,
                          false, [this] { save(); });
    m_save->setObjectName(QStringLiteral("member-email-save"));
    edit->addWidget(m_save);
    m_progress = eventsui::progressLine(QString::fromUtf8("Saving email…"), m_editBlock);
    edit->addWidget(m_progress);
    m_errorText = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setObjectName(QStringLiteral("member-email-error"));
    edit->addWidget(m_errorText);
    stack->addWidget(m_editBlock);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SurfaceSection(QStringLiteral("Sign-in email"), {surface}));
    // The first render comes after all widgets exist, because apply touches nearly all of them.
    m_render.flush();
}

// Works on a copy of the model, since following a new stored address makes the given one out of
// date.
void MemberEmailSection::apply(const Model& given) {
    Model model = given;
    // The draft follows the stored e-mail whenever that changes (also after a save).
    if (!m_syncedEmail || *m_syncedEmail != model.stored) {
        // Recorded before the field and draft change, so a render caused by those changes finds
        // the address already synced and doesn't start over.
        m_syncedEmail = model.stored;
        const QString stored = model.stored.value_or(QString());
        if (m_field->text() != stored)
            m_field->setText(stored);
        m_draft = stored;
        // The given model was computed with the old draft. If the store goes from no address to
        // one while the draft is empty, it says hasChanges; computed again with the draft filled
        // in, it doesn't, and the save button stays hidden.
        model = compute(m_store, m_memberID, m_draft.value(), m_error.value());
    }
    const bool locked = model.locked.has_value();
    m_lockedBlock->setVisible(locked);
    m_editBlock->setVisible(!locked);
    if (locked)
        m_lockedText->setText(*model.locked);
    setEnabled(!model.writing);
    // Invalid is tested first, so even an unchanged stored address that fails the check shows the
    // reason. The sign-in sentence needs a stored address and no edits; an empty or edited field
    // gets the general hint. The object name changes with the case shown.
    if (model.invalid) {
        m_hint->setText(QStringLiteral("Enter a valid email address."));
        m_hint->setColorToken(BCRefusal::reasonColor);
        m_hint->setObjectName(QStringLiteral("member-email-invalid"));
    } else if (model.stored && !model.stored->trimmed().isEmpty() && !model.hasChanges) {
        m_hint->setText(QStringLiteral("They can sign in with ") + *model.stored + QStringLiteral(" to join."));
        m_hint->setColorToken(BC::Colors::muted);
        m_hint->setObjectName(QStringLiteral("member-email-sign-in-hint"));
    } else {
        m_hint->setText(QStringLiteral("They can sign in with this email to join. Leave it empty to remove it."));
        m_hint->setColorToken(BC::Colors::muted);
        m_hint->setObjectName(QStringLiteral("member-email-hint"));
    }
    // Clearing a stored address shows "Remove email", enabled. An invalid draft keeps the button
    // visible but disabled, with the reason in the hint above it.
    m_save->setVisible(model.hasChanges);
    m_save->setTitle(model.emptyDraft ? QStringLiteral("Remove email") : QStringLiteral("Save email"));
    m_save->setEnabled(!model.invalid && !model.writing);
    m_progress->setVisible(model.writing);
    m_errorText->setVisible(model.error.has_value());
    m_errorText->setText(model.error.value_or(QString()));
}

// Passes the stored address along with the trimmed draft. As apply resets the draft whenever the
// stored address changes, that is the address this edit started from.
void MemberEmailSection::save() {
    const Model model = m_render.model();
    if (!model.hasChanges || model.invalid || model.writing)
        return;
    m_error = std::nullopt;
    eventsui::detachedTasks().keep(
        runSave(QPointer(this), &m_store, m_memberID, model.stored, m_draft.value().trimmed()));
}

QCoro::Task<void> MemberEmailSection::runSave(QPointer<MemberEmailSection> self, AppStore* store, QString memberID,
                                              std::optional<QString> opened, QString email) {
    std::exception_ptr failure;
    // Always holds a value: a removal is sent as an empty string, not as an absent one.
    const std::optional<QString> sent = email;
    try {
        // The asker is made from the guarded pointer before the wait and handed to the store,
        // which can use it to put a clash to the user during the save.
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("member"));
        co_await store->saveMemberEmailEdit(std::move(memberID), opened, sent, std::move(ask));
    } catch (...) {
        failure = std::current_exception();
    }
    // The section may have been closed during the save; the write has then run its course and
    // there is nobody left to tell.
    if (!self)
        co_return;
    // A failure leaves the draft alone, so the typed address stays in the field for another try.
    // Cancellation is silent, and the message remains until the next save clears it.
    if (!failure)
        BCAnnouncer::announce(email.isEmpty() ? QStringLiteral("Email removed") : QStringLiteral("Email saved"), self);
    else if (!storesupport::isCancelled(failure))
        self->m_error = APIError::userMessage(failure);
}
