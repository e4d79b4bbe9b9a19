#pragma once
// A coach's sheet that puts a named guest on one event as Going; previous guests of the
// event can be picked to fill the name.
#include "api/contracts/PredefinedGuest.h"
#include "design/BCSheet.h"
#include "records/Event.h"
#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCTextField;
class BCViewTasks;
class QLineEdit;
class QVBoxLayout;
namespace eventsui { class RecoveryBlock; }

class AddGuestView : public BCSheet {
    Q_OBJECT
public:
    AddGuestView(AppStore& store, Event event, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    bool canAdd() const;
    // Why the name cannot be added yet, shown under it; nothing once it can.
    std::optional<QString> refusal() const;
    // The previous guests not already on the event, in the server's order.
    QList<PredefinedGuest> offeredGuests() const;
    void setPredefinedGuests(QList<PredefinedGuest> guests);
    void add();

private:
    void refresh();
    QCoro::Task<void> loadGuests(CancellationToken token);
    static QCoro::Task<void> runAdd(QPointer<AddGuestView> self, AppStore* store, QString eventID, QString name);

    AppStore& m_store;
    Event m_event;
    QString m_name;
    bool m_saving = false;
    std::optional<QString> m_error;
    QList<PredefinedGuest> m_predefined;

    QWidget* m_form = nullptr;
    QLineEdit* m_field = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    QWidget* m_previous = nullptr;
    QVBoxLayout* m_previousLayout = nullptr;
    eventsui::RecoveryBlock* m_errorBlock = nullptr;
    QWidget* m_progress = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
