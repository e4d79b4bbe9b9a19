// Hostile bytes into the roster, member, invite-link, Player QR, deletion, birth year and
// e-mail reply decoders and the answers derived from them: a DecodeError is fine, anything else is a bug.
#include "api/contracts/MemberContracts.h"
#include "api/contracts/RequestBodies.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T, class Use> void tryDecode(QByteArrayView bytes, Use use) {
    try {
        const T value = coding::decode<T>(bytes, coding::wire());
        use(value);
        (void)coding::encode(value, coding::wire());
    } catch (const coding::DecodeError&) {
    }
}

void useMember(const TeamMember& member) {
    (void)member.displayName();
    (void)member.isUnclaimedPlayer();
    (void)member.qrStatus();
    (void)member.claimStatus();
    (void)member.keepingInvitations(member);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tryDecode<APIContracts::Roster>(bytes, [](const APIContracts::Roster& roster) {
        for (const TeamMember& member : roster.members)
            useMember(member);
    });
    tryDecode<APIContracts::MemberMutation>(bytes, [](const auto& mutation) { useMember(mutation.member); });
    tryDecode<APIContracts::ClaimMutation>(bytes, [](const auto& claim) { (void)statusOf(claim.claimLink); });
    tryDecode<APIContracts::QRInvitationIssued>(bytes, [](const auto& issued) { (void)statusOf(issued.qrInvitation); });
    tryDecode<APIContracts::QRInvitationRevoked>(bytes, [](const auto&) {});
    tryDecode<APIContracts::PositionsMutation>(bytes, [](const auto&) {});
    tryDecode<APIContracts::DeletionCodeSent>(bytes, [](const auto&) {});
    tryDecode<APIContracts::Deleted>(bytes, [](const auto&) {});
    tryDecode<APIContracts::TeamDeleted>(bytes, [](const auto&) {});
    tryDecode<APIContracts::RoleMade>(bytes, [](const auto&) {});
    // A member's birth year and e-mail address are answered in the form they were sent.
    tryDecode<BirthYearBody>(bytes, [](const auto&) {});
    tryDecode<MemberEmailBody>(bytes, [](const auto&) {});
    return 0;
}
