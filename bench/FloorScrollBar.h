#pragma once
// A floor's vertical scroll bar: drawn by the style from the option a QScrollBar at rest
// gives it (enabled, active, nothing pressed), at `place` in the painter's coordinates.
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QStyleOptionSlider>

namespace benchfloor {

struct ScrollBarPlace {
    QRect rect;
    QPalette palette;
    int maximum = 0;
    int page = 0;
    int step = 1;
};

inline void paintVerticalScrollBar(QPainter& p, QStyle* style, const ScrollBarPlace& place, bool clip = false) {
    QStyleOptionSlider bar;
    bar.rect = QRect(QPoint(0, 0), place.rect.size());
    bar.palette = place.palette;
    bar.state = QStyle::State_Enabled | QStyle::State_Active;
    bar.orientation = Qt::Vertical;
    bar.minimum = 0;
    bar.maximum = place.maximum;
    bar.pageStep = place.page;
    bar.singleStep = place.step;
    bar.subControls = QStyle::SC_All;
    bar.activeSubControls = QStyle::SC_None;
    p.save();
    if (clip)
        p.setClipRect(place.rect);
    p.translate(place.rect.topLeft());
    style->drawComplexControl(QStyle::CC_ScrollBar, &bar, &p);
    p.restore();
}

} // namespace benchfloor
