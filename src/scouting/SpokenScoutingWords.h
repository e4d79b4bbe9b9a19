#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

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
