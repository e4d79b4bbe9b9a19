// The court drawing: its pieces in a 210 × 130 rectangle, how they scale, and a
// degenerate rectangle.
#include "design/views/CourtArt.h"

#include <gtest/gtest.h>

namespace {

QList<QPointF> courtArtPoints(const QPainterPath& path, int from, int count) {
    QList<QPointF> points;
    for (int i = from; i < from + count; ++i)
        points.append(QPointF(path.elementAt(i).x, path.elementAt(i).y));
    return points;
}

TEST(CourtArtTest, PiecesInThePlayerHeaderFrame) {
    const QPainterPath path = CourtArt::path(QRectF(0, 0, 210, 130));
    ASSERT_EQ(path.elementCount(), 4 + 2 + 5 + 30 + 4);
    // Floor: from the far right corner down, across the baseline and up to the far left.
    EXPECT_EQ(courtArtPoints(path, 0, 4),
              (QList<QPointF>{{168, 32.5}, {210, 130}, {0, 130}, {42, 32.5}}));
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    // Attack line, its ends on the side lines.
    EXPECT_EQ(courtArtPoints(path, 4, 2), (QList<QPointF>{{33.6, 52}, {176.4, 52}}));
    EXPECT_TRUE(path.elementAt(4).isMoveTo());
    // Net: 126 × 32.5 from (42, 0).
    const QList<QPointF> net = courtArtPoints(path, 6, 5);
    EXPECT_EQ(net.at(0), QPointF(42, 0));
    EXPECT_EQ(net.at(2), QPointF(168, 32.5));
    // Vertical strands 7.875 apart, 16 long.
    for (int i = 0; i < 15; ++i) {
        const QList<QPointF> strand = courtArtPoints(path, 11 + 2 * i, 2);
        EXPECT_DOUBLE_EQ(strand.at(0).x(), 42 + 7.875 * (i + 1));
        EXPECT_EQ(strand.at(0).y(), 0);
        EXPECT_EQ(strand.at(1).y(), 16);
    }
    // Horizontal strands at a quarter and a half of the net's height.
    EXPECT_EQ(courtArtPoints(path, 41, 4), (QList<QPointF>{{42, 8.125}, {168, 8.125}, {42, 16.25}, {168, 16.25}}));
}

TEST(CourtArtTest, TwiceAsHighScalesAllButTheStrandLength) {
    const QPainterPath path = CourtArt::path(QRectF(0, 0, 210, 260));
    EXPECT_EQ(QPointF(path.elementAt(0).x, path.elementAt(0).y), QPointF(168, 65));
    EXPECT_EQ(path.elementAt(4).y, 104);
    EXPECT_EQ(path.elementAt(8).y, 65);
    EXPECT_EQ(path.elementAt(12).y, 16) << "strands keep their fixed length";
    EXPECT_EQ(path.elementAt(41).y, 16.25);
    EXPECT_EQ(path.elementAt(43).y, 32.5);
}

TEST(CourtArtTest, OffsetAndDegenerateRectangles) {
    const QPainterPath moved = CourtArt::path(QRectF(10, 20, 210, 130));
    EXPECT_EQ(QPointF(moved.elementAt(1).x, moved.elementAt(1).y), QPointF(220, 150));
    const QPainterPath flat = CourtArt::path(QRectF(0, 0, 0, 0));
    EXPECT_TRUE(flat.boundingRect().width() == 0);
    EXPECT_EQ(CourtArt::path(QRectF(0, 0, 100, 0)).boundingRect().height(), 16);
}

} // namespace
