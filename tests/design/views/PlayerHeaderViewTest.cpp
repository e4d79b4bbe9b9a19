// Player header: which addresses load, the initials, the placeholder and photo heights,
// accessibility, and a portrait photo filling the banner.
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/views/PlayerHeaderView.h"
#include "design/views/ViewsFixture.h"
#include "support/ui/TextChecks.h"

#include <QTest>

namespace {

using testsupport::ui::waitFor;

// Checks a player header through two static helpers, which are called as plain functions, and
// through shown headers whose heights, rectangles, properties and grabbed pixels are read. A
// header starts as a blue placeholder with initials and changes to a photo only when a usable
// picture arrives, so the photo tests compare the state before and after loading. Pictures come
// from a server inside the test, and its loader is handed to the header. The text size is set on
// the shared BCEnvironment, and headers that are already showing follow it.
class PlayerHeaderViewTest : public viewstest::SmallViewTest {};

TEST_F(PlayerHeaderViewTest, OnlyWebAddressesWrittenInLowerCaseLoad) {
    struct Row {
        std::optional<QString> text;
        bool loads;
    };
    const Row rows[] = {{std::nullopt, false},
                        {QString(), false},
                        {"https://cdn.example.test/c.jpg", true},
                        {"http://127.0.0.1:8080/c.jpg", true},
                        {"HTTPS://cdn.example.test/c.jpg", false},
                        {"Https://cdn.example.test/c.jpg", false},
                        {"ftp://cdn.example.test/c.jpg", false},
                        {"file:///etc/passwd", false},
                        {"/api/mobile/covers/c.jpg", false},
                        {"covers/c.jpg", false}};
    for (const Row& row : rows)
        EXPECT_EQ(PlayerHeaderView::coverURL(row.text).has_value(), row.loads) << row.text.value_or("(none)").toStdString();
}

TEST_F(PlayerHeaderViewTest, InitialsOfTheFirstTwoWords) {
    // Words are split at runs of spaces, so the double space in "anna  maria" adds no empty word.
    // Letters are raised to capitals, a third word is ignored, and a blank name gives an empty
    // string instead of failing.
    const std::pair<QString, QString> rows[] = {
        {"Anna", "A"}, {"anna  maria", "AM"}, {"Anna Maria Schmidt", "AM"}, {"", ""}, {"   ", ""}, {" lea ko ", "LK"}};
    for (const auto& [name, initials] : rows)
        EXPECT_EQ(PlayerHeaderView::initials(name), initials) << name.toStdString();
}

TEST_F(PlayerHeaderViewTest, PlaceholderIsQuietAndSizedForTheTextSize) {
    // coverURL() refuses this ftp address, so the header keeps its placeholder for the whole test.
    PlayerHeaderView header("Anna Maria", QStringLiteral("ftp://cdn.example.test/c.jpg"));
    header.resize(600, 200);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    EXPECT_FALSE(header.showsPhoto());
    EXPECT_EQ(header.height(), 132);
    EXPECT_TRUE(header.property("bc.a11y.hidden").toBool());
    // 390 + 210 = 600, so the art ends exactly at the right edge of the resized header.
    EXPECT_EQ(header.courtRect(), QRectF(390, 0, 210, 130)) << "court art in the top-trailing corner";
    EXPECT_EQ(header.initialsRect().left(), 20);
    // 112 is the height of 132 less the same 20 that is kept on the left.
    EXPECT_EQ(header.initialsRect().bottom(), 112);
    // The placeholder fill is the brand blue.
    const QImage image = header.grab().toImage();
    // The point (300, 100) lies left of the court art, which starts at 390, so only the fill is
    // sampled. The mask drops the alpha byte that rgb() puts in front of the colour.
    EXPECT_EQ(image.pixelColor(300, 100).rgb() & 0xFFFFFF, 0x1857F5u);

    // The header is already on screen here. Its height is read straight after the change, with no
    // wait, so it has to resize within the call.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    EXPECT_EQ(header.height(), 90);
}

TEST_F(PlayerHeaderViewTest, TheInitialsShowWholeInTheLowerHeaderOfTheLargestTextSizes) {
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility2,
                            BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        // Each pass builds its header after setting the size, so this covers opening at a size,
        // where the test above covers a change while showing.
        PlayerHeaderView header("Anna Kovač", QStringLiteral("ftp://cdn.example.test/c.jpg"));
        header.resize(600, 200);
        header.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
        const QStringList cut = testsupport::ui::cutTexts(&header);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // An empty list of cut texts would also result if nothing were drawn. Requiring exactly
        // one drawn text rules that out.
        EXPECT_EQ(testsupport::ui::drawnTexts(&header).size(), 1);
        EXPECT_GE(header.initialsRect().top(), 20);
    }
}

TEST_F(PlayerHeaderViewTest, PortraitPhotoGrowsTheHeaderAndFillsIt) {
    // Declared before the header, so it is destroyed after it: the header is given a plain pointer
    // to this object's loader.
    viewstest::PictureServer pictures;
    ASSERT_NE(pictures.port, 0);
    // Red top and bottom bands, green middle: a fill crops the bands away.
    QImage portrait(100, 300, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    // Rows 0 to 99 and 200 to 299 stay red, rows 100 to 199 become green. Red has a green part of
    // 0, so the green value alone tells the bands apart.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            portrait.setPixelColor(x, y, QColor(0, 200, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so the green of 200 can be compared exactly after the round trip.
    portrait.save(&buffer, "PNG");
    pictures.serve("/portrait.png", bytes);

    PlayerHeaderView header("Anna", pictures.url("/portrait.png"), nullptr, pictures.loader.get());
    header.resize(500, 200);
    header.show();
    // Nothing since show() has waited for the download, so this reads the state before the photo.
    EXPECT_EQ(header.height(), 132) << "placeholder while loading";
    ASSERT_TRUE(waitFor([&] { return header.showsPhoto(); }));
    // At this height the centred crop of the 1500 pixel tall photo runs from 625 to 875, well
    // inside the green band from 500 to 1000.
    EXPECT_EQ(header.height(), 250);
    // The placeholder is hidden from accessibility because it is decoration. A photo is content,
    // so the flag must be cleared and a name given.
    EXPECT_FALSE(header.property("bc.a11y.hidden").toBool());
    EXPECT_EQ(header.accessibleName(), "Photo of Anna");
    const QImage image = header.grab().toImage();
    // 500 wide: the photo is scaled to 500 × 1500 and its middle third shows.
    EXPECT_EQ(image.pixelColor(2, 2).green(), 200) << "cropped at the top, never letterboxed";
    // With the opposite corner checked too, a photo merely fitted to the height, about 83 pixels
    // wide, could not pass.
    EXPECT_EQ(image.pixelColor(497, 247).green(), 200);
}

TEST_F(PlayerHeaderViewTest, FailedDownloadKeepsThePlaceholder) {
    viewstest::PictureServer pictures;
    // The server does answer, so the failure comes from the bytes and not from the connection.
    pictures.serve("/junk.png", QByteArray("not a picture"));
    PlayerHeaderView header("Anna", pictures.url("/junk.png"), nullptr, pictures.loader.get());
    header.show();
    // The test loads the same address itself to have a failure it can wait for. The settle() after
    // it lets pending events run, so that the checks do not simply read a header that is still
    // loading.
    EXPECT_THROW(testsupport::await(pictures.loader->load(QUrl(pictures.url("/junk.png")))), std::runtime_error);
    testsupport::ui::settle();
    EXPECT_FALSE(header.showsPhoto());
    EXPECT_EQ(header.height(), 132);
}

} // namespace
