#include "scouting/services/RallyCall.h"

#include <QStringList>

QString RallyCall::text() const {
    QStringList texts;
    texts.reserve(words.size());
    for (const auto& word : words)
        texts.append(word.text);
    return texts.join(u' ');
}
