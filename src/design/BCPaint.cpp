#include "design/BCPaint.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace BC {

LinearPoints linearGradientPoints(double angle, QSizeF size) {
    const double w = std::max(size.width(), 1.0);
    const double h = std::max(size.height(), 1.0);
    const double theta = angle * M_PI / 180.0;
    const double length = std::abs(std::sin(theta)) * w + std::abs(std::cos(theta)) * h;
    const double dx = std::sin(theta) * length / (2 * w);
    const double dy = -std::cos(theta) * length / (2 * h);
    return {{0.5 - dx, 0.5 - dy}, {0.5 + dx, 0.5 + dy}};
}

QRectF ellipticalFrame(const EllipticalLayer& layer, QSizeF size) {
    const double fw = size.width() * layer.radius.width();
    const double fh = size.height() * layer.radius.height();
    const QPointF c(size.width() * layer.center.x(), size.height() * layer.center.y());
    return {c.x() - fw / 2, c.y() - fh / 2, fw, fh};
}

namespace {
QGradientStops stopsOf(const Gradient& gradient) {
    QGradientStops stops;
    for (const auto& s : gradient)
        stops.append({qBound(0.0, s.location, 1.0), s.color});
    return stops;
}
} // namespace

void paintGradient(QPainter& painter, const QRectF& area, const QList<GradientLayer>& layers) {
    if (layers.isEmpty() || area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    for (const auto& layer : layers) {
        if (const auto* linear = std::get_if<LinearLayer>(&layer)) {
            const LinearPoints pts = linearGradientPoints(linear->angle, area.size());
            const auto at = [&](QPointF u) {
                return QPointF(area.left() + u.x() * area.width(), area.top() + u.y() * area.height());
            };
            QLinearGradient g(at(pts.start), at(pts.end));
            g.setStops(stopsOf(linear->gradient));
            g.setSpread(QGradient::PadSpread);
            painter.fillRect(area, g);
        } else if (const auto* ellipse = std::get_if<EllipticalLayer>(&layer)) {
            const QRectF frame = ellipticalFrame(*ellipse, area.size()).translated(area.topLeft());
            if (frame.width() <= 0 || frame.height() <= 0)
                continue;
            // A unit circle gradient stretched onto the frame's ellipse.
            QRadialGradient g(QPointF(0, 0), 1.0);
            g.setStops(stopsOf(ellipse->gradient));
            g.setSpread(QGradient::PadSpread);
            painter.save();
            QTransform t;
            t.translate(frame.center().x(), frame.center().y());
            t.scale(frame.width() / 2, frame.height() / 2);
            painter.setTransform(t, true);
            const QRectF local = t.inverted().mapRect(area);
            painter.fillRect(local, g);
            painter.restore();
        }
    }
    painter.restore();
}

double clampedRadius(const QRectF& rect, double radius) {
    return std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2));
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double r = clampedRadius(rect, radius);
    path.addRoundedRect(rect, r, r);
    return path;
}

QMargins shadowMargins(const QList<ShadowLayer>& layers) {
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& layer : layers) {
        if (const auto* d = std::get_if<DropShadow>(&layer)) {
            const int spread = int(std::ceil(d->radius * 1.5)) + 1;
            left = std::max(left, int(std::ceil(spread - d->x)));
            right = std::max(right, int(std::ceil(spread + d->x)));
            top = std::max(top, int(std::ceil(spread - d->y)));
            bottom = std::max(bottom, int(std::ceil(spread + d->y)));
        }
    }
    return {left, top, right, bottom};
}

namespace {
// Three box blurs approximate a Gaussian of sigma ~ blur / 2 on an alpha image. Each pass
// slides a window of 2r + 1 pixels along the rows (or down the columns), the edge pixel standing
// for those past it; the window's mean is looked up rather than divided for at every pixel.
// Both passes read the pixels past the edges from a copy padded with the edge's values, so the
// inner loops clamp nothing, and the columns' pass runs along the rows, a window sum per column,
// rather than down each column across the whole image.
// An image that is its own mirror image from left to right (or from top to bottom), as a shape's
// mask mostly is, stays so through every pass: only its first half is blurred, the pixels past its
// middle read from their mirror images, and the other half is copied from it at the end.
void boxBlurAlpha(QImage& img, int r) {
    if (r <= 0)
        return;
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    // Straight into the pixels: scanLine() asks whether to detach at every pixel.
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    const auto row = [&](int y) { return bits + y * stride; };
    bool mirrorX = true;
    for (int y = 0; y < h && mirrorX; ++y) {
        const uchar* const line = row(y);
        for (int x = 0; x < w / 2; ++x)
            if (line[x] != line[w - 1 - x]) {
                mirrorX = false;
                break;
            }
    }
    bool mirrorY = true;
    for (int y = 0; y < h / 2 && mirrorY; ++y)
        mirrorY = std::equal(row(y), row(y) + w, row(h - 1 - y));
    // The columns and rows blurred, and where the pixel of any place (past the edges included) is.
    const int cw = mirrorX ? (w + 1) / 2 : w;
    const int ch = mirrorY ? (h + 1) / 2 : h;
    const auto columnAt = [&](int x) {
        x = std::clamp(x, 0, w - 1);
        return mirrorX && x >= cw ? w - 1 - x : x;
    };
    const auto rowAt = [&](int y) {
        y = std::clamp(y, 0, h - 1);
        return mirrorY && y >= ch ? h - 1 - y : y;
    };
    const int window = 2 * r + 1;
    std::vector<uchar> mean(size_t(255 * window + 1));
    for (size_t sum = 0; sum < mean.size(); ++sum)
        mean[sum] = uchar(int(sum) / window);
    const uchar* const means = mean.data();
    // One row and the r pixels past either of its ends.
    std::vector<uchar> padded(size_t(cw + 2 * r + 1));
    // The image as the columns' pass found it, and which of its rows stands at each place of
    // the window from r above the first to r below the last.
    std::vector<uchar> before(size_t(cw) * size_t(ch));
    std::vector<const uchar*> rows(size_t(ch + 2 * r + 1));
    std::vector<int> sums(static_cast<size_t>(cw));
    const auto alongRows = [&] {
        for (int y = 0; y < ch; ++y) {
            uchar* const line = row(y);
            for (int k = 0; k < r; ++k)
                padded[size_t(k)] = line[columnAt(k - r)];
            std::copy_n(line, cw, padded.begin() + r);
            for (int k = r + cw; k < cw + 2 * r + 1; ++k)
                padded[size_t(k)] = line[columnAt(k - r)];
            const uchar* const in = padded.data();
            int sum = 0;
            for (int i = 0; i < window; ++i)
                sum += in[i];
            for (int i = 0; i < cw; ++i) {
                line[i] = means[sum];
                sum += in[i + window] - in[i];
            }
        }
    };
    const auto downColumns = [&] {
        for (int y = 0; y < ch; ++y)
            std::copy_n(row(y), cw, before.begin() + qsizetype(y) * cw);
        for (int k = 0; k < ch + 2 * r + 1; ++k)
            rows[size_t(k)] = before.data() + qsizetype(rowAt(k - r)) * cw;
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = 0; k < window; ++k) {
            const uchar* const in = rows[size_t(k)];
            for (int x = 0; x < cw; ++x)
                sums[size_t(x)] += in[x];
        }
        int* const sum = sums.data();
        for (int y = 0; y < ch; ++y) {
            uchar* const out = row(y);
            const uchar* const entering = rows[size_t(y + window)];
            const uchar* const leaving = rows[size_t(y)];
            for (int x = 0; x < cw; ++x) {
                out[x] = means[sum[x]];
                sum[x] += entering[x] - leaving[x];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        alongRows();
        downColumns();
    }
    for (int y = 0; y < ch; ++y) {
        uchar* const line = row(y);
        for (int x = cw; x < w; ++x)
            line[x] = line[w - 1 - x];
    }
    for (int y = ch; y < h; ++y)
        std::copy_n(row(h - 1 - y), w, row(y));
}
} // namespace

QImage shadowMask(QSizeF size, double radius, double blur) {
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2r%3b%4")
                            .arg(qRound(size.width()))
                            .arg(qRound(size.height()))
                            .arg(radius)
                            .arg(blur);
    if (QImage* hit = cache.object(key))
        return *hit;
    const int pad = int(std::ceil(blur * 1.5)) + 1;
    QImage mask(QSize(qRound(size.width()) + 2 * pad, qRound(size.height()) + 2 * pad), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(roundedRect(QRectF(pad, pad, size.width(), size.height()), radius));
    }
    // The rasterizer's coverage differs by a level here and there between a corner and its
    // mirror image: the top left quarter stands for all four, so that the blur takes the mask
    // as the mirror image it is (and blurs a quarter of it).
    {
        const int w = mask.width(), h = mask.height();
        uchar* const bits = mask.bits();
        const qsizetype stride = mask.bytesPerLine();
        for (int y = 0; y < (h + 1) / 2; ++y) {
            uchar* const line = bits + y * stride;
            for (int x = (w + 1) / 2; x < w; ++x)
                line[x] = line[w - 1 - x];
        }
        for (int y = (h + 1) / 2; y < h; ++y)
            std::copy_n(bits + (h - 1 - y) * stride, w, bits + y * stride);
    }
    boxBlurAlpha(mask, int(std::round(blur / 2)));
    cache.insert(key, new QImage(mask));
    return mask;
}

namespace {
// A drop shadow tinted once, kept small: a long or wide shape's blurred mask is the same along
// its straight middle, so the mask of a shorter shape with one middle row (or column) stands for
// it, and that row is stretched over the cut span when drawn.
struct TintedShadow {
    QImage image;
    int pad = 0;
    int splitX = -1, cutX = 0; // columns [0, splitX] as they are, splitX stretched by cutX, the rest shifted
    int splitY = -1, cutY = 0;
};

// How many of the shape's rows (or columns) nearest an edge differ from its straight middle:
// the corner's arc and the blur's reach (three box passes of half the blur each), with a margin.
int shadowCornerSpan(double radius, double blur) {
    return int(std::ceil(radius)) + 3 * int(std::round(blur / 2)) + 2;
}

TintedShadow tintedShadow(QSizeF size, double radius, double blur, const QColor& color) {
    // Only the small tinted image is kept: shapes that differ in their straight middle share it.
    static QCache<QString, QImage> cache(16 * 1024); // in KiB
    const double r = clampedRadius(QRectF(QPointF(), size), radius);
    const int span = shadowCornerSpan(r, blur);
    const int keep = 2 * span + 1;
    const int width = qRound(size.width()), height = qRound(size.height());
    // Only long enough sides are cut; a whole number of rows keeps any fraction of the edge.
    const int cutX = width > keep + 8 ? width - keep : 0;
    const int cutY = height > keep + 8 ? height - keep : 0;
    const QSizeF small(size.width() - cutX, size.height() - cutY);
    TintedShadow shadow;
    shadow.pad = int(std::ceil(blur * 1.5)) + 1; // as shadowMask() pads
    if (cutX) {
        shadow.splitX = shadow.pad + span;
        shadow.cutX = cutX;
    }
    if (cutY) {
        shadow.splitY = shadow.pad + span;
        shadow.cutY = cutY;
    }
    const QString key = QStringLiteral("%1x%2r%3b%4c%5")
                            .arg(small.width())
                            .arg(small.height())
                            .arg(r)
                            .arg(blur)
                            .arg(quint64(color.rgba64()), 0, 16);
    if (QImage* hit = cache.object(key)) {
        shadow.image = *hit;
        return shadow;
    }
    const QImage mask = shadowMask(small, r, blur);
    shadow.image = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.image.fill(Qt::transparent);
    {
        QPainter p(&shadow.image);
        p.fillRect(shadow.image.rect(), color);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    cache.insert(key, new QImage(shadow.image), std::max<qsizetype>(1, shadow.image.sizeInBytes() / 1024));
    return shadow;
}

// Pieces along one axis: [from, from + length) of the image drawn at `at` with `size`.
struct ShadowSpan {
    int from, length, at, size;
};
QList<ShadowSpan> shadowSpans(int extent, int split, int cut) {
    if (split < 0)
        return {{0, extent, 0, extent}};
    return {{0, split, 0, split},
            {split, 1, split, cut + 1},
            {split + 1, extent - split - 1, split + 1 + cut, extent - split - 1}};
}

// Draws a stretched piece of a tinted shadow onto `target`, except over the one of `skip` that
// hides most of it: the rest is cut into up to four bands, each taking its own part of the
// source along an axis kept at scale.
void shadowDrawPiece(QPainter& painter, const QImage& image, const QRectF& target, const QRect& source,
                     bool stretchedX, bool stretchedY, const QList<QRectF>& skip) {
    QRectF cut;
    for (const QRectF& s : skip) {
        const QRectF c = s.intersected(target);
        if (c.width() * c.height() > cut.width() * cut.height())
            cut = c;
    }
    if (cut.isEmpty()) {
        painter.drawImage(target, image, source);
        return;
    }
    const auto draw = [&](const QRectF& band) {
        if (band.isEmpty())
            return;
        const int x = stretchedX ? source.x() : source.x() + qRound(band.left() - target.left());
        const int y = stretchedY ? source.y() : source.y() + qRound(band.top() - target.top());
        const int w = stretchedX ? source.width() : qRound(band.width());
        const int h = stretchedY ? source.height() : qRound(band.height());
        painter.drawImage(band, image, QRect(x, y, w, h));
    };
    draw(QRectF(QPointF(target.left(), target.top()), QPointF(target.right(), cut.top())));
    draw(QRectF(QPointF(target.left(), cut.bottom()), QPointF(target.right(), target.bottom())));
    draw(QRectF(QPointF(target.left(), cut.top()), QPointF(cut.left(), cut.bottom())));
    draw(QRectF(QPointF(cut.right(), cut.top()), QPointF(target.right(), cut.bottom())));
}
} // namespace

void paintDropShadows(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers,
                      const QList<QRectF>& hidden) {
    // Whole pixels only: the pieces land on whole pixels, and a pixel partly hidden still shows.
    QList<QRectF> skip;
    for (const QRectF& h : hidden) {
        const QRectF inner(QPointF(std::ceil(h.left()), std::ceil(h.top())),
                           QPointF(std::floor(h.right()), std::floor(h.bottom())));
        if (inner.isValid() && !inner.isEmpty())
            skip.append(inner);
    }
    for (const auto& layer : layers) {
        const auto* d = std::get_if<DropShadow>(&layer);
        if (!d || d->color.alpha() == 0)
            continue;
        const TintedShadow shadow = tintedShadow(rect.size(), radius, d->radius, d->color);
        const QPointF origin(rect.left() - shadow.pad + d->x, rect.top() - shadow.pad + d->y);
        if (shadow.splitX < 0 && shadow.splitY < 0) {
            painter.drawImage(origin, shadow.image);
            continue;
        }
        // Pieces land on whole pixels, rounded as a whole image's place is.
        const QPointF at(std::floor(origin.x() + 0.5), std::floor(origin.y() + 0.5));
        const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false); // a stretched row repeats, unblended
        for (const ShadowSpan& ys : shadowSpans(shadow.image.height(), shadow.splitY, shadow.cutY)) {
            for (const ShadowSpan& xs : shadowSpans(shadow.image.width(), shadow.splitX, shadow.cutX)) {
                QRectF target(at.x() + xs.at, at.y() + ys.at, xs.size, ys.size);
                if (!visible.isNull() && !visible.intersects(target))
                    continue;
                const QRect source(xs.from, ys.from, xs.length, ys.length);
                if (xs.size == xs.length && ys.size == ys.length) {
                    painter.drawImage(target.topLeft(), shadow.image, source);
                    continue;
                }
                // A stretched piece repeats one row or column: only the part that shows is drawn.
                if (!visible.isNull() && xs.size != xs.length) {
                    target.setLeft(std::max(target.left(), visible.left()));
                    target.setRight(std::min(target.right(), visible.right()));
                }
                if (!visible.isNull() && ys.size != ys.length) {
                    target.setTop(std::max(target.top(), visible.top()));
                    target.setBottom(std::min(target.bottom(), visible.bottom()));
                }
                shadowDrawPiece(painter, shadow.image, target, source, xs.size != xs.length, ys.size != ys.length,
                                skip);
            }
        }
        painter.restore();
    }
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width) {
    painter.save();
    // Painted in a widget, whose painter clips only to the widget, Qt hands the long runs of a
    // thin translucent edge to its thread pool: waking it costs far more than the pixels. With
    // a clip of the painter's own the stroke draws them itself. The clip lies clear of every
    // pixel the stroke touches, so nothing is cut.
    if (!painter.hasClipping())
        painter.setClipRect(rect.toAlignedRect().adjusted(-2, -2, 2, 2));
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double h = width / 2;
    painter.drawPath(roundedRect(rect.adjusted(h, h, -h, -h), radius - h));
    painter.restore();
}

QColor focusRingColor(BCColorScheme scheme) { return Colors::focus.resolve(scheme); }

void paintFocusRing(QPainter& painter, const QRectF& body, double radius, BCColorScheme scheme) {
    const double out = focusRingReach;
    strokeInside(painter, body.adjusted(-out, -out, out, out), radius + out, focusRingColor(scheme), 2);
}

void paintCurrentRow(QPainter& painter, const QRectF& row, double radius, BCColorScheme scheme) {
    strokeInside(painter, row, radius, focusRingColor(scheme), 2);
}

void paintShadowOverlays(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers) {
    for (const auto& layer : layers) {
        if (const auto* ring = std::get_if<RingLayer>(&layer)) {
            strokeInside(painter, rect, radius, ring->color, ring->width);
        } else if (const auto* hl = std::get_if<InnerHighlight>(&layer)) {
            QLinearGradient g(QPointF(rect.center().x(), rect.top()),
                              QPointF(rect.center().x(), rect.top() + rect.height() * std::min(hl->y * 0.125, 1.0)));
            QColor clear = hl->color;
            clear.setAlpha(0);
            g.setColorAt(0, hl->color);
            g.setColorAt(1, clear);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(QBrush(g), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(roundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
            painter.restore();
        }
    }
}

} // namespace BC

// ---- BCShadowPainter -----------------------------------------------------------------

void BCShadowSource::paintOutside(QPainter& painter, const QRectF& rect) const {
    BC::paintDropShadows(painter, rect, shadowRadius(), shadowLayers());
}

QMargins BCShadowSource::outsideReach() const { return BC::shadowMargins(shadowLayers()); }

namespace {
// A scroll area's viewport clips its content: shadows never show past it.
bool isViewport(const QWidget* w) {
    const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Past these no ancestor can show the shadows: they paint over them or clip them.
bool stopsSearch(const QWidget* w) {
    return w->isWindow() || BCShadowPainter::paintsBackground(w) || isViewport(w);
}
} // namespace

namespace {
// Whether two lists of shadows draw the same: each layer of the same kind with the same values.
bool sameLayer(const BC::ShadowLayer& a, const BC::ShadowLayer& b) {
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&](const auto& x) {
            using Layer = std::decay_t<decltype(x)>;
            const Layer& y = std::get<Layer>(b);
            if constexpr (std::is_same_v<Layer, BC::DropShadow>)
                return x.color == y.color && x.radius == y.radius && x.x == y.x && x.y == y.y;
            else if constexpr (std::is_same_v<Layer, BC::RingLayer>)
                return x.color == y.color && x.width == y.width;
            else {
                static_assert(std::is_same_v<Layer, BC::InnerHighlight>);
                return x.color == y.color && x.y == y.y;
            }
        },
        a);
}

bool sameShadows(const BC::OutsideShadows& a, const BC::OutsideShadows& b) {
    return a.radius == b.radius && a.hidden == b.hidden &&
           std::equal(a.layers.cbegin(), a.layers.cend(), b.layers.cbegin(), b.layers.cend(), sameLayer);
}
} // namespace

bool BCShadowPainter::paintsBackground(const QWidget* w) {
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) ||
           w->property("bc.paintsBackground").toBool();
}

QWidget* BCShadowPainter::hostFor(const QWidget* child) {
    const auto* source = dynamic_cast<const BCShadowSource*>(child);
    if (!source)
        return nullptr;
    QRect reach = child->geometry().marginsAdded(source->outsideReach());
    for (QWidget* w = child->parentWidget(); w; w = w->parentWidget()) {
        if (stopsSearch(w) || w->rect().contains(reach))
            return w;
        reach.translate(w->pos());
    }
    return nullptr;
}

BCShadowPainter::BCShadowPainter(QWidget* host) : QObject(host), m_host(host) { host->installEventFilter(this); }

void BCShadowPainter::attach(QWidget* child) {
    if (!child || !dynamic_cast<BCShadowSource*>(child))
        return;
    // Every ancestor that may host the shadows knows the child; at paint time only the one
    // that hostFor() names draws them.
    QList<QPointer<QWidget>> between;
    for (QWidget* w = child->parentWidget(); w; w = w->parentWidget()) {
        auto* painter = w->findChild<BCShadowPainter*>(QString(), Qt::FindDirectChildrenOnly);
        if (!painter)
            painter = new BCShadowPainter(w);
        if (!painter->m_children.contains(child))
            painter->m_children.append(child);
        for (const auto& b : between) {
            if (b && !painter->m_between.contains(b)) {
                painter->m_between.append(b);
                b->installEventFilter(painter);
            }
        }
        if (stopsSearch(w))
            break;
        between.append(w);
    }
}

void BCShadowPainter::invalidate(QWidget* child) {
    auto* source = dynamic_cast<BCShadowSource*>(child);
    QWidget* host = hostFor(child);
    if (!source || !host)
        return;
    const QRect reach = child->rect().marginsAdded(source->outsideReach() + QMargins(2, 2, 2, 2));
    host->update(QRect(child->mapTo(host, reach.topLeft()), reach.size()));
}

void BCShadowPainter::follow(QWidget* child, const QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        attach(child);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        invalidate(child);
        break;
    default:
        break;
    }
}

bool BCShadowPainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Paint && !m_painting) {
        // The host paints itself first (through the filters installed before this one, such as
        // a scroll area's on its viewport), then the shadows go over its background.
        m_painting = true;
        QCoreApplication::sendEvent(m_host, event);
        m_painting = false;
        paintShadows(static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    if (watched != m_host && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                              event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_host->update(); // a container between moved: the shadows outside it move too
    return false;
}

void BCShadowPainter::paintShadows(const QRect& dirty) {
    m_children.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    // The layers of children gone (their pointers may come back as other widgets).
    m_faded.removeIf([&](const auto& kept) {
        return !std::any_of(m_children.cbegin(), m_children.cend(),
                            [&](const QPointer<QWidget>& w) { return w.data() == kept.key(); });
    });
    if (m_children.isEmpty())
        return;
    QPainter painter(m_host);
    painter.setRenderHint(QPainter::Antialiasing);
    // What the paint covers anyway; named, so that a long shadow draws only its part of it.
    painter.setClipRect(dirty);
    for (const auto& child : m_children) {
        // isHidden rather than isVisible, so grabs of never-shown widgets keep their shadows.
        if (child->isHidden() || !m_host->isAncestorOf(child) || hostFor(child) != m_host)
            continue;
        bool shown = true;
        for (QWidget* w = child->parentWidget(); w && w != m_host; w = w->parentWidget())
            shown = shown && !w->isHidden();
        if (!shown)
            continue;
        auto* source = dynamic_cast<BCShadowSource*>(child.data());
        const QRect body(child->mapTo(m_host, QPoint(0, 0)), child->size());
        const QRect reach = body.marginsAdded(source->outsideReach());
        if (m_host->rect().contains(reach) || source->shadowLayers().isEmpty())
            source->paintOutside(painter, QRectF(body));
        else
            paintFadedAtTheEdge(painter, child.data(), *source, body, reach);
    }
}

// A shadow the host's edge cuts (a toast near the window's bottom) would end there in a hard
// band: it fades out instead, from the body's edge to the host's, on each side that is cut.
void BCShadowPainter::paintFadedAtTheEdge(QPainter& painter, const QWidget* child, const BCShadowSource& source,
                                          const QRect& body, const QRect& reach) {
    // Only the part inside the host can show: a long list's shadow costs its visible slice.
    const QRect shown = reach.intersected(m_host->rect());
    if (shown.isEmpty())
        return;
    const QRect bounds = m_host->rect();
    const bool fadesBelow = reach.bottom() > bounds.bottom() && bounds.bottom() > body.bottom() + 1;
    const bool fadesAbove = reach.top() < bounds.top() && bounds.top() < body.top() - 1;
    const bool fadesRight = reach.right() > bounds.right() && bounds.right() > body.right() + 1;
    const bool fadesLeft = reach.left() < bounds.left() && bounds.left() < body.left() - 1;
    // Where the body reaches the host's edge on every side the edge cuts, no shadow shows between
    // them to fade: what the host shows of it is drawn in place.
    if (!fadesBelow && !fadesAbove && !fadesRight && !fadesLeft) {
        painter.save();
        painter.setClipRect(shown, Qt::IntersectClip);
        source.paintOutside(painter, QRectF(body));
        painter.restore();
        return;
    }
    const qreal dpr = m_host->devicePixelRatioF();
    // Drop shadows whose values are known are drawn once for the places they stand in: a host
    // paints several times over while nothing moves (a show, a grab), each time the same layer.
    const std::optional<BC::OutsideShadows> shadows = source.outsideShadows(QRectF(body));
    if (shadows) {
        const auto kept = m_faded.constFind(child);
        if (kept != m_faded.cend() && kept->shown == shown && kept->body == body && kept->bounds == bounds &&
            kept->reach == reach && kept->ratio == dpr && sameShadows(kept->shadows, *shadows)) {
            painter.drawImage(shown.topLeft(), kept->image);
            return;
        }
    }
    QImage layer(shown.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.translate(-shown.topLeft());
    lp.setClipRect(shown);
    if (shadows)
        BC::paintDropShadows(lp, QRectF(body), shadows->radius, shadows->layers, shadows->hidden);
    else
        source.paintOutside(lp, QRectF(body));
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const auto fade = [&](QPointF from, QPointF to, const QRect& band) {
        QLinearGradient g(from, to);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::transparent);
        lp.fillRect(band, g);
    };
    if (fadesBelow)
        fade({0.0, body.bottom() + 1.0}, {0.0, double(bounds.bottom())},
             QRect(QPoint(reach.left(), body.bottom() + 1), reach.bottomRight()));
    if (fadesAbove)
        fade({0.0, double(body.top())}, {0.0, bounds.top() + 1.0}, QRect(reach.topLeft(), QPoint(reach.right(), body.top() - 1)));
    if (fadesRight)
        fade({body.right() + 1.0, 0.0}, {double(bounds.right()), 0.0},
             QRect(QPoint(body.right() + 1, reach.top()), reach.bottomRight()));
    if (fadesLeft)
        fade({double(body.left()), 0.0}, {bounds.left() + 1.0, 0.0}, QRect(reach.topLeft(), QPoint(body.left() - 1, reach.bottom())));
    lp.end();
    painter.drawImage(shown.topLeft(), layer);
    if (shadows)
        m_faded.insert(child, {shown, body, bounds, reach, dpr, *shadows, layer});
    else
        m_faded.remove(child);
}
