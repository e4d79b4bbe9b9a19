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
    // The note editor's format bar (bold, italic, underline, link, lists) on the match plan.
    for (const char* editor : {"matchPlanSectionText-", "matchPlanCardBlockText-", "matchPlanCardNotes-"})
        list << known("", editor, "the note editor's format buttons grow their symbols as tool buttons; no kit toggle "
                                  "of that kind yet");
    // The scouting screen's bar and its video panel keep their own tools.
    list << known("destination scouting", "[QToolButton]",
                  "the scouting screen's bar and video transport are stock tool buttons sized for the court beside them");
    // The review screen: its steps, pins and filters, and its whole-rally choice.
    list << known("destination videoReview", "[QToolButton]",
                  "the review screen's step, pin and filter tools are stock tool buttons");
    list << known("destination videoReview", "reviewWholeRally", "the review's whole-rally choice is a stock push button");
    return list;
}

} // namespace screenaudit
