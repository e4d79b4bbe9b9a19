/*
 * Declares two sheets that keep the user's draft in plain members beside the widgets that show it.
 * Each answers hasUnsavedInput() by forwarding to hasChanges(), so what counts as a change is
 * decided in one place per sheet. The writes behind issue() and save() are static coroutines that
 * receive the store, a guarded pointer to the sheet and the input by value, which keeps them
 * independent of the sheet's lifetime.
 */
#pragma once
// The coach's sheets on the fine board: issuing a catalogue fine to members, and editing the
// quantity or note of an issued fine.
#include "club/FineBoard.h"
#include "design/BCSheet.h"
#include "records/Event.h"
#include "records/TeamMember.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class BCViewTasks;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class QVBoxLayout;

class IssueFineSheet : public BCSheet {
    Q_OBJECT
public:
    explicit IssueFineSheet(AppStore& store, QWidget* parent = nullptr);

    QList<FineCatalogItem> activeItems() const;
    std::optional<FineCatalogItem> selectedItem() const;
    QList<TeamMember> members() const;
    static QString displayName(const TeamMember& member);
    QList<Event> eventChoices() const;
    bool hasChanges() const;
    bool hasUnsavedInput() const override { return hasChanges(); }
    bool canIssue() const;
    qint64 perPersonCents() const;

    void setItemID(std::optional<QString> id);
    void toggle(const QString& userID);
    void setQuantity(qint64 quantity);
    void setNote(const QString& note);
    void setEventID(std::optional<QString> id);
    void issue();
    void cancel();
    std::optional<QString> error() const { return m_error; }
    QPointer<QWidget> discardQuestion() const { return m_discard; }

    void reject() override;

private:
    void scheduleRefresh();
    void refresh();
    QCoro::Task<void> loadChoices();
    // Static, with no implicit this, because the sheet can be destroyed while the write is
    // suspended. The arguments live in the coroutine frame. self turns null when the sheet goes
    // away, so it must be checked after every co_await before the sheet is touched.
    static QCoro::Task<void> runIssue(QPointer<IssueFineSheet> self, AppStore* store, FineCatalogItem item,
                                      QList<QString> members, std::optional<qint64> quantity,
                                      std::optional<QString> eventID, QString note);

    // Held by reference, so the store has to outlive the sheet.
    AppStore& m_store;
    std::optional<QString> m_itemID;
    // A set holds each ID once and in no fixed order, whereas runIssue takes a list.
    QSet<QString> m_memberIDs;
    qint64 m_quantity = 1;
    // False while the quantity box shows text that is no quantity in range.
    bool m_quantityShown = true;
    std::optional<QString> m_eventID;
    QString m_note;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_presetItemID;
    bool m_scheduled = false;
    bool m_discardAccepted = false;

    QWidget* m_form = nullptr;
    QComboBox* m_picker = nullptr;
    BCTextLabel* m_catalogNote = nullptr;
    BCFieldMessage* m_pickerLine = nullptr;
    BCFieldMessage* m_whoLine = nullptr;
    BCTextLabel* m_dueFooter = nullptr;
    QWidget* m_quantitySection = nullptr;
    QSpinBox* m_quantityBox = nullptr;
    QVBoxLayout* m_quantityRows = nullptr;
    QComboBox* m_eventPicker = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
    QVBoxLayout* m_memberRows = nullptr;
    BCTextLabel* m_memberFooter = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCViewTasks* m_tasks = nullptr;
    // Clears itself when the question widget is destroyed, so no dangling pointer is left behind.
    QPointer<QWidget> m_discard;
};

class EditFineSheet : public BCSheet {
    Q_OBJECT
public:
    EditFineSheet(AppStore& store, FineBoard::Fine fine, QWidget* parent = nullptr);

    bool hasChanges() const;
    bool hasUnsavedInput() const override { return hasChanges(); }
    QString totalText() const;
    void setQuantity(qint64 quantity);
    void setNote(const QString& note);
    void save();
    std::optional<QString> error() const { return m_error; }

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<EditFineSheet> self, AppStore* store, FineBoard::Fine fine,
                                     qint64 quantity, QString note);

    AppStore& m_store;
    // The sheet's own copy, which does not follow later reloads of the board.
    FineBoard::Fine m_fine;
    // Has no default value here, unlike the quantity in IssueFineSheet that starts at 1, so the
    // constructor must set it.
    qint64 m_quantity;
    bool m_quantityShown = true;
    QString m_note;
    bool m_saving = false;
    std::optional<QString> m_error;
    QWidget* m_form = nullptr;
    QSpinBox* m_quantityBox = nullptr;
    BCTextLabel* m_total = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
};
