/*
 * Draws a court and its arrows in the largest square that fits the widget, centred, and a legend
 * naming the two arrow styles. New data comes in through setDirections, which compares it with the
 * arrows held and asks for a repaint of just the changed places where it can. Painting puts the
 * court down first and the arrows over it in list order, so a later arrow covers an earlier one.
 * While setMoving names an arrow, the court and the arrows below it come from a kept image, and
 * that arrow and those above it are drawn afresh. Shaft outlines are kept by arrow id between
 * paints.
 */
#include "matches/ui/AttackDirectionsCourt.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

using Arrow = MatchPlan::AttackDirection;

// Measures of one arrow style. A unit is a hundredth of the court's side, so on a side of 200 a
// width of 2.4 is 4.8 points and the arrows scale with the court.
struct Style {
    double width;      // in units
    double dashOn = 0; // in units; 0: solid
    double dashOff = 0;
    double head; // longest arrowhead, in units
};

// An emphasis other than main gets the thin dashed style.
Style styleOf(Arrow::Emphasis emphasis) {
    return emphasis == Arrow::Emphasis::main ? Style{2.4, 0, 0, 6.5} : Style{1.3, 3.5, 2.5, 4.8};
}

// A sample of one arrow style: a straight line in absolute points.
class LegendSample : public QWidget {
public:
    LegendSample(Arrow::Emphasis emphasis, QWidget* parent) : QWidget(parent), m_emphasis(emphasis) {
        setFixedSize(26, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool main = m_emphasis == Arrow::Emphasis::main;
        QPen pen(BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme(this)), main ? 3.5 : 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setMiterLimit(10);
        if (!main)
            pen.setDashPattern({5 / 2.0, 4 / 2.0}); // Qt's dashes count in pen widths
        painter.setPen(pen);
        // The line stops 2 points short of each end to leave room for the round caps, which reach
        // half the pen's width further: 1.75 points for the main pen.
        painter.drawLine(QPointF(2, height() / 2.0), QPointF(width() - 2, height() / 2.0));
    }

private:
    Arrow::Emphasis m_emphasis;
};

// How far an arrow's drawing (dot, head, handles and their pens) reaches past its two ends.
double attackCourtReach(double side) {
    // Has to cover the widest thing drawn at an end. That is the head's half width, 0.55 * 6.5 =
    // 3.6 units, or a handle of 3 units plus half its pen. On a side of 200 the handle reaches 6 +
    // 0.8 points and this gives 12. Raise it when a style or handle grows, or partial repaints
    // leave traces behind.
    return 5 * side / 100 + 2;
}

// In the court's own coordinates, so callers add origin(). An arrow pointing up or left gives a
// rectangle of negative size, which normalized() turns round before it is widened.
QRectF attackCourtArrowBounds(const Arrow& arrow, double side) {
    const double reach = attackCourtReach(side);
    return QRectF(Arrow::viewPoint(arrow.from, side), Arrow::viewPoint(arrow.to, side))
        .normalized()
        .adjusted(-reach, -reach, reach, reach);
}

} // namespace

AttackDirectionsCourt::AttackDirectionsCourt(QList<Arrow> directions, std::optional<QString> selectedID,
                                             QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    BCAccessible::setCombined(this);
    m_directions = std::move(directions);
    m_selectedID = std::move(selectedID);
    BCAccessible::setLabel(this, summary(m_directions));
}

// Old and new arrows are compared position by position while both lists are still at hand, so the
// members are replaced after the loop. Equal input leaves without a repaint.
void AttackDirectionsCourt::setDirections(QList<Arrow> directions, std::optional<QString> selectedID) {
    if (directions == m_directions && selectedID == m_selectedID)
        return;
    // A drag moves one arrow: repaint only where it and its handles were and are now.
    QRegion dirty;
    bool whole = directions.size() != m_directions.size();
    const double s = side();
    const QPointF at = origin();
    for (qsizetype i = 0; !whole && i < directions.size(); ++i) {
        const Arrow& before = m_directions[i];
        const Arrow& after = directions[i];
        const bool wasSelected = m_selectedID && before.id == *m_selectedID;
        const bool isSelected = selectedID && after.id == *selectedID;
        // Another id at the same position means arrows were inserted, removed or reordered. The
        // stacking may then differ anywhere, so the whole widget is repainted.
        if (before.id != after.id) {
            whole = true;
        } else if (!(before == after) || wasSelected != isSelected) {
            // Both places are needed: the old one to wipe the arrow, the new one to show it. The
            // bounds leave room for the handles whether or not the arrow is selected, so a change
            // of selection is covered too.
            dirty += attackCourtArrowBounds(before, s).translated(at).toAlignedRect();
            dirty += attackCourtArrowBounds(after, s).translated(at).toAlignedRect();
        }
    }
    m_directions = std::move(directions);
    m_selectedID = std::move(selectedID);
    BCAccessible::setLabel(this, summary(m_directions));
    // Drops the outlines of arrows that are gone, so the store doesn't grow. Without a whole
    // repaint the ids are the same as before and there is nothing to drop.
    if (whole && !m_shafts.isEmpty()) {
        Shafts kept;
        for (const Arrow& arrow : m_directions)
            if (const auto found = m_shafts.constFind(arrow.id); found != m_shafts.cend())
                kept.insert(arrow.id, *found);
        m_shafts = std::move(kept);
    }
    if (whole)
        update();
    else
        update(dirty);
}

// Whatever is not main counts as secondary: three arrows with one main give "Attack directions: 1
// main, 2 secondary".
QString AttackDirectionsCourt::summary(const QList<Arrow>& directions) {
    const auto main = std::count_if(directions.cbegin(), directions.cend(),
                                    [](const Arrow& a) { return a.emphasis == Arrow::Emphasis::main; });
    return QStringLiteral("Attack directions: ") + QString::number(main) + QStringLiteral(" main, ") +
           QString::number(directions.size() - main) + QStringLiteral(" secondary");
}

double AttackDirectionsCourt::side() const {
    return std::min(width(), height());
}

// Top left corner of the centred square. A widget of 300 by 200 has a side of 200 and its origin
// at (50, 0).
QPointF AttackDirectionsCourt::origin() const {
    const double s = side();
    return QPointF((width() - s) / 2, (height() - s) / 2);
}

// Starting a move or passing to another arrow asks for no repaint here; the layer is built or
// replaced in the next paint that needs it.
void AttackDirectionsCourt::setMoving(std::optional<QString> id) {
    if (id == m_moving)
        return;
    const bool ended = m_moving && !id;
    m_moving = std::move(id);
    if (ended) {
        // The frames of the gesture were drawn over a kept layer: what stays on screen is
        // drawn whole again, and the layer goes.
        m_layers = Layers{};
        update();
    }
}

void AttackDirectionsCourt::paintEvent(QPaintEvent* event) {
    const double s = side();
    if (s <= 0)
        return;
    QPainter painter(this);
    const auto scheme = BCEnvironment::instance().colorScheme(this);
    // Comes before the translation because paintLayered works from the widget's own corner. When
    // it returns false it has drawn nothing, and the plain way below paints everything.
    if (m_moving && paintLayered(painter, scheme))
        return;
    const QPointF at = origin();
    painter.translate(at);
    paintCourt(painter, s, scheme);
    // A drag repaints a small part: the arrows that cannot reach into it are left out (they
    // would draw nothing there).
    const QRegion exposed = event->region();
    if (exposed.boundingRect().contains(rect())) {
        paintArrows(painter, s, m_directions, m_selectedID, scheme, &m_shafts);
        return;
    }
    // Filtering keeps the list's order, so arrows that overlap stay stacked as in a whole paint.
    QList<Arrow> reaching;
    for (const Arrow& arrow : m_directions)
        if (exposed.intersects(attackCourtArrowBounds(arrow, s).translated(at).toAlignedRect()))
            reaching << arrow;
    paintArrows(painter, s, reaching, m_selectedID, scheme, &m_shafts);
}

bool AttackDirectionsCourt::paintLayered(QPainter& painter, BCColorScheme scheme) {
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_directions.size() && index < 0; ++i)
        if (m_directions[i].id == *m_moving)
            index = i;
    if (index < 0)
        return false;
    // The kept layer is copied pixel for pixel: only onto a device that maps a point onto a
    // whole number of pixels and places the court on whole pixels.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = device.m11();
    if (device.type() > QTransform::TxScale || ratio != device.m22() || ratio < 1 || ratio != std::round(ratio) ||
        device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy()))
        return false;
    const QSize pixels = size() * int(ratio);
    const QPointF at = origin();
    const double s = side();
    QList<Arrow> others = m_directions;
    others.removeAt(index);
    // The key holds what the layer's pixels depend on. The carried arrow's own ends are left out,
    // so dragging it reuses the image frame after frame. Anything new that paintCourt or
    // paintArrows comes to depend on has to be added here, or a stale layer is shown.
    if (m_layers.index != index || m_layers.pixels != pixels || m_layers.ratio != ratio || m_layers.origin != at ||
        m_layers.side != s || m_layers.scheme != scheme || m_layers.selectedID != m_selectedID ||
        m_layers.others != others) {
        QImage under(pixels, QImage::Format_ARGB32_Premultiplied);
        under.setDevicePixelRatio(ratio);
        // What the court and arrows leave free stays transparent, so the widget's background shows
        // through when the image is drawn.
        under.fill(Qt::transparent);
        QPainter layer(&under);
        layer.translate(at);
        paintCourt(layer, s, scheme);
        paintArrows(layer, s, m_directions.mid(0, index), m_selectedID, scheme, nullptr);
        // The painter has to let go of the image before it is moved into the layer.
        layer.end();
        m_layers = Layers{std::move(others), index, m_selectedID, pixels, ratio, at, s, scheme, std::move(under)};
    }
    // The image covers the whole widget and already contains the origin's offset, so it is drawn
    // before the translation.
    painter.drawImage(QPointF(0, 0), m_layers.under);
    painter.save();
    painter.translate(at);
    // No outline is kept for the carried arrow, as its ends change from frame to frame.
    paintArrows(painter, s, {m_directions[index]}, m_selectedID, scheme, nullptr);
    // What lies over the carried arrow is drawn in place: a kept layer of it, put over the
    // frame, blends its antialiased edges a level or two apart from drawing them there.
    paintArrows(painter, s, m_directions.mid(index + 1), m_selectedID, scheme, &m_shafts);
    painter.restore();
    return true;
}

// Draws with the square's top left corner at the painter's origin and keeps nothing between calls;
// `appearance` only decides the colour scheme.
void AttackDirectionsCourt::paint(QPainter& painter, double side, const QList<Arrow>& directions,
                                  const std::optional<QString>& selectedID, const QWidget* appearance) {
    if (side <= 0)
        return;
    const auto scheme = BCEnvironment::instance().colorScheme(appearance);
    paintCourt(painter, side, scheme);
    paintArrows(painter, side, directions, selectedID, scheme, nullptr);
}

void AttackDirectionsCourt::paintCourt(QPainter& painter, double side, BCColorScheme scheme) {
    const double u = side / 100;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF court = Arrow::courtRect(side);
    painter.setBrush(BC::Colors::inset.resolve(scheme));
    painter.setPen(QPen(BC::Colors::lineStrong.resolve(scheme), 0.8 * u));
    painter.drawRoundedRect(court, u, u);
    painter.setPen(QPen(BC::Colors::lineStrong.resolve(scheme), 0.6 * u));
    // A third of the court's height above the net: 30 points up on a court 90 high.
    const double attackLine = court.bottom() - court.height() / 3;
    painter.drawLine(QPointF(court.left(), attackLine), QPointF(court.right(), attackLine));
    // Drawn last, over the border's bottom edge, and 4 units past the court on both sides.
    QPen net(BC::Colors::ink.resolve(scheme), 2 * u);
    net.setCapStyle(Qt::RoundCap);
    painter.setPen(net);
    painter.drawLine(QPointF(court.left() - 4 * u, court.bottom()), QPointF(court.right() + 4 * u, court.bottom()));
    painter.restore();
}

// Each arrow is finished, handles included, before the next begins, so a later arrow can cover an
// earlier one's handles. Without `shafts` the pen draws each shaft and nothing is remembered.
void AttackDirectionsCourt::paintArrows(QPainter& painter, double side, const QList<Arrow>& directions,
                                        const std::optional<QString>& selectedID, BCColorScheme scheme,
                                        Shafts* shafts) {
    const double u = side / 100;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = BC::Colors::accent.resolve(scheme);
    for (const Arrow& arrow : directions) {
        const Style style = styleOf(arrow.emphasis);
        const QPointF s = Arrow::viewPoint(arrow.from, side);
        const QPointF e = Arrow::viewPoint(arrow.to, side);
        const QPointF d = e - s;
        // At least 1, so that an arrow whose ends coincide doesn't divide by zero. Its direction
        // is then (0, 0), the head shrinks to a point, and a dot is what remains.
        const double length = std::max(1.0, std::hypot(d.x(), d.y()));
        const QPointF n = d / length;
        // The head takes at most 60% of the arrow, so a short one keeps some shaft. On a side of
        // 200 a main head is 13 points long, but on an arrow of 10 points it is 6.
        const double h = std::min(0.6 * length, style.head * u);
        // The shaft ends where the head begins; run on to the tip, its thick round end would blunt
        // the point.
        const QPointF base = e - n * h;
        const double w = 0.55 * h;

        QPen shaft(accent, style.width * u);
        shaft.setCapStyle(Qt::RoundCap);
        shaft.setJoinStyle(Qt::MiterJoin);
        shaft.setMiterLimit(10);
        // Dashes are given to Qt in pen widths, so units are divided by the width: 3.5 / 1.3 =
        // 2.69 on and 2.5 / 1.3 = 1.92 off.
        if (style.dashOn > 0)
            shaft.setDashPattern({style.dashOn / style.width, style.dashOff / style.width});
        // A shaft painted again where it was is filled with the outline the pen fills, kept from
        // then on, the same way. A pen of a point or less is drawn as a thin line instead, and a
        // path drops a line of no length, which a pen draws as a dot: those stay with the pen.
        Shaft* kept = nullptr;
        // Secondary shafts pass one point in width from a side of about 77, main ones from about
        // 42. A painter that scales or turns is left to the pen as well.
        if (shafts && shaft.widthF() > 1 && s != base && painter.transform().type() <= QTransform::TxTranslate) {
            kept = &(*shafts)[arrow.id];
            const bool dashed = style.dashOn > 0;
            // An arrow at rest goes through three stages: the first paint notes its place and uses
            // the pen, the second builds the outline, later ones fill it. A change of ends, width
            // or dashes starts again with an empty outline.
            if (kept->from != s || kept->to != base || kept->width != shaft.widthF() || kept->dashed != dashed) {
                *kept = Shaft{s, base, shaft.widthF(), dashed, {}};
                kept = nullptr; // a first paint here: the pen costs less than its outline
            } else if (kept->outline.isEmpty()) {
                QPainterPath line(s);
                line.lineTo(base);
                kept->outline = QPainterPathStroker(shaft).createStroke(line);
            }
        }
        if (kept) {
            painter.fillPath(kept->outline, accent);
        } else {
            painter.setPen(shaft);
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(s, base);
        }

        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        // The tip, then two corners at right angles to the direction, w to either side of the
        // base. For an arrow pointing right, n is (1, 0) and the corners lie at base.y() + w and
        // base.y() - w.
        const QPointF head[] = {e, QPointF(base.x() - n.y() * w, base.y() + n.x() * w),
                                QPointF(base.x() + n.y() * w, base.y() - n.x() * w)};
        painter.drawPolygon(head, 3, Qt::WindingFill);
        // A radius of 0.9 widths makes the dot stand out beyond the shaft, which reaches half a
        // width to each side.
        const double dot = 0.9 * style.width * u;
        painter.drawEllipse(s, dot, dot);

        if (selectedID && arrow.id == *selectedID) {
            painter.setBrush(BC::Colors::surface.resolve(scheme));
            // The outline stays at least 1.5 points thick, which takes effect on sides below
            // 187.5.
            painter.setPen(QPen(BC::Colors::ink.resolve(scheme), std::max(0.8 * u, 1.5)));
            for (const QPointF& end : {s, e})
                painter.drawEllipse(end, 3 * u, 3 * u);
        }
    }
    painter.restore();
}

// The samples and labels are read as one element with one sentence. That sentence describes the
// styles in words, so it has to change along with the solid and dashed drawing.
AttackDirectionsLegend::AttackDirectionsLegend(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (const auto& [emphasis, title] :
         {std::pair{Arrow::Emphasis::main, "Main"}, std::pair{Arrow::Emphasis::secondary, "Secondary"}}) {
        auto* item = new QHBoxLayout();
        item->setSpacing(6);
        item->addWidget(new LegendSample(emphasis, this), 0, Qt::AlignVCenter);
        auto* label = new BCTextLabel(QString::fromLatin1(title), BC::Typography::labelSm, BC::Colors::muted, this);
        item->addWidget(label, 0, Qt::AlignVCenter);
        row->addLayout(item);
    }
    // Takes up the spare width, so the items stay together at the row's start.
    row->addStretch();
    BCAccessible::setCombined(this);
    BCAccessible::setLabel(this, QStringLiteral("Solid arrows are main directions, dashed arrows secondary"));
}
