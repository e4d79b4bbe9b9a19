/*
 * Draws a player's card and works out the texts, bars and sizes it needs from one Inputs value.
 * setInputs() stores that value, sets the spoken summary and the fixed size, and starts loading
 * crest and cover; a finished load asks for a repaint. paintEvent() first tries paintOnPlate(),
 * which copies what is not the player's own from a shared image and draws the rest over it, and
 * falls back to paintParts() for the whole card. Both routes use paintParts(), cardHeight() and
 * the same metrics, so these must agree. Fitted texts, outlines and plates are held in
 * process-wide stores keyed by what they depend on.
 */
#include "playercards/ui/PlayerCardArt.h"
#include "base/Counted.h"

#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCIcon.h"
#include "design/BCImageLoader.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace PlayerCards;

namespace {

// The header is 16 of padding plus the 38 high crest, so the hero starts at 54. The footer is a
// gap of 12, a line of 13 and 16 below it, 41 in all. cardHeight() adds these up and paintParts()
// places things by the same numbers.
constexpr double cardArtHeaderHeight = 16 + 38;
constexpr double cardArtFooterHeight = 12 + 13 + 16;
constexpr double cardArtBandHeight = 24;
constexpr double cardArtCornerRadius = 22;

// What paintParts draws: the ground under everything, the crest's disc, the plate (tier
// badge, the facet blocks' frames, bands, titles, rules and empty bar tracks), the player's
// content, and the rim over it all.
enum CardArtPart : unsigned {
    // Each part is one bit, so parts can be joined with |. The last value is their sum, 1 + 2 + 4
    // + 8 + 16 = 31, and has to grow with a new part or the plain route would leave that part out.
    cardArtGround = 1,
    cardArtDisc = 2,
    cardArtPlate = 4,
    cardArtContent = 8,
    cardArtRim = 16,
    cardArtEverything = 31,
};

// One keeper for the process, made at first use, so an image load is not bound to the life of the
// card that began it. The load checks for itself whether its card still exists.
TaskKeeper& cardArtImageTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QColor cardArtWhite(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QColor cardArtFaded(QColor c, double opacity) {
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QFont cardArtFont(double pixelSize, QFont::Weight weight, int stretch = QFont::Unstretched, double tracking = 0) {
    QFont font;
    // Pixel sizes are whole numbers, so a wanted 10.5 becomes 11 and 12.5 becomes 13. The floor of
    // 1 is there because a font refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setStretch(stretch);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// Digits in numbers: the system font's figures (Qt 6.4 cannot ask for tabular ones).
QFont cardArtDigits(double pixelSize, QFont::Weight weight, int stretch) { return cardArtFont(pixelSize, weight, stretch); }

QString cardArtValueText(const Benchmark& b, const std::optional<Card::Row>& row) {
    return row ? formatValue(row->current, b.unit) : QString::fromUtf8("–");
}

double cardArtClampFill(double value) {
    // NaN has to be caught first: clamp compares with less-than, which is false for NaN, and would
    // hand it through to the bar's width. Otherwise -0.2 becomes 0 and 1.3 becomes 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// Where the two stripes across the card cross its middle: they run from y0 + 40 and y0 + 64
// at the left to 70 higher at the right.
double cardArtStripesY(double h) {
    return 0.36 * h;
}

// Both colours must be solid, because the ground's gradient runs between them. With a see-through
// ground the plate's pixels would blend with whatever lies beneath, and paintOnPlate() declines
// such a look.
bool cardArtOpaqueGround(const PlayerCardColourway& cw) {
    return cw.ground.alpha() == 255 && cw.lift.alpha() == 255;
}

bool& cardArtUsesPlates() {
    static bool uses = true;
    return uses;
}

// The plates of the looks in use, by what they are drawn from; bounded by their size in KiB.
QCache<QString, QImage>& cardArtPlates() {
    static QCache<QString, QImage> plates(24 * 1024);
    return plates;
}

// Everything a plate is drawn from: the look, the tier, the size and the facet blocks' rows,
// the scale, and the application's font, which the card's texts start from.
QString cardArtPlateKey(const PlayerCardArt::Inputs& in, double scale) {
    // Whatever the ground, disc, plate and rim parts read must show up in this key, or two looks
    // would share one image. The player's name, results and pictures are left out on purpose, so
    // cards of the same look share a plate. Facet blocks enter by their number of rows, since that
    // sets the frames, rules and bar tracks.
    QStringList parts;
    const PlayerCardColourway& cw = in.colourway;
    for (const QColor& c : {cw.ground, cw.lift, cw.foil, cw.foilDeep})
        parts.append(QString::number(c.rgba64(), 16));
    parts.append(QString::number(int(PlayerCardArt::tier(in))));
    parts.append(in.compact ? QStringLiteral("compact") : QStringLiteral("full"));
    parts.append(QString::number(PlayerCardArt::cardHeight(in)));
    for (Section section : allSections)
        parts.append(QString::number(PlayerCardArt::facetBenchmarks(in, section).size()));
    // Seventeen significant digits tell two different doubles apart, so close scales do not fall
    // together.
    parts.append(QString::number(scale, 'g', 17));
    parts.append(QFont().key());
    return parts.join(QLatin1Char('|'));
}

// Keeps a plate drawn by `draw` over a clear image of the card's size at `scale`, unless it
// is kept already (or would not fit).
template <typename Draw>
void cardArtKeepPlate(const QString& key, double w, double h, double scale, Draw&& draw) {
    QCache<QString, QImage>& plates = cardArtPlates();
    if (plates.contains(key))
        return;
    auto* made = new QImage(QSize(int(std::lround(w * scale)), int(std::lround(h * scale))),
                            QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter below works in the card's own points and the drawing code
    // needs no scaling of its own.
    made->setDevicePixelRatio(scale);
    // A new image holds undefined pixels, and the corners outside the rounded shape are not
    // painted over.
    made->fill(Qt::transparent);
    {
        QPainter q(made);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        draw(q);
    }
    // The painter above ends with its block, before the cache takes the image over. The cache may
    // drop older plates to make room and deletes this one at once if it exceeds the whole budget,
    // so callers must look the key up again. An image of 800 by 1200 pixels costs 3750 KiB, and
    // six of those fit into 24 MiB.
    plates.insert(key, made, int(made->sizeInBytes() / 1024));
}

void cardArtCapsule(QPainter& p, const QRectF& rect, const QBrush& brush) {
    // An empty bar draws nothing instead of a speck.
    if (rect.width() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    // The smaller side sets the radius: a bar 3 wide and 7 high gets 1.5, where half its height
    // would be too much for its width.
    const double r = std::min(rect.height(), rect.width()) / 2;
    p.drawRoundedRect(rect, r, r);
}

// The card's texts fitted, elided and measured, kept per text, font and width: every card
// of a list fits the same kinds of texts at every paint, and the answers depend on nothing
// else. Started over when they grow large.
template <typename Value, typename Make>
const Value& cardArtKept(QHash<QString, Value>& kept, const QString& key, Make&& make) {
    // The result is a reference into the map. It holds until the next insertion or clearing there,
    // so use or copy it before asking the same map again.
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() >= 4096)
        kept.clear();
    return *kept.insert(key, make());
}

QString cardArtTextKey(const QString& text, const QFont& font, double width) {
    // The null characters keep neighbouring parts from running together, and the text comes last
    // because its content is free. Seventeen digits keep widths that differ slightly apart.
    return font.key() + QChar(0) + QString::number(width, 'g', 17) + QChar(0) + text;
}

QHash<QString, PlayerCardArt::Fitted>& cardArtFits() {
    static QHash<QString, PlayerCardArt::Fitted> kept;
    return kept;
}

QHash<QString, QString>& cardArtElisions() {
    static QHash<QString, QString> kept;
    return kept;
}

QHash<QString, double>& cardArtAdvances() {
    static QHash<QString, double> kept;
    return kept;
}

PlayerCardArt::Fitted cardArtFit(const QString& text, const QFont& font, double width, double minScale) {
    return cardArtKept(cardArtFits(),
                       cardArtTextKey(text, font, width) + QChar(0) + QString::number(minScale, 'g', 17),
                       [&] { return PlayerCardArt::fit(text, font, width, minScale); });
}

QString cardArtElided(const QString& text, const QFont& font, double width) {
    return cardArtKept(cardArtElisions(), cardArtTextKey(text, font, width),
                       [&] { return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width); });
}

double cardArtAdvance(const QString& text, const QFont& font) {
    // An advance does not depend on a width, so 0 fills that place in the key. Advances have a map
    // of their own, where this cannot collide with a fit or an elision.
    return cardArtKept(cardArtAdvances(), cardArtTextKey(text, font, 0),
                       [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

// The watermark's outline and the extent of its gradient, kept per mark, font and place:
// turning a text of 200 pixels into a path was a large part of a card's paint.
struct CardArtMark {
    QPainterPath path;
    double top = 0;
    double bottom = 0;
};

QHash<QString, CardArtMark>& cardArtMarks() {
    static QHash<QString, CardArtMark> kept;
    return kept;
}

const CardArtMark& cardArtMark(const QString& mark, const QFont& font, double right, double bottom) {
    // The right edge takes the width's place in the key and the bottom is added, as the outline is
    // stored at its final position. Colours are not part of it, because the caller fills the path.
    const QString key = cardArtTextKey(mark, font, right) + QChar(0) + QString::number(bottom, 'g', 17);
    return cardArtKept(cardArtMarks(), key, [&] {
        const QFontMetricsF fm(font);
        const double baseline = bottom - fm.descent();
        CardArtMark made;
        // Starting the text one advance to the left of `right` makes it end there, so long and
        // short marks line up at the same edge.
        made.path.addText(QPointF(right - fm.horizontalAdvance(mark), baseline), font, mark);
        made.top = baseline - fm.ascent();
        made.bottom = baseline + fm.descent();
        return made;
    });
}

// The rim: the border in the tier's foil and the inner hairline, over everything.
// The rim's two colours: the border's tier gradient across the card, and the hairline's.
struct CardArtRimColours {
    QBrush border;
    QBrush hairline;
};

CardArtRimColours cardArtRimColours(const PlayerCardArt::Inputs& in, double h) {
    const auto tierColours = cardColours(PlayerCardArt::tier(in));
    QLinearGradient border(QPointF(0, 0), QPointF(PlayerCardArt::cardWidth, h));
    // The tier's four colours sit at 0, 1/3, 2/3 and 1 along the card's diagonal.
    for (int i = 0; i < 4; ++i)
        border.setColorAt(i / 3.0, tierColours.at(i));
    return {QBrush(border), QBrush(cardArtFaded(in.colourway.foil, 0.22))};
}

void cardArtPaintRim(QPainter& p, const PlayerCardArt::Inputs& in, double h) {
    const QRectF bounds(0, 0, PlayerCardArt::cardWidth, h);
    const CardArtRimColours colours = cardArtRimColours(in, h);
    p.setBrush(Qt::NoBrush);
    // A stroke lies half to each side of its line: 3 wide at 1.5 in covers 0 to 3, and the
    // hairline, 1 wide at 6.5 in, covers 6 to 7. The hairline's corners end at 6.5 + 17.5 = 24,
    // the limit used by cardArtPaintRimSides(). Changing these numbers means changing the column
    // fills there too.
    p.setPen(QPen(colours.border, 3));
    p.drawRoundedRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5), 20.5, 20.5);
    p.setPen(QPen(colours.hairline, 1));
    p.drawRoundedRect(bounds.adjusted(6.5, 6.5, -6.5, -6.5), 17.5, 17.5);
}

// How far in from the card's sides the rim paints (the hairline's pixels end 7 in).
constexpr double cardArtRimInset = 7;

// The rim across `rows` where its sides run straight (both its rounded rectangles' corners
// end 24 from the card's top and bottom), on a device of whole pixels per point: there the
// border and the hairline cover whole columns, the border's three at each side and the
// hairline's one 6 in, so filling those columns draws what stroking them draws. Stroking
// turns the card's whole rim into pixels however few rows show. False where the rows or the
// device do not allow it (nothing is drawn then).
bool cardArtPaintRimSides(QPainter& p, const PlayerCardArt::Inputs& in, double h, const QRect& rows) {
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    // Turned or sheared devices, unequal scales and fractions such as 1.5 are refused, as the
    // columns would then end inside a pixel. For a card 500 high the rows must lie between 24 and
    // 476. The offset is not tested here: paintOnPlate() has already turned away one that is not
    // whole.
    if (device.type() > QTransform::TxScale || scale < 1 || scale != std::round(scale) || device.m22() != scale ||
        rows.top() < 24 || rows.top() + rows.height() > h - 24)
        return false;
    const double w = PlayerCardArt::cardWidth;
    const CardArtRimColours colours = cardArtRimColours(in, h);
    // In runs of rows few enough that the toolkit fills each on the painting thread: handed
    // to its pool, the four thin fills cost more in waiting than in filling.
    const int run = std::max(1, int(64 / scale));
    for (int top = rows.top(); top < rows.top() + rows.height(); top += run) {
        const double height = std::min(run, rows.top() + rows.height() - top);
        p.fillRect(QRectF(0, top, 3, height), colours.border);
        p.fillRect(QRectF(w - 3, top, 3, height), colours.border);
        p.fillRect(QRectF(6, top, 1, height), colours.hairline);
        p.fillRect(QRectF(w - 7, top, 1, height), colours.hairline);
    }
    return true;
}

} // namespace

// The values are filled in by position, so a field added to the struct needs its number at the
// same place in both lists. Height and painting read the same set, which keeps the two in step.
PlayerCardArt::Metrics PlayerCardArt::metrics(bool compact) {
    if (compact)
        return {170, 30, 58, 200, 58, 8, 25, 50, 52, 30};
    return {186, 36, 66, 230, 66, 10, 27, 56, 74, 34};
}

PlayerCardArt::Fitted PlayerCardArt::fit(const QString& text, QFont font, double width, double minScale) {
    // A font set in points reports no pixel size, so its point size serves as the start.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    double current = size;
    const double smallest = std::max(1.0, std::floor(size * minScale));
    while (true) {
        font.setPixelSize(int(current));
        if (QFontMetricsF(font).horizontalAdvance(text) <= width || current <= smallest)
            break;
        current -= 1;
    }
    const QFontMetricsF metrics(font);
    const QString shown =
        metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    return {shown, current};
}

PlayerCardArt::PlayerCardArt(Inputs inputs, QWidget* parent) : QWidget(parent) {
    // The corners outside the rounded shape are left unpainted, so the widget must not promise to
    // cover its whole area; what lies behind has to show through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setInputs(std::move(inputs));
}

void PlayerCardArt::setInputs(Inputs inputs) {
    // The inputs are stored first because the steps after it read them: the summary, the height,
    // which follows from the rows, and the image loading.
    m_inputs = std::move(inputs);
    setAccessibleName(accessibilitySummary(m_inputs));
    setFixedSize(sizeHint());
    loadImages();
    update();
}

void PlayerCardArt::loadImages() {
    // A loaded picture is dropped just when its address changes, so new results for the same
    // player do not make it flicker. The remembered address is also what a late answer is checked
    // against.
    if (m_inputs.crestURL != m_crestRequested) {
        m_crest.reset();
        m_crestRequested = m_inputs.crestURL;
    }
    if (m_inputs.coverURL != m_coverRequested) {
        m_cover.reset();
        m_coverRequested = m_inputs.coverURL;
    }
    BCImageLoader* loader = BCImageLoader::shared();
    if (!loader)
        return;
    QPointer<PlayerCardArt> self(this);
    const auto fetch = [&](const std::optional<QUrl>& url, bool crest) {
        if (!url || !loader->fetches(*url))
            return;
        // A cached picture is set at once and is there for the next paint, with no task started.
        if (const auto cached = loader->cached(*url)) {
            (crest ? m_crest : m_cover) = *cached;
            return;
        }
        QPointer<BCImageLoader> from(loader);
        const QUrl wanted = *url;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine and survive its suspension, while captures would sit in a temporary
        // lambda that is gone once this statement ends.
        cardArtImageTasks().keep([](QPointer<PlayerCardArt> self, QPointer<BCImageLoader> from, QUrl wanted,
                                    bool crest) -> QCoro::Task<void> {
            if (!from)
                co_return;
            QImage image;
            try {
                image = co_await from->load(wanted);
            } catch (...) {
                co_return; // the initials or the watermark stay
            }
            // The card may have been destroyed while the load was waiting; the guarded pointer is
            // then null.
            if (!self)
                co_return;
            // An answer is taken only if its address is still the one wanted, so a slow picture of
            // an earlier player cannot land on a card that has moved on.
            if (crest && self->m_crestRequested == wanted)
                self->m_crest = image;
            else if (!crest && self->m_coverRequested == wanted)
                self->m_cover = image;
            self->update();
        }(self, from, wanted, crest));
    };
    // A picture handed in ready-made takes precedence in painting, so there is no need to fetch
    // one.
    if (!m_inputs.loadedCrest)
        fetch(m_inputs.crestURL, true);
    if (!m_inputs.loadedCover)
        fetch(m_inputs.coverURL, false);
}

// Takes the first letters of the first two words, so "Team North Stars" gives TN. Repeated spaces
// are skipped, which also guarantees that a piece has a first character. A blank name gives a
// dash.
QString PlayerCardArt::initials(const QString& name) {
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QString::fromUtf8("–");
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, pieces.size()); ++i) {
        const QString& piece = pieces.at(i);
        // The first character, kept whole when it is a surrogate pair.
        out += piece.at(0).isHighSurrogate() && piece.size() > 1 ? piece.left(2) : piece.left(1);
    }
    return out.toUpper();
}

std::optional<QString> PlayerCardArt::testDayFootnote(const std::optional<TestDayDate>& testDay, qint64 improvedCount,
                                                      const QLocale& locale) {
    if (!testDay)
        return std::nullopt;
    // A count of zero leaves the date alone, and one has its own singular wording.
    QString text = QStringLiteral("Test Day ") + dayMonthText(testDay->startedAt, locale);
    if (improvedCount == 1)
        text += QString::fromUtf8(" · 1 Benchmark up");
    else if (improvedCount != 0)
        text += QString::fromUtf8(" · ") + counted(improvedCount, QStringLiteral("Benchmark"), QStringLiteral("Benchmarks")) + QStringLiteral(" up");
    return text;
}

QString PlayerCardArt::signedChange(qint64 value) {
    if (value > 0)
        return QLatin1Char('+') + QString::number(value);
    if (value < 0)
        return QString(QChar(0x2212)) + QString::number(-(value + 1) + 1ull);
    return QString::fromUtf8("±0");
}

std::optional<QString> PlayerCardArt::positionLabel(const std::optional<QString>& code) {
    if (!code)
        return std::nullopt;
    static const QList<std::pair<QString, QString>> fixed{
        {QStringLiteral("OUTSIDE"), QStringLiteral("Outside hitter")}, {QStringLiteral("OPPOSITE"), QStringLiteral("Opposite")},
        {QStringLiteral("SETTER"), QStringLiteral("Setter")},          {QStringLiteral("MIDDLE"), QStringLiteral("Middle blocker")},
        {QStringLiteral("LIBERO"), QStringLiteral("Libero")},          {QStringLiteral("UNIVERSAL"), QStringLiteral("Universal")}};
    for (const auto& [key, label] : fixed)
        if (key == *code)
            return label;
    // A code outside the list is made readable from its own letters: "LEFT_SIDE" becomes "Left
    // Side". The list itself is matched exactly, case included.
    QString spaced = *code;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QList<Benchmark> PlayerCardArt::cardBenchmarks(const Inputs& inputs) {
    QList<Benchmark> out;
    for (const Benchmark& b : inputs.benchmarks)
        if (b.onCard)
            out.append(b);
    return out;
}

bool PlayerCardArt::hasResults(const Inputs& inputs) {
    return std::any_of(inputs.card.sections.begin(), inputs.card.sections.end(),
                       [](const Card::CardSection& s) { return !s.rows.isEmpty(); });
}

// Keeps the order of the inputs. Height, plate key, painting and the spoken summary all take their
// rows from here, so they agree on how many rows a section has.
QList<Benchmark> PlayerCardArt::facetBenchmarks(const Inputs& inputs, Section section) {
    QList<Benchmark> out;
    for (const Benchmark& b : cardBenchmarks(inputs))
        if (b.section == section)
            out.append(b);
    return out;
}

std::optional<Card::Row> PlayerCardArt::cardRow(const Inputs& inputs, const QString& benchmarkID) {
    return MyCardText::row(inputs.card, benchmarkID);
}

// A card without a tier yet is treated as bronze in colours, badge and spoken text alike.
Tier PlayerCardArt::tier(const Inputs& inputs) { return inputs.card.tier.value_or(Tier::bronze); }

bool PlayerCardArt::showsOverall(const Inputs& inputs) { return inputs.showsOverall.value_or(inputs.showsScores); }

// An address counts as a cover before its picture has arrived, so the info line does not change
// when it does.
bool PlayerCardArt::hasCover(const Inputs& inputs) { return inputs.loadedCover.has_value() || inputs.coverURL.has_value(); }

std::optional<QString> PlayerCardArt::infoLine(const Inputs& inputs) {
    const auto position = positionLabel(inputs.player.position);
    // A cover takes the place of the watermark, which is where the jersey number would otherwise
    // stand. The number then moves to this line, as in "#7 · SETTER".
    if (hasCover(inputs) && inputs.player.jerseyNumber) {
        QString text = QLatin1Char('#') + QString::number(*inputs.player.jerseyNumber);
        if (position)
            text += QString::fromUtf8(" · ") + position->toUpper();
        return text;
    }
    if (position)
        return position->toUpper();
    return std::nullopt;
}

QString PlayerCardArt::watermark(const Inputs& inputs) {
    if (inputs.player.jerseyNumber)
        return QString::number(*inputs.player.jerseyNumber);
    return initials(inputs.player.name);
}

QString PlayerCardArt::footerText(const Inputs& inputs) {
    // A given footnote wins even on a card without results; otherwise the notice shows until a
    // section has a row.
    if (inputs.footnote)
        return inputs.footnote->toUpper();
    return hasResults(inputs) ? QString() : QStringLiteral("NO RESULTS YET");
}

// The bar reaches to the better of the two fills, and the solid part marks the worse. Rising from
// 0.4 to 0.6 gives extent 0.6 at full opacity with 0.4 solid; falling from 0.5 to 0.3 gives extent
// 0.5 at opacity 0.4 with 0.3 solid. With no earlier fill there is no solid part, and with no row
// the bar is empty.
PlayerCardArt::Bar PlayerCardArt::bar(const std::optional<Card::Row>& row) {
    const double f = row ? cardArtClampFill(row->fill) : 0;
    const std::optional<double> previous =
        row && row->previousFill ? std::optional<double>(cardArtClampFill(*row->previousFill)) : std::nullopt;
    const double p = previous.value_or(f);
    Bar out;
    out.extent = std::max(p, f);
    out.opacity = f >= p ? 1 : 0.4;
    if (previous)
        out.solid = std::min(p, f);
    return out;
}

PlayerCardArt::ChangeTone PlayerCardArt::changeTone(const Benchmark& benchmark, const Card::Row& row) {
    if (!row.previous)
        return ChangeTone::neutral;
    const double current = row.current;
    const double previous = *row.previous;
    const bool higher = benchmark.direction == Direction::higher;
    // Better depends on the Benchmark's direction, not on the sign of the change: where lower is
    // better, going from 5.0 to 4.8 counts as better although the change shown is negative. Equal
    // values stay neutral.
    if (higher ? current > previous : current < previous)
        return ChangeTone::better;
    if (higher ? current < previous : current > previous)
        return ChangeTone::worse;
    return ChangeTone::neutral;
}

QString PlayerCardArt::accessibilitySummary(const Inputs& inputs) {
    QStringList phrases;
    phrases << QStringLiteral("Player Card, ") + inputs.teamName;
    phrases << inputs.player.name;
    if (inputs.player.jerseyNumber)
        phrases << QStringLiteral("number ") + QString::number(*inputs.player.jerseyNumber);
    if (const auto position = positionLabel(inputs.player.position))
        phrases << *position;
    QString tierText = tierName(tier(inputs));
    // Writing to the first character needs a tier name that is not empty.
    tierText[0] = tierText[0].toUpper();
    phrases << tierText + QStringLiteral(" card");
    if (showsOverall(inputs) && inputs.card.overall) {
        QString overall = QStringLiteral("Overall ") + QString::number(*inputs.card.overall);
        if (inputs.card.previousOverall)
            overall += QStringLiteral(", ") + signedChange(*inputs.card.overall - *inputs.card.previousOverall) +
                       QStringLiteral(" since the previous Test Day");
        phrases << overall;
    }
    for (Section section : allSections) {
        QStringList parts;
        for (const Benchmark& b : facetBenchmarks(inputs, section)) {
            const auto row = cardRow(inputs, b.id);
            // Benchmarks without a result are drawn as dashes but not read aloud, and a section
            // with none left is skipped whole.
            if (!row)
                continue;
            QString phrase = b.name + QLatin1Char(' ') + formatValue(row->current, b.unit);
            if (row->previous)
                phrase += QStringLiteral(", ") + formatChange(row->current - *row->previous, b.unit);
            if (row->isPersonalBest)
                phrase += QStringLiteral(", Personal Best");
            parts << phrase;
        }
        if (parts.isEmpty())
            continue;
        QString facet = title(section);
        const auto block = inputs.card.section(section);
        if (inputs.showsScores && block && block->score)
            facet += QLatin1Char(' ') + QString::number(*block->score);
        phrases << facet + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    if (!hasResults(inputs))
        phrases << QStringLiteral("No results yet");
    return phrases.join(QStringLiteral(". "));
}

// Adds up the same pieces paintParts() lays out. A block is its band, its rows and a rule of 1
// between rows: three rows of 20 would make 24 + 60 + 2 = 86. Sections without rows take no space,
// and spacing lies between blocks only. A change to the block layout must be made in both places,
// or the footer lands on the rows.
int PlayerCardArt::cardHeight(const Inputs& inputs) {
    const Metrics m = metrics(inputs.compact);
    double facets = 0;
    int blocks = 0;
    for (Section section : allSections) {
        const qsizetype rows = facetBenchmarks(inputs, section).size();
        if (rows == 0)
            continue;
        facets += cardArtBandHeight + rows * m.rowHeight + double(rows - 1);
        ++blocks;
    }
    if (blocks > 1)
        facets += (blocks - 1) * m.facetSpacing;
    return int(std::ceil(cardArtHeaderHeight + m.heroHeight + facets + cardArtFooterHeight));
}

QSize PlayerCardArt::sizeHint() const { return {cardWidth, cardHeight(m_inputs)}; }

void PlayerCardArt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // paintOnPlate() returns false before it has drawn anything, so the plain route always starts
    // from an untouched surface.
    if (!(cardArtUsesPlates() && paintOnPlate(p)))
        paintParts(p, cardArtEverything);
}

void PlayerCardArt::setDrawsFromPlates(bool on) {
    // The switch is shared by all cards and takes effect at their next paint; it does not ask for
    // one.
    cardArtUsesPlates() = on;
}

void PlayerCardArt::forgetKeptPlates() {
    cardArtPlates().clear();
    cardArtFits().clear();
    cardArtElisions().clear();
    cardArtAdvances().clear();
    cardArtMarks().clear();
}

// The parts of the card that do not depend on the player come from a plate drawn once per
// look, size and scale: the plate's pixels are opaque wherever it is copied, so a copy shows
// what drawing them there shows. Everything on top is drawn as before. Where the card does
// not sit on whole pixels it is drawn as before throughout.

bool PlayerCardArt::paintOnPlate(QPainter& p) const {
    const QTransform device = p.deviceTransform();
    const double scale = device.m11();
    const double w = cardWidth;
    const double h = cardHeight(m_inputs);
    // Whether a pixel position is whole, with room for rounding in the arithmetic. At scale 1.5,
    // for instance, a height of 401 comes to 601.5 pixels and the plate is not used.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    if (device.type() > QTransform::TxScale || scale <= 0 || device.m22() != scale || !whole(device.dx()) ||
        !whole(device.dy()) || !whole(w * scale) || !whole(h * scale) ||
        !cardArtOpaqueGround(m_inputs.colourway))
        return false;
    // The rim is on the plate too where nothing of the player's comes near the card's sides:
    // then it is drawn in the bands only (below). A cover spans the card, and a watermark
    // could reach the sides.
    const auto rimClear = [&] {
        if (hasCover(m_inputs))
            return false;
        const Metrics m = metrics(m_inputs.compact);
        // This must ask for the mark with the same font and place as the hero in paintParts(), or
        // it judges another outline than the one drawn. The box around the control points is cheap
        // and cannot be smaller than the curves themselves. The mark has to stay more than 8
        // points from each side, the rim's 7 and one more.
        const QRectF mark = cardArtMark(watermark(m_inputs),
                                        cardArtFont(m.watermarkSize, QFont::Black, QFont::ExtraCondensed),
                                        w - 22, cardArtHeaderHeight + m.heroHeight + m.watermarkOffset)
                                .path.controlPointRect();
        return mark.left() > cardArtRimInset + 1 && mark.right() < w - cardArtRimInset - 1;
    };
    const bool rimOnPlate = rimClear();
    // The same look can be needed with and without the rim, so the two plates get different keys.
    const QString key = cardArtPlateKey(m_inputs, scale) + (rimOnPlate ? QStringLiteral("|rim") : QString());
    cardArtKeepPlate(key, w, h, scale, [this, rimOnPlate](QPainter& q) {
        paintParts(q, cardArtGround | cardArtDisc | cardArtPlate | (rimOnPlate ? cardArtRim : 0u));
    });
    const QImage* plate = cardArtPlates().object(key);
    // A plate too large for the cache is already gone at this point, and the card is drawn in full
    // instead.
    if (!plate)
        return false;
    // Copied at whole pixels, but for two bands of whole rows drawn as before: the rounded
    // corners' rows, where the card's edge lets the ground under it through, and the stripes'
    // rows, whose slanted edges round differently at another place on the screen. (Rows drawn
    // whole, as a gradient's colours follow from where each run of pixels starts.)
    const int iw = int(w);
    const int ih = int(h);
    const int corner = int(cardArtCornerRadius);
    const double y0 = cardArtStripesY(h);
    // For a card 500 high the stripes' middle value is 180, so the band runs from 146 to 248: the
    // lines' ends at -30 and +64 with 4 to spare. The clamps keep it between the corner rows.
    // Header and footer alone come to 95, so the limits, 22 and at least 73, stay in order.
    const int stripesTop = std::clamp(int(std::floor(y0 - 30 - 4)), corner, ih - corner);
    const int stripesBottom = std::clamp(int(std::ceil(y0 + 64 + 4)), stripesTop, ih - corner);
    const auto copy = [&](int top, int bottom) {
        if (bottom > top)
            p.drawImage(QRectF(0, top, w, bottom - top), *plate,
                        QRectF(0, top * scale, w * scale, (bottom - top) * scale));
    };
    copy(corner, stripesTop);
    copy(stripesBottom, ih - corner);
    p.save();
    const QList<QRect> bands{QRect(0, 0, iw, corner), QRect(0, stripesTop, iw, stripesBottom - stripesTop),
                             QRect(0, ih - corner, iw, corner)};
    QRegion drawn;
    QList<QRectF> only;
    for (const QRect& band : bands) {
        drawn += band;
        only.append(QRectF(band));
    }
    // The clip holds the drawing to the bands, and `only` lets paintParts() skip shapes that lie
    // wholly outside them. The clip alone would give the same picture with more work.
    p.setClipRegion(drawn);
    paintParts(p, cardArtGround | cardArtDisc | cardArtPlate, only);
    p.restore();
    // The rim over everything is drawn too in the bands (or throughout when it is not on the
    // plate): copied from a clear image it would blend its soft edges differently. A band at
    // a time, as a clip of the band's rows alone leaves the rest of the rim out early.
    if (!rimOnPlate) {
        // Without the rim on the plate it has to be stroked in full, and after the content, since
        // a cover or a wide watermark may run beneath it.
        paintParts(p, cardArtContent | cardArtRim);
        return true;
    }
    paintParts(p, cardArtContent);
    for (const QRect& band : bands) {
        // The middle band can be empty on a short card. Where the rim's sides are straight the
        // call has already filled them and the band is done; the corner bands start or end within
        // 24 of the edge, so they go on to the clipped stroke.
        if (band.isEmpty() || cardArtPaintRimSides(p, m_inputs, h, band))
            continue;
        p.save();
        p.setClipRect(band, Qt::IntersectClip);
        cardArtPaintRim(p, m_inputs, h);
        p.restore();
    }
    return true;
}

// Draws the chosen parts from back to front. `only` limits the disc, the badge, the blocks and the
// bar tracks; the ground and the content ignore it. Positions are worked out whether or not a part
// is drawn, so separate passes for plate and content line up.
void PlayerCardArt::paintParts(QPainter& p, unsigned parts, const QList<QRectF>& only) const {
    const Inputs& in = m_inputs;
    const Metrics m = metrics(in.compact);
    const PlayerCardColourway& cw = in.colourway;
    const auto tierColours = cardColours(tier(in));
    const double w = cardWidth;
    const double h = cardHeight(in);
    const QRectF bounds(0, 0, w, h);
    const bool plateParts = parts & cardArtPlate;
    // Parts of the plate outside `only` are left out (with a margin for their soft edges).
    const auto shown = [&only](const QRectF& r) {
        // The margin of 2 counts a shape as shown when just its softened edge touches a band.
        const QRectF soft = r.adjusted(-2, -2, 2, 2);
        return only.isEmpty() ||
               std::any_of(only.begin(), only.end(), [&](const QRectF& o) { return o.intersects(soft); });
    };
    const bool content = parts & cardArtContent;

    p.save();
    QPainterPath clip;
    clip.addRoundedRect(bounds, cardArtCornerRadius, cardArtCornerRadius);
    // Intersecting keeps the clip the caller may have set, such as the bands in paintOnPlate().
    p.setClipPath(clip, Qt::IntersectClip);

    // Ground: gradient, the two facet layers, the stripes.
    if (parts & cardArtGround) {
        QLinearGradient ground(bounds.topRight(), bounds.bottomLeft());
        ground.setColorAt(0, cw.lift);
        ground.setColorAt(0.5, cw.ground);
        ground.setColorAt(1, cw.ground);
        p.fillRect(bounds, ground);
        const QPainterPath facets = CardFacets::path(bounds);
        p.fillPath(facets, cardArtWhite(0.05));
        {
            // The facets are laid a second time, turned half round about the card's middle, in the
            // foil colour. Saving and restoring keeps the turn from what follows.
            p.save();
            p.translate(w / 2, h / 2);
            p.rotate(180);
            p.translate(-w / 2, -h / 2);
            p.fillPath(facets, cardArtFaded(cw.foil, 0.05));
            p.restore();
        }
        const double y0 = cardArtStripesY(h);
        p.setPen(QPen(cardArtFaded(cw.foil, 0.14), 2));
        // The lines start and end 20 beyond the card, so their ends are cut by the clip and do not
        // show.
        p.drawLine(QPointF(-20, y0 + 40), QPointF(w + 20, y0 - 30));
        p.drawLine(QPointF(-20, y0 + 64), QPointF(w + 20, y0 - 6));
    }

    // Header: crest, team name and subtitle, tier badge.
    const QRectF crest(16, 16, 38, 38);
    if ((parts & cardArtDisc) && shown(crest)) {
        p.setPen(Qt::NoPen);
        p.setBrush(cw.ground);
        p.drawEllipse(crest);
    }
    if (content) {
        const std::optional<QImage> crestImage = in.loadedCrest ? in.loadedCrest : m_crest;
        // A missing picture and an empty one are treated alike: the team's initials fill the disc.
        if (crestImage && !crestImage->isNull()) {
            p.save();
            QPainterPath circle;
            circle.addEllipse(crest);
            p.setClipPath(circle, Qt::IntersectClip);
            const QRectF inner = crest.adjusted(5, 5, -5, -5);
            // The picture is fitted whole into the 28 by 28 square inside the rings and centred:
            // one of 56 by 28 is drawn 28 by 14.
            QSizeF size = QSizeF(crestImage->size()).scaled(inner.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(inner.center() - QPointF(size.width() / 2, size.height() / 2), size),
                        *crestImage);
            p.restore();
        } else {
            p.setFont(cardArtFont(14, QFont::Black, QFont::ExtraCondensed));
            p.setPen(cw.foil);
            p.drawText(crest, Qt::AlignCenter, initials(in.teamName));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(cw.foil, 1.5));
        p.drawEllipse(crest.adjusted(0.75, 0.75, -0.75, -0.75));
        p.setPen(QPen(cardArtFaded(cw.foil, 0.35), 1));
        p.drawEllipse(crest.adjusted(4.5, 4.5, -4.5, -4.5));
    }

    QString tierText = tierName(tier(in)).toUpper();
    const QFont badgeFont = cardArtFont(10, QFont::Black, QFont::Condensed, 1);
    const double badgeTextWidth = cardArtAdvance(tierText, badgeFont);
    // The width is padding 8, star 8, gap 4, the text and padding 8, set against the right margin
    // and centred on the crest. It is measured even when the badge is not drawn, because the team
    // name's room ends at its left edge.
    const QRectF badge(w - 16 - (8 + 8 + 4 + badgeTextWidth + 8), 16 + 19 - 9, 8 + 8 + 4 + badgeTextWidth + 8, 18);
    if (plateParts && shown(badge)) {
        QLinearGradient tierFill(badge.topLeft(), badge.bottomRight());
        for (int i = 0; i < 4; ++i)
            tierFill.setColorAt(i / 3.0, tierColours.at(i));
        cardArtCapsule(p, badge, tierFill);
        const QColor badgeInk = BC::hex(0x1E1606, 1);
        BCIcon::paint(p, QRectF(badge.left() + 8, badge.center().y() - 4, 8, 8), QStringLiteral("star.fill"),
                      badgeInk, 8);
        p.setFont(badgeFont);
        p.setPen(badgeInk);
        p.drawText(QRectF(badge.left() + 20, badge.top(), badgeTextWidth + 2, badge.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, tierText);
    }

    const double textLeft = crest.right() + 10;
    const double textWidth = badge.left() - 10 - textLeft;
    if (content) {
        const Fitted team = cardArtFit(in.teamName.toUpper(),
                                       cardArtFont(17, QFont::Black, QFont::Condensed, 0.4), textWidth, 0.7);
        // With a subtitle the name moves up to make room. Alone, it starts at 24, so its 22 high
        // line is centred at 35, the middle of the crest.
        const double teamTop = in.subtitle ? 18 : 16 + 19 - 11;
        p.setFont(cardArtFont(team.pixelSize, QFont::Black, QFont::Condensed, 0.4));
        p.setPen(Qt::white);
        p.drawText(QRectF(textLeft, teamTop, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, team.text);
        if (in.subtitle) {
            p.setFont(cardArtFont(10.5, QFont::Bold, QFont::Condensed, 1.2));
            p.setPen(cw.foil);
            p.drawText(QRectF(textLeft, teamTop + 23, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       cardArtElided(in.subtitle->toUpper(), p.font(), textWidth));
        }
    }

    // Hero: cover or watermark behind the overall, the name and the info line.
    const QRectF hero(0, cardArtHeaderHeight, w, m.heroHeight);
    if (content) {
        p.save();
        p.setClipRect(hero, Qt::IntersectClip);
        const std::optional<QImage> cover = in.loadedCover ? in.loadedCover : m_cover;
        if (cover && !cover->isNull()) {
            // The cover fills the hero and is held at its right and bottom edges, so the excess is
            // cut at the left and the top. A square picture over a hero twice as wide as high
            // loses its upper half.
            const QSizeF size = QSizeF(cover->size()).scaled(hero.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(hero.right() - size.width(), hero.bottom() - size.height(), size.width(),
                               size.height()),
                        *cover);
            // Two veils in the ground colour darken the picture where text lies: this one at the
            // top and, most strongly, at the bottom, the next on the left, fading out by the
            // middle.
            QLinearGradient veil(hero.topLeft(), hero.bottomLeft());
            veil.setColorAt(0, cardArtFaded(cw.ground, 0.55));
            veil.setColorAt(0.35, cardArtFaded(cw.ground, 0));
            veil.setColorAt(0.6, cardArtFaded(cw.ground, 0.2));
            veil.setColorAt(1, cardArtFaded(cw.ground, 0.92));
            p.fillRect(hero, veil);
            QLinearGradient side(hero.topLeft(), QPointF(hero.center().x(), hero.top()));
            side.setColorAt(0, cardArtFaded(cw.ground, 0.5));
            side.setColorAt(1, cardArtFaded(cw.ground, 0));
            p.fillRect(hero, side);
        } else {
            const CardArtMark& mark =
                cardArtMark(watermark(in), cardArtFont(m.watermarkSize, QFont::Black, QFont::ExtraCondensed),
                            w - 22, hero.bottom() + m.watermarkOffset);
            QLinearGradient fill(QPointF(0, mark.top), QPointF(0, mark.bottom));
            fill.setColorAt(0, cardArtFaded(cw.foil, 0.95));
            fill.setColorAt(1, cardArtFaded(cw.foilDeep, 0.35));
            p.fillPath(mark.path, fill);
        }
        const double heroLeft = 16;
        const double heroWidth = w - 32;
        // The texts are stacked upwards from 12 above the hero's end. The info line takes 14 if
        // there is one, and the name stands on what is left, so it moves down when that line is
        // missing.
        double nameBottom = hero.bottom() - 12;
        if (const auto info = infoLine(in)) {
            p.setFont(cardArtFont(11, QFont::Bold, QFont::Expanded, 1.4));
            p.setPen(cardArtWhite(0.8));
            p.drawText(QRectF(heroLeft, nameBottom - 14, heroWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       cardArtElided(*info, p.font(), heroWidth));
            nameBottom -= 14;
        }
        const Fitted name =
            cardArtFit(in.player.name.toUpper(), cardArtFont(m.nameSize, QFont::Black, QFont::Condensed),
                       heroWidth, 0.6);
        // The name's height comes from the fitted font, so a shrunken name still rests on the same
        // bottom edge.
        const QFont nameFont = cardArtFont(name.pixelSize, QFont::Black, QFont::Condensed);
        const double nameHeight = QFontMetricsF(nameFont).height();
        const QRectF nameRect(heroLeft, nameBottom - nameHeight, heroWidth, nameHeight);
        p.setFont(nameFont);
        p.setPen(cardArtFaded(cw.ground, 0.7));
        p.drawText(nameRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, name.text);
        p.setPen(Qt::white);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name.text);
        if (showsOverall(in)) {
            const QFont overallFont = cardArtDigits(m.overallSize, QFont::Black, QFont::ExtraCondensed);
            const QFontMetricsF fm(overallFont);
            const QString overall =
                in.card.overall ? QString::number(*in.card.overall) : QString::fromUtf8("–");
            const double baseline = hero.top() + 4 + fm.ascent();
            p.setFont(overallFont);
            p.setPen(cw.foil);
            p.drawText(QPointF(heroLeft, baseline), overall);
            const double x = heroLeft + fm.horizontalAdvance(overall) + 8;
            double labelBaseline = baseline - 8;
            // A change needs both totals. Its pill ends where the label would have stood, and the
            // label moves to 3 above the pill.
            if (in.card.overall && in.card.previousOverall) {
                const QString change = signedChange(*in.card.overall - *in.card.previousOverall);
                const QFont pillFont = cardArtDigits(11, QFont::Black, QFont::Condensed);
                const QFontMetricsF pm(pillFont);
                const QRectF pill(x, labelBaseline - pm.height() - 2, pm.horizontalAdvance(change) + 10,
                                  pm.height() + 2);
                p.setPen(Qt::NoPen);
                p.setBrush(cw.foil);
                p.drawRoundedRect(pill, 4, 4);
                p.setFont(pillFont);
                p.setPen(cw.ground);
                p.drawText(pill, Qt::AlignCenter, change);
                labelBaseline = pill.top() - 3;
            }
            p.setFont(cardArtFont(13, QFont::Black, QFont::Condensed, 1.8));
            p.setPen(Qt::white);
            p.drawText(QPointF(x, labelBaseline), QStringLiteral("OVR"));
        }
        p.restore();
    }

    // Facet blocks.
    double y = hero.bottom();
    bool firstBlock = true;
    for (Section section : allSections) {
        const QList<Benchmark> rows = facetBenchmarks(in, section);
        if (rows.isEmpty())
            continue;
        if (!firstBlock)
            y += m.facetSpacing;
        firstBlock = false;
        const double blockHeight = cardArtBandHeight + rows.size() * m.rowHeight + double(rows.size() - 1);
        const QRectF block(14, y, w - 28, blockHeight);
        QPainterPath shape;
        shape.addRoundedRect(block, 8, 8);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        const QRectF band(block.left(), y, block.width(), cardArtBandHeight);
        const bool blockPlate = plateParts && shown(block);
        if (blockPlate) {
            p.fillRect(block, cardArtWhite(0.04));
            QLinearGradient bandFill(band.topLeft(), band.topRight());
            bandFill.setColorAt(0, cw.foil);
            bandFill.setColorAt(0.35, cw.foil);
            bandFill.setColorAt(0.82, cardArtFaded(cw.foil, 0));
            p.fillRect(band, bandFill);
            p.setFont(cardArtFont(12.5, QFont::Black, QFont::Condensed, 1.1));
            p.setPen(cw.ground);
            p.drawText(band.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       title(section).toUpper());
        }
        if (content && in.showsScores) {
            const auto scored = in.card.section(section);
            const QString score = scored && scored->score ? QString::number(*scored->score) : QString::fromUtf8("–");
            p.setFont(cardArtDigits(15, QFont::Black, QFont::ExtraCondensed));
            p.setPen(cw.foil);
            p.drawText(band.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, score);
        }
        double rowTop = band.bottom();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Benchmark& b = rows.at(i);
            if (i > 0) {
                // The rule starts 34 in, which is 8 of margin, 18 for the symbol and 8 of gap, so
                // it lines up with the names. The point it takes is added even when it is not
                // drawn, or the content would sit higher than the plate's bar tracks.
                if (blockPlate)
                    p.fillRect(QRectF(block.left() + 34, rowTop, block.width() - 34, 1), cardArtWhite(0.08));
                rowTop += 1;
            }
            const auto row = cardRow(in, b.id);
            const QRectF line(block.left() + 8, rowTop, block.width() - 16, m.rowHeight);
            double x = line.left();
            if (content)
                BCIcon::paint(p, QRectF(x + 3, line.center().y() - 6, 12, 12),
                              symbol(b.catalogKey, b.section), cardArtFaded(cw.foil, 0.9), 11);
            x += 18 + 8;
            const double right = line.right();
            // The columns are set from the right: change, bar, value, each 8 apart. The name gets
            // what remains and is elided to it, so numbers line up from row to row.
            const QRectF changeRect(right - m.changeWidth, rowTop, m.changeWidth, m.rowHeight);
            const QRectF barRect(changeRect.left() - 8 - m.barWidth, line.center().y() - 3.5, m.barWidth, 7);
            const QRectF valueRect(barRect.left() - 8 - m.valueWidth, rowTop, m.valueWidth, m.rowHeight);
            const QRectF nameRect(x, rowTop, valueRect.left() - 8 - x, m.rowHeight);
            if (blockPlate && shown(barRect))
                cardArtCapsule(p, barRect, cardArtWhite(0.12));
            if (!content) {
                // The row's height has to be added before skipping ahead, or the following rows of
                // the plate would be drawn on top of each other.
                rowTop += m.rowHeight;
                continue;
            }
            p.setFont(cardArtFont(13, QFont::DemiBold, QFont::Condensed));
            p.setPen(cardArtWhite(0.94));
            p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                       cardArtElided(b.name, p.font(), nameRect.width()));
            const Fitted value =
                cardArtFit(cardArtValueText(b, row), cardArtDigits(14, QFont::Black, QFont::Condensed),
                           valueRect.width(), 0.8);
            p.setFont(cardArtDigits(value.pixelSize, QFont::Black, QFont::Condensed));
            p.setPen(row ? cw.foil : cardArtWhite(0.5));
            p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, value.text);
            const Bar fill = bar(row);
            // The gradient spans the whole track, not the filled length, so a short bar shows just
            // the deep end of the foil and equal fills look the same in each row.
            QLinearGradient barFill(barRect.topLeft(), barRect.topRight());
            barFill.setColorAt(0, cardArtFaded(cw.foilDeep, fill.opacity));
            barFill.setColorAt(1, cardArtFaded(cw.foil, fill.opacity));
            cardArtCapsule(p, QRectF(barRect.topLeft(), QSizeF(fill.extent * barRect.width(), barRect.height())), barFill);
            if (fill.solid)
                cardArtCapsule(p, QRectF(barRect.topLeft(), QSizeF(*fill.solid * barRect.width(), barRect.height())),
                               cardArtFaded(cw.foilDeep, 0.8));
            QString change = QString::fromUtf8("–");
            QColor changeColour = cardArtWhite(0.5);
            if (row && row->previous) {
                change = formatChange(row->current - *row->previous, b.unit);
                switch (changeTone(b, *row)) {
                case ChangeTone::better: changeColour = BC::hex(0x8EF0B8, 1); break;
                case ChangeTone::worse: changeColour = BC::hex(0xFFA3B0, 1); break;
                case ChangeTone::neutral: break;
                }
            }
            const Fitted changeText = cardArtFit(change, cardArtDigits(10.5, QFont::Bold, QFont::Condensed),
                                                 changeRect.width(), 0.8);
            p.setFont(cardArtDigits(changeText.pixelSize, QFont::Bold, QFont::Condensed));
            p.setPen(changeColour);
            p.drawText(changeRect, Qt::AlignRight | Qt::AlignVCenter, changeText.text);
            rowTop += m.rowHeight;
        }
        // The block's clip is lifted before its frame is stroked, so the frame's outer edge is not
        // trimmed a second time.
        p.restore();
        if (blockPlate) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(cardArtWhite(0.09), 1));
            p.drawRoundedRect(block.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        }
        y += blockHeight;
    }

    // Footer.
    if (content) {
        const QRectF footer(16, h - 16 - 13, w - 32, 13);
        p.setFont(cardArtFont(10, QFont::Black, QFont::Expanded, 1.2));
        const QString wordmark = tr("BRINDLECOT");
        // The wordmark is measured first, with the font it is drawn in; the footer text gets the
        // rest of the line less a gap of 8 and is elided there.
        const double markWidth = cardArtAdvance(wordmark, p.font());
        p.setPen(cardArtFaded(cw.foil, 0.75));
        p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, wordmark);
        p.setFont(cardArtFont(10, QFont::Bold, QFont::Condensed, 1));
        p.setPen(cardArtWhite(0.62));
        p.drawText(footer.adjusted(0, 0, -markWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   cardArtElided(footerText(in), p.font(), footer.width() - markWidth - 8));
    }
    // The rounded clip ends here, so the rim's outer edge is shaped by its own stroke and not cut
    // again by the clip.
    p.restore();

    if (parts & cardArtRim)
        cardArtPaintRim(p, in, h);
}
