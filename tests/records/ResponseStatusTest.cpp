/*
 * Pins down the exact strings behind response statuses and player positions, in both directions,
 * and the JSON form of EventPositions. Decoding is strict and throws, while the plain lookups
 * return an empty optional or a fallback text.
 */
#include "records/EventPositions.h"
#include "records/Positions.h"
#include "records/ResponseStatus.h"

#include <gtest/gtest.h>

TEST(ResponseStatus, WireValuesAreExact) {
    EXPECT_EQ(coding::decode<ResponseStatus>(QByteArrayView("\"MAYBE\""), coding::wire()), ResponseStatus::maybe);
    // Case and trailing spaces are not forgiven, and null is an error rather than an absent
    // status.
    for (const char* text : {"\"maybe\"", "\"Maybe\"", "\"MAYBE \"", "\"\"", "1", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(coding::decode<ResponseStatus>(QByteArrayView(text), coding::wire()), coding::DecodeError);
    }
    EXPECT_EQ(coding::encode(ResponseStatus::notGoing, coding::wire()), QByteArray("\"NO\""));
    // The order is part of the check, not just the set of values.
    EXPECT_EQ(ResponseStatuses::allCases,
              (std::array{ResponseStatus::going, ResponseStatus::maybe, ResponseStatus::notGoing}));
    EXPECT_EQ(ResponseStatuses::fromRawValue(u"YES"), ResponseStatus::going);
    EXPECT_EQ(ResponseStatuses::fromRawValue(u"yes"), std::nullopt);
    EXPECT_EQ(ResponseStatuses::label(ResponseStatus::notGoing), QStringLiteral("Not going"));
}

TEST(Positions, NamesAndAbbreviationsWithFallbacks) {
    struct Row {
        QString code, name, abbreviation;
    };
    // Codes are looked up with case. An unknown one becomes a name with underscores as spaces and
    // each word capitalized, so "mIXED_cASE" gives "Mixed Case", while its abbreviation is the
    // code unchanged. "middle" therefore yields "Middle", not "Middle blocker".
    const Row rows[] = {
        {"LIBERO", "Libero", "L"},
        {"MIDDLE", "Middle blocker", "MB"},
        {"OUTSIDE", "Outside hitter", "OH"},
        {"libero", "Libero", "libero"},
        {"", "", ""},
        {"BEACH_DEFENDER", "Beach Defender", "BEACH_DEFENDER"},
        {"middle", "Middle", "middle"},
        {"mIXED_cASE", "Mixed Case", "mIXED_cASE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        EXPECT_EQ(positionName(row.code), row.name);
        EXPECT_EQ(positionAbbreviation(row.code), row.abbreviation);
    }
    EXPECT_EQ(positionCodes(), (QStringList{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"}));
}

TEST(Positions, CodeFromTypedText) {
    // Input may be an abbreviation or a code in any case: "oh" and "MB" match the former, "libero"
    // the latter. Display names such as "Outside hitter" and text with stray spaces do not match.
    const std::pair<QString, std::optional<QString>> rows[] = {
        {"oh", "OUTSIDE"},   {"opp", "OPPOSITE"}, {"s", "SETTER"},      {"u", "UNIVERSAL"},
        {"Setter", "SETTER"}, {"libero", "LIBERO"}, {"MB", "MIDDLE"},   {"", std::nullopt},
        {" oh", std::nullopt}, {"Outside hitter", std::nullopt}, {"OUTSIDE ", std::nullopt},
    };
    for (const auto& [text, code] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(positionCode(text), code);
    }
}

TEST(EventPositions, RequiredListAndOptionalCodes) {
    // An empty secondaryPositions list is valid, but leaving the key out is an error.
    const auto decoded = coding::decode<EventPositions>(
        QByteArrayView(R"({"userId":"u1","secondaryPositions":[],"eventPosition":null,"extra":1})"), coding::wire());
    EXPECT_EQ(decoded, (EventPositions{"u1", std::nullopt, {}, std::nullopt, std::nullopt}));
    EXPECT_THROW(coding::decode<EventPositions>(QByteArrayView(R"({"userId":"u1"})"), coding::wire()),
                 coding::DecodeError);

    const EventPositions full{"u2", "SETTER", {"LIBERO"}, std::nullopt, "SETTER"};
    const QByteArray encoded = coding::encode(full, coding::wire());
    // An absent optional is left out of the output entirely, not written as null.
    EXPECT_FALSE(encoded.contains("eventPosition"));
    EXPECT_TRUE(encoded.contains(R"("secondaryPositions":["LIBERO"])"));
    EXPECT_EQ(coding::decode<EventPositions>(encoded, coding::wire()), full);
}
