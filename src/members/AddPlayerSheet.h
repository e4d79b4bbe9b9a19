#pragma once
// The coach's sheet that puts a new player on the roster: an unclaimed place from a name,
// position, jersey number and sign-in e-mail, or one of the team's guests turned player.
#include "api/contracts/PredefinedGuest.h"
#include "records/TeamMember.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class AppStore;
class BCTextField;
class BCViewTasks;
class QComboBox;
class QVBoxLayout;
namespace eventsui {
class RecoveryBlock;
}

// What the sheet holds, and the rules that enable "Add".
struct AddPlayerDraft {
    QString name;
    QString position; // a code, or empty for none
    QString jersey;
    QString email;
    std::optional<PredefinedGuest> guest;

    bool hasChanges() const { return !name.isEmpty() || !position.isEmpty() || !jersey.isEmpty() || !email.isEmpty(); }
    bool emailIsInvalid() const;
    // `roster` is the team the coach sees: a number one of them wears is taken, and the
    // field says whose.
    bool canSave(const QList<TeamMember>& roster = {}) const;
    // Why the sheet cannot add the player because of the name or the jersey number, or nothing.
    std::optional<QString> nameRefusal() const;
    std::optional<QString> jerseyRefusal(const QList<TeamMember>& roster = {}) const;
    // Choosing the chosen guest again drops it and empties the name; another one replaces both.
    void toggleGuest(const PredefinedGuest& tapped);
};

class AddPlayerSheet : public BCSheet {
    Q_OBJECT
public:
    // Titled as the button that opened it is labelled ("Add player" on a team's roster,
    // "Add member" on the club's).
    explicit AddPlayerSheet(AppStore& store, QWidget* parent = nullptr,
                            const QString& title = QStringLiteral("Add player"));

    const AddPlayerDraft& draft() const { return m_draft; }
    void setGuests(QList<PredefinedGuest> guests);
    void save();

public slots:
    void reject() override;

private:
    void refresh();
    void rebuildGuests();
    static QCoro::Task<void> runSave(QPointer<AddPlayerSheet> self, AppStore* store, AddPlayerDraft draft);

    AppStore& m_store;
    AddPlayerDraft m_draft;
    QList<TeamMember> m_roster;
    QList<PredefinedGuest> m_guests;
    bool m_saving = false;
    std::optional<QString> m_error;
    // A refusal of the server that names the jersey number (taken meanwhile): shown at the
    // field while it holds the number refused.
    std::optional<QString> m_jerseyError;
    QString m_jerseyRefused;
    QWidget* m_form;
    eventsui::RecoveryBlock* m_errorBlock;
    QWidget* m_guestSection;
    QVBoxLayout* m_guestRows;
    BCTextField* m_name;
    QComboBox* m_position;
    BCTextField* m_jersey;
    QWidget* m_emailSection;
    BCTextField* m_email;
    QWidget* m_progress;
    BCViewTasks* m_tasks;
};
