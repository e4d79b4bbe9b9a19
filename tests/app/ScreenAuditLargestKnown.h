#pragma once
// What the smallest window's walk at the largest text (ScreenAuditLargest.cpp) still meets on
// the main window's screens, each with why it is not mended yet. Every other fault it meets
// fails the walk: the calendar's answer, counts and place, the column Ranks ranks by, Squad's
// chips, Hall times' toolbar and the Referees note and licences pass it.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> largestWalkKnownFaults() {
    const QString largest = QStringLiteral("accessibility5");
    const auto known = [&largest](const char* screen, const char* widget, const char* why) {
        return KnownFault{Check::largest, largest, QString::fromLatin1(screen), QString::fromLatin1(widget), why};
    };
    return {
        // Texts squeezed to a word a line in narrow rows and buttons.
        known("section matchPlans", "matchPlanRow-",
              "a match plan's title in the list, a word a line: two of its words a line need a list of 332 px, and "
              "the plan beside it needs 318 of the 612 for its body's page (306 and its bar) and more for its "
              "toolbar in two rows"),
        known("section matches", "myMatch-",
              "a match's title in the list, a word a line: two of its words a line need a list of 332 px, and the "
              "match's page beside it needs about 323 of the 612 (its column at its least, 311, and its bar)"),
    };
}

} // namespace screenaudit
