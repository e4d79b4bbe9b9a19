#pragma once
// The teams whose guest pool the guest is in, each with a way to leave its guests (after a
// confirmation), so that team sends no more invitations. Shows nothing without such a team.
#include "design/BCRender.h"
#include "events/GuestHome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCTextLabel;
class QMessageBox;
class QVBoxLayout;

class GuestTeamsSection : public QWidget {
    Q_OBJECT
public:
    explicit GuestTeamsSection(AppStore& store, QWidget* parent = nullptr);

    struct Model {
        QList<GuestTeam> teams;
        bool working = false;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, bool working, const std::optional<QString>& error);

    // A row's button: opens the confirmation for the team.
    void askToLeave(const GuestTeam& team);
    // The confirmation's "Leave".
    void leave(const GuestTeam& team);
    QMessageBox* confirmation() const { return m_confirmation; }
    std::optional<GuestTeam> leaving() const { return m_leaving; }

private:
    void apply(const Model& model);
    static QCoro::Task<void> runLeave(QPointer<GuestTeamsSection> self, AppStore* store, QString teamID);

    AppStore& m_store;
    std::optional<GuestTeam> m_leaving;
    QProperty<bool> m_working{false};
    QProperty<std::optional<QString>> m_error;
    QPointer<QMessageBox> m_confirmation;
    QWidget* m_section;
    QVBoxLayout* m_rows;
    QList<GuestTeam> m_shownTeams;
    BCTextLabel* m_errorText;
    BCRender<Model> m_render;
};
