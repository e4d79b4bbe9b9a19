/*
 * Lays out the names of a player profile above a single confirm button and runs the action its
 * owner supplied. The names are fixed at construction, while setForGuest() and setConfirming()
 * change the text and the button later. The card does not decide when confirming starts or ends;
 * its owner reports that through setConfirming().
 */
#include "account/PlayerConfirmationCard.h"

#include "account/AccountTasks.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"

#include <QVBoxLayout>

namespace {
// Names come from outside the card, so plain text is forced; otherwise a name containing markup
// could be rendered as rich text.
BCTextLabel* confirmationCardLine(const QString& text, BCTextLabel::FontFunction font, BCColor color) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

PlayerConfirmationCard::PlayerConfirmationCard(std::optional<QString> playerName, std::optional<QString> teamName,
                                               std::optional<QString> organizationName, QStringList otherTeamNames,
                                               bool confirming, Confirm confirm, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent), m_confirm(std::move(confirm)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_title = confirmationCardLine(tr("Join as %1").arg(playerName.value_or(QStringLiteral("this player"))),
                                   [] { return BC::Typography::title2(); }, BC::Colors::ink);
    m_title->setFontAdjustment([](QFont& font) { font.setBold(true); });
    layout->addWidget(m_title);
    m_team = confirmationCardLine(teamName.value_or(QStringLiteral("Your team")), [] { return BC::Typography::title3(); },
                                  BC::Colors::ink);
    layout->addWidget(m_team);
    // A club named as its team is said once.
    const auto sameName = [](const QString& a, const std::optional<QString>& b) {
        // Spaces at the ends and letter case do not count, so "FC Nord " and "fc nord" are the
        // same name. Without a team name nothing matches and the organization is shown.
        return b && a.trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (organizationName && !sameName(*organizationName, teamName)) {
        m_organization = confirmationCardLine(*organizationName, [] { return BC::Typography::body(); }, BC::Colors::muted);
        layout->addWidget(m_organization);
    }
    for (const QString& name : otherTeamNames) {
        auto* line = confirmationCardLine(name, [] { return BC::Typography::body(); }, BC::Colors::muted);
        m_others.append(line);
        layout->addWidget(line);
    }
    m_message = confirmationCardLine({}, [] { return BC::Typography::body(); }, BC::Colors::muted);
    layout->addWidget(m_message);
    // Fills the message created empty above; the wording for an existing member is the default.
    setForGuest(false);
    m_button = new BCButton(tr("That’s me"), {}, BCButton::Variant::primary, BCButton::Size::medium, true);
    m_button->setMinimumHeight(50);
    m_button->setAction([this] { press(); });
    layout->addWidget(m_button);
    // Must come after the button is created, since it sets the button's title, pending look and
    // enabled state.
    setConfirming(confirming);
}

void PlayerConfirmationCard::setForGuest(bool guest) {
    m_message->setText(guest ? tr("Confirm this is you. You’ll sign in as a guest of this team and keep the trainings "
                                  "and points you have here.")
                             : tr("Confirm this is you. You’ll get access to your existing player profile and team "
                                  "history."));
}

// The flag is kept besides disabling the button because press() checks it too.
void PlayerConfirmationCard::setConfirming(bool confirming) {
    m_confirming = confirming;
    m_button->setTitle(confirming ? tr("Joining your team…") : tr("That’s me"));
    m_button->setPending(confirming);
    m_button->setEnabled(!confirming);
}

void PlayerConfirmationCard::press() {
    // A press does nothing while a confirmation is running or when the owner gave no action.
    if (m_confirming || !m_confirm)
        return;
    // The caller's action runs to its end even when this card is replaced meanwhile.
    Confirm confirm = m_confirm;
    // The action is moved into the coroutine's own parameter and lives there until the wait ends.
    // If the action is itself a coroutine lambda, its captures belong to that function object and
    // have to last as long as it runs.
    AccountTasks::start([](Confirm action) -> QCoro::Task<void> { co_await action(); }(std::move(confirm)));
}
