#pragma once
// What the smallest window's walk at the largest text (ScreenAuditLargest.cpp) still meets on
// the main window's screens, each with why it is not mended yet: none now. Every fault it meets
// fails the walk. An entry reads
//   KnownFault{Check::largest, QStringLiteral("accessibility5"), screen, widget, why}.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> largestWalkKnownFaults() {
    return {};
}

} // namespace screenaudit
