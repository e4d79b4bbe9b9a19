#pragma once
// What the switched walk (ScreenAuditTest.cpp: each screen switched to dark and the largest
// text while it shows) still meets, each with why it is not mended yet. None is left: every
// screen follows a switch of appearance and of text size while it shows, and every fault the
// switched walk meets fails it. A fault listed here again names its check, its screen, the
// widget it is met on and why, as the audit's other known faults do.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> switchedWalkKnownFaults() {
    return {};
}

} // namespace screenaudit
