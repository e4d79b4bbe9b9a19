// Hostile bytes into the scouting replies: the private drafts and their publication, a
// player's own touches, the scouted matches, the published scouts and a scout with its
// statistics, Rally Call availability, a Rally Check with the result of an answer, and a
// message of the match updates' socket. The first byte picks the reply, the rest is the body. A DecodeError is fine; anything else is
// a bug, and what decodes writes again and reads (replies that are only read: their parts).
#include "scouting/PlayerMatchScout.h"
#include "scouting/PlayerMatchStatistics.h"
#include "scouting/PlayerMatchTouches.h"
#include "scouting/RallyCheck.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/services/PrivateMatchScout.h"
#include "scouting/services/RallyCall.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T> void scoutingReplyRewrite(const T& value) {
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}

template <class T> std::optional<T> scoutingReplyDecode(QByteArrayView body) {
    try {
        return coding::decode<T>(body, coding::wire());
    } catch (const coding::DecodeError&) {
        return std::nullopt;
    }
}

template <class T> void scoutingReplyRoundTrip(QByteArrayView body) {
    if (const auto value = scoutingReplyDecode<T>(body))
        scoutingReplyRewrite(*value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 12) {
    case 0:
        if (const auto list = scoutingReplyDecode<PrivateDrafts::DraftList>(body))
            for (const PrivateMatchScout& draft : list->drafts)
                scoutingReplyRewrite(draft);
        break;
    case 1:
        if (const auto published = scoutingReplyDecode<PrivateDraftPublication>(body)) {
            scoutingReplyRewrite(published->draft);
            scoutingReplyRewrite(published->scout);
        }
        break;
    case 2:
        scoutingReplyRoundTrip<PrivateMatchScout>(body);
        break;
    case 3:
        scoutingReplyRoundTrip<PlayerMatch::MyTouches>(body);
        break;
    case 4:
        scoutingReplyRoundTrip<APIContracts::ScoutedMatches>(body);
        break;
    case 5:
        scoutingReplyRoundTrip<PlayerMatch::ScoutList>(body);
        break;
    case 6:
        scoutingReplyRoundTrip<PlayerMatch::ScoutDetail>(body);
        break;
    case 7:
        scoutingReplyRoundTrip<RallyCallAvailability>(body);
        break;
    case 8:
        if (const auto payload = scoutingReplyDecode<RallyCheck::Payload>(body); payload && payload->rallyCheck)
            scoutingReplyRewrite(*payload->rallyCheck);
        break;
    case 9:
        if (const auto answered = scoutingReplyDecode<RallyCheck::AnswerResult>(body))
            scoutingReplyRewrite(answered->rally);
        break;
    case 10:
        scoutingReplyRoundTrip<RallyCheck::SettingsPayload>(body);
        break;
    default:
        (void)MatchUpdates::classify(body.toByteArray());
        break;
    }
    return 0;
}
