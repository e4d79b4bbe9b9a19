/*
 * Paints the squad's card, pack and medal pictures with QPainter, and wraps such a picture so that
 * it can be turned in depth. Sizes are mostly fractions of the drawn width, so one picture serves
 * a thumbnail and a full sheet. Setters store a value and ask for a repaint, and the paint events
 * then work out the geometry again from the widget's current size. The card keeps its still parts
 * as two pixmaps and moves a band of light between them. The turned widget hides its art, renders
 * it to a pixmap and draws that through a transform, so the art itself knows nothing of the turn.
 */
#include "squad/ui/SquadArt.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCComponentKit.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QEasingCurve>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {

// Spreads the colours evenly from the top left to the bottom right: three land at 0, 0.5 and 1,
// five at steps of 0.25. A single colour is put at 0, because the division would otherwise be 0 /
// 0.
QLinearGradient squadArtDiagonal(const QRectF& rect, const QList<QColor>& stops) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    for (qsizetype i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() == 1 ? 0.0 : double(i) / double(stops.size() - 1), stops.at(i));
    return gradient;
}

// QFont takes only pixel sizes above zero, so a size that rounds to 0, such as 0.4 on a tiny card,
// becomes 1.
QFont squadArtFont(double pixels, QFont::Weight weight, bool condensed) {
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    if (condensed)
        font.setStretch(QFont::Condensed);
    return font;
}

// A symbol centred in `box`, tinted with `color` (or a gradient brush through a mask).
void squadArtSymbol(QPainter& p, const QString& name, const QRectF& box, double pixels, const QBrush& brush,
                    qreal dpr) {
    // White is only a carrier here: the mask's alpha gives the shape and `brush` gives the colour.
    // A symbol that yields no pixmap leaves the painter untouched.
    const QPixmap mask = BCIcon::pixmap(name, pixels, Qt::white, dpr);
    if (mask.isNull())
        return;
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(dpr);
    tinted.fill(Qt::transparent);
    {
        QPainter t(&tinted);
        // The mask's size is in device pixels; dividing by the ratio gives the logical units the
        // painter works in. A 40 pixel mask at ratio 2 covers an area of 20.
        const QRectF area(QPointF(0, 0), QSizeF(mask.size()) / dpr);
        t.setBrushOrigin(0, 0);
        QBrush scaled = brush;
        // The caller's gradient is laid out in the caller's coordinates, while this image starts
        // at 0,0. Only its stops are kept and run across the symbol's own diagonal, so the full
        // colour range shows at any position. A gradient of another direction would also come out
        // diagonal.
        if (brush.gradient()) {
            QLinearGradient g(area.topLeft(), area.bottomRight());
            g.setStops(brush.gradient()->stops());
            scaled = QBrush(g);
        }
        t.fillRect(area, scaled);
        // DestinationIn keeps the fill just where the mask is opaque, so the fill has to come
        // first and the mask second.
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.drawPixmap(QPointF(0, 0), mask);
    }
    // The symbol is centred at its own size, not scaled to `box`, so a box smaller than the symbol
    // does not shrink it.
    const QSizeF size = QSizeF(tinted.size()) / dpr;
    p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), tinted);
}

} // namespace

// --- Shapes ------------------------------------------------------------------------

namespace SquadShapes {

// Two separate shapes in fractions of the rectangle: a four-sided facet from the top left corner
// and a triangle in the bottom right one. Cards and packs share them, so a changed fraction shows
// on both.
QPainterPath cardFacets(const QRectF& r) {
    const double W = r.width();
    const double H = r.height();
    const QPointF o = r.topLeft();
    QPainterPath path;
    path.moveTo(o);
    path.lineTo(o + QPointF(0.8 * W, 0));
    path.lineTo(o + QPointF(0.38 * W, 0.54 * H));
    path.lineTo(o + QPointF(0, 0.27 * H));
    path.closeSubpath();
    path.moveTo(o + QPointF(W, 0.46 * H));
    path.lineTo(o + QPointF(0.55 * W, H));
    path.lineTo(o + QPointF(W, H));
    path.closeSubpath();
    return path;
}

// The outline plus vertical lines at one third, half and two thirds of the width. The inner lines
// are open and enclose no area, so the path is meant to be stroked rather than filled.
QPainterPath courtFloor(const QRectF& r) {
    QPainterPath path;
    path.addRect(r);
    for (double f : {1.0 / 3, 0.5, 2.0 / 3}) {
        path.moveTo(r.left() + r.width() * f, r.top());
        path.lineTo(r.left() + r.width() * f, r.bottom());
    }
    return path;
}

// Twenty steps make the toothed top and bottom edges: odd points touch the rectangle, even ones
// sit `d` inside it. At 200 by 268 a step is 10 wide and a tooth about 8.6 high. Both ends of an
// edge are even points, so the straight sides join the teeth without a jog. The bottom runs from
// 19 down to 0 to keep the outline going one way round.
QPainterPath pack(const QRectF& r) {
    const double d = 0.032 * r.height();
    const double s = r.width() / 20;
    QPainterPath path;
    path.moveTo(r.left(), r.top() + d);
    for (int i = 1; i <= 20; ++i)
        path.lineTo(r.left() + i * s, i % 2 ? r.top() : r.top() + d);
    path.lineTo(r.right(), r.bottom() - d);
    for (int j = 19; j >= 0; --j)
        path.lineTo(r.left() + j * s, j % 2 ? r.bottom() : r.bottom() - d);
    path.closeSubpath();
    return path;
}

} // namespace SquadShapes

namespace SquadText {

// The huge height keeps the measured text from being limited. Without a word-wrap flag lines break
// only at newlines in the text, so `width` does not add lines.
double blockHeight(const QFont& font, const QString& text, double width) {
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::AlignTop, text).height();
}

} // namespace SquadText

// --- Card --------------------------------------------------------------------------

QList<QColor> SquadCardArt::frameColors(CardRarity rarity) {
    // Rare and special share one frame, and its five stops need no special handling because the
    // diagonal gradient spaces whatever it gets.
    switch (rarity) {
    case CardRarity::common: return {QColor(0xF4F6FA), QColor(0xA9B2C2), QColor(0xFFFFFF), QColor(0x8C95A6)};
    case CardRarity::uncommon: return {QColor(0xD9FCFF), QColor(0x00B8E6), QColor(0xFFFFFF), QColor(0x1857F5)};
    case CardRarity::rare:
    case CardRarity::special:
        return {QColor(0xFFFFFF), QColor(0xC2B8FF), QColor(0x87EFFF), QColor(0xFFFFFF), QColor(0x6345FF)};
    }
    return {};
}

QColor SquadCardArt::rarityInk(CardRarity rarity) {
    switch (rarity) {
    case CardRarity::common: return QColor(0xD6DDE9);
    case CardRarity::uncommon: return QColor(0xD9FCFF);
    default: return QColor(Qt::white);
    }
}

// Speaks the full effect, whereas the picture shows the short one and drops it on narrow cards.
QString SquadCardArt::spokenLabel(const CardDefinition& definition) {
    return definition.title + QStringLiteral(", ") + coding::raw(definition.rarity) + QStringLiteral(". ") +
           definition.effect;
}

SquadCardArt::SquadCardArt(CardDefinition definition, bool dimmed, QWidget* parent)
    : QWidget(parent), m_definition(std::move(definition)), m_dimmed(dimmed) {
    setObjectName(QStringLiteral("squad-card-art"));
    setAccessibleName(spokenLabel(m_definition));
    BCAccessible::setCombined(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The largest 1 : 1.4 rectangle that fits, centred. In a 200 by 200 widget the height would be
// 280, so it is held at 200 and the width becomes about 143, leaving about 28.6 free on either
// side.
QRectF SquadCardArt::cardRect() const {
    double w = width();
    double h = w * 1.4;
    if (h > height()) {
        h = height();
        w = h / 1.4;
    }
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

// The cached layers do not contain the light, so moving it needs a repaint but no new layers.
void SquadCardArt::setShine(double shine) {
    m_shine = shine;
    update();
}

bool SquadCardArt::sweepRunning() const {
    return m_sweep && m_sweep->state() == QAbstractAnimation::Running;
}

void SquadCardArt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // One sweep of light across a rare or special card when it comes on screen.
    if (m_swept || !isShiny(m_definition.rarity) || BCEnvironment::instance().reduceMotion())
        return;
    // Set before the delayed start, so hiding and showing the card again during the wait does not
    // create a second animation. The early return above leaves it unset, so a card first shown
    // with reduced motion can still sweep on a later show.
    m_swept = true;
    m_sweep = new QVariantAnimation(this);
    // The values are offsets in card widths: on a card 200 wide the band travels from 160 left of
    // its middle position to 280 right of it.
    m_sweep->setStartValue(-0.8);
    m_sweep->setEndValue(1.4);
    m_sweep->setDuration(1100);
    m_sweep->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setShine(v.toDouble()); });
    // The animation is the timer's context object, so the start is dropped if the card is
    // destroyed during the wait. Until it fires, sweepRunning() answers false.
    QTimer::singleShot(250, m_sweep, [sweep = m_sweep] { sweep->start(); });
}

// The card but its light sweep, in two layers: below the sweep the frame, the panel, its
// facets and the court; above it the texts and the medallion. Both are drawn once per size
// and kept, so a frame of the sweep only blends two pictures and the band.
QPixmap SquadCardArt::layer(bool content) const {
    // The pixmap is allocated in device pixels but painted in logical units, which keeps edges and
    // text sharp on dense screens.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    const double w = card.width();
    if (w <= 0)
        return picture;
    if (m_dimmed)
        p.setOpacity(0.45);
    const CardRarity rarity = m_definition.rarity;
    // Dimming also takes the frame to 40 % of its saturation, on top of the opacity. White and
    // grey stops have no hue, which QColor reports as -1 and accepts back, so they pass through
    // unharmed.
    QList<QColor> frame = frameColors(rarity);
    if (m_dimmed)
        for (QColor& c : frame)
            c = QColor::fromHsvF(c.hsvHueF(), c.hsvSaturationF() * 0.4, c.valueF());

    if (!content) {
        QPainterPath outer;
        outer.addRoundedRect(card, 0.085 * w, 0.085 * w);
        p.fillPath(outer, squadArtDiagonal(card, frame));
    }

    // The panel leaves a border of 0.032 of the card width, 6.4 at 200. paintEvent() repeats this
    // inset and the corner radius for the light's clip, so the three places have to change
    // together.
    const QRectF panel = card.adjusted(0.032 * w, 0.032 * w, -0.032 * w, -0.032 * w);
    QPainterPath inner;
    inner.addRoundedRect(panel, 0.058 * w, 0.058 * w);
    // Saved once and restored on both ways out, the early return of the lower layer and the end of
    // the content layer.
    p.save();
    p.setClipPath(inner);
    if (!content) {
        if (isShiny(rarity)) {
            BC::paintGradient(p, panel, BC::Gradients::luminous());
        } else {
            const bool common = rarity == CardRarity::common;
            p.fillRect(panel, QColor(common ? 0x0B1A3E : 0x1450D6));
            // The glow's radius is a fixed 160, not a fraction of the width, so it covers a small
            // card's panel much further down than a large one's.
            QRadialGradient glow(QPointF(panel.center().x(), panel.top()), 160);
            glow.setColorAt(0, QColor(common ? 0x1F3A7A : 0x3D7BFF));
            glow.setColorAt(1, Qt::transparent);
            p.fillRect(panel, glow);
        }
        const QPainterPath facets = SquadShapes::cardFacets(panel);
        p.fillPath(facets, QColor(255, 255, 255, 18));
        {
            // The same facets turned half round about the panel's centre become the dark
            // counterpart, so both sets follow any change to the shape.
            QTransform turned;
            turned.translate(panel.center().x(), panel.center().y());
            turned.rotate(180);
            turned.translate(-panel.center().x(), -panel.center().y());
            p.fillPath(turned.map(facets), QColor(0, 0, 0, 20));
        }
        // The court as a floor: the box tipped back about its top edge, then lowered.
        {
            const QRectF box(panel.center().x() - 0.43 * w, panel.center().y() - 0.18 * w, 0.86 * w, 0.36 * w);
            // Qt applies the last call first: the box's top edge moves to the origin, the height
            // shrinks by cos 52°, about 0.62, and the result is set 0.12 of the width below the
            // old top. At width 200 a box 72 high becomes about 44 and sits 24 lower. The path is
            // mapped instead of the painter, so the pen keeps an even thickness.
            QTransform floor;
            floor.translate(box.center().x(), box.top() + 0.12 * w);
            floor.scale(1.0, std::cos(52.0 * M_PI / 180.0));
            floor.translate(-box.center().x(), -box.top());
            QPen line(QColor(255, 255, 255, 51), std::max(0.012 * w, 1.0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            line.setMiterLimit(10);
            p.setPen(line);
            p.setBrush(Qt::NoBrush);
            p.drawPath(floor.map(SquadShapes::courtFloor(box)));
        }
        p.restore();
        return picture;
    }

    // The content column.
    const QRectF column = panel.adjusted(0.07 * w - 0.032 * w, 0.07 * w - 0.032 * w, -(0.07 * w - 0.032 * w),
                                         -(0.08 * w - 0.032 * w));
    // `y` is the running top of the free space. The rarity row pushes it down when shown; without
    // that row the medallion moves up into its place.
    double y = column.top();
    if (showsTitle(w)) {
        const QFont rarityFont = squadArtFont(0.085 * w, QFont::Black, true);
        p.setFont(rarityFont);
        p.setPen(rarityInk(rarity));
        const double rowHeight = QFontMetricsF(rarityFont).height();
        p.drawText(QRectF(column.left(), y, column.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   coding::raw(rarity).toUpper());
        p.setOpacity(p.opacity() * 0.85);
        squadArtSymbol(p, QStringLiteral("volleyball"),
                       QRectF(column.right() - 0.1 * w, y, 0.1 * w, rowHeight), 0.1 * w, QBrush(Qt::white),
                       devicePixelRatioF());
        // Goes back to the layer's base opacity, not simply to 1, or the rest of a dimmed card
        // would be drawn at full strength.
        p.setOpacity(m_dimmed ? 0.45 : 1.0);
        y += rowHeight;
    }
    y += 0.09 * w;
    const QRectF medallion(card.center().x() - 0.25 * w, y, 0.5 * w, 0.5 * w);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 77));
    p.drawEllipse(medallion.translated(0, 0.03 * w));
    p.setBrush(QColor(255, 255, 255, 33));
    p.drawEllipse(medallion);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 71), 0.014 * w));
    // The ring is inset by half its pen width, 0.007 of 0.014, so its outer edge meets the edge of
    // the disc.
    p.drawEllipse(medallion.adjusted(0.007 * w, 0.007 * w, -0.007 * w, -0.007 * w));
    squadArtSymbol(p, m_definition.symbol, medallion, 0.22 * w, QBrush(Qt::white), devicePixelRatioF());

    // The texts are stacked upwards from here: the effect takes the bottom, and the title gets
    // what remains between it and the medallion.
    double bottom = column.bottom();
    if (showsShortEffect(w)) {
        const QFont effectFont = squadArtFont(0.068 * w, QFont::DemiBold, false);
        // 2.2 line heights hold two lines with a little slack.
        const QRectF effectRect(column.left(), bottom - 2.2 * QFontMetricsF(effectFont).height(), column.width(),
                                2.2 * QFontMetricsF(effectFont).height());
        p.setFont(effectFont);
        p.setPen(QColor(255, 255, 255, 235));
        p.drawText(effectRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_definition.shortEffect);
        bottom = effectRect.top() - 0.035 * w;
    }
    if (showsTitle(w)) {
        QFont titleFont = squadArtFont(0.135 * w, QFont::Black, true);
        const QString title = m_definition.title.toUpper();
        // The title's room starts at the medallion's lower edge. On a cramped card that can lie
        // below `bottom`, so the height stops at 0 instead of turning negative.
        const QRectF available(column.left(), y + 0.5 * w, column.width(), std::max(0.0, bottom - y - 0.5 * w));
        // Shrinks to 70 % before the two lines are cut.
        for (double scale = 1.0; scale >= 0.7; scale -= 0.05) {
            titleFont = squadArtFont(0.135 * w * scale, QFont::Black, true);
            // The width is tested as well as the height because wrapping does not split a word:
            // one long word stays on one line and can only fit by shrinking. At card width 200 the
            // first try is 27 pixels and the next 26. If no size passes, the last one tried is
            // used.
            const QRectF needed = QFontMetricsF(titleFont).boundingRect(available, Qt::TextWordWrap | Qt::AlignHCenter, title);
            if (needed.height() <= 2.2 * QFontMetricsF(titleFont).height() && needed.width() <= available.width())
                break;
        }
        p.setFont(titleFont);
        p.setPen(Qt::white);
        p.drawText(available, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
    }
    p.restore();
    return picture;
}

void SquadCardArt::paintEvent(QPaintEvent*) {
    const QRectF card = cardRect();
    const double w = card.width();
    if (w <= 0)
        return;
    // Only a new size or pixel ratio redraws the layers. Code that changes anything else they
    // show, such as the definition or the dimming, must also invalidate them, as update() alone
    // would blend the old pictures again.
    if (m_layerSize != size() || m_layerRatio != devicePixelRatioF()) {
        m_under = layer(false);
        m_over = layer(true);
        m_layerSize = size();
        m_layerRatio = devicePixelRatioF();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_under);
    // Drawn between the two pictures, so the light passes over the panel but behind the texts and
    // the medallion. With reduced motion the band is left out altogether, not just held still.
    if (isShiny(m_definition.rarity) && !BCEnvironment::instance().reduceMotion()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel = card.adjusted(0.032 * w, 0.032 * w, -0.032 * w, -0.032 * w);
        QPainterPath inner;
        inner.addRoundedRect(panel, 0.058 * w, 0.058 * w);
        // Keeps the light inside the rounded panel, off the frame and the corners.
        p.setClipPath(inner);
        if (m_dimmed)
            p.setOpacity(0.45);
        // Only the gradient moves; the filled area stays the panel. Beyond the stops at 0.4 and
        // 0.6 the gradient is transparent, so the fill shows just the narrow band.
        const QRectF moved = panel.translated(m_shine * w, 0);
        QLinearGradient band(moved.topLeft(), moved.bottomRight());
        band.setColorAt(0.4, Qt::transparent);
        band.setColorAt(0.5, QColor(255, 255, 255, 97));
        band.setColorAt(0.6, Qt::transparent);
        p.fillRect(panel, band);
        p.restore();
    }
    p.drawPixmap(0, 0, m_over);
}

// --- Pack --------------------------------------------------------------------------

SquadPackArt::SquadPackArt(double progress, QWidget* parent) : QWidget(parent), m_progress(progress) {
    setObjectName(QStringLiteral("squad-pack-art"));
    // Assistive technology skips the pack, so the widget around it has to offer the label and any
    // action.
    BCAccessible::setHidden(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SquadPackArt::setProgress(double progress) {
    // Kept as given. Painting clamps the fill level but compares this raw value with 1 to decide
    // on the glow and the level line.
    m_progress = progress;
    update();
}

QRectF SquadPackArt::packRect() const {
    // Room for the glow and the drop shadow around the pack.
    const QRectF room = QRectF(rect()).adjusted(2, 2, -2, -8);
    // Fits a 1 : 1.34 pack into the room and centres it. A 204 by 400 widget leaves 200 by 390, so
    // the pack is 200 by 268 with its top at 63.
    double w = room.width();
    double h = w * 1.34;
    if (h > room.height()) {
        h = room.height();
        w = h / 1.34;
    }
    return QRectF(room.center().x() - w / 2, room.top() + (room.height() - h) / 2, w, h);
}

void SquadPackArt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = packRect();
    const double w = r.width();
    const double h = r.height();
    if (w <= 0)
        return;
    const double fill = clampedProgress();
    const QPainterPath outline = SquadShapes::pack(r);
    // Drop shadow, and the glow of a full pack.
    p.fillPath(outline.translated(0, 6), QColor(0x07, 0x14, 0x2E, 77));
    if (m_progress >= 1) {
        // Strokes 12, 8 and 4 wide overlap, so the glow is strongest at the edge and fades
        // outwards to 6. The half of each stroke that falls inside is covered by the pack painted
        // next.
        for (int i = 3; i >= 1; --i) {
            QPainterPathStroker stroker;
            stroker.setWidth(4.0 * i);
            p.fillPath(stroker.createStroke(outline), QColor(0x87, 0xEF, 0xFF, 40));
        }
    }
    p.save();
    p.setClipPath(outline);
    p.fillRect(r, QColor(0x132652));
    // The level rises from the bottom: at a progress of 0.25 a pack 268 high has its lowest 67
    // filled.
    const QRectF filled(r.left(), r.bottom() - fill * h, w, fill * h);
    if (fill > 0) {
        p.save();
        // Intersecting keeps the toothed outline as well; replacing the clip would let the fill
        // spill past the teeth. The gradient spans the whole pack, so its colours stay put while
        // the level rises.
        p.setClipRect(filled, Qt::IntersectClip);
        BC::paintGradient(p, r, BC::Gradients::luminous());
        p.restore();
    }
    // A bright line marks the level until the pack is full. At zero it lies just below the pack,
    // where the clip drops it.
    if (m_progress < 1)
        p.fillRect(QRectF(filled.left(), filled.top(), w, std::max(0.025 * w, 1.0)), QColor(255, 255, 255, 191));
    p.fillPath(SquadShapes::cardFacets(r), QColor(255, 255, 255, 18));
    const bool caption = showsCaption(w);
    const QFont captionFont = squadArtFont(0.13 * w, QFont::Black, true);
    const QString captionText = QStringLiteral("STANDARD\nPACK");
    // The caption is measured first so that symbol, gap and caption can be centred as one block.
    // Without a caption the symbol alone is centred.
    const double captionHeight = caption ? SquadText::blockHeight(captionFont, captionText, w) : 0;
    const double total = 0.28 * w + (caption ? 0.05 * w + captionHeight : 0);
    double y = r.center().y() - total / 2;
    squadArtSymbol(p, QStringLiteral("volleyball"), QRectF(r.left(), y, w, 0.28 * w), 0.28 * w, QBrush(Qt::white),
                   devicePixelRatioF());
    if (caption) {
        y += 0.28 * w + 0.05 * w;
        p.setFont(captionFont);
        const QRectF text(r.left(), y, w, captionHeight);
        // The dark copy one unit lower goes first and acts as a shadow, keeping the white text
        // readable on the bright fill.
        p.setPen(QColor(0, 0, 0, 77));
        p.drawText(text.translated(0, 1), Qt::AlignHCenter | Qt::AlignTop, captionText);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, captionText);
    }
    p.restore();
}

// --- Medal -------------------------------------------------------------------------

QList<QColor> SideQuestMedal::gradient(SideQuests::Medal medal) {
    switch (medal) {
    case SideQuests::Medal::bronze: return {QColor(0xE7B27C), QColor(0xB8743A), QColor(0x7D4A20)};
    case SideQuests::Medal::silver: return {QColor(0xEEF2F9), QColor(0x9AA8BF), QColor(0x5D6B82)};
    case SideQuests::Medal::gold: return {QColor(0xFFE08A), QColor(0xD6A516), QColor(0x8A6406)};
    }
    return {};
}

QString SideQuestMedal::spokenLabel(SideQuests::Medal medal, bool earned) {
    return SideQuests::displayName(medal) + (earned ? QStringLiteral(" medal") : QStringLiteral(" medal, still to win"));
}

SideQuestMedal::SideQuestMedal(SideQuests::Medal medal, double size, bool earned, QWidget* parent)
    : QWidget(parent), m_medal(medal), m_size(size), m_earned(earned) {
    setObjectName(QStringLiteral("side-quest-medal"));
    // Rounded up so that a fractional size is not cut off: 20.5 gives a widget of 21, while the
    // drawing still uses 20.5.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAccessibleName(spokenLabel(medal, earned));
}

void SideQuestMedal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_size, m_size);
    QBrush brush;
    if (m_earned) {
        // Only the stops of this gradient reach the screen, since squadArtSymbol() lays them out
        // again over the symbol.
        brush = QBrush(squadArtDiagonal(box, gradient(m_medal)));
    } else {
        // The colour is looked up on each paint, not stored, and its own alpha is scaled, so an
        // already translucent colour becomes fainter still.
        QColor subtle = BCKit::color(this, BC::Colors::subtle);
        subtle.setAlphaF(subtle.alphaF() * 0.45);
        brush = QBrush(subtle);
    }
    squadArtSymbol(p, QStringLiteral("medal.fill"), box, 0.82 * m_size, brush, devicePixelRatioF());
}

// --- Turned art --------------------------------------------------------------------

TurnedArt::TurnedArt(QWidget* art, double ratio, QWidget* parent) : QWidget(parent), m_art(art), m_ratio(ratio) {
    // The art becomes a child, so it is destroyed with this widget. It stays hidden, as otherwise
    // it would also paint itself flat beneath the turned picture. Its accessible name is copied
    // once, so a later change to it is not picked up.
    m_art->setParent(this);
    m_art->hide();
    setAccessibleName(m_art->accessibleName());
    BCAccessible::setCombined(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TurnedArt::setTurn(double degrees, double scale) {
    // Turn and scale affect painting only. The layout does not move during an animation, and the
    // picture may not grow past the widget's edges.
    m_turn = degrees;
    m_scale = scale;
    update();
}

int TurnedArt::heightForWidth(int width) const {
    // The extra 28 leaves a strip below the art for its shadow; artRect() reserves the same
    // amount, so the two must agree. With a ratio of 1.4 and a width of 200 within the maximum,
    // this gives 280 + 28 = 308.
    return int(std::ceil(std::min<double>(width, m_maxWidth) * m_ratio)) + 28;
}

QSize TurnedArt::sizeHint() const {
    return QSize(int(m_maxWidth), heightForWidth(int(m_maxWidth)));
}

QRectF TurnedArt::artRect() const {
    // The art sits at the top and is centred sideways. At 200 by 208 with a ratio of 1.4, the
    // wanted 280 exceeds the 180 left above the strip, so the art becomes 180 high and about 129
    // wide. A widget lower than the strip gives an empty rectangle, which paintEvent() skips.
    double w = std::min<double>(width(), m_maxWidth);
    double h = w * m_ratio;
    if (h > height() - 28) {
        h = std::max(0.0, height() - 28.0);
        w = h / m_ratio;
    }
    return QRectF((width() - w) / 2, 0, w, h);
}

void TurnedArt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRectF r = artRect();
    // The hidden art is in no layout, so its size has to be set here; the picture is taken at that
    // size.
    m_art->resize(r.size().toSize());
}

QPixmap SquadPictures::picture(QWidget* art) {
    const qreal ratio = art->devicePixelRatioF();
    QPixmap picture(art->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // DrawChildren without the window background flag keeps the corners around a rounded card
    // transparent instead of filling them with the palette's colour.
    art->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void TurnedArt::paintEvent(QPaintEvent*) {
    const QRectF r = artRect();
    if (r.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Taken anew on each paint, so changes in the art show up, but only once this widget itself
    // repaints.
    const QPixmap face = SquadPictures::picture(m_art);
    QTransform turn;
    // Read from the bottom up: the art's centre moves to the origin, is scaled, turned about the
    // vertical axis and put back in place. Without the centring the card would swing about its
    // left edge. From here on drawing uses the art's own coordinates, starting at 0,0.
    turn.translate(r.center().x(), r.center().y());
    turn.rotate(m_turn, Qt::YAxis);
    turn.scale(m_scale, m_scale);
    turn.translate(-r.width() / 2, -r.height() / 2);
    p.setTransform(turn);
    if (m_shadow.alpha() > 0) {
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(0, m_shadowY, r.width(), r.height()), 0.085 * r.width(), 0.085 * r.width());
        QColor layer = m_shadow;
        // Four layers with a quarter of the alpha each build a soft edge: they reach 12, 9, 6 and
        // 3 beyond the shape and overlap towards it. They are drawn under the transform, so the
        // shadow turns with the art.
        layer.setAlphaF(m_shadow.alphaF() / 4);
        for (int i = 4; i >= 1; --i) {
            QPainterPathStroker spread;
            spread.setWidth(6.0 * i);
            p.fillPath(spread.createStroke(shadow).united(shadow), layer);
        }
    }
    // The source rectangle is in device pixels and the target in logical units, so art 200 wide at
    // ratio 2 is read from 400 pixels. This also evens out the rounding of the art's size in
    // resizeEvent().
    p.drawPixmap(QRectF(0, 0, r.width(), r.height()), face, QRectF(face.rect()));
}
