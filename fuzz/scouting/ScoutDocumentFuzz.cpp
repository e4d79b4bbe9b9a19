// Hostile exchanged documents and published-scout details: decoding fails
// cleanly or gives a value that writes back to an equal one; equality is
// reflexive and symmetric whatever the text holds.
#include "scouting/MatchScoutDetail.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutingError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    try {
        (void)coding::decode<MatchScoutDetail>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
    }
    MatchScoutDocument document;
    try {
        document = coding::decode<MatchScoutDocument>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return 0;
    }
    if (!(document == document))
        std::abort();
    const auto again = coding::decode<MatchScoutDocument>(coding::encode(document, coding::wire()), coding::wire());
    if (!(again == document) || !(document == again))
        std::abort();
    if (document.appRecord) {
        try {
            const MatchScoutDocument rebuilt = MatchScoutDocument::build(*document.appRecord, std::nullopt,
                                                                         document.competition, true);
            if ((rebuilt == document) != (document == rebuilt))
                std::abort();
        } catch (const ScoutingError&) {
        }
    }
    return 0;
}
