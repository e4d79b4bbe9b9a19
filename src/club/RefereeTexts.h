#pragma once
// The texts of the referee screens: level, role and warning labels, the licence register's
// display and sort values, detail lines, initials, and referee days read and written in the
// user's calendar.
#include "club/RefereeInputs.h"
#include "club/RefereeModels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Referees {

QString label(RefereeLicenceLevel level);
QString label(RefereeDutyRole role);
QString text(RefereeDutyWarning warning);
QString text(const RefereeDutyClash& clash);
// The warnings' texts in order, then the clash's.
QList<QString> warningTexts(const QList<RefereeDutyWarning>& warnings, const std::optional<RefereeDutyClash>& busy);

inline constexpr std::array allRoles{RefereeDutyRole::firstReferee, RefereeDutyRole::secondReferee, RefereeDutyRole::scorer,
                              RefereeDutyRole::lineJudge};

// Register lookups, counts and column values.
std::optional<RefereeLicences::Licence> licence(const RefereeLicences& register_, const std::optional<QString>& id);
qint64 expiredCount(const RefereeLicences& register_);
qint64 refresherDueCount(const RefereeLicences& register_);
QString holderName(const RefereeLicences::Licence& licence); // "Unnamed" for a blank name
QString numberText(const RefereeLicences::Licence& licence); // "—" without a number
QString validUntilSortKey(const RefereeLicences::Licence& licence); // "9999-12-31" without expiry
int levelRank(RefereeLicenceLevel level);

// The local start of a "yyyy-MM-dd" day; none unless writing it back gives the same text.
std::optional<QDateTime> dayDate(const std::optional<QString>& day);
// "%04d-%02d-%02d" of the instant's local day.
QString dayString(const QDateTime& instant);
// "Sat, 8 Mar" in the locale's order; the text itself when it is no day.
QString dayText(const QString& day);
struct DayBadge {
    QString weekday;
    QString day;
    QString month;
    bool operator==(const DayBadge&) const = default;
};
DayBadge dayBadgeParts(const QString& day);
QString detailLine(const OwnRefereeDuty& duty);
QString detailLine(const RefereeDuties::Match& match);
QString label(const RefereeDuties::MatchEvent& event);
QString initials(const std::optional<QString>& name);
// "HH:mm" of the instant's local time.
QString timeText(const QDateTime& instant);
// A match's day and time as a local instant; the start of the day for an unusable time.
std::optional<QDateTime> startDate(const std::optional<QString>& day, const std::optional<QString>& time);

} // namespace Referees
