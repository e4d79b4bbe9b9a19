#pragma once
// The largest picture the program decodes, judged from the size its header gives before a
// pixel is read. No view or upload needs more than a photo of a phone's camera holds;
// a picture of far more takes seconds to decode even when it is scaled as it is read,
// and is refused as no picture.
#include <QSize>
#include <QtGlobal>

inline constexpr qint64 largestDecodedPicturePixels = qint64(8192) * 8192;

inline bool pictureTooLargeToDecode(QSize stored) {
    return stored.isValid() && qint64(stored.width()) * stored.height() > largestDecodedPicturePixels;
}
