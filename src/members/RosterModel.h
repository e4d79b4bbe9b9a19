#pragma once
// The coach's roster screen as plain values: which members a filter and a search show,
// and the detail line of a roster row.
#include "records/TeamMember.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace roster {

// The membership filter's tags, in the picker's order, and their labels.
const QStringList& filterTags();
QString filterLabel(const QString& tag);

// Whether the member passes the filter ("ALL", "ACTIVE", "ON_HOLD", "UNCLAIMED") and the
// search (name or e-mail, case and diacritics ignored; an empty query passes).
bool matches(const TeamMember& member, const QString& filter, const QString& query);
QList<TeamMember> filtered(const QList<TeamMember>& members, const QString& filter, const QString& query);

// "Unclaimed player", "Guest" or the role in words, then " · " and "#7" (an active
// member's number) or "On hold".
QString rowDetail(const TeamMember& member);
// The main position, then the secondary ones, as sent.
QStringList rowPositions(const TeamMember& member);

} // namespace roster
