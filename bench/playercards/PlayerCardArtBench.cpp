// 30 compact player cards and one full card with 12 facet rows, each built and painted
// offscreen, against the floor: the same pixels drawn in one pass with plain QPainter calls
// (playercardfloor below), compared with frames of the cards before the runs (SameFrame.h: a
// floor that draws otherwise fails the program). Read the counters in the "_median" rows:
// "compact30/floor" and "full12/floor" draw the same cards at every repetition, as a list
// shown again does; "compact30first/floor" draws 30 cards never drawn before (each player's
// name is new), as a list opened on other players does; "compact30cold/floor" and
// "full12cold/floor" start every round with nothing kept (no plates, texts or outlines), as
// the first cards of a look a process draws.
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/ui/PlayerCardArt.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../SameFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace PlayerCards;

namespace {

// Builds a card's input from its index alone, so the same arguments give equal cards. Index 7
// takes colourway 3, overall 67 and previous overall 65; the change in overall is 2 for every
// index.
PlayerCardArt::Inputs benchCard(int rows, bool compact, int index) {
    PlayerCardArt::Inputs in;
    in.teamName = QStringLiteral("First Team");
    in.player = {QStringLiteral("Player Number %1").arg(index), index, QStringLiteral("OUTSIDE")};
    in.compact = compact;
    in.colourway = PlayerCardColourway::all().at(index % 4);
    in.card.overall = 60 + index % 30;
    in.card.previousOverall = 58 + index % 30;
    in.footnote = QStringLiteral("Test Day 12 Mar · 3 Benchmarks up");
    // The sections must go in before the rows and in the order of allSections: the loop below
    // picks both b.section and the row's place in card.sections by i % 3, and the two agree only
    // if the lists run in step.
    for (Section section : allSections)
        in.card.sections.append({section, 70, {}});
    // Rows are dealt to the first three sections in turn, so 6 rows give two to each and 12 give
    // four.
    for (int i = 0; i < rows; ++i) {
        Benchmark b;
        b.id = QStringLiteral("b%1").arg(i);
        b.name = QStringLiteral("Benchmark %1").arg(i);
        b.unit = i % 2 ? QStringLiteral("s") : QStringLiteral("cm");
        b.section = allSections.at(i % 3);
        b.onCard = true;
        in.benchmarks.append(b);
        Card::Row row;
        row.benchmarkId = b.id;
        row.current = 40 + i;
        row.previous = 38 + i;
        // The fill repeats after ten rows: row 9 gets 0.9, row 10 gets 0 and row 11 gets 0.1. That
        // puts empty bars among the drawn ones. The previous fill is half of it.
        row.fill = 0.1 * (i % 10);
        row.previousFill = 0.05 * (i % 10);
        in.card.sections[i % 3].rows.append(row);
    }
    return in;
}

// ---- The floor: the card's pixels drawn in one pass with plain QPainter calls, nothing kept
// between cards (no plates, no fitted or measured texts, no outlines), and the design kit's
// own icons.
namespace playercardfloor {

QColor white(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

// Multiplies the alpha the colour already has instead of replacing it, so a half transparent
// colour faded by 0.5 ends at 0.25. The colour comes in by value and the caller's stays as it was.
QColor faded(QColor c, double opacity) {
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QFont font(double pixelSize, QFont::Weight weight, int stretch, double tracking = 0) {
    QFont f;
    // Pixel sizes are whole numbers in QFont, so halves round up here: 10.5 becomes 11 and 12.5
    // becomes 13. The floor of 1 keeps setPixelSize from being given zero or less.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(weight);
    f.setStretch(stretch);
    if (tracking != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

// A line shrunk a pixel at a time down to `minScale` of its size until it fits, then elided.
QString fitted(const QString& text, QFont& f, double width, double minScale) {
    int size = f.pixelSize();
    // The limit is rounded down: 17 px at 0.7 gives 11.9 and so 11. The sizes 17, 16 and on to 11
    // are tried, and only a line still too wide at 11 is elided.
    const int smallest = int(std::max(1.0, std::floor(size * minScale)));
    while (QFontMetricsF(f).horizontalAdvance(text) > width && size > smallest)
        f.setPixelSize(--size);
    return QFontMetricsF(f).elidedText(text, Qt::ElideRight, width);
}

QString elided(const QString& text, const QFont& f, double width) {
    return QFontMetricsF(f).elidedText(text, Qt::ElideRight, width);
}

void capsule(QPainter& p, const QRectF& rect, const QBrush& brush) {
    // A bar with nothing to show has zero width and is left out here, before any pen or brush is
    // set.
    if (rect.width() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    // Half the shorter side keeps the ends round in both cases: a bar 60 by 7 gets a radius of
    // 3.5, while a fill only 4 wide gets 2.
    const double r = std::min(rect.height(), rect.width()) / 2;
    p.drawRoundedRect(rect, r, r);
}

// Paints one card with its top left corner at the painter's origin; paintFloor moves the origin
// for cards further along. Layout numbers, tier, texts and bar values come from PlayerCardArt, and
// only the drawing is done here. Everything up to the footer lies inside one save and restore with
// the card's rounded clip; the rim comes after it.
void paint(QPainter& p, const PlayerCardArt::Inputs& in) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const PlayerCardArt::Metrics m = PlayerCardArt::metrics(in.compact);
    const PlayerCardColourway& cw = in.colourway;
    const auto tierColours = cardColours(PlayerCardArt::tier(in));
    const double w = PlayerCardArt::cardWidth;
    const double h = PlayerCardArt::cardHeight(in);
    const QRectF bounds(0, 0, w, h);

    p.save();
    QPainterPath clip;
    clip.addRoundedRect(bounds, 22, 22);
    p.setClipPath(clip);
    // Runs from the top right to the bottom left corner. The lift colour blends away by the
    // middle, and the lower left half is plain ground.
    QLinearGradient ground(bounds.topRight(), bounds.bottomLeft());
    ground.setColorAt(0, cw.lift);
    ground.setColorAt(0.5, cw.ground);
    ground.setColorAt(1, cw.ground);
    p.fillRect(bounds, ground);
    const QPainterPath facets = CardFacets::path(bounds);
    p.fillPath(facets, white(0.05));
    p.save();
    // Turns the painter half a circle about the card's centre: the centre is moved to the origin,
    // the turn made, and the centre moved back. The inner save and restore undo the turn but keep
    // the card's clip.
    p.translate(w / 2, h / 2);
    p.rotate(180);
    p.translate(-w / 2, -h / 2);
    p.fillPath(facets, faded(cw.foil, 0.05));
    p.restore();
    const double y0 = 0.36 * h;
    p.setPen(QPen(faded(cw.foil, 0.14), 2));
    // Both stripes start and end 20 px outside the card, so the clip cuts them and their line ends
    // do not show. The second is 24 px lower at both ends, which keeps them parallel; for h = 500,
    // y0 is 180 and the first falls from 220 at the left to 150 at the right in y as it rises.
    p.drawLine(QPointF(-20, y0 + 40), QPointF(w + 20, y0 - 30));
    p.drawLine(QPointF(-20, y0 + 64), QPointF(w + 20, y0 - 6));

    // The crest: a disc with the team's initials and two rings.
    const QRectF crest(16, 16, 38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(cw.ground);
    p.drawEllipse(crest);
    p.setFont(font(14, QFont::Black, QFont::ExtraCondensed));
    p.setPen(cw.foil);
    p.drawText(crest, Qt::AlignCenter, PlayerCardArt::initials(in.teamName));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cw.foil, 1.5));
    // The inset is half the 1.5 px pen, so the outer edge of the ring meets the edge of the disc
    // instead of standing out past it.
    p.drawEllipse(crest.adjusted(0.75, 0.75, -0.75, -0.75));
    p.setPen(QPen(faded(cw.foil, 0.35), 1));
    p.drawEllipse(crest.adjusted(4.5, 4.5, -4.5, -4.5));

    // The tier badge.
    const QString tierText = tierName(PlayerCardArt::tier(in)).toUpper();
    const QFont badgeFont = font(10, QFont::Black, QFont::Condensed, 1);
    const double badgeTextWidth = QFontMetricsF(badgeFont).horizontalAdvance(tierText);
    // The 28 px beside the text are 8 before the star, 8 for the star, 4 between star and text,
    // and 8 after the text. The badge is placed from its right edge, 16 px inside the card, so a
    // longer tier name grows it to the left.
    const QRectF badge(w - 16 - (28 + badgeTextWidth), 26, 28 + badgeTextWidth, 18);
    QLinearGradient tierFill(badge.topLeft(), badge.bottomRight());
    for (int i = 0; i < 4; ++i)
        tierFill.setColorAt(i / 3.0, tierColours.at(i));
    capsule(p, badge, tierFill);
    const QColor badgeInk = BC::hex(0x1E1606, 1);
    BCIcon::paint(p, QRectF(badge.left() + 8, badge.center().y() - 4, 8, 8), QStringLiteral("star.fill"), badgeInk, 8);
    p.setFont(badgeFont);
    p.setPen(badgeInk);
    p.drawText(QRectF(badge.left() + 20, badge.top(), badgeTextWidth + 2, badge.height()), Qt::AlignVCenter | Qt::AlignLeft,
               tierText);

    // The team.
    const double textLeft = crest.right() + 10;
    // The team gets what is left between crest and badge, which is why the badge is measured
    // first.
    const double textWidth = badge.left() - 10 - textLeft;
    QFont teamFont = font(17, QFont::Black, QFont::Condensed, 0.4);
    const QString team = fitted(in.teamName.toUpper(), teamFont, textWidth, 0.7);
    // Without a subtitle the line spans 24 to 46, centred on 35 like the crest and the badge. With
    // one it moves up to 18 to make room for the second line at 41.
    const double teamTop = in.subtitle ? 18 : 24;
    p.setFont(teamFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(textLeft, teamTop, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, team);
    if (in.subtitle) {
        p.setFont(font(10.5, QFont::Bold, QFont::Condensed, 1.2));
        p.setPen(cw.foil);
        p.drawText(QRectF(textLeft, teamTop + 23, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   elided(in.subtitle->toUpper(), p.font(), textWidth));
    }

    // The hero: the watermark, the info line, the name, the overall.
    const QRectF hero(0, 54, w, m.heroHeight);
    p.save();
    // Intersecting keeps the card's rounded clip in force; replacing it would drop that clip for
    // the hero. The watermark is cut off wherever it runs over the hero's edge.
    p.setClipRect(hero, Qt::IntersectClip);
    {
        const QString mark = PlayerCardArt::watermark(in);
        const QFont markFont = font(m.watermarkSize, QFont::Black, QFont::ExtraCondensed);
        const QFontMetricsF fm(markFont);
        // Puts the bottom of the font's descent watermarkOffset below the hero's bottom edge, so a
        // positive offset sinks the mark into the clip.
        const double baseline = hero.bottom() + m.watermarkOffset - fm.descent();
        QPainterPath outline;
        // The mark is filled as an outline so that one gradient can run from the font's ascent
        // down to its descent.
        outline.addText(QPointF(w - 22 - fm.horizontalAdvance(mark), baseline), markFont, mark);
        QLinearGradient fill(QPointF(0, baseline - fm.ascent()), QPointF(0, baseline + fm.descent()));
        fill.setColorAt(0, faded(cw.foil, 0.95));
        fill.setColorAt(1, faded(cw.foilDeep, 0.35));
        p.fillPath(outline, fill);
    }
    const double heroLeft = 16;
    const double heroWidth = w - 32;
    // The hero's text is stacked upwards from here. With the hero's bottom at 154 this is 142; an
    // info line takes 128 to 142 and the name then ends at 128, while without one the name ends at
    // 142.
    double nameBottom = hero.bottom() - 12;
    if (const auto info = PlayerCardArt::infoLine(in)) {
        p.setFont(font(11, QFont::Bold, QFont::Expanded, 1.4));
        p.setPen(white(0.8));
        p.drawText(QRectF(heroLeft, nameBottom - 14, heroWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   elided(*info, p.font(), heroWidth));
        nameBottom -= 14;
    }
    QFont nameFont = font(m.nameSize, QFont::Black, QFont::Condensed);
    const QString name = fitted(in.player.name.toUpper(), nameFont, heroWidth, 0.6);
    // Measured after fitted, since the font may have shrunk; the name then stands on nameBottom at
    // its final size.
    const double nameHeight = QFontMetricsF(nameFont).height();
    const QRectF nameRect(heroLeft, nameBottom - nameHeight, heroWidth, nameHeight);
    p.setFont(nameFont);
    p.setPen(faded(cw.ground, 0.7));
    // A copy 1 px lower in the ground colour acts as a shadow and must come before the white name,
    // which covers most of it.
    p.drawText(nameRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(Qt::white);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (PlayerCardArt::showsOverall(in)) {
        const QFont overallFont = font(m.overallSize, QFont::Black, QFont::ExtraCondensed);
        const QFontMetricsF fm(overallFont);
        // A card with no overall shows a dash, and then has no change pill either, as the pill
        // needs both the present and the previous overall.
        const QString overall = in.card.overall ? QString::number(*in.card.overall) : QString::fromUtf8("–");
        const double baseline = hero.top() + 4 + fm.ascent();
        p.setFont(overallFont);
        p.setPen(cw.foil);
        p.drawText(QPointF(heroLeft, baseline), overall);
        const double x = heroLeft + fm.horizontalAdvance(overall) + 8;
        // The label stands 8 px above the number's baseline. If there is a pill, its bottom edge
        // takes that place and the label moves to 3 px above the pill's top.
        double labelBaseline = baseline - 8;
        if (in.card.overall && in.card.previousOverall) {
            const QString change = PlayerCardArt::signedChange(*in.card.overall - *in.card.previousOverall);
            const QFont pillFont = font(11, QFont::Black, QFont::Condensed);
            const QFontMetricsF pm(pillFont);
            const QRectF pill(x, labelBaseline - pm.height() - 2, pm.horizontalAdvance(change) + 10, pm.height() + 2);
            p.setPen(Qt::NoPen);
            p.setBrush(cw.foil);
            p.drawRoundedRect(pill, 4, 4);
            p.setFont(pillFont);
            p.setPen(cw.ground);
            p.drawText(pill, Qt::AlignCenter, change);
            labelBaseline = pill.top() - 3;
        }
        p.setFont(font(13, QFont::Black, QFont::Condensed, 1.8));
        p.setPen(Qt::white);
        p.drawText(QPointF(x, labelBaseline), QStringLiteral("OVR"));
    }
    // Drops the hero's clip, without which the blocks below would be cut away.
    p.restore();

    // A block per facet: its ground, band, title and score, and a line per Benchmark.
    double y = hero.bottom();
    // Spacing goes only between blocks that are drawn; a section with no benchmarks takes no room
    // and adds no gap, even when it comes first.
    bool firstBlock = true;
    for (Section section : allSections) {
        const QList<Benchmark> rows = PlayerCardArt::facetBenchmarks(in, section);
        if (rows.isEmpty())
            continue;
        if (!firstBlock)
            y += m.facetSpacing;
        firstBlock = false;
        // Must agree with what the row loop uses up: a 24 px band, the rows, and a 1 px line
        // between each two rows. Four rows of 20 px give 24 + 80 + 3 = 107. If they differed, the
        // clip would cut the last row or leave a gap under it.
        const double blockHeight = 24 + rows.size() * m.rowHeight + double(rows.size() - 1);
        const QRectF block(14, y, w - 28, blockHeight);
        QPainterPath shape;
        shape.addRoundedRect(block, 8, 8);
        p.save();
        // Rounds the square corners of the band and ground while staying within the card's own
        // clip.
        p.setClipPath(shape, Qt::IntersectClip);
        const QRectF band(block.left(), y, block.width(), 24);
        p.fillRect(block, white(0.04));
        QLinearGradient bandFill(band.topLeft(), band.topRight());
        bandFill.setColorAt(0, cw.foil);
        bandFill.setColorAt(0.35, cw.foil);
        // The foil is solid up to 35% of the width and gone at 82%. The title at the left is
        // therefore in the ground colour on foil, and the score at the right in foil on the dark
        // block.
        bandFill.setColorAt(0.82, faded(cw.foil, 0));
        p.fillRect(band, bandFill);
        p.setFont(font(12.5, QFont::Black, QFont::Condensed, 1.1));
        p.setPen(cw.ground);
        p.drawText(band.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, title(section).toUpper());
        if (in.showsScores) {
            const auto scored = in.card.section(section);
            p.setFont(font(15, QFont::Black, QFont::ExtraCondensed));
            p.setPen(cw.foil);
            // The dash stands for a section or a score that is missing. The test is for presence,
            // so a score of 0 is still printed.
            p.drawText(band.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                       scored && scored->score ? QString::number(*scored->score) : QString::fromUtf8("–"));
        }
        double rowTop = band.bottom();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Benchmark& b = rows.at(i);
            if (i > 0) {
                // The line starts 34 px in, which is where the names start (8 for the row's margin
                // and 26 for the symbol), and its own pixel is added to rowTop before the row is
                // laid out.
                p.fillRect(QRectF(block.left() + 34, rowTop, block.width() - 34, 1), white(0.08));
                rowTop += 1;
            }
            // A benchmark may have no row on the card. It still takes up a line, with a grey dash
            // for its value and its change.
            const auto row = PlayerCardArt::cardRow(in, b.id);
            const QRectF line(block.left() + 8, rowTop, block.width() - 16, m.rowHeight);
            BCIcon::paint(p, QRectF(line.left() + 3, line.center().y() - 6, 12, 12), symbol(b.catalogKey, b.section),
                          faded(cw.foil, 0.9), 11);
            const double x = line.left() + 26;
            // The columns are laid out from the right with 8 px between them, and the name gets
            // the rest. With line.right() at 300 and widths of 40 for the change, 60 for the bar
            // and 50 for the value, the change starts at 260, the bar at 192 and the value at 134,
            // and the name must end by 126.
            const QRectF changeRect(line.right() - m.changeWidth, rowTop, m.changeWidth, m.rowHeight);
            const QRectF barRect(changeRect.left() - 8 - m.barWidth, line.center().y() - 3.5, m.barWidth, 7);
            const QRectF valueRect(barRect.left() - 8 - m.valueWidth, rowTop, m.valueWidth, m.rowHeight);
            const QRectF nameRect(x, rowTop, valueRect.left() - 8 - x, m.rowHeight);
            // The bar is three layers that must go down in this order: the faint track here, then
            // the fill, then the solid part over it.
            capsule(p, barRect, white(0.12));
            p.setFont(font(13, QFont::DemiBold, QFont::Condensed));
            p.setPen(white(0.94));
            p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, elided(b.name, p.font(), nameRect.width()));
            QFont valueFont = font(14, QFont::Black, QFont::Condensed);
            const QString value =
                fitted(row ? formatValue(row->current, b.unit) : QString::fromUtf8("–"), valueFont, valueRect.width(), 0.8);
            p.setFont(valueFont);
            p.setPen(row ? cw.foil : white(0.5));
            p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, value);
            const PlayerCardArt::Bar fill = PlayerCardArt::bar(row);
            // The gradient spans the whole track, not the filled part, so a fill of half the width
            // ends in the colour halfway between the two foils and only a full bar reaches the
            // bright one.
            QLinearGradient barFill(barRect.topLeft(), barRect.topRight());
            barFill.setColorAt(0, faded(cw.foilDeep, fill.opacity));
            barFill.setColorAt(1, faded(cw.foil, fill.opacity));
            capsule(p, QRectF(barRect.topLeft(), QSizeF(fill.extent * barRect.width(), barRect.height())), barFill);
            if (fill.solid)
                capsule(p, QRectF(barRect.topLeft(), QSizeF(*fill.solid * barRect.width(), barRect.height())),
                        faded(cw.foilDeep, 0.8));
            QString change = QString::fromUtf8("–");
            // The grey serves both a row with nothing to compare and a neutral change; only better
            // and worse replace it.
            QColor changeColour = white(0.5);
            if (row && row->previous) {
                change = formatChange(row->current - *row->previous, b.unit);
                switch (PlayerCardArt::changeTone(b, *row)) {
                case PlayerCardArt::ChangeTone::better: changeColour = BC::hex(0x8EF0B8, 1); break;
                case PlayerCardArt::ChangeTone::worse: changeColour = BC::hex(0xFFA3B0, 1); break;
                case PlayerCardArt::ChangeTone::neutral: break;
                }
            }
            QFont changeFont = font(10.5, QFont::Bold, QFont::Condensed);
            change = fitted(change, changeFont, changeRect.width(), 0.8);
            p.setFont(changeFont);
            p.setPen(changeColour);
            p.drawText(changeRect, Qt::AlignRight | Qt::AlignVCenter, change);
            rowTop += m.rowHeight;
        }
        // The block's clip is lifted before its outline is drawn. The outline is inset by half its
        // 1 px pen, and its radius drops from 8 to 7.5 to follow the same corner.
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white(0.09), 1));
        p.drawRoundedRect(block.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        y += blockHeight;
    }

    // The footer: the footnote and the wordmark.
    const QRectF footer(16, h - 29, w - 32, 13);
    p.setFont(font(10, QFont::Black, QFont::Expanded, 1.2));
    const QString wordmark = QStringLiteral("BRINDLECOT");
    // Measured while the wordmark's font is still set on the painter; the footnote's font replaces
    // it a few lines on.
    const double markWidth = QFontMetricsF(p.font()).horizontalAdvance(wordmark);
    p.setPen(faded(cw.foil, 0.75));
    p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, wordmark);
    p.setFont(font(10, QFont::Bold, QFont::Condensed, 1));
    p.setPen(white(0.62));
    // The footnote stops 8 px before the wordmark. The width given to elided is the width of this
    // rectangle, so the two must change together.
    p.drawText(footer.adjusted(0, 0, -markWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
               elided(PlayerCardArt::footerText(in), p.font(), footer.width() - markWidth - 8));
    // Ends the card's clip, so the rim is drawn with its own smooth edge. Its 3 px pen is inset by
    // 1.5 with a radius of 20.5, which puts its outer edge on the card's 22 px corner.
    p.restore();

    // The rim: the tier's foil border and the inner hairline.
    QLinearGradient border(QPointF(0, 0), QPointF(w, h));
    for (int i = 0; i < 4; ++i)
        border.setColorAt(i / 3.0, tierColours.at(i));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(border), 3));
    p.drawRoundedRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5), 20.5, 20.5);
    p.setPen(QPen(faded(cw.foil, 0.22), 1));
    p.drawRoundedRect(bounds.adjusted(6.5, 6.5, -6.5, -6.5), 17.5, 17.5);
}

} // namespace playercardfloor

// As a card shows in a list: a child of the list, with no window background of its own.
void paintCard(QWidget& widget, QImage& image, QPoint at = QPoint()) {
    // The widget is never shown, so the polishing that comes with showing is asked for here. It
    // falls within the timed part in timeCards.
    widget.ensurePolished();
    widget.render(&image, at, QRegion(), QWidget::DrawChildren);
}

void paintFloor(const PlayerCardArt::Inputs& in, QImage& image, QPoint at = QPoint()) {
    // The painter lives only for this call, so painting on the image has ended by the time the
    // caller fills or compares it.
    QPainter p(&image);
    p.translate(at);
    playercardfloor::paint(p, in);
}

// Builds and paints each card, then draws each with the floor; adds both times. `cold`
// forgets what cards keep before each side's round (untimed).
void timeCards(const QList<PlayerCardArt::Inputs>& cards, QImage& image, qint64& viewNanos, qint64& floorNanos,
               bool cold) {
    if (cold)
        PlayerCardArt::forgetKeptPlates();
    QElapsedTimer timer;
    timer.start();
    for (const auto& in : cards) {
        PlayerCardArt art(in);
        // Both sides clear the image for each card within their timed loops, so this cost is in
        // both sums. Building and destroying the widget counts for the card's side alone.
        image.fill(Qt::transparent);
        paintCard(art, image);
    }
    viewNanos += timer.nsecsElapsed();
    timer.restart();
    for (const auto& in : cards) {
        image.fill(Qt::transparent);
        paintFloor(in, image);
    }
    floorNanos += timer.nsecsElapsed();
}

// Above 1 the cards take longer than the floor: 3000 over 2000 gives 1.5. A floor time of zero
// gives 0 instead of a division by zero.
double ratio(qint64 view, qint64 floor) { return floor ? double(view) / double(floor) : 0; }

QList<PlayerCardArt::Inputs> compactCards() {
    QList<PlayerCardArt::Inputs> cards;
    // Indexes 0 to 29 give overalls 60 to 89 without a repeat. The colourways come round in turn,
    // eight cards each for the first two and seven for the others.
    for (int i = 0; i < 30; ++i)
        cards.append(benchCard(6, true, i));
    return cards;
}

void BM_Compact30(benchmark::State& state) {
    const QList<PlayerCardArt::Inputs> cards = compactCards();
    const bool cold = state.range(0) != 0;
    // Made once, outside the timed loop, and used for every card in turn. It is 700 px high, and
    // anything of a card below that would be cut off.
    QImage image(PlayerCardArt::cardWidth, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 floorNanos = 0;
    for (auto _ : state)
        timeCards(cards, image, viewNanos, floorNanos, cold);
    state.counters[cold ? "compact30cold/floor" : "compact30/floor"] = ratio(viewNanos, floorNanos);
    // Nanoseconds to microseconds, shared over the 30 cards of each iteration: 600,000,000 ns over
    // 10 iterations is 600,000 / 300 = 2000 per card.
    state.counters["card_us"] = double(viewNanos) / 1e3 / double(30 * state.iterations());
    state.counters["floor_card_us"] = double(floorNanos) / 1e3 / double(30 * state.iterations());
}
// Argument 0 keeps what the cards store between rounds and 1 drops it before each. The smallest
// and largest of the repetitions are reported beside the library's own statistics.
BENCHMARK(BM_Compact30)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

void BM_Compact30FirstDraw(benchmark::State& state) {
    QImage image(PlayerCardArt::cardWidth, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 floorNanos = 0;
    // Static because the library calls this function anew for each repetition and while it settles
    // the number of iterations; a local would start the names over at 0. The first round takes 0
    // to 29, the second 30 to 59.
    static int shown = 0; // across repetitions too: every name is new
    for (auto _ : state) {
        // Building the list counts in the library's own time for the iteration but not in the
        // ratio, whose timers run only inside timeCards.
        QList<PlayerCardArt::Inputs> cards = compactCards();
        for (PlayerCardArt::Inputs& in : cards)
            in.player.name = QStringLiteral("Player Number %1").arg(shown++);
        timeCards(cards, image, viewNanos, floorNanos, false);
    }
    state.counters["compact30first/floor"] = ratio(viewNanos, floorNanos);
    state.counters["card_us"] = double(viewNanos) / 1e3 / double(30 * state.iterations());
    state.counters["floor_card_us"] = double(floorNanos) / 1e3 / double(30 * state.iterations());
}
BENCHMARK(BM_Compact30FirstDraw)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

void BM_Full12(benchmark::State& state) {
    // One card with four rows in each facet, so the figures below are divided by the iterations
    // alone.
    const QList<PlayerCardArt::Inputs> cards{benchCard(12, false, 3)};
    const bool cold = state.range(0) != 0;
    QImage image(PlayerCardArt::cardWidth, 900, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 floorNanos = 0;
    for (auto _ : state)
        timeCards(cards, image, viewNanos, floorNanos, cold);
    state.counters[cold ? "full12cold/floor" : "full12/floor"] = ratio(viewNanos, floorNanos);
    state.counters["card_us"] = double(viewNanos) / 1e3 / double(state.iterations());
    state.counters["floor_card_us"] = double(floorNanos) / 1e3 / double(state.iterations());
}
BENCHMARK(BM_Full12)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

// Frames of the cards and of the floor side by side, the first four cards of each form (one
// of each colourway): drawn fresh, then again from what the first draw kept. The floor is
// drawn after the cards' first frame: the very first outlines a process makes of a font can
// come out a shade apart from every later one, whichever code asks for them.
bool floorDrawsTheCards() {
    bool same = true;
    const auto compare = [&](const char* name, const QList<PlayerCardArt::Inputs>& cards) {
        int height = 0;
        for (const auto& in : cards)
            height = std::max(height, PlayerCardArt::cardHeight(in));
        // One strip holds the cards next to each other, as high as the tallest of them; shorter
        // cards leave transparent pixels below, the same in both images.
        QImage view(PlayerCardArt::cardWidth * int(cards.size()), height, QImage::Format_ARGB32_Premultiplied);
        QImage floor(view.size(), view.format());
        for (const char* draw : {"", " drawn again"}) {
            view.fill(Qt::transparent);
            for (qsizetype i = 0; i < cards.size(); ++i) {
                // Each pass builds new widgets, so what the second frame reuses is what the class
                // keeps, not what a single widget holds.
                PlayerCardArt art(cards[i]);
                paintCard(art, view, QPoint(int(i) * PlayerCardArt::cardWidth, 0));
            }
            if (!*draw) {
                floor.fill(Qt::transparent);
                for (qsizetype i = 0; i < cards.size(); ++i)
                    paintFloor(cards[i], floor, QPoint(int(i) * PlayerCardArt::cardWidth, 0));
            }
            // The check stands before && same so that it runs even after an earlier mismatch; the
            // other way round, the first failure would skip the later comparisons.
            same = sameframe::check((std::string(name) + draw).c_str(), view, floor) && same;
        }
    };
    PlayerCardArt::forgetKeptPlates();
    // The first four indexes give colourways 0 to 3.
    compare("player cards compact", compactCards().mid(0, 4));
    QList<PlayerCardArt::Inputs> full;
    for (int i = 0; i < 4; ++i)
        full.append(benchCard(12, false, i));
    compare("player cards full", full);
    return same;
}

} // namespace

constexpr double kRepeatedSeconds = 1.0;
constexpr int kRepetitions = 5;

int main(int argc, char** argv) {
    // Must exist before any widget or font is used, so it comes before the comparison. It also
    // takes Qt's own options out of argc and argv before the benchmark options are read.
    QApplication app(argc, argv);
    // The comparison comes before the runs, but a mismatch does not stop them: the figures are
    // still printed and the failure shows in the exit code.
    const bool same = floorDrawsTheCards();
    // The figures are the median of repetitions of at least kRepeatedSeconds each (RepeatedRuns.h).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
