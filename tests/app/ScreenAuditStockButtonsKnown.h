#pragma once
// Stock tool and push buttons the walks still meet beside the kit's controls, each with why it
// is not the kit's yet. Every other stock tool button beside the kit's fails the walks.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> stockButtonsKnownFaults() {
    const auto known = [](const char* screen, const char* widget, const char* why) {
        return KnownFault{Check::stock, QString(), QString::fromLatin1(screen), QString::fromLatin1(widget), why};
    };
    QList<KnownFault> list;
    // The scouting screen's bar and its video panel keep their own tools.
    list << known("destination scouting", "[QToolButton]",
                  "the scouting screen's bar and video transport are stock tool buttons sized for the court beside them");
    return list;
}

} // namespace screenaudit
