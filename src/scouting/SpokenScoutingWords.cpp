#include "scouting/SpokenScoutingWords.h"

#include "base/TypedNumber.h"

#include <QHash>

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

namespace {

const QHash<QString, int>& spokenNumberWords() {
    static const QHash<QString, int> words = [] {
        QHash<QString, int> all;
        const char* english[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                                 "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                                 "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
        const char* german[] = {"null",     "eins",     "zwei",     "drei",     "vier",     "fünf",     "sechs",
                                "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",    "dreizehn",
                                "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
        for (int i = 0; i < 20; ++i) {
            all.insert(QString::fromUtf8(english[i]), i);
            all.insert(QString::fromUtf8(german[i]), i);
        }
        return all;
    }();
    return words;
}

const QHash<QString, int>& spokenTensWords() {
    static const QHash<QString, int> words = [] {
        QHash<QString, int> all;
        const char* english[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
        const char* german[] = {"zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
        for (int i = 0; i < 8; ++i) {
            all.insert(QString::fromUtf8(english[i]), 20 + 10 * i);
            all.insert(QString::fromUtf8(german[i]), 20 + 10 * i);
        }
        return all;
    }();
    return words;
}

} // namespace

QStringList spokenScoutingWords() {
    QSet<QString> all = scoutingVocabulary();
    for (auto it = spokenNumberWords().cbegin(); it != spokenNumberWords().cend(); ++it)
        all.insert(it.key());
    for (auto it = spokenTensWords().cbegin(); it != spokenTensWords().cend(); ++it)
        all.insert(it.key());
    QStringList sorted(all.cbegin(), all.cend());
    sorted.sort();
    return sorted;
}

std::optional<int> spokenNumber(const QString& word) {
    const QString key = word.toLower();
    // Digits read as every typed number does.
    if (const auto typed = TypedNumber::whole(key))
        return *typed >= 0 && *typed <= 99 ? std::optional(int(*typed)) : std::nullopt;
    if (const auto unit = spokenNumberWords().constFind(key); unit != spokenNumberWords().cend())
        return *unit;
    if (const auto tens = spokenTensWords().constFind(key); tens != spokenTensWords().cend())
        return *tens;
    // German says the unit first, in one word: "dreiundzwanzig".
    if (const qsizetype und = key.indexOf(QStringLiteral("und")); und > 0) {
        const QString unitWord = key.left(und) == u"ein" ? QStringLiteral("eins") : key.left(und);
        const auto unit = spokenNumberWords().constFind(unitWord);
        const auto tens = spokenTensWords().constFind(key.mid(und + 3));
        if (unit != spokenNumberWords().cend() && *unit >= 1 && *unit <= 9 && tens != spokenTensWords().cend())
            return *tens + *unit;
    }
    // "twenty-three", written as one.
    if (const qsizetype dash = key.indexOf(u'-'); dash > 0) {
        const auto tens = spokenTensWords().constFind(key.left(dash));
        const auto unit = spokenNumberWords().constFind(key.mid(dash + 1));
        if (tens != spokenTensWords().cend() && unit != spokenNumberWords().cend() && *unit >= 1 && *unit <= 9)
            return *tens + *unit;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> spokenNumberWithNext(const QString& word, const QString& next) {
    const auto first = spokenNumber(word);
    if (!first)
        return std::nullopt;
    if (spokenTensWords().contains(word.toLower())) {
        const auto unit = spokenNumberWords().constFind(next.toLower());
        if (unit != spokenNumberWords().cend() && *unit >= 1 && *unit <= 9)
            return std::pair(*first + *unit, 2);
    }
    return std::pair(*first, 1);
}

std::optional<SpokenOutsideRally> spokenOutsideRally(const QString& word, const QString& next) {
    static const QSet<QString> score{QStringLiteral("score"), QStringLiteral("spielstand")};
    static const QSet<QString> substitution{QStringLiteral("substitution"), QStringLiteral("substitute"),
                                            QStringLiteral("sub"), QStringLiteral("wechsel"),
                                            QStringLiteral("auswechslung"), QStringLiteral("einwechslung")};
    static const QSet<QString> timeout{QStringLiteral("timeout"), QStringLiteral("auszeit")};
    const QString key = word.toLower();
    if (score.contains(key))
        return SpokenOutsideRally::score;
    if (substitution.contains(key))
        return SpokenOutsideRally::substitution;
    if (timeout.contains(key) || (key == u"time" && next.toLower() == u"out"))
        return SpokenOutsideRally::timeout;
    return std::nullopt;
}
