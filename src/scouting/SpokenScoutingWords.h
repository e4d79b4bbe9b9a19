#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The words of spoken scouting, German and English side by side, shared by the
// voice input and the rally grouping so both classify words alike. All lower
// case: callers lower and trim a word before looking it up.

// Splits at every Unicode white space; punctuation stays on its word.
QStringList splitWords(const QString& text);

const QSet<QString>& rallyEndWords();
const QSet<QString>& sideWords();
const QSet<QString>& pointWords();
// Every word that means something in spoken scouting; a recogniser replacement
// that would swallow one of these is not applied.
const QSet<QString>& scoutingVocabulary();
// The words of spoken scouting in one language ("en", "de": the language a recogniser's
// model hears), sorted: the words of its part of the vocabulary that a Rally Call's reading
// reads, and its number words. A recogniser weighs these (with the roster's names) over the
// rest of its language, and no word of the other: an English recogniser weighed with "sehr"
// and "ass" hears them for "serve" and "us". Empty for a language spoken scouting has no
// words for.
QStringList spokenScoutingWords(const QString& language);
// A number as typed or said, 0 to 99: "7", "seven", "sieben", "dreiundzwanzig" (a zone, or a
// player's number, which goes from 1 to 99 and is held to that where one is read).
// A tens word alone ("twenty") is one too; "twenty three" is read by
// spokenNumberWithNext(). None for any other word.
std::optional<int> spokenNumber(const QString& word);
// The number `word` and the word after it make ("twenty" "three": 23), and how many of
// the two it takes (1 or 2); none when `word` is no number.
std::optional<std::pair<int, int>> spokenNumberWithNext(const QString& word, const QString& next);

// What a scout records outside a rally, named by a word of a call ("score", "Auszeit",
// "Wechsel"); `next` is the word after it, for the two of "time out". None for any other word.
enum class SpokenOutsideRally { score, substitution, timeout };
std::optional<SpokenOutsideRally> spokenOutsideRally(const QString& word, const QString& next);
