#pragma once
#include "records/EventPositions.h"
#include "api/contracts/Attendee.h"
#include "base/coding/Coding.h"

#include <QList>
#include <optional>

namespace APIContracts {

// GET "events/{event}/attendees": the responses a member who isn't a coach sees.
struct Attendees {
    QList<Attendee> attendees;
    bool operator==(const Attendees&) const = default;
    static constexpr auto coding = coding::fields(coding::field("attendees", &Attendees::attendees));
};

// GET "events/{event}/attendance": the coach's view, with the members who haven't answered.
struct CoachAttendance {
    QList<Attendee> attendees;
    QList<Attendee::Member> noResponse;
    std::optional<QList<EventPositions>> positions;
    bool operator==(const CoachAttendance&) const = default;
    static constexpr auto coding = coding::fields(coding::field("attendees", &CoachAttendance::attendees),
                                                  coding::field("noResponse", &CoachAttendance::noResponse),
                                                  coding::field("positions", &CoachAttendance::positions));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Attendees);
BC_CODING_EXTERN(APIContracts::CoachAttendance);
