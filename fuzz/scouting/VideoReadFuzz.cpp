// Hostile AI draft files: the import's decoder refuses them with its own errors (never
// a crash), and what it accepts carries a touch with a skill and writes back unchanged.
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/lists/ScoutListTexts.h"
#include "scouting/lists/VideoReadFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    MatchScoutDocument document;
    try {
        document = scoutlists::decodeVideoRead(bytes);
    } catch (const coding::DecodeError&) {
        return 0;
    } catch (const ScoutRecord::VideoReadFailure&) {
        return 0;
    } catch (const scoutlists::VideoReadFileError&) {
        return 0;
    }
    bool skilled = false;
    for (const auto& touch : document.touches)
        skilled = skilled || touch.skill.has_value();
    if (!skilled)
        std::abort();
    (void)scoutlists::videoReadSummary(document);
    const auto again = scoutlists::decodeVideoRead(coding::encode(document, coding::file()));
    if (!(again == document))
        std::abort();
    return 0;
}
