/*
 * Measures, sizes and paints small pills of text with an optional symbol in front. Setters store
 * the content and end in refresh(), which drops the kept measures and asks for layout and paint
 * again; a change of colours alone only repaints. The size queries and paint() all go through
 * measures() and textSize(), so the room a layout grants and the lines drawn in it rest on the
 * same figures. Those figures sit in static tables shared by the badges, for use on the GUI thread
 * only. The position badge builds on this with its own colours, bold text and a least text width.
 */
#include "design/BCBadge.h"

#include "records/Positions.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCTextLines.h"

#include <QHash>
#include <QPainter>
#include <cmath>

namespace {
constexpr double kGap = 4;
// Symbols in a badge are drawn at the small symbol scale.
constexpr double kSymbolScale = 0.8;
} // namespace

BCColor BCBadge::foreground(Tone tone) {
    switch (tone) {
    case Tone::neutral: return BC::Colors::muted;
    case Tone::accent: return BC::Colors::accent;
    case Tone::success: return BC::Colors::success;
    case Tone::warning: return BC::Colors::warning;
    case Tone::danger: return BC::Colors::danger;
    case Tone::violet: return BC::Colors::violet;
    }
    // Reached only by a value that is none of the enumerators, since each named tone returns
    // above.
    return BC::Colors::muted;
}

BCColor BCBadge::background(Tone tone) {
    switch (tone) {
    case Tone::neutral: return BC::Colors::inset;
    case Tone::accent: return BC::Colors::selected;
    case Tone::success: return BC::Colors::successSurface;
    case Tone::warning: return BC::Colors::warningSurface;
    case Tone::danger: return BC::Colors::dangerSurface;
    case Tone::violet: return BC::Colors::violetSurface;
    }
    return BC::Colors::inset;
}

BCBadge::BCBadge(QWidget* parent, bool compact) : QWidget(parent), m_compact(compact) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A badge hugs its content: it may shrink (its words wrap) but never stretches to a column.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The font follows the type size, so a change of it makes the kept measures stale.
    BCKit::onTypeSizeChanged(this, [this] { refresh(); });
}

BCBadge::BCBadge(const QString& text, const QString& systemImage, Tone tone, bool compact, QWidget* parent)
    : BCBadge(parent, compact) {
    setContent(text, systemImage, tone);
}

// An empty optional yields a badge of its own, not null. The new badge belongs to `parent`, or to
// the caller when there is none.
BCBadge* BCBadge::response(std::optional<ResponseStatus> response, bool compact, QWidget* parent) {
    if (!response)
        return new BCBadge(QStringLiteral("No response"), QStringLiteral("ellipsis.circle.fill"), Tone::neutral,
                           compact, parent);
    switch (*response) {
    case ResponseStatus::going:
        return new BCBadge(QStringLiteral("Going"), QStringLiteral("checkmark.circle.fill"), Tone::success, compact,
                           parent);
    case ResponseStatus::maybe:
        return new BCBadge(QStringLiteral("Maybe"), QStringLiteral("questionmark.circle.fill"), Tone::warning,
                           compact, parent);
    case ResponseStatus::notGoing:
        return new BCBadge(QStringLiteral("Not going"), QStringLiteral("minus.circle.fill"), Tone::danger, compact,
                           parent);
    }
    // Only a value that matches none of the cases gets here, and the caller then receives null.
    return nullptr;
}

void BCBadge::setContent(const QString& text, const QString& systemImage, Tone tone) {
    m_text = text;
    m_systemImage = systemImage;
    m_tone = tone;
    m_foreground = foreground(tone);
    m_background = background(tone);
    setAccessibleName(text); // the symbol is hidden: the badge reads as its text
    refresh();
}

// The text and its measures are untouched, so no new layout is needed. tone() goes on reporting
// the last tone set, whatever colours are given here.
void BCBadge::setColors(BCColor fg, BCColor bg) {
    m_foreground = fg;
    m_background = bg;
    update();
}

// Without a symbol leadWidth() is 0 and the text is centred alone. The accessible name is left as
// it was, so the caller sets it.
void BCBadge::setTextOnly(const QString& text, bool bold, double minTextWidth) {
    m_text = text;
    m_systemImage.clear();
    m_bold = bold;
    m_minTextWidth = minTextWidth;
    refresh();
}

void BCBadge::refresh() {
    // measures() checks only the type size for itself; a new text or weight goes unnoticed unless
    // the pointer is dropped here.
    m_measures.reset();
    updateGeometry();
    update();
}

QFont BCBadge::textFont() const {
    QFont f = BC::Typography::caption();
    f.setWeight(m_bold ? QFont::Bold : QFont::DemiBold);
    return f;
}

// Looks first at the pointer this badge holds, then in the shared table, and measures only when
// both fail. The reference stays valid until the next refresh() or change of type size.
const BCBadge::Measures& BCBadge::measures() const {
    const int typeSize = int(BCEnvironment::instance().typeSize());
    if (m_measures && m_measuredTypeSize == typeSize)
        return *m_measures;
    // Long lists show the same few badges on many rows: a text in a font is measured once.
    static QHash<QString, std::shared_ptr<const Measures>> shared;
    QFont font = textFont();
    QString fontKey = font.key();
    // The separator keeps the end of the font key from running into the start of the text.
    const QString key = fontKey + QLatin1Char('\x1f') + m_text;
    auto it = shared.constFind(key);
    if (it == shared.constEnd()) {
        // Once more than 4096 entries are held, the next miss empties the whole table. Badges hold
        // shared pointers, so the measures they use outlive it.
        if (shared.size() > 4096)
            shared.clear();
        const QFontMetricsF fm(font);
        // The box is too wide for wrapping to set in, so this is the one-line size unless the text
        // has line breaks of its own.
        const QRectF br = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, m_text);
        double longest = 0;
        // Split at spaces only: for "Not going" the wider of "Not" and "going" counts, and it
        // becomes the floor in minimumSizeHint().
        for (const QString& word : m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(word));
        it = shared.insert(key, std::make_shared<const Measures>(Measures{
                                    std::move(font), std::move(fontKey),
                                    QSizeF(br.width(), std::max(br.height(), fm.height())), longest}));
    }
    m_measures = *it;
    m_measuredTypeSize = typeSize;
    return *m_measures;
}

double BCBadge::leadWidth() const {
    if (m_systemImage.isEmpty())
        return 0;
    // Needs a font sized in pixels, also from an override of textFont(): QFont::pixelSize() is -1
    // for one sized in points.
    return BCIcon::boxSize(measures().font.pixelSize() * kSymbolScale) + kGap;
}

// The width returned can exceed `maxWidth`, through m_minTextWidth or a word that does not fit, so
// paint() caps it again.
QSizeF BCBadge::textSize(double maxWidth) const {
    const Measures& m = measures();
    if (maxWidth >= m.natural.width())
        return {std::max(m.natural.width(), m_minTextWidth), m.natural.height()};
    // Wrapped: measured once per font, text and width, as a layout pass asks several times.
    static QHash<QString, QSizeF> measured;
    // Seventeen significant digits tell any two doubles apart, so widths a fraction of a pixel
    // apart get separate entries.
    const QString key = m.fontKey + QLatin1Char('\x1f') + QString::number(maxWidth, 'g', 17) + QLatin1Char('\x1f') + m_text;
    auto it = measured.constFind(key);
    if (it == measured.constEnd()) {
        if (measured.size() > 4096)
            measured.clear();
        const QFontMetricsF fm(m.font);
        // Padding and symbol can use up the whole width, leaving `maxWidth` at zero or below; the
        // box still gets 1 pixel.
        const QRectF br = fm.boundingRect(QRectF(0, 0, std::max(1.0, maxWidth), 1e6), Qt::TextWordWrap, m_text);
        it = measured.insert(key, QSizeF(br.width(), std::max(br.height(), fm.height())));
    }
    // The least width is applied after the lookup, so badges that differ only in it share an
    // entry.
    return {std::max(it->width(), m_minTextWidth), it->height()};
}

QSize BCBadge::sizeHint() const {
    const QSizeF t = textSize(1e6);
    const double w = 2 * horizontalPadding() + leadWidth() + t.width();
    // Rounded up, because a width cut by a fraction would fall short of the natural width and wrap
    // the text.
    return {int(std::ceil(w)), int(std::ceil(std::max(minimumHeight(), t.height())))};
}

QSize BCBadge::minimumSizeHint() const {
    // Wide enough for the longest word; more words wrap onto further lines.
    const double longest = std::max(m_minTextWidth, measures().longestWord);
    const double w = 2 * horizontalPadding() + leadWidth() + longest;
    return {int(std::ceil(w)), heightForWidth(int(std::ceil(w)))};
}

int BCBadge::heightForWidth(int width) const {
    // Takes off what sizeHint() adds: a compact badge without a symbol at width 62 leaves 62 - 2 *
    // 6 = 50 for its text.
    const QSizeF t = textSize(width - 2 * horizontalPadding() - leadWidth());
    return int(std::ceil(std::max(minimumHeight(), t.height())));
}

void BCBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(rect()));
}

// Everything is placed relative to `r`, which need not match this widget's own rectangle. The
// painter's pen, brush and font stay changed afterwards.
void BCBadge::paint(QPainter& p, const QRectF& r) const {
    p.setPen(Qt::NoPen);
    p.setBrush(BCKit::color(this, m_background));
    p.drawPath(BC::roundedRect(r, BC::Radius::badge));

    const QColor fg = BCKit::color(this, m_foreground);
    const Measures& m = measures();
    const QFont& f = m.font;
    const double textWidth = r.width() - 2 * horizontalPadding() - leadWidth();
    const QSizeF t = textSize(textWidth);
    // Content is as wide as it needs and centred in the pill.
    const double contentWidth = leadWidth() + std::min(t.width(), textWidth);
    // With `r` 100 wide from 0, a lead of 16 and a text of 40, the content is 56 wide and starts
    // at 50 - 28 = 22.
    double x = r.center().x() - contentWidth / 2;
    if (!m_systemImage.isEmpty()) {
        const double side = BCIcon::boxSize(f.pixelSize() * kSymbolScale);
        BCIcon::paint(p, QRectF(x, r.center().y() - side / 2, side, side), m_systemImage, fg,
                      f.pixelSize() * kSymbolScale);
        x += side + kGap;
    }
    p.setFont(f);
    p.setPen(fg);
    const double w = std::min(t.width(), textWidth);
    const QRectF box(x, r.center().y() - t.height() / 2, w, t.height());
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // A text that holds on one line in its box is drawn from a kept layout: wrapping would
    // place it where a single line goes (trailing spaces aside, which a wrapped line drops).
    if (m.natural.width() <= w && !m_text.isEmpty() && !m_text.back().isSpace()) {
        static BCTextLines lines(512);
        lines.draw(p, box, centred, m_text);
        return;
    }
    // Wrapped text comes here, and so does text that is empty or ends in a space.
    p.drawText(box, int(Qt::TextWordWrap | centred), m_text);
}

// ---- BCPositionBadge -----------------------------------------------------------------

std::pair<BCColor, BCColor> BCPositionBadge::colors(const std::optional<QString>& code) {
    namespace P = BC::Colors::Position;
    // The match is exact, including case. No code and an unlisted code both end in the universal
    // pair.
    if (code) {
        if (*code == QLatin1String("OUTSIDE"))
            return {P::outside, P::outsideSurface};
        if (*code == QLatin1String("OPPOSITE"))
            return {P::opposite, P::oppositeSurface};
        if (*code == QLatin1String("SETTER"))
            return {P::setter, P::setterSurface};
        if (*code == QLatin1String("MIDDLE"))
            return {P::middle, P::middleSurface};
        if (*code == QLatin1String("LIBERO"))
            return {P::libero, P::liberoSurface};
    }
    return {P::universal, P::universalSurface};
}

QString BCPositionBadge::accessibilityLabel(const std::optional<QString>& code) {
    return code ? positionName(*code) : QStringLiteral("Unassigned");
}

BCPositionBadge::BCPositionBadge(std::optional<QString> code, bool compact, QWidget* parent)
    : BCBadge(parent, compact), m_code(std::move(code)) {
    const auto [fg, bg] = colors(m_code);
    setColors(fg, bg);
    // With the side padding, the least text width makes the pill at least 22 + 12 = 34 wide when
    // compact and 30 + 16 = 46 otherwise, so short abbreviations give equal pills.
    setTextOnly(m_code ? positionAbbreviation(*m_code) : QStringLiteral("\u2013"), true, compact ? 22 : 30);
    setAccessibleName(accessibilityLabel(m_code));
}
