// Hostile draft files: a draft, its sync state with a server copy inside and
// its Rally Calls decode cleanly or fail, and a decoded draft writes back equal.
#include "scouting/library/MatchScoutDraft.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    MatchScoutDraft draft;
    try {
        draft = coding::decode<MatchScoutDraft>(bytes, coding::file());
    } catch (const coding::DecodeError&) {
        try {
            (void)coding::decode<MatchScoutDraftSync>(bytes, coding::file());
        } catch (const coding::DecodeError&) {
        }
        return 0;
    }
    try {
        if (!(coding::decode<MatchScoutDraft>(coding::encode(draft, coding::file()), coding::file()) == draft))
            std::abort();
    } catch (const coding::EncodeError&) {
        // A non-finite engine setting cannot be written; the file is then left alone.
    }
    (void)draft.baseRevision();
    return 0;
}
