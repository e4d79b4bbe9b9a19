#include "scouting/SpokenScoutingWords.h"
#include <gtest/gtest.h>

#include <algorithm>

TEST(SpokenScoutingWords, SplitsAtAnyWhiteSpace) {
    EXPECT_EQ(splitWords(QString::fromUtf8("  Aufschlag\tMÜLLER  ass!\nPunkt\u00a0für\u2003wir ")),
              (QStringList{"Aufschlag", QString::fromUtf8("MÜLLER"), "ass!", "Punkt",
                           QString::fromUtf8("für"), "wir"}));
    EXPECT_TRUE(splitWords(QString()).isEmpty());
    EXPECT_TRUE(splitWords(QStringLiteral(" \t\r\n  ")).isEmpty());
    EXPECT_EQ(splitWords(QStringLiteral("one")), QStringList{"one"});
}

TEST(SpokenScoutingWords, ListsAndLookups) {
    EXPECT_EQ(rallyEndWords().size(), 12);
    EXPECT_EQ(sideWords().size(), 9);
    EXPECT_EQ(pointWords().size(), 2);
    EXPECT_EQ(scoutingVocabulary().size(), 63);
    EXPECT_FALSE(rallyEndWords().contains("ass!"));
    EXPECT_FALSE(rallyEndWords().contains("Ass"));
    EXPECT_TRUE(rallyEndWords().contains(QStringLiteral("Ass!").chopped(1).toLower()));
    for (const QString& w : pointWords()) {
        EXPECT_TRUE(rallyEndWords().contains(w)) << w.toStdString();
        EXPECT_TRUE(scoutingVocabulary().contains(w)) << w.toStdString();
    }
    for (const QString& w : rallyEndWords() + sideWords())
        EXPECT_TRUE(scoutingVocabulary().contains(w)) << w.toStdString();
    for (const QString& w : scoutingVocabulary())
        EXPECT_EQ(w, w.toLower());
}

// What a recogniser of each language is weighed with: its own words and numbers, none of the
// other language's (an English recogniser weighed with "sehr" and "ass" hears them for "serve"
// and "us"), and every side word a scout of it says; every word stays a word of spoken scouting.
TEST(SpokenScoutingWords, EachLanguageWeighsOnlyItsOwnWords) {
    const struct {
        const char* word;
        bool english, german;
    } rows[] = {
        {"serve", true, false},    {"sehr", false, true},    {"ass", false, true},      {"ace", true, false},
        {"aus", false, true},      {"out", true, false},     {"gut", false, true},      {"good", true, false},
        {"schlecht", false, true}, {"nach", false, true},
        // A word the reading of a Rally Call passes over is no weight: it would be heard for one
        // that counts ("three" as "free", "four" as "floor").
        {"netz", false, false},    {"boden", false, false},  {"floor", false, false},   {"down", false, false},
        {"free", false, false},    {"net", false, false},    {"overpass", false, false}, {"to", true, false},
        {"punkt", false, true},    {"point", true, false},   {"us", true, false},       {"we", true, false},
        {"them", true, false},     {"they", true, false},    {"opponent", true, false}, {"opponents", true, false},
        {"wir", false, true},      {"uns", false, true},     {"gegner", false, true},   {"spike", true, false},
        {"block", true, true},     {"zone", true, true},     {"ball", false, false},      {"ok", true, true},
        {"seven", true, false},    {"sieben", false, true},  {"elf", false, true},      {"eleven", true, false},
        {"null", false, true},     {"zero", true, false},    {"twenty", true, false},   {"zwanzig", false, true},
        {"fünf", false, true},     {"dreißig", false, true}, {"ninety", true, false},
    };
    const QStringList english = spokenScoutingWords(QStringLiteral("en"));
    const QStringList german = spokenScoutingWords(QStringLiteral("de"));
    for (const auto& r : rows) {
        const QString word = QString::fromUtf8(r.word);
        EXPECT_EQ(english.contains(word), r.english) << r.word;
        EXPECT_EQ(german.contains(word), r.german) << r.word;
        // Whichever language said it, the word reads as a word of spoken scouting.
        EXPECT_TRUE(scoutingVocabulary().contains(word) || spokenNumber(word)) << r.word;
    }
    // Every number word of a language is there, and none of the other's.
    for (int n = 0; n <= 99; n += 1) {
        qsizetype inEnglish = 0, inGerman = 0;
        for (const QString& w : english)
            inEnglish += spokenNumber(w) == n;
        for (const QString& w : german)
            inGerman += spokenNumber(w) == n;
        EXPECT_EQ(inEnglish, n < 20 || n % 10 == 0 ? 1 : 0) << n;
        EXPECT_EQ(inGerman, n < 20 || n % 10 == 0 ? 1 : 0) << n;
    }
    EXPECT_TRUE(std::is_sorted(english.cbegin(), english.cend()));
    EXPECT_TRUE(spokenScoutingWords(QStringLiteral("fr")).isEmpty());
    for (const QString& side : {QStringLiteral("them"), QStringLiteral("they"), QStringLiteral("opponents"),
                                QStringLiteral("uns")})
        EXPECT_TRUE(sideWords().contains(side)) << side.toStdString();
}
