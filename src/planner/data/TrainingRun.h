#pragma once
// Running a training: the count-down of the selected block, the blocks laid end to end
// on the clock with the minutes per focus, and the run sheet's focus colours and drill
// thumbnail framing.
#include "planner/data/PlannerContracts.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>

// The count-down of a training run block by block. Passive: no timer of its own.
class TrainingRunClock {
public:
    const QHash<QString, double>& remainingByBlock() const { return m_remaining; }
    const std::optional<QDateTime>& deadline() const { return m_deadline; }
    const std::optional<QString>& blockID() const { return m_blockID; }

    void select(const std::optional<TrainingBlock>& block, const QDateTime& now);
    double remaining(const QDateTime& at) const;
    void toggle(const QDateTime& now);
    void reset(const std::optional<TrainingBlock>& block);

private:
    static double fullTime(const TrainingBlock& block);
    QHash<QString, double> m_remaining;
    std::optional<QDateTime> m_deadline;
    std::optional<QString> m_blockID;
};

// The blocks end to end from a start; starts and end are instants in UTC.
struct TrainingSchedule {
    struct Entry {
        TrainingBlock block;
        QDateTime start;
        qint64 minutes = 0;
        bool operator==(const Entry&) const = default;
    };
    struct FocusShare {
        std::optional<PlannerContracts::DrillCategory> category; // none: no known focus
        qint64 minutes = 0;
        bool operator==(const FocusShare&) const = default;
    };
    QList<Entry> entries;
    QDateTime end;
    QList<FocusShare> mix;
    bool operator==(const TrainingSchedule&) const = default;

    static TrainingSchedule make(const QList<TrainingBlock>& blocks, const QDateTime& start,
                                 const QList<PlannerContracts::DrillCategory>& categories);
};

enum class FocusStyle { amber, blue, violet, red, green, slate };
FocusStyle focusStyle(const QString& catalogKey);

// The part of the court a drill drawing shows, in metres on a landscape court (length
// 0–18 with the net at 9, width mirrored).
struct DrillThumbnailFrame {
    bool half = false;
    double lengthMin = 0;
    double lengthMax = 0;
    double widthMin = 0;
    double widthMax = 0;
    bool operator==(const DrillThumbnailFrame&) const = default;

    static DrillThumbnailFrame make(const DrillContent& content);
    // A point of the frame (length, width) in a drawing of the given size, fitted and centred.
    DrillContent::Point point(DrillContent::Point lengthWidth, double width, double height) const;
};
