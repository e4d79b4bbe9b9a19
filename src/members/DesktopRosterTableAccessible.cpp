/*
 * Answers Qt's accessibility queries for the roster table through a factory, and makes the
 * interfaces of its parts on demand, keeping their ids by row and column until all are dropped
 * together.
 */
#include "members/DesktopRosterTable.h"

#include "design/BCDrawnTableAccessible.h"
#include "members/DesktopRosterView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>

namespace {

using RosterTablePartAccessible = BCDrawnTablePartAccessible<DesktopRosterTable>;
using RosterTableAccessible = BCDrawnTableAccessible<DesktopRosterTable>;

QAccessibleInterface* rosterTableFactory(const QString& key, QObject* object) {
    // Qt asks by class name, then by each base's; null lets it go on looking.
    if (key != QLatin1String("DesktopRosterTable"))
        return nullptr;
    if (auto* table = qobject_cast<DesktopRosterTable*>(object))
        return new RosterTableAccessible(table);
    return nullptr;
}

} // namespace

void DesktopRosterTable::installAccessibility() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(rosterTableFactory); });
}

QAccessibleInterface* DesktopRosterTable::accessiblePart(int row, int column) const {
    const std::pair key(row, column);
    // A kept id counts only while Qt still resolves it; otherwise a new part replaces it under the
    // same key.
    if (const auto found = m_accessibleParts.constFind(key); found != m_accessibleParts.cend())
        if (QAccessibleInterface* part = QAccessible::accessibleInterface(*found))
            return part;
    auto* part = new RosterTablePartAccessible(const_cast<DesktopRosterTable*>(this), row, column);
    // Registering gives Qt's cache ownership of the part.
    m_accessibleParts.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

void DesktopRosterTable::dropAccessibleParts() {
    // Clearing the hash alone would leave the interfaces registered with Qt.
    for (const QAccessible::Id id : std::as_const(m_accessibleParts))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleParts.clear();
}
