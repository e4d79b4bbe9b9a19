/*
 * Paints a check box and its texts itself and lays them out for a given width. BCCheckMark draws
 * the mark alone from a plain State. In BCCheckBox, parts() is the one place that computes
 * positions: heightForWidth() takes the height from it, and boxRect(), titleRect() and
 * detailRect() take the rectangles, which paintEvent() then draws in. Fonts and colours are looked
 * up at each use, so a change of text size or scheme needs only a new layout or a repaint.
 */
#include "design/BCCheckBox.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

namespace DC = BC::Desktop::Colors;

namespace BCCheckMark {

double side() { return std::round(BC::scaled(16)); }

void paint(QPainter& painter, const QRectF& rect, const State& state, BCColorScheme scheme) {
    // One pixel less than the shorter side, so a 16 by 16 rect gives a 15 by 15 box. The corner
    // radius shrinks with it and is the full badge radius at a side of 18.
    const double s = std::min(rect.width(), rect.height()) - 1;
    const QRectF box(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
    const double radius = BC::Radius::badge * s / 18;
    const QPainterPath shape = BC::roundedRect(box, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied with the opacity already set, so a mark within a faded drawing comes out fainter
    // still; restore() undoes it.
    if (!state.enabled)
        painter.setOpacity(painter.opacity() * 0.45);
    if (state.on || state.partial) {
        painter.fillPath(shape, DC::tint.resolve(scheme));
        if (state.pressed)
            painter.fillPath(shape, BC::hex(0x000000, 0.14));
        // At a side of 15 the stroke is 1.8 wide; below 12.5 the floor of 1.5 takes over.
        painter.setPen(QPen(DC::onTint.resolve(scheme), std::max(1.5, s * 0.12), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Maps fractions of the box to points, so the check and the dash keep their shape at any
        // size.
        const auto at = [&](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
        if (state.partial && !state.on)
            painter.drawLine(at(0.28, 0.5), at(0.72, 0.5));
        else
            painter.drawPolyline(QList<QPointF>{at(0.27, 0.52), at(0.43, 0.68), at(0.74, 0.34)});
    } else {
        painter.fillPath(shape, DC::field.resolve(scheme));
        if (state.pressed)
            painter.fillPath(shape, DC::hover.resolve(scheme));
        BC::strokeInside(painter, box, radius, state.hover && state.enabled ? DC::tint.resolve(scheme)
                                                                           : DC::textTertiary.resolve(scheme));
    }
    painter.restore();
}

} // namespace BCCheckMark

namespace {
constexpr int kCheckBoxGap = 8;        // between the box and the texts
constexpr int kCheckDetailGap = 2;  // between the title and the detail
} // namespace

struct BCCheckBox::Parts {
    QRectF box;
    QRect title;
    QRect detail;
    int height = 0;
};

QFont BCCheckBox::titleFont() { return BC::Typography::body(); }
QFont BCCheckBox::detailFont() { return BC::Typography::footnote(); }

BCCheckBox::BCCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Makes Qt repaint when the pointer enters or leaves, which paintEvent() relies on as it reads
    // underMouse().
    setAttribute(Qt::WA_Hover);
    BCKit::onTypeSizeChanged(this, [this] { updateGeometry(); update(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] { update(); });
}

void BCCheckBox::setDetail(const QString& detail) {
    if (detail == m_detail)
        return;
    m_detail = detail;
    setAccessibleDescription(detail);
    updateGeometry();
    update();
}

void BCCheckBox::setBoxAtTrailingEdge(bool trailing) {
    if (trailing == m_trailing)
        return;
    m_trailing = trailing;
    updateGeometry();
    update();
}

void BCCheckBox::setOneLine(bool oneLine) {
    if (oneLine == m_oneLine)
        return;
    m_oneLine = oneLine;
    QSizePolicy policy = sizePolicy();
    // Kept in step with hasHeightForWidth(), which also answers from m_oneLine.
    policy.setHeightForWidth(!oneLine);
    policy.setVerticalPolicy(oneLine ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

// Positions are for left to right; placedCheckPart() mirrors them. At a width of 200 with a box of
// 16, the room for texts is 200 - 16 - 8 = 176; the texts start at 24 beside a leading box, or at
// 0 with the box at 184 when it trails. An empty text gets neither height, gap nor rectangle.
BCCheckBox::Parts BCCheckBox::parts(int width) const {
    const int dpi = logicalDpiY();
    const double s = BCCheckMark::side();
    const int room = std::max(1, width - int(s) - kCheckBoxGap);
    // One line: measured whole, however narrow the control is held.
    const int measured = m_oneLine ? 1 << 20 : room;
    const int textLeft = m_trailing ? 0 : int(s) + kCheckBoxGap;
    const BCTextLabel::Drawn title(text(), titleFont(), dpi);
    const BCTextLabel::Drawn detail(m_detail, detailFont(), dpi);
    const int titleHeight = text().isEmpty() ? 0 : title.heightForWidth(measured);
    const int detailHeight = m_detail.isEmpty() ? 0 : detail.heightForWidth(measured);
    const int textsHeight = titleHeight + detailHeight + (titleHeight > 0 && detailHeight > 0 ? kCheckDetailGap : 0);
    int boxTop = 0;
    int textTop = 0;
    if (m_trailing) {
        // Box and texts centred on each other down the row.
        boxTop = std::max(0, (textsHeight - int(s)) / 2);
        // At least one of the two offsets is zero: texts 40 high beside a box of 16 put the box at
        // 12, while texts 10 high stand at 3 beside a box at 0.
        textTop = std::max(0, (int(s) - textsHeight) / 2);
    } else {
        // The box stands on the title's first line; with no title, on the detail's.
        const int line = QFontMetrics(text().isEmpty() && !m_detail.isEmpty() ? detailFont() : titleFont()).height();
        // A line of 20 puts a box of 16 at 2; a line of 12 leaves the box at 0 and moves the texts
        // down to 2.
        boxTop = std::max(0, (line - int(s)) / 2);
        textTop = std::max(0, (int(s) - line) / 2);
    }
    Parts parts;
    parts.box = QRectF(m_trailing ? std::max(0, width - int(s)) : 0, boxTop, s, s);
    int y = textTop;
    if (titleHeight > 0) {
        parts.title = QRect(textLeft, y, room, titleHeight);
        y += titleHeight;
    }
    if (detailHeight > 0) {
        if (titleHeight > 0)
            y += kCheckDetailGap;
        parts.detail = QRect(textLeft, y, room, detailHeight);
        y += detailHeight;
    }
    // Whichever reaches lower decides, so short texts never clip the box.
    parts.height = std::max(boxTop + int(s), y);
    return parts;
}

int BCCheckBox::widthFor(bool least) const {
    // The box, and beside it the wider of the texts, whole (or down to its longest word).
    const int dpi = logicalDpiY();
    int texts = 0;
    for (const auto& [part, font] : {std::pair{text(), titleFont()}, std::pair{m_detail, detailFont()}}) {
        if (part.isEmpty())
            continue;
        const BCTextLabel::Drawn drawn(part, font, dpi);
        texts = std::max(texts, least ? drawn.minimumSizeHint().width() : drawn.sizeHint().width());
    }
    // Without texts the gap goes too, leaving the control as wide as its box.
    return int(BCCheckMark::side()) + (texts > 0 ? kCheckBoxGap + texts : 0);
}

QSize BCCheckBox::sizeHint() const {
    const int width = widthFor(false);
    return QSize(width, heightForWidth(width));
}

QSize BCCheckBox::minimumSizeHint() const {
    if (m_oneLine)
        return sizeHint();
    // The narrowest width is paired with the height at the preferred width: the texts wrapped at
    // their narrowest would force a tall minimum, and heightForWidth() reports the need at a given
    // width.
    return QSize(widthFor(true), heightForWidth(widthFor(false)));
}

int BCCheckBox::heightForWidth(int width) const { return parts(width).height; }

namespace {
// The parts laid out for the control's width, centred down its height when it is taller.
QRect placedCheckPart(const QWidget* w, QRect part, int offset) {
    // visualRect() mirrors the part within the control for right-to-left layouts.
    return QStyle::visualRect(w->layoutDirection(), w->rect(), part.translated(0, offset));
}
} // namespace

QRectF BCCheckBox::boxRect() const {
    const Parts p = parts(width());
    const int offset = std::max(0, (height() - p.height) / 2);
    return QRectF(placedCheckPart(this, p.box.toAlignedRect(), offset));
}

QRect BCCheckBox::titleRect() const {
    const Parts p = parts(width());
    return p.title.isEmpty() ? QRect() : placedCheckPart(this, p.title, std::max(0, (height() - p.height) / 2));
}

QRect BCCheckBox::detailRect() const {
    const Parts p = parts(width());
    return p.detail.isEmpty() ? QRect() : placedCheckPart(this, p.detail, std::max(0, (height() - p.height) / 2));
}

bool BCCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void BCCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    BCCheckMark::State state;
    state.on = checkState() == Qt::Checked;
    state.partial = checkState() == Qt::PartiallyChecked;
    state.hover = underMouse();
    state.pressed = isDown();
    state.enabled = isEnabled();
    BCCheckMark::paint(painter, boxRect(), state, scheme);
    // BCCheckMark::paint() restored the painter, so the fading has to be set again for the texts.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const int dpi = logicalDpiY();
    if (const QRect r = titleRect(); !r.isEmpty())
        BCTextLabel::Drawn(text(), titleFont(), dpi).paint(painter, r, BC::Colors::ink.resolve(scheme));
    if (const QRect r = detailRect(); !r.isEmpty())
        BCTextLabel::Drawn(m_detail, detailFont(), dpi).paint(painter, r, BC::Colors::muted.resolve(scheme));
}
