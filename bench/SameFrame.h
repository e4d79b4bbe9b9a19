#pragma once
// A floor bounds a view only when it draws what the view draws: each benchmark renders one
// frame of its view and one of its floor and compares them here, pixel by pixel. A pixel
// differs when any channel is more than `tolerance` apart (8 of 255: a part drawn once into a
// kept layer and then copied rounds its blend a step or two from one drawn in place; a faint
// shadow or a missing mark is more); the share of differing pixels is printed, and a share
// above the bound makes the benchmark fail (the ctest smoke run included), so a floor that
// leaves out a picture, a mark or a colour is seen at once.
// BC_BENCH_FRAME_TOLERANCE=<0…255> sets another tolerance (0: every bit counts).
// With BC_BENCH_FRAMES=<folder> in the environment both frames and a map of the
// differences (red where they differ) are written there as PNG files.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sameframe {

struct Difference {
    qint64 differing = 0;
    qint64 pixels = 0;
    bool sizesDiffer = false;
    double share() const { return pixels ? double(differing) / double(pixels) : 1.0; }
};

inline Difference compare(const QImage& viewFrame, const QImage& floorFrame, int tolerance = 8) {
    Difference d;
    const QImage a = viewFrame.convertToFormat(QImage::Format_ARGB32);
    const QImage b = floorFrame.convertToFormat(QImage::Format_ARGB32);
    d.sizesDiffer = a.size() != b.size();
    const int width = std::max(a.width(), b.width());
    const int height = std::max(a.height(), b.height());
    d.pixels = qint64(width) * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x >= a.width() || y >= a.height() || x >= b.width() || y >= b.height()) {
                ++d.differing;
                continue;
            }
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > tolerance)
                ++d.differing;
        }
    return d;
}

inline void writeFrames(const char* name, const QImage& viewFrame, const QImage& floorFrame, int tolerance) {
    const QByteArray folder = qgetenv("BC_BENCH_FRAMES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString stem = QString::fromLocal8Bit(folder) + u'/' + QString::fromUtf8(name);
    viewFrame.save(stem + QStringLiteral("-view.png"));
    floorFrame.save(stem + QStringLiteral("-floor.png"));
    const QImage a = viewFrame.convertToFormat(QImage::Format_ARGB32);
    const QImage b = floorFrame.convertToFormat(QImage::Format_ARGB32);
    QImage map(std::max(a.width(), b.width()), std::max(a.height(), b.height()), QImage::Format_ARGB32);
    map.fill(Qt::white);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            const bool inBoth = x < a.width() && y < a.height() && x < b.width() && y < b.height();
            bool differs = !inBoth;
            if (inBoth) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                differs = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) > tolerance;
            }
            map.setPixel(x, y, differs ? qRgb(230, 0, 0) : qRgb(235, 235, 235));
        }
    map.save(stem + QStringLiteral("-differences.png"));
    // The first differing stretch at full size, the view's above the floor's.
    QRect first;
    for (int y = 0; y < map.height() && first.isNull(); ++y)
        for (int x = 0; x < map.width() && first.isNull(); ++x)
            if (map.pixel(x, y) == qRgb(230, 0, 0))
                first = QRect(std::max(0, x - 150), std::max(0, y - 40), 300, 120);
    if (!first.isNull()) {
        QImage both(first.width(), 2 * first.height() + 4, QImage::Format_ARGB32);
        both.fill(Qt::red);
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                const QPoint at = first.topLeft() + QPoint(x, y);
                if (a.rect().contains(at))
                    both.setPixel(x, y, a.pixel(at));
                if (b.rect().contains(at))
                    both.setPixel(x, y + first.height() + 4, b.pixel(at));
            }
        both.save(stem + QStringLiteral("-first-difference.png"));
    }
}

// Compares, prints "<name>: view and floor differ in N of M pixels (S %, bound B %)" and
// returns whether the share is within `bound` (a fraction) and the frames have one size.
inline bool check(const char* name, const QImage& viewFrame, const QImage& floorFrame, double bound = 0.01,
                  int tolerance = 8) {
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("BC_BENCH_FRAME_TOLERANCE", &given);
    if (given)
        tolerance = asked;
    const Difference d = compare(viewFrame, floorFrame, tolerance);
    writeFrames(name, viewFrame, floorFrame, tolerance);
    const bool same = !d.sizesDiffer && d.share() <= bound;
    std::printf("%s: view and floor differ in %lld of %lld pixels (%.2f %%, bound %.2f %%, by more than %d in a "
                "channel)%s%s\n",
                name, static_cast<long long>(d.differing), static_cast<long long>(d.pixels), 100 * d.share(),
                100 * bound, tolerance,
                d.sizesDiffer ? ", frames of different sizes" : "", same ? "" : " - the floor does not draw the view");
    std::fflush(stdout);
    return same;
}

} // namespace sameframe
