#pragma once
// Rewards for the duties members did for the team (team duties, referee duties): the
// duty list and give exchange with the server, and the coach board's filter and days.
#include "base/coding/Coding.h"
#include "playercards/RewardKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <array>
#include <optional>

namespace DutyRewards {

enum class DutyKind { teamDuty, refereeDuty };

enum class Status { open, rewarded, rewardedByAnotherTeam };

struct Member {
    QString id;
    QString name;

    bool operator==(const Member&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("id", &Member::id), coding::field("name", &Member::name));
};

struct Reward {
    QString id;
    DutyKind duty = DutyKind::teamDuty;
    QString dutyTitle;
    QString dutyContext;
    QDateTime dutyAt;
    PlayerCards::RewardKind kind = PlayerCards::RewardKind::teamPoints;
    qint64 amount = 0;
    std::optional<QString> note;
    std::optional<QString> awardedBy;
    QDateTime rewardedAt;

    bool operator==(const Reward&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &Reward::id), coding::field("duty", &Reward::duty),
        coding::field("dutyTitle", &Reward::dutyTitle), coding::field("dutyContext", &Reward::dutyContext),
        coding::field("dutyAt", &Reward::dutyAt), coding::field("kind", &Reward::kind),
        coding::field("amount", &Reward::amount), coding::field("note", &Reward::note),
        coding::field("awardedBy", &Reward::awardedBy), coding::field("rewardedAt", &Reward::rewardedAt));
};

struct Duty {
    QString id;
    DutyKind duty = DutyKind::teamDuty;
    QString title;
    QString context;
    QDateTime at;
    Member member;
    Status status = Status::open;
    std::optional<Reward> reward;
    std::optional<QString> rewardedByTeam;

    bool operator==(const Duty&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &Duty::id), coding::field("duty", &Duty::duty), coding::field("title", &Duty::title),
        coding::field("context", &Duty::context), coding::field("at", &Duty::at),
        coding::field("member", &Duty::member), coding::field("status", &Duty::status),
        coding::field("reward", &Duty::reward), coding::field("rewardedByTeam", &Duty::rewardedByTeam));
};

struct List {
    QList<Duty> duties;

    bool operator==(const List&) const = default;

    static constexpr auto coding = coding::fields(coding::field("duties", &List::duties));
};

// The body of a give request. `note` is already normalised (see normalizedNote).
struct Give {
    DutyKind duty = DutyKind::teamDuty;
    QString dutyId;
    PlayerCards::RewardKind kind = PlayerCards::RewardKind::teamPoints;
    qint64 amount = 0;
    std::optional<QString> note;

    bool operator==(const Give&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("duty", &Give::duty), coding::field("dutyId", &Give::dutyId),
                       coding::field("kind", &Give::kind), coding::field("amount", &Give::amount),
                       coding::field("note", &Give::note));
};

struct Given {
    Reward reward;

    bool operator==(const Given&) const = default;

    static constexpr auto coding = coding::fields(coding::field("reward", &Given::reward));
};

// The coach board's two views; applied on this computer, never sent.
enum class Filter { open, rewarded };
inline constexpr std::array<Filter, 2> allFilters{Filter::open, Filter::rewarded};

// Whether `filter` shows `duty`: open shows open duties, rewarded shows the rest.
bool includes(Filter filter, const Duty& duty);

// One section of the board: the start of a calendar day and its duties.
struct Day {
    QDateTime day;
    QList<Duty> duties;

    bool operator==(const Day&) const = default;
};

// The duties `filter` shows, grouped by calendar day in `timeZone` (newest day first);
// within a day latest first, then by member name, then by title (plain code-point order
// of the composed texts), ties in input order.
QList<Day> days(const QList<Duty>& duties, Filter filter, const QTimeZone& timeZone);

// The longest note, in user-perceived characters.
inline constexpr int noteLimit = 280;
// The first 280 user-perceived characters of `text` (all of a shorter text).
QString noteLimited(const QString& text);

// The note to send for what the coach typed: trimmed, at most 280 user-perceived
// characters, none when nothing is left.
std::optional<QString> normalizedNote(const QString& text);

// The first word of a member's name (split at blanks only); the whole name when it has none.
QString firstName(const QString& name);

} // namespace DutyRewards

template <> struct coding::Enum<DutyRewards::DutyKind> {
    static constexpr std::array cases{std::pair{DutyRewards::DutyKind::teamDuty, "teamDuty"},
                                      std::pair{DutyRewards::DutyKind::refereeDuty, "refereeDuty"}};
};

// A state this build does not know reads as rewarded: the duty is settled somehow.
template <> struct coding::Enum<DutyRewards::Status> {
    static constexpr std::array cases{
        std::pair{DutyRewards::Status::open, "open"}, std::pair{DutyRewards::Status::rewarded, "rewarded"},
        std::pair{DutyRewards::Status::rewardedByAnotherTeam, "rewardedByAnotherTeam"}};
    static constexpr DutyRewards::Status fallback = DutyRewards::Status::rewarded;
};

template <> struct coding::Enum<DutyRewards::Filter> {
    static constexpr std::array cases{std::pair{DutyRewards::Filter::open, "open"},
                                      std::pair{DutyRewards::Filter::rewarded, "rewarded"}};
};

BC_CODING_EXTERN(DutyRewards::List);
BC_CODING_EXTERN(DutyRewards::Given);
BC_CODING_EXTERN(DutyRewards::Give);
