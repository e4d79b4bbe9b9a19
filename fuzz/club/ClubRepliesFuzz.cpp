// Hostile club replies: the hall plan, a closure preview, the fine catalogue and board, the
// club, and the referee register, board and candidates decode or fail with a DecodeError,
// never crash, and what decodes writes again and reads.
#include "api/contracts/ClubOrganization.h"
#include "club/FineContracts.h"
#include "club/HallClosures.h"
#include "club/HallTimes.h"
#include "club/RefereeInputs.h"
#include "club/RefereeModels.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ClubFuzzCandidates {
    QList<RefereeDutyCandidate> candidates;
    bool operator==(const ClubFuzzCandidates&) const = default;
    static constexpr auto coding = coding::fields(coding::field("candidates", &ClubFuzzCandidates::candidates));
};

template <class T> void clubReplyDecode(QByteArrayView bytes) {
    T value;
    try {
        value = coding::decode<T>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    if (!(value == value))
        std::abort();
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    clubReplyDecode<HallTimes>(bytes);
    clubReplyDecode<HallClosurePreview>(bytes);
    clubReplyDecode<APIContracts::FineCatalog>(bytes);
    clubReplyDecode<FineBoard>(bytes);
    clubReplyDecode<Club>(bytes);
    clubReplyDecode<RefereeLicences>(bytes);
    clubReplyDecode<RefereeDuties>(bytes);
    clubReplyDecode<ClubFuzzCandidates>(bytes);
    return 0;
}
