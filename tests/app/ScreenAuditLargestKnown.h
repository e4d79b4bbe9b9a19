#pragma once
// What the smallest window's walk at the largest text (ScreenAuditLargest.cpp) still meets on
// the main window's screens, each with why it is not mended yet. Every other fault it meets
// fails the walk: the calendar's answer, counts and place, the column Ranks ranks by, Squad's
// chips, Hall times' toolbar and the Referees note pass it.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> largestWalkKnownFaults() {
    const QString largest = QStringLiteral("accessibility5");
    const auto known = [&largest](const char* screen, const char* widget, const char* why) {
        return KnownFault{Check::largest, largest, QString::fromLatin1(screen), QString::fromLatin1(widget), why};
    };
    return {
        // The roster's columns at the largest text in the smallest window: its inspector leaves the
        // table about 260 px, and the page scrolls round the table.
        known("section roster", "macRoster-table",
              "the roster's columns scroll sideways and its page scrolls round it at the largest text; no narrow "
              "layout of its painted rows yet"),
        // The licences' columns at the largest text in the smallest window: folded under the name,
        // a licence's row (its name over its teams, a line under them) is too tall for two in the
        // room the duties above leave it.
        known("section clubReferees", "referees-licences",
              "the licences' columns scroll in sideways and the table sits in the page that scrolls; no narrow "
              "layout of rows low enough for two in its room yet"),
        // Pages whose least height is more than the smallest window shows at the largest text.
        known("section calendar", "macCalendar-table",
              "the bar's two lines, the title's two lines and two rows of three lines need about 80 px more than "
              "the window shows: the page still scrolls a little round the table"),
        known("section ranks", "ranksTable", "the player's pane below the table needs 15 px more than the window shows"),
        known("section trainings", "macTrainings-list", "the list sits in the page that scrolls"),
        known("destination roster", "roster-list", "the team roster's list sits in the page that scrolls"),
        known("destination videoReview", "reviewResults", "the review's results list sits in the page that scrolls"),
        // Texts wrapped before a separator (" · "): a line break the kit's labels do not yet keep
        // after the separator.
        known("destination teamBenchmarks", "team-benchmark", "a target's line wraps before its \" · \""),
        known("section clubBenchmarks", "club-benchmark-inspector-subtitle", "the subtitle wraps before its \" · \""),
        known("section clubReferees", "appStack-subtitle", "the screen's subtitle wraps before a \" · \""),
        known("section playerCards", "mac-home-challenges-summary", "the challenges' summary wraps before a \" · \""),
        known("section reports", "reportTitle", "the report's title wraps before its \" · \""),
        known("section trainings", "hallClosureNote", "the closure's note wraps before its \" · \""),
        known("destination event (next training)", "macRunSheet",
              "the planner's run sheet at the largest text is another piece of work in flight"),
        // Texts squeezed to a word a line in narrow rows and buttons.
        known("section trainings", "-title", "a training's title in the list and the preview, a word a line"),
        known("section reports", "macReports-sidebar", "the reports' list buttons draw their names a word a line"),
        known("section matchPlans", "matchPlanRow-", "a match plan's title in the list, a word a line"),
        known("section matches", "myMatch-", "a match's title in the list, a word a line"),
        known("section matchPlans", "matchPlanToolbar", "the match plan's toolbar takes three lines"),
        known("section matchPlans", "scoutEvidence", "the scouting evidence pane scrolls with no bar shown"),
    };
}

} // namespace screenaudit
