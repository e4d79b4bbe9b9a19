#pragma once
// A member's season side quests in one team: progress per quest, the packs its steps
// unlocked, and the coach's settings. The server counts and decides everything; the
// client decodes it and words a pack's title.
#include "squad/SideQuestMedals.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace SideQuests {

inline constexpr std::array<Quest, 4> allQuests{Quest::scout, Quest::helper, Quest::driver, Quest::referee};

// The quest's unit for a count: "answer"/"answers", "duty"/"duties", "drive"/"drives",
// "match"/"matches"; the singular only for exactly 1.
QString unit(Quest quest, qint64 count);

struct Step {
    qint64 at = 0;
    qint64 teamPoints = 0;
    std::optional<Medal> medal;
    bool operator==(const Step&) const = default;
    static constexpr auto coding = coding::fields(coding::field("at", &Step::at),
                                                  coding::field("teamPoints", &Step::teamPoints),
                                                  coding::field("medal", &Step::medal));
};

struct Progress {
    Quest quest = Quest::scout;
    qint64 count = 0;
    QList<Step> steps;
    std::optional<Step> next;
    std::optional<Medal> medal;
    bool operator==(const Progress&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("quest", &Progress::quest), coding::field("count", &Progress::count),
        coding::field("steps", &Progress::steps), coding::field("next", &Progress::next),
        coding::field("medal", &Progress::medal));
};

struct Pack {
    QString id;
    Quest quest = Quest::scout;
    qint64 step = 0;
    std::optional<Medal> medal;
    qint64 teamPoints = 0;
    QDateTime unlockedAt;
    std::optional<QDateTime> openedAt;

    // "Scout Bronze" with a medal, else "Helper · 1 duty", "Driver · 3 drives".
    QString title() const;
    bool isOpened() const { return openedAt.has_value(); }
    bool operator==(const Pack&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &Pack::id), coding::field("quest", &Pack::quest), coding::field("step", &Pack::step),
        coding::field("medal", &Pack::medal), coding::field("teamPoints", &Pack::teamPoints),
        coding::field("unlockedAt", &Pack::unlockedAt), coding::field("openedAt", &Pack::openedAt));
};

struct Board {
    QString season;
    QList<Progress> quests;
    QList<Pack> packs;

    // The packs still to open (no opening date), in the server's order.
    QList<Pack> unopenedPacks() const;
    // The quest closest to its next step and how many units it lacks; the first of equal
    // ones in the board's order; none when every quest reached all its steps.
    std::optional<std::pair<Progress, qint64>> nearestStep() const;
    bool operator==(const Board&) const = default;
    static constexpr auto coding = coding::fields(coding::field("season", &Board::season),
                                                  coding::field("quests", &Board::quests),
                                                  coding::field("packs", &Board::packs));
};

struct Opened {
    Pack pack;
    static constexpr auto coding = coding::fields(coding::field("pack", &Opened::pack));
};

struct Settings {
    bool scout = false;
    bool helper = false;
    bool driver = false;
    bool referee = false;
    qint64 helperAllowance = 0;

    bool isOn(Quest quest) const;
    void setOn(Quest quest, bool on);
    bool operator==(const Settings&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("scout", &Settings::scout), coding::field("helper", &Settings::helper),
        coding::field("driver", &Settings::driver), coding::field("referee", &Settings::referee),
        coding::field("helperAllowance", &Settings::helperAllowance));
};

struct DutyType {
    QString id;
    QString title;
    bool drivingDuty = false;
    bool operator==(const DutyType&) const = default;
    static constexpr auto coding = coding::fields(coding::field("id", &DutyType::id),
                                                  coding::field("title", &DutyType::title),
                                                  coding::field("drivingDuty", &DutyType::drivingDuty));
};

struct SettingsPayload {
    Settings settings;
    std::optional<QList<DutyType>> dutyTypes;
    static constexpr auto coding = coding::fields(coding::field("settings", &SettingsPayload::settings),
                                                  coding::field("dutyTypes", &SettingsPayload::dutyTypes));
};

struct DrivingBody {
    QList<QString> drivingDutyTypeIds;
    static constexpr auto coding =
        coding::fields(coding::field("drivingDutyTypeIds", &DrivingBody::drivingDutyTypeIds));
};

} // namespace SideQuests
