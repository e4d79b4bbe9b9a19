/*
 * Paints a stretched court in layers, from the boards through the lines and net to the optional
 * zone numbers. The static paint() does all the drawing from its arguments, so it can serve any
 * painter; the widget only stores a court and an orientation and hands them over with its colour
 * scheme. The net and attack line positions come from two static helpers measured along the long
 * axis, which is the width in landscape and the height otherwise.
 */
#include "planner/desktop/CourtFloor.h"

#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

CourtFloor::CourtFloor(DrillContent::Court court, bool landscape, QWidget* parent)
    : QWidget(parent), m_court(std::move(court)), m_landscape(landscape) {
    // Clicks and moves pass through to whatever lies behind the floor.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CourtFloor::setCourt(DrillContent::Court court, bool landscape) {
    // Setting the same court again costs no repaint.
    if (court == m_court && landscape == m_landscape)
        return;
    m_court = std::move(court);
    m_landscape = landscape;
    update();
}

void CourtFloor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), m_court, m_landscape, BCEnvironment::instance().colorScheme(this));
}

double CourtFloor::netPosition(QSizeF size, const DrillContent::Court& court, bool landscape) {
    const double l = landscape ? size.width() : size.height();
    if (court.mode == u"FULL")
        return l / 2;
    // A half court's net lies at its start, left or top, as the court editor shows it.
    return 2;
}

QList<double> CourtFloor::attackLines(QSizeF size, const DrillContent::Court& court, bool landscape) {
    const double l = landscape ? size.width() : size.height();
    if (court.mode == u"FULL")
        return {l / 3, 2 * l / 3};
    return {l / 3};
}

void CourtFloor::paint(QPainter& painter, QSizeF size, const DrillContent::Court& court, bool landscape,
                       BCColorScheme scheme) {
    // The painter belongs to the caller, so its pen, font and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    // Boards of the palette's court floor, each a shade apart; the gaps between them darker.
    const QColor floor = DiagramPalette::courtFloor.resolve(scheme);
    // Lowers each channel by the same amount and clamps it, since a dark floor could otherwise
    // drop below 0.
    const auto shade = [&floor](double by) {
        return QColor::fromRgbF(float(std::clamp(floor.redF() - by, 0.0, 1.0)),
                                float(std::clamp(floor.greenF() - by, 0.0, 1.0)),
                                float(std::clamp(floor.blueF() - by, 0.0, 1.0)));
    };
    // This base shows through the half-unit gap left at the right of each board.
    painter.fillRect(QRectF(0, 0, w, h), shade(0.04));
    // The factor runs 0, 2, 4, 1, 3 and repeats, so neighbouring boards always differ, by at most
    // 0.056 from the floor colour.
    for (int i = 0; i < 24; ++i)
        painter.fillRect(QRectF(i * w / 24, 0, w / 24 - 0.5, h), shade(((7 * i) % 5) * 0.014));
    QPainterPath lines;
    lines.addRect(QRectF(0, 0, w, h).adjusted(1.5, 1.5, -1.5, -1.5));
    for (const double at : attackLines(size, court, landscape)) {
        lines.moveTo(landscape ? QPointF(at, 0) : QPointF(0, at));
        lines.lineTo(landscape ? QPointF(at, h) : QPointF(w, at));
    }
    // The wide dark stroke goes first; the narrower one on top leaves 1 unit of it showing on
    // either side.
    painter.strokePath(lines, QPen(shade(0.5), 4));
    painter.strokePath(lines, QPen(DiagramPalette::courtLine.resolve(scheme), 2));
    const double n = netPosition(size, court, landscape);
    const QLineF net = landscape ? QLineF(n, 0, n, h) : QLineF(0, n, w, n);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.6 * 255)), 8));
    painter.drawLine(net);
    painter.setPen(QPen(DiagramPalette::courtLine.resolve(scheme), 2));
    painter.drawLine(net);
    if (court.showPositionOverlay) {
        // List order is the zone number less one. The fractions are for an upright court;
        // placeOnCourt() is told the orientation.
        const QList<QPointF> zones{{0.8, 0.85}, {0.8, 0.6}, {0.5, 0.6}, {0.2, 0.6}, {0.2, 0.85}, {0.5, 0.85}};
        painter.setFont(BC::font(BC::TextStyle::title2, QFont::Normal));
        painter.setPen(QColor(0, 0, 0, qRound(0.35 * 255)));
        for (qsizetype zone = 0; zone < zones.size(); ++zone) {
            const QPointF centre =
                placeOnCourt(QRectF(0, 0, w, h), {zones[zone].x(), zones[zone].y()}, landscape);
            painter.drawText(QRectF(centre - QPointF(40, 20), QSizeF(80, 40)), Qt::AlignCenter,
                             QString::number(zone + 1));
        }
    }
    painter.restore();
}
