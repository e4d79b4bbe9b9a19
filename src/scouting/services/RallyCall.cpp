/*
 * Gives a call's words as one line of text, tests whether a word may be kept, and composes the
 * messages for too many touches and unkept words.
 */
#include "scouting/services/RallyCall.h"

#include "base/StoredText.h"

#include <QStringList>

QString RallyCall::text() const {
    QStringList texts;
    texts.reserve(words.size());
    for (const auto& word : words)
        texts.append(word.text);
    // No words give an empty string; one word gets no space.
    return texts.join(u' ');
}

QString rallyCallTooManyTouchesText(qsizetype touches) {
    return QString::number(touches) + QStringLiteral(" Touches; a Rally Call holds at most ") +
           QString::number(kRallyCallMostTouches) + QLatin1Char('.');
}

bool isRallyCallWord(const QString& word) {
    return isStoredText(word, false);
}

QString rallyCallUnkeptWordsText() {
    return QStringLiteral("A Rally Call can\u2019t keep control characters or text direction overrides: type its "
                          "words again.");
}
