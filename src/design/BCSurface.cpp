#include "design/BCSurface.h"

#include "base/JsonFiles.h"
#include "design/BCBaselineRow.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QRgba64>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <typeinfo>

namespace BC {
QMargins rowMargins() { return {16, 12, 16, 12}; }

BCColor surfaceFill(BCElevation elevation) {
    return elevation == BCElevation::overlay ? Colors::raised : Colors::surface;
}

std::optional<BCColor> surfaceRim(BCSurfaceStyle style, BCElevation elevation) {
    if (style == BCSurfaceStyle::featured)
        return Colors::accent.withOpacity(0.32);
    if (elevation == BCElevation::flat)
        return Colors::line;
    return std::nullopt;
}

const QList<ShadowLayer>& surfaceShadow(BCElevation elevation, BCColorScheme scheme) {
    static const QList<ShadowLayer> none;
    switch (elevation) {
    case BCElevation::flat: return none;
    case BCElevation::raised: return Shadows::raised(scheme);
    case BCElevation::overlay: return Shadows::overlay(scheme);
    }
    return none;
}
QPainterPath rowBackgroundShape(const QWidget* row) {
    QPainterPath shape;
    shape.addRect(QRectF(row->rect()));
    for (const QWidget* w = row->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* list = qobject_cast<const BCGroupedList*>(w)) {
            const QPoint at = row->mapTo(list, QPoint(0, 0));
            const QPainterPath corners =
                roundedRect(QRectF(list->rect()), list->radius()).translated(-QPointF(at));
            return shape.intersected(corners);
        }
    }
    return shape;
}

void fillRowBackground(QPainter& painter, const QWidget* row, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rowBackgroundShape(row), color);
    painter.restore();
}
} // namespace BC

// Draws the rim and the shadow tokens' rings and highlights over the content; never takes clicks.
class BCSurface::RimOverlay : public QWidget {
public:
    explicit RimOverlay(BCSurface* surface) : QWidget(surface), m_surface(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        BCKit::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF r(rect());
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        BC::paintShadowOverlays(p, r, m_surface->m_radius, BC::surfaceShadow(m_surface->m_elevation, scheme));
        if (auto rim = BC::surfaceRim(m_surface->m_style, m_surface->m_elevation))
            BC::strokeInside(p, r, m_surface->m_radius, rim->resolve(scheme));
    }

private:
    BCSurface* m_surface;
};

BCSurface::BCSurface(BCSurfaceStyle style, BCElevation elevation, double radius, QWidget* parent)
    : QWidget(parent), m_style(style), m_elevation(elevation), m_radius(radius), m_rim(nullptr) {
    // Made here, not in the initialiser list: adding the child already sends ChildAdded,
    // whose handler reads m_rim.
    m_rim = new RimOverlay(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Shadows of surfaces inside this one go over its fill.
    setProperty("bc.paintsBackground", true);
    if (parent)
        BCShadowPainter::attach(this);
}

void BCSurface::setSurface(BCSurfaceStyle style, BCElevation elevation, double radius) {
    BCShadowPainter::invalidate(this);
    m_style = style;
    m_elevation = elevation;
    m_radius = radius;
    update();
    m_rim->update();
    BCShadowPainter::invalidate(this);
}

QList<BC::ShadowLayer> BCSurface::shadowLayers() const {
    return BC::surfaceShadow(m_elevation, BCEnvironment::instance().colorScheme(this));
}

void BCSurface::paintOutside(QPainter& painter, const QRectF& rect) const {
    const BC::OutsideShadows shadows = *outsideShadows(rect);
    BC::paintDropShadows(painter, rect, shadows.radius, shadows.layers, shadows.hidden);
}

std::optional<BC::OutsideShadows> BCSurface::outsideShadows(const QRectF& rect) const {
    QList<QRectF> hidden = opaqueBody();
    for (QRectF& h : hidden)
        h.translate(rect.topLeft());
    return BC::OutsideShadows{shadowLayers(), m_radius, std::move(hidden)};
}

// Where the body, painted after the shadows, hides them, in the surface's coordinates: the
// opaque fill as a cross clear of the corners' arcs and a pixel in from the edges, as far as the
// widgets between the surface and the shadows' host let it show. Empty wherever the body may let
// them through. A surface of this class itself or a grouped list paints its fill at every paint,
// its first included (the host draws the shadows before it); a subclass's own paint may not, and
// is trusted once this class's has run.
QList<QRectF> BCSurface::opaqueBody() const {
    const bool fillsItself = typeid(*this) == typeid(BCSurface) || typeid(*this) == typeid(BCGroupedList);
    if (!(m_paintedBody || fillsItself) || !updatesEnabled() || !mask().isEmpty())
        return {};
    if (BC::surfaceFill(m_elevation).resolve(BCEnvironment::instance().colorScheme(this)).alpha() != 255)
        return {};
    const QWidget* host = BCShadowPainter::hostFor(this);
    if (!host)
        return {};
    QRectF shown = QRectF(rect()).adjusted(1, 1, -1, -1);
    for (const QWidget* w = this; w != host; w = w->parentWidget()) {
        // An effect draws the widget on its own, then blends it (a fade lets the shadow through).
        if (w->graphicsEffect())
            return {};
        if (w != this)
            shown &= QRectF(QRect(mapFrom(w, QPoint(0, 0)), w->size()));
    }
    const double corner = std::ceil(BC::clampedRadius(QRectF(rect()), m_radius)) + 1;
    QList<QRectF> body;
    const QRectF whole(rect());
    for (const QRectF& band : {whole.adjusted(1, corner, -1, -corner), whole.adjusted(corner, 1, -corner, -1)}) {
        const QRectF part = band & shown;
        if (!part.isEmpty())
            body.append(part);
    }
    return body;
}

void BCSurface::paintEvent(QPaintEvent*) {
    m_paintedBody = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BC::surfaceFill(m_elevation).resolve(BCEnvironment::instance().colorScheme(this)));
    p.drawPath(BC::roundedRect(QRectF(rect()), m_radius));
}

void BCSurface::raiseRim() {
    m_rim->setGeometry(rect());
    m_rim->raise();
}

bool BCSurface::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (static_cast<QChildEvent*>(event)->child() != m_rim)
            QMetaObject::invokeMethod(this, [this] { raiseRim(); }, Qt::QueuedConnection);
        break;
    case QEvent::ParentChange:
        BCShadowPainter::attach(this);
        break;
    case QEvent::Show:
        // Ancestors may have changed since the surface was made.
        BCShadowPainter::attach(this);
        BCShadowPainter::invalidate(this);
        break;
    case QEvent::Hide:
        BCShadowPainter::invalidate(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void BCSurface::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (QWidget* host = BCShadowPainter::hostFor(this))
        host->update(); // the old and new shadow bands
}

void BCSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    raiseRim();
    BCShadowPainter::invalidate(this);
}

// ---- BCCanvas ------------------------------------------------------------------------

namespace {

// The 8-bit value x 256 of each 16-bit channel value, worked out once for the dithering.
const std::array<quint16, 65536>& canvasScaledChannels() {
    static const auto table = [] {
        std::array<quint16, 65536> scaled{};
        for (int v = 0; v < 65536; ++v)
            scaled[size_t(v)] = quint16((qint64(v) * 255 * 256 + 32767) / 65535);
        return scaled;
    }();
    return table;
}

// Rows [first, end) of the background: the canvas colour, the scheme's wash, then ordered
// (4 x 4 Bayer) dithering from 16 to 8 bits a channel (the soft wash otherwise falls into
// visible bands of equal colour). `deep` and `out` are the whole images' pixels; the wash
// is painted on a view of the whole image clipped to the rows, so each pixel is worked out
// from the same coordinates whichever rows are rendered together.
void canvasRenderRows(uchar* deep, qsizetype deepLine, uchar* out, qsizetype outLine, QSize pixels, int first,
                      int end, BCColorScheme scheme) {
    QImage band(deep + first * deepLine, pixels.width(), end - first, deepLine, QImage::Format_RGBA64_Premultiplied);
    band.fill(BC::Colors::canvas.resolve(scheme));
    {
        QImage whole(deep, pixels.width(), pixels.height(), deepLine, QImage::Format_RGBA64_Premultiplied);
        QPainter p(&whole);
        p.setClipRect(QRect(0, first, pixels.width(), end - first));
        BC::paintGradient(p, QRectF(QPointF(0, 0), QSizeF(pixels)), BC::Gradients::wash(scheme));
    }
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const std::array<quint16, 65536>& scaled = canvasScaledChannels();
    for (int y = first; y < end; ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(deep + y * deepLine);
        auto* line = reinterpret_cast<QRgb*>(out + y * outLine);
        const int* thresholds = bayer[y & 3];
        for (int x = 0; x < pixels.width(); ++x) {
            const int t = thresholds[x & 3] * 16 + 8; // threshold in 1/256 of an 8-bit step
            const auto channel = [t, &scaled](quint16 v) { return std::min(255, (int(scaled[v]) + t) >> 8); };
            const QRgba64 c = in[x].unpremultiplied();
            line[x] = qRgb(channel(c.red()), channel(c.green()), channel(c.blue()));
        }
    }
}

// Backgrounds painted by canvases alive: a screen that replaces another of the same size
// takes its background as it is. An entry no canvas holds any more goes.
struct CanvasBackground {
    QImage image;
    BCColorScheme scheme;
};

QList<CanvasBackground>& canvasBackgrounds() {
    static QList<CanvasBackground> held;
    return held;
}

void canvasDropUnheld() {
    canvasBackgrounds().removeIf([](const CanvasBackground& entry) { return entry.image.isDetached(); });
}

// ---- Backgrounds kept on disk
// A file holds the magic, the length of the key and the key (all the rendering depends on:
// the size, scheme and scale, the colours and wash layers, Qt's version, and a small probe
// rendered by this build, so that a build that renders otherwise never takes an old file),
// a checksum of the pixels, then the pixels (RGB32, rows without padding).

constexpr char canvasFileMagic[8] = {'B', 'C', 'C', 'A', 'N', 'V', 'S', '1'};

// Every word of the pixels changes the sum: each step is one-to-one in the running sum and
// in the word.
quint64 canvasChecksum(const uchar* bytes, qsizetype size) {
    quint64 sum = 0x9E3779B97F4A7C15ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        sum = (sum ^ word) * 0x100000001B3ull;
        sum ^= sum >> 29;
    }
    for (; i < size; ++i)
        sum = (sum ^ bytes[i]) * 0x100000001B3ull;
    return sum;
}

void canvasWriteGradient(QDataStream& out, const BC::Gradient& gradient) {
    out << qint32(gradient.size());
    for (const BC::GradientStop& stop : gradient)
        out << stop.color << stop.location;
}

QByteArray canvasFileKey(QSize pixels, BCColorScheme scheme, double dpr) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray(qVersion()) << qint32(pixels.width()) << qint32(pixels.height()) << qint32(scheme) << dpr
        << BC::Colors::canvas.resolve(scheme);
    const QList<BC::GradientLayer>& layers = BC::Gradients::wash(scheme);
    out << qint32(layers.size());
    for (const BC::GradientLayer& layer : layers) {
        if (const auto* linear = std::get_if<BC::LinearLayer>(&layer)) {
            out << qint32(0);
            canvasWriteGradient(out, linear->gradient);
            out << linear->angle;
        } else if (const auto* ellipse = std::get_if<BC::EllipticalLayer>(&layer)) {
            out << qint32(1);
            canvasWriteGradient(out, ellipse->gradient);
            out << ellipse->center << ellipse->radius;
        }
    }
    static const auto probes = [] {
        std::array<quint64, 2> sums{};
        for (BCColorScheme each : {BCColorScheme::light, BCColorScheme::dark}) {
            const QImage probe = BCCanvas::renderBackground(QSize(67, 65), each);
            sums[size_t(each)] = canvasChecksum(probe.constBits(), probe.sizeInBytes());
        }
        return sums;
    }();
    out << probes[size_t(scheme)];
    return key;
}

QString canvasFilePath(const QString& folder, BCColorScheme scheme, double dpr) {
    return QDir(folder).filePath(QStringLiteral("canvas-%1-%2.bin")
                                     .arg(scheme == BCColorScheme::dark ? u"dark" : u"light")
                                     .arg(qRound(dpr * 100)));
}

std::optional<QString>& canvasFolderSet() {
    static std::optional<QString> folder;
    return folder;
}

// The scheme-and-scale pairs this process wrote a background for.
QList<std::pair<BCColorScheme, double>>& canvasWritten() {
    static QList<std::pair<BCColorScheme, double>> written;
    return written;
}

// The first background this process renders for a scheme and scale is written for the next
// start, on a pool thread (the application waits for it at exit).
void canvasKeepFirst(const QImage& background, BCColorScheme scheme, double dpr) {
    const QString folder = BCCanvas::backgroundFolder();
    if (folder.isEmpty() || canvasWritten().contains(std::pair{scheme, dpr}))
        return;
    canvasWritten().append({scheme, dpr});
    QThreadPool::globalInstance()->start(
        [folder, background, scheme, dpr] { BCCanvas::keepBackground(folder, background, scheme, dpr); });
}

} // namespace

BCCanvas::BCCanvas(QWidget* parent) : QWidget(parent) { setProperty("bc.paintsBackground", true); }

BCCanvas::~BCCanvas() {
    m_background = QImage();
    canvasDropUnheld();
}

QImage BCCanvas::renderBackground(QSize pixels, BCColorScheme scheme) {
    if (pixels.isEmpty())
        return {};
    QImage deep(pixels, QImage::Format_RGBA64_Premultiplied);
    QImage out(pixels, QImage::Format_RGB32);
    uchar* deepBits = deep.bits();
    uchar* outBits = out.bits();
    const qsizetype deepLine = deep.bytesPerLine();
    const qsizetype outLine = out.bytesPerLine();
    // The lower half on a second thread: about a tenth of a signed-out start is this image.
    const int split = pixels.height() >= 64 && std::thread::hardware_concurrency() > 1 ? pixels.height() / 2 : 0;
    std::thread lower;
    if (split > 0)
        lower = std::thread([=] {
            canvasRenderRows(deepBits, deepLine, outBits, outLine, pixels, split, pixels.height(), scheme);
        });
    canvasRenderRows(deepBits, deepLine, outBits, outLine, pixels, 0, split > 0 ? split : pixels.height(), scheme);
    if (lower.joinable())
        lower.join();
    return out;
}

void BCCanvas::setBackgroundFolder(const QString& folder) {
    canvasFolderSet() = folder;
    canvasWritten().clear();
}

QString BCCanvas::backgroundFolder() {
    if (canvasFolderSet())
        return *canvasFolderSet();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/canvas");
}

QImage BCCanvas::keptBackground(const QString& folder, QSize pixels, BCColorScheme scheme, double dpr) {
    if (pixels.isEmpty())
        return {};
    QFile file(canvasFilePath(folder, scheme, dpr));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = canvasFileKey(pixels, scheme, dpr);
    const qint64 pixelBytes = qint64(pixels.width()) * pixels.height() * 4;
    const qint64 headerBytes = qint64(sizeof canvasFileMagic) + 4 + key.size() + 8;
    if (file.size() != headerBytes + pixelBytes)
        return {};
    const QByteArray header = file.read(headerBytes);
    if (header.size() != headerBytes || std::memcmp(header.constData(), canvasFileMagic, sizeof canvasFileMagic) != 0)
        return {};
    quint32 keyLength = 0;
    std::memcpy(&keyLength, header.constData() + sizeof canvasFileMagic, 4);
    const qsizetype keyAt = qsizetype(sizeof canvasFileMagic) + 4;
    if (keyLength != quint32(key.size()) || QByteArrayView(header).sliced(keyAt, key.size()) != key)
        return {};
    quint64 checksum = 0;
    std::memcpy(&checksum, header.constData() + keyAt + key.size(), 8);
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != qsizetype(pixels.width()) * 4)
        return {};
    if (file.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes ||
        canvasChecksum(image.constBits(), pixelBytes) != checksum)
        return {};
    return image;
}

bool BCCanvas::keepBackground(const QString& folder, const QImage& background, BCColorScheme scheme, double dpr) {
    if (background.isNull() || background.format() != QImage::Format_RGB32 ||
        background.bytesPerLine() != qsizetype(background.width()) * 4)
        return false;
    const QByteArray key = canvasFileKey(background.size(), scheme, dpr);
    const quint32 keyLength = quint32(key.size());
    const quint64 checksum = canvasChecksum(background.constBits(), background.sizeInBytes());
    QByteArray bytes;
    bytes.reserve(qsizetype(sizeof canvasFileMagic) + 4 + key.size() + 8 + background.sizeInBytes());
    bytes.append(canvasFileMagic, sizeof canvasFileMagic);
    bytes.append(reinterpret_cast<const char*>(&keyLength), 4);
    bytes.append(key);
    bytes.append(reinterpret_cast<const char*>(&checksum), 8);
    bytes.append(reinterpret_cast<const char*>(background.constBits()), background.sizeInBytes());
    try {
        writeFileAtomically(canvasFilePath(folder, scheme, dpr), bytes);
    } catch (const FileError&) {
        return false; // the next start renders it again
    }
    return true;
}

void BCCanvas::paintEvent(QPaintEvent* event) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_background.size() != pixels || m_backgroundScheme != scheme) {
        m_background = QImage();
        canvasDropUnheld();
        QList<CanvasBackground>& held = canvasBackgrounds();
        const auto found = std::find_if(held.cbegin(), held.cend(), [&](const CanvasBackground& entry) {
            return entry.scheme == scheme && entry.image.size() == pixels && entry.image.devicePixelRatio() == dpr;
        });
        if (found != held.cend()) {
            m_background = found->image;
        } else {
            const QString folder = backgroundFolder();
            if (!folder.isEmpty())
                m_background = keptBackground(folder, pixels, scheme, dpr);
            const bool fresh = m_background.isNull();
            if (fresh)
                m_background = renderBackground(pixels, scheme);
            m_background.setDevicePixelRatio(dpr);
            held.append(CanvasBackground{m_background, scheme});
            if (fresh)
                canvasKeepFirst(m_background, scheme, dpr);
        }
        m_backgroundScheme = scheme;
    }
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, m_background, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
}

// ---- BCSectionHeader -----------------------------------------------------------------

BCSectionHeader::BCSectionHeader(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_title(new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink)) {
    auto* row = new BCBaselineRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(BC::Space::s3));
    BCKit::setHeading(m_title);
    m_title->setAccessibleName(title);
    row->addWidget(m_title, 1);
    if (trailing)
        row->addWidget(trailing);
}

QString BCSectionHeader::title() const { return m_title->text(); }

// ---- BCGroupedList -------------------------------------------------------------------

namespace {
// Holds the rows. No mask: a region mask has no antialiasing and cuts stair steps into
// highlighted corner rows; rows fill BC::rowBackgroundShape() instead.
class ClipBox : public QWidget {
public:
    explicit ClipBox(QWidget* parent) : QWidget(parent) {}
};

class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        BCKit::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(16, 0, width() - 16, 1),
                   BC::Colors::line.resolve(BCEnvironment::instance().colorScheme(this)));
    }
};
} // namespace

BCGroupedList::BCGroupedList(BCSurfaceStyle style, BCElevation elevation, QWidget* parent)
    : BCSurface(style, elevation, BC::Radius::card, parent), m_clip(new ClipBox(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_clip);
    m_layout = new QVBoxLayout(m_clip);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void BCGroupedList::addRow(QWidget* row) {
    if (!m_rows.isEmpty()) {
        auto* line = new Separator(m_clip);
        m_separators.append(line);
        m_layout->addWidget(line);
    }
    m_rows.append(row);
    m_layout->addWidget(row);
}

void BCGroupedList::clearRows() {
    for (QWidget* w : m_rows + m_separators)
        delete w;
    m_rows.clear();
    m_separators.clear();
}

