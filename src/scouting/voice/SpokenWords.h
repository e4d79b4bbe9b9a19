#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One word as the recogniser grouped it; `start` counts seconds from the first
// sample of the transcribed buffer. The text is untrimmed.
struct HeardWord {
    QString text;
    double start = 0;
    bool operator==(const HeardWord&) const = default;
};

// A trimmed word at its time in the captured audio.
struct SpokenWord {
    QString text;
    qint64 audioTimeMs = 0;
    bool operator==(const SpokenWord&) const = default;
};

// Recogniser words (one or more, white-space separated) that stand for a roster name.
struct NameCorrection {
    QString heard;
    QString name;
    bool operator==(const NameCorrection&) const = default;
};

// A word of a Rally Call at its position in the match video, when one was known.
struct TimedWord {
    QString text;
    std::optional<qint64> videoTimeMs;
    bool operator==(const TimedWord&) const = default;

    bool isRallyEndWord() const;
    bool isPointWord() const;
    bool isSideWord() const;

    static constexpr auto coding = coding::fields(coding::field("text", &TimedWord::text),
                                                  coding::field("videoTimeMs", &TimedWord::videoTimeMs));
};

// The text without leading and trailing punctuation (P*) and spaces (Zs, tab);
// line breaks and everything inside the word stay.
QString trimmedSpokenWord(const QString& text);
// What every comparison of spoken words uses: the trimmed text, lower-cased.
QString spokenWordKey(const QString& text);

// Turns one utterance's heard words into spoken words at `offsetMs` plus their
// own start, then applies the name corrections in order (each to its first match
// only; a correction that would swallow a scouting keyword or a number is skipped).
QList<SpokenWord> spokenWordsFromHeard(const QList<HeardWord>& heard, qint64 offsetMs,
                                       const QList<NameCorrection>& corrections);

// Whether one utterance reads as a Rally Call: at least half of its words are words of
// spoken scouting (its vocabulary, numbers, the roster's `names`). A recogniser that
// hears another language than the one spoken turns speech into words of its own
// ("i agree poor i'll see all"): those are no call.
bool soundsLikeRallyCall(const QList<SpokenWord>& words, const QStringList& names);
