// Hostile match-plan replies and typed player lists: the replies decode or fail with a
// DecodeError, never crash, and what decodes writes again and reads; the players text
// parses or is refused, and what parses writes a summary that parses again.
#include "matches/MatchPlan.h"
#include "matches/MatchPlanContracts.h"

#include <cstdint>
#include <cstdlib>

namespace {
template <class T> void matchPlanDecode(QByteArrayView bytes) {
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
    matchPlanDecode<MatchPlanContracts::Read>(bytes);
    matchPlanDecode<MatchPlanContracts::Mutation>(bytes);
    matchPlanDecode<MatchPlanContracts::CardSaved>(bytes);
    matchPlanDecode<MatchPlanContracts::SectionSaved>(bytes);
    matchPlanDecode<MatchPlanContracts::Cards>(bytes);
    try {
        const auto evidence = coding::decode<MatchPlanContracts::ScoutEvidence>(bytes, coding::wire());
        for (const auto& player : evidence.players)
            (void)player.attacksByEndZone();
        (void)coding::encode(evidence, coding::wire());
    } catch (const coding::DecodeError&) {
    }
    const QString text = QString::fromUtf8(bytes);
    if (const auto players = MatchPlan::PlayerInput::parse(text)) {
        for (const auto& player : *players)
            if (player.jerseyNumber < 0 || player.jerseyNumber > 99)
                std::abort();
        if (!MatchPlan::PlayerInput::parse(MatchPlan::PlayerInput::summary(*players)))
            std::abort();
    }
    return 0;
}
