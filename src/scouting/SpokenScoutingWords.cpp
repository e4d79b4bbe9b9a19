#include "scouting/SpokenScoutingWords.h"

QStringList splitWords(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

const QSet<QString>& rallyEndWords() {
    static const QSet<QString> words{"punkt", "point", "ass",   "ace",   "fehler", "error",
                                     "aus",   "out",   "boden", "floor", "down",   "kill"};
    return words;
}

const QSet<QString>& sideWords() {
    static const QSet<QString> words{"gegner", "opponent", "wir", "we", "us"};
    return words;
}

const QSet<QString>& pointWords() {
    static const QSet<QString> words{"punkt", "point"};
    return words;
}

const QSet<QString>& scoutingVocabulary() {
    static const QSet<QString> words = [] {
        QSet<QString> all = rallyEndWords() + sideWords();
        for (const char* w :
             {"aufschlag", "serve",   "service", "annahme",  "reception", "pass",     "zuspiel",
              "set",       "angriff", "attack",  "block",    "abwehr",    "dig",      "defense",
              "freeball",  "free",    "perfekt", "perfect",  "gut",       "good",     "positiv",
              "positive",  "ok",      "okay",    "mittel",   "schlecht",  "poor",     "bad",
              "sehr",      "very",    "negativ", "negative", "overpass",  "geblockt", "blocked",
              "netz",      "net",     "zone",    "nach",     "to",        "ball"})
            all.insert(QString::fromLatin1(w));
        return all;
    }();
    return words;
}
