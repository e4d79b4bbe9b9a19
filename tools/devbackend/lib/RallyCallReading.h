#pragma once
// The development backend's reading of a Rally Call's words, typed or spoken, German and
// English side by side as the spoken vocabulary is: "7 serve ace", "them attack error",
// "point us", "Aufschlag gut, Annahme Gegner schlecht, Punkt".
//
// Punctuation separates words as spaces do. A skill word starts a touch; a quality word
// grades it ("very"/"sehr" before it makes it stronger). A number (digits or a number word:
// "seven", "sieben", "twenty three") names the player of the touch it stands in: before the
// skill ("7 serve") or after it ("serve 7 ace"). A bare number is one of ours; a side word
// right before or after it makes it theirs ("them 5 attack", "5 them attack"). A side word
// right after a skill word names that touch's side ("Annahme Gegner schlecht"), elsewhere the
// side of the touches after it ("them pass"). "zone 5" is where the touch started, "zone 5 to
// 6" / "nach 6" where it went. "point"/"Punkt" with a side names the point's winner;
// without one, after touches, the touches name it: the touch that ends the rally, else the last
// touch as it went ("Annahme Gegner schlecht, Punkt" is ours).
//
// A call is refused, with a sentence that names its words, when its words disagree ("serve ace
// point them"), when a number or zone goes with no touch, when it names something other than a
// rally (a score, a substitution, a timeout), when nothing in it names a touch or a point, when
// no side and no touch says who won its point word, when it holds more touches than a rally
// takes, or when a word holds what no stored text may (a control, a text direction override).
#include "scouting/services/RallyCall.h"

#include <QList>
#include <QString>
#include <optional>

namespace devbackend {

struct RallyCallReading {
    RallyCallResult result;
    // Why the words cannot be entered as they stand; the result is empty then.
    std::optional<QString> refusal;
};

RallyCallReading readRallyCall(const QList<QString>& words);

} // namespace devbackend
