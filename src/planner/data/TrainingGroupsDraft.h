#pragma once
// What a groups screen keeps while the coach picks players and a group size, asks the
// server for groups and reads the answer. Every change of an input drops the groups, the
// running request and its error, so stale groups never stand beside changed inputs.
#include "api/contracts/TrainingPlayer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

struct TrainingGroupsDraft {
    struct Generation {
        QUuid id;
        qint64 size = 0;
        QSet<QString> members;
        bool operator==(const Generation&) const = default;
    };

    QList<TrainingPlayer> candidates;
    QSet<QString> selectedIDs;
    qint64 size = 2;
    QList<TrainingGroup> groups;
    std::optional<QString> generationError;
    bool hasLoadedCandidates = false;
    bool candidatesAreCurrent = false;
    std::optional<Generation> generation;

    void setCandidates(QList<TrainingPlayer> players);
    void setSelected(const QString& id, bool isSelected);
    void selectAll(bool selected);
    void setSize(qint64 size);
    void markCandidatesStale(const std::optional<QSet<QString>>& keeping);
    std::optional<Generation> beginGeneration();
    void finishGeneration(const QList<TrainingGroup>& answer, const Generation& request);
    void failGeneration(const std::optional<QString>& message, const Generation& request);

private:
    void clearOutcome();
};

// "Group 7: Ana, Bea"
QString trainingGroupLine(const TrainingGroup& group);
// The title and one line per group, joined by "\n".
QString trainingGroupsShareText(const QString& title, const QList<TrainingGroup>& groups);
