/*
 * Builds the account page once, top to bottom, and keeps it in step with the store and the
 * appearance setting through refresh(). Only the team block is rebuilt later, when a key made from
 * the team and membership changes. Navigation leaves through the m_open callback and web addresses
 * through m_openURL. Calendar subscription and sign-out are coroutines that set their state,
 * refresh, wait for the store and check that the page still exists before showing the outcome.
 */
#include "account/ProfileView.h"
#include "design/BCCheckBox.h"
#include "design/BCLink.h"

#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "account/FullWidthRowStyle.h"
#include "account/LanguagePicker.h"
#include "account/RefereeDutySection.h"
#include "account/RefereeLicenceSection.h"
#include "api/APIError.h"
#include "api/contracts/NonBlank.h"
#include "club/guests/GuestTeamsSection.h"
#include "design/BCDivider.h"
#include "design/BCSheet.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "design/views/AvatarView.h"
#include "design/views/DisclosureRow.h"
#include "design/views/TeamContextView.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"

#include <cmath>
#include <QFrame>
#include <QHostAddress>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// ---- Texts -----------------------------------------------------------------------------

QString ProfileText::readable(const QString& code) {
    // Works on a copy, since replace() changes the string in place. "HEAD_COACH" becomes "Head
    // Coach". Empty words are skipped but still joined, so a double underscore leaves two spaces.
    QStringList words = QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString ProfileText::position(const QString& code) {
    // The table is built once and holds the English source texts. Translation happens at each call
    // instead, so the result follows the language then in use. A code that is not listed falls
    // back to readable(): "TEAM_CAPTAIN" would show as "Team Captain".
    static const QHash<QString, QString> names{{QStringLiteral("OUTSIDE"), QStringLiteral("Outside hitter")},
                                               {QStringLiteral("OPPOSITE"), QStringLiteral("Opposite")},
                                               {QStringLiteral("SETTER"), QStringLiteral("Setter")},
                                               {QStringLiteral("MIDDLE"), QStringLiteral("Middle blocker")},
                                               {QStringLiteral("LIBERO"), QStringLiteral("Libero")},
                                               {QStringLiteral("UNIVERSAL"), QStringLiteral("Universal")}};
    const auto found = names.constFind(code);
    return found != names.cend() ? QObject::tr(found->toUtf8().constData()) : readable(code);
}

// Any value other than "dark" and "system" counts as off, even on a dark system.
bool ProfileText::darkModeOn(const QString& preferredAppearance, bool systemIsDark) {
    if (preferredAppearance == u"dark")
        return true;
    if (preferredAppearance == u"system")
        return systemIsDark;
    return false;
}

// ---- View ------------------------------------------------------------------------------

namespace {
// The inset applies to the left edge only, so the line can start level with a row's text and still
// run to the right edge. The widget has no parent until the caller adds it to a layout.
QWidget* profileDivider(int inset) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(inset, 0, 0, 0);
    layout->addWidget(new BCDivider);
    return holder;
}

// The caller creates the value label so that it can keep a pointer to it; the row takes it into
// its layout and sets it to plain text.
QWidget* profileLabelledRow(const QString& label, BCTextLabel* value) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new BCTextLabel(label, [] { return BC::Typography::body(); }, BC::Colors::ink));
    row->addStretch(1);
    value->setTextFormat(Qt::PlainText);
    row->addWidget(value);
    return fullWidthRowStyle(content);
}

// Zero margins and spacing let rows and dividers reach the card's edges. Rows bring their own
// padding, and callers add them through layout().
BCSurface* profileCard() {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return card;
}

// The pointer is taken by value so that the coroutine keeps its own copy across the waits. It is
// checked again between the two loads because the store may go away during the first.
QCoro::Task<void> profileOnAppear(QPointer<AppStore> store) {
    if (!store)
        co_return;
    co_await store->loadOwnRefereeLicences();
    if (!store)
        co_return;
    co_await store->loadOwnRefereeDuties();
}
} // namespace

// Without an account this gives "Team member", unlike PlayerEmailView::displayName(), which gives
// "player" there.
QString ProfileView::displayName(const AppStore& store) {
    const auto boot = store.bootstrap();
    if (!boot)
        return QStringLiteral("Team member");
    if (const auto name = nonBlank(boot->user.name))
        return *name;
    if (const auto email = nonBlank(boot->user.email))
        return *email;
    return QStringLiteral("Team member");
}

// A verified address never prompts. An unverified account prompts when it has no address or when
// one is pending; with an unverified address and nothing pending it does not. Without a bootstrap
// the answer is true.
bool ProfileView::emailPromptCondition(const AppStore& store) {
    const auto boot = store.bootstrap();
    if (!boot)
        return true;
    return !boot->user.emailVerified && (!boot->user.email || boot->user.pendingEmail);
}

// webcals passes for any host, plain webcal only for the local machine; every other scheme, https
// included, is refused. QHostAddress parses literal addresses and resolves no names, which is why
// "localhost" is compared separately.
bool ProfileView::calendarAddressAllowed(const QUrl& address) {
    if (address.scheme() == u"webcals")
        return true;
    const QHostAddress host(address.host());
    return address.scheme() == u"webcal" && (host.isLoopback() || address.host() == u"localhost");
}

// The order in which widgets are added to content() is the order on the page. Texts and states
// that depend on the account are left to the refresh() at the end, which therefore needs all the
// member widgets to exist.
ProfileView::ProfileView(AppStore& store, Open open, QWidget* parent)
    : AccountPage(tr("Account"), parent), m_store(store), m_open(std::move(open)),
      m_openURL([this](QUrl url) { BCLink::open(this, url); }) {
    // 1. Account header.
    m_header = new QWidget;
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 16, 0, 4);
    header->setSpacing(8);
    // Stays empty until refresh() first sees an account and puts the avatar in.
    m_avatarHolder = new QWidget;
    auto* avatarLayout = new QVBoxLayout(m_avatarHolder);
    avatarLayout->setContentsMargins(0, 0, 0, 8);
    header->addWidget(m_avatarHolder, 0, Qt::AlignHCenter);
    m_name = new BCTextLabel({}, [] { return BC::Typography::title2(); }, BC::Colors::ink);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFontAdjustment([](QFont& f) { f.setBold(true); });
    header->addWidget(m_name, 0, Qt::AlignHCenter);
    m_email = new BCTextLabel({}, [] { return BC::Typography::body(); }, BC::Colors::muted);
    m_email->setTextFormat(Qt::PlainText);
    header->addWidget(m_email, 0, Qt::AlignHCenter);
    content()->addWidget(m_header);

    // 2. Team block.
    m_team = new AccountSlot;
    content()->addWidget(m_team);

    // 3. The player page.
    m_playerPageCard = profileCard();
    m_playerPage = new DisclosureButton(
        new DisclosureRow(tr("My player page"), std::nullopt, QStringLiteral("person.crop.rectangle"), false, std::nullopt));
    // The id is read at the click, so it is that of the account then signed in. Without an account
    // or a callback the click does nothing.
    connect(m_playerPage, &QAbstractButton::clicked, this, [this] {
        const auto boot = m_store.bootstrap();
        if (boot && m_open)
            m_open(Link::playerPage, boot->user.id);
    });
    m_playerPageCard->layout()->addWidget(m_playerPage);
    content()->addWidget(m_playerPageCard);

    // 4, 5. Referee licences and duties.
    content()->addWidget(new RefereeLicenceSection(store));
    content()->addWidget(new RefereeDutySection(store));

    // 6. Appearance.
    auto* appearance = profileCard();
    auto* darkMode = new BCCheckBox(tr("Dark Mode"));
    darkMode->setBoxAtTrailingEdge(true);
    m_darkMode = darkMode;
    m_darkMode->setObjectName(QStringLiteral("profile-dark-mode-toggle"));
    // clicked is emitted for the user's action but not for setChecked(). That lets refresh() show
    // a "system" preference as on or off without storing "dark" or "light" in its place.
    connect(m_darkMode, &QCheckBox::clicked, this, [](bool on) {
        // The switch never writes "system" back.
        BCEnvironment::instance().setPreferredAppearance(on ? QStringLiteral("dark") : QStringLiteral("light"));
    });
    appearance->layout()->addWidget(fullWidthRowStyle(m_darkMode));
    appearance->layout()->addWidget(profileDivider(16));
    m_language = new LanguagePicker(store);
    appearance->layout()->addWidget(fullWidthRowStyle(m_language));
    content()->addWidget(new SurfaceSection(tr("Appearance"), {appearance}));

    // 7. Account.
    auto* accountSection = new SurfaceSection(tr("Account"), {});
    m_emailPrompt = new BCButton(tr("Add or confirm email"), {}, BCButton::Variant::secondary, BCButton::Size::medium, true);
    m_emailPrompt->setMinimumHeight(44);
    m_emailPrompt->setAction([this] { m_store.setShowEmailPrompt(true); });
    accountSection->addWidget(m_emailPrompt);
    auto* links = profileCard();
    struct RowSpec {
        QString title;
        std::optional<QString> subtitle;
        QString symbol;
        QString identifier;
        bool destructive;
    };
    // The position in this list selects the action in the switch below. A row inserted or moved
    // here needs the case numbers changed with it, or the rows after it open the wrong thing.
    const QList<RowSpec> rows{
        {tr("Logged-in devices"), std::nullopt, QStringLiteral("iphone"), QString(), false},
        {tr("Add events to Calendar"), tr("Your trainings and matches, kept up to date"), QStringLiteral("calendar.badge.plus"),
         QStringLiteral("calendar-subscription-row"), false},
        {tr("Privacy policy"), std::nullopt, QStringLiteral("hand.raised"), QStringLiteral("privacy-policy-row"), false},
        {tr("Terms of use"), std::nullopt, QStringLiteral("doc.text"), QStringLiteral("terms-of-use-row"), false},
        {tr("Delete account"), std::nullopt, QStringLiteral("person.crop.circle.badge.xmark"), QStringLiteral("delete-account-row"),
         true}};
    for (int i = 0; i < rows.size(); ++i) {
        const RowSpec& spec = rows.at(i);
        // A divider goes before each row but the first, so five rows get four.
        if (i > 0)
            links->layout()->addWidget(profileDivider(62));
        auto* button = new DisclosureButton(new DisclosureRow(spec.title, spec.subtitle, spec.symbol, spec.destructive, std::nullopt));
        // The name set here is what row() searches for. The devices row has an empty one and is
        // reached through m_devicesRow.
        button->setObjectName(spec.identifier);
        links->layout()->addWidget(button);
        switch (i) {
        case 0:
            m_devicesRow = button;
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (m_open)
                    m_open(Link::devices, QString());
            });
            break;
        case 1:
            m_calendarRow = button;
            connect(button, &QAbstractButton::clicked, this, [this] { AccountTasks::start(subscribeToCalendar()); });
            break;
        case 2:
            connect(button, &QAbstractButton::clicked, this, [this] { m_openURL(legalURL(QStringLiteral("privacy"))); });
            break;
        case 3:
            connect(button, &QAbstractButton::clicked, this, [this] { m_openURL(legalURL(QStringLiteral("terms"))); });
            break;
        // Takes the last row, index 4, which deletes the account. A sixth row without its own case
        // would land here too.
        default:
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (m_open)
                    m_open(Link::deleteAccount, QString());
            });
            break;
        }
    }
    accountSection->addWidget(links);
    m_calendarError = new BCTextLabel({}, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_calendarError->setTextFormat(Qt::PlainText);
    accountSection->addWidget(m_calendarError);
    content()->addWidget(accountSection);

    // 8, 9. Signing out.
    m_signOut = new BCButton(tr("Sign out"), {}, BCButton::Variant::danger, BCButton::Size::large, true);
    m_signOut->setMinimumHeight(52);
    // What an open sheet holds is asked about first.
    m_signOut->setAction([this] {
        // The answer may come after the page is gone, hence the guarded pointer in place of a
        // plain this.
        BCSheet::askBeforeLosingChanges(this, [self = QPointer<ProfileView>(this)] {
            if (self)
                AccountTasks::start(self->signOut());
        });
    });
    content()->addWidget(m_signOut);
    m_signOutError = new BCTextLabel({}, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_signOutError->setObjectName(QStringLiteral("sign-out-error"));
    m_signOutError->setTextFormat(Qt::PlainText);
    content()->addWidget(m_signOutError);

    auto* tasks = new BCViewTasks(this);
    QPointer<AppStore> guard(&store);
    // The task's name is the handle by which Refresh restarts it, so the two strings must stay
    // equal.
    tasks->task(QStringLiteral("referees"), [guard](CancellationToken) { return profileOnAppear(guard); });
    // The window's Refresh: the referee licences and duties again.
    BCRefresh::provide(this, [tasks] { tasks->restart(QStringLiteral("referees")); });
    // These signals cover what refresh() reads from the store: account, active team, sign-out in
    // progress and phase. The appearance setting lives in BCEnvironment and is connected
    // separately below.
    AccountWatch::follow(this, store,
                         {&AppStore::bootstrapChanged, &AppStore::activeTeamChanged, &AppStore::signingOutChanged,
                          &AppStore::phaseChanged},
                         [this] { refresh(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::preferredAppearanceChanged, this,
            [this] { AccountWatch::schedule(this, [this] { refresh(); }); });
    refresh();
}

// Gives null when no row has the name, so callers must check the result.
DisclosureButton* ProfileView::row(const QString& identifier) const {
    return findChild<DisclosureButton*>(identifier);
}

void ProfileView::showEvent(QShowEvent* event) {
    AccountPage::showEvent(event);
    refresh();
}

QUrl ProfileView::legalURL(const QString& page) const {
    return AccountWatch::appendingPath(m_store.api().webURL(), page);
}

// Fills the team slot with one of three things: a card for the active team, the guest teams for a
// guest-only account, or the view for having no team.
void ProfileView::rebuildTeamBlock() {
    const auto team = m_store.activeTeam();
    // Cleared first because the labels belong to the card about to be replaced. m_position and
    // m_membership stay null when their rows are not made, and all three do when there is no
    // active team.
    m_role = m_position = m_membership = nullptr;
    if (team) {
        auto* card = profileCard();
        auto* context = new QWidget;
        auto* contextLayout = new QVBoxLayout(context);
        contextLayout->setContentsMargins(16, 4, 16, 4);
        contextLayout->addWidget(new TeamContextView(m_store, true));
        card->layout()->addWidget(context);
        card->layout()->addWidget(profileDivider(16));
        m_role = new BCTextLabel(ProfileText::readable(team->membership.role), [] { return BC::Typography::body(); },
                                 BC::Colors::muted);
        card->layout()->addWidget(profileLabelledRow(tr("Role"), m_role));
        // The position is optional, so its divider is added together with its row; otherwise two
        // lines would stand next to each other.
        if (team->membership.position) {
            card->layout()->addWidget(profileDivider(16));
            m_position = new BCTextLabel(ProfileText::position(*team->membership.position),
                                         [] { return BC::Typography::body(); }, BC::Colors::muted);
            card->layout()->addWidget(profileLabelledRow(tr("Position"), m_position));
        }
        // An active membership is the normal case and gets no row. Any other status is spelled
        // out, "INVITED" for example as "Invited".
        if (team->membership.status != u"ACTIVE") {
            card->layout()->addWidget(profileDivider(16));
            m_membership = new BCTextLabel(ProfileText::readable(team->membership.status),
                                           [] { return BC::Typography::body(); }, BC::Colors::ink);
            card->layout()->addWidget(profileLabelledRow(tr("Membership"), m_membership));
        }
        m_team->set(card);
    } else if (m_store.isGuestOnly()) {
        // The teams whose guests the account is among, each of which it may leave.
        m_team->set(new GuestTeamsSection(m_store));
    } else {
        m_team->set(new NoTeamView);
    }
}

// Safe to repeat at any time: it reads the present state and sets every dependent widget from it.
// Whoever changes a member such as m_calendarErrorText has to call it for the change to show.
void ProfileView::refresh() {
    const auto boot = m_store.bootstrap();
    const auto team = m_store.activeTeam();
    setTitle(m_store.isGuestOnly() ? tr("Profile") : tr("Account"));

    m_header->setVisible(boot.has_value());
    if (boot) {
        const QString name = displayName(m_store);
        m_name->setText(name);
        m_email->setVisible(boot->user.email.has_value());
        m_email->setText(boot->user.email.value_or(QString()));
        // The avatar is created on the first refresh with an account and then updated in place, so
        // repeated refreshes do not add a second one.
        auto* avatar = m_avatarHolder->findChild<AvatarView*>();
        if (!avatar) {
            avatar = new AvatarView(&m_store, name, boot->user.image, boot->user.id, true, 104);
            m_avatarHolder->layout()->addWidget(avatar);
        } else {
            avatar->setPerson(name, boot->user.image, boot->user.id);
        }
    }

    // The team block follows the active team and the kind of account.
    QString key = team ? QStringLiteral("team:") + team->id + team->membership.role + team->membership.status +
                             team->membership.position.value_or(QString())
                       : (m_store.isGuestOnly() ? QStringLiteral("guest") : QStringLiteral("none"));
    // The key joins the team's id, role, status and position, so a role change from "PLAYER" to
    // "COACH" rebuilds the block while an unrelated store change leaves it standing. Another
    // membership value shown in the card must also go into the key, or its row would keep the old
    // text. The test for a missing widget covers an empty slot.
    if (key != m_teamKey || !m_team->widget()) {
        m_teamKey = key;
        rebuildTeamBlock();
    }
    // The page needs an account, an active team and an active membership in it. With any other
    // status the team card still shows, but this row does not.
    m_playerPageCard->setVisible(boot && team && team->membership.status == u"ACTIVE");

    const auto& env = BCEnvironment::instance();
    m_darkMode->setChecked(ProfileText::darkModeOn(env.preferredAppearance(), env.systemColorScheme() == BCColorScheme::dark));
    m_emailPrompt->setVisible(emailPromptCondition(m_store));
    m_calendarRow->setEnabled(!m_subscribingToCalendar);
    m_calendarError->setVisible(m_calendarErrorText.has_value());
    m_calendarError->setText(m_calendarErrorText ? tr("Calendar not added. ") + *m_calendarErrorText : QString());

    // The store owns this flag, so the button also shows a sign-out that was started elsewhere.
    const bool signingOut = m_store.signingOut();
    m_signOut->setTitle(signingOut ? tr("Signing out…") : tr("Sign out"));
    m_signOut->setPending(signingOut);
    m_signOut->setEnabled(!signingOut);
    m_signOutError->setVisible(m_signOutErrorText.has_value());
    m_signOutError->setText(m_signOutErrorText.value_or(QString()));
}

// m_subscribingToCalendar is set before the wait and disables the row through refresh(), so a
// second click or a direct call cannot start another request.
QCoro::Task<void> ProfileView::subscribeToCalendar() {
    if (m_subscribingToCalendar)
        co_return;
    QPointer<ProfileView> self(this);
    QPointer<AppStore> store(&m_store);
    m_subscribingToCalendar = true;
    m_calendarErrorText.reset();
    refresh();
    std::optional<QUrl> address;
    std::exception_ptr failure;
    try {
        const QUrl fetched = co_await store->api().calendarFeedURL();
        // A feed address from the server is handed on only when it is secure.
        if (!calendarAddressAllowed(fetched))
            throw APIError::invalidResponse();
        // Reached only when the address passed the check. A refused one throws into the catch
        // block below, like a failed request, so exactly one of address and failure is set
        // afterwards.
        address = fetched;
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before any use of a member, since the page may have been destroyed during the wait.
    if (!self)
        co_return;
    if (address)
        m_openURL(*address);
    else if (failure)
        m_calendarErrorText = AccountWatch::failureText(failure);
    // Reset on both outcomes, so the row can be used again after an error. The refresh() that
    // follows enables it and shows or hides the message.
    m_subscribingToCalendar = false;
    refresh();
}

// The store's flag, not one of the page, keeps a second sign-out from starting. An earlier error
// is removed before the wait so that it does not stand beside the new attempt.
QCoro::Task<void> ProfileView::signOut() {
    if (m_store.signingOut())
        co_return;
    QPointer<ProfileView> self(this);
    QPointer<AppStore> store(&m_store);
    m_signOutErrorText.reset();
    refresh();
    co_await store->signOut();
    if (!self || !store)
        co_return;
    // A phase that is still ready after the wait means the account has not been left, and only
    // then is the store's authError taken over. In any other phase the message stays empty.
    if (store->phase() == AppStore::Phase::ready)
        m_signOutErrorText = store->authError();
    refresh();
}
