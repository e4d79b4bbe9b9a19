#pragma once
#include "base/coding/Coding.h"

#include <array>

namespace SideQuests {

// The four season quests, on the wire as upper-case text.
enum class Quest { scout, helper, driver, referee };
// Ordered bronze < silver < gold.
enum class Medal { bronze, silver, gold };

// A medal a member holds on a quest, as leaderboard entries list it.
struct EarnedMedal {
    Quest quest = Quest::scout;
    Medal medal = Medal::bronze;
    bool operator==(const EarnedMedal&) const = default;
    static constexpr auto coding = coding::fields(coding::field("quest", &EarnedMedal::quest),
                                                  coding::field("medal", &EarnedMedal::medal));
};

// "Scout", "Helper", "Driver", "Referee".
QString title(Quest quest);
// The wire value with its first letter capitalised: "Bronze", "Silver", "Gold".
QString displayName(Medal medal);

} // namespace SideQuests

template <> struct coding::Enum<SideQuests::Quest> {
    static constexpr std::array cases{
        std::pair{SideQuests::Quest::scout, "SCOUT"}, std::pair{SideQuests::Quest::helper, "HELPER"},
        std::pair{SideQuests::Quest::driver, "DRIVER"}, std::pair{SideQuests::Quest::referee, "REFEREE"}};
};

template <> struct coding::Enum<SideQuests::Medal> {
    static constexpr std::array cases{std::pair{SideQuests::Medal::bronze, "bronze"},
                                      std::pair{SideQuests::Medal::silver, "silver"},
                                      std::pair{SideQuests::Medal::gold, "gold"}};
};
