// Hostile insights answers: a player's insights decode or fail with a DecodeError, never
// crash; what decodes is used as the peek uses it (the comparison sentence, the sessions
// by date) and writes again.
#include "players/PlayerInsights.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PlayerInsights insights;
    try {
        insights = coding::decode<PlayerInsights>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return 0;
    }
    if (!(insights == insights))
        std::abort();
    if (insights.positionComparison)
        (void)insights.positionComparison->text();
    QList<PlayerInsights::ScoringSession> sessions = insights.scoringSessions;
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    try {
        (void)coding::decode<PlayerInsights>(coding::encode(insights, coding::wire()), coding::wire());
    } catch (const coding::EncodeError&) {
        std::abort();
    }
    return 0;
}
