/*
 * Checks that counted() joins a number and a noun, with the singular for exactly 1 and the plural
 * for 0, 2, 11 and -1.
 */
#include "base/Counted.h"

#include <gtest/gtest.h>

TEST(Counted, OneTakesTheSingularEveryOtherCountThePlural) {
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {{0, "0 responses"}, {1, "1 response"}, {2, "2 responses"}, {-1, "-1 responses"}, {11, "11 responses"}};
    for (const auto& c : cases)
        EXPECT_EQ(counted(c.count, QStringLiteral("response"), QStringLiteral("responses")), QString::fromLatin1(c.text));
}

TEST(Counted, InALocaleTheNumberIsWrittenAsTheLocaleWritesIt) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(counted(1, german, QStringLiteral("point"), QStringLiteral("points")), "1 point");
    // German groups thousands with a dot, so 1234 becomes "1.234".
    EXPECT_EQ(counted(1234, german, QStringLiteral("point"), QStringLiteral("points")), "1.234 points");
}
