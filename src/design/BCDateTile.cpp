/*
 * Paints a two-line date tile, the month centred over the day, on a rounded fill or outline chosen
 * by tone. The size hint and the painting take their texts and fonts from the same methods, so
 * what is measured is what is drawn. Nothing derived is cached: texts, fonts and frame are worked
 * out anew from date, zone, size and the current type size, so a change needs only a new layout
 * request and a repaint.
 */
#include "design/BCDateTile.h"
#include "base/DateFieldFormat.h"

#include "design/BCComponentKit.h"
#include "design/BCPaint.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

BCDateTile::BCDateTile(QDateTime date, QTimeZone timeZone, Tone tone, Size size, QWidget* parent)
    : QWidget(parent), m_date(std::move(date)), m_timeZone(std::move(timeZone)), m_tone(tone), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Fixed both ways, a layout keeps the tile at its size hint, so whatever alters the hint must
    // call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
    BCKit::onTypeSizeChanged(this, [this] {
        updateGeometry();
        update();
    });
}

void BCDateTile::setDate(QDateTime date, QTimeZone timeZone) {
    m_date = std::move(date);
    m_timeZone = std::move(timeZone);
    updateGeometry();
    update();
}

void BCDateTile::setTone(Tone tone) {
    // Tone touches colours alone, never texts or fonts, so a repaint is enough.
    m_tone = tone;
    update();
}

QString BCDateTile::monthText() const {
    // Upper-cased after formatting, so a locale's own punctuation stays.
    return formatDateFields(m_date, "MMM", m_timeZone, QLocale()).toUpper();
}

QString BCDateTile::dayText() const { return formatDateFields(m_date, "d", m_timeZone, QLocale()); }

QFont BCDateTile::monthFont() const {
    QFont f = BC::font(m_size == Size::standard ? BC::TextStyle::caption : BC::TextStyle::caption2, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

QFont BCDateTile::dayFont() const {
    return BC::font(m_size == Size::standard ? BC::TextStyle::title2 : BC::TextStyle::title3, QFont::Bold);
}

QSizeF BCDateTile::minimumFrame() const {
    const double w = m_size == Size::standard ? 52 : 44;
    const double h = m_size == Size::standard ? 56 : 48;
    // For the base 52, a scaled 47 gives 52, 60 stays 60 and 120 is held at 104.
    const auto metric = [](double base) {
        return std::clamp(BC::scaled(base, BC::TextStyle::caption), base, 2 * base);
    };
    return {metric(w), metric(h)};
}

QSize BCDateTile::sizeHint() const {
    const QFontMetricsF month(monthFont()), day(dayFont());
    const double contentW = std::max(month.horizontalAdvance(monthText()), day.horizontalAdvance(dayText())) + 8;
    const double contentH = month.height() + day.height() + 8;
    const QSizeF min = minimumFrame();
    // The frame is a floor, not a cap: content 49.2 wide in a frame of 52 gives 52, content 57.3
    // gives 58. Rounding up keeps a fraction of a pixel from cutting the text.
    return {int(std::ceil(std::max(contentW, min.width()))), int(std::ceil(std::max(contentH, min.height())))};
}

void BCDateTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // These defaults serve the quiet tone whole; past mutes the day too, and action replaces both.
    BCColor monthColor = BC::Colors::muted, dayColor = BC::Colors::ink;
    switch (m_tone) {
    case Tone::action:
        p.fillPath(BC::roundedRect(r, BC::Radius::control), BCKit::color(this, BC::Colors::actionSolid));
        monthColor = dayColor = BC::Colors::onAction;
        break;
    case Tone::quiet:
        p.fillPath(BC::roundedRect(r, BC::Radius::control), BCKit::color(this, BC::Colors::inset));
        break;
    case Tone::past:
        BC::strokeInside(p, r, BC::Radius::control, BCKit::color(this, BC::Colors::line));
        dayColor = BC::Colors::muted;
        break;
    }
    const QFontMetricsF month(monthFont()), day(dayFont());
    const double total = month.height() + day.height();
    // Centres both lines as one block: in a height of 56, lines of 16 and 28 start at 6 and 22.
    const double top = r.center().y() - total / 2;
    p.setFont(monthFont());
    p.setPen(BCKit::color(this, monthColor));
    p.drawText(QRectF(r.left(), top, r.width(), month.height()), Qt::AlignHCenter | Qt::AlignVCenter, monthText());
    p.setFont(dayFont());
    p.setPen(BCKit::color(this, dayColor));
    p.drawText(QRectF(r.left(), top + month.height(), r.width(), day.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               dayText());
}
