/*
 * Combines the device's notification permission with the account's per-kind switches on one page.
 * A load task reads both into the store, and the store's signals run refresh(), which picks the
 * permission card's wording, the error box and the state of each switch. A click on a switch goes
 * straight to the store, and the box then follows what the store reports. The switch rows are
 * rebuilt only when the list of available kinds changes.
 */
#include "account/NotificationSettingsView.h"

#include "design/BCCheckBox.h"
#include "design/BCFocusReturn.h"
#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "account/FullWidthRowStyle.h"
#include "design/BCDivider.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// The three reads run one after another, permission first. The store can be destroyed while any of
// them is suspended, so the pointer is checked again after each wait.
QCoro::Task<void> notificationSettingsOnOpen(QPointer<AppStore> store) {
    if (!store)
        co_return;
    co_await store->refreshNotificationAuthorization();
    if (!store)
        co_return;
    co_await store->loadNotificationPreferences();
    if (!store)
        co_return;
    co_await store->loadOwnRefereeLicences();
}

// The desktop's own notification settings, where a settings program for them is installed;
// none otherwise. Started with an argument list.
std::function<void()> notificationSettingsOpenDesktop() {
    // findExecutable searches the PATH and gives an empty string when the program is absent. The
    // empty function returned then is what refresh() tests to choose the text and hide the button.
    const QString control = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (control.isEmpty())
        return {};
    // A detached process keeps running after this application quits.
    return [control] { (void)QProcess::startDetached(control, {QStringLiteral("notifications")}); };
}

QWidget* notificationSettingsDivider(int inset) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(inset, 0, 0, 0);
    layout->addWidget(new BCDivider);
    return holder;
}
} // namespace

// m_openSettings is set before the body runs because the refresh() at the end already reads it.
NotificationSettingsView::NotificationSettingsView(AppStore& store, QWidget* parent)
    : AccountPage(tr("Notifications"), parent), m_store(store), m_openSettings(notificationSettingsOpenDesktop()) {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->setSpacing(12);
    auto* label = new QHBoxLayout;
    label->setSpacing(8);
    label->addWidget(new BCSymbolLabel(QStringLiteral("bell.badge"), [] { return BC::Typography::headline(); },
                                       BC::Colors::accent),
                     0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_permissionTitle = new BCTextLabel({}, [] { return BC::Typography::headline(); }, BC::Colors::ink);
    m_permissionMessage = new BCTextLabel({}, [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    m_permissionMessage->setWordWrap(true);
    texts->addWidget(m_permissionTitle);
    texts->addWidget(m_permissionMessage);
    label->addLayout(texts, 1);
    cardLayout->addLayout(label);
    m_permissionButton = new BCButton({}, {}, BCButton::Variant::primary, BCButton::Size::medium, true);
    m_permissionButton->setObjectName(QStringLiteral("notification-permission-action"));
    // One button serves both states, and the choice is made at the press from the authorization
    // last shown: denied opens the desktop settings, anything else asks for permission.
    m_permissionButton->setAction([this] {
        if (m_shownAuthorization == NotificationAuthorization::denied) {
            if (m_openSettings)
                m_openSettings();
        } else {
            AccountTasks::start(turnOn());
        }
    });
    cardLayout->addWidget(m_permissionButton);
    m_permissionCard = card;
    m_permissionCard->setVisible(false);
    content()->addWidget(m_permissionCard);

    m_error = new AccountSlot;
    content()->addWidget(m_error);

    m_section = new QWidget;
    auto* sectionLayout = new QVBoxLayout(m_section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(12);
    m_list = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    sectionLayout->addWidget(new SurfaceSection(tr("Notify me about"), {m_list}));
    m_footnote = new BCTextLabel(tr("These apply to every phone you’re signed in on."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    sectionLayout->addWidget(m_footnote);
    content()->addWidget(m_section);
    m_progress = new BCProgressBar(tr("Loading settings…"), std::nullopt);
    content()->addWidget(m_progress);

    m_tasks = new BCViewTasks(this);
    QPointer<AppStore> guard(&store);
    // The task's name is what the window's Refresh uses to restart the same load.
    m_tasks->task(QStringLiteral("load"), [guard](CancellationToken) { return notificationSettingsOnOpen(guard); });
    // The window's Refresh: the permission and the account's preferences as they stand now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    AccountWatch::follow(this, store,
                         {&AppStore::notificationAuthorizationChanged, &AppStore::notificationPreferencesChanged,
                          &AppStore::notificationPreferencesErrorChanged, &AppStore::notificationPreferenceWritesChanged,
                          &AppStore::ownRefereeLicencesChanged, &AppStore::bootstrapChanged},
                         [this] { refresh(); });
    // Fills the page from what the store holds now, without waiting for the first signal.
    refresh();
}

// The denied text and the button's visibility depend on this function, so the card is brought up
// to date at once.
void NotificationSettingsView::setOpenSettings(std::function<void()> open) {
    m_openSettings = std::move(open);
    refresh();
}

RecoveryView* NotificationSettingsView::errorBox() const {
    return qobject_cast<RecoveryView*>(m_error->widget());
}

// Asks the system for permission, then has the store read the result. The local shared pointer
// keeps the permission object alive during the wait, and after it only locals are used, so the
// coroutine does not touch this view once it has been suspended.
QCoro::Task<void> NotificationSettingsView::turnOn() {
    QPointer<AppStore> store(&m_store);
    std::shared_ptr<NotificationPermission> permission = m_store.notificationPermission();
    if (permission) {
        // Granted or not, the card follows the permission read afterwards.
        try {
            // A failed request is swallowed on purpose of the read below, which runs either way
            // and decides what the card shows.
            co_await permission->requestAuthorization(NotificationPermission::alertSoundBadge);
        } catch (...) {
        }
    }
    if (store)
        co_await store->refreshNotificationAuthorization();
}

void NotificationSettingsView::rebuildToggles() {
    auto* layout = static_cast<QVBoxLayout*>(m_list->layout());
    // Deleting a layout item does not delete its widget, so both are deleted, the widget first
    // because the item is what leads to it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Both tables hold plain pointers to the widgets just deleted and must be emptied before
    // anything looks a kind up.
    m_toggles.clear();
    m_dividers.clear();
    QPointer<AppStore> guard(&m_store);
    for (NotificationKind kind : m_shownKinds) {
        // The first row gets no divider, so three kinds give two, each stored under the kind of
        // the row below it.
        if (!m_toggles.isEmpty()) {
            QWidget* divider = notificationSettingsDivider(16);
            m_dividers.insert(kind, divider);
            layout->addWidget(divider);
        }
        // The kind's title and what it is about, the box at the row's trailing edge.
        auto* toggle = new BCCheckBox(notificationTitle(kind));
        toggle->setDetail(notificationDetail(kind));
        toggle->setBoxAtTrailingEdge(true);
        toggle->setObjectName(QStringLiteral("notification-toggle-") + notificationKindID(kind));
        // clicked reports the user's clicks and not setChecked, so refresh() can set the boxes
        // without writing the preferences back to the store.
        connect(toggle, &QCheckBox::clicked, this, [guard, kind](bool on) {
            AccountTasks::start([](QPointer<AppStore> s, NotificationKind k, bool enabled) -> QCoro::Task<void> {
                if (s)
                    co_await s->setNotificationPreference(k, enabled);
            }(guard, kind, on));
        });
        m_toggles.insert(kind, toggle);
        layout->addWidget(fullWidthRowStyle(toggle));
    }
}

void NotificationSettingsView::refresh() {
    const auto authorization = m_store.notificationAuthorization();
    m_shownAuthorization = authorization;
    const bool undecided = authorization == NotificationAuthorization::notDetermined;
    const bool denied = authorization == NotificationAuthorization::denied;
    // The card is there only when the user can act on the permission; any other state hides it.
    m_permissionCard->setVisible(undecided || denied);
    if (undecided) {
        m_permissionTitle->setText(tr("Get reminders on this computer"));
        m_permissionMessage->setText(tr("Allow notifications so you never miss a training, a cancellation or your match plan."));
        m_permissionButton->setTitle(tr("Turn on notifications"));
    } else if (denied) {
        m_permissionTitle->setText(tr("Notifications are off for Brindlecot"));
        // On this computer "off" means no notification service answered; without a settings
        // program the card says what to check instead of offering a button that opens nothing.
        m_permissionMessage->setText(
            m_openSettings ? tr("Turn them on in Settings to get reminders and news from your team.")
                           : tr("No notification service is running on this computer. Check that your desktop’s "
                                "notification service is installed and started, then come back to Brindlecot."));
        m_permissionButton->setTitle(tr("Open Settings"));
    }
    // An undecided permission always offers the button. A denied one offers it only when there is
    // a settings program to open.
    m_permissionButton->setVisible(!denied || m_openSettings);

    const auto error = m_store.notificationPreferencesError();
    // The box is replaced only when the text changes, so unrelated signals do not rebuild it under
    // the user's hand.
    if (error != m_shownError) {
        m_shownError = error;
        QPointer<AppStore> guard(&m_store);
        m_error->set(error ? new RecoveryView(tr("Settings need attention"), *error, [guard]() -> QCoro::Task<void> {
            if (guard)
                co_await guard->loadNotificationPreferences();
        })
                           : nullptr);
    }

    const auto preferences = m_store.notificationPreferences();
    m_section->setVisible(preferences.has_value());
    // During the first load there are neither preferences nor an error, so only the progress
    // shows. A failure replaces it with the error box. If preferences are present and a later
    // error arrives, switches and error box show together.
    m_progress->setVisible(!preferences && !error);
    const QList<NotificationKind> kinds = m_store.availableNotificationKinds();
    // Keeping the rows while the kinds are the same preserves the keyboard focus. The test for no
    // toggles covers a page whose rows have not been built yet.
    if (kinds != m_shownKinds || m_toggles.isEmpty()) {
        m_shownKinds = kinds;
        rebuildToggles();
    }
    const auto writes = m_store.notificationPreferenceWrites();
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it) {
        // The store's value wins over the click, so a change it did not take over is undone at the
        // next refresh. Without preferences the boxes count as on, but their section is hidden
        // then.
        it.value()->setChecked(!preferences || preferences->isEnabled(it.key()));
        // Only the kind being written is locked: with a write for one of four kinds, the other
        // three stay usable.
        BCFocusReturn::setEnabledKeepingKeyboard(it.value(), !writes.contains(it.key()));
    }
}
