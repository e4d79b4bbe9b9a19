/*
 * Checks that a list of languages becomes one header value with falling weights, whatever the
 * default locale.
 */
#include "api/AcceptLanguage.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(AcceptLanguage, WeightsTheFirstSixLanguages) {
    struct Row {
        QStringList languages;
        QString expected;
    };
    // The first language has no weight and the next five step from 0.9 to 0.5, so "g", "h" and "i"
    // are dropped.
    const Row rows[] = {
        {{}, "en"},
        {{"de-DE"}, "de-DE"},
        {{"de-DE", "en-US"}, "de-DE, en-US;q=0.9"},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "a, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(acceptLanguageValue(row.languages), row.expected) << row.languages.join(',').toStdString();
}

TEST(AcceptLanguage, WeightsIgnoreTheNumberLocale) {
    // A comma-decimal default locale must not leak into the header.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(acceptLanguageValue({"de", "fr"}), "de, fr;q=0.9");
    // The default locale is process-wide, so it goes back for later tests.
    QLocale::setDefault(previous);
}
