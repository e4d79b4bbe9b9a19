#pragma once
// Who answered one event and how, searchable by name and narrowed by an answer filter.
// A coach taps a person to record their answer and adds named guests.
#include "api/contracts/Attendee.h"
#include "events/ui/ResponseSheet.h"
#include "records/Event.h"
#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AddGuestView;
class AppStore;
class AttendanceFilters;
class BCTextLabel;
class BCViewTasks;
class QLineEdit;
class BCButton;
class QVBoxLayout;
namespace eventsui { class RecoveryBlock; }

class AttendanceView : public QWidget {
    Q_OBJECT
public:
    AttendanceView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    const QString& eventID() const { return m_eventID; }
    AttendanceFilter filter() const { return m_filter; }
    void setFilter(AttendanceFilter filter);
    void setSearch(const QString& search);
    // The entries shown now, in order.
    QList<AttendanceEntry> visibleEntries() const;
    // Opens the response sheet for a member (a coach's tap on a row).
    void tapMember(const QString& memberID);
    void addGuest();
    ResponseSheet* responseSheet() const;
    AddGuestView* guestSheet() const;
    std::optional<ResponseDraft> draft() const { return m_draft; }
    QCoro::Task<void> refresh();

private:
    void scheduleRender();
    void render();
    QCoro::Task<void> loadOnAppear(CancellationToken token);

    AppStore& m_store;
    QString m_eventID;
    AttendanceFilter m_filter = AttendanceFilter::all;
    QString m_search;
    std::optional<ResponseDraft> m_draft;
    bool m_renderQueued = false;

    BCViewTasks* m_tasks = nullptr;
    QLineEdit* m_searchField = nullptr;
    BCButton* m_addGuest = nullptr;
    QWidget* m_loading = nullptr;
    eventsui::RecoveryBlock* m_loadError = nullptr;
    QWidget* m_header = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_when = nullptr;
    AttendanceFilters* m_filters = nullptr;
    eventsui::RecoveryBlock* m_attendanceError = nullptr;
    QWidget* m_attendanceLoading = nullptr;
    QWidget* m_listBlock = nullptr;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    BCTextLabel* m_footnote = nullptr;
    QPointer<ResponseSheet> m_sheet;
    QPointer<AddGuestView> m_guestSheet;
};
