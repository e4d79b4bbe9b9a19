// Hostile bytes into the Test Day, board, target, Home Challenge, card, settings, crest and
// club benchmark group replies: the first byte picks the reply, the rest is the body. A
// DecodeError is fine; anything else is a bug, and what decodes writes again and reads.
#include "playercards/BenchmarkBoard.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/HomeChallenge.h"
#include "playercards/PlayerCard.h"
#include "playercards/TestDay.h"
#include "playercards/TestDayResults.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T> void playerCardReplyRoundTrip(QByteArrayView body) {
    T value;
    try {
        value = coding::decode<T>(body, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    QByteArray written;
    try {
        written = coding::encode(value, coding::wire());
    } catch (const coding::EncodeError&) {
        return; // a value the client never writes back (a non-finite number)
    }
    (void)coding::decode<T>(written, coding::wire());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    using namespace PlayerCards;
    switch (data[0] % 20) {
    case 0:
        playerCardReplyRoundTrip<TestDayResult>(body);
        break;
    case 1:
        playerCardReplyRoundTrip<RunningTestDay>(body);
        break;
    case 2:
        playerCardReplyRoundTrip<TestDayList>(body);
        break;
    case 3:
        playerCardReplyRoundTrip<TestDayResultsResult>(body);
        break;
    case 4:
        playerCardReplyRoundTrip<Board>(body);
        break;
    case 5:
        playerCardReplyRoundTrip<ClubBoard>(body);
        break;
    case 6:
        playerCardReplyRoundTrip<BenchmarkTargets>(body);
        break;
    case 7:
        playerCardReplyRoundTrip<TargetOverrideList>(body);
        break;
    case 8:
        playerCardReplyRoundTrip<HomeChallengeList>(body);
        break;
    case 9:
        playerCardReplyRoundTrip<PendingHomeChallenges>(body);
        break;
    case 10:
        playerCardReplyRoundTrip<LoggedHomeChallenge>(body);
        break;
    case 11:
        playerCardReplyRoundTrip<HomeChallengeReviewResult>(body);
        break;
    case 12:
        playerCardReplyRoundTrip<SettingsResult>(body);
        break;
    case 13:
        playerCardReplyRoundTrip<CrestResult>(body);
        break;
    case 14:
        playerCardReplyRoundTrip<std::optional<CardView>>(body);
        break;
    case 15:
        playerCardReplyRoundTrip<std::optional<BenchmarkHistory>>(body);
        break;
    case 16:
        playerCardReplyRoundTrip<BoardChoice>(body);
        break;
    case 17:
        playerCardReplyRoundTrip<std::optional<ClubBenchmarks::GroupList>>(body);
        break;
    case 18:
        playerCardReplyRoundTrip<ClubBenchmarks::GroupResult>(body);
        break;
    default:
        playerCardReplyRoundTrip<ClubBenchmarks::BenchmarkResult>(body);
        break;
    }
    return 0;
}
