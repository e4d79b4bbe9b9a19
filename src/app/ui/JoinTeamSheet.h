#pragma once
// How to join a team a coach runs, and "Check again" to ask whether the account belongs
// to one by now. Leaving it while still onboarding clears its message.
#include "design/BCRender.h"
#include "design/BCSheet.h"

#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;

class JoinTeamSheet : public BCSheet {
    Q_OBJECT
public:
    struct Model {
        QString inviteDetail;
        bool checking = false;
        std::optional<QString> message;
        bool operator==(const Model&) const = default;
    };

    JoinTeamSheet(AppStore& store, QWidget* parent = nullptr);

    static QString inviteDetail(const std::optional<QString>& email);

    BCButton* checkAgainButton() const { return m_check; }
    BCButton* startTeamButton() const { return m_startTeam; }
    BCTextLabel* messageLabel() const { return m_message; }

protected:
    void done(int result) override;

private:
    void apply(const Model& model);

    AppStore& m_store;
    BCTextLabel* m_detail;
    BCButton* m_check;
    BCTextLabel* m_message;
    BCButton* m_startTeam;
    BCRender<Model> m_render;
};
