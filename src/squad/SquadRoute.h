#pragma once
#include "base/coding/Coding.h"
#include "squad/SquadHome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The player's week in the token game as the server reports it
// (GET "teams/{team}/squad/rally-route"); replaced whole on every load.
struct SquadRoute {
    struct Week {
        QDateTime start;
        QDateTime end;
        bool operator==(const Week&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("start", &Week::start), coding::field("end", &Week::end));
    };

    // One training of the week; identity is `eventId`.
    struct Session {
        enum class State { earned, waiting, missed, going, open };

        QString eventId;
        QString title;
        QDateTime date;
        std::optional<QString> viewerRsvp; // "NO" means not going
        State state = State::open;
        std::optional<qint64> tokens;
        std::optional<bool> streakProtected;
        std::optional<qint64> expectedTokens;
        std::optional<double> multiplier;

        const QString& id() const { return eventId; }
        bool operator==(const Session&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("eventId", &Session::eventId), coding::field("title", &Session::title),
            coding::field("date", &Session::date), coding::field("viewerRsvp", &Session::viewerRsvp),
            coding::field("state", &Session::state), coding::field("tokens", &Session::tokens),
            coding::field("streakProtected", &Session::streakProtected),
            coding::field("expectedTokens", &Session::expectedTokens),
            coding::field("multiplier", &Session::multiplier));
    };

    struct PairBonus {
        enum class State { earned, possible, unavailable };
        State state = State::unavailable;
        qint64 tokens = 0;
        bool operator==(const PairBonus&) const = default;
        static constexpr auto coding = coding::fields(coding::field("state", &PairBonus::state),
                                                      coding::field("tokens", &PairBonus::tokens));
    };

    // One booking on the token balance; identity is `id`.
    struct Activity {
        QString id;
        QDateTime createdAt;
        qint64 delta = 0;
        QString source; // upper-case code, free text
        std::optional<QString> reason;
        std::optional<QString> eventTitle;

        // The display title of `source`; unknown codes become capitalised words.
        QString title() const;

        bool operator==(const Activity&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Activity::id), coding::field("createdAt", &Activity::createdAt),
            coding::field("delta", &Activity::delta), coding::field("source", &Activity::source),
            coding::field("reason", &Activity::reason), coding::field("eventTitle", &Activity::eventTitle));
    };

    Week week;
    QList<Session> sessions;
    PairBonus pairBonus;
    QList<Activity> activity;
    SquadHome::Rules rules;
    std::optional<qint64> possibleTokens;

    // The tokens the player can still reach this week: the server's figure when sent,
    // else the coming trainings not declined plus a possible pair bonus.
    qint64 reachableTokens() const;

    bool operator==(const SquadRoute&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("week", &SquadRoute::week), coding::field("sessions", &SquadRoute::sessions),
        coding::field("pairBonus", &SquadRoute::pairBonus), coding::field("activity", &SquadRoute::activity),
        coding::field("rules", &SquadRoute::rules),
        coding::field("possibleTokens", &SquadRoute::possibleTokens));
};

template <> struct coding::Enum<SquadRoute::Session::State> {
    using S = SquadRoute::Session::State;
    static constexpr std::array cases{std::pair{S::earned, "EARNED"}, std::pair{S::waiting, "WAITING"},
                                      std::pair{S::missed, "MISSED"}, std::pair{S::going, "GOING"},
                                      std::pair{S::open, "OPEN"}};
};

template <> struct coding::Enum<SquadRoute::PairBonus::State> {
    using S = SquadRoute::PairBonus::State;
    static constexpr std::array cases{std::pair{S::earned, "EARNED"}, std::pair{S::possible, "POSSIBLE"},
                                      std::pair{S::unavailable, "UNAVAILABLE"}};
};
