// A kept line draws what QPainter::drawText draws, for each alignment the grids use, clipped
// or not, at one and two device pixels to a point, and again from the kept layout, also after
// a view measured it there.
#include "design/BCTextLines.h"

#include "design/BrindleTokens.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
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

// A view measures a line on the layout it draws from: broken at narrower widths, then laid out
// again at its one line, the kept layout still draws what drawText draws. Left broken, it draws
// otherwise, so the layout measured is the one draw() takes.
TEST(TextLinesTest, ALineMeasuredOnItsKeptLayoutDrawsAsBefore) {
    const QList<QString> texts{"Player 12", "Team member", QString::fromUtf8("Åsa Ørn Lindqvist")};
    const QRectF rect(4.5, 3.25, 88, 20);
    const Qt::Alignment flags = Qt::AlignLeft | Qt::AlignVCenter;
    for (const QFont& font : {BC::systemFont(12, QFont::Normal), BC::systemFont(15, QFont::Bold)})
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            const QImage expected = textLinesImage(font, rect, flags, text, 1, Qt::LeftToRight, nullptr);
            QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&device);
            painter.setFont(font);
            BCTextLines lines;
            QTextLine line = lines.kept(text, painter.font(), device.logicalDpiY(), Qt::LeftToRight).lineAt(0);
            const double natural = line.naturalTextWidth();
            line.setLineWidth(0);
            line.setLineWidth(natural / 2);
            ASSERT_LT(line.textLength(), text.size());
            EXPECT_NE(textLinesImage(font, rect, flags, text, 1, Qt::LeftToRight, &lines), expected);
            line.setLineWidth(0);
            line.setLineWidth(0x01000000);
            EXPECT_EQ(line.textLength(), text.size());
            EXPECT_EQ(textLinesImage(font, rect, flags, text, 1, Qt::LeftToRight, &lines), expected);
        }
}
