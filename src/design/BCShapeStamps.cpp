/*
 * Rasterises a shape once and copies the picture on later draws. For each stamp, place() decides
 * whether a copy can match direct drawing and works out the key, origin and size. On a miss,
 * blank() and prepare() set up a picture for the caller's drawing and keep() stores it; put() then
 * copies it to the painter. The picture pointer in Placed belongs to the cache or to m_spare, so
 * it must be used before another insertion or clear().
 */
#include "design/BCShapeStamps.h"

#include <QPaintDevice>
#include <cmath>
#include <cstring>

namespace {

bool bcShapeStampsWhole(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

} // namespace

BCShapeStamps::BCShapeStamps(int keptKiB) : m_pictures(keptKiB) {}

BCShapeStamps& BCShapeStamps::shared() {
    static BCShapeStamps stamps(24 * 1024);
    return stamps;
}

QByteArray BCShapeStamps::name(char kind, const QColor& colour) {
    const QRgb rgba = colour.rgba();
    QByteArray what(1 + sizeof rgba, Qt::Uninitialized);
    what[0] = kind;
    std::memcpy(what.data() + 1, &rgba, sizeof rgba);
    return what;
}

void BCShapeStamps::clear() {
    m_pictures.clear();
    m_spare = QImage();
}

bool BCShapeStamps::place(const QPainter& p, const QRectF& box, const Look& look, Placed& placed) {
    if (box.isEmpty() || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const bool opaque = look.base.alpha() == 255;
    if (!opaque && look.base.alpha() != 0)
        return false;
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    if (device.type() > QTransform::TxScale || scale <= 0 || scale != device.m22() || std::abs(scale - dpr) > 1e-9)
        return false;
    const QRectF at = device.mapRect(box);
    if (opaque) {
        if (p.opacity() != 1.0 || !bcShapeStampsWhole(at.x()) || !bcShapeStampsWhole(at.y()) ||
            !bcShapeStampsWhole(at.width()) || !bcShapeStampsWhole(at.height()))
            return false;
        placed.origin = QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
        placed.size = QSize(int(std::lround(at.width())), int(std::lround(at.height())));
        placed.key = Key{look.what, box.width(), box.height(), 0, 0, scale, 1.0, look.base.rgba()};
    } else {
        // Laid over at a scale of part pixels, the picture would be resampled.
        if (!bcShapeStampsWhole(scale))
            return false;
        // Two device pixels of room on each side for antialiased edges (and strokes reaching
        // out of the box), three more below and right for the box's own fraction of a pixel.
        const double left = std::floor(at.x());
        const double top = std::floor(at.y());
        placed.origin = QPoint(int(left) - 2, int(top) - 2);
        // At scale 2, a box at x 10.25 and 20 wide maps to 20.5 and 40: the origin is 18, the
        // width 45 and the key's x 0.5.
        placed.size = QSize(int(std::ceil(at.width())) + 5, int(std::ceil(at.height())) + 5);
        placed.key = Key{look.what, box.width(), box.height(), at.x() - left, at.y() - top, scale, p.opacity(), 0};
    }
    placed.device = device;
    placed.picture = m_pictures.object(placed.key);
    return true;
}

QImage BCShapeStamps::blank(const Placed& placed) {
    QImage picture(placed.size, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(placed.key.scale);
    picture.fill(QColor::fromRgba(placed.key.base));
    return picture;
}

void BCShapeStamps::prepare(QPainter& into, const QPainter& p, const Placed& placed) {
    // The hints are not in the key, so a caller whose hints vary must tell the looks apart in
    // `what`.
    into.setRenderHints(p.renderHints());
    // The picture's painter maps the caller's coordinates as the caller's painter does, less
    // the picture's origin; the picture's own scale is the device's.
    into.setWorldTransform(placed.device * QTransform::fromTranslate(-placed.origin.x(), -placed.origin.y()) *
                           QTransform::fromScale(1 / placed.key.scale, 1 / placed.key.scale));
    into.setOpacity(placed.key.opacity);
}

QImage* BCShapeStamps::keep(const Placed& placed, QImage&& fresh) {
    // At least 1, so that pictures under 1 KiB still count towards the limit.
    const qsizetype cost = std::max<qsizetype>(1, fresh.sizeInBytes() / 1024);
    // QCache deletes an object costing more than its maximum during insert(), which would leave
    // the returned pointer dangling.
    if (cost > m_pictures.maxCost()) {
        m_spare = std::move(fresh);
        return &m_spare;
    }
    auto* kept = new QImage(std::move(fresh));
    m_pictures.insert(placed.key, kept, cost);
    return kept;
}

void BCShapeStamps::put(QPainter& p, const Look& look, const Placed& placed) {
    p.save();
    if (look.unclipped)
        p.setClipping(false);
    // The opacity is already in the picture; applied again, 0.5 would come out as 0.25.
    p.setOpacity(1);
    // drawImage() takes painter coordinates, so the device origin is mapped back; place() has
    // ensured a positive scale, so the inverse exists.
    p.drawImage(placed.device.inverted().map(QPointF(placed.origin)), *placed.picture);
    p.restore();
}
