#pragma once
// The players of a spoken Rally Call's reading that only a name gave.
#include "scouting/services/RallyCall.h"

#include <QStringList>

// Marks the player of each of our touches as guessed when the words that belong to the
// touch (from the touch before it to the one after it) hold one of the roster's `names`
// and no number. A recogniser hears a number as a name that sounds like it ("ten" as
// "Ben"): a player known only by a name heard is a guess to check, not a fact.
void markPlayersNamedOnly(RallyCallResult& result, const QList<QString>& words, const QStringList& names);
