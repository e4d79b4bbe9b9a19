// A kept line draws what QPainter::drawText draws, for each alignment the grids use, clipped
// or not, at one and two device pixels to a point, and again from the kept layout.
#include "design/BCTextLines.h"

#include "design/BrindleTokens.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage textLinesImage(const QFont& font, const QRectF& rect, Qt::Alignment flags, const QString& text, double dpr,
                      Qt::LayoutDirection direction, BCTextLines* lines) {
    QImage image(QSize(96, 48) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setLayoutDirection(direction);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    if (lines)
        lines->draw(p, rect, flags, text);
    else
        p.drawText(rect, int(flags), text);
    return image;
}

} // namespace

TEST(TextLinesTest, AKeptLineDrawsWhatDrawTextDraws) {
    const QFont regular = BC::systemFont(12, QFont::Normal);
    const QFont bold = BC::systemFont(15, QFont::Bold);
    struct Case {
        QString text;
        QRectF rect;
        Qt::Alignment flags;
    };
    const QList<Case> cases{
        {"Hall 2 · 18:30", QRectF(4.5, 3.25, 80, 20), Qt::AlignLeft | Qt::AlignTop},
        {"Hall 2 · 18:30", QRectF(4.5, 3.25, 80, 20), Qt::AlignLeft | Qt::AlignVCenter},
        {"Hall 2 · 18:30", QRectF(4.5, 3.25, 80, 30), Qt::AlignLeft | Qt::AlignBottom},
        {"Hall 2 · 18:30", QRectF(2, 2, 30, 12), Qt::AlignLeft | Qt::AlignVCenter}, // cut at both sides
        {"18:30", QRectF(4.5, 3.25, 80, 20), Qt::AlignRight | Qt::AlignVCenter},
        {"Hall 2 · 18:30", QRectF(3.5, 2.5, 40, 20), Qt::AlignRight | Qt::AlignTop}, // cut at the left
        {"3:1", QRectF(10.3, 5.7, 40, 20), Qt::AlignCenter},
        {"25:23 25:19", QRectF(20.25, 8.5, 12, 13), Qt::AlignCenter}, // narrower than the text
        {QString::fromUtf8("Åsa Ørn"), QRectF(0.5, 0.5, 90, 9), Qt::AlignLeft | Qt::AlignVCenter},
        {QString::fromUtf8("١٢ مارس"), QRectF(6.5, 8.5, 50, 16), Qt::AlignCenter},
        {"two\nlines", QRectF(5, 2, 60, 36), Qt::AlignCenter}, // drawn as drawText draws it
        {"", QRectF(5, 5, 20, 10), Qt::AlignCenter},
    };
    BCTextLines lines;
    for (const QFont& font : {regular, bold})
        for (double dpr : {1.0, 2.0})
            for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
                for (const Case& c : cases) {
                    SCOPED_TRACE(c.text.toStdString() + " flags " + std::to_string(int(c.flags)) + " at " +
                                 std::to_string(dpr) + (direction == Qt::RightToLeft ? " right to left" : ""));
                    const QImage expected = textLinesImage(font, c.rect, c.flags, c.text, dpr, direction, nullptr);
                    EXPECT_EQ(textLinesImage(font, c.rect, c.flags, c.text, dpr, direction, &lines), expected);
                    EXPECT_EQ(textLinesImage(font, c.rect, c.flags, c.text, dpr, direction, &lines), expected);
                }
}
