// Hostile scout records: decoding must fail cleanly or give a record that
// replays without undefined behaviour and writes back to the same record.
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutingSession.h"
#include <cstdint>
#include <cstdlib>

namespace {
// The same bytes as an exchanged document: its embedded record and a scout
// built from it as a video reading.
void document(QByteArrayView bytes) {
    MatchScoutDocument d;
    try {
        d = coding::decode<MatchScoutDocument>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    if (coding::decode<MatchScoutDocument>(coding::encode(d, coding::wire()), coding::wire()) != d)
        std::abort();
    try {
        const ScoutRecord r =
            makeScoutRecordFromVideoRead(d, ScoutSide::home, {}, {}, {}, [] { return QUuid(); });
        (void)ScoutingSession::replay(r.initialState(), r.actions, r.actions.size());
    } catch (const ScoutRecord::VideoReadFailure&) {
    } catch (const ScoutingError&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    document(QByteArrayView(data, qsizetype(size)));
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
