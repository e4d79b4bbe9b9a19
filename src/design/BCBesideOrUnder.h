#pragma once
// A main part and a trailing control (a report's sentence and its save menu, a notice and its
// button, a result's title and its time): side by side while the main part keeps `leastBeside`
// (by default its least width) beside the control, else the control under it, so a narrow pane
// takes the row whole. Side by side, both stand at the top, or are centred on the row's height.
#include "design/BCArrangedLayout.h"

#include <functional>

class BCBesideOrUnder : public BCArrangedLayout {
public:
    BCBesideOrUnder(QWidget* main, QWidget* trailing, int spacing, std::function<int()> leastBeside = {},
                    bool centred = false);
    QSize minimumSize() const override;
    QSize sizeHint() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int horizontal() const;
    int vertical() const;

    int m_gap;
    std::function<int()> m_leastBeside;
    bool m_centred;
};
