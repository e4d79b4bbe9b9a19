/*
 * Shows a coach the invitation or access state of one player and runs the actions that change it.
 * Inputs flow one way: the clock value, the writing flag, the error and the store go through
 * compute into a Model, and apply rebuilds the widgets from that Model. Buttons lead either
 * straight to run or first through confirm, which asks and then calls run. The store calls
 * themselves happen in the static coroutine runAction, which may outlast the widget and therefore
 * reaches it only through a QPointer. Its outcome comes back through m_error and m_writing, the
 * same properties compute is fed from.
 */
#include "members/PlayerQRSection.h"
#include "design/BCLink.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "events/ui/EventViewSupport.h"
#include "members/LinkQRPicture.h"
#include "records/TeamMember.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Shown at once rather than by Qt's queued call: a layout pass in between would shrink the
// section, and the page around it would lose its scroll offset.
void qrShowAdded(QLayout* layout) {
    // A widget that was hidden on purpose carries WA_WState_ExplicitShowHide and stays hidden.
    // Under a parent that is not visible nothing is shown here, because Qt shows such children
    // together with the parent.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget();
            w && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget() &&
            w->parentWidget()->isVisible())
            w->show();
}

// Remaining lifetime, in seconds, that separates a link from a QR. The comparison is strict: with
// 3601 seconds left an invitation counts as a link, with 3600 or fewer as a QR.
constexpr qint64 kLinkSeconds = 3600;

// The expiry moment itself is already outside the valid time: an invitation expiring at 12:00:00
// is active at 11:59:59 and no longer at 12:00:00.
bool activeAt(const std::optional<QDateTime>& claimed, const std::optional<QDateTime>& revoked,
              const QDateTime& expires, const QDateTime& now) {
    return !claimed && !revoked && now < expires;
}

BCTextLabel* qrText(const QString& text, std::function<QFont()> font, BCColor color) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    // Texts contain player names and error messages, so they are set as plain text; with Qt's
    // automatic detection a name containing tags could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString validUntil(const QDateTime& at) {
    return abbreviatedDateShortTimeText(at);
}

QString expiresTime(const QDateTime& at) {
    return shortTimeText(at);
}


} // namespace

// Most ticks change nothing on screen: the time is not part of the Model, so apply sees an equal
// Model and returns until a state boundary is crossed.
void PlayerQRSection::tick() {
    m_now = m_store.now();
}

// The order of the checks is the priority. A member who is not an unclaimed player gets reset
// whatever invitations are attached. Then the full invitation wins over the status, since only the
// former brings a URL that can be shown. An invitation that is claimed, revoked or expired does
// not end the search; the status is still looked at before the answer becomes none.
PlayerQRSection::State PlayerQRSection::stateOf(const TeamMember& member, const QDateTime& now) {
    if (!member.isUnclaimedPlayer())
        return State::reset;
    if (const auto& qr = member.qrInvitation; qr && activeAt(qr->claimedAt, qr->revokedAt, qr->expiresAt, now))
        return now.secsTo(qr->expiresAt) > kLinkSeconds ? State::link : State::qr;
    if (const auto& status = member.qrInvitationStatus;
        status && activeAt(status->claimedAt, status->revokedAt, status->expiresAt, now))
        return now.secsTo(status->expiresAt) > kLinkSeconds ? State::statusLink : State::statusQR;
    return State::none;
}

// Takes the time, the writing flag and the error as arguments instead of reading them from a
// widget, so the result depends only on the arguments and the store's content.
PlayerQRSection::Model PlayerQRSection::compute(const AppStore& store, const QString& memberID, const QDateTime& now,
                                                bool writing, const std::optional<QString>& error) {
    Model model;
    model.writing = writing;
    model.error = error;
    const auto team = store.activeTeam();
    model.teamName = team ? team->name : QStringLiteral("your team");
    const QList<TeamMember> members = store.teamMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(),
                                    [&](const TeamMember& m) { return m.userId == memberID; });
    // An unknown member leaves found false and the state at none; apply then shows an empty
    // section rather than the offer to create a QR.
    if (found == members.cend())
        return model;
    model.found = true;
    model.name = found->displayName();
    model.state = stateOf(*found, now);
    // The URL is filled for link and qr only, and apply dereferences it in just those two cases.
    // The status states carry an expiry but no URL.
    if (model.state == State::link || model.state == State::qr) {
        model.url = found->qrInvitation->url;
        model.expiresAt = found->qrInvitation->expiresAt;
    } else if (model.state == State::statusLink || model.state == State::statusQR) {
        model.expiresAt = found->qrInvitationStatus->expiresAt;
    }
    // Wider than writing: a roster write for this member started elsewhere also disables the
    // section, but the progress line appears only for the section's own action.
    model.disabled = writing || store.rosterWrites().contains(memberID);
    return model;
}

// create shares the wording of replace, although the "Show player QR" button calls run directly
// and never asks. isLink matters for revoke alone, because the same action ends both a link and a
// QR; replacing has a separate action for each, share for the link and replace for the QR.
PlayerQRSection::Confirmation PlayerQRSection::confirmation(PlayerQRAction action, bool isLink) {
    switch (action) {
    case PlayerQRAction::create:
    case PlayerQRAction::replace:
        return {QStringLiteral("Replace this QR?"),
                QStringLiteral("The current QR will stop working. The player will need the new QR."),
                QStringLiteral("Replace QR")};
    case PlayerQRAction::share:
        return {QStringLiteral("Replace this link?"),
                QStringLiteral("The current link will stop working. Send the player the new link."),
                QStringLiteral("Replace link")};
    case PlayerQRAction::revoke:
        if (isLink)
            return {QStringLiteral("Revoke this link?"), QStringLiteral("The current link will stop working."),
                    QStringLiteral("Revoke link")};
        return {QStringLiteral("Revoke this QR?"),
                QStringLiteral("The current QR will stop working. The player will need the new QR."),
                QStringLiteral("Revoke QR")};
    case PlayerQRAction::reset:
        break;
    }
    return {QStringLiteral("Reset this player\u2019s access?"),
            QStringLiteral("The player\u2019s previous devices will lose access. Their team history stays. Show the new "
                           "QR only to this player."),
            QStringLiteral("Reset access")};
}

// m_render is declared last in the class, so the properties its lambda reads are constructed
// before it and destroyed after it.
PlayerQRSection::PlayerQRSection(AppStore& store, QString memberID, QWidget* parent)
    : QWidget(parent), m_store(store), m_memberID(std::move(memberID)), m_now(store.now()),
      m_tick(new QTimer(this)),
      m_render(this, [this] { return compute(m_store, m_memberID, m_now.value(), m_writing.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("player-qr-section"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    m_stack = new QVBoxLayout(surface);
    m_stack->setContentsMargins(16, 16, 16, 16);
    m_stack->setSpacing(12);
    outer->addWidget(surface);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, [this] { tick(); });
    m_tick->start();
    // Comes after m_stack is set, because apply clears and fills that layout.
    m_render.flush();
}

// Rebuilds the whole content instead of updating single widgets. The comparison with m_built keeps
// unchanged Models from doing so, which would otherwise replace the buttons and an open share menu
// on a mere tick.
void PlayerQRSection::apply(const Model& model) {
    if (m_built && *m_built == model)
        return;
    m_built = model;
    // takeAt hands over the layout item, and deleting the item does not delete its widget, so both
    // are deleted here.
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Dropped on every rebuild, so shownCode returns a picture only while the qr state has drawn
    // one.
    m_code.reset();
    // The guard runs on every way out of the function, after the new widgets have been added to
    // the stack.
    const auto showAdded = qScopeGuard([this] { qrShowAdded(m_stack); });
    if (!model.found)
        return;
    auto body = [] { return BC::Typography::body(); };
    auto sub = [] { return BC::Typography::subheadline(); };
    auto headline = [] { return BC::Typography::headline(); };
    auto button = [this](const QString& title, BCButton::Variant variant, const QString& id, std::function<void()> act) {
        auto* b = new BCButton(title, QString(), variant, BCButton::Size::medium, true, false, std::move(act));
        b->setObjectName(id);
        b->setMinimumHeight(44);
        m_stack->addWidget(b);
        return b;
    };
    switch (model.state) {
    case State::reset:
        m_stack->addWidget(qrText(QStringLiteral("Email isn\u2019t confirmed yet. If the player has lost access, reset it "
                                                 "and show them a new QR in person."),
                                  sub, BC::Colors::muted));
        button(QStringLiteral("Reset player access"), BCButton::Variant::danger, QStringLiteral("qr-coach-reset"),
               [this] { confirm(PlayerQRAction::reset); });
        break;
    case State::link: {
        m_stack->addWidget(qrText(QStringLiteral("Invite link for ") + model.name, headline, BC::Colors::ink));
        m_stack->addWidget(qrText(QStringLiteral("Single use \u00b7 valid until ") + validUntil(model.expiresAt), sub,
                                  BC::Colors::muted));
        auto* share = new BCMenuButton(QStringLiteral("Share player link"));
        share->setObjectName(QStringLiteral("qr-coach-share"));
        auto* menu = new QMenu(share);
        // The actions run long after apply has returned, so they capture copies of the URL and
        // title, not the Model reference.
        const QUrl url = *model.url;
        const QString title = QStringLiteral("Join ") + model.teamName + QStringLiteral(" in Brindlecot");
        menu->addAction(QStringLiteral("Copy"), [url] { QGuiApplication::clipboard()->setText(url.toString()); });
        menu->addAction(QStringLiteral("E-mail\u2026"), share, [share, url, title] {
            // Subject and body are percent-encoded separately, so a "&" inside the invite URL
            // becomes "%26" and does not end the body parameter. fromEncoded then takes the text
            // as already encoded.
            const QByteArray mail = "mailto:?subject=" + QUrl::toPercentEncoding(title) +
                                    "&body=" + QUrl::toPercentEncoding(url.toString(QUrl::FullyEncoded));
            BCLink::open(share, QUrl::fromEncoded(mail, QUrl::StrictMode));
        });
        share->setMenu(menu);
        share->setPopupMode(QToolButton::InstantPopup);
        m_stack->addWidget(share);
        m_stack->addWidget(qrText(QStringLiteral("Send it only to ") + model.name +
                                      QStringLiteral(". Whoever opens it first joins as this player, no email needed. "
                                                     "Brindlecot must be installed."),
                                  sub, BC::Colors::muted));
        // The share action both creates and replaces a link. Here it goes through confirm, since a
        // working link would be lost; in the none state it runs at once.
        button(QStringLiteral("Replace link"), BCButton::Variant::secondary, QStringLiteral("qr-coach-replace"),
               [this] { confirm(PlayerQRAction::share); });
        button(QStringLiteral("Revoke link"), BCButton::Variant::danger, QStringLiteral("qr-coach-revoke"),
               [this] { confirm(PlayerQRAction::revoke); });
        break;
    }
    case State::qr: {
        // Without a picture the text and the buttons still appear, so the invitation can be
        // replaced or revoked.
        if (const auto drawn = linkQRPicture(model.url->toString(QUrl::FullyEncoded))) {
            m_code = *drawn;
            auto* picture = new QLabel;
            picture->setObjectName(QStringLiteral("Player invitation QR"));
            picture->setAccessibleName(QStringLiteral("Player invitation QR"));
            // Only ever shrinks: a 600 pixel code is shown at 260, a 200 pixel code stays at 200.
            // The fast transformation keeps the edges of the squares hard instead of blending them
            // to grey, and m_code keeps the full size.
            const int side = std::min(260, m_code->width());
            picture->setPixmap(QPixmap::fromImage(m_code->scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
            picture->setAlignment(Qt::AlignCenter);
            m_stack->addWidget(picture);
        }
        m_stack->addWidget(qrText(QStringLiteral("Ask ") + model.name +
                                      QStringLiteral(" to scan this with Brindlecot already installed."),
                                  body, BC::Colors::ink));
        m_stack->addWidget(qrText(QStringLiteral("Single use \u00b7 expires ") + expiresTime(model.expiresAt), sub,
                                  BC::Colors::muted));
        button(QStringLiteral("Replace QR"), BCButton::Variant::secondary, QStringLiteral("qr-coach-replace"),
               [this] { confirm(PlayerQRAction::replace); });
        button(QStringLiteral("Revoke QR"), BCButton::Variant::danger, QStringLiteral("qr-coach-revoke"),
               [this] { confirm(PlayerQRAction::revoke); });
        break;
    }
    // The invitation is active but its URL is not at hand, so nothing can be shown or sent again;
    // replacing and revoking remain.
    case State::statusLink:
    case State::statusQR: {
        const bool link = model.state == State::statusLink;
        m_stack->addWidget(qrText(link ? QStringLiteral("Invite link for ") + model.name + QStringLiteral(" is active")
                                       : QStringLiteral("Player QR is active"),
                                  headline, BC::Colors::ink));
        m_stack->addWidget(qrText(link ? QStringLiteral("Single use \u00b7 valid until ") + validUntil(model.expiresAt)
                                       : QStringLiteral("Single use \u00b7 expires ") + expiresTime(model.expiresAt),
                                  sub, BC::Colors::muted));
        m_stack->addWidget(qrText(link ? QStringLiteral("A link is shown only right after it\u2019s created. To send it "
                                                        "again, replace it.")
                                       : QStringLiteral("A QR is shown only right after it\u2019s created. To show it "
                                                        "again, replace it."),
                                  sub, BC::Colors::muted));
        button(link ? QStringLiteral("Replace link") : QStringLiteral("Replace QR"), BCButton::Variant::secondary,
               QStringLiteral("qr-coach-replace"),
               [this, link] { confirm(link ? PlayerQRAction::share : PlayerQRAction::replace); });
        button(link ? QStringLiteral("Revoke link") : QStringLiteral("Revoke QR"), BCButton::Variant::danger,
               QStringLiteral("qr-coach-revoke"), [this] { confirm(PlayerQRAction::revoke); });
        break;
    }
    case State::none:
        m_stack->addWidget(qrText(QStringLiteral("Together in person? Show a QR for instant player access. Brindlecot "
                                                 "must already be installed."),
                                  sub, BC::Colors::muted));
        // No active invitation was found, so there is nothing to invalidate and no question is
        // asked.
        button(QStringLiteral("Show player QR"), BCButton::Variant::primary, QStringLiteral("qr-coach-show"),
               [this] { run(PlayerQRAction::create); });
        m_stack->addWidget(qrText(QStringLiteral("Not together? Send an invite link instead. It works once and lasts "
                                                 "seven days."),
                                  sub, BC::Colors::muted));
        button(QStringLiteral("Create player link"), BCButton::Variant::secondary, QStringLiteral("qr-coach-link"),
               [this] { run(PlayerQRAction::share); });
        break;
    }
    if (model.writing)
        m_stack->addWidget(eventsui::progressLine(QString::fromUtf8("Updating player access…")));
    if (model.error) {
        auto* error = qrText(*model.error, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
        error->setObjectName(QStringLiteral("qr-coach-error"));
        m_stack->addWidget(error);
    }
    // Disables the section as a whole, and with it every button added above.
    setEnabled(!model.disabled);
}

// At most one alert is open at a time, and none opens while the section is disabled.
void PlayerQRSection::confirm(PlayerQRAction action) {
    if ((m_alert && m_alert->isVisible()) || m_render.model().disabled)
        return;
    // The link wording follows the member's invitation as it stands now.
    bool isLink = false;
    for (const TeamMember& m : m_store.teamMembers())
        if (m.userId == m_memberID) {
            const auto status = m.qrStatus();
            isLink = status && m_store.now().secsTo(status->expiresAt) > kLinkSeconds;
            break;
        }
    const Confirmation c = confirmation(action, isLink);
    // The button's callback may be called when the section is gone; the QPointer is null by then
    // and nothing runs.
    QPointer<PlayerQRSection> self(this);
    m_alert = BCAlert::make(this, c.title, c.message,
                            {BCAlert::Button{c.button, BCAlert::Role::destructive,
                                             [self, action] {
                                                 if (self)
                                                     self->run(action);
                                             }},
                             BCAlert::Button{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    // The alert deletes itself on closing, which also clears the QPointer m_alert, so
    // presentedAlert returns null afterwards.
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->open();
}

// The flag is set before the task starts, so a second call returns early until runAction has
// cleared it. An error from the previous attempt disappears at the same moment.
void PlayerQRSection::run(PlayerQRAction action) {
    if (m_writing.value())
        return;
    m_writing = true;
    m_error = std::nullopt;
    eventsui::detachedTasks().keep(runAction(QPointer(this), &m_store, m_memberID, action));
}

// A static coroutine with parameters taken by value: they live in the coroutine's frame, so the
// member ID stays valid across co_await even if the section is destroyed. The store is a plain
// pointer and has to outlive the call.
QCoro::Task<void> PlayerQRSection::runAction(QPointer<PlayerQRSection> self, AppStore* store, QString memberID,
                                             PlayerQRAction action) {
    std::exception_ptr failure;
    try {
        switch (action) {
        case PlayerQRAction::create:
        case PlayerQRAction::replace:
            co_await store->createPlayerQR(memberID);
            break;
        case PlayerQRAction::share:
            co_await store->sharePlayerQR(memberID);
            break;
        case PlayerQRAction::reset:
            co_await store->resetPlayerQR(memberID);
            break;
        case PlayerQRAction::revoke:
            co_await store->writePlayerQR(memberID, PlayerQRAction::revoke);
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The section can be destroyed during the await. The store call has finished by now; only the
    // report to the widget is left out.
    if (!self)
        co_return;
    if (failure)
        self->m_error = APIError::userMessage(failure);
    // Reached after success and failure alike; a flag left set would make run refuse every later
    // action.
    self->m_writing = false;
}
