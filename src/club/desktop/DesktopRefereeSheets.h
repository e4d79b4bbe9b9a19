/*
 * Declares the two sheets DesktopRefereesView opens and the duty row that the match sheet keeps a
 * list of. An empty optional at construction stands for a new entry, a filled one for an edit. The
 * match sheet and its rows work on the AppStore directly, while the licence sheet holds no store
 * and hands its input to a Save callback. Both sheets keep the state they opened with in m_opened,
 * beside what is chosen now.
 */
#pragma once
// The referee screen's sheets: a refereed match with one row per duty role (each asking the
// server who is qualified and free), and a licence of the club's register.
#include "club/RefereeInputs.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QSet>

#include <functional>

class BCButton;
class AppStore;
class BCTextLabel;
class QCheckBox;
class QComboBox;
class BCDateTimeEdit;
class BCFieldMessage;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DesktopDutyRoleRow : public QWidget {
    Q_OBJECT
public:
    DesktopDutyRoleRow(AppStore& store, RefereedMatchInput::Role role, std::optional<QString> assigneeName,
                       QWidget* parent = nullptr);
    // Returns a copy: changing it leaves the row as it was, so edits go through the setters below.
    RefereedMatchInput::Role role() const { return m_role; }
    // The match's day and time; a change loads the candidates again.
    void setWhen(const QString& day, const QString& time);
    void setOtherLicenceIDs(QList<QString> ids);
    void setRole(RefereeDutyRole role);
    void setMinLevel(std::optional<RefereeLicenceLevel> level);
    void setLicence(std::optional<QString> licenceID);
    QString statusText() const;
    QString candidateKey() const;
    // Test for a value before use: no value and an empty list are two different answers.
    std::optional<QList<RefereeDutyCandidate>> candidates() const { return m_candidates; }
    QList<RefereeDutyCandidate> qualifiedFree() const;
    QList<RefereeDutyCandidate> needsLook() const;
    QString reason(const RefereeDutyCandidate& candidate) const;

signals:
    // Carries no argument, so a listener reads role() again.
    void roleChanged();
    void removeRequested();

private:
    void refresh();
    void load();
    QString personKey(const RefereeDutyCandidate& candidate) const;
    QSet<QString> takenPeople() const;

    // Held by reference, so the store must outlive the row.
    AppStore& m_store;
    RefereedMatchInput::Role m_role;
    std::optional<QString> m_assigneeName;
    QString m_day;
    QString m_time;
    QList<QString> m_others;
    std::optional<QList<RefereeDutyCandidate>> m_candidates;
    std::optional<QString> m_loadError;
    QString m_loadedKey;
    quint64 m_loadStamp = 0;
    QComboBox* m_rolePicker = nullptr;
    QComboBox* m_levelPicker = nullptr;
    BCTextLabel* m_anyLicence = nullptr;
    QComboBox* m_person = nullptr;
    BCTextLabel* m_status = nullptr;
};

class DesktopRefereedMatchSheet : public BCSheet {
    Q_OBJECT
public:
    // The view passes copies taken from the duties board at opening, so a later store change does
    // not reach these lists. Both are empty while no board is loaded, and teams also where the
    // board has none.
    DesktopRefereedMatchSheet(AppStore& store, std::optional<RefereeDuties::Match> match,
                              QList<RefereeDuties::MatchEvent> matchEvents, QList<RefereeDuties::TeamRef> teams,
                              QWidget* parent = nullptr);
    static QDateTime defaultStart(const QDateTime& now);
    bool canSave() const;
    RefereedMatchInput input() const;
    // The list is a copy but its pointers are the sheet's live widgets. The view opens the sheet
    // with WA_DeleteOnClose, so none may be kept past its closing.
    QList<DesktopDutyRoleRow*> roleRows() const { return m_rows; }
    // The match's title (the sheet's own stays).
    void setTitle(const QString& title);
    void setStart(const QDateTime& start);
    void chooseEvent(std::optional<QString> eventID);
    void addRole();
    void save();
    std::optional<QString> error() const { return m_error; }
    BCButton* confirmButton() const { return m_confirm; }
    bool hasUnsavedInput() const override;

private:
    void addRow(const RefereedMatchInput::Role& role);
    void syncRows();
    void refresh();

    AppStore& m_store;
    std::optional<RefereeDuties::Match> m_match;
    QList<RefereeDuties::MatchEvent> m_events;
    QList<RefereeDuties::TeamRef> m_teams;
    std::optional<QString> m_eventId;
    std::optional<QString> m_forTeamId;
    bool m_saving = false;
    std::optional<QString> m_error;
    QComboBox* m_eventPicker = nullptr;
    QComboBox* m_teamPicker = nullptr;
    BCDateTimeEdit* m_start = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_hall = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<DesktopDutyRoleRow*> m_rows;
    BCButton* m_addRole = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCTextLabel* m_refusalLabel = nullptr;
    BCButton* m_confirm = nullptr;
    // The match as the sheet opened.
    RefereedMatchInput m_opened;
};

class DesktopLicenceSheet : public BCSheet {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(RefereeLicenceInput)>;
    // The view's callback asks about clashes over this sheet through a pointer filled only after
    // the constructor returns, so save must not run during construction. With a licence it saves
    // the edits against the values at opening; without one it creates a licence. Its task carries
    // no result, so a failure reaches whoever awaits it as an exception.
    DesktopLicenceSheet(std::optional<RefereeLicences::Licence> licence, QList<RefereeLicences::Person> people, Save save,
                        QWidget* parent = nullptr);
    bool canSave() const;
    // May hold no value, so check it before dereferencing.
    std::optional<RefereeLicenceInput> input() const;
    void setByName(bool byName);
    void setHolder(std::optional<QString> id);
    void setName(const QString& name);
    void setLevel(std::optional<RefereeLicenceLevel> level);
    void setNumber(const QString& number);
    // Returns nothing, so a caller cannot await the write that Save starts.
    void submit();
    std::optional<QString> error() const { return m_error; }
    BCButton* confirmButton() const { return m_confirm; }
    bool hasUnsavedInput() const override;

private:
    void refresh();
    std::optional<QString> validUntilRefusal() const;
    // What the person chose, to compare with how the sheet opened (the texts the kit compares).
    struct Choices {
        bool byName = false;
        std::optional<QString> holderId;
        std::optional<RefereeLicenceLevel> level;
        bool expires = true;
        // Null until set; two null dates compare equal.
        QDate validUntil;
        // Compares member by member, so a member added above joins in by itself. Two values that
        // differ only in expires, true against false, are unequal even with the same validUntil.
        bool operator==(const Choices&) const = default;
    };
    Choices choices() const;

    std::optional<RefereeLicences::Licence> m_licence;
    QList<RefereeLicences::Person> m_people;
    // The view's callback captures a plain AppStore pointer, so the store must outlive this sheet
    // too.
    Save m_save;
    bool m_byName = false;
    std::optional<QString> m_holderId;
    std::optional<RefereeLicenceLevel> m_level;
    bool m_expires = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    QComboBox* m_holderKind = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QComboBox* m_person = nullptr;
    QComboBox* m_levelPicker = nullptr;
    QLineEdit* m_number = nullptr;
    QFormLayout* m_form = nullptr;
    QCheckBox* m_expiresToggle = nullptr;
    BCDateTimeEdit* m_validUntil = nullptr;
    BCFieldMessage* m_validUntilLine = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCTextLabel* m_refusalLabel = nullptr;
    BCButton* m_confirm = nullptr;
    Choices m_opened;
};
