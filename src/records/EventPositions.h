/*
 * Carries one member's positions for one event as plain data, compared member by member and coded
 * under the key names listed at its end.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <optional>

// One member's positions at one event, as the server sends them.
struct EventPositions {
    QString userId;
    std::optional<QString> seasonPosition;
    // Not optional, unlike the single positions around it: having none is an empty list, with no
    // separate absent state.
    QList<QString> secondaryPositions;
    std::optional<QString> eventPosition;
    std::optional<QString> position;
    bool operator==(const EventPositions&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("userId", &EventPositions::userId),
        coding::field("seasonPosition", &EventPositions::seasonPosition),
        coding::field("secondaryPositions", &EventPositions::secondaryPositions),
        coding::field("eventPosition", &EventPositions::eventPosition),
        coding::field("position", &EventPositions::position));
};
