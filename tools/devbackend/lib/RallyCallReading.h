#pragma once
// The development backend's reading of a Rally Call's words, typed or spoken, German and
// English side by side as the spoken vocabulary is: "7 serve ace", "them attack error",
// "point us", "Aufschlag gut, Annahme Gegner schlecht, Punkt".
//
// Punctuation separates words as spaces do. A number (digits or a number word: "seven",
// "sieben", "twenty three") names the player of the next touch and our side; a skill word
// starts a touch; a quality word grades the last one ("very"/"sehr" before it makes it
// stronger); a side word right after a skill word and before no other names that touch's
// side ("Annahme Gegner schlecht"), elsewhere the side of the touches after it ("them pass");
// "point"/"Punkt" with a side names the point's winner.
#include "scouting/services/RallyCall.h"

#include <QList>
#include <QString>

namespace devbackend {

RallyCallResult readRallyCall(const QList<QString>& words);

} // namespace devbackend
