#pragma once
// The top of a loaded report in the desktop report detail: the title naming the kind and
// its match or season, the subtitle with the match's day and set scores or the season's
// source and counted matches, the set choices of a counted match, the notices about
// matches the report leaves out or that are still being scouted, and the explanation of
// an empty report. All of it is read from the loaded frame.
#include "reports/ReportFrame.h"
#include "reports/ReportKind.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace DesktopReportHeader {

// "SAMS season", "Your season dates", "July to June".
QString sourceLabel(Report::Season::Source source);
// "Attack · <match title>" or "Attack · Season 2026/27".
QString title(Report::Kind kind, const Report::Frame& frame, const std::optional<Report::Match>& selectedMatch);
QString subtitle(const Report::Frame& frame, const QLocale& locale = QLocale());

struct SetChoice {
    QString title;
    qint64 value = 0; // 0: all sets
    bool operator==(const SetChoice&) const = default;
};
// "All sets" then one per set score of the first match's counted scout; empty when the set
// picker is not shown (season scope, no match, or a match that is not counted).
QList<SetChoice> setChoices(const Report::Frame& frame);

struct Notice {
    enum class Kind { needsChoice, leftOut, scouting };
    Kind kind = Kind::needsChoice;
    QString symbol;
    QString text;
    std::optional<QString> button; // "Choose…" or "Change…"
    Report::Match match;
    bool operator==(const Notice&) const = default;
};
// Matches needing a choice, then left out, then still being scouted, each in the frame's order.
QList<Notice> notices(const Report::Frame& frame);

// "Nothing counted yet" or "No scouted matches in this Season".
QString emptyTitle(const Report::Frame& frame);
QString explanation(const Report::Frame& frame);

} // namespace DesktopReportHeader
