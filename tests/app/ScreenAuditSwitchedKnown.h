#pragma once
// What the switched walk (ScreenAuditTest.cpp: each screen switched to dark and the largest
// text while it shows) still meets, each with why it is not mended yet. Every one is a view
// that sizes a part of itself once, when it is built, at the text size of that moment; a fresh
// start at the largest text lays each of them out whole (the other walks show it).
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> switchedWalkKnownFaults() {
    struct Part {
        QList<Check> checks;
        const char* screen;
        const char* widget;
        const char* why;
    };
    using C = Check;
    static const Part parts[] = {
        {{C::text, C::unelided}, "destination scouting", "scoutingWorkspace",
         "the workspace's toolbar buttons keep their built widths"},
    };
    QList<KnownFault> known;
    for (const Part& part : parts)
        for (const Check check : part.checks)
            known.append({check, QStringLiteral("(switched)"), QString::fromLatin1(part.screen),
                          QString::fromLatin1(part.widget), part.why});
    return known;
}

} // namespace screenaudit
