// The theater's video library: the graphics video item theater mode draws the match
// video into, so that only this library links Qt Multimedia's widgets.
#include "platform/MediaDeviceProviders.h"

#include <QGraphicsVideoItem>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT QGraphicsObject* brindlecot_make_video_item() {
    MediaDeviceProviders::leaveOutUnused(); // before the first Qt Multimedia object
    return new QGraphicsVideoItem;
}
