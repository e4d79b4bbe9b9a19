// The coding of the contracts decoded or encoded in many files, compiled once.
#include "api/contracts/AccountDeletionSummary.h"
#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/ClubOrganization.h"
#include "api/contracts/EventContracts.h"
#include "api/contracts/Events.h"
#include "api/contracts/MemberContracts.h"
#include "api/contracts/Mutation.h"
#include "api/contracts/PredefinedGuest.h"
#include "api/contracts/Sessions.h"

// Each line here serves a type whose header declares it with BC_CODING_EXTERN, as the summary,
// attendance and club headers do; Attendee and APIContracts::Bootstrap have theirs in their own
// .cpp files.
BC_CODING_INSTANTIATE(AccountDeletionSummary);
BC_CODING_INSTANTIATE(APIContracts::Attendees);
BC_CODING_INSTANTIATE(APIContracts::CoachAttendance);
BC_CODING_INSTANTIATE(Club);
// Names are written out in full because these lines stand outside namespace APIContracts, where a
// bare `Events` would not be found.
BC_CODING_INSTANTIATE(APIContracts::Events);
BC_CODING_INSTANTIATE(APIContracts::Roster);
BC_CODING_INSTANTIATE(APIContracts::MemberMutation);
BC_CODING_INSTANTIATE(APIContracts::ClaimMutation);
BC_CODING_INSTANTIATE(APIContracts::PositionsMutation);
BC_CODING_INSTANTIATE(APIContracts::Mutation);
BC_CODING_INSTANTIATE(APIContracts::PredefinedGuests);
BC_CODING_INSTANTIATE(APIContracts::Sessions);
BC_CODING_INSTANTIATE(APIContracts::EventMutation);
BC_CODING_INSTANTIATE(APIContracts::EventPositionMutation);
