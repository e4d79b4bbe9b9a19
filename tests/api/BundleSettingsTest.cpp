/*
 * Checks which origins are accepted from the settings map and which text names the storage. A
 * refused origin reads as no value, while the storage origin follows the API origin's text except
 * for one exact production address.
 */
#include "api/BundleSettings.h"

#include <gtest/gtest.h>

TEST(BundleSettings, EnvironmentOverridesAndOriginsAreChecked) {
    const BundleSettings settings = BundleSettings::load(QMap<QString, QString>{
        {"BrindleAPIOrigin", "https://api.example.test"}, {"BrindleWebOrigin", "ftp://web.example.test"}});
    EXPECT_EQ(settings.apiOrigin(), QUrl("https://api.example.test"));
    EXPECT_EQ(settings.webOrigin(), std::nullopt);
    EXPECT_EQ(settings.storageOrigin(), "https://api.example.test");

    // Plain http passes for the loopback hosts alone, and a path is allowed. QUrl lowers a
    // scheme's case when it parses, so the upper-case rows fail only if the raw text is examined.
    const std::pair<QString, bool> rows[] = {
        {"https://api.example.test/prefix", true}, {"http://127.0.0.1:8080", true}, {"http://localhost:3000", true},
        {"http://[::1]:80", true},                  {"http://api.example.test", false}, {"api.example.test", false},
        {"file:///etc/passwd", false},              {"https://", false},                {"", false},
        {"HTTPS://api.example.test", false},        {"Https://api.example.test", false},
        {"HTTP://127.0.0.1:8080", false},
    };
    for (const auto& [text, valid] : rows)
        EXPECT_EQ(BundleSettings::validOrigin(text).has_value(), valid) << text.toStdString();
}

TEST(BundleSettings, TheProductionOriginStoresUnderItsWebOrigin) {
    const BundleSettings settings =
        BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", "https://api.brindlecot.app"}});
    // One trailing slash is enough to miss the match and keep the API text.
    EXPECT_EQ(settings.storageOrigin(), "https://brindlecot.app");
    // Exact text only.
    EXPECT_EQ(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", "https://api.brindlecot.app/"}})
                  .storageOrigin(),
              "https://api.brindlecot.app/");
}
