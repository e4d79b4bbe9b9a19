// Pictures from server addresses (avatars, photos, crests), as the image loader decodes
// them: any bytes give no image or one no larger than the loader's longest side.
#include "design/BCImageLoader.h"

#include "../FuzzGuiApp.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::ensureGuiApp("fuzz_image_decode");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int longest : {BCImageLoader::largestSide, 16}) {
        const QImage image = BCImageLoader::decode(bytes, longest);
        if (!image.isNull() && std::max(image.width(), image.height()) > longest)
            std::abort();
    }
    return 0;
}
