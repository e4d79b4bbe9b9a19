#pragma once
// Who takes part in a Test Day: the roster with a mark per member, select all or none, and
// one confirming button that hands the chosen members to the action it was given (start
// the Test Day, or change its attendees). Talks to no store and never closes itself.
#include "playercards/PlayerCard.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class BCButton;
class BCGroupedList;
class BCTextLabel;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;

class TestDayAttendeePicker : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(QList<QString>)>;

    TestDayAttendeePicker(QList<PlayerCards::Member> members, QSet<QString> initial, QString action, Save save,
                          QWidget* parent = nullptr);

    // The roster can arrive after the picker: members that come later are selected as they
    // appear until the coach first changes the selection.
    void setMembers(QList<PlayerCards::Member> members);

    // The selection in force: the coach's, else the preselection, else everyone.
    static QSet<QString> effectiveSelection(const std::optional<QSet<QString>>& selection, const QSet<QString>& initial,
                                            const QList<PlayerCards::Member>& members);
    // "Start Test Day (5)", or the action alone for an empty selection.
    static QString confirmTitle(const QString& action, qsizetype count);
    // "#7 · Setter"; none without number and position.
    static std::optional<QString> detailLine(const PlayerCards::Member& member);
    // The members' ids in roster order that are selected; ids of no member are left out.
    static QList<QString> chosen(const QList<PlayerCards::Member>& members, const QSet<QString>& selection);

    QSet<QString> selection() const { return effectiveSelection(m_selection, m_initial, m_members); }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    QPushButton* selectButton() const { return m_selectAll; }
    BCButton* confirmButton() const { return m_confirm; }

    void toggle(const QString& memberID);
    void toggleAll();
    void confirm();

private:
    void render();

    QList<PlayerCards::Member> m_members;
    QSet<QString> m_initial;
    QString m_action;
    Save m_save;
    std::optional<QSet<QString>> m_selection;
    bool m_saving = false;
    std::optional<QString> m_error;
    QPushButton* m_selectAll;
    QVBoxLayout* m_listHolder;
    QWidget* m_list = nullptr;
    BCTextLabel* m_errorLabel;
    BCButton* m_confirm;
};
