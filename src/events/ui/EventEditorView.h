#pragma once
// The sheet in which a coach creates an event for the active team or changes one.
#include "design/BCSheet.h"
#include "events/EventDraft.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class BCClashQuestion;
class BCFieldMessage;
class BCTextLabel;
class QComboBox;
class BCDateTimeEdit;
class QDateTimeEdit;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QScrollArea;
namespace eventsui { class RecoveryBlock; }

// "Off", "2 hours before" … "1 week before", or the whole hours of any other value.
QString responseReminderLabel(std::optional<qint64> minutes);

class EventEditorView : public BCSheet {
    Q_OBJECT
public:
    EventEditorView(AppStore& store, EventDraft draft, std::function<void(const Event&)> onSaved = {},
                    QWidget* parent = nullptr);

    // Opens a new event of the active team as a sheet of the main window's screens (at
    // least 480 by 560); none for a viewer who is not a coach or has no team.
    static EventEditorView* openNewEvent(AppStore& store, QWidget* parent);

    const EventDraft& draft() const { return m_draft; }
    bool hasChanges() const;
    bool hasUnsavedInput() const override { return hasChanges(); }
    // The line under the form: what saving does.
    QString noteText() const;
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    bool canSave() const;
    // Why Save is greyed (the draft's first problem, or an existing event unchanged), or nothing.
    std::optional<QString> refusal() const;
    void save();
    void setTitle(const QString& title);
    void setType(const QString& type);
    void setReminder(std::optional<qint64> minutes);
    void setLocation(const QString& location);
    QMessageBox* discardQuestion() const;
    // While saving: which value to keep of a field another person saved differently meanwhile.
    QMessageBox* clashQuestion() const;

public slots:
    void reject() override;

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<EventEditorView> self, AppStore* store, EventDraft draft,
                                     EventDraft::Body opened);
    static QCoro::Task<void> runSend(QPointer<EventEditorView> self, AppStore* store, EventDraft draft);
    void saveFailed(std::exception_ptr failure);
    // Asks about the merge's first clash, or sends the merge once none is left.
    void askNextClash();
    QString clashValue(EventDraft::Field field, const EventDraft& from) const;

    AppStore& m_store;
    EventDraft m_draft;
    std::function<void(const Event&)> m_onSaved;
    EventDraft::Body m_initialBody;
    bool m_saving = false;
    bool m_discarding = false;
    std::optional<QString> m_error;
    QPointer<QMessageBox> m_discard;
    std::optional<EventDraft::Merge> m_merge;
    QPointer<BCClashQuestion> m_clash;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_form = nullptr;
    eventsui::RecoveryBlock* m_errorBlock = nullptr;
    QLineEdit* m_title = nullptr;
    QComboBox* m_type = nullptr;
    BCDateTimeEdit* m_date = nullptr;
    QLineEdit* m_location = nullptr;
    QComboBox* m_reminder = nullptr;
    QPlainTextEdit* m_description = nullptr;
    BCTextLabel* m_validation = nullptr;
    BCTextLabel* m_note = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    QWidget* m_progress = nullptr;
};
