/*
 * Checks that nonBlank() turns white space alone into nullopt and returns other texts with their
 * outer spaces kept, for a QString and an optional one.
 */
#include "api/contracts/NonBlank.h"

#include <gtest/gtest.h>

TEST(NonBlank, BlankTextsAreAbsentAndOthersComeBackUntrimmed) {
    // Unicode spaces count as blank too: the third row mixes a no-break space, a line separator
    // and an ideographic space.
    const struct {
        QString text;
        std::optional<QString> expected;
    } rows[] = {
        {QString(), std::nullopt},
        {QStringLiteral("   \n"), std::nullopt},
        {QStringLiteral("\t\u00a0\u2028\u3000\r\n"), std::nullopt},
        {QStringLiteral("  Alex Berg \n"), QStringLiteral("  Alex Berg \n")},
        {QStringLiteral("."), QStringLiteral(".")},
        // A zero-width space is no white space: the text shows something to the check.
        {QStringLiteral("\u200b"), QStringLiteral("\u200b")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(nonBlank(row.text), row.expected) << row.text.toStdString();
    EXPECT_EQ(nonBlank(std::optional<QString>{}), std::nullopt);
    EXPECT_EQ(nonBlank(std::optional<QString>{QStringLiteral(" x")}), QStringLiteral(" x"));
}
