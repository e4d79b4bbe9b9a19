/*
 * Draws people as round pictures, and stacks of them, at diameters that follow the text size. An
 * avatar holds a photo object that loads its URL and calls back for a repaint; while there is no
 * image, `paintAvatar` draws initials through a cache shared between avatars. A photo is painted
 * afresh each time. The stack shows initials only, and takes both its size and its painting from
 * `itemRects`, so the two agree. The cache has no lock, so painting belongs on the GUI thread.
 */
#include "design/BCAvatar.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCImageLoader.h"
#include "design/BCPaint.h"

#include <QCache>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <cmath>

namespace {
double textScale() { return BC::typeScale(BCEnvironment::instance().typeSize()); }

// An initials avatar as drawn, for every avatar that draws the same: lists show many of them,
// most with initials others share, and repaint them at every scroll, hover and grab.
struct DrawnInitials {
    // The key holds whatever changes the pixels; a value left out would let one avatar be served
    // another's image. The full name is not needed, as drawing uses it only through its initials.
    QString initials;
    QSize size;
    double diameter = 0;
    BCColorScheme scheme = BCColorScheme::light;
    bool ring = false;
    qreal ratio = 1;
    bool operator==(const DrawnInitials&) const = default;
};

// Keys that compare equal must hash equal, so a field added to the key must be one that operator==
// compares too.
size_t qHash(const DrawnInitials& key, size_t seed = 0) {
    return qHashMulti(seed, key.initials, key.size.width(), key.size.height(), key.diameter, int(key.scheme),
                      key.ring, key.ratio);
}

// Costs in kilobytes of pixels.
QCache<DrawnInitials, QImage>& drawnInitials() {
    // The limit is 4 MB, past which the least recently used images go. A 40-point box at ratio 2
    // is 80 × 80 × 4 bytes, or 25 kilobytes, so about 160 of them fit.
    static QCache<DrawnInitials, QImage> kept(4096);
    return kept;
}

QString firstGrapheme(const QString& word) {
    // Cuts at a grapheme boundary, not after one QChar, so a surrogate pair or a letter with a
    // combining accent stays whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}
} // namespace

double BCAvatar::baseDiameter(Size size) {
    switch (size) {
    case Size::xs: return BC::Size::avatarXs;
    case Size::sm: return BC::Size::avatarSm;
    case Size::md: return BC::Size::avatarMd;
    case Size::lg: return BC::Size::avatarLg;
    case Size::xl: return BC::Size::avatarXl;
    }
    return BC::Size::avatarMd;
}

double BCAvatar::diameter(Size size, double scale) { return baseDiameter(size) * std::min(scale, 1.5); }

double BCAvatar::diameter() const { return diameter(m_size, textScale()); }

QString BCAvatar::initials(const QString& name) {
    // Only U+0020 separates words; a tab or line break does not.
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A name that is empty or only spaces gives no initials, which `paintInitials` takes as its
    // cue for the person symbol.
    if (pieces.isEmpty())
        return {};
    QString result = firstGrapheme(pieces.first());
    // The last word is used, not the second: "ana maria lopes" gives "AL", and a single word gives
    // one initial.
    if (pieces.size() > 1)
        result += firstGrapheme(pieces.last());
    // Uppercasing can lengthen the text: "ß" becomes "SS".
    return result.toUpper();
}

namespace BC {
void paintInitials(QPainter& p, const QRectF& square, const QString& name, double fontSize, BCColorScheme scheme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::inset.resolve(scheme));
    p.drawEllipse(square);
    const QString text = BCAvatar::initials(name);
    if (text.isEmpty()) {
        BCIcon::paint(p, square, QStringLiteral("person.fill"), Colors::muted.resolve(scheme), fontSize);
    } else {
        QFont f = systemFont(1, QFont::DemiBold);
        // Replaces the placeholder size of 1 above. QFont accepts only pixel sizes above zero,
        // hence the floor for a tiny disc.
        f.setPixelSize(qMax(1, qRound(fontSize)));
        p.setFont(f);
        p.setPen(Colors::ink.resolve(scheme));
        p.drawText(square, Qt::AlignCenter, text);
    }
    p.restore();
}
} // namespace BC

BCAvatarPhoto::BCAvatarPhoto(std::function<void()> changed, BCImageLoader* loader)
    : m_changed(std::move(changed)), m_loader(loader ? loader : BCImageLoader::shared()) {}

void BCAvatarPhoto::setURL(std::optional<QUrl> url) {
    // This also means that setting the same URL again does not retry a load that failed.
    if (m_url == url)
        return;
    m_url = std::move(url);
    startLoad();
}

void BCAvatarPhoto::startLoad() {
    // Remembers whether a photo was on show, so that its removal is reported even when no other
    // takes its place.
    const bool had = !m_image.isNull();
    m_image = QImage();
    m_load = TaskHandle();
    if (m_url && m_loader) {
        if (auto hit = m_loader->cached(*m_url)) {
            m_image = *hit;
        } else {
            QPointer<BCImageLoader> loader = m_loader;
            // Copied for the task, because `m_url` may have changed by the time the body reads it.
            const QUrl url = *m_url;
            // The load is cancelled when this photo is given another URL or goes: then `this`
            // is not touched.
            m_load = TaskHandle([this, loader, url](CancellationToken token) -> QCoro::Task<void> {
                // The loader can be destroyed before this body runs; the QPointer is then null and
                // the load ends with the initials kept.
                if (!loader)
                    co_return;
                try {
                    QImage image = co_await loader->load(url);
                    // Must come first after the wait: the members written below belong to a photo
                    // object that may be gone by now.
                    if (token.isCancelled())
                        co_return;
                    m_image = std::move(image);
                    if (m_changed)
                        m_changed();
                } catch (const std::exception&) {
                    // A picture that cannot load keeps the initials; nothing is reported.
                }
            });
        }
    }
    // Reports what changed without waiting: an old photo removed, or a cached one found. With
    // neither, the initials stay as they were and no repaint is needed; a photo that arrives later
    // reports itself in the task.
    if ((had || !m_image.isNull()) && m_changed)
        m_changed();
}

BCAvatar::BCAvatar(const QString& name, std::optional<QUrl> imageURL, Size size, bool isCurrentUser, QWidget* parent,
                   BCImageLoader* loader)
    : QWidget(parent), m_name(name), m_initials(initials(name)), m_size(size), m_isCurrentUser(isCurrentUser),
      m_photo([this] { update(); }, loader) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
    BCKit::onTypeSizeChanged(this, [this] {
        // The size hint depends on the text size, so the parent layout must ask for it again; a
        // repaint alone would draw the new diameter in the old box.
        updateGeometry();
        update();
    });
    // Left until the widget is set up, since a cached photo calls back, and so calls update(),
    // during this very call.
    m_photo.setURL(std::move(imageURL));
}

void BCAvatar::setName(const QString& name) {
    m_name = name;
    m_initials = initials(name);
    update();
}

void BCAvatar::setImageURL(std::optional<QUrl> url) { m_photo.setURL(std::move(url)); }

QSize BCAvatar::sizeHint() const {
    // The 8 is the 4 points of ring padding on each side and must match `pad` in `paintAvatar`: a
    // diameter of 40 gives 48. Rounding up keeps a fractional diameter from being cut.
    const int side = int(std::ceil(diameter() + (m_isCurrentUser ? 8 : 0)));
    return {side, side};
}

void BCAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BC::paintAvatar(p, size(), m_name, m_initials, m_photo.image(), diameter(),
                    m_isCurrentUser, BCEnvironment::instance().colorScheme(this), devicePixelRatioF());
}

namespace BC {
void paintAvatar(QPainter& p, QSize box, const QString& name, const QString& initials, const QImage& photo, double d,
                 bool ring, BCColorScheme scheme, qreal ratio) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double pad = ring ? 4 : 0;
    // Centres the disc and its padding in the box. With a box of 48, a diameter of 40 and a ring,
    // `outer` runs from 0 to 48 and `square` from 4 to 44.
    const QRectF outer(QRectF(QPointF(0, 0), QSizeF(box)).center() - QPointF(d / 2 + pad, d / 2 + pad),
                       QSizeF(d + 2 * pad, d + 2 * pad));
    const QRectF square = outer.adjusted(pad, pad, -pad, -pad);
    if (photo.isNull()) {
        // Drawn once into an image of the box's size with the same places, then copied.
        const DrawnInitials key{initials, box, d, scheme, ring, ratio};
        const QImage* drawn = drawnInitials().object(key);
        QImage made;
        if (!drawn) {
            // Sized in device pixels, so a 48-point box at ratio 2 gets 96; the ratio set next
            // lets the drawing below keep using points.
            made = QImage(box * ratio, QImage::Format_ARGB32_Premultiplied);
            made.setDevicePixelRatio(ratio);
            made.fill(Qt::transparent);
            QPainter ip(&made);
            ip.setRenderHint(QPainter::Antialiasing);
            paintInitials(ip, square, name, d * 0.36, scheme);
            if (ring)
                strokeInside(ip, outer, Radius::full, Colors::actionSolid.resolve(scheme), 2);
            ip.end();
            // Points at the local image, not the cached copy, because QCache may delete an object
            // during insert when its cost exceeds the whole limit.
            drawn = &made;
            // The cache takes ownership of the new image. A cost of at least 1 makes images under
            // a kilobyte count towards the limit too.
            drawnInitials().insert(key, new QImage(made), std::max<qsizetype>(1, made.sizeInBytes() / 1024));
        }
        p.drawImage(QPointF(0, 0), *drawn);
        p.restore();
        return;
    }
    QPainterPath circle;
    circle.addEllipse(square);
    // This inner save confines the clip to the photo; left in force, it would cut off the ring,
    // which lies outside the circle.
    p.save();
    p.setClipPath(circle);
    // Scaled to fill: the shorter side fits, the rest overflows and is cut by the circle.
    const QSizeF img = photo.size();
    // The larger factor covers the whole square: a 200 × 100 photo in a square of 40 has factors
    // 0.2 and 0.4, so it is drawn 80 × 40 and loses 20 at each side.
    const double k = std::max(square.width() / img.width(), square.height() / img.height());
    const QSizeF shown = img * k;
    p.drawImage(QRectF(square.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), photo);
    p.restore();
    const QColor hairline = scheme == BCColorScheme::dark ? hex(0xFFFFFF, 0.1) : hex(0x000000, 0.1);
    strokeInside(p, square, Radius::full, hairline, 1);
    if (ring)
        strokeInside(p, outer, Radius::full, Colors::actionSolid.resolve(scheme), 2);
    p.restore();
}
} // namespace BC

// ---- BCAvatarStack -------------------------------------------------------------------

BCAvatarStack::BCAvatarStack(QStringList names, std::optional<int> total, BCAvatar::Size size, int maxVisible,
                             QWidget* parent)
    : QWidget(parent), m_names(std::move(names)), m_total(total), m_size(size), m_maxVisible(std::max(0, maxVisible)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
    BCKit::onTypeSizeChanged(this, [this] {
        updateGeometry();
        update();
    });
}

int BCAvatarStack::visibleCount() const { return std::min<int>(m_maxVisible, int(m_names.size())); }

// `m_total` may count people whose names were not given: 3 names, 2 visible and a total of 10
// leave 8. A total below the visible count gives a negative number, which `chipText` treats as no
// chip.
int BCAvatarStack::overflowCount() const { return m_total.value_or(int(m_names.size())) - visibleCount(); }

QString BCAvatarStack::chipText() const {
    return overflowCount() >= 1 ? QStringLiteral("+%1").arg(overflowCount()) : QString();
}

double BCAvatarStack::chipWidth() const {
    const double d = BCAvatar::diameter(m_size, textScale());
    // Must stay the same font as in `paintEvent`, or the chip would be measured for other text
    // than it draws.
    QFont f = BC::systemFont(1, QFont::DemiBold);
    f.setPixelSize(qMax(1, qRound(d * 0.4)));
    const double text = QFontMetricsF(f).horizontalAdvance(chipText()) + 8;
    // The 4 is the 2-point surface ring on both sides. With a diameter of 40, padded text 30 wide
    // still gives 44, as a chip is never narrower than an avatar, while 58 gives 62.
    return std::max(text, d) + 4;
}

QList<QRectF> BCAvatarStack::itemRects() const {
    const double d = BCAvatar::diameter(m_size, textScale());
    const double item = d + 4;
    QList<QRectF> rects;
    double x = 0;
    for (int i = 0; i < visibleCount(); ++i) {
        rects.append(QRectF(x, 0, item, item));
        // Neighbours overlap by 6: with a diameter of 40 each item is 44 wide, and they start at
        // 0, 38 and 76.
        x += item - 6;
    }
    if (!chipText().isEmpty())
        rects.append(QRectF(x, 0, chipWidth(), item));
    return rects;
}

QSize BCAvatarStack::sizeHint() const {
    const QList<QRectF> rects = itemRects();
    // With no avatars and no chip there is no last rectangle to read.
    if (rects.isEmpty())
        return {0, 0};
    // Positions only grow, so the last rectangle marks the right edge: three items of 44 without a
    // chip end at 76 + 44 = 120.
    return {int(std::ceil(rects.last().right())), int(std::ceil(rects.last().bottom()))};
}

void BCAvatarStack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const double d = BCAvatar::diameter(m_size, textScale());
    const QList<QRectF> rects = itemRects();
    const QColor surface = BC::Colors::surface.resolve(scheme);
    // The chip lies below every avatar; the first avatar lies on top of all.
    if (!chipText().isEmpty()) {
        // The last rectangle is the chip's only under the condition just tested, the same one
        // `itemRects` uses to append it.
        const QRectF chip = rects.last();
        p.fillPath(BC::roundedRect(chip, BC::Radius::full), surface);
        const QRectF inner = chip.adjusted(2, 2, -2, -2);
        p.fillPath(BC::roundedRect(inner, BC::Radius::full), BC::Colors::selected.resolve(scheme));
        QFont f = BC::systemFont(1, QFont::DemiBold);
        f.setPixelSize(qMax(1, qRound(d * 0.4)));
        p.setFont(f);
        p.setPen(BC::Colors::accent.resolve(scheme));
        p.drawText(inner, Qt::AlignCenter, chipText());
    }
    for (int i = visibleCount() - 1; i >= 0; --i) {
        // Avatars come first in `rects`, so one index serves both the rectangle and the name.
        const QRectF item = rects[i];
        // The chip's text leaves an accent pen set, which would outline the discs. The surface
        // disc drawn here is 2 points larger all round than the initials, and so parts an avatar
        // from the one it overlaps.
        p.setPen(Qt::NoPen);
        p.setBrush(surface);
        p.drawEllipse(item);
        BC::paintInitials(p, item.adjusted(2, 2, -2, -2), m_names[i], d * 0.36, scheme);
    }
}
