#include "scouting/SpokenScoutingWords.h"
#include <gtest/gtest.h>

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
    EXPECT_EQ(sideWords().size(), 5);
    EXPECT_EQ(pointWords().size(), 2);
    EXPECT_EQ(scoutingVocabulary().size(), 58);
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
