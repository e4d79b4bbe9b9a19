// Hostile bytes into the replies of an event's writes and of its side lists: the changed
// event, positions and hall move, groups and their candidates, Team Points, match ratings,
// attendance, predefined guests, sessions, the hall-move options and a saved response. The first byte picks the
// reply, the rest is the body. A DecodeError is fine; anything else is a bug, and what
// decodes writes again and reads.
#include "../FuzzRoundTrip.h"
#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/EventContracts.h"
#include "api/contracts/Mutation.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    using namespace APIContracts;
    switch (data[0] % 15) {
    case 0:
        fuzzsupport::roundTrip<EventMutation>(body);
        break;
    case 1:
        fuzzsupport::roundTrip<EventPositionMutation>(body);
        break;
    case 2:
        fuzzsupport::roundTrip<EventReplyMoved>(body);
        break;
    case 3:
        fuzzsupport::roundTrip<GroupGeneration>(body);
        break;
    case 4:
        fuzzsupport::roundTrip<GroupCandidates>(body);
        break;
    case 5:
        fuzzsupport::roundTrip<PointMutation>(body);
        break;
    case 6:
        fuzzsupport::roundTrip<PointAwards>(body);
        break;
    case 7:
        fuzzsupport::roundTrip<MatchRatingMutation>(body);
        break;
    case 8:
        fuzzsupport::roundTrip<PendingMatchRatings>(body);
        break;
    case 9:
        fuzzsupport::roundTrip<Attendees>(body);
        break;
    case 10:
        fuzzsupport::roundTrip<CoachAttendance>(body);
        break;
    case 11:
        fuzzsupport::roundTrip<PredefinedGuests>(body);
        break;
    case 12:
        fuzzsupport::roundTrip<Sessions>(body);
        break;
    case 13:
        fuzzsupport::roundTrip<HallMoveOptions>(body);
        break;
    default:
        fuzzsupport::roundTrip<Mutation>(body); // a saved response
        break;
    }
    return 0;
}
