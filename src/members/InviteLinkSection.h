#pragma once
// An unclaimed player's one-use invite link on the member page: create it, share it while
// its token is held, replace or revoke it; a failure shows "Invitation not updated" with a
// retry of the last action.
#include "design/BCRender.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class QMessageBox;
class QVBoxLayout;
struct TeamMember;

class InviteLinkSection : public QWidget {
    Q_OBJECT
public:
    enum class State { none, ready, active };
    struct Model {
        bool found = false;
        State state = State::none;
        QDateTime expiresAt;
        bool pendingEmail = false;
        std::optional<QUrl> url;
        QString teamName;
        bool writing = false;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };
    static State stateOf(const TeamMember& member, const QDateTime& now);
    // The web origin, then "claim", then the token, each one path component.
    static QUrl claimURL(const QUrl& webOrigin, const QString& token);
    static Model compute(const AppStore& store, const QString& memberID, bool writing, const std::optional<QString>& error);

    InviteLinkSection(AppStore& store, QString memberID, QWidget* parent = nullptr);

    void createLink();
    void revokeLink();
    void retry();
    // The confirmation of a replace (true) or a revoke (false).
    void confirm(bool replace);
    QMessageBox* presentedAlert() const { return m_alert; }

private:
    void apply(const Model& model);
    static QCoro::Task<void> runWrite(QPointer<InviteLinkSection> self, AppStore* store, QString memberID, bool revoke);

    AppStore& m_store;
    QString m_memberID;
    QProperty<bool> m_writing{false};
    QProperty<std::optional<QString>> m_error;
    bool m_retryRevoke = false;
    QVBoxLayout* m_stack = nullptr;
    QPointer<QMessageBox> m_alert;
    std::optional<Model> m_built;
    BCRender<Model> m_render;
};
