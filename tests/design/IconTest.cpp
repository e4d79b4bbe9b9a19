/*
 * Checks the way from a symbol name to a glyph of the embedded icon font, and from there to drawn
 * pixels. The lookup tests compare the symbol table, the font's own names and the list of names
 * the screens use with one another; the drawing tests count inked pixels and read back a colour.
 * Asking for the glyph or pixmap of an unknown name adds it to a list BCIcon keeps between calls,
 * while isKnown leaves that list alone, so the fixture empties it after each test. The preferred
 * appearance is shared state too, and the test that switches it puts the old value back.
 */
#include "design/BCEnvironment.h"
#include "design/BCFonts.h"
#include "design/BCIcon.h"

#include <QImage>
#include <QRawFont>
#include <QSet>
#include <gtest/gtest.h>
#include <string>

namespace {

// Every symbol name the screens use.
const char* const kUsedNames =
    "align.horizontal.center archivebox arrow.clockwise arrow.counterclockwise arrow.down arrow.down.circle "
    "arrow.down.circle.fill arrow.down.doc arrow.down.right arrow.down.to.line arrow.left.and.right "
    "arrow.left.and.right.circle arrow.left.arrow.right arrow.right arrow.right.circle arrow.triangle.2.circlepath "
    "arrow.turn.down.right arrow.up arrow.up.arrow.down arrow.up.circle.fill arrow.up.forward "
    "arrow.up.forward.circle.fill arrow.up.right arrow.up.right.circle.dotted arrow.up.to.line arrow.uturn.backward "
    "arrow.uturn.forward backward.end backward.end.fill basket bell bell.badge bold bolt bookmark bookmark.fill "
    "books.vertical building.2 calendar calendar.badge.clock calendar.badge.plus car cart.fill chart.bar "
    "chart.bar.doc.horizontal chart.bar.fill chart.bar.xaxis.ascending chart.line.uptrend.xyaxis chart.xyaxis.line "
    "checklist checkmark checkmark.circle checkmark.circle.fill checkmark.icloud checkmark.seal.fill "
    "checkmark.shield chevron.compact.right chevron.down chevron.left chevron.right chevron.up chevron.up.2 "
    "chevron.up.chevron.down circle circle.dashed circle.dotted circle.fill circle.hexagongrid.fill clock "
    "clock.badge.exclamationmark clock.fill cone cone.fill cursorarrow distribute.horizontal.center doc.on.doc "
    "doc.text dot.radiowaves.left.and.right ellipsis ellipsis.circle ellipsis.circle.fill envelope envelope.fill "
    "equal eurosign.circle exclamationmark.circle exclamationmark.circle.fill exclamationmark.icloud "
    "exclamationmark.triangle exclamationmark.triangle.fill eye eye.slash figure.cooldown figure.core.training "
    "figure.jumprope figure.run figure.stand figure.strengthtraining.functional figure.volleyball film.stack flag "
    "flag.2.crossed flag.checkered flag.fill flame.fill folder forward.end forward.end.fill gearshape gift "
    "gift.fill globe gobackward gobackward.10 gobackward.3 goforward.10 hand.draw hand.point.up.left hand.raised "
    "hand.raised.fill hand.wave.fill hands.and.sparkles hands.clap hexagon.fill hourglass house house.fill "
    "icloud.and.arrow.down icloud.and.arrow.up icloud.slash info.circle info.circle.fill internaldrive ipad iphone "
    "iphone.radiowaves.left.and.right iphone.slash italic key.fill laptopcomputer laptopcomputer.and.iphone "
    "largecircle.fill.circle line.3.horizontal line.3.horizontal.decrease line.3.horizontal.decrease.circle link "
    "list.bullet list.bullet.clipboard list.bullet.rectangle list.number lock lock.fill lock.open lock.shield "
    "magnifyingglass mappin.and.ellipse medal.fill message mic mic.fill mic.slash minus minus.circle "
    "minus.circle.fill note.text number paperplane pause pause.circle pause.fill pencil pencil.circle pencil.tip "
    "person person.2 person.2.fill person.2.slash person.3 person.3.fill person.3.sequence person.badge.plus "
    "person.badge.shield.checkmark person.crop.circle person.crop.circle.badge.checkmark "
    "person.crop.circle.badge.exclamationmark person.crop.circle.badge.minus person.crop.circle.badge.questionmark "
    "person.crop.circle.badge.xmark person.crop.circle.dashed person.crop.rectangle person.fill "
    "person.fill.questionmark person.text.rectangle photo photo.on.rectangle pin pin.fill play.circle "
    "play.circle.fill play.fill play.rectangle play.rectangle.fill play.rectangle.on.rectangle plus "
    "plus.circle.fill plus.rectangle.on.rectangle plus.square.on.square plusminus "
    "point.topleft.down.to.point.bottomright.curvepath qrcode questionmark questionmark.bubble questionmark.circle "
    "questionmark.circle.fill rectangle.and.pencil.and.ellipsis rectangle.dashed rectangle.inset.filled "
    "rectangle.on.rectangle.angled rectangle.slash rectangle.split.3x1 rectangle.stack "
    "rectangle.stack.badge.person.crop rosette scope server.rack shield.lefthalf.filled sidebar.leading "
    "sidebar.right sidebar.trailing slider.horizontal.3 smartphone sparkles sportscourt sportscourt.fill "
    "square.and.arrow.down square.and.arrow.up square.grid.2x2 square.grid.3x3 square.stack.3d.up star "
    "star.bubble star.bubble.fill star.circle star.fill star.leadinghalf.filled stop.fill stopwatch tablecells tag "
    "target text.bubble text.insert textformat timeline.selection timer trash trophy trophy.fill underline video "
    "video.badge.plus video.badge.waveform video.fill video.slash volleyball volleyball.fill waveform "
    "wifi.exclamationmark wifi.slash xmark xmark.circle xmark.circle.fill xmark.octagon";

class IconTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so names recorded by one test cannot
    // upset the checks for an empty list in another.
    void TearDown() override { BCIcon::clearUnknownNames(); }
};

// Follows each row in two steps: its Material name must have a codepoint, and the font must have a
// glyph for that codepoint. The second step matters because a name can be listed with a codepoint
// the font does not draw.
TEST_F(IconTest, EveryTableRowMapsToAGlyphOfTheEmbeddedFont) {
    // Built from the embedded bytes themselves, so no installed copy or fallback font can stand in
    // for a glyph the file lacks.
    const QRawFont font(BCFonts::iconFontData(), 24);
    ASSERT_TRUE(font.isValid());
    const auto table = BCIcon::table();
    // With an empty table the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(table.isEmpty());
    QSet<QString> seen;
    for (const auto& row : table) {
        SCOPED_TRACE(row.sfName.toStdString());
        // Only an EXPECT, so a name listed twice is reported and the remaining rows are still
        // checked.
        EXPECT_FALSE(seen.contains(row.sfName)) << "listed twice";
        seen.insert(row.sfName);
        const char32_t main = BCIcon::materialCodepoint(row.material);
        // 0 is the answer for a name that is not found. It ends the test here, as asking the font
        // about character 0 would say nothing about the row.
        ASSERT_NE(main, 0u) << row.material.toStdString();
        EXPECT_TRUE(font.supportsCharacter(uint(main))) << row.material.toStdString();
        // An empty badge means the symbol is a single glyph; otherwise the second glyph has to
        // pass the same two checks as the main one.
        if (!row.badge.isEmpty()) {
            const char32_t badge = BCIcon::materialCodepoint(row.badge);
            ASSERT_NE(badge, 0u) << row.badge.toStdString();
            EXPECT_TRUE(font.supportsCharacter(uint(badge)));
        }
        EXPECT_TRUE(BCIcon::isKnown(row.sfName));
    }
    // The placeholder is drawn for names outside the table, so the loop does not cover it.
    EXPECT_TRUE(font.supportsCharacter(uint(BCIcon::placeholder())));
}

// Names are found in the font's list by name: the first and last names, a name that starts
// another, and names between, before or after the listed ones, or only a prefix of one.
TEST_F(IconTest, MaterialNamesFindTheirOwnCodepoint) {
    // The misses sit next to real names: "ad" is the start of "add", "add_" falls between "add"
    // and "add_alarm", "0" sorts before "10k" and "zzz" after "zoom_out_map". A search that took
    // the nearest entry or a matching prefix would give them a codepoint instead of 0. "Add" shows
    // that case counts.
    const struct {
        const char* name;
        char32_t codepoint;
    } cases[] = {
        {"10k", 0xe951},        {"add", 0xe145},         {"add_alarm", 0xe193}, {"calendar_today", 0xe935},
        {"help_outline", 0xe8fd}, {"zoom_out_map", 0xe56b}, {"", 0},              {"0", 0},
        {"ad", 0},              {"add_", 0},             {"zzz", 0},            {"Add", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BCIcon::materialCodepoint(QString::fromLatin1(c.name)), c.codepoint);
    }
}

TEST_F(IconTest, EveryUsedNameIsInTheTable) {
    QStringList missing;
    // The list is one long string joined from literals, so each literal but the last must end in a
    // space; without it two names would run together and be reported missing as one.
    for (const QString& name : QString::fromLatin1(kUsedNames).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!BCIcon::isKnown(name))
            missing.append(name);
    // Missing names are collected first, so one run shows them all.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(BCIcon::unknownNames().isEmpty()); // isKnown only asks
}

// Counts the pixels that are more than half opaque, leaving out the faint edges of antialiasing.
// The image is in device pixels, so a pixmap drawn at scale 2 has more of them to count. The
// sample is the last fully opaque pixel found, and it stays as the caller set it when there is
// none.
int inkPixels(const QPixmap& pm, QRgb* sample = nullptr) {
    const QImage img = pm.toImage();
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128) {
                ++count;
                // Only full alpha will do for the colour: a partly covered pixel may come back
                // slightly off after its premultiplied colour is divided out again.
                if (sample && qAlpha(img.pixel(x, y)) == 255)
                    *sample = img.pixel(x, y);
            }
    return count;
}

TEST_F(IconTest, KnownNamesDrawInTheirColourAndUnknownNamesAreRecorded) {
    QRgb sample = 0;
    EXPECT_GT(inkPixels(BCIcon::pixmap(QStringLiteral("checkmark.circle.fill"), 14, QColor(0x1857F5)), &sample), 20);
    // The mask drops the alpha byte, so an opaque 0xFF1857F5 compares as 0x1857F5.
    EXPECT_EQ(sample & 0xFFFFFF, 0x1857F5u);
    EXPECT_TRUE(BCIcon::unknownNames().isEmpty());
    // A badged symbol draws both glyphs.
    EXPECT_GT(inkPixels(BCIcon::pixmap(QStringLiteral("person.crop.circle.badge.xmark"), 14, Qt::black)), 20);

    // The lookup returns nothing for an unknown name, but it still records the name, as the list
    // below shows.
    EXPECT_FALSE(BCIcon::glyph(QStringLiteral("no.such.symbol")).has_value());
    const QPixmap placeholder = BCIcon::pixmap(QStringLiteral("another.missing"), 14, Qt::black);
    EXPECT_GT(inkPixels(placeholder), 10);
    // "another.missing" was asked for second and is listed first: the names are expected in
    // alphabetical order, not in the order they were asked for.
    EXPECT_EQ(BCIcon::unknownNames(), (QStringList{QStringLiteral("another.missing"), QStringLiteral("no.such.symbol")}));
    // The width comes from the box for the point size, not from the glyph's own shape; int() drops
    // any fraction of it.
    EXPECT_EQ(BCIcon::pixmap(QStringLiteral("xmark"), 14, Qt::black).width(), int(BCIcon::boxSize(14)));
}

// A token's icon is kept once drawn, and still takes the colour of the scheme in
// effect when it is painted.
TEST_F(IconTest, ATokenIconFollowsTheSchemeEveryTimeItIsDrawn) {
    const BCColor token = BCColor::paired(0x1857F5, 1, 0xF5A018, 1);
    // Made once, before any appearance is set, so the token's colour cannot be settled here and
    // has to be looked up at each drawing.
    const QIcon icon = BCIcon::icon(QStringLiteral("checkmark.circle.fill"), 14, token);
    const QString previous = BCEnvironment::instance().preferredAppearance();
    // Switches the appearance, then draws the same icon at the same size; only the scheme differs
    // between calls.
    const auto drawnIn = [&](const char* appearance) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        QRgb sample = 0;
        EXPECT_GT(inkPixels(icon.pixmap(QSize(20, 20)), &sample), 20) << appearance;
        return sample & 0xFFFFFF;
    };
    EXPECT_EQ(drawnIn("light"), 0x1857F5u);
    EXPECT_EQ(drawnIn("dark"), 0xF5A018u);
    // The second round asks for what was already drawn in each scheme. A pixmap kept by size alone
    // would answer 0xF5A018 here, left over from the dark drawing.
    EXPECT_EQ(drawnIn("light"), 0x1857F5u);
    EXPECT_EQ(drawnIn("dark"), 0xF5A018u);
    // The checks above are EXPECTs, which do not leave the test, so a wrong colour still lets this
    // line run.
    BCEnvironment::instance().setPreferredAppearance(previous);
}

// One icon asked for at one size, scale and colour after another gives each its own pixmap,
// whichever it gave last.
TEST_F(IconTest, AnIconAskedForAgainAtAnotherSizeOrScaleIsDrawnAtIt) {
    const QIcon icon = BCIcon::icon(QStringLiteral("checkmark.circle.fill"), 14, QColor(0x1857F5));
    struct Ask {
        QSize size;
        qreal scale;
    };
    // Each request differs from the one before in size or scale. The fourth repeats the first
    // after a 20x20 at scale 2, so a pixmap kept without its scale would come back too dense; the
    // last is not square, so width and height cannot be swapped unnoticed.
    for (const Ask& ask : {Ask{{20, 20}, 1}, Ask{{32, 32}, 1}, Ask{{20, 20}, 2}, Ask{{20, 20}, 1}, Ask{{12, 16}, 1}}) {
        const QPixmap drawn = icon.pixmap(ask.size, ask.scale);
        const std::string asked = std::to_string(ask.size.width()) + "x" + std::to_string(ask.size.height()) + " at " +
                                  std::to_string(ask.scale);
        if (ask.scale == 1) {
            EXPECT_EQ(drawn.size(), ask.size) << asked;
            EXPECT_EQ(drawn.devicePixelRatio(), 1.0) << asked;
        } else {
            // size() counts device pixels: a full 20x20 at scale 2 would be 40x40. Only a
            // difference from the size asked is required.
            EXPECT_NE(drawn.size(), ask.size) << asked; // drawn for the denser screen
        }
        // A blank pixmap of the right size would pass the size checks, so ink is asked for as
        // well.
        EXPECT_GT(inkPixels(drawn), 20) << asked;
    }
}

} // namespace
