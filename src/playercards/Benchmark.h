#pragma once
// A measurable result a team tracks for its players, with the vocabulary around it: the
// club layer a team inherits, the team's change to that layer, the catalogue of ready-made
// benchmarks and the bodies of a team's benchmark requests.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace PlayerCards {

enum class Section { athletics, technique, game };
enum class Direction { higher, lower };
enum class Source { testDay, homeChallenge, matchScout };

inline constexpr std::array<Section, 3> allSections{Section::athletics, Section::technique, Section::game};
inline constexpr std::array<Direction, 2> allDirections{Direction::higher, Direction::lower};
inline constexpr std::array<Source, 3> allSources{Source::testDay, Source::homeChallenge, Source::matchScout};

QString title(Section section);     // "Athletics", "Technique", "In the game"
QString title(Direction direction); // "Higher", "Lower"
QString title(Source source);       // "Test Day", "Home Challenge", "Match Scout"
// "Higher is better" / "Lower is better".
QString betterText(Direction direction);

// A team's change to an inherited benchmark: each value left alone, dropped (the club's
// applies again, written as null) or set.
struct OverrideChange {
    coding::Patch<double> floor;
    coding::Patch<double> teamTarget;

    bool operator==(const OverrideChange&) const = default;

    static constexpr auto coding = coding::fields(coding::field("floor", &OverrideChange::floor),
                                                  coding::field("teamTarget", &OverrideChange::teamTarget));
};

struct Benchmark {
    // The club layer behind a benchmark the team inherits from its club group.
    struct Inherited {
        QString id;
        QString clubGroupId;
        double floor = 0;
        double target = 0;
        std::optional<double> teamFloor;
        std::optional<double> teamTarget;

        double currentFloor() const { return teamFloor.value_or(floor); }
        double currentTarget() const { return teamTarget.value_or(target); }

        // The change that takes the team from its current values to the entered ones:
        // unchanged where equal to the current value, dropped where back at the club's,
        // set otherwise (exact comparisons; NaN equals nothing).
        OverrideChange overrideChange(double enteredFloor, double enteredTarget) const;

        bool operator==(const Inherited&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("id", &Inherited::id), coding::field("clubGroupId", &Inherited::clubGroupId),
            coding::field("floor", &Inherited::floor), coding::field("target", &Inherited::target),
            coding::field("teamFloor", &Inherited::teamFloor), coding::field("teamTarget", &Inherited::teamTarget));
    };

    QString id;
    QString name;
    QString unit;
    Section section = Section::athletics;
    Direction direction = Direction::higher;
    Source source = Source::testDay;
    double floor = 0;
    double teamTarget = 0;
    bool onCard = false;
    std::optional<QString> catalogKey;
    std::optional<QString> description;
    std::optional<Inherited> clubBenchmark;

    bool isInherited() const { return clubBenchmark.has_value(); }
    bool hasTeamFloor() const { return clubBenchmark && clubBenchmark->teamFloor; }
    bool hasTeamTarget() const { return clubBenchmark && clubBenchmark->teamTarget; }
    // Whether `a` is a better result than `b` in this benchmark's direction.
    bool isBetter(double a, double b) const;

    // A typed result read with this benchmark's unit; none when the text is no result.
    std::optional<double> value(const QString& text) const;
    // Why `value` can't be a result of this benchmark, or why `floor` and `target` can't be
    // its values (the one rule of BenchmarkValueText.h); none when they can.
    std::optional<QString> resultRefusal(double value) const;
    std::optional<QString> boundsRefusal(double floor, double target) const;

    bool operator==(const Benchmark&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &Benchmark::id), coding::field("name", &Benchmark::name),
        coding::field("unit", &Benchmark::unit), coding::field("section", &Benchmark::section),
        coding::field("direction", &Benchmark::direction), coding::field("source", &Benchmark::source),
        coding::field("floor", &Benchmark::floor), coding::field("teamTarget", &Benchmark::teamTarget),
        coding::field("onCard", &Benchmark::onCard), coding::field("catalogKey", &Benchmark::catalogKey),
        coding::field("description", &Benchmark::description),
        coding::field("clubBenchmark", &Benchmark::clubBenchmark));
};

struct TeamClubBenchmarks {
    struct ClubGroup {
        QString id;
        QString name;

        bool operator==(const ClubGroup&) const = default;

        static constexpr auto coding =
            coding::fields(coding::field("id", &ClubGroup::id), coding::field("name", &ClubGroup::name));
    };

    // One club benchmark as this team sees it.
    struct Layer {
        QString id;
        QString name;
        QString unit;
        Section section = Section::athletics;
        QString benchmarkId;
        bool hidden = false;
        double floor = 0;
        double target = 0;
        std::optional<double> teamFloor;
        std::optional<double> teamTarget;

        bool operator==(const Layer&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("id", &Layer::id), coding::field("name", &Layer::name), coding::field("unit", &Layer::unit),
            coding::field("section", &Layer::section), coding::field("benchmarkId", &Layer::benchmarkId),
            coding::field("hidden", &Layer::hidden), coding::field("floor", &Layer::floor),
            coding::field("target", &Layer::target), coding::field("teamFloor", &Layer::teamFloor),
            coding::field("teamTarget", &Layer::teamTarget));
    };

    std::optional<ClubGroup> clubGroup;
    QList<Layer> benchmarks;

    bool operator==(const TeamClubBenchmarks&) const = default;

    static constexpr auto coding = coding::fields(coding::field("clubGroup", &TeamClubBenchmarks::clubGroup),
                                                  coding::field("benchmarks", &TeamClubBenchmarks::benchmarks));
};

struct CatalogItem {
    QString key;
    QString name;
    QString unit;
    Section section = Section::athletics;
    Direction direction = Direction::higher;
    Source source = Source::testDay;
    double floor = 0;
    double teamTarget = 0;
    bool onCard = false;
    bool added = false;

    bool operator==(const CatalogItem&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("key", &CatalogItem::key), coding::field("name", &CatalogItem::name),
        coding::field("unit", &CatalogItem::unit), coding::field("section", &CatalogItem::section),
        coding::field("direction", &CatalogItem::direction), coding::field("source", &CatalogItem::source),
        coding::field("floor", &CatalogItem::floor), coding::field("teamTarget", &CatalogItem::teamTarget),
        coding::field("onCard", &CatalogItem::onCard), coding::field("added", &CatalogItem::added));
};

// The editable definition of a team's own benchmark.
struct Definition {
    QString name;
    QString unit;
    Section section = Section::athletics;
    Direction direction = Direction::higher;
    Source source = Source::testDay;
    double floor = 0;
    double teamTarget = 0;
    bool onCard = true;

    bool operator==(const Definition&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("name", &Definition::name), coding::field("unit", &Definition::unit),
        coding::field("section", &Definition::section), coding::field("direction", &Definition::direction),
        coding::field("source", &Definition::source), coding::field("floor", &Definition::floor),
        coding::field("teamTarget", &Definition::teamTarget), coding::field("onCard", &Definition::onCard));
};

struct BenchmarkList {
    QList<Benchmark> benchmarks;
    bool operator==(const BenchmarkList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("benchmarks", &BenchmarkList::benchmarks));
};

struct BenchmarkResult {
    Benchmark benchmark;
    bool operator==(const BenchmarkResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("benchmark", &BenchmarkResult::benchmark));
};

struct Catalog {
    QList<CatalogItem> items;
    bool operator==(const Catalog&) const = default;
    static constexpr auto coding = coding::fields(coding::field("items", &Catalog::items));
};

struct CatalogChoice {
    QString catalogKey;
    bool operator==(const CatalogChoice&) const = default;
    static constexpr auto coding = coding::fields(coding::field("catalogKey", &CatalogChoice::catalogKey));
};

struct Order {
    QList<QString> benchmarkIds;
    bool operator==(const Order&) const = default;
    static constexpr auto coding = coding::fields(coding::field("benchmarkIds", &Order::benchmarkIds));
};

} // namespace PlayerCards

template <> struct coding::Enum<PlayerCards::Section> {
    static constexpr std::array cases{std::pair{PlayerCards::Section::athletics, "athletics"},
                                      std::pair{PlayerCards::Section::technique, "technique"},
                                      std::pair{PlayerCards::Section::game, "game"}};
};
template <> struct coding::Enum<PlayerCards::Direction> {
    static constexpr std::array cases{std::pair{PlayerCards::Direction::higher, "higher"},
                                      std::pair{PlayerCards::Direction::lower, "lower"}};
};
template <> struct coding::Enum<PlayerCards::Source> {
    static constexpr std::array cases{std::pair{PlayerCards::Source::testDay, "testDay"},
                                      std::pair{PlayerCards::Source::homeChallenge, "homeChallenge"},
                                      std::pair{PlayerCards::Source::matchScout, "matchScout"}};
};

BC_CODING_EXTERN(PlayerCards::Benchmark);
