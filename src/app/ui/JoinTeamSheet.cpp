/*
 * Shows a signed-in user without a team how to join one, and lets them ask again whether a team
 * has arrived. The constructor builds the widgets once; after that the render helper computes a
 * Model from the store and apply() writes it into the labels and the button. The check button
 * changes nothing in the sheet directly: it starts a task on the store, whose state comes back
 * through the Model. Closing goes through done(), which may clear the store's message first.
 */
#include "app/ui/JoinTeamSheet.h"

#include "app/ui/ShellTasks.h"
#include "design/BCButton.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Lays out one step as an icon beside a heading and a detail text. The caller creates the detail
// label, so it can keep a pointer to it and change the text later; the row takes ownership, and
// the label must not be null.
QWidget* joinWay(const QString& symbol, const QString& title, BCTextLabel* detail, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* icon = new BCSymbolLabel(symbol, [] { return BC::Typography::title3(); }, BC::Colors::accent, row);
    icon->setSlot(QSizeF(36, 36));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, row);
    texts->addWidget(heading);
    // The inner layout belongs to no widget until addLayout() below, so adding the label to it
    // would not yet give the label a parent. Setting it here makes the row the owner right away.
    detail->setParent(row);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    row->setAccessibleName(title);
    return row;
}
} // namespace

// Without an email the sentence still reads whole: "Accept it with this email, the email you
// signed in with."
QString JoinTeamSheet::inviteDetail(const std::optional<QString>& email) {
    return QStringLiteral("Accept it with ") + email.value_or(QStringLiteral("this email")) +
           QStringLiteral(", the email you signed in with.");
}

JoinTeamSheet::JoinTeamSheet(AppStore& store, QWidget* parent)
    : BCSheet(QStringLiteral("Join your team"), parent), m_store(store),
      m_render(this,
               [this] {
                   // The values are matched to the Model's fields by position: the detail text,
                   // whether a check is running, and the optional message. Reordering the fields
                   // means reordering this list.
                   return Model{inviteDetail(m_store.onboardingEmail()), m_store.authenticating(), m_store.authError()};
               },
               [this](const Model& m) { apply(m); }) {
    setObjectName(QStringLiteral("joinTeamSheet"));
    cancelButton()->setTitle(QStringLiteral("Close"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(20);
    auto* lead = new BCTextLabel(QStringLiteral("Your coach adds you to the team. Ask them for an invite link."),
                                 [] { return BC::Typography::callout(); }, BC::Colors::muted, content);
    column->addWidget(lead);
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, content);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(16);
    m_detail = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    m_detail->setObjectName(QStringLiteral("joinTeam-invite-detail"));
    // The text contains an email that comes from the store. Plain text keeps Qt from detecting
    // markup in it and rendering it as rich text.
    m_detail->setTextFormat(Qt::PlainText);
    cardLayout->addWidget(joinWay(QStringLiteral("link"), QStringLiteral("Open the invite link"), m_detail, card));
    auto* second = new BCTextLabel(QStringLiteral("Your team opens here once you’ve joined."),
                                   [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    cardLayout->addWidget(joinWay(QStringLiteral("arrow.clockwise"), QStringLiteral("Come back and check again"), second, card));
    column->addWidget(card);

    // The task is started on shellTasks(), not on the sheet, so it must not rely on the sheet
    // being alive. It captures only this guarded pointer and skips the check if the store is gone
    // by the time it starts.
    QPointer<AppStore> storePtr(&store);
    m_check = new BCButton(QStringLiteral("Check again"), QStringLiteral("arrow.clockwise"), BCButton::Variant::primary,
                           BCButton::Size::large, true, false, [storePtr] {
                               shellTasks().start([storePtr](CancellationToken) -> QCoro::Task<void> {
                                   if (storePtr)
                                       co_await storePtr->checkForTeam();
                               });
                           });
    m_check->setObjectName(QStringLiteral("onboarding-check-again"));
    column->addWidget(m_check);
    m_message = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, content);
    m_message->setObjectName(QStringLiteral("joinTeam-message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);

    auto* back = new QWidget(content);
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->setSpacing(4);
    backRow->addStretch();
    backRow->addWidget(new BCTextLabel(QStringLiteral("Coaching a team?"), [] { return BC::Typography::subheadline(); },
                                       BC::Colors::muted, back));
    // This button creates no team; it only rejects the sheet, which returns the user to whatever
    // lies behind it.
    m_startTeam = new BCButton(QStringLiteral("Start a new team"), QString(), BCButton::Variant::link,
                               BCButton::Size::medium, false, false, [this] { reject(); });
    backRow->addWidget(m_startTeam);
    backRow->addStretch();
    column->addWidget(back);
    column->addStretch();
    setContent(content);
    resize(480, 520);
    // Has to stay last: apply() dereferences the detail label, the check button and the message
    // label, which exist only from here on. Flushing now fills in the texts before the sheet is
    // first shown.
    m_render.flush();
}

void JoinTeamSheet::apply(const Model& model) {
    m_detail->setText(model.inviteDetail);
    m_check->setPending(model.checking);
    // Without a message the label is hidden and its text emptied, so an old error does not linger
    // in it.
    m_message->setVisible(model.message.has_value());
    m_message->setText(model.message.value_or(QString()));
}

void JoinTeamSheet::done(int result) {
    // A message of this sheet goes with it, unless the phase moved on (sign-in then shows
    // the session text).
    if (m_store.phase() == AppStore::Phase::onboarding)
        m_store.setAuthError(std::nullopt);
    BCSheet::done(result);
}
