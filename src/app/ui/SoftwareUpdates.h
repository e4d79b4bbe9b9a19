#pragma once
// Software updates: one shared object decides at launch whether the updater runs at all
// (only with both an update feed and a signing key configured), mirrors whether a check
// can start now, and backs the "Check for Updates…" menu item.
#include <QObject>
#include <QProperty>
#include <QString>
#include <QUrl>
#include <memory>

class QAction;

// The update framework's seam.
class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool canCheckForUpdates() const = 0;
    virtual void start() = 0;
    virtual void checkForUpdates() = 0;

signals:
    void canCheckForUpdatesChanged(bool canCheck);
};

// The desktop form: installed packages update through the system's package manager, so
// a check only opens the configured release feed in the browser (an https address); it
// never downloads or runs anything itself.
class FeedPageUpdater : public SoftwareUpdater {
    Q_OBJECT
public:
    explicit FeedPageUpdater(QUrl feed, QObject* parent = nullptr);
    bool canCheckForUpdates() const override { return m_started && m_feed.scheme() == u"https"; }
    void start() override;
    void checkForUpdates() override;

private:
    QUrl m_feed;
    bool m_started = false;
};

class SoftwareUpdates : public QObject {
    Q_OBJECT
public:
    // Starts `updater` once when both texts are non-empty (no other test).
    SoftwareUpdates(std::unique_ptr<SoftwareUpdater> updater, const QString& feed, const QString& publicKey,
                    QObject* parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheck; }
    bool isStarted() const { return m_started; }
    SoftwareUpdater& updater() const { return *m_updater; }

    // The "Check for Updates…" menu item, enabled exactly while a check can start.
    QAction* makeCheckAction(QObject* parent);

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    std::unique_ptr<SoftwareUpdater> m_updater;
    bool m_canCheck = false;
    bool m_started = false;
};
