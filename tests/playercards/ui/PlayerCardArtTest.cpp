// The drawn player card as tables: colourways, facets, the card's own texts and sizes,
// the spoken summary, and the card painted in every colourway at both sizes.
#include "playercards/ui/MyCardLens.h"
#include "playercards/ui/PlayerCardArt.h"
#include "support/ui/ViewFixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace PlayerCards;

namespace {

// U+2212 is the typographic minus sign, not the ASCII hyphen. Expected texts for negative changes
// are built with it, so a hyphen in the card's output fails the comparison.
const QString minus = QString(QChar(0x2212));

// The name is derived from the id, so "jump" becomes "Bench jump", and the spoken summary tests
// rely on that form. The defaults give a Benchmark in cm that is drawn on the card and improves
// upwards.
Benchmark artBenchmark(const QString& id, Section section, bool onCard = true, Direction direction = Direction::higher,
                       const QString& unit = QStringLiteral("cm")) {
    Benchmark b;
    b.id = id;
    b.name = QStringLiteral("Bench ") + id;
    b.unit = unit;
    b.section = section;
    b.direction = direction;
    b.onCard = onCard;
    return b;
}

// The fills are given by the caller and are not computed from current and previous. A test can
// therefore pair any bar with any value, including fills outside 0 to 1.
Card::Row artRow(const QString& id, double current, std::optional<double> previous = std::nullopt, double fill = 0.5,
                 std::optional<double> previousFill = std::nullopt, bool best = false) {
    Card::Row r;
    r.benchmarkId = id;
    r.current = current;
    r.previous = previous;
    r.fill = fill;
    r.previousFill = previousFill;
    r.isPersonalBest = best;
    return r;
}

// Builds a fresh value on each call, so a test may change its copy freely. The numbers are tied to
// expectations further down: 55 after 52 gives +3, and overall 72 after 75 gives a change of 3
// downwards. "serve" has no previous value and so shows no change. "hidden" has a row in the card
// although its Benchmark is off the card, which lets tests prove that the row alone does not get
// it drawn.
PlayerCardArt::Inputs artInputs() {
    PlayerCardArt::Inputs in;
    in.teamName = QStringLiteral("First Team");
    in.player = {QStringLiteral("Ana Lima"), 7, QStringLiteral("SETTER")};
    in.benchmarks = {artBenchmark("jump", Section::athletics), artBenchmark("serve", Section::technique),
                     artBenchmark("hidden", Section::game, false)};
    in.card.sections = {{Section::athletics, 71, {artRow("jump", 55, 52, 0.8, 0.6, true)}},
                        {Section::technique, 64, {artRow("serve", 6, std::nullopt, 0.4), artRow("hidden", 3)}}};
    in.card.overall = 72;
    in.card.previousOverall = 75;
    return in;
}

class PlayerCardArtTest : public ::testing::Test {
protected:
    // The default locale is process-wide state. Fixing it to British English keeps dates such as
    // "12 Mar" the same on every machine, and TearDown sets the C locale so that later tests do
    // not inherit it.
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(PlayerCardArtTest, ColourwaysResolveByExactKey) {
    const std::pair<QString, QString> cases[] = {
        {"bordeaux", "Bordeaux & Cream"}, {"forest", "Forest & Lime"},    {"luminous", "Brindlecot blue"},
        {"navy-gold", "Navy & Gold"},     {"Navy-Gold", "Navy & Gold"},   {"", "Navy & Gold"},
        {"forest ", "Navy & Gold"},       {"unknown", "Navy & Gold"},
    };
    // Matching is exact: "Navy-Gold" differs in case and "forest " has a trailing space, so
    // neither is normalised. Any key that is not known falls back to Navy & Gold, which means
    // "forest " does not give Forest & Lime.
    for (const auto& [key, name] : cases)
        EXPECT_EQ(PlayerCardColourway::resolve(key).name, name) << key.toStdString();
    QStringList ids;
    for (const auto& c : PlayerCardColourway::all())
        ids << c.id;
    // QStringList comparison also checks the order, so adding or reordering a colourway means
    // changing this list.
    EXPECT_EQ(ids, QStringList({"navy-gold", "bordeaux", "forest", "luminous"}));
    const auto& luminous = PlayerCardColourway::luminous();
    EXPECT_EQ(QStringList({luminous.ground.name(), luminous.lift.name(), luminous.foil.name(), luminous.foilDeep.name()}),
              QStringList({"#07142e", "#1857f5", "#87efff", "#00dcff"}));
    EXPECT_EQ(PlayerCardColourway::navyGold().foil.name(), "#f0c548");
    // Only the foil changes here and the id stays "navy-gold". Equality and the hash must both
    // take in the colours, otherwise anything keyed by colourway would treat the changed one as
    // the original.
    PlayerCardColourway changed = PlayerCardColourway::navyGold();
    changed.foil = QColor("#ffffff");
    EXPECT_NE(changed, PlayerCardColourway::navyGold()) << "equal ids with another colour are different colourways";
    EXPECT_NE(qHash(changed), qHash(PlayerCardColourway::navyGold()));
    EXPECT_EQ(cardColours(Tier::gold)[1].name(), "#d9a934");
}

TEST_F(PlayerCardArtTest, FacetPathsIgnoreTheRectangleOrigin) {
    // The origin (50, 80) is deliberately not zero, while the expected points start at (0, 0).
    // Only the size matters: callers must move the path, or the painter, to the place where the
    // card sits.
    const QPainterPath path = CardFacets::path(QRectF(50, 80, 340, 600));
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    QList<QPolygonF> drawn;
    // Splitting a path can yield subpaths that hold a single point, for example from a move with
    // nothing drawn after it. These are dropped so that the count covers only real shapes.
    for (const QPolygonF& p : polygons)
        if (p.size() > 1)
            drawn << p;
    ASSERT_EQ(drawn.size(), 2);
    // The points scale with the rectangle: 272 is 0.8 of the width 340, 129.2 is 0.38 of it, and
    // 324 and 162 are 0.54 and 0.27 of the height 600. The first point is repeated at the end
    // because the outline is closed. QPointF compares with a tolerance, so rounding in 129.2 does
    // no harm.
    EXPECT_EQ(drawn[0], QPolygonF({{272, 0}, {129.2, 324}, {0, 162}, {0, 0}, {272, 0}}));
    EXPECT_EQ(drawn[1], QPolygonF({{187, 600}, {340, 600}, {340, 276}, {187, 600}}));
    // This point lies left of and above the rectangle passed in, so it is inside only if the
    // origin was ignored.
    EXPECT_TRUE(path.contains(QPointF(20, 20)));
    EXPECT_TRUE(path.contains(QPointF(330, 590)));
    // Lies between the two shapes: the upper one ends at y = 324, and at y = 450 the slanted edge
    // of the lower one is at about x = 258.
    EXPECT_FALSE(path.contains(QPointF(170, 450)));
}

TEST_F(PlayerCardArtTest, SmallTexts) {
    // The first two words count, not the first and last, so three words starting with a, m and l
    // give "AM". Extra spaces produce no empty words, and a name of spaces alone gives a dash
    // instead of an empty text.
    const std::pair<QString, QString> initials[] = {
        {"Ana Lima", "AL"}, {"ana maria lima", "AM"}, {"Ana", "A"}, {"  ana   lima ", "AL"}, {"", "–"}, {"   ", "–"}};
    for (const auto& [name, expected] : initials)
        EXPECT_EQ(PlayerCardArt::initials(name), expected) << name.toStdString();
    EXPECT_EQ(PlayerCardArt::signedChange(3), "+3");
    EXPECT_EQ(PlayerCardArt::signedChange(-3), minus + "3");
    EXPECT_EQ(PlayerCardArt::signedChange(0), "±0");
    // The smallest qint64 has no positive counterpart in the same type, so negating it before
    // printing would overflow. The digits must come out in full all the same.
    EXPECT_EQ(PlayerCardArt::signedChange(std::numeric_limits<qint64>::min()), minus + "9223372036854775808");
    // Some codes have a label of their own, such as "OUTSIDE" with its added "hitter". Others are
    // turned into words, with underscores as spaces and capitals only at the start of each word. A
    // missing position stays missing and does not become an empty label.
    const std::pair<std::optional<QString>, std::optional<QString>> positions[] = {
        {"OUTSIDE", "Outside hitter"}, {"MIDDLE", "Middle blocker"}, {"LIBERO", "Libero"},
        {"DEFENSIVE_SPECIALIST", "Defensive Specialist"}, {"setter", "Setter"}, {std::nullopt, std::nullopt}};
    for (const auto& [code, label] : positions)
        EXPECT_EQ(PlayerCardArt::positionLabel(code), label);
    const TestDayDate day{"td1", QDateTime(QDate(2026, 3, 12), QTime(10, 0)), QDateTime()};
    // Without a Test Day there is no footnote at all, even when the count is 3. With one, a count
    // of 0 drops the second half, and 1 takes the singular.
    EXPECT_EQ(PlayerCardArt::testDayFootnote(std::nullopt, 3), std::nullopt);
    EXPECT_EQ(PlayerCardArt::testDayFootnote(day, 0), "Test Day 12 Mar");
    EXPECT_EQ(PlayerCardArt::testDayFootnote(day, 1), "Test Day 12 Mar · 1 Benchmark up");
    EXPECT_EQ(PlayerCardArt::testDayFootnote(day, 4), "Test Day 12 Mar · 4 Benchmarks up");
}

TEST_F(PlayerCardArtTest, LongNamesShrinkThenTruncate) {
    QFont font;
    font.setPixelSize(36);
    font.setWeight(QFont::Black);
    const double width = 308;
    // The last argument is the smallest share of the font size allowed. Here 36 × 0.6 is 21.6, and
    // the expected floor is the whole pixel size 21.
    const auto fits = [&](const QString& text) {
        return PlayerCardArt::fit(text, font, width, 0.6);
    };
    const auto shortName = fits("ANA LIMA");
    EXPECT_EQ(shortName.text, "ANA LIMA");
    EXPECT_EQ(shortName.pixelSize, 36);
    // A name a little too wide keeps every letter at a smaller size.
    QString medium = "MARIA FERNANDA";
    // Growing the text until it measures more than 1.2 times the width makes the test independent
    // of the installed font. Shrinking by a little over 1.2 needs a size near 30, well above the
    // floor of 21, so no letter has to be cut.
    while (QFontMetricsF(font).horizontalAdvance(medium) <= width * 1.2)
        medium += "A";
    const auto shrunk = fits(medium);
    EXPECT_EQ(shrunk.text, medium);
    EXPECT_LT(shrunk.pixelSize, 36);
    EXPECT_GE(shrunk.pixelSize, 21);
    // One far too wide stops at 60 % and loses its end.
    const auto cut = fits(QString(80, 'W'));
    EXPECT_EQ(cut.pixelSize, 21);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    // The cut text has to be measured at the size it was fitted for. Measured with the original 36
    // pixel font it would look far too wide. The width includes the ellipsis.
    QFont small = font;
    small.setPixelSize(21);
    EXPECT_LE(QFontMetricsF(small).horizontalAdvance(cut.text), width);
}

TEST_F(PlayerCardArtTest, DerivedParts) {
    PlayerCardArt::Inputs in = artInputs();
    EXPECT_EQ(PlayerCardArt::cardBenchmarks(in).size(), 2) << "off-card Benchmarks are never drawn";
    // The game facet's only Benchmark is off the card, so the facet comes out empty even though
    // "hidden" has a row.
    EXPECT_TRUE(PlayerCardArt::facetBenchmarks(in, Section::game).isEmpty());
    // artInputs sets no tier, and an overall of 72 does not raise it: the result is bronze until
    // card.tier is set.
    EXPECT_EQ(PlayerCardArt::tier(in), Tier::bronze);
    // A Benchmark whose row sits in another facet's block still finds it.
    in.card.sections[0].rows.append(artRow("moved", 9));
    in.benchmarks.append(artBenchmark("moved", Section::game));
    // The row was appended to the athletics block while its Benchmark belongs to game. Rows are
    // therefore looked up by Benchmark id across all blocks, not within the Benchmark's own
    // section.
    ASSERT_TRUE(PlayerCardArt::cardRow(in, "moved"));
    EXPECT_EQ(PlayerCardArt::cardRow(in, "moved")->current, 9);

    struct InfoCase {
        std::optional<qint64> jersey;
        std::optional<QString> position;
        bool cover;
        std::optional<QString> info;
        QString watermark;
    };
    // The number joins the info line only when there is a cover, while the watermark shows the
    // number if there is one and the initials otherwise. With neither number nor position the line
    // is absent, not empty, and a number alone leaves no dangling separator.
    const InfoCase infos[] = {
        {7, "SETTER", false, "SETTER", "7"},
        {7, "SETTER", true, "#7 · SETTER", "7"},
        {std::nullopt, std::nullopt, true, std::nullopt, "AL"},
        {7, std::nullopt, true, "#7", "7"},
        {std::nullopt, "LIBERO", false, "LIBERO", "AL"},
    };
    for (const InfoCase& c : infos) {
        PlayerCardArt::Inputs p = artInputs();
        p.player.jerseyNumber = c.jersey;
        p.player.position = c.position;
        // Only the address is set and no image is loaded, so the info line already counts the
        // cover from its URL.
        if (c.cover)
            p.coverURL = QUrl("https://example.test/cover.jpg");
        EXPECT_EQ(PlayerCardArt::infoLine(p), c.info);
        EXPECT_EQ(PlayerCardArt::watermark(p), c.watermark);
    }

    struct BarCase {
        std::optional<Card::Row> row;
        PlayerCardArt::Bar bar;
    };
    // The first expected number is the larger of the current and previous fills, and the third is
    // the smaller one when a previous fill exists. The second drops from 1 to 0.4 when the current
    // fill is below the previous: 0.3 after 0.6 gives {0.6, 0.4, 0.3}. Fills are clamped, so 1.4
    // becomes 1 and -0.2 becomes 0. NaN counts as 0, and a missing row gives the same bar as a
    // fill of 0.
    const BarCase bars[] = {
        {artRow("x", 1, std::nullopt, 1.4), {1, 1, std::nullopt}},
        {artRow("x", 1, std::nullopt, -0.2), {0, 1, std::nullopt}},
        {artRow("x", 1, std::nullopt, std::nan("")), {0, 1, std::nullopt}},
        {artRow("x", 1, std::nullopt, 0.3, 0.6), {0.6, 0.4, 0.3}},
        {artRow("x", 1, std::nullopt, 0.6, 0.3), {0.6, 1, 0.3}},
        {std::nullopt, {0, 1, std::nullopt}},
    };
    for (const BarCase& c : bars)
        EXPECT_EQ(PlayerCardArt::bar(c.row), c.bar);

    const Benchmark lower = artBenchmark("x", Section::athletics, true, Direction::lower, "s");
    const Benchmark higher = artBenchmark("x", Section::athletics, true, Direction::higher);
    using Tone = PlayerCardArt::ChangeTone;
    // The tone follows the Benchmark's direction, not the sign of the change. Going from 8.1 to
    // 7.8 is better when lower is better, while 8.1 to 8.3 is worse there and better for the other
    // direction. Equal values are neutral.
    EXPECT_EQ(PlayerCardArt::changeTone(lower, artRow("x", 7.8, 8.1)), Tone::better);
    EXPECT_EQ(PlayerCardArt::changeTone(lower, artRow("x", 8.3, 8.1)), Tone::worse);
    EXPECT_EQ(PlayerCardArt::changeTone(higher, artRow("x", 8.3, 8.1)), Tone::better);
    EXPECT_EQ(PlayerCardArt::changeTone(higher, artRow("x", 8.1, 8.1)), Tone::neutral);

    PlayerCardArt::Inputs empty = artInputs();
    empty.card = Card::empty();
    // The fallback text appears only when the card is empty and has no footnote. A footnote takes
    // its place in capitals, and a card with results but no footnote has an empty footer.
    EXPECT_EQ(PlayerCardArt::footerText(empty), "NO RESULTS YET");
    empty.footnote = "Test Day 12 Mar";
    EXPECT_EQ(PlayerCardArt::footerText(empty), "TEST DAY 12 MAR");
    EXPECT_EQ(PlayerCardArt::footerText(artInputs()), "");
}

TEST_F(PlayerCardArtTest, SpokenSummary) {
    struct Case {
        const char* name;
        std::function<void(PlayerCardArt::Inputs&)> change;
        QString summary;
    };
    // "jump" has its change and Personal Best spoken, "serve" has no previous value and so only
    // its result. The "hidden" row is left out because its Benchmark is off the card.
    const QString facets = "Athletics 71: Bench jump 55 cm, +3, Personal Best. Technique 64: Bench serve 6 cm";
    // Turning showsScores off alone removes the facet scores and the overall too. Setting
    // showsOverall as well brings back only the overall. An equal overall is still spoken as ±0,
    // whereas a missing previous one drops the whole "since" part. Number and position leave no
    // gap when absent.
    const Case cases[] = {
        {"scores and overall", [](auto&) {},
         "Player Card, First Team. Ana Lima. number 7. Setter. Bronze card. Overall 72, " + minus +
             "3 since the previous Test Day. " + facets},
        {"equal overall, gold", [](auto& in) { in.card.previousOverall = 72; in.card.tier = Tier::gold; },
         "Player Card, First Team. Ana Lima. number 7. Setter. Gold card. Overall 72, ±0 since the previous Test Day. " +
             facets},
        {"no previous overall", [](auto& in) { in.card.previousOverall.reset(); },
         "Player Card, First Team. Ana Lima. number 7. Setter. Bronze card. Overall 72. " + facets},
        {"no scores", [](auto& in) { in.showsScores = false; },
         "Player Card, First Team. Ana Lima. number 7. Setter. Bronze card. Athletics: Bench jump 55 cm, +3, "
         "Personal Best. Technique: Bench serve 6 cm"},
        {"overall without scores", [](auto& in) { in.showsScores = false; in.showsOverall = true; },
         "Player Card, First Team. Ana Lima. number 7. Setter. Bronze card. Overall 72, " + minus +
             "3 since the previous Test Day. Athletics: Bench jump 55 cm, +3, Personal Best. Technique: Bench serve 6 cm"},
        {"no results", [](auto& in) { in.card = Card::empty(); in.player = {"Bo", std::nullopt, std::nullopt}; },
         "Player Card, First Team. Bo. Bronze card. No results yet"},
    };
    for (const Case& c : cases) {
        PlayerCardArt::Inputs in = artInputs();
        c.change(in);
        // Compared as std::string so that a failure prints readable text, including the minus and
        // ± signs.
        EXPECT_EQ(PlayerCardArt::accessibilitySummary(in).toStdString(), c.summary.toStdString()) << c.name;
    }
    // The widget is never shown, so its accessible name must already be in place after
    // construction.
    PlayerCardArt art(artInputs());
    EXPECT_EQ(art.accessibleName(), PlayerCardArt::accessibilitySummary(artInputs()));
}

TEST_F(PlayerCardArtTest, PaintsEveryColourwayAtBothSizes) {
    const PlayerCardArt::Metrics regular = PlayerCardArt::metrics(false);
    const PlayerCardArt::Metrics compact = PlayerCardArt::metrics(true);
    EXPECT_EQ(regular.heroHeight, 186);
    EXPECT_EQ(compact.heroHeight, 170);
    EXPECT_EQ(regular.rowHeight, 27);
    EXPECT_EQ(compact.barWidth, 52);
    PlayerCardArt::Inputs in = artInputs();
    // Header 54, hero, two blocks of a band and one row, spacing, footer 41.
    EXPECT_EQ(PlayerCardArt::cardHeight(in), 54 + 186 + (24 + 27) * 2 + 10 + 41);
    in.compact = true;
    // The same sum as for the regular size with the compact numbers, 371 instead of 393. Only two
    // blocks count because the game facet has no Benchmark on the card, and the "hidden" row adds
    // no height.
    EXPECT_EQ(PlayerCardArt::cardHeight(in), 54 + 170 + (24 + 25) * 2 + 8 + 41);
    QSet<QRgb> grounds;
    for (bool small : {false, true}) {
        for (const PlayerCardColourway& colourway : PlayerCardColourway::all()) {
            PlayerCardArt::Inputs p = artInputs();
            p.compact = small;
            p.colourway = colourway;
            PlayerCardArt art(p);
            EXPECT_EQ(art.width(), 340);
            EXPECT_EQ(art.height(), PlayerCardArt::cardHeight(p));
            QImage image(art.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Clearing it makes an alpha of 0 mean that
            // nothing was painted there.
            image.fill(Qt::transparent);
            // Passing DrawChildren alone leaves out the window background that render() draws by
            // default. That background would fill the rounded corners and break the corner check.
            art.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The card's rounded corner stays clear; its lower ground shows the colourway.
            EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
            const QColor ground = image.pixelColor(30, art.height() - 60);
            EXPECT_EQ(ground.alpha(), 255);
            grounds.insert(image.pixel(30, art.height() - 60));
        }
    }
    // The two sizes are sampled at different heights and can give two shades for one colourway, so
    // the set may hold more than four values.
    EXPECT_GE(grounds.size(), 4) << "each colourway paints its own ground";
}

namespace {

// Draws a new widget each time, so anything carried over between two grabs is kept outside the
// widget. The image has physical pixels, size × dpr, and its ratio is set before drawing so that
// the card still paints in logical units. The opaque fill gives see-through parts such as the
// corners a fixed colour.
QImage artGrab(const PlayerCardArt::Inputs& in, double dpr) {
    PlayerCardArt art(in);
    QImage image(art.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(0x33, 0x66, 0x99));
    art.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The card drawn at `at` into a larger image of another colour, as a card placed inside a window.
QImage artGrabAt(const PlayerCardArt::Inputs& in, double dpr, QPoint at) {
    PlayerCardArt art(in);
    // `at` is the margin on every side, so its doubled value is added to the card's size. With
    // (31, 17) the image is 62 wider and 34 taller than the card before scaling.
    QImage image((art.size() + QSize(2 * at.x(), 2 * at.y())) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(0xf2, 0xee, 0xe4));
    art.render(&image, at, QRegion(), QWidget::DrawChildren);
    return image;
}

// How two grabs of one size differ: how many pixels, by how much at most, and where.
std::string artDifference(const QImage& a, const QImage& b) {
    int count = 0;
    int most = 0;
    // Starts as a null rectangle. Uniting it with the first differing pixel gives just that pixel,
    // and from then on it grows to the bounds of all differences, in physical pixels.
    QRect where;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++count;
            where |= QRect(x, y, 1, 1);
            // Keeps the largest difference of any single channel, which tells a shade of rounding
            // from a wrong colour.
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return std::to_string(count) + " pixels differ, by up to " + std::to_string(most) + ", within " +
           std::to_string(where.width()) + "x" + std::to_string(where.height()) + " at " + std::to_string(where.x()) +
           "," + std::to_string(where.y());
}

// A cover photo: a plain block of colour is enough to tell it from the watermark.
QImage artCover() {
    QImage cover(120, 160, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(0xc8, 0x78, 0x28));
    return cover;
}

// The card's frame where no text is drawn: the left edge with the ground, the rim and the
// facet blocks' edges, and the tier badge's left end. (Texts are left out: the same text can come
// out a shade apart after other cards were drawn, with or without kept frames.)
QImage artFrame(const QImage& card, const PlayerCardArt::Inputs& in) {
    const double dpr = card.devicePixelRatio();
    QImage out(QSize(32, card.height()), QImage::Format_ARGB32_Premultiplied);
    // Pixels that neither copy covers are compared as well, so they need a defined value. Without
    // the fill two equal frames could differ at random.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), card, QRect(0, 0, int(16 * dpr), card.height()));
    // Repeats the badge's measurements and font, since its width depends on the tier's name. If
    // the badge's padding, font or letter spacing changes in the card, this sum has to change with
    // it, or the slice is taken from the wrong place.
    const double badgeWidth = 8 + 8 + 4 +
                              QFontMetricsF([] {
                                  QFont f;
                                  f.setPixelSize(10);
                                  f.setWeight(QFont::Black);
                                  f.setStretch(QFont::Condensed);
                                  f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
                                  return f;
                              }())
                                  .horizontalAdvance(tierName(PlayerCardArt::tier(in)).toUpper()) +
                              8;
    // The badge's right end is fixed 16 from the card's side, so a longer tier name moves the left
    // end further left. Rounding up begins the slice at the first whole physical pixel inside the
    // badge.
    const int badgeLeft = int(std::ceil((PlayerCardArt::cardWidth - 16 - badgeWidth) * dpr));
    p.drawImage(QPoint(int(16 * dpr), 0), card, QRect(badgeLeft, int(26 * dpr), int(6 * dpr), int(18 * dpr)));
    return out;
}

} // namespace

// Cards of one look share a kept drawing of their frame; a card of another colourway, tier,
// size or scale shows its own frame, whichever card was drawn before it.
TEST_F(PlayerCardArtTest, KeptFramesFollowTheLookAndSize) {
    QList<std::pair<const char*, PlayerCardArt::Inputs>> looks;
    const PlayerCardArt::Inputs base = artInputs();
    looks.append({"base", base});
    PlayerCardArt::Inputs other = base;
    other.colourway = PlayerCardColourway::forestLime();
    looks.append({"colourway", other});
    other = base;
    other.card.tier = Tier::gold;
    looks.append({"tier", other});
    other = base;
    other.compact = true;
    looks.append({"compact", other});
    other = base;
    other.benchmarks.prepend(artBenchmark("reach", Section::athletics));
    other.card.sections[0].rows.append(artRow("reach", 300, 290, 0.9, 0.2));
    looks.append({"one more row", other});
    other = base;
    // This Benchmark gets no row in the card. The look still differs from the base because a
    // Benchmark on the card is enough to give its facet a block.
    other.benchmarks.prepend(artBenchmark("block", Section::game));
    looks.append({"another facet", other});
    other = base;
    other.loadedCover = artCover();
    looks.append({"a cover", other});
    for (double dpr : {1.0, 2.0}) {
        QList<QImage> fresh;
        for (const auto& [name, in] : looks) {
            // Forgetting before every reference means each one is drawn from nothing and cannot
            // contain a frame kept from the look before it.
            PlayerCardArt::forgetKeptPlates();
            fresh.append(artFrame(artGrab(in, dpr), in));
        }
        // Takes every ordered pair, as the outcome may depend on which look was drawn first: seven
        // looks give 42 pairs at each scale.
        for (qsizetype i = 0; i < looks.size(); ++i)
            for (qsizetype j = 0; j < looks.size(); ++j) {
                if (i == j)
                    continue;
                SCOPED_TRACE(std::string(looks[j].first) + " after " + looks[i].first + " at " +
                             std::to_string(dpr));
                // Guards the checks below. If two looks had equal frames, showing one in place of
                // the other would go unnoticed.
                EXPECT_NE(fresh[i], fresh[j]);
                PlayerCardArt::forgetKeptPlates();
                // Drawn only to fill the kept frames with the first look. The next draw must not
                // pick that frame up, and drawing the first look again afterwards shows that the
                // second has not replaced it.
                artGrab(looks[i].second, dpr);
                EXPECT_EQ(artFrame(artGrab(looks[j].second, dpr), looks[j].second), fresh[j]);
                EXPECT_EQ(artFrame(artGrab(looks[i].second, dpr), looks[i].second), fresh[i]);
            }
    }
}

// Cards keep their fitted, elided and measured texts and their watermark's outline; a card
// showing another number, name, value or team, or at another size or scale, shows its own,
// whichever card was drawn before it.
TEST_F(PlayerCardArtTest, KeptTextsFollowWhatTheCardShows) {
    QList<std::pair<const char*, PlayerCardArt::Inputs>> cards;
    const PlayerCardArt::Inputs base = artInputs();
    cards.append({"base", base});
    PlayerCardArt::Inputs other = base;
    other.player.jerseyNumber = 23;
    cards.append({"another number", other});
    // Changes the previous copy from 23 to 8 without resetting it to the base. 8 has as many
    // digits as the base's 7, so a kept outline told apart only by its length would be caught.
    other.player.jerseyNumber = 8;
    cards.append({"a number as long", other});
    other = base;
    other.player.jerseyNumber.reset();
    cards.append({"initials for a watermark", other});
    other = base;
    other.player.name = QStringLiteral("Maria Fernanda Albuquerque dos Santos");
    cards.append({"a long name", other});
    other = base;
    other.card.sections[0].rows[0].current = 61.5;
    cards.append({"another value", other});
    other = base;
    // The current value stays 55, so only the change text differs: 55 after 40 is +15 instead of
    // +3.
    other.card.sections[0].rows[0].previous = 40;
    cards.append({"another change", other});
    other = base;
    other.benchmarks[0].name = QStringLiteral("Standing vertical jump reach with both arms");
    cards.append({"a long Benchmark name", other});
    other = base;
    other.teamName = QStringLiteral("Volleyball Club Northern Heights Seniors");
    cards.append({"a long team name", other});
    other = base;
    other.subtitle = QStringLiteral("Under 16 girls, second squad of the season");
    cards.append({"a subtitle", other});
    other = base;
    other.footnote = QStringLiteral("Test Day 12 Mar · 3 Benchmarks up");
    cards.append({"a footnote", other});
    other = base;
    other.compact = true;
    cards.append({"compact", other});
    other = base;
    other.loadedCover = artCover();
    cards.append({"a cover", other});
    other = base;
    other.loadedCrest = artCover();
    cards.append({"a crest", other});
    other = base;
    other.card.overall = 73;
    cards.append({"another overall", other});
    other = base;
    other.card.sections[1].score = 65;
    cards.append({"another facet score", other});
    other = base;
    other.showsScores = false;
    cards.append({"scores hidden", other});
    other = base;
    // Values and texts stay the same, but +3 now counts as worse, so the difference lies in the
    // tone of the change.
    other.benchmarks[0].direction = Direction::lower;
    cards.append({"lower is better", other});
    other = base;
    other.benchmarks[0].unit = QStringLiteral("s");
    cards.append({"another unit", other});
    other = base;
    // With the previous fill still 0.6, the bar goes from {0.8, 1, 0.6} to {0.6, 0.4, 0.3} while
    // every text stays the same.
    other.card.sections[0].rows[0].fill = 0.3;
    cards.append({"another bar", other});
    for (double dpr : {1.0, 2.0}) {
        // The results are discarded. The pass makes sure that each card's texts have been drawn
        // once at this scale before any expected image is taken, since text can come out a shade
        // apart after other cards were drawn.
        for (const auto& [name, in] : cards)
            artGrab(in, dpr);
        // Starts at 1 because entry 0 is the base, which serves as the other card in every round.
        for (qsizetype i = 1; i < cards.size(); ++i) {
            SCOPED_TRACE(std::string(cards[i].first) + " at " + std::to_string(dpr));
            PlayerCardArt::forgetKeptPlates();
            // Drawn with nothing kept, this is the reference. The second forgetting then lets the
            // base be the first to fill the store, so the card under test has to make its own
            // entries beside it.
            const QImage expected = artGrab(cards[i].second, dpr);
            PlayerCardArt::forgetKeptPlates();
            // Another card drawn a few times before does not show through, however often the
            // card itself is drawn.
            for (int draw = 1; draw <= 3; ++draw)
                EXPECT_NE(artGrab(base, dpr), expected) << "base, draw " << draw;
            // Repeated draws cover both the one that first stores the card's parts and those that
            // reuse them.
            for (int draw = 1; draw <= 3; ++draw)
                EXPECT_EQ(artGrab(cards[i].second, dpr), expected) << "draw " << draw;
        }
    }
}

// A card copied from its plate, with the rim from the plate where nothing of the player's
// comes near the sides, shows the pixels of the card drawn part by part, at every draw, both
// at the image's corner and placed inside a larger image as in a window (where the stripes
// and gradients are not cut at the image's edge).
TEST_F(PlayerCardArtTest, PlatesDrawWhatEveryPartDraws) {
    QList<std::pair<std::string, PlayerCardArt::Inputs>> cards;
    for (const PlayerCardColourway& colourway : PlayerCardColourway::all())
        for (bool compact : {false, true}) {
            PlayerCardArt::Inputs in = artInputs();
            in.colourway = colourway;
            in.compact = compact;
            cards.append({colourway.id.toStdString() + (compact ? " compact" : ""), in});
        }
    PlayerCardArt::Inputs other = artInputs();
    other.card.tier = Tier::gold;
    other.subtitle = QStringLiteral("Under 16 girls");
    cards.append({"gold with a subtitle", other});
    other = artInputs();
    other.player.jerseyNumber.reset();
    cards.append({"initials", other});
    other = artInputs();
    other.player.jerseyNumber = 1;
    cards.append({"a narrow number", other});
    other = artInputs();
    other.loadedCover = artCover();
    cards.append({"a cover", other});
    for (double dpr : {1.0, 2.0})
        for (const QPoint at : {QPoint(), QPoint(31, 17)})
            for (const auto& [name, in] : cards) {
                SCOPED_TRACE(name + " at " + std::to_string(dpr) + " placed at " + std::to_string(at.x()));
                // A structured binding cannot be captured by a plain reference capture in C++17,
                // hence `&in = in`. The null point picks the image that is exactly as large as the
                // card.
                const auto grab = [&, &in = in] { return at.isNull() ? artGrab(in, dpr) : artGrabAt(in, dpr, at); };
                // A discarded draw before the reference, so that the reference is not the first
                // time this card's texts are drawn.
                grab();
                // The switch belongs to the class and affects every card in the process. It must
                // be back on before the loop below, and no fatal assertion may come between the
                // two calls, or later tests would run without plates.
                PlayerCardArt::setDrawsFromPlates(false);
                const QImage expected = grab();
                PlayerCardArt::setDrawsFromPlates(true);
                PlayerCardArt::forgetKeptPlates();
                // The first draw after forgetting makes the plate; the later ones copy it.
                for (int draw = 1; draw <= 4; ++draw) {
                    const QImage drawn = grab();
                    // The message is built only when the comparison fails, so the slow pixel by
                    // pixel scan costs nothing on a passing run.
                    EXPECT_EQ(drawn, expected) << "draw " << draw << ": " << artDifference(drawn, expected);
                }
            }
}

TEST_F(PlayerCardArtTest, MyCardInputsFollowTheTeamSettings) {
    CardView view;
    view.member = {"u1", "Ana Lima", 7, "SETTER"};
    view.card = artInputs().card;
    // Set before there is a Test Day to show that the count alone produces no footnote. It appears
    // as "1 Benchmark up" only once lastTestDay is filled.
    view.card.improvedCount = 1;
    view.benchmarks = artInputs().benchmarks;
    view.settings = Settings{"forest", false, std::nullopt};
    auto in = MyCardLens::cardInputs(view, "First Team", std::nullopt, std::nullopt);
    EXPECT_EQ(in.colourway, PlayerCardColourway::forestLime());
    EXPECT_FALSE(in.showsScores);
    EXPECT_FALSE(in.showsOverall);
    EXPECT_FALSE(in.compact);
    EXPECT_EQ(in.footnote, std::nullopt);
    // Read from the view itself and not from the inputs. While lastTestDay is empty it tells the
    // player when the card will fill in, and afterwards it explains the overall.
    EXPECT_EQ(MyCardLens::closingFootnote(view),
              "Your card fills in after your coach’s first Test Day. Only you and your coaches see it.");
    view.settings.colourway = "";
    // One field drives both footnotes: the card's own gains its date, and the closing one changes
    // its text.
    view.lastTestDay = TestDayDate{"td1", QDateTime(QDate(2026, 3, 12), QTime(10, 0)), QDateTime()};
    in = MyCardLens::cardInputs(view, "First Team", std::nullopt, std::nullopt);
    EXPECT_EQ(in.colourway, PlayerCardColourway::navyGold());
    EXPECT_EQ(in.footnote, "Test Day 12 Mar · 1 Benchmark up");
    EXPECT_TRUE(MyCardLens::closingFootnote(view).startsWith("Overall (OVR) averages"));
}
