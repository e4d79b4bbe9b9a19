#include "base/TextSearch.h"

#include <gtest/gtest.h>

TEST(TextSearch, CaseAndDiacriticsDoNotCount) {
    const struct {
        const char* text;
        const char* query;
        bool found;
    } cases[] = {{"Änna Lind", "ANNA", true},     {"Chloé", "chloe", true},      {"Petrović", "petrovic", true},
                 {"Straße", "STRASSE", true},      {"Røed", "roed", false},       {"Novák 12", "novak", true},
                 {"player7@example.test", "PLAYER7", true}, {"Greta", "gretta", false}, {"İpek", "ipek", true},
                 {"東京 Novák", "novak", true}};
    for (const auto& c : cases)
        EXPECT_EQ(TextSearch(QString::fromUtf8(c.query)).matches(QString::fromUtf8(c.text)), c.found)
            << c.text << " / " << c.query;
    EXPECT_TRUE(TextSearch(QString()).matches(QStringLiteral("anything")));
}

// Texts of Latin letters are folded character by character, any other through ICU whole: a
// character that needs ICU (here U+4E00, which folds to itself) after the text sends it the
// long way, and both ways must fold it alike.
TEST(TextSearch, LatinTextsFoldAsTheWholeTextFolds) {
    const QString wide = QString(QChar(0x4E00));
    for (char16_t c = 0; c < 0x250; ++c) {
        const QString one(QChar{c});
        ASSERT_EQ(TextSearch::folded(one) + wide, TextSearch::folded(one + wide)) << int(c);
    }
    for (const char* text : {"Åsa Björn Elínborg Inés", "Müller · Novák · Petrović", "Straße İ ǖ ǅ Ǆ ŉ ſ", "MIXED case 42"}) {
        const QString latin = QString::fromUtf8(text);
        EXPECT_EQ(TextSearch::folded(latin) + wide, TextSearch::folded(latin + wide)) << text;
    }
    EXPECT_EQ(TextSearch::folded(QStringLiteral("e\u0301")), QStringLiteral("e")); // a combining mark: ICU's way
}
