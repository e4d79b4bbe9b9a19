/*
 * Draws the card that manages one member's invite link and runs the writes behind it. Display
 * flows one way: compute turns the store, m_writing and m_error into a Model, and apply rebuilds
 * the card's widgets from it. A press only sets those properties and starts runWrite, which
 * reports back by changing them again. Replace and revoke pass through confirm first, while create
 * and retry run at once. m_writing admits one write at a time per section, and a write may finish
 * after its widget is gone.
 */
#include "members/InviteLinkSection.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/views/ShareMenuButton.h"
#include "records/TeamMember.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QLocale>
#include <QVBoxLayout>

namespace {

// One keeper shared by every section holds the running writes, so a task doesn't belong to the
// widget that began it and leaving the page doesn't take the task along.
TaskKeeper& inviteLinkTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// The expiry moment itself is already too late: with an expiry of 12:00:00 a link is active at
// 11:59:59 and inactive at 12:00:00. A claim or revoke date ends it whatever that date is.
bool inviteLinkActive(const std::optional<QDateTime>& claimed, const std::optional<QDateTime>& revoked,
                      const QDateTime& expires, const QDateTime& now) {
    return !claimed && !revoked && now < expires;
}

BCTextLabel* inviteLinkText(const QString& text) {
    auto* label = new BCTextLabel(text, [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString inviteLinkValidUntil(const QDateTime& at) {
    return abbreviatedDateShortTimeText(at);
}

} // namespace

// The order matters. claimLink carries the token, so an active one means the link can be shared,
// whereas claimLinkStatus has only the dates to offer. If claimLink is past its expiry but the
// status is still running, the result is active, not ready. Callers may read claimLink after ready
// and claimLinkStatus after active without testing them again.
InviteLinkSection::State InviteLinkSection::stateOf(const TeamMember& member, const QDateTime& now) {
    if (const auto& link = member.claimLink; link && inviteLinkActive(link->claimedAt, link->revokedAt, link->expiresAt, now))
        return State::ready;
    if (const auto& status = member.claimLinkStatus;
        status && inviteLinkActive(status->claimedAt, status->revokedAt, status->expiresAt, now))
        return State::active;
    return State::none;
}

// Appends to the origin's own path instead of replacing it: an empty path with token "abc" gives
// "/claim/abc", and "/app" gives "/app/claim/abc".
QUrl InviteLinkSection::claimURL(const QUrl& webOrigin, const QString& token) {
    QUrl url = webOrigin;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The token is one path component: a "/" or "?" in it stays inside it.
    path += QStringLiteral("claim/") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    // The path is already percent-encoded, so "a/b" stands in it as "a%2Fb". TolerantMode keeps
    // that escape; DecodedMode, the default, would take the percent sign literally and encode it
    // again as "%252F".
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

// An unknown member gives a model with found false, for which apply leaves the card empty. The url
// is set in the ready state only, because that is the only one with a token to build it from.
InviteLinkSection::Model InviteLinkSection::compute(const AppStore& store, const QString& memberID, bool writing,
                                                    const std::optional<QString>& error) {
    Model model;
    model.writing = writing;
    model.error = error;
    const QList<TeamMember> members = store.teamMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(), [&](const TeamMember& m) { return m.userId == memberID; });
    if (found == members.cend())
        return model;
    model.found = true;
    model.state = stateOf(*found, store.now());
    if (model.state == State::ready) {
        model.expiresAt = found->claimLink->expiresAt;
        model.pendingEmail = found->claimLink->pendingEmail.has_value();
        model.url = claimURL(store.webURL(), found->claimLink->token);
    } else if (model.state == State::active) {
        model.expiresAt = found->claimLinkStatus->expiresAt;
    }
    const auto team = store.activeTeam();
    model.teamName = team ? team->name : QStringLiteral("the team");
    return model;
}

InviteLinkSection::InviteLinkSection(AppStore& store, QString memberID, QWidget* parent)
    : QWidget(parent), m_store(store), m_memberID(std::move(memberID)),
      m_render(this, [this] { return compute(m_store, m_memberID, m_writing.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("invite-link-section"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    m_stack = new QVBoxLayout(surface);
    m_stack->setContentsMargins(16, 16, 16, 16);
    m_stack->setSpacing(12);
    outer->addWidget(surface);
    // Flushing waits until m_stack exists, since apply puts its widgets there.
    m_render.flush();
}

// Serves both the first link and a replacement; no revoke is sent before it. The guard comes
// before m_retryRevoke changes, so a press refused during a write can't alter which action retry
// repeats.
void InviteLinkSection::createLink() {
    if (m_writing.value())
        return;
    m_retryRevoke = false;
    m_writing = true;
    m_error = std::nullopt;
    inviteLinkTasks().keep(runWrite(QPointer<InviteLinkSection>(this), &m_store, m_memberID, false));
}

void InviteLinkSection::revokeLink() {
    if (m_writing.value())
        return;
    m_retryRevoke = true;
    m_writing = true;
    m_error = std::nullopt;
    inviteLinkTasks().keep(runWrite(QPointer<InviteLinkSection>(this), &m_store, m_memberID, true));
}

void InviteLinkSection::retry() {
    if (m_retryRevoke)
        revokeLink();
    else
        createLink();
}

// Static, with its arguments taken by value, so the coroutine never relies on the widget while it
// is suspended. The store is a plain pointer and has to outlive the write. Success and failure
// both continue below the try block, where one test of self covers them.
QCoro::Task<void> InviteLinkSection::runWrite(QPointer<InviteLinkSection> self, AppStore* store, QString memberID,
                                              bool revoke) {
    std::exception_ptr failure;
    try {
        co_await store->writeClaimLink(memberID, revoke ? AppStore::ClaimLinkWrite::revoke : AppStore::ClaimLinkWrite::create);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure)
        BCAnnouncer::announce(revoke ? QStringLiteral("Invite link revoked") : QStringLiteral("Invite link ready to share"),
                              self);
    else if (!storesupport::isCancelled(failure))
        self->m_error = APIError::userMessage(failure);
    // Reached after success, failure and cancellation alike; otherwise the buttons would stay
    // disabled and the guards would refuse every later write. A cancelled write shows no error.
    self->m_writing = false;
}

// open() returns at once and the chosen action runs later, hence the check of self inside it. The
// dialog deletes itself on closing, which also resets m_alert, a QPointer, to null. Cancel has no
// action.
void InviteLinkSection::confirm(bool replace) {
    QPointer<InviteLinkSection> self(this);
    m_alert = BCAlert::make(
        this, replace ? QStringLiteral("Replace this invite link?") : QStringLiteral("Revoke this invite link?"),
        QStringLiteral("The current link will stop working. Anyone using it will need a new invitation."),
        {{replace ? QStringLiteral("Replace link") : QStringLiteral("Revoke link"), BCAlert::Role::destructive,
          [self, replace] {
              if (!self)
                  return;
              if (replace)
                  self->createLink();
              else
                  self->revokeLink();
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    m_alert->setObjectName(QStringLiteral("invite-link-confirm"));
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->open();
}

// An equal model is skipped, as each rebuild destroys the buttons and makes new ones.
void InviteLinkSection::apply(const Model& model) {
    if (m_built && *m_built == model)
        return;
    m_built = model;
    // takeAt hands over the layout item, and deleting that item doesn't delete its widget, so both
    // are deleted here.
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!model.found)
        return;
    auto button = [this](const QString& title, BCButton::Variant variant, const QString& id, std::function<void()> act) {
        auto* b = new BCButton(title, QString(), variant, BCButton::Size::medium, true, false, std::move(act));
        b->setObjectName(id);
        b->setMinimumHeight(44);
        m_stack->addWidget(b);
        return b;
    };
    switch (model.state) {
    case State::ready: {
        m_stack->addWidget(inviteLinkText((model.pendingEmail ? QStringLiteral("Sign-in pending \u00b7 valid until ")
                                                              : QStringLiteral("Invite link \u00b7 valid until ")) +
                                          inviteLinkValidUntil(model.expiresAt)));
        // compute sets the url whenever the state is ready, so it can be read directly. The share
        // button captures the finished text by value because it outlasts this call's model.
        const QString link = model.url->toString(QUrl::FullyEncoded);
        auto* share = new ShareMenuButton(QStringLiteral("Share invite link"), QStringLiteral("square.and.arrow.up"),
                                          [link] { return link; });
        share->setObjectName(QStringLiteral("invite-link-share"));
        share->setMinimumHeight(50);
        share->setToolTip(QStringLiteral("Claim your place in ") + model.teamName);
        share->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_stack->addWidget(share);
        button(QStringLiteral("Replace link"), BCButton::Variant::secondary, QStringLiteral("invite-link-replace"),
               [this] { confirm(true); });
        button(QStringLiteral("Revoke link"), BCButton::Variant::danger, QStringLiteral("invite-link-revoke"),
               [this] { confirm(false); });
        break;
    }
    // Without the token there is no address to share, so replacing and revoking are all that is
    // offered.
    case State::active:
        m_stack->addWidget(inviteLinkText(QStringLiteral("Invite link \u00b7 valid until ") +
                                          inviteLinkValidUntil(model.expiresAt)));
        m_stack->addWidget(inviteLinkText(
            QStringLiteral("A link is shown only right after it\u2019s created. To send it again, replace it.")));
        button(QStringLiteral("Replace link"), BCButton::Variant::secondary, QStringLiteral("invite-link-replace"),
               [this] { confirm(true); });
        button(QStringLiteral("Revoke link"), BCButton::Variant::danger, QStringLiteral("invite-link-revoke"),
               [this] { confirm(false); });
        break;
    case State::none: {
        m_stack->addWidget(inviteLinkText(QStringLiteral("Prefer email? This one-use link asks the player to confirm "
                                                         "their email before they join with their team history.")));
        auto* create = button(QStringLiteral("Create invite link"), BCButton::Variant::secondary,
                              QStringLiteral("invite-link-create"), [this] { createLink(); });
        create->setMinimumHeight(50);
        break;
    }
    }
    if (model.writing) {
        auto* progress = new BCProgressBar(QStringLiteral("Updating invitation\u2026"), std::nullopt);
        progress->setObjectName(QStringLiteral("invite-link-progress"));
        m_stack->addWidget(progress);
    }
    if (model.error) {
        QPointer<InviteLinkSection> self(this);
        // The action ends as soon as retry has started the write. Progress and any new error then
        // show through the model, not through this coroutine.
        auto* failure = new RecoveryView(QStringLiteral("Invitation not updated"), *model.error,
                                         [self]() -> QCoro::Task<void> {
                                             if (self)
                                                 self->retry();
                                             co_return;
                                         });
        failure->setObjectName(QStringLiteral("invite-link-error"));
        m_stack->addWidget(failure);
    }
    // Runs last so that it reaches the widgets of every branch above. The error view is exempt and
    // stays enabled; a retry pressed during a write is still stopped by the guards in createLink
    // and revokeLink.
    for (int i = 0; i < m_stack->count(); ++i)
        if (QWidget* w = m_stack->itemAt(i)->widget(); w && w->objectName() != u"invite-link-error")
            w->setEnabled(!model.writing);
}
