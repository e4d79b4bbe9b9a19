#pragma once
// Stock tool and push buttons the walks still meet beside the kit's controls, each with why it
// is not the kit's yet. Every other stock tool button beside the kit's fails the walks.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> stockButtonsKnownFaults() {
    // None is left: the walks fail on any stock tool button beside the kit's.
    return {};
}

} // namespace screenaudit
