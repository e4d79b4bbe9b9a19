// Hostile image bytes into the cover pipeline: it may refuse them, never crash, and what
// it makes stays within the cover's limits.
#include "players/PlayerCover.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_player_cover";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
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
