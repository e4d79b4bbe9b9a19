/*
 * Draws the places of a training as a bar and its legend. pieces() turns the counts into
 * rectangles without painting: one capsule per place up to maxSegments, and above that one
 * proportional stretch each for team, guests and open. paintEvent() draws those pieces with
 * paintPlacesPiece(), which the legend's swatches use as well, so the colours of both agree. Each
 * setPlaces() also renews the value spoken by accessibility tools.
 */
#include "club/guests/PlacesMeter.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCTextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// The first gap separates single capsules, the second the stretches of the proportional bar. The
// third value is the pen width of open places.
constexpr double kPlacesMeterSegmentGap = 4;
constexpr double kPlacesMeterBarGap = 2;
constexpr double kPlacesMeterOutline = 1.5;

void paintPlacesPiece(QPainter& painter, const QWidget* widget, const PlacesMeter::Piece& piece) {
    const QRectF rect = piece.rect;
    // Pieces of no width are normal results of pieces(), for instance the team's stretch when
    // nobody is going.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Half the shorter side gives fully round ends: a piece of 30 by 8 gets a radius of 4.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    switch (piece.kind) {
    case GuestPlaces::PlaceMark::team:
    case GuestPlaces::PlaceMark::guest: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(BCKit::color(widget, piece.kind == GuestPlaces::PlaceMark::team ? BC::Colors::actionSolid
                                                                                         : BC::Colors::violet));
        painter.drawRoundedRect(rect, radius, radius);
        break;
    }
    case GuestPlaces::PlaceMark::open: {
        // The outline lies inside the capsule's edge.
        const double inset = kPlacesMeterOutline / 2;
        const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
        // A piece no larger than the pen width has no room for an outline.
        if (inner.width() <= 0 || inner.height() <= 0)
            return;
        QPen pen(BCKit::color(widget, BC::Colors::lineStrong), kPlacesMeterOutline);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double innerRadius = std::min(inner.width(), inner.height()) / 2;
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
        break;
    }
    }
}

// A 9 by 9 capsule swatch of the legend.
class PlacesLegendSwatch : public QWidget {
public:
    PlacesLegendSwatch(GuestPlaces::PlaceMark kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
        setFixedSize(9, 9);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Being square, the piece comes out as a circle of radius 4.5, filled or outlined like its
        // part of the bar.
        paintPlacesPiece(painter, this, PlacesMeter::Piece{m_kind, QRectF(0, 0, 9, 9)});
    }

private:
    GuestPlaces::PlaceMark m_kind;
};

} // namespace

PlacesMeter::PlacesMeter(GuestPlaces places, double height, std::optional<QString> spokenSummary, QWidget* parent)
    : QWidget(parent), m_height(height) {
    setObjectName(QStringLiteral("places-meter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A widget's height is whole pixels, so it is rounded up, while m_height keeps the exact value
    // for painting. A height of 7.5 makes the widget 8 high and the pieces 7.5.
    setFixedHeight(static_cast<int>(std::ceil(height)));
    BCAccessible::setLabel(this, tr("Places"));
    BCAccessible::setCombined(this);
    setPlaces(std::move(places), std::move(spokenSummary));
}

// Replaces the spoken summary along with the places; with nullopt the value comes from the places
// again. Repainting is enough, since the size hints do not depend on the counts.
void PlacesMeter::setPlaces(GuestPlaces places, std::optional<QString> spokenSummary) {
    m_places = places;
    m_spokenSummary = std::move(spokenSummary);
    BCAccessible::setValue(this, accessibilityValue());
    update();
}

QString PlacesMeter::accessibilityValue() const {
    return m_spokenSummary ? *m_spokenSummary : m_places.accessibilityValue();
}

QSize PlacesMeter::sizeHint() const {
    return {120, static_cast<int>(std::ceil(m_height))};
}

QSize PlacesMeter::minimumSizeHint() const {
    // A minimum width of 0 lets a narrow layout squeeze the bar; pieces() copes with any width.
    return {0, static_cast<int>(std::ceil(m_height))};
}

// Static and free of painting, so the geometry follows from the arguments alone. Without a
// positive maximum there are no pieces and nothing is drawn.
QList<PlacesMeter::Piece> PlacesMeter::pieces(const GuestPlaces& places, double width, double height) {
    QList<Piece> result;
    const qint64 maxPlayers = places.maxPlayers;
    if (maxPlayers <= 0)
        return result;
    width = std::max(width, 0.0);
    if (maxPlayers <= maxSegments) {
        const QList<GuestPlaces::PlaceMark> marks = places.marks();
        const qsizetype count = marks.size();
        // The gaps come off first and the marks share the rest. Ten marks in a width of 236 lose 9
        // gaps of 4, leaving 200, so each is 20 wide and the fourth starts at 72. If the gaps need
        // more than the width, the segments become 0 and are not painted.
        const double segment = std::max(0.0, (width - kPlacesMeterSegmentGap * double(count - 1)) / double(count));
        for (qsizetype i = 0; i < count; ++i)
            result.append(Piece{marks[i], QRectF(double(i) * (segment + kPlacesMeterSegmentGap), 0, segment, height)});
        return result;
    }
    // Counts below zero count as none; more going than places are cut to the places.
    const GuestPlaces::MarkCounts counts = places.markCounts();
    const double total = double(std::max<qint64>(maxPlayers, 1));
    // Taking 40 places as above the limit, with 20 team members, 10 guests and a width of 400: the
    // team covers 0 to 200, the guests 202 to 302, and open places 304 to 400.
    const double teamWidth = double(counts.team) * width / total;
    double x = 0;
    result.append(Piece{GuestPlaces::PlaceMark::team, QRectF(x, 0, teamWidth, height)});
    x += teamWidth + kPlacesMeterBarGap;
    // Without guests their piece is left out together with its gap, so only one gap lies between
    // team and open.
    if (counts.guest >= 1) {
        const double guestWidth = double(counts.guest) * width / total;
        result.append(Piece{GuestPlaces::PlaceMark::guest, QRectF(x, 0, guestWidth, height)});
        x += guestWidth + kPlacesMeterBarGap;
    }
    // Takes what is left instead of its own share, so it absorbs the gaps: 96 wide in the example
    // above, not 100. It never goes below 0.
    result.append(Piece{GuestPlaces::PlaceMark::open, QRectF(x, 0, std::max(0.0, width - x), height)});
    return result;
}

void PlacesMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the exact m_height, not the rounded height of the widget.
    for (const Piece& piece : pieces(m_places, width(), m_height))
        paintPlacesPiece(painter, this, piece);
}

PlacesLegend::PlacesLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("places-legend"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // In the same order as the pieces of the bar, from left to right.
    const std::pair<GuestPlaces::PlaceMark, QString> items[] = {
        {GuestPlaces::PlaceMark::team, tr("Team")},
        {GuestPlaces::PlaceMark::guest, tr("Guests")},
        {GuestPlaces::PlaceMark::open, tr("Open")}};
    for (const auto& [kind, title] : items) {
        auto* item = new QWidget(this);
        auto* itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(0, 0, 0, 0);
        itemRow->setSpacing(4);
        itemRow->addWidget(new PlacesLegendSwatch(kind, item), 0, Qt::AlignVCenter);
        itemRow->addWidget(new BCTextLabel(title, [] { return BC::Typography::caption(); }, BC::Colors::muted, item), 0,
                           Qt::AlignVCenter);
        row->addWidget(item);
    }
    row->addStretch(1);
    // The meter already speaks the places as its own value, so the legend is only for the eye.
    BCAccessible::setHidden(this);
}
