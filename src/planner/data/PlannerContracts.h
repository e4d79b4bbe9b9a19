#pragma once
// The bodies the training planner and the drill library exchange with the server.
// Optional keys read missing or null as absent (an absent list stays apart from an
// empty one) and are left out when written.
#include "planner/data/TrainingPlan.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

namespace PlannerContracts {

struct DrillCategory {
    QString id;
    QString group; // "SKILL", "FORMAT", "GROUP_SIZE", "SESSION_PART", "NEEDS", "LEVEL", "CUSTOM", …
    QString key;
    QString label;
    std::optional<QString> teamId;
    qint64 sortOrder = 0;
    bool operator==(const DrillCategory&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &DrillCategory::id), coding::field("group", &DrillCategory::group),
        coding::field("key", &DrillCategory::key), coding::field("label", &DrillCategory::label),
        coding::field("teamId", &DrillCategory::teamId), coding::field("sortOrder", &DrillCategory::sortOrder));
};
size_t qHash(const DrillCategory& category, size_t seed = 0);
// The longest label of a team's own category, in characters as people count them.
inline constexpr qsizetype kLongestCategoryLabel = 60;

struct DrillFit {
    struct Missing {
        QString position;
        qint64 needed = 0;
        qint64 going = 0;
        bool operator==(const Missing&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("position", &Missing::position), coding::field("needed", &Missing::needed),
                           coding::field("going", &Missing::going));
    };
    QString status; // "ok", "short", "size" or another text
    QList<Missing> missing;
    qint64 slotCount = 0; // "slots" (a Qt keyword in C++)
    qint64 going = 0;
    bool operator==(const DrillFit&) const = default;
    // The one-line fit text of badges, cards and the library lists.
    QString shortText() const;
    static constexpr auto coding =
        coding::fields(coding::field("status", &DrillFit::status), coding::field("missing", &DrillFit::missing),
                       coding::field("slots", &DrillFit::slotCount), coding::field("going", &DrillFit::going));
};

struct LibraryDrill {
    QString id;
    QString name;
    QString scope; // "ORGANIZATION" is club-wide
    QList<QString> categoryTags;
    std::optional<qint64> defaultDurationMin;
    DrillContent drillContent;
    std::optional<QString> notes;
    std::optional<QString> objective;
    std::optional<QList<DrillCategory>> categories;
    std::optional<DrillFit> fit;
    std::optional<QString> source; // "mine", "team", "club"
    std::optional<qint64> runCount;
    std::optional<QDateTime> lastRunAt;
    bool operator==(const LibraryDrill&) const = default;
    // Texts of the drill's rows and cards, parts joined by " · ".
    QString playersText() const;
    QString sourceLabel() const;
    QString sourceAndRunsText() const;
    QString detailLine() const;
    QString durationAndPlayersText() const;
    static constexpr auto coding = coding::fields(
        coding::field("id", &LibraryDrill::id), coding::field("name", &LibraryDrill::name),
        coding::field("scope", &LibraryDrill::scope), coding::field("categoryTags", &LibraryDrill::categoryTags),
        coding::field("defaultDurationMin", &LibraryDrill::defaultDurationMin),
        coding::field("drillContent", &LibraryDrill::drillContent), coding::field("notes", &LibraryDrill::notes),
        coding::field("objective", &LibraryDrill::objective), coding::field("categories", &LibraryDrill::categories),
        coding::field("fit", &LibraryDrill::fit), coding::field("source", &LibraryDrill::source),
        coding::field("runCount", &LibraryDrill::runCount), coding::field("lastRunAt", &LibraryDrill::lastRunAt));
};

struct LibrarySearch {
    struct Section {
        QString kind; // "fits", "needs-other-positions", …
        QList<LibraryDrill> drills;
        bool operator==(const Section&) const = default;
        // The section's heading.
        QString title() const;
        static constexpr auto coding =
            coding::fields(coding::field("kind", &Section::kind), coding::field("drills", &Section::drills));
    };
    QList<Section> sections;
    bool operator==(const LibrarySearch&) const = default;
    static constexpr auto coding = coding::fields(coding::field("sections", &LibrarySearch::sections));
};

struct Participant {
    QString id;
    std::optional<QString> name;
    std::optional<QString> position;
    std::optional<QString> image;
    std::optional<QList<QString>> secondaryPositions;
    bool operator==(const Participant&) const = default;
    // The whole name when it is not blank, else "Team member".
    QString displayName() const;
    // The short name on markers and the bench: the first space-separated word of the
    // name, or "Team" without a usable name.
    QString firstName() const;
    // One or two upper-case letters: first and last word; "TM" without a usable name.
    QString initials() const;
    static constexpr auto coding = coding::fields(
        coding::field("id", &Participant::id), coding::field("name", &Participant::name),
        coding::field("position", &Participant::position), coding::field("image", &Participant::image),
        coding::field("secondaryPositions", &Participant::secondaryPositions));
};

struct Plan {
    std::optional<TrainingPlan> plan;
    bool canManage = false;
    static constexpr auto coding =
        coding::fields(coding::field("plan", &Plan::plan), coding::field("canManage", &Plan::canManage));
};

struct Snapshot {
    QList<TrainingBlock> blocks;
    bool operator==(const Snapshot&) const = default;
    static constexpr auto coding = coding::fields(coding::field("blocks", &Snapshot::blocks));
};

struct CopiedBlock {
    TrainingBlock block;
    static constexpr auto coding = coding::fields(coding::field("block", &CopiedBlock::block));
};

struct Participants {
    QList<Participant> participants;
    static constexpr auto coding = coding::fields(coding::field("participants", &Participants::participants));
};

struct Categories {
    QList<DrillCategory> categories;
    static constexpr auto coding = coding::fields(coding::field("categories", &Categories::categories));
};

struct CreatedCategory {
    DrillCategory category;
    static constexpr auto coding = coding::fields(coding::field("category", &CreatedCategory::category));
};

struct SavedDrill {
    LibraryDrill drill;
    static constexpr auto coding = coding::fields(coding::field("drill", &SavedDrill::drill));
};

// A library search; not a body: it becomes the search path's query string.
struct LibraryQuery {
    QString text;
    QList<QString> categoryIDs;
    QList<QString> sources;
    bool operator==(const LibraryQuery&) const = default;
    // "" or "?" + "query=…&categories=a,b&sources=…" (pairs only when given).
    QString queryString() const;
};

} // namespace PlannerContracts

// The largest frame of the court's shape (half 1:1, full landscape 2:1, full portrait
// 1:2) inside the given space; zero for a negative or not-a-number space.
QSizeF fittedCourtSize(bool half, bool landscape, double width, double height);
