#pragma once
// Lays its items out as words of a sentence: left to right at their ideal size, breaking
// onto a new line where the width runs out. An item wider than a whole line is offered the
// line (down to its own minimum: a wrapping text then takes its height for that width, a
// word that elides elides). Items of a line are centred on the line's height. Its minimum height is that of the lines at the width it
// was last given, so that a layout without height-for-width (a splitter, a scroll area)
// leaves room for every line.
#include "design/BCArrangedLayout.h"

class BCWordFlow : public BCBarLayout {
public:
    explicit BCWordFlow(double spacing, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize minimumSize() const override;
    // Each line at the trailing end of the width (a toolbar's controls), not at its start.
    void setTrailing(bool on) { m_trailing = on; invalidate(); }
    // The spacing grows with the text size from the one given at the normal size, up to twice
    // it, as the items do (a toolbar's buttons, which a fixed gap leaves nearly touching at the
    // largest text).
    void setSpacingGrowsWithText(bool on);
    // The room between two lines where it is not the items' gap (-1: the gap).
    void setLineGap(int gap) {
        m_lineGap = gap;
        invalidate();
    }

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    // The size `item` takes on a line `width` wide.
    static QSize offered(const QLayoutItem* item, int width);

    void followTextSize();

    bool m_trailing = false;
    int m_normalGap = 0;
    bool m_growsWithText = false;
    int m_lineGap = -1;
};
