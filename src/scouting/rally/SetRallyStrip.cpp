/*
 * Lays out rallies along a fixed-height strip, paints them and turns a left click into a rally
 * index. Painting and clicking both take their geometry from segmentFrame, which asks setSpan for
 * the common time range, so a click is measured against the frames that are drawn. The static
 * functions work on a passed list alone and need no widget. A choice is only reported through the
 * callback; the highlight moves when setRallies brings a new current key.
 */
#include "scouting/rally/SetRallyStrip.h"

#include "design/BCAccessible.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "scouting/rally/RallyViewSupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

QString SetRallyStrip::Rally::key() const {
    return QString::number(setNumber) + QLatin1Char('.') + QString::number(rallyNumber);
}

SetRallyStrip::SetRallyStrip(QList<Rally> rallies, QString current, std::function<void(int)> choose, QWidget* parent)
    : QWidget(parent), m_rallies(std::move(rallies)), m_current(std::move(current)), m_choose(std::move(choose)) {
    setFixedHeight(int(barHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BCAccessible::setHidden(this, true);
}

void SetRallyStrip::setRallies(QList<Rally> rallies, QString current) {
    // An unchanged list and key cost no repaint.
    if (rallies == m_rallies && current == m_current)
        return;
    m_rallies = std::move(rallies);
    m_current = std::move(current);
    update();
}

std::optional<SetRallyStrip::Span> SetRallyStrip::setSpan(const QList<Rally>& rallies) {
    std::optional<Span> span;
    for (const Rally& rally : rallies) {
        if (!rally.videoSpan)
            continue;
        if (!span)
            span = *rally.videoSpan;
        else
            span = Span{std::min(span->first, rally.videoSpan->first), std::max(span->second, rally.videoSpan->second)};
    }
    // A range without length would make segmentFrame divide by zero. Returning none sends it to
    // even slots instead.
    if (span && span->first >= span->second)
        return std::nullopt;
    return span;
}

QRectF SetRallyStrip::segmentFrame(const QList<Rally>& rallies, int index, double width) {
    const Rally& rally = rallies[index];
    const std::optional<Span> set = setSpan(rallies);
    if (set && rally.videoSpan) {
        // Differences in whole milliseconds, divided as floating point.
        const double length = double(set->second - set->first);
        // With a set from 0 to 100000 ms and a width of 200, a rally from 25000 to 50000 starts at
        // 50, ends at 100 and is 50 wide.
        const double p = double(rally.videoSpan->first - set->first) / length * width;
        const double end = double(rally.videoSpan->second - set->first) / length * width;
        // A very short rally is still 3 wide, and one starting at the far end is pulled back to
        // width - 3 so that it stays on the bar.
        return {std::min(width - 3, p), 0, std::max(end - p, 3.0), barHeight};
    }
    // Also reached by a rally without times in a set that has some. Four rallies on a width of 120
    // give slots of 30: index 2 starts at 60 and is 28 wide, leaving a gap of 2.
    const double slot = width / double(rallies.size());
    return {index * slot, 0, std::max(slot - 2, 3.0), barHeight};
}

std::optional<int> SetRallyStrip::pick(const QList<Rally>& rallies, double width, double x) {
    std::optional<int> best;
    double bestDistance = 0;
    for (int i = 0; i < rallies.size(); ++i) {
        const QRectF frame = segmentFrame(rallies, i, width);
        const double distance = std::abs(frame.x() + frame.width() / 2 - x);
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void SetRallyStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    p.fillPath(BC::roundedRect(QRectF(0, 0, w, barHeight), barHeight / 2),
               RallyViewSupport::resolved(this, BC::Assets::controlSurface));
    for (int i = 0; i < m_rallies.size(); ++i) {
        const Rally& rally = m_rallies[i];
        QRectF frame = segmentFrame(m_rallies, i, w);
        QColor fill;
        if (rally.key() == m_current) {
            fill = RallyViewSupport::resolved(this, BC::Assets::rallyBlue);
        } else {
            // Taking 3 off top and bottom leaves 8 of the 14, so the current rally stands out by
            // height as well as by opacity.
            frame = frame.adjusted(0, 3, 0, -3);
            fill = RallyViewSupport::resolved(this, rally.hasTouchToCheck ? BC::Assets::secondaryText
                                                                          : BC::Assets::rallyBlue);
            fill.setAlphaF(fill.alphaF() * (rally.hasTouchToCheck ? 0.35f : 0.55f));
        }
        p.fillPath(BC::roundedRect(frame, std::min(frame.width(), frame.height()) / 2), fill);
    }
}

void SetRallyStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<int> index = pick(m_rallies, width(), event->position().x());
    // With no rallies pick returns nothing, so the callback is never given an index outside the
    // list.
    if (index && m_choose)
        m_choose(*index);
}
