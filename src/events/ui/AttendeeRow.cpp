/*
 * Builds a roster row for someone who has answered, using the same attendancerows helpers as the
 * attendance list, with a compact form that shows less.
 */
#include "events/ui/AttendeeRow.h"

#include "design/BCBadge.h"
#include "design/BCRows.h"
#include "events/ui/AttendanceEntryRow.h"

#include <QVBoxLayout>

AttendeeRow::AttendeeRow(AppStore* store, Attendee attendee, bool compact, std::optional<EventPositions> positions,
                         QWidget* parent)
    : QWidget(parent) {
    // Compact drops the position text and the reason but keeps "Guest", and the badges below
    // follow the same rule.
    m_detail = attendancerows::detail(attendee.user, positions, attendee.reason, compact);
    QStringList badges;
    if (!compact && positions && positions->position)
        badges << *positions->position;
    const ResponseStatus status = attendee.status;
    m_row = new BCRosterRow(attendee.user.displayName(), attendancerows::imageURL(attendee.user), badges, m_detail,
                            attendancerows::isCurrentUser(store, attendee.user), compact,
                            [status, compact] { return BCBadge::response(status, compact); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_row);
    // The spoken name ends with the status label even in compact form, but does not include the
    // position badge.
    QString spoken = attendee.user.displayName();
    if (m_detail)
        spoken += QStringLiteral(", ") + *m_detail;
    setAccessibleName(spoken + QStringLiteral(", ") + ResponseStatuses::label(status));
}
