// One-line texts: every break and tab becomes one space, and nothing else changes.
#include "base/OneLineText.h"

#include <gtest/gtest.h>

// "\r\n" is one break and gives one space, but runs are not collapsed: "\n\n" gives two. Vertical
// tab, form feed, U+0085, U+2028 and U+2029 count as breaks too.
TEST(OneLineTextTest, EveryBreakAndTabBecomesOneSpace) {
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {QStringLiteral("Damen 1"), QStringLiteral("Damen 1")},
        {QStringLiteral("Damen\n1"), QStringLiteral("Damen 1")},
        {QStringLiteral("Damen\r\n1"), QStringLiteral("Damen 1")},
        {QStringLiteral("Damen\r1"), QStringLiteral("Damen 1")},
        {QStringLiteral("Damen\n\n1"), QStringLiteral("Damen  1")},
        {QStringLiteral("Damen\t1"), QStringLiteral("Damen 1")},
        {QStringLiteral("a\vb\fc"), QStringLiteral("a b c")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) + QStringLiteral("c") + QChar(0x85),
         QStringLiteral("a b c ")},
        {QStringLiteral("\nDamen\n"), QStringLiteral(" Damen ")},
        // Spaces the person typed stay; trimming is each form's own rule.
        {QStringLiteral("  Ü ber  "), QStringLiteral("  Ü ber  ")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(oneLineText(c.typed), c.kept);
        // Ties the two functions together: a text is one line exactly when converting it changes
        // nothing.
        EXPECT_EQ(isOneLineText(c.typed), c.typed == c.kept);
        // What the conversion returns must pass the check itself, so converting again has nothing
        // left to do.
        EXPECT_TRUE(isOneLineText(oneLineText(c.typed)));
    }
}
