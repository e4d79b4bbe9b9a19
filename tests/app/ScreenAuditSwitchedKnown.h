#pragma once
// What the switched walk (ScreenAuditTest.cpp: each screen switched to dark and the largest
// text while it shows) still meets, each with why it is not mended yet. Every other fault the
// switched walk meets fails it. Each names its check, its screen, the widget it is met on and
// why, as the audit's other known faults do.
#include "ScreenAudit.h"

#include <QList>

namespace screenaudit {

inline QList<KnownFault> switchedWalkKnownFaults() {
    const QString switched = QStringLiteral("(switched)");
    return {
        {Check::text, switched, QStringLiteral("destination scouting (new scout"), QStringLiteral("scoutInputPanel"),
         "the entry panel's texts take the largest size's fonts as it shows, but the panel under the Touches is not "
         "given the height they now ask (the wrapped hint's second line): the hint, Confirm and the zones' last row "
         "are squeezed until the workspace is opened again, as opened at that size they are whole"},
        {Check::typeSize, switched, QStringLiteral("section clubBenchmarks"), QString(),
         "the club benchmarks' inspector, legend and notes are labels given a font made once (their helpers take a "
         "font, not a font function), so they keep the usual size's until the section is opened again"},
        {Check::typeSize, switched, QStringLiteral("section attendance"), QStringLiteral("appStack-page [BCTextLabel]"),
         "the attendance legend and hint are labels given a font made once by the grid's text helper"},
        {Check::typeSize, switched, QStringLiteral("matchPlan"), QStringLiteral("matchPlanCard"),
         "the match plan's cards give their titles and notes a font made once"},
        {Check::typeSize, switched, QStringLiteral("destination event (next training)"), QStringLiteral("planner-phase-"),
         "the run view's phase chips take the footnote font once, and their width limit and the strip's height are "
         "measured once: given the new font alone they are cut in the strip"},
    };
}

} // namespace screenaudit
