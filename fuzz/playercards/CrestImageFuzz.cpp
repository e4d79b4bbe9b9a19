// Hostile bytes as a chosen crest: the content check may refuse them, never crash, and what
// it lets through is a PNG or JPEG by its signature, within the size cap, whose header gives
// a size within what the program decodes. A PNG or JPEG within the cap is refused only for
// its header.
#include "base/PictureSize.h"
#include "playercards/CrestImage.h"

#include <QBuffer>
#include "../FuzzGuiApp.h"
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::ensureGuiApp("fuzz_crest_image");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto type = PlayerCards::crestContentType(bytes);
    const auto checked = PlayerCards::checkCrest(bytes);
    if (const auto* file = std::get_if<PlayerCards::CrestFile>(&checked)) {
        if (!type || file->contentType != *type || file->bytes != bytes || file->bytes.size() > PlayerCards::maxCrestBytes)
            std::abort();
        const bool png = file->bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
        const bool jpeg = file->bytes.startsWith(QByteArray("\xff\xd8\xff", 3));
        if (png == jpeg || (png && file->contentType != QLatin1String("image/png")))
            std::abort();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (pictureTooLargeToDecode(QImageReader(&buffer).size()))
            std::abort();
    } else if (type && bytes.size() <= PlayerCards::maxCrestBytes) {
        const auto refusal = std::get<PlayerCards::CrestRefusal>(checked);
        if (refusal != PlayerCards::CrestRefusal::notAnImage && refusal != PlayerCards::CrestRefusal::tooManyPixels)
            std::abort();
    }
    return 0;
}
