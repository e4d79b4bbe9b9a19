/*
 * Exposes the painted calendar table to assistive technology: a factory makes the table's own
 * interface, while each cell's is made on first request and kept by id under its row and column
 * until all are dropped together.
 */
#include "events/desktop/DesktopCalendarTable.h"

#include "design/BCDrawnTableAccessible.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>

namespace {

using CalendarTablePartAccessible = BCDrawnTablePartAccessible<DesktopCalendarTable>;
using CalendarTableAccessible = BCDrawnTableAccessible<DesktopCalendarTable>;

QAccessibleInterface* calendarTableFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("DesktopCalendarTable"))
        return nullptr;
    if (auto* table = qobject_cast<DesktopCalendarTable*>(object))
        return new CalendarTableAccessible(table);
    return nullptr;
}

} // namespace

void DesktopCalendarTable::installAccessibility() {
    static std::once_flag once;
    // Qt's factory list belongs to the whole program, so one installation serves every table.
    std::call_once(once, [] { QAccessible::installFactory(calendarTableFactory); });
}

QAccessibleInterface* DesktopCalendarTable::accessiblePart(int row, int column) const {
    const std::pair key(row, column);
    // A kept id may no longer resolve to an interface; a new part then replaces it under the same
    // key.
    if (const auto found = m_accessibleParts.constFind(key); found != m_accessibleParts.cend())
        if (QAccessibleInterface* part = QAccessible::accessibleInterface(*found))
            return part;
    auto* part = new CalendarTablePartAccessible(const_cast<DesktopCalendarTable*>(this), row, column);
    // Registering hands the part to Qt's cache, which is why dropAccessibleParts deletes by id
    // rather than by pointer.
    m_accessibleParts.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

void DesktopCalendarTable::dropAccessibleParts() {
    for (const QAccessible::Id id : std::as_const(m_accessibleParts))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleParts.clear();
}
