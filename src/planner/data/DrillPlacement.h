#pragma once
// Who plays where when a drill is run tonight: the going players cast onto the drill's
// participant slots by position, the block assignments of that cast, the rows of the
// "who plays where" lists, the sentences explaining a drill that doesn't fit, and the
// initials of participant chips. Pure functions.
#include "planner/data/PlannerContracts.h"

#include <QList>
#include <QString>
#include <optional>

namespace DrillPlacement {

struct Proposal {
    QString slotID;
    std::optional<QString> playerID;
    std::optional<QString> fit; // "EXACT", "SECONDARY", "RELATED", "ANY"
    bool operator==(const Proposal&) const = default;
};

struct CastEntry {
    QString slotID;
    QString role;
    std::optional<QString> playerID;
    std::optional<QString> name;
    bool fillIn = false;
    std::optional<QString> usual;
    bool operator==(const CastEntry&) const = default;
    const QString& id() const { return slotID; }
};

struct CastRow {
    QString role;
    QList<QString> names;
    std::optional<CastEntry> fillIn;
    int open = 0;
    bool operator==(const CastRow&) const = default;
    // "fill-<slot>" for a fill-in row, else "role-<role>".
    QString id() const;
};

struct Candidates {
    QList<PlannerContracts::Participant> participants;
    QString fit;
};

struct RoleName {
    QString singular;
    QString plural;
};
// The six position codes' role names; other codes serve as both forms.
RoleName roleName(const QString& position);
// Positions that may fill in for a position (one-way).
QList<QString> relatedPositions(const QString& position);
// "Team Member" when the name is absent or blank; else trimmed.
QString displayName(const PlannerContracts::Participant& participant);

Candidates candidates(const std::optional<QString>& role, const QList<PlannerContracts::Participant>& among);
QList<CastEntry> cast(const DrillContent& drill, const QList<PlannerContracts::Participant>& participants);
QList<TrainingBlock::Assignment> assignments(const DrillContent& drill,
                                             const QList<PlannerContracts::Participant>& participants);
QList<CastRow> rows(const QList<CastEntry>& cast);
std::optional<QString> fitNote(const std::optional<PlannerContracts::DrillFit>& fit, const QList<CastEntry>& cast);
QString initials(const std::optional<QString>& name);

} // namespace DrillPlacement
