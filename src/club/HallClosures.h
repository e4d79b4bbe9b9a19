#pragma once
// Closing a hall or a section for some days: the draft sent to preview, create or change a
// closure, the server's preview of the trainings it would hit, and a coach's decision on a
// training that a closure hits, waiting for the training's screen.
#include "club/HallTimes.h"

struct HallClosureDraft {
    QString hallId;
    std::optional<QString> hallSectionId; // none: the whole hall (sent as null)
    QString startsOn;
    QString endsOn;
    QString reason;

    static HallClosureDraft from(const HallTimes::Closure& closure) {
        return {closure.hallId, closure.hallSectionId, closure.startsOn, closure.endsOn, closure.reason};
    }

    bool operator==(const HallClosureDraft&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("hallId", &HallClosureDraft::hallId),
        coding::field("hallSectionId", &HallClosureDraft::hallSectionId).nullWhenAbsent(),
        coding::field("startsOn", &HallClosureDraft::startsOn), coding::field("endsOn", &HallClosureDraft::endsOn),
        coding::field("reason", &HallClosureDraft::reason));
};

struct HallClosurePreview {
    QString place;
    QList<HallTimes::AffectedTraining> trainings;
    bool operator==(const HallClosurePreview&) const = default;
    static constexpr auto coding = coding::fields(coding::field("place", &HallClosurePreview::place),
                                                  coding::field("trainings", &HallClosurePreview::trainings));
};

enum class HallClosureDecision { move, cancel };

inline std::optional<HallClosureDecision> hallClosureDecision(const QString& raw) {
    if (raw == QLatin1String("move"))
        return HallClosureDecision::move;
    if (raw == QLatin1String("cancel"))
        return HallClosureDecision::cancel;
    return std::nullopt;
}

inline QString rawValue(HallClosureDecision decision) {
    return decision == HallClosureDecision::move ? QStringLiteral("move") : QStringLiteral("cancel");
}

struct PendingClosureDecision {
    QString eventID;
    HallClosureDecision decision = HallClosureDecision::move;
    bool operator==(const PendingClosureDecision&) const = default;
};
