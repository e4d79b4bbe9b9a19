#include "account/DevicesView.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefresh.h"

#include "account/AccountTasks.h"
#include "design/BCDivider.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

// ---- Texts -----------------------------------------------------------------------------

QString DeviceText::readableStatus(const QString& status) {
    QStringList words = QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString DeviceText::relative(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60 && seconds > -60)
        return QObject::tr("now");
    if (seconds < 0)
        return QObject::tr("in the future");
    const auto unit = [](qint64 n, const char* one, const char* many) {
        return n == 1 ? QObject::tr(one) : QObject::tr(many).arg(n);
    };
    if (seconds < 3600)
        return unit(seconds / 60, "1 minute ago", "%1 minutes ago");
    if (seconds < 86400)
        return unit(seconds / 3600, "1 hour ago", "%1 hours ago");
    const qint64 days = date.date().daysTo(now.date());
    if (days <= 1)
        return QObject::tr("yesterday");
    if (days < 7)
        return QObject::tr("%1 days ago").arg(days);
    if (days < 30)
        return days < 14 ? QObject::tr("last week") : QObject::tr("%1 weeks ago").arg(days / 7);
    if (days < 365)
        return days < 60 ? QObject::tr("last month") : QObject::tr("%1 months ago").arg(days / 30);
    return days < 730 ? QObject::tr("last year") : QObject::tr("%1 years ago").arg(days / 365);
}

// ---- Row -------------------------------------------------------------------------------

namespace {
class DeviceBadge : public QWidget {
public:
    explicit DeviceBadge(QWidget* parent = nullptr) : QWidget(parent) {
        m_label = new BCTextLabel(QObject::tr("This device"), [] { return BC::Typography::caption(); }, BC::Colors::success);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(8, 4, 8, 4);
        l->addWidget(m_label);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    }
    BCTextLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(BC::Colors::success.resolve(BCEnvironment::instance().colorScheme(this)), 1));
        p.drawPath(BC::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6));
    }

private:
    BCTextLabel* m_label;
};
} // namespace

QString DeviceRow::symbolName(const DeviceSession& session, bool isCurrent) {
    // This computer's own session is a computer, whatever name it signed in with.
    if (isCurrent)
        return QStringLiteral("laptopcomputer");
    const QString name = session.displayName();
    if (name == u"Mac")
        return QStringLiteral("laptopcomputer");
    if (name == u"iPad")
        return QStringLiteral("ipad");
    if (name == u"iPhone")
        return QStringLiteral("iphone");
    // What a desktop of this program calls itself: the device of its user agent, the name
    // it gives when the host has none, and the development backend's.
    if (name == u"Desktop" || name == u"Linux computer" || name == u"Linux desktop")
        return QStringLiteral("laptopcomputer");
    if (session.platform == u"WEB")
        return QStringLiteral("globe");
    if (session.platform == u"ANDROID")
        return QStringLiteral("smartphone");
    // A desktop named after its host is known by its platform.
    if (session.platform == u"DESKTOP" || session.platform == u"LINUX")
        return QStringLiteral("laptopcomputer");
    return QStringLiteral("iphone");
}

DeviceRow::DeviceRow(const DeviceSession& session, bool isCurrent, const QDateTime& now, QWidget* parent)
    : QWidget(parent) {
    const bool accessibilitySize = BCEnvironment::instance().isAccessibilitySize();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    auto* icon = new BCSymbolLabel(symbolName(session, isCurrent), [] { return BC::Typography::title1(); }, BC::Colors::muted);
    icon->setSlot(QSizeF(32, 0));
    BCAccessible::setHidden(icon);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* details = new QBoxLayout(accessibilitySize ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    details->setSpacing(accessibilitySize ? 8 : 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new BCTextLabel(session.displayName(), [] { return BC::Typography::headline(); }, BC::Colors::ink);
    texts->addWidget(m_name);
    const QString lastActive = isCurrent ? tr("Active now") : tr("Last active %1").arg(DeviceText::relative(session.lastSeenAt, now));
    m_lastActive = new BCTextLabel(lastActive, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    texts->addWidget(m_lastActive);
    QStringList spoken{session.displayName(), lastActive};
    if (!isCurrent && session.status != u"ACTIVE") {
        m_status = new BCTextLabel(DeviceText::readableStatus(session.status), [] { return BC::Typography::caption(); },
                                   BC::Colors::muted);
        texts->addWidget(m_status);
        spoken << m_status->text();
    }
    details->addLayout(texts, accessibilitySize ? 0 : 1);
    if (isCurrent) {
        auto* badge = new DeviceBadge;
        m_badge = badge;
        if (!accessibilitySize)
            details->addStretch(0);
        details->addWidget(badge, 0, accessibilitySize ? Qt::AlignLeading : Qt::AlignVCenter);
        spoken << badge->label()->text();
    }
    row->addLayout(details, 1);
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// ---- Screen ----------------------------------------------------------------------------

DevicesView::DevicesView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now([] { return QDateTime::currentDateTime(); }), m_tasks(new BCViewTasks(this)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setWindowTitle(title());
    setProperty("navigationTitle", title());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    m_content = new ScreenContent(24, 600, false);
    outer->addWidget(m_content);

    m_progress = new BCProgressBar(tr("Loading devices…"), std::nullopt);
    m_content->addWidget(m_progress);
    m_recoverySlot = new QWidget;
    m_recoveryLayout = new QVBoxLayout(m_recoverySlot);
    m_recoveryLayout->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(m_recoverySlot);

    m_list = new QWidget;
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    auto* cardsHost = new QWidget;
    m_cards = new QVBoxLayout(cardsHost);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    listLayout->addWidget(cardsHost);
    m_empty = new BCTextLabel(tr("No signed-in devices found."), [] { return BC::Typography::body(); }, BC::Colors::muted);
    listLayout->addWidget(m_empty);
    m_footnote = new BCTextLabel(
        tr("Revoking access signs out that device. To sign out this computer, use Sign out under Account."),
        [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    listLayout->addWidget(m_footnote);
    m_content->addWidget(m_list);

    for (auto signal : {&AppStore::sessionsChanged, &AppStore::sessionsLoadedChanged, &AppStore::sessionsLoadingChanged,
                        &AppStore::sessionsErrorChanged, &AppStore::currentSessionIDChanged, &AppStore::revokingChanged})
        connect(&store, signal, this, &DevicesView::scheduleRefresh);

    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadSessions(); });
    BCRefresh::provide(this, [s] { AccountTasks::start(s->loadSessions()); });
    refresh();
}

DevicesView::~DevicesView() = default;

QString DevicesView::title() const {
    return tr("Logged-in devices");
}

void DevicesView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

QList<QWidget*> DevicesView::cards() const {
    QList<QWidget*> cards;
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget* w = m_cards->itemAt(i)->widget())
            cards.append(w);
    return cards;
}

DeviceRow* DevicesView::row(const QString& sessionID) const {
    QWidget* card = m_cardByID.value(sessionID);
    return card ? card->findChild<DeviceRow*>() : nullptr;
}

BCButton* DevicesView::revokeButton(const QString& sessionID) const {
    QWidget* card = m_cardByID.value(sessionID);
    return card ? card->findChild<BCButton*>() : nullptr;
}

void DevicesView::refresh() {
    const QList<DeviceSession> sessions = m_store.sessions();
    const std::optional<QString> error = m_store.sessionsError();
    const std::optional<QString> current = m_store.currentSessionID();
    const QSet<QString> revoking = m_store.revoking();

    m_progress->setVisible(m_store.sessionsLoading() && !m_store.sessionsLoaded());

    if (error != m_recoveryMessage) {
        m_recoveryMessage = error;
        if (m_recovery)
            m_recovery->deleteLater();
        m_recovery = nullptr;
        if (error) {
            AppStore* s = &m_store;
            m_recovery = new RecoveryView(tr("Devices need attention"), *error,
                                          [s]() -> QCoro::Task<void> { co_await s->loadSessions(); });
            m_recoveryLayout->addWidget(m_recovery);
        }
    }
    m_recoverySlot->setVisible(error.has_value());

    // Cards are rebuilt from the store's list, in its order.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_cardByID.clear();
    const QDateTime now = m_now();
    for (const DeviceSession& session : sessions) {
        const bool isCurrent = current && *current == session.id;
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new DeviceRow(session, isCurrent, now));
        if (!isCurrent && session.status == u"ACTIVE") {
            column->addWidget(new BCDivider(nullptr, 64));
            const bool busy = revoking.contains(session.id);
            auto* button = new BCButton(busy ? tr("Revoking access…") : tr("Revoke access"), {},
                                        BCButton::Variant::ghost, BCButton::Size::medium, false, busy);
            button->setMinimumHeight(48);
            button->setEnabled(!busy);
            button->setAccessibleName(tr("Revoke access to %1").arg(session.displayName()));
            button->setAction([this, session] { confirmRevoke(session); });
            auto* buttonRow = new QHBoxLayout;
            buttonRow->setContentsMargins(64, 0, 16, 0);
            buttonRow->addWidget(button, 0, Qt::AlignLeading);
            buttonRow->addStretch(1);
            column->addLayout(buttonRow);
        }
        m_cards->addWidget(card);
        m_cardByID.insert(session.id, card);
    }
    m_empty->setVisible(m_store.sessionsLoaded() && sessions.isEmpty() && !error);
}

void DevicesView::confirmRevoke(const DeviceSession& session) {
    m_selected = session;
    const QString name = m_selected ? m_selected->displayName() : tr("this device");
    AppStore* s = &m_store;
    QPointer<DevicesView> self(this);
    m_alert = BCAlert::make(this, tr("Revoke access to %1?").arg(name), tr("This device will need to sign in again."),
                            {BCAlert::Button{tr("Cancel"), BCAlert::Role::cancel,
                                             [self] {
                                                 if (self)
                                                     self->m_selected.reset();
                                             }},
                             BCAlert::Button{tr("Revoke access"), BCAlert::Role::destructive, [self, s, session] {
                                                 AccountTasks::start(s->revokeSession(session));
                                                 if (self)
                                                     self->m_selected.reset();
                                             }}});
    m_alert->open();
}
