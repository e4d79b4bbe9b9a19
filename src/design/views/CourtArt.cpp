#include "design/views/CourtArt.h"

namespace CourtArt {

QPainterPath path(const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    const auto at = [&rect](double x, double y) { return QPointF(rect.left() + x, rect.top() + y); };
    QPainterPath p;
    // Floor: its far edge is the net's lower edge, drawn with the net.
    p.moveTo(at(0.8 * w, 0.25 * h));
    p.lineTo(at(w, h));
    p.lineTo(at(0, h));
    p.lineTo(at(0.2 * w, 0.25 * h));
    // Attack line: its ends lie on the floor's side lines.
    p.moveTo(at(0.16 * w, 0.4 * h));
    p.lineTo(at(0.84 * w, 0.4 * h));
    // Net.
    p.addRect(QRectF(at(0.2 * w, 0), QSizeF(0.6 * w, 0.25 * h)));
    // Mesh: vertical strands of a fixed length, two horizontal strands.
    constexpr double meshLength = 16;
    for (int i = 1; i <= 15; ++i) {
        const double x = 0.2 * w + 0.6 * w * i / 16.0;
        p.moveTo(at(x, 0));
        p.lineTo(at(x, meshLength));
    }
    for (double y : {0.0625 * h, 0.125 * h}) {
        p.moveTo(at(0.2 * w, y));
        p.lineTo(at(0.8 * w, y));
    }
    return p;
}

} // namespace CourtArt
