// Hostile bytes into the replies of an event's writes and of its side lists: the changed
// event, positions and hall move, groups and their candidates, Team Points, match ratings,
// attendance, predefined guests, sessions and the hall-move options. The first byte picks the
// reply, the rest is the body. A DecodeError is fine; anything else is a bug, and what
// decodes writes again and reads.
#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/EventContracts.h"
#include "api/contracts/PredefinedGuest.h"
#include "api/contracts/Sessions.h"
#include "api/contracts/TeamPointContracts.h"
#include "events/HallMove.h"
#include "matches/MatchRatings.h"
#include "matches/PendingMatchRating.h"

#include <cstddef>
#include <cstdint>

namespace {

// The store's reply of moving an event to another hall time, field for field.
struct EventReplyMoved {
    std::optional<QString> id;
    static constexpr auto coding = coding::fields(coding::field("id", &EventReplyMoved::id));
};

template <class T> void eventReplyRoundTrip(QByteArrayView body) {
    T value;
    try {
        value = coding::decode<T>(body, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    using namespace APIContracts;
    switch (data[0] % 14) {
    case 0:
        eventReplyRoundTrip<EventMutation>(body);
        break;
    case 1:
        eventReplyRoundTrip<EventPositionMutation>(body);
        break;
    case 2:
        eventReplyRoundTrip<EventReplyMoved>(body);
        break;
    case 3:
        eventReplyRoundTrip<GroupGeneration>(body);
        break;
    case 4:
        eventReplyRoundTrip<GroupCandidates>(body);
        break;
    case 5:
        eventReplyRoundTrip<PointMutation>(body);
        break;
    case 6:
        eventReplyRoundTrip<PointAwards>(body);
        break;
    case 7:
        eventReplyRoundTrip<MatchRatingMutation>(body);
        break;
    case 8:
        eventReplyRoundTrip<PendingMatchRatings>(body);
        break;
    case 9:
        eventReplyRoundTrip<Attendees>(body);
        break;
    case 10:
        eventReplyRoundTrip<CoachAttendance>(body);
        break;
    case 11:
        eventReplyRoundTrip<PredefinedGuests>(body);
        break;
    case 12:
        eventReplyRoundTrip<Sessions>(body);
        break;
    default:
        eventReplyRoundTrip<HallMoveOptions>(body);
        break;
    }
    return 0;
}
