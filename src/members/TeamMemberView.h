#pragma once
// One member of the active team's roster: who it is, the membership's facts, the coach's
// sections for the member, and removing the member from the team.
#include "design/BCRender.h"
#include "records/TeamMember.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class QComboBox;
class QMessageBox;
class QVBoxLayout;
class MemberEmailSection;
class PlayerQRSection;

class TeamMemberView : public QWidget {
    Q_OBJECT
public:
    struct Fact {
        QString label;
        QString value;
        bool operator==(const Fact&) const = default;
    };
    struct Model {
        std::optional<TeamMember> member;
        QString subtitle;
        QList<Fact> facts;
        bool showsActions = false;
        bool actionsEnabled = false;
        bool showsPositionsAndBirthYear = false;
        bool showsEmail = false;
        bool showsPlayerQR = false;
        bool memberWriting = false;
        QString teamName;
        bool deleting = false;
        std::optional<QString> deleteError;
        std::optional<QString> birthYearError;
        std::optional<QString> positionsError;
        bool operator==(const Model&) const = default;
    };
    struct PageState {
        bool deleting = false; // the page's own removal in flight
        std::optional<QString> deleteError;
        std::optional<QString> birthYearError;
        std::optional<QString> positionsError;
    };
    static Model compute(const AppStore& store, const QString& memberID, const PageState& page);
    // The birth years offered: this year down to 80 years ago, and a stored year outside them.
    static QList<qint64> birthYears(int currentYear, std::optional<qint64> stored);
    // "Registered team member", "Guest" or "Unclaimed player".
    static QString subtitle(const TeamMember& member);
    static QList<Fact> facts(const TeamMember& member);

    TeamMemberView(AppStore& store, QString memberID, QWidget* parent = nullptr);
    ~TeamMemberView() override;

    const QString& memberID() const { return m_memberID; }
    // Opens the removal confirmation (the actions menu's item).
    void confirmRemoval();
    QMessageBox* presentedAlert() const { return m_alert; }

signals:
    // The member is gone: whoever shows the page closes it.
    void dismissRequested();

private:
    void apply(const Model& model);
    void rebuild(const Model& model);
    void remove();
    static QCoro::Task<void> runRemoval(QPointer<TeamMemberView> self, AppStore* store, QString memberID);
    void saveBirthYear(std::optional<qint64> year);
    // A question cancelled: the controls show the member as the store holds them again.
    void showSaved();
    void savePositions(std::optional<QString> position, QList<QString> secondary);
    static QCoro::Task<void> runPositions(QPointer<TeamMemberView> self, AppStore* store, QString memberID,
                                          AppStore::MemberPositions opened, AppStore::MemberPositions mine);
    QWidget* positionsSection(const Model& model);
    static QCoro::Task<void> runBirthYear(QPointer<TeamMemberView> self, AppStore* store, QString memberID,
                                          std::optional<qint64> opened, std::optional<qint64> year);

    AppStore& m_store;
    QString m_memberID;
    QProperty<bool> m_deleting{false};
    QProperty<std::optional<QString>> m_deleteError;
    QProperty<std::optional<QString>> m_birthYearError;
    QProperty<std::optional<QString>> m_positionsError;
    QVBoxLayout* m_column = nullptr;
    BCEmptyState* m_unavailable = nullptr;
    BCButton* m_remove = nullptr;
    QComboBox* m_birthYear = nullptr;
    QWidget* m_body = nullptr;
    QString m_keptFocus; // the control used, by name, across rebuilds
    // Kept across redraws: it holds the e-mail being typed.
    MemberEmailSection* m_emailSection = nullptr;
    QWidget* m_qrSection = nullptr;
    QWidget* m_inviteSection = nullptr;
    QPointer<QMessageBox> m_alert;
    std::optional<Model> m_built;
    BCRender<Model> m_render;
};
