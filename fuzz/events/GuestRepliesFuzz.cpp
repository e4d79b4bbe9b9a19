// Hostile bytes into the event and guest reply decoders: the first byte picks the type,
// the rest is the body. A DecodeError is fine; anything else is a bug.
#include "records/TeamMember.h"
#include "events/EventDetail.h"
#include "events/EventSquadCards.h"
#include "events/GuestHome.h"
#include "events/GuestInvitationSheet.h"
#include "events/GuestPool.h"
#include "events/GuestShare.h"
#include "events/GuestWire.h"
#include "platform/CrashRecorder.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

template <class T>
void roundTrip(QByteArrayView body) {
    const T value = coding::decode<T>(body, coding::wire());
    (void)coding::encode(value, coding::wire());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 15) {
        case 0: {
            const auto detail = coding::decode<EventDetail>(body, coding::wire());
            (void)detail.summaryText();
            break;
        }
        case 1: {
            const auto cards = coding::decode<EventSquadCards>(body, coding::wire());
            (void)cards.slot(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
            break;
        }
        case 2: {
            const auto sheet = coding::decode<GuestInvitationSheet>(body, coding::wire());
            (void)sheet.places.marks();
            (void)sheet.places.statusLine();
            GuestInvitationDraft draft(sheet);
            for (const GuestCandidate& candidate : sheet.candidates) {
                draft.toggle(candidate.id);
                (void)candidate.detailLine();
            }
            (void)draft.canSend();
            break;
        }
        case 3: {
            const auto home = coding::decode<GuestHome>(body, coding::wire());
            (void)GuestEvent::pendingInvitations(home.events);
            break;
        }
        case 4: {
            const auto detail = coding::decode<GuestEventDetail>(body, coding::wire());
            if (detail.invitation)
                (void)detail.invitation->answerAnnouncement();
            break;
        }
        case 5:
            roundTrip<GuestPool>(body);
            break;
        case 6:
            roundTrip<GuestLeaderboard>(body);
            break;
        case 7:
            roundTrip<GuestShare>(body);
            break;
        case 8:
            roundTrip<TeamMember>(body);
            break;
        case 10: {
            const auto answered = coding::decode<GuestWire::GuestAnswered>(body, coding::wire());
            (void)answered.invitation.answerAnnouncement();
            // What the guest's card shows of the answer: its label and the places left.
            (void)GuestEvent::answerLabel(std::nullopt, answered.invitation);
            if (answered.invitation.places) {
                (void)answered.invitation.places->remainingText();
                (void)answered.invitation.places->summaryText();
            }
            (void)coding::encode(answered.invitation, coding::wire());
            break;
        }
        case 11:
            roundTrip<GuestWire::Reminded>(body);
            break;
        case 12:
            roundTrip<GuestWire::GuestShareResult>(body);
            break;
        case 13:
            roundTrip<GuestWire::Updated>(body);
            break;
        case 14:
            roundTrip<GuestWire::GuestLinkIssued>(body);
            break;
        default:
            (void)CrashRecorder::parseRecord(body);
            break;
        }
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
