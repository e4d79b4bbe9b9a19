#pragma once
// Guest mode's first tab: who the guest is and with which teams, the trainings waiting for
// an answer, then everything else on the guest's calendar, and what guests can see.
#include "design/BCRender.h"
#include "events/GuestHome.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCGroupedList;
class BCTextLabel;
class GuestComingUpRow;
class GuestInvitationCard;
class QVBoxLayout;
class RecoveryView;
class ScreenContent;

class GuestInvitesView : public QWidget {
    Q_OBJECT
public:
    GuestInvitesView(AppStore& store, std::function<void()> openProfile, QWidget* parent = nullptr);

    struct Model {
        std::optional<QString> avatarName; // none without a bootstrap
        std::optional<QString> avatarImage;
        QString avatarUserID;
        QString teamNames;
        std::optional<QString> error;
        bool hasHome = false;
        QList<GuestEvent> pending;
        QList<GuestEvent> comingUp;
        bool empty = false;
        bool loading = false;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store);
    // The avatar's name: the account's name, else its e-mail, else "Team member".
    static QString avatarName(const std::optional<QString>& name, const std::optional<QString>& email);

    // Reloads the guest home (the refresh command and the error view's retry).
    QCoro::Task<void> refresh();

    QList<GuestInvitationCard*> cards() const;

private:
    void apply(const Model& model);
    void applyHeader(const Model& model);
    void applyLists(const Model& model);

    AppStore& m_store;
    std::function<void()> m_openProfile;
    ScreenContent* m_content;
    QWidget* m_avatarSlot;
    QWidget* m_teamsRow;
    BCTextLabel* m_teamsText;
    QWidget* m_errorSlot;
    QVBoxLayout* m_errorLayout;
    std::optional<QString> m_shownError;
    QWidget* m_invited;
    QVBoxLayout* m_invitedCards;
    QList<QString> m_invitedIDs;
    QList<GuestInvitationCard*> m_cards;
    QWidget* m_comingUp;
    BCGroupedList* m_comingUpList;
    QList<QString> m_comingUpIDs;
    QWidget* m_empty;
    QWidget* m_loading;
    BCRender<Model> m_render;
};
