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
