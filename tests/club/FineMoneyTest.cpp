// Typed prices to cents and back, and money shown in the user's locale.
#include "club/FineMoney.h"

#include <gtest/gtest.h>

// Turns typed prices into whole cents and back, then shows amounts as money in a given locale.
// Refusal is an empty optional, not zero, so the tables compare optionals. The editable text has
// to read back through amountCents to the same number, and each locale is passed in so that
// results don't depend on the machine's setting.
TEST(FineMoney, ReadsTypedPricesWhole) {
    struct Row {
        const char* text;
        std::optional<qint64> cents;
    };
    const std::optional<qint64> none;
    // Comma and point both work as the decimal sign, but one of them may appear just once, so
    // grouped numbers such as 1.000,50 are refused. A third decimal passes when it is zero (12.340
    // is 1234) and fails otherwise. The bounds are 1 cent and 1000000 cents: 0 and 10000.01 give
    // nothing.
    for (const Row& row : {Row{"12,5", 1250}, Row{"12.50", 1250}, Row{"  12.5 \t", 1250}, Row{"0,05", 5},
                           Row{"7", 700}, Row{"12.340", 1234}, Row{"12.345", none}, Row{"0.001", none},
                           Row{"0", none}, Row{"0.00", none}, Row{"0.01", 1}, Row{"10000", 1000000},
                           Row{"10000.01", none}, Row{"1.000,50", none}, Row{"1,000.50", none}, Row{"1 000", none},
                           Row{"-5", none}, Row{"+5", none}, Row{"", none}, Row{"   ", none}, Row{" 12.50\n", 1250}, Row{"12,", 1200}, Row{"1,2,3", none}, Row{".", none},
                           Row{".5", 50}, Row{"12.", 1200}, Row{"12a", none}, Row{"1.2.3", none},
                           // The whole text must read: a trailing fraction sign or a digit of another
                           // script is no price, never the number in front of it.
                           Row{"12½", none}, Row{"١٢", none}, Row{"12€", none},
                           // Huge texts never overflow.
                           Row{"99999999999999999999999", none}, Row{"0000000000000000000012", 1200}})
        EXPECT_EQ(amountCents(QString::fromUtf8(row.text)), row.cents) << row.text;
}

TEST(FineMoney, EditableTextReadsBack) {
    EXPECT_EQ(amountText(1200), "12");
    EXPECT_EQ(amountText(1250), "12.50");
    EXPECT_EQ(amountText(5), "0.05");
    EXPECT_EQ(amountText(1000000), "10000");
    // The step shares no factor with 100, so the cent endings vary: 1, 998, 1995. The last value
    // reached is 999992, which is why the upper bound is checked separately below.
    for (qint64 cents = 1; cents <= 1'000'000; cents += 997)
        ASSERT_EQ(amountCents(amountText(cents)), cents) << cents;
    EXPECT_EQ(amountCents(amountText(1'000'000)), 1'000'000);
}

TEST(FineMoney, CurrencyTextsFollowTheLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(currencyText(1234, "EUR", us), QString::fromUtf8("€12.34"));
    EXPECT_EQ(currencyText(1234, "EUR", de), QString::fromUtf8("12,34\u00a0€"));
    EXPECT_EQ(currencyText(0, "EUR", us), QString::fromUtf8("€0.00"));
    EXPECT_EQ(currencyText(-250, "EUR", us), QString::fromUtf8("-€2.50"));
    // The smallest qint64, -9223372036854775808, has no positive counterpart, so simply dropping
    // its sign would overflow. Its last two digits give the .08.
    EXPECT_EQ(currencyText(std::numeric_limits<qint64>::min(), "EUR", us).right(3), ".08");
    EXPECT_EQ(currencyText(150, "not a code", us), "1.50 not a code");

    FineBoard::Fine fine;
    fine.quantity = 3;
    fine.unitAmountCents = 150;
    fine.currency = "EUR";
    EXPECT_EQ(unitBreakdown(fine, us), std::nullopt);
    fine.unitLabel = "serve";
    EXPECT_EQ(unitBreakdown(fine, us), QString::fromUtf8("3 × €1.50 / serve"));
    // A label that is set but empty still counts as a label and keeps the trailing slash; the
    // unset one above gave no text.
    fine.unitLabel = "";
    EXPECT_EQ(unitBreakdown(fine, us), QString::fromUtf8("3 × €1.50 / "));
}
