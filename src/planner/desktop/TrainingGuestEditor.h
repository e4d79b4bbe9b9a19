#pragma once
// The small form in which a coach adds a guest to one training by name, offering the
// organization's previous guests who are not on the training yet.
#include "api/contracts/Attendee.h"
#include "api/contracts/PredefinedGuest.h"
#include "records/Event.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCViewTasks;
class QLineEdit;
class BCButton;
class BCMenuButton;
class CancellationToken;

class TrainingGuestEditor : public QWidget {
    Q_OBJECT
public:
    TrainingGuestEditor(AppStore& app, Event event, std::function<void()> onDone, QWidget* parent = nullptr);

    // The previous guests not on the list: neither by identifier nor by shown name in any case.
    static QList<PredefinedGuest> availablePreviousGuests(const QList<AttendanceEntry>& entries,
                                                          const QList<PredefinedGuest>& previous);
    // Enabled when the trimmed name is not empty and the typed one has at most 100 characters.
    static bool nameAccepted(const QString& name);
    // Why a name cannot be added, in words for under the field, or nothing.
    static std::optional<QString> nameRefusal(const QString& name);

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool isBusy() const;
    bool isSaving() const { return m_saving; }
    bool isLoadingGuests() const { return m_loadingGuests; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> guestsError() const { return m_guestsError; }
    QList<PredefinedGuest> previousGuests() const { return m_previousGuests; }
    QList<PredefinedGuest> offeredGuests() const;

    void saveGuest();
    void loadPreviousGuests();

private:
    static QCoro::Task<void> runLoad(QPointer<TrainingGuestEditor> self, AppStore* app, QString eventID,
                                     CancellationToken token);
    static QCoro::Task<void> runSave(QPointer<TrainingGuestEditor> self, AppStore* app, QString eventID, QString name);
    void scheduleRefresh();
    void refresh();

    AppStore& m_app;
    const Event m_event;
    const std::function<void()> m_onDone;
    QString m_name;
    bool m_saving = false;
    std::optional<QString> m_error;
    QList<PredefinedGuest> m_previousGuests;
    bool m_loadingGuests = false;
    std::optional<QString> m_guestsError;
    bool m_refreshQueued = false;

    BCViewTasks* m_tasks = nullptr;
    QWidget* m_form = nullptr;
    QLineEdit* m_field = nullptr;
    BCFieldMessage* m_nameReason = nullptr;
    bool m_nameTouched = false;
    QWidget* m_loadingLine = nullptr;
    BCMenuButton* m_previousMenu = nullptr;
    QWidget* m_notices = nullptr;
    QWidget* m_savingLine = nullptr;
    BCButton* m_save = nullptr;
};
