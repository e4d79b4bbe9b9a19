#pragma once
// Shapes that come again and again in one view (grid cells, time blocks, card outlines) are
// drawn once into a picture and stamped after: a long grid then rasterises each rounded fill
// or stroke once, not once per cell. A picture is kept by what it draws (named by the
// caller), the size of its box, where the box starts within a device pixel, the device scale,
// the opacity and what lies below it.
//
// Two kinds of stamp give the very pixels of drawing in place:
// - On nothing (a transparent base): one fill, or one stroke that a pen turns into a fill,
//   drawn onto nothing and laid over the view blends each pixel as the fill itself does. The
//   box may start anywhere within a device pixel; the picture keeps two device pixels of room
//   round it for antialiased edges. The painter's opacity goes into the picture. Only at a
//   scale of whole device pixels to a point.
// - On an opaque colour: a drawing that blends some pixels more than once (thin strokes drawn
//   as segments, a backdrop over an outline) differs on nothing by a step here and there, so
//   it is drawn on the very colour it is stamped over and the picture covers its box whole.
//   Only where the box lands on whole device pixels, at full opacity.
// Either only where the painter moves and scales alike along both axes (no turn or shear) by
// the device's own scale, and blends over (SourceOver).
#include <QByteArray>
#include <QCache>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

class BCShapeStamps {
public:
    // At most `keptKiB` KiB of pictures; the least recently used go first.
    explicit BCShapeStamps(int keptKiB = 16 * 1024);
    BCShapeStamps(const BCShapeStamps&) = delete;
    BCShapeStamps& operator=(const BCShapeStamps&) = delete;

    // One process-wide set, for shapes that many widgets share.
    static BCShapeStamps& shared();
    // A name for Look::what of a shape given by a kind of the caller's and a colour.
    static QByteArray name(char kind, const QColor& colour);

    struct Look {
        // Everything the drawing depends on but the size of its box, where it lies within a
        // device pixel, the scale, the painter's opacity and the base.
        QByteArray what;
        // What lies below the box where it is stamped: transparent, or an opaque colour.
        QColor base = Qt::transparent;
        // The painter's clip covers every pixel of the picture whole (or there is none): the
        // stamp goes without it, as a plain copy. A complex clip makes each copy slow.
        bool unclipped = false;
    };

    // Stamps what `draw(QPainter&)` paints inside `box` (both in the painter's own
    // coordinates; the painter handed to `draw` has them too, and the same render hints). False,
    // with nothing painted, where a stamp would not give the pixels of drawing in place.
    template <class Draw>
    bool stamp(QPainter& p, const QRectF& box, const Look& look, Draw&& draw) {
        Placed placed;
        if (!place(p, box, look, placed))
            return false;
        if (!placed.picture) {
            QImage fresh = blank(placed);
            {
                QPainter into(&fresh);
                prepare(into, p, placed);
                draw(into);
            }
            placed.picture = keep(placed, std::move(fresh));
        }
        put(p, look, placed);
        return true;
    }

    // Stamps as stamp() does, else draws in place. True when it stamped.
    template <class Draw>
    bool paint(QPainter& p, const QRectF& box, const Look& look, Draw&& draw) {
        if (stamp(p, box, look, draw))
            return true;
        draw(p);
        return false;
    }

    void clear();

private:
    struct Key {
        QByteArray what;
        double width; // the box, in the painter's units
        double height;
        double x; // where in its device pixel the box starts
        double y;
        double scale;
        double opacity;
        QRgb base;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.what, key.width, key.height, key.x, key.y, key.scale, key.opacity, key.base);
    }
    struct Placed {
        Key key;
        QTransform device; // the painter's device transform
        QPoint origin;     // the picture's top left, in device pixels
        QSize size;        // the picture, in device pixels
        QImage* picture = nullptr;
    };
    bool place(const QPainter& p, const QRectF& box, const Look& look, Placed& placed);
    static QImage blank(const Placed& placed);
    static void prepare(QPainter& into, const QPainter& p, const Placed& placed);
    QImage* keep(const Placed& placed, QImage&& fresh);
    static void put(QPainter& p, const Look& look, const Placed& placed);

    QCache<Key, QImage> m_pictures;
    QImage m_spare; // a picture too large to keep, for the one stamp that made it
};
