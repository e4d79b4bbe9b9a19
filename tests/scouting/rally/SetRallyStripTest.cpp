/*
 * Checks how SetRallyStrip places rallies along a bar and which one a click chooses. The geometry
 * tests call the static functions with plain lists and widths, so they need no widget; the view
 * test sends real mouse clicks through the same choice to the callback.
 */
#include "support/ui/ViewFixture.h"

#include "scouting/rally/SetRallyStrip.h"

#include <QTest>

using namespace testsupport::ui;
using Rally = SetRallyStrip::Rally;

namespace {

// The first field is 1 for these rallies and key() joins the first two fields with a dot, so
// number 2 has the key 1.2 that the view test passes.
Rally setStripRally(qint64 number, std::optional<SetRallyStrip::Span> span, bool toCheck = false) {
    return Rally{1, number, span, toCheck};
}

TEST(SetRallyStripGeometry, SegmentsAsATable) {
    struct Case {
        const char* name;
        QList<Rally> rallies;
        double width;
        QList<QRectF> frames;
    };
    // An even slot is the width divided by the count, less 2, but at least 3: 300 / 3 gives 98,
    // and 12 / 4 would give 1 and becomes 3. Timed rallies are scaled to the span of the set: with
    // 0 to 10000 over 200, the span 0 to 4000 is 80 wide and 5000 starts at 100. A start at 10000
    // would land on 200 and is moved back to 197 to stay inside.
    const QList<Case> cases = {
        {"no times: even slots, 2 narrower",
         {setStripRally(1, {}), setStripRally(2, {}), setStripRally(3, {})}, 300,
         {{0, 0, 98, 14}, {100, 0, 98, 14}, {200, 0, 98, 14}}},
        {"all times equal: even slots",
         {setStripRally(1, {{5000, 5000}}), setStripRally(2, {{5000, 5000}})}, 200,
         {{0, 0, 98, 14}, {100, 0, 98, 14}}},
        {"single rally with a span fills the bar", {setStripRally(1, {{1000, 9000}})}, 240, {{0, 0, 240, 14}}},
        {"single rally with one time: one even slot", {setStripRally(1, {{1000, 1000}})}, 240, {{0, 0, 238, 14}}},
        {"timeline: start at the set end sits at W-3, 3 wide; zero span is 3 wide",
         {setStripRally(1, {{0, 4000}}), setStripRally(2, {{5000, 5000}}), setStripRally(3, {{10000, 10000}})}, 200,
         {{0, 0, 80, 14}, {100, 0, 3, 14}, {197, 0, 3, 14}}},
        {"a rally without times sits in its even slot among timed ones",
         {setStripRally(1, {{0, 1000}}), setStripRally(2, {}), setStripRally(3, {{3000, 4000}})}, 300,
         {{0, 0, 75, 14}, {100, 0, 98, 14}, {225, 0, 75, 14}}},
        {"tiny slots stay 3 wide",
         {setStripRally(1, {}), setStripRally(2, {}), setStripRally(3, {}), setStripRally(4, {})}, 12,
         {{0, 0, 3, 14}, {3, 0, 3, 14}, {6, 0, 3, 14}, {9, 0, 3, 14}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.rallies.size(); ++i) {
            // The whole list goes in for each index, because the count and the times of the other
            // rallies set the scale.
            const QRectF frame = SetRallyStrip::segmentFrame(c.rallies, i, c.width);
            EXPECT_NEAR(frame.x(), c.frames[i].x(), 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(frame.width(), c.frames[i].width(), 1e-9) << c.name << " #" << i;
            EXPECT_EQ(frame.y(), 0) << c.name;
            EXPECT_EQ(frame.height(), 14) << c.name;
        }
    }
}

TEST(SetRallyStripGeometry, SetSpanNeedsAStartBeforeItsEnd) {
    EXPECT_FALSE(SetRallyStrip::setSpan({}));
    // A single moment has no length to scale by, so it counts as no span, and the segments fall
    // back to even slots.
    EXPECT_FALSE(SetRallyStrip::setSpan({setStripRally(1, {}), setStripRally(2, {{7, 7}})}));
    // The span is the earliest start and the latest end, whatever the order of the list: 100 comes
    // from the third rally and 900 from the first. The rally without times is skipped.
    EXPECT_EQ(SetRallyStrip::setSpan({setStripRally(1, {{500, 900}}), setStripRally(2, {}),
                                      setStripRally(3, {{100, 300}})}),
              SetRallyStrip::Span(100, 900));
}

TEST(SetRallyStripGeometry, PickTakesTheNearestMiddleAndTheEarlierOnATie) {
    const QList<Rally> rallies = {setStripRally(1, {}), setStripRally(2, {})}; // middles 49 and 149 in 200
    EXPECT_EQ(SetRallyStrip::pick(rallies, 200, 0), 0);
    // 98 is 49 from the first middle and 51 from the second. Points in the gap between two
    // segments, 98 to 100 here, still pick a rally.
    EXPECT_EQ(SetRallyStrip::pick(rallies, 200, 98), 0);
    EXPECT_EQ(SetRallyStrip::pick(rallies, 200, 99), 0); // exactly between: the earlier
    EXPECT_EQ(SetRallyStrip::pick(rallies, 200, 100), 1);
    EXPECT_FALSE(SetRallyStrip::pick({}, 200, 50));
    EXPECT_EQ(Rally({2, 14, {}, false}).key(), "2.14");
}

class SetRallyStripViewTest : public ViewTest {};

TEST_F(SetRallyStripViewTest, AClickChoosesOnceAndNothingWithoutRallies) {
    QList<int> chosen;
    SetRallyStrip strip({setStripRally(1, {}), setStripRally(2, {}), setStripRally(3, {})}, "1.2",
                        [&](int index) { chosen.append(index); });
    strip.resize(300, 14);
    strip.show();
    // The middles are 49, 149 and 249, so 260 picks index 2.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(260, 7));
    EXPECT_EQ(chosen, QList<int>{2});
    EXPECT_EQ(strip.height(), 14);

    // The key 1.2 now matches no rally, and a click must not call back: the list keeps its single
    // entry.
    strip.setRallies({}, "1.2");
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(chosen, QList<int>{2});
}

} // namespace
