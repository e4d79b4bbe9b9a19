#pragma once
// One person of an attendance list and their answer ("No response" when none yet).
#include "api/contracts/Attendee.h"
#include "records/EventPositions.h"

#include <QWidget>
#include <optional>

class AppStore;
class BCRosterRow;

namespace attendancerows {
// " · "-joined secondary line: "Guest", "Position for this event", the reason; none when empty.
std::optional<QString> detail(const Attendee::Member& member, const std::optional<EventPositions>& positions,
                              const std::optional<QString>& reason, bool compact);
// The member's picture address, used only when it is https (loopback http in tests).
std::optional<QUrl> imageURL(const Attendee::Member& member);
bool isCurrentUser(const AppStore* store, const Attendee::Member& member);
} // namespace attendancerows

class AttendanceEntryRow : public QWidget {
    Q_OBJECT
public:
    AttendanceEntryRow(AppStore& store, AttendanceEntry entry, std::optional<EventPositions> positions,
                       QWidget* parent = nullptr);
    BCRosterRow* row() const { return m_row; }
    QString detailText() const;

private:
    BCRosterRow* m_row;
    std::optional<QString> m_detail;
};
