/*
 * Derives a rally's outstanding questions; a stored "can't tell" counts as an answer, so it isn't
 * asked again.
 */
#include "scouting/RallyCheck.h"

QList<RallyCheck::Question> RallyCheck::Rally::openQuestions() const {
    QList<Question> out;
    if (open.winner && !mine.winner)
        out.append(Question::winner);
    if (open.end && !mine.end)
        out.append(Question::end);
    return out;
}
