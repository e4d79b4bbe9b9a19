#pragma once
// Shown when the account could not be loaded: what went wrong, a retry, a sign-out, and an
// entry for each event whose local recordings this device may still open.
#include "design/BCRender.h"
#include "video/LocalVideoGrant.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;

class RecoveryScreen : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QString description;
        bool retryEnabled = true;
        bool operator==(const Model&) const = default;
    };
    using GrantAction = std::function<void(const LocalVideoGrant&)>;

    RecoveryScreen(AppStore& store, GrantAction openVideo, GrantAction openScouting, QWidget* parent = nullptr);

    static Model compute(const AppStore& store);
    // The offline entries: none unless recovering with stored session tokens; else the
    // fresh grants of the session account, newest first.
    static QCoro::Task<QList<LocalVideoGrant>> offlineGrants(AppStore* store);
    // Whether scouts of the grant's event are kept on this device (a listing that fails
    // counts as none).
    static bool hasLocalScouts(const AppStore& store, const LocalVideoGrant& grant);

    BCButton* retryButton() const { return m_retry; }
    BCButton* signOutButton() const { return m_signOut; }
    QList<BCButton*> offlineEntries() const { return m_entries; }

signals:
    void entriesChanged();

private:
    void apply(const Model& model);
    void showGrants(const QList<LocalVideoGrant>& grants);

    AppStore& m_store;
    GrantAction m_openVideo;
    GrantAction m_openScouting;
    BCTextLabel* m_description;
    BCButton* m_retry;
    BCButton* m_signOut;
    QVBoxLayout* m_actions;
    QList<BCButton*> m_entries;
    BCViewTasks* m_tasks;
    BCRender<Model> m_render;
};
