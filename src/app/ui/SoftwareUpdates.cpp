/*
 * Carries the updater's readiness to the menu item: the updater signals a change, the shared
 * object stores it and passes it on, and the action follows.
 */
#include "app/ui/SoftwareUpdates.h"
#include "design/BCLink.h"

#include <QAction>

FeedPageUpdater::FeedPageUpdater(QUrl feed, QObject* parent) : SoftwareUpdater(parent), m_feed(std::move(feed)) {}

void FeedPageUpdater::start() {
    if (m_started)
        return;
    // Set before the signal, because `canCheckForUpdates` reads it.
    m_started = true;
    emit canCheckForUpdatesChanged(canCheckForUpdates());
}

void FeedPageUpdater::checkForUpdates() {
    if (canCheckForUpdates())
        BCLink::open(nullptr, m_feed);
}

SoftwareUpdates::SoftwareUpdates(std::unique_ptr<SoftwareUpdater> updater, const QString& feed,
                                 const QString& publicKey, QObject* parent)
    : QObject(parent), m_updater(std::move(updater)) {
    // Reading the state and connecting come before `start`, which may signal at once; a later
    // connection would miss that change.
    m_canCheck = m_updater->canCheckForUpdates();
    connect(m_updater.get(), &SoftwareUpdater::canCheckForUpdatesChanged, this, [this](bool canCheck) {
        // An updater may signal an unchanged value, as the feed updater does when its address is
        // not https.
        if (canCheck == m_canCheck)
            return;
        m_canCheck = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    });
    if (!feed.isEmpty() && !publicKey.isEmpty()) {
        m_started = true;
        m_updater->start();
    }
}

QAction* SoftwareUpdates::makeCheckAction(QObject* parent) {
    auto* action = new QAction(QStringLiteral("Check for Updates…"), parent);
    action->setObjectName(QStringLiteral("checkForUpdates"));
    action->setMenuRole(QAction::ApplicationSpecificRole);
    // The signal reports only changes, so the current state is set first.
    action->setEnabled(m_canCheck);
    connect(this, &SoftwareUpdates::canCheckForUpdatesChanged, action, &QAction::setEnabled);
    connect(action, &QAction::triggered, this, [this] { m_updater->checkForUpdates(); });
    return action;
}
