// Hostile image bytes into the cover pipeline: it may refuse them, never crash, and what
// it makes stays within the cover's limits.
#include "players/PlayerCover.h"

#include "../FuzzGuiApp.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::ensureGuiApp("fuzz_player_cover");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto prepared = PlayerCover::makeCoverJPEG(bytes);
    const bool tooManyPixels = PlayerCover::tooManyPixels(bytes);
    if (prepared && tooManyPixels)
        std::abort(); // a photo refused by its header is never prepared
    (void)PlayerCover::refusal(prepared, tooManyPixels);
    if (prepared) {
        if (std::max(prepared->image.width(), prepared->image.height()) > PlayerCover::maximumPixelSize)
            std::abort();
        if (!prepared->jpeg.startsWith(QByteArray("\xff\xd8", 2)))
            std::abort();
        (void)PlayerCover::cropRect(QSizeF(500, 357), QSizeF(prepared->image.size()), 0.3, 0.7);
    }
    return 0;
}
