#pragma once
// The plan of one training: its blocks in running order, each a drill with timing,
// notes, a court diagram, the players on its slots, a focus and generated groups.
#include "api/contracts/TrainingPlayer.h"
#include "planner/diagram/DrillContent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>



struct TrainingBlock {
    struct Assignment {
        QString participantSlotId;
        std::optional<QString> playerId;
        std::optional<QString> labelSnapshot;
        QString status;             // "MATCHED", "UNFILLED", "OVERRIDDEN" or any other text
        std::optional<QString> fit; // "EXACT", "RELATED", "ANY" or any other text
        bool operator==(const Assignment&) const = default;
        // A player filling in: fit exactly "RELATED" or "ANY".
        bool isLooseFit() const;
        static constexpr auto coding = coding::fields(
            coding::field("participantSlotId", &Assignment::participantSlotId),
            coding::field("playerId", &Assignment::playerId), coding::field("labelSnapshot", &Assignment::labelSnapshot),
            coding::field("status", &Assignment::status), coding::field("fit", &Assignment::fit));
    };

    struct Groups {
        struct Group {
            QString label;
            QList<QString> userIds;
            bool operator==(const Group&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("label", &Group::label), coding::field("userIds", &Group::userIds));
        };
        std::optional<qint64> groupSize;
        QString generatedAt; // ISO 8601 text
        QList<Group> groups;
        bool operator==(const Groups&) const = default;

        // "Pairs", "4 × 3", "3 groups" or "" for the run sheet.
        QString label() const;
        // Groups of a block from generated ones: "Group 1", "Group 2", … in order.
        static Groups make(const QList<TrainingGroup>& generated, qint64 groupSize, const QDateTime& date);

        static constexpr auto coding = coding::fields(coding::field("groupSize", &Groups::groupSize),
                                                      coding::field("generatedAt", &Groups::generatedAt),
                                                      coding::field("groups", &Groups::groups));
    };

    QString id;
    std::optional<QString> title;
    std::optional<QString> objective;
    std::optional<qint64> durationMin;
    std::optional<QString> notes;
    DrillContent drillContent;
    QList<Assignment> playerAssignments;
    std::optional<QString> focusCategoryId;
    std::optional<Groups> groups;
    std::optional<QString> sourceLibraryDrillId;

    bool operator==(const TrainingBlock&) const = default;

    // A new block: fresh identifier and a new diagram, nothing else.
    static TrainingBlock make(std::optional<QString> title = std::nullopt);
    // The first assignment of the slot; none for no slot.
    std::optional<Assignment> assignment(const std::optional<QString>& slotID) const;
    // A player marker whose slot nobody is cast on by `assignments`: an open slot, drawn
    // alike in the editor and in every picture of the drill.
    static bool isOpenSlot(const DrillContent::Marker& marker, const QList<Assignment>& assignments);

    static constexpr auto coding = coding::fields(
        coding::field("id", &TrainingBlock::id), coding::field("title", &TrainingBlock::title),
        coding::field("objective", &TrainingBlock::objective), coding::field("durationMin", &TrainingBlock::durationMin),
        coding::field("notes", &TrainingBlock::notes), coding::field("drillContent", &TrainingBlock::drillContent),
        coding::field("playerAssignments", &TrainingBlock::playerAssignments),
        coding::field("focusCategoryId", &TrainingBlock::focusCategoryId).nullWhenAbsent(),
        coding::field("groups", &TrainingBlock::groups).nullWhenAbsent(),
        coding::field("sourceLibraryDrillId", &TrainingBlock::sourceLibraryDrillId));
};

struct TrainingPlan {
    QString id;
    QString eventId;
    QString teamId;
    QList<TrainingBlock> blocks;
    static constexpr auto coding =
        coding::fields(coding::field("id", &TrainingPlan::id), coding::field("eventId", &TrainingPlan::eventId),
                       coding::field("teamId", &TrainingPlan::teamId), coding::field("blocks", &TrainingPlan::blocks));
};
