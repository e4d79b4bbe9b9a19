// Hostile scout records: decoding must fail cleanly or give a record that
// replays without undefined behaviour and writes back to the same record.
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutingSession.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScoutRecord record;
    try {
        record = ScoutRecord::fromJson(QByteArrayView(data, qsizetype(size)));
    } catch (const coding::DecodeError&) {
        return 0;
    }
    try {
        const ScoutingState s =
            ScoutingSession::replay(record.initialState(), record.actions, record.actions.size());
        (void)s.nextTouch();
    } catch (const ScoutingError&) {
    }
    if (ScoutRecord::fromJson(record.toJson()) != record)
        std::abort();
    return 0;
}
