// Hostile bytes into the replies of the club's writes: hall, hall time, closure and series
// saves, a club team, an administrator, referee matches and licences, the member's own
// licences and duties, and a fine catalogue item. The first byte picks the reply, the rest
// is the body. A DecodeError is fine; anything else is a bug, and what decodes writes again
// and reads. The store's replies that only wrap a record are mirrored here, field for field.
#include "../FuzzRoundTrip.h"
#include "api/contracts/ClubOrganization.h"
#include "club/FineContracts.h"
#include "club/HallTimes.h"
#include "club/RefereeModels.h"

#include <cstddef>
#include <cstdint>

namespace {

struct ClubWriteHallSaved {
    HallTimes::Hall hall;
    static constexpr auto coding = coding::fields(coding::field("hall", &ClubWriteHallSaved::hall));
};
struct ClubWriteSlotSaved {
    HallTimes::Slot slot;
    static constexpr auto coding = coding::fields(coding::field("slot", &ClubWriteSlotSaved::slot));
};
struct ClubWriteClosureSaved {
    HallTimes::Closure closure;
    static constexpr auto coding = coding::fields(coding::field("closure", &ClubWriteClosureSaved::closure));
};
struct ClubWriteRemoved {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubWriteRemoved::id));
};
struct ClubWriteSeriesLinked {
    QString id;
    std::optional<QString> seriesId;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubWriteSeriesLinked::id),
                                                  coding::field("seriesId", &ClubWriteSeriesLinked::seriesId));
};
struct ClubWriteTeam {
    Club::TeamRow team;
    static constexpr auto coding = coding::fields(coding::field("team", &ClubWriteTeam::team));
};
struct ClubWriteAdministrator {
    QString id;
    bool isAdministrator = false;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubWriteAdministrator::id),
                                                  coding::field("isAdministrator", &ClubWriteAdministrator::isAdministrator));
};
struct ClubWriteRefereeMatch {
    RefereeDuties::Match match;
    static constexpr auto coding = coding::fields(coding::field("match", &ClubWriteRefereeMatch::match));
};
struct ClubWriteLicence {
    RefereeLicences::Licence licence;
    static constexpr auto coding = coding::fields(coding::field("licence", &ClubWriteLicence::licence));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 13) {
    case 0:
        fuzzsupport::roundTrip<ClubWriteHallSaved>(body);
        break;
    case 1:
        fuzzsupport::roundTrip<ClubWriteSlotSaved>(body);
        break;
    case 2:
        fuzzsupport::roundTrip<ClubWriteClosureSaved>(body);
        break;
    case 3:
        fuzzsupport::roundTrip<ClubWriteRemoved>(body);
        break;
    case 4:
        fuzzsupport::roundTrip<ClubWriteSeriesLinked>(body);
        break;
    case 5:
        fuzzsupport::roundTrip<ClubWriteTeam>(body);
        break;
    case 6:
        fuzzsupport::roundTrip<ClubWriteAdministrator>(body);
        break;
    case 7:
        fuzzsupport::roundTrip<ClubWriteRefereeMatch>(body);
        break;
    case 8:
        fuzzsupport::roundTrip<ClubWriteLicence>(body);
        break;
    case 9:
        fuzzsupport::roundTrip<OwnRefereeLicenceList>(body);
        break;
    case 10:
        fuzzsupport::roundTrip<OwnRefereeDutyList>(body);
        break;
    case 11:
        fuzzsupport::roundTrip<APIContracts::FineCatalogMutation>(body);
        break;
    default:
        fuzzsupport::roundTrip<APIContracts::FineCatalog>(body);
        break;
    }
    return 0;
}
