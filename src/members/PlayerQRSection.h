#pragma once
// The coach's Player QR of one player: for an unclaimed player a QR shown in person or a
// single-use player link to share; for a joined player without a confirmed e-mail the
// reset of the player's access. The state follows a one-second tick of the store's clock.
#include "design/BCRender.h"
#include "records/PlayerQR.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QProperty>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class QMessageBox;
class QTimer;
class QVBoxLayout;
struct TeamMember;

class PlayerQRSection : public QWidget {
    Q_OBJECT
public:
    enum class State { none, link, qr, statusLink, statusQR, reset };
    struct Model {
        bool found = false;
        State state = State::none;
        QString name;
        QString teamName;
        std::optional<QUrl> url;
        QDateTime expiresAt;
        bool disabled = false;
        bool writing = false;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };
    static State stateOf(const TeamMember& member, const QDateTime& now);
    static Model compute(const AppStore& store, const QString& memberID, const QDateTime& now, bool writing,
                         const std::optional<QString>& error);
    // The confirmation's title, message and button for an action; `isLink` picks the
    // wording of a revocation.
    struct Confirmation {
        QString title, message, button;
    };
    static Confirmation confirmation(PlayerQRAction action, bool isLink);

    PlayerQRSection(AppStore& store, QString memberID, QWidget* parent = nullptr);

    // Reads the store's clock again (the one-second timer calls it).
    void tick();
    void run(PlayerQRAction action);
    void confirm(PlayerQRAction action);
    QMessageBox* presentedAlert() const { return m_alert; }
    // The shown QR picture, when there is one (tests decode it).
    std::optional<QImage> shownCode() const { return m_code; }

private:
    void apply(const Model& model);
    static QCoro::Task<void> runAction(QPointer<PlayerQRSection> self, AppStore* store, QString memberID,
                                       PlayerQRAction action);

    AppStore& m_store;
    QString m_memberID;
    QProperty<QDateTime> m_now;
    QProperty<bool> m_writing{false};
    QProperty<std::optional<QString>> m_error;
    QTimer* m_tick;
    QVBoxLayout* m_stack;
    QPointer<QMessageBox> m_alert;
    std::optional<QImage> m_code;
    std::optional<Model> m_built;
    BCRender<Model> m_render;
};
