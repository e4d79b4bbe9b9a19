#pragma once
#include "base/coding/Coding.h"
#include "squad/SideQuestMedals.h"

#include <QList>
#include <QString>
#include <optional>

// The team leaderboard as the server sends it (GET "teams/{team}/leaderboard"). Ranking
// belongs to the rank metric; this is the wire form only.
struct Leaderboard {
    struct Gamification {
        qint64 viewerTokenBalance = 0;
        bool hasPublicBands = false;
        bool operator==(const Gamification&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("viewerTokenBalance", &Gamification::viewerTokenBalance),
                           coding::field("hasPublicBands", &Gamification::hasPublicBands));
    };

    struct Entry {
        struct Perks {
            std::optional<QString> activeCardType;
            bool operator==(const Perks&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("activeCardType", &Perks::activeCardType));
        };

        QString id;
        QString name;
        qint64 totalPoints = 0;
        qint64 monthlyAttendance = 0;
        qint64 currentStreak = 0;
        std::optional<QString> image;
        std::optional<Perks> gamification;
        std::optional<bool> isGuest;
        // When present, the attendance ranking counts it instead of `monthlyAttendance`.
        std::optional<qint64> sessionsAttended;
        std::optional<QList<SideQuests::EarnedMedal>> sideQuestMedals;

        bool operator==(const Entry&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Entry::id), coding::field("name", &Entry::name),
            coding::field("totalPoints", &Entry::totalPoints),
            coding::field("monthlyAttendance", &Entry::monthlyAttendance),
            coding::field("currentStreak", &Entry::currentStreak), coding::field("image", &Entry::image),
            coding::field("gamification", &Entry::gamification), coding::field("isGuest", &Entry::isGuest),
            coding::field("sessionsAttended", &Entry::sessionsAttended),
            coding::field("sideQuestMedals", &Entry::sideQuestMedals));
    };

    QList<Entry> leaderboard;
    Gamification gamification;

    // A guest who has neither points nor attendance here has no place on the team's board
    // (one who came once, or was given points, keeps it).
    static bool isIdleGuest(const Entry& entry);
    // The board without its idle guests, in the order sent.
    Leaderboard withoutIdleGuests() const;

    bool operator==(const Leaderboard&) const = default;
    static constexpr auto coding = coding::fields(coding::field("leaderboard", &Leaderboard::leaderboard),
                                                  coding::field("gamification", &Leaderboard::gamification));
};
