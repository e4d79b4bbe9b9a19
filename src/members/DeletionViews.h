#pragma once
// Deleting one's account (what goes, what the team keeps, handing over teams one coaches
// alone) and deleting a coached team, each confirmed with a code e-mailed to the account;
// and the sheet that makes another member a team's coach.
#include "api/contracts/AccountDeletionSummary.h"
#include "design/BCSheet.h"
#include "records/TeamMember.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class QVBoxLayout;

class NewCoachSheet : public BCSheet {
    Q_OBJECT
public:
    NewCoachSheet(AppStore& store, AccountDeletionSummary::TeamRef team, QWidget* parent = nullptr);

    static bool isCandidate(const TeamMember& member, const std::optional<QString>& ownID);
    static QString displayName(const TeamMember& member);
    static QString firstName(const TeamMember& member);
    static QString explanation(const QString& teamName, bool admin);

    std::optional<QList<TeamMember>> members() const { return m_members; }
    std::optional<QString> selected() const { return m_selected; }
    std::optional<QString> error() const { return m_error; }
    void select(const QString& userID);
    void handOver();
    void reject() override;

private:
    static QCoro::Task<void> runLoad(QPointer<NewCoachSheet> self, AppStore* store, QString teamID);
    static QCoro::Task<void> runHandOver(QPointer<NewCoachSheet> self, AppStore* store, TeamMember member,
                                         QString teamID);
    void refresh();

    AppStore& m_store;
    AccountDeletionSummary::TeamRef m_team;
    std::optional<QList<TeamMember>> m_members;
    std::optional<QString> m_selected;
    bool m_saving = false;
    std::optional<QString> m_error;
    QVBoxLayout* m_body = nullptr;
    BCButton* m_make = nullptr;
};

class DeleteAccountView : public QWidget {
    Q_OBJECT
public:
    explicit DeleteAccountView(AppStore& store, QWidget* parent = nullptr);

    static QString footnote(const AccountDeletionSummary& summary);
    // The account is the club's only administrator: the deletion would be refused.
    static bool keepsTheClubsAdministrator(const AccountDeletionSummary& summary);
    // The one team's name when the account has exactly one team, else "your teams".
    static QString placePhrase(const AppStore& store);
    // The "mailto:" address of a plain e-mail address; none for anything else.
    static std::optional<QUrl> mailURL(const QString& email);
    // The address as it is shown: it may wrap only after its "@" and its dots, never inside a word.
    static QString wrappingAddress(const QString& email);

    std::optional<AccountDeletionSummary> summary() const { return m_summary; }
    std::optional<QString> loadError() const { return m_loadError; }
    void setSummary(const AccountDeletionSummary& summary);
    void load();
    void openConfirmation();
    void handOver(const AccountDeletionSummary::TeamRef& team);
    QPointer<QWidget> presented() const { return m_presented; }

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    static QCoro::Task<void> runLoad(QPointer<DeleteAccountView> self, AppStore* store);
    void rebuild();
    QWidget* handOverCard(const AccountDeletionSummary::TeamRef& team);
    QWidget* closeClubRow(const QString& clubName, const QString& email);

    AppStore& m_store;
    std::optional<AccountDeletionSummary> m_summary;
    std::optional<QString> m_loadError;
    QWidget* m_shown = nullptr;
    QPointer<QWidget> m_presented;
};

class DeleteTeamView : public QWidget {
    Q_OBJECT
public:
    DeleteTeamView(AppStore& store, QString teamID, QWidget* parent = nullptr);

    static QString subjectDetail(const std::optional<QString>& clubName, std::optional<qint64> memberCount);
    static QString playersTitle(const QString& name, std::optional<qint64> memberCount);
    bool permitted() const;
    bool isClubsOnlyTeam() const;
    void setLoaded(std::optional<QString> clubName, std::optional<qint64> memberCount);
    void openConfirmation();
    QPointer<QWidget> presented() const { return m_presented; }

private:
    std::optional<Team> team() const;
    static QCoro::Task<void> runLoad(QPointer<DeleteTeamView> self, AppStore* store, QString teamID);
    void rebuild();

    AppStore& m_store;
    QString m_teamID;
    std::optional<QString> m_clubName;
    std::optional<qint64> m_memberCount;
    QWidget* m_shown = nullptr;
    QPointer<QWidget> m_presented;
};
