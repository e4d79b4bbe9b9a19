#pragma once
#include "records/EventPositions.h"
#include "api/contracts/PredefinedGuest.h"
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QList>

namespace APIContracts {

// POST "events" / PATCH "events/{event}": the event as stored.
struct EventMutation {
    Event event;
    bool operator==(const EventMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("event", &EventMutation::event));
};

// PUT "events/{event}/positions/{user}": one member's positions for the event.
struct EventPositionMutation {
    EventPositions positions;
    bool operator==(const EventPositionMutation&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("positions", &EventPositionMutation::positions));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::EventMutation);
BC_CODING_EXTERN(APIContracts::EventPositionMutation);
