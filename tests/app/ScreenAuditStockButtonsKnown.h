#pragma once
// Stock controls the walks still meet, each with why it is not the kit's yet. Every other stock
// control a walk shows fails it.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> stockButtonsKnownFaults() {
    // None is left: the walks fail on any stock control they show.
    return {};
}

} // namespace screenaudit
