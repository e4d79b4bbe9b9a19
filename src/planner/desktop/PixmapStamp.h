#pragma once
// Drawings that repeat across many widgets (card outlines and backdrops) are drawn once into a
// picture and copied after: a long grid then strokes no outline while it scrolls. An
// antialiased drawing made on a transparent picture and blended over a colour differs from
// one made on that colour by a step here and there, so a stamp is drawn on the opaque colour
// it is copied over. It gives the very pixels of drawing in place only where it lands on whole
// device pixels at its scale, without opacity or another blend mode; anything else is drawn in
// place.
#include <QByteArray>
#include <QCache>
#include <QPaintDevice>
#include <QPainter>
#include <QImage>
#include <cmath>
#include <memory>

namespace pixmapstamp {

inline bool landsOnWholePixels(const QPainter& painter, QSize size, double dpr) {
    const QTransform t = painter.deviceTransform();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    return t.type() <= QTransform::TxScale && std::abs(t.m11() - dpr) < 1e-9 && std::abs(t.m22() - dpr) < 1e-9 &&
           whole(t.dx()) && whole(t.dy()) && whole(size.width() * dpr) && whole(size.height() * dpr) &&
           painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The pictures kept, by what they show, their size, base and scale; about 24 MB of them.
inline QCache<QByteArray, QImage>& kept() {
    static QCache<QByteArray, QImage> pictures(24 * 1024);
    return pictures;
}

// Copies what `draw(QPainter&)` draws into the box of `size` at the painter's origin, over
// `base`: the opaque colour that lies below the box where it is painted. Drawn on the very
// colour it will be copied over, the pixmap holds the very pixels drawing in place would
// give. `key` names everything the drawing depends on apart from the size, base and scale.
// False, with nothing painted, where a copy would not give those pixels.
template <class Draw>
bool copy(QPainter& painter, QSize size, QColor base, const QByteArray& key, Draw&& draw) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (base.alpha() != 255 || size.isEmpty() || !landsOnWholePixels(painter, size, dpr))
        return false;
    QByteArray name = key;
    name += '\x1f' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '@' +
            QByteArray::number(dpr, 'g', 17) + '/' + QByteArray::number(base.rgba(), 16);
    QImage* image = kept().object(name);
    if (!image) {
        auto fresh = std::make_unique<QImage>(QSize(int(std::lround(size.width() * dpr)),
                                                    int(std::lround(size.height() * dpr))),
                                              QImage::Format_ARGB32_Premultiplied);
        fresh->setDevicePixelRatio(dpr);
        fresh->fill(base);
        {
            QPainter into(fresh.get());
            draw(into);
        }
        const int cost = std::max(1, int(fresh->sizeInBytes() / 1024));
        image = fresh.get();
        // Larger than the whole cache: not kept.
        if (!kept().insert(name, fresh.release(), cost))
            return false;
    }
    painter.drawImage(QPoint(0, 0), *image);
    return true;
}

// Copies the drawing as copy() does, else draws it in place. True when it copied.
template <class Draw>
bool paint(QPainter& painter, QSize size, QColor base, const QByteArray& key, Draw&& draw) {
    if (copy(painter, size, base, key, draw))
        return true;
    draw(painter);
    return false;
}

} // namespace pixmapstamp
