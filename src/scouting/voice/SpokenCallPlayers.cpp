/*
 * Adds a doubt to players already read from a call: for each own touch it goes back to the words
 * around it and looks for a roster name without a number beside it. It only appends to the touch's
 * guessed fields; the player itself stays.
 */
#include "scouting/voice/SpokenCallPlayers.h"

#include "scouting/SpokenScoutingWords.h"
#include "scouting/voice/SpokenWords.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

void markPlayersNamedOnly(RallyCallResult& result, const QList<QString>& words, const QStringList& names) {
    QSet<QString> nameWords;
    for (const QString& name : names)
        for (const QString& piece : splitWords(name))
            nameWords.insert(spokenWordKey(piece));
    const qint64 count = words.size();
    for (qsizetype t = 0; t < result.touches.size(); ++t) {
        RallyCallResult::Touch& touch = result.touches[t];
        // Players already marked as guessed are passed over, so the mark is not added twice.
        if (touch.side != RallyCallSide::own || !touch.player || touch.guessed.contains(GuessedField::player))
            continue;
        // With touches at words 0, 3 and 6 the middle one covers words 1 to 5, so a word between
        // two touches counts for both. Clamping keeps word positions outside the list from being
        // used as indexes.
        const qint64 from = t > 0 ? std::clamp<qint64>(result.touches[t - 1].word + 1, 0, count) : 0;
        const qint64 to = t + 1 < result.touches.size() ? std::clamp<qint64>(result.touches[t + 1].word, 0, count) : count;
        bool named = false, numbered = false;
        for (qint64 i = from; i < to; ++i) {
            // A word may hold several ("Ben,serve"): each piece counts.
            for (const QString& piece : words[i].split(QRegularExpression(QStringLiteral("[\\s\\p{P}]+")),
                                                      Qt::SkipEmptyParts)) {
                const QString key = piece.toLower();
                named = named || nameWords.contains(key);
                numbered = numbered || spokenNumber(key).has_value();
            }
        }
        if (named && !numbered)
            touch.guessed.append(GuessedField::player);
    }
}
