/*
 * Paints the sealed Side Quest pack and the card that comes out of it. Both widgets fit a
 * rectangle of fixed proportions into their area and derive nearly all measures from its width, so
 * the drawing scales as a whole. Both leave a strip at the bottom for the shadow. The pack's
 * outline from sealedPack() serves as shadow, clip and rim alike, while the card is laid out from
 * its top and bottom edges towards the emblem in the middle.
 */
#include "squad/ui/SideQuestArt.h"

#include "design/BCAccessible.h"
#include "design/BCIcon.h"
#include "squad/ui/SquadArt.h"

#include <QConicalGradient>
#include <QPainter>
#include <cmath>

namespace {

// setPixelSize() accepts sizes above zero only, so tiny art is held at one pixel: 0.4 would round
// to 0 and becomes 1.
QFont sideQuestArtFont(double pixels, QFont::Weight weight, int stretch) {
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    font.setStretch(stretch);
    return font;
}

// Largest rectangle with height = ratio * width that fits the area, centred. An area of 200 by 200
// with ratio 1.4 first gives a height of 280, which is too tall, so the height becomes 200 and the
// width about 143, with 28.6 free on either side. An area with no or negative height gives a width
// of zero or less, which the paint methods test for.
QRectF sideQuestFitted(const QRect& area, double ratio) {
    double w = area.width();
    double h = w * ratio;
    if (h > area.height()) {
        h = area.height();
        w = h / ratio;
    }
    return QRectF(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
}

} // namespace

namespace SideQuestShapes {

// Walks clockwise from the top left: the top edge in 24 steps, down the right side, the bottom
// edge back, and closeSubpath() for the left side. Odd steps and even steps take turns between tip
// and notch, which makes 12 teeth. When torn, the top edge drops to 12 percent of the height and
// swings d to both sides: at a height of 360, d is 6.48 and the edge runs between 36.72 and 49.68.
QPainterPath sealedPack(const QRectF& r, bool torn) {
    const double d = 0.018 * r.height();
    const double s = r.width() / 24;
    QPainterPath path;
    if (torn) {
        const double y0 = r.top() + 0.12 * r.height();
        path.moveTo(r.left(), y0);
        for (int i = 1; i <= 24; ++i)
            path.lineTo(r.left() + i * s, i % 2 ? y0 + d : y0 - d);
    } else {
        path.moveTo(r.left(), r.top() + d);
        for (int i = 1; i <= 24; ++i)
            path.lineTo(r.left() + i * s, i % 2 ? r.top() : r.top() + d);
    }
    path.lineTo(r.right(), r.bottom() - d);
    // Starts at 23 because the line before has already reached the right corner, step 24. Ending
    // at the even step 0 brings it to the same height as that corner.
    for (int i = 23; i >= 0; --i)
        path.lineTo(r.left() + i * s, i % 2 ? r.bottom() : r.bottom() - d);
    path.closeSubpath();
    return path;
}

} // namespace SideQuestShapes

// --- Pack --------------------------------------------------------------------------

QString SideQuestPackArt::bandText(const QString& season) {
    // Without a season the joining space is left out as well, so the centred text stays centred.
    return season.isEmpty() ? QStringLiteral("SIDE QUEST") : season + QStringLiteral(" SIDE QUEST");
}

SideQuestPackArt::SideQuestPackArt(qint64 number, QString season, bool torn, QWidget* parent)
    : QWidget(parent), m_number(number), m_season(std::move(season)), m_torn(torn) {
    setObjectName(QStringLiteral("side-quest-pack-art"));
    BCAccessible::setHidden(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The season is left as it is. update() schedules a paint, so several changes in a row can share
// one.
void SideQuestPackArt::setPack(qint64 number, bool torn) {
    m_number = number;
    m_torn = torn;
    update();
}

// The 12 pixels taken off the bottom are for the shadow, which is drawn that much lower and would
// otherwise be cut off by the widget. A widget of 250 by 372 holds a pack of exactly 250 by 360.
QRectF SideQuestPackArt::packRect() const {
    return sideQuestFitted(rect().adjusted(0, 0, 0, -12), 36.0 / 25.0);
}

void SideQuestPackArt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = packRect();
    const double w = r.width();
    const double h = r.height();
    if (w <= 0)
        return;
    const QPainterPath outline = SideQuestShapes::sealedPack(r, m_torn);
    // Drawn before the clip is set, as most of what shows of it lies outside the outline.
    p.fillPath(outline.translated(0, 12), QColor(0x07, 0x14, 0x2E, 115));
    p.save();
    p.setClipPath(outline);
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0, QColor(0x0D1C40));
    base.setColorAt(1, QColor(0x07142E));
    p.fillRect(r, base);
    // The centre is given in fractions of the pack and the radius in pixels. Each glow fills the
    // full rectangle and fades out by itself; the clip trims it to the teeth. On a pack 250 by
    // 360, {0.25, 0.25} lies 62.5 from the left and 90 from the top.
    const auto glow = [&](QPointF unit, double radius, QColor color) {
        QRadialGradient g(QPointF(r.left() + unit.x() * w, r.top() + unit.y() * h), radius);
        g.setColorAt(0, color);
        g.setColorAt(1, Qt::transparent);
        p.fillRect(r, g);
    };
    glow({0.25, 0.25}, 0.9 * w, QColor(0x4816FF));
    glow({0.8, 0.72}, 0.8 * w, QColor(0x00B8FF));
    QColor pink(0xFF7AD9);
    pink.setAlphaF(0.55);
    glow({0.7, 0.15}, 0.6 * w, pink);
    QLinearGradient sheen(r.topLeft(), r.bottomRight());
    // A narrow diagonal streak: clear up to 20 percent of the way from corner to corner, brightest
    // at 27, clear again from 34.
    sheen.setColorAt(0.2, Qt::transparent);
    sheen.setColorAt(0.27, QColor(255, 255, 255, 115));
    sheen.setColorAt(0.34, Qt::transparent);
    p.fillRect(r, sheen);
    if (showsTexts(w)) {
        p.setPen(Qt::white);
        const QRectF column = r.adjusted(0.08 * w, 0.14 * w, -0.08 * w, -0.14 * w);
        // The small print stops shrinking at 7 pixels, which happens below a width of about 194.
        const QFont foot = sideQuestArtFont(std::max(0.036 * w, 7.0), QFont::ExtraBold, QFont::Expanded);
        const double footHeight = QFontMetricsF(foot).height();
        const QFont title = sideQuestArtFont(0.2 * w, QFont::Black, QFont::ExtraCondensed);
        const double line = QFontMetricsF(title).height() - 0.04 * w;
        const double titleHeight = 3 * line;
        // Height left over once the title and small print are placed. Half of it goes above the
        // title; held at zero, it keeps the title from starting above the column when there is too
        // little room.
        const double free = std::max(0.0, column.height() - footHeight - titleHeight);
        p.setFont(title);
        const QStringList words{QStringLiteral("Side"), QStringLiteral("Quest"), QStringLiteral("Card")};
        for (int i = 0; i < 3; ++i)
            p.drawText(QRectF(column.left(), column.top() + free / 2 + i * line, column.width(), line),
                       Qt::AlignLeft | Qt::AlignVCenter, words.at(i));
        p.setFont(foot);
        // Ends 0.18 w short of the column, at 0.74 w, to stay clear of the band that begins at
        // 0.86 w.
        const QRectF footRow(column.left(), column.bottom() - footHeight, column.width() - 0.18 * w, footHeight);
        p.drawText(footRow, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TRADING CARD PACK"));
        p.drawText(footRow, Qt::AlignRight | Qt::AlignVCenter, u'#' + QString::number(m_number));
        // The band down the right side, read from top to bottom.
        p.save();
        p.setFont(sideQuestArtFont(0.075 * w, QFont::Black, QFont::ExtraCondensed));
        // Moves the origin to the middle of the band, 0.92 w across. After the quarter turn x runs
        // down the pack, so the rectangle below, h long and 0.12 w high, covers 0.86 w to 0.98 w.
        p.translate(r.left() + 0.86 * w + 0.06 * w, r.center().y());
        p.rotate(90);
        p.drawText(QRectF(-h / 2, -0.06 * w, h, 0.12 * w), Qt::AlignCenter, bandText(m_season));
        p.restore();
    }
    // Lifts the clip before the rim is drawn; with it, the outer half of the line would be lost.
    p.restore();
    QPen rim(QColor(255, 255, 255, 64), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    rim.setMiterLimit(10);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// --- Card --------------------------------------------------------------------------

QString SideQuestCardArt::pointsText(qint64 points) {
    // 1 gives "+1 Team Point" and 3 gives "+3 Team Points".
    return points == 1 ? QStringLiteral("+1 Team Point") : u'+' + QString::number(points) + QStringLiteral(" Team Points");
}

// Leaves out the plus sign that pointsText() paints, so 3 is put as "3 Team Points".
QString SideQuestCardArt::spokenLabel(const SideQuests::Pack& pack) {
    return pack.title() + QStringLiteral(", ") + QString::number(pack.teamPoints) +
           (pack.teamPoints == 1 ? QStringLiteral(" Team Point") : QStringLiteral(" Team Points"));
}

QString SideQuestCardArt::symbol(SideQuests::Quest quest) {
    switch (quest) {
    case SideQuests::Quest::scout: return QStringLiteral("play.rectangle.on.rectangle");
    case SideQuests::Quest::helper: return QStringLiteral("hands.and.sparkles");
    case SideQuests::Quest::driver: return QStringLiteral("car");
    case SideQuests::Quest::referee: return QStringLiteral("figure.volleyball");
    }
    // Reached for a value outside the four cases. The switch has no default, so a compiler that
    // checks enum switches can report a quest added without a symbol.
    return {};
}

SideQuestCardArt::SideQuestCardArt(SideQuests::Pack pack, QString season, QWidget* parent)
    : QWidget(parent), m_pack(std::move(pack)), m_season(std::move(season)) {
    setObjectName(QStringLiteral("side-quest-card-art"));
    setAccessibleName(spokenLabel(m_pack));
    BCAccessible::setCombined(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRectF SideQuestCardArt::cardRect() const {
    return sideQuestFitted(rect().adjusted(0, 0, 0, -12), 1.4);
}

void SideQuestCardArt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    const double w = card.width();
    if (w <= 0)
        return;
    QPainterPath rimShape;
    rimShape.addRoundedRect(card, 0.07 * w, 0.07 * w);
    p.fillPath(rimShape.translated(0, 12), QColor(0x07, 0x14, 0x2E, 115));
    QConicalGradient rim(card.center(), 0);
    // Clockwise from three o'clock; Qt's conical gradient runs counter-clockwise.
    rim.setColorAt(0, QColor(0xB8F1FF));
    // Counter-clockwise, this stop lies at twelve o'clock, 0.5 at nine and 0.75 at six.
    rim.setColorAt(0.25, QColor(0xC4FFE0));
    rim.setColorAt(0.5, QColor(0xFFF3C4));
    rim.setColorAt(0.75, QColor(0xF3C4FF));
    // The same colour as at 0, so the ring closes without a seam.
    rim.setColorAt(1, QColor(0xB8F1FF));
    p.fillPath(rimShape, rim);

    // The rim was filled as a full shape; the face covers all but a ring of 0.03 w. At a width of
    // 200 that is 6 pixels, with corner radii of 14 outside and 10 inside.
    const QRectF face = card.adjusted(0.03 * w, 0.03 * w, -0.03 * w, -0.03 * w);
    QPainterPath faceShape;
    faceShape.addRoundedRect(face, 0.05 * w, 0.05 * w);
    p.save();
    p.setClipPath(faceShape);
    QLinearGradient blue(face.topLeft(), face.bottomRight());
    blue.setColorAt(0, QColor(0x1857F5));
    blue.setColorAt(1, QColor(0x071D6E));
    p.fillRect(face, blue);
    QRadialGradient violet(QPointF(face.left() + 0.7 * face.width(), face.top() + 0.2 * face.height()), 0.7 * w);
    violet.setColorAt(0, QColor(0x6345FF));
    violet.setColorAt(1, Qt::transparent);
    p.fillRect(face, violet);

    const QRectF column = face.adjusted(0.07 * w, 0.07 * w, -0.07 * w, -0.07 * w);
    const QString questName = SideQuests::title(m_pack.quest);
    // Header.
    QFont header = sideQuestArtFont(std::max(0.045 * w, 9.0), QFont::Bold, QFont::Unstretched);
    header.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(header);
    p.setPen(QColor(255, 255, 255, 217));
    const double headerHeight = QFontMetricsF(header).height();
    p.drawText(QRectF(column.left(), column.top(), column.width(), headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
               questName.toUpper());
    p.drawText(QRectF(column.left(), column.top(), column.width(), headerHeight), Qt::AlignRight | Qt::AlignVCenter,
               m_season);
    // Title and points pill at the bottom.
    const QFont pillFont = sideQuestArtFont(std::max(0.055 * w, 11.0), QFont::Bold, QFont::Unstretched);
    const QString pill = pointsText(m_pack.teamPoints);
    const QFontMetricsF pillMetrics(pillFont);
    // Sized from its text and set on the bottom of the column. At a width of 200 it is 16 wider
    // and 8 higher than the text, which centring splits into 8 at the sides and 4 above and below.
    const QRectF pillRect(column.left(), column.bottom() - pillMetrics.height() - 0.04 * w,
                          pillMetrics.horizontalAdvance(pill) + 0.08 * w, pillMetrics.height() + 0.04 * w);
    QPainterPath capsule;
    capsule.addRoundedRect(pillRect, pillRect.height() / 2, pillRect.height() / 2);
    p.fillPath(capsule, QColor(0xFFF4D6));
    p.setFont(pillFont);
    p.setPen(QColor(0x7A5200));
    p.drawText(pillRect, Qt::AlignCenter, pill);
    const QFont titleFont = sideQuestArtFont(0.15 * w, QFont::Black, QFont::ExtraCondensed);
    const double line = QFontMetricsF(titleFont).height() - 0.03 * w;
    // Two lines stacked upwards from the pill, so a taller pill pushes the title up and narrows
    // the room for the emblem.
    const QRectF titleRect(column.left(), pillRect.top() - 0.03 * w - 2 * line, column.width(), 2 * line);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(titleRect.left(), titleRect.top(), titleRect.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               questName);
    // The medal decides this line and the emblem together: with one, its name and its picture;
    // without, the step number and the quest's symbol.
    p.drawText(QRectF(titleRect.left(), titleRect.top() + line, titleRect.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               m_pack.medal ? SideQuests::displayName(*m_pack.medal) : QString::number(m_pack.step));
    // The emblem, midway between the header and the title.
    const double top = column.top() + headerHeight + 0.03 * w;
    const double bottom = titleRect.top() - 0.03 * w;
    const QRectF emblem(column.left(), top + (bottom - top - 0.46 * w) / 2, column.width(), 0.46 * w);
    if (m_pack.medal) {
        // A temporary widget that is rendered into a pixmap and gone at the end of the block; it
        // never becomes a child of the card.
        SideQuestMedal medal(*m_pack.medal, 0.46 * w, true);
        const QPixmap drawn = SquadPictures::picture(&medal);
        p.drawPixmap(QRectF(emblem.center().x() - 0.23 * w, emblem.top(), 0.46 * w, 0.46 * w), drawn,
                     QRectF(drawn.rect()));
    } else {
        const QPixmap icon = BCIcon::pixmap(symbol(m_pack.quest), 0.3 * w, Qt::white, devicePixelRatioF());
        // The pixmap's size is in device pixels, the painter's in logical ones: an icon 120 pixels
        // wide on a screen with ratio 2 is drawn 60 wide. The source rectangle stays in pixels.
        const QSizeF size = QSizeF(icon.size()) / devicePixelRatioF();
        p.drawPixmap(QRectF(emblem.center() - QPointF(size.width() / 2, size.height() / 2), size), icon,
                     QRectF(icon.rect()));
    }
    p.restore();
}
