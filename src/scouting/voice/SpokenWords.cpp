/*
 * Cleans up heard words and compares them with the scouting vocabulary. Comparisons go through one
 * key, the word without its outer punctuation and in lower case, so that "Ten," and "ten" are
 * equal. Heard words are first trimmed and given their time in the session, then name corrections
 * are applied to that list; the Rally Call test judges such a finished list.
 */
#include "scouting/voice/SpokenWords.h"

#include "scouting/SpokenScoutingWords.h"

#include <cmath>
#include <limits>

namespace {

// Tab is named separately because Unicode files it under control characters, not spaces. Symbols
// such as "+" are no edge and stay on the word.
bool isSpokenWordEdge(char32_t c) {
    if (c == U'\t')
        return true;
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

// Code point at `i` and its length in UTF-16 units.
std::pair<char32_t, qsizetype> spokenCodePointAt(const QString& s, qsizetype i) {
    const QChar c = s.at(i);
    // An unpaired surrogate is returned as it is with length 1, so trimming never steps past the
    // end of the text.
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, s.at(i + 1)), 2};
    return {c.unicode(), 1};
}

// Needs `end` to be at least 1.
std::pair<char32_t, qsizetype> spokenCodePointBefore(const QString& s, qsizetype end) {
    const QChar c = s.at(end - 1);
    if (c.isLowSurrogate() && end >= 2 && s.at(end - 2).isHighSurrogate())
        return {QChar::surrogateToUcs4(s.at(end - 2), c), 2};
    return {c.unicode(), 1};
}

// offset + seconds × 1000, half away from zero, saturated instead of overflowing.
qint64 spokenAudioTimeMs(qint64 offsetMs, double startSeconds) {
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    // A start that is not a finite number counts as 0, which puts the word at the offset itself.
    const double ms = std::isfinite(startSeconds) ? std::round(startSeconds * 1000.0) : 0.0;
    // The bound lies just under the largest qint64, about 9.22e18, so the cast below is defined.
    if (!(std::abs(ms) < 9.0e18))
        return ms > 0 ? highest : lowest;
    qint64 result = 0;
    // A sum overflows only when both parts have the same sign, so the sign of `ms` tells which end
    // to saturate to.
    if (qAddOverflow(offsetMs, static_cast<qint64>(ms), &result))
        return ms > 0 ? highest : lowest;
    return result;
}

} // namespace

QString trimmedSpokenWord(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const auto [c, n] = spokenCodePointAt(text, begin);
        if (!isSpokenWordEdge(c))
            break;
        begin += n;
    }
    while (end > begin) {
        const auto [c, n] = spokenCodePointBefore(text, end);
        if (!isSpokenWordEdge(c))
            break;
        end -= n;
    }
    return text.mid(begin, end - begin);
}

QString spokenWordKey(const QString& text) {
    return trimmedSpokenWord(text).toLower();
}

bool TimedWord::isRallyEndWord() const {
    const QString key = spokenWordKey(text);
    // The suffix also catches German compounds, such as "Aufschlagfehler", that the word list need
    // not hold.
    return rallyEndWords().contains(key) || key.endsWith(QLatin1String("fehler"));
}

bool TimedWord::isPointWord() const {
    return pointWords().contains(spokenWordKey(text));
}

bool TimedWord::isSideWord() const {
    return sideWords().contains(spokenWordKey(text));
}

QList<SpokenWord> spokenWordsFromHeard(const QList<HeardWord>& heard, qint64 offsetMs,
                                       const QList<NameCorrection>& corrections) {
    QList<SpokenWord> words;
    words.reserve(heard.size());
    for (const HeardWord& h : heard) {
        QString text = trimmedSpokenWord(h.text);
        if (text.isEmpty())
            continue;
        words.append(SpokenWord{std::move(text), spokenAudioTimeMs(offsetMs, h.start)});
    }

    // Corrections run in order, each on the list the one before left behind. Heard text is
    // compared word by word by key, so "anna lena" matches two neighbouring entries "Anna" and
    // "Lena,".
    for (const NameCorrection& correction : corrections) {
        QStringList pattern;
        bool keyword = false;
        for (const QString& piece : splitWords(correction.heard)) {
            QString key = spokenWordKey(piece);
            if (key.isEmpty())
                continue;
            // A number is never a name: "ten" heard as "Ben" would give the touch to Ben.
            keyword = keyword || scoutingVocabulary().contains(key) || spokenNumber(key).has_value();
            pattern.append(std::move(key));
        }
        const qsizetype n = pattern.size();
        // One vocabulary word or number in the heard text rules out the whole correction. An empty
        // pattern must stop here too, as it would match at position 0 and insert a name nobody
        // said.
        if (n == 0 || keyword || words.size() < n)
            continue;
        for (qsizetype at = 0; at + n <= words.size(); ++at) {
            bool match = true;
            for (qsizetype k = 0; k < n && match; ++k)
                match = spokenWordKey(words.at(at + k).text) == pattern.at(k);
            if (!match)
                continue;
            // The matched words become a single entry that takes the time of the first.
            const qint64 time = words.at(at).audioTimeMs;
            words.remove(at, n);
            words.insert(at, SpokenWord{correction.name, time});
            // Only the first match is replaced; a later occurrence needs a correction of its own.
            break;
        }
    }
    return words;
}

bool soundsLikeRallyCall(const QList<SpokenWord>& words, const QStringList& names) {
    QSet<QString> nameWords;
    for (const QString& name : names)
        for (const QString& piece : splitWords(name))
            nameWords.insert(spokenWordKey(piece));
    qsizetype known = 0;
    for (const SpokenWord& word : words) {
        const QString key = spokenWordKey(word.text);
        // Adds at most one per word, even if it is both a name and a vocabulary word.
        known += scoutingVocabulary().contains(key) || spokenNumber(key).has_value() || nameWords.contains(key);
    }
    // At least half the words must be known: two of three pass, one of three does not. Without the
    // first test an empty list would pass, as 0 >= 0.
    return !words.isEmpty() && 2 * known >= words.size();
}
