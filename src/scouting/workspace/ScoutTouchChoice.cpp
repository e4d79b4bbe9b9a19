#include "scouting/workspace/ScoutTouchChoice.h"

ScoutTouchChoice ScoutTouchChoice::of(const ScoutTouch& touch) {
    ScoutTouchChoice choice;
    choice.side = touch.side;
    if (touch.player)
        choice.number = touch.player->number;
    choice.skill = touch.skill;
    choice.quality = touch.quality;
    choice.startZone = touch.startZone.value_or(0);
    choice.endZone = touch.endZone.value_or(0);
    return choice;
}

ScoutTouchInput ScoutTouchChoice::touchInput(const ScoutRecord& record, ScoutTouchInput input) const {
    input.side = side;
    input.skill = skill;
    input.quality = quality;
    input.startZone = takesZones(skill) && startZone > 0 ? std::optional(startZone) : std::nullopt;
    input.endZone = takesZones(skill) && endZone > 0 ? std::optional(endZone) : std::nullopt;
    if (!number) {
        input.player.reset();
    } else if (side != record.ownSide) {
        input.player = ScoutPlayer{*number, std::nullopt};
    } else {
        std::optional<QString> member;
        for (const auto& entry : record.roster)
            if (entry.player.number == *number) {
                member = entry.player.teamMemberID;
                break;
            }
        input.player = ScoutPlayer{*number, member};
    }
    return input;
}
