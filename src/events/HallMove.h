#pragma once
// A training hit by a closed hall and the free hall times it may move to.
#include "base/coding/Coding.h"
#include "club/HallTimes.h"
#include "records/HallClosureNote.h"

#include <QList>
#include <QString>
#include <optional>

// A free hall time on the training's day.
struct HallMoveOption {
    QString hallId;
    QString hallSectionId;
    QString place;
    QString startTime; // "HH:mm"
    QString endTime;
    QString freeFrom;
    QString freeUntil;

    QString id() const { return hallSectionId + QLatin1Char('-') + startTime; }
    bool operator==(const HallMoveOption&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("hallId", &HallMoveOption::hallId), coding::field("hallSectionId", &HallMoveOption::hallSectionId),
        coding::field("place", &HallMoveOption::place), coding::field("startTime", &HallMoveOption::startTime),
        coding::field("endTime", &HallMoveOption::endTime), coding::field("freeFrom", &HallMoveOption::freeFrom),
        coding::field("freeUntil", &HallMoveOption::freeUntil));
};

// The answer of GET "events/{event}/hall-move": no note once the training is no longer hit.
struct HallMoveOptions {
    std::optional<HallClosureNote> note;
    QList<HallMoveOption> options;
    bool operator==(const HallMoveOptions&) const = default;
    static constexpr auto coding = coding::fields(coding::field("note", &HallMoveOptions::note),
                                                  coding::field("options", &HallMoveOptions::options));
};
