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
        // Folded under the name, a licence's row (its name over its teams, a line under them) is
        // too tall for two in the room the duties above leave it.
        known("section clubReferees", "referees-licences",
              "the licences' columns scroll in sideways and the table sits in the page that scrolls; no narrow "
              "layout of rows low enough for two in its room yet"),
    };
}

} // namespace screenaudit
