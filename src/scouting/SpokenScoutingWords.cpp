/*
 * Sorts spoken words into classes and reads numbers from them, in German and English. One table
 * per language feeds everything: the class sets join both languages, while spokenScoutingWords()
 * takes a single one. Number words live in tables of their own, so scoutingVocabulary() holds none
 * of them. The joined sets and number tables are built on first use and kept, and the lookups
 * expect lower case, which the number and outside-rally functions see to themselves.
 */
#include "scouting/SpokenScoutingWords.h"

#include "base/TypedNumber.h"

#include <QHash>

QStringList splitWords(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    // Runs one step past the last character and counts that step as a space, so a word at the very
    // end is closed too. Runs of spaces yield no empty words, and an empty text yields an empty
    // list.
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

namespace {

// Each language's words, as a scout of that language says them.
struct SpokenLanguageWords {
    const char* language;
    QSet<QString> rallyEnd;
    QSet<QString> side;
    QSet<QString> point;
    QSet<QString> other; // skills, qualities, zones and the rest of the vocabulary
    // Words of the vocabulary a Rally Call's reading passes over ("floor" ends a rally as
    // "point" does, "free" goes before "ball"): not weighed, where they would only be heard
    // in place of a word that counts ("three" heard as "free", "four" as "floor").
    QSet<QString> unweighed;
};

QSet<QString> spokenWordSet(std::initializer_list<const char*> words) {
    QSet<QString> set;
    for (const char* w : words)
        set.insert(QString::fromUtf8(w));
    return set;
}

// The list is static and never changes, so the pointers spokenLanguage() hands out into it stay
// valid.
const QList<SpokenLanguageWords>& spokenLanguages() {
    static const QList<SpokenLanguageWords> languages{
        {"en", spokenWordSet({"point", "ace", "error", "out", "floor", "down", "kill"}),
         spokenWordSet({"opponent", "opponents", "them", "they", "we", "us"}), spokenWordSet({"point"}),
         spokenWordSet({"serve", "service", "reception", "pass", "set", "attack", "spike", "block", "dig", "defense",
                        "freeball", "free", "perfect", "good", "positive", "ok", "okay", "poor", "bad", "very",
                        "negative", "overpass", "blocked", "net", "zone", "to", "ball"}),
         spokenWordSet({"floor", "down", "free", "ball", "net", "overpass"})},
        {"de", spokenWordSet({"punkt", "ass", "fehler", "aus", "boden"}), spokenWordSet({"gegner", "wir", "uns"}),
         spokenWordSet({"punkt"}),
         spokenWordSet({"aufschlag", "annahme", "zuspiel", "angriff", "block", "abwehr", "freeball", "perfekt", "gut",
                        "positiv", "ok", "okay", "mittel", "schlecht", "sehr", "negativ", "geblockt", "netz", "zone",
                        "nach", "ball"}),
         spokenWordSet({"boden", "netz", "ball"})},
    };
    return languages;
}

const SpokenLanguageWords* spokenLanguage(const QString& language) {
    for (const SpokenLanguageWords& words : spokenLanguages())
        if (language == QLatin1String(words.language))
            return &words;
    return nullptr;
}

// The member pointer chooses which class of words to join, so one function serves all three class
// sets below.
QSet<QString> spokenWordsOf(QSet<QString> SpokenLanguageWords::*list) {
    QSet<QString> all;
    for (const SpokenLanguageWords& words : spokenLanguages())
        all += words.*list;
    return all;
}

// The unweighed words need no adding here, as each one is also in another list of its language:
// "floor" ends a rally, "free" is among the others. A new unweighed word has to be entered in one
// of those lists as well, or the vocabulary lacks it.
QSet<QString> spokenVocabularyOf(const SpokenLanguageWords& words) {
    return words.rallyEnd + words.side + words.point + words.other;
}

} // namespace

const QSet<QString>& rallyEndWords() {
    static const QSet<QString> words = spokenWordsOf(&SpokenLanguageWords::rallyEnd);
    return words;
}

const QSet<QString>& sideWords() {
    static const QSet<QString> words = spokenWordsOf(&SpokenLanguageWords::side);
    return words;
}

const QSet<QString>& pointWords() {
    static const QSet<QString> words = spokenWordsOf(&SpokenLanguageWords::point);
    return words;
}

const QSet<QString>& scoutingVocabulary() {
    static const QSet<QString> words = [] {
        QSet<QString> all;
        for (const SpokenLanguageWords& language : spokenLanguages())
            all += spokenVocabularyOf(language);
        return all;
    }();
    return words;
}

namespace {

// A word's index is its value, so the order matters, and the loop in spokenNumberWords() counts on
// 20 entries in both languages.
const char* const englishNumberWords[] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
    "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const germanNumberWords[] = {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs",
                                         "sieben", "acht", "neun", "zehn", "elf", "zwölf", "dreizehn",
                                         "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
// Entry i stands for 20 + 10 * i: "fifty" at index 3 is 50. Both lists need the 8 entries that
// spokenTensWords() reads.
const char* const englishTensWords[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const germanTensWords[] = {"zwanzig", "dreißig", "vierzig", "fünfzig",
                                       "sechzig", "siebzig", "achtzig", "neunzig"};

const QHash<QString, int>& spokenNumberWords() {
    static const QHash<QString, int> words = [] {
        QHash<QString, int> all;
        for (int i = 0; i < 20; ++i) {
            all.insert(QString::fromUtf8(englishNumberWords[i]), i);
            all.insert(QString::fromUtf8(germanNumberWords[i]), i);
        }
        return all;
    }();
    return words;
}

const QHash<QString, int>& spokenTensWords() {
    static const QHash<QString, int> words = [] {
        QHash<QString, int> all;
        for (int i = 0; i < 8; ++i) {
            all.insert(QString::fromUtf8(englishTensWords[i]), 20 + 10 * i);
            all.insert(QString::fromUtf8(germanTensWords[i]), 20 + 10 * i);
        }
        return all;
    }();
    return words;
}

} // namespace

QStringList spokenScoutingWords(const QString& language) {
    const SpokenLanguageWords* words = spokenLanguage(language);
    if (!words)
        return {};
    // Taken out for the recogniser only; rallyEndWords() and scoutingVocabulary() still contain a
    // word such as "floor".
    QSet<QString> all = spokenVocabularyOf(*words) - words->unweighed;
    const bool german = language == u"de";
    // Both arrays must have the same length. Otherwise the choice would decay to a plain pointer,
    // which the loops below can't run over.
    const auto& units = german ? germanNumberWords : englishNumberWords;
    const auto& tens = german ? germanTensWords : englishTensWords;
    // Only the single words go in, not compounds such as "dreiundzwanzig".
    for (const char* number : units)
        all.insert(QString::fromUtf8(number));
    for (const char* number : tens)
        all.insert(QString::fromUtf8(number));
    QStringList sorted(all.cbegin(), all.cend());
    // A QSet has no fixed order, so sorting is what makes the result the same each time.
    sorted.sort();
    return sorted;
}

// Tries the forms in turn: digits, a word up to nineteen, a tens word, the German compound, then
// the hyphenated one. Both languages are tried whatever the scout speaks. Digits that read as a
// number outside 0 to 99 end the search with none, so "100" never reaches the word tables.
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
        // The compound says "ein" where the table has "eins": "einundzwanzig" gives 1 + 20 = 21.
        const QString unitWord = key.left(und) == u"ein" ? QStringLiteral("eins") : key.left(und);
        const auto unit = spokenNumberWords().constFind(unitWord);
        // Skips the three letters of "und". In "dreiundzwanzig" it starts at 4, so "drei" is the
        // unit and the text from 7 on, "zwanzig", the tens: 23. A word such as "hundert" gets this
        // far too, but "h" is no number word.
        const auto tens = spokenTensWords().constFind(key.mid(und + 3));
        // The unit table also holds 0 and 10 to 19, which can't be part of a compound, hence the
        // range.
        if (unit != spokenNumberWords().cend() && *unit >= 1 && *unit <= 9 && tens != spokenTensWords().cend())
            return *tens + *unit;
    }
    // "twenty-three", written as one.
    if (const qsizetype dash = key.indexOf(u'-'); dash > 0) {
        // Here the tens come first: "twenty-three" splits at 6 into 20 and 3. The same tables
        // serve both languages, so "zwanzig-drei" is 23 as well.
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
    // Only a bare tens word takes the next one along. "20" and "twenty-three" are numbers but not
    // in this table, so they stand alone.
    if (spokenTensWords().contains(word.toLower())) {
        const auto unit = spokenNumberWords().constFind(next.toLower());
        // "twenty" "three" gives 23 and 2. "twenty" "twelve" gives 20 and 1, which leaves "twelve"
        // to be read as a number of its own.
        if (unit != spokenNumberWords().cend() && *unit >= 1 && *unit <= 9)
            return std::pair(*first + *unit, 2);
    }
    return std::pair(*first, 1);
}

// Looks the word up in both languages at once and ignores case. `next` matters only after "time".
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
    // The result doesn't tell "timeout" from "time" "out", so a caller that reads on has to pass
    // over the second word itself; "out" is also a rally end word.
    if (timeout.contains(key) || (key == u"time" && next.toLower() == u"out"))
        return SpokenOutsideRally::timeout;
    return std::nullopt;
}
