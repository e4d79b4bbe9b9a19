#pragma once
// Targets of a team's benchmarks: the team-wide target, overrides for one position or an
// age group, the club's standard, and the target that counts for each member (the server
// resolves it; the client shows it as given).
#include "base/coding/Coding.h"
#include "playercards/PlayerCard.h"

#include <QList>
#include <QString>
#include <optional>

namespace PlayerCards {

// Whom a target applies to. Never an object of its own: "scope" (and "position" or
// "underAge") stand beside the keys of the target or override that holds it.
struct TargetScope {
    enum class Kind { position, ageGroup, team, clubGroup };

    Kind kind = Kind::team;
    QString position; // position scopes only
    qint64 underAge = 0; // age-group scopes only

    static TargetScope forPosition(QString position) { return {Kind::position, std::move(position), 0}; }
    static TargetScope forAgeGroup(qint64 underAge) { return {Kind::ageGroup, {}, underAge}; }
    static TargetScope team() { return {Kind::team, {}, 0}; }
    static TargetScope clubGroup() { return {Kind::clubGroup, {}, 0}; }

    // "Outside hitter", "Under 16", "Everyone", "Club standard".
    QString title() const;

    bool operator==(const TargetScope&) const = default;

    // A scope word this build does not know reads as the team's.
    static TargetScope decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

struct Target {
    TargetScope scope;
    double value = 0;

    bool operator==(const Target&) const = default;

    static constexpr auto coding =
        coding::fields(coding::flat(&Target::scope), coding::field("value", &Target::value));
};

struct TargetOverride {
    QString benchmarkId;
    TargetScope scope;
    double value = 0;
    std::optional<qint64> memberCount;

    const TargetScope& id() const { return scope; }
    bool operator==(const TargetOverride&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("benchmarkId", &TargetOverride::benchmarkId), coding::flat(&TargetOverride::scope),
        coding::field("value", &TargetOverride::value), coding::field("memberCount", &TargetOverride::memberCount));
};

struct BenchmarkTargets {
    struct MemberTarget {
        Member member;
        std::optional<qint64> birthYear;
        std::optional<qint64> age;
        Target target;

        const QString& id() const { return member.id; }
        bool operator==(const MemberTarget&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("member", &MemberTarget::member), coding::field("birthYear", &MemberTarget::birthYear),
            coding::field("age", &MemberTarget::age), coding::field("target", &MemberTarget::target));
    };

    QString benchmarkId;
    double teamTarget = 0;
    QList<TargetOverride> overrides;
    QList<MemberTarget> members;

    bool operator==(const BenchmarkTargets&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("benchmarkId", &BenchmarkTargets::benchmarkId),
        coding::field("teamTarget", &BenchmarkTargets::teamTarget),
        coding::field("overrides", &BenchmarkTargets::overrides), coding::field("members", &BenchmarkTargets::members));
};

struct TargetOverrideList {
    QList<TargetOverride> overrides;
    bool operator==(const TargetOverrideList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("overrides", &TargetOverrideList::overrides));
};

struct TargetValue {
    double value = 0;
    bool operator==(const TargetValue&) const = default;
    static constexpr auto coding = coding::fields(coding::field("value", &TargetValue::value));
};

} // namespace PlayerCards

BC_CODING_EXTERN(PlayerCards::BenchmarkTargets);
BC_CODING_EXTERN(PlayerCards::TargetOverrideList);
