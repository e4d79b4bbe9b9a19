/*
 * Checks that quests and medals are read and written as exact, case-sensitive codes, and that they
 * have display names and an order.
 */
#include "squad/SideQuestMedals.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

TEST(SideQuestMedalCoding, QuestsAndMedalsAreExactText) {
    expectRoundTrip<SideQuests::EarnedMedal>(R"({"quest":"REFEREE","medal":"gold"})", coding::wire(),
                                             {SideQuests::Quest::referee, SideQuests::Medal::gold});
    // Quests are upper case and medals lower case, so "referee" and "Gold" both fail, and the
    // error carries the key at fault.
    expectErrors<SideQuests::EarnedMedal>({
        {R"({"quest":"referee","medal":"gold"})", Kind::DataCorrupted, "quest"},
        {R"({"quest":"SCOUT","medal":"Gold"})", Kind::DataCorrupted, "medal"},
        {R"({"quest":"SCOUT"})", Kind::KeyNotFound, "medal"},
    });
    EXPECT_EQ(SideQuests::displayName(SideQuests::Medal::silver), "Silver");
    EXPECT_EQ(SideQuests::title(SideQuests::Quest::driver), "Driver");
    EXPECT_LT(SideQuests::Medal::bronze, SideQuests::Medal::gold);
}
