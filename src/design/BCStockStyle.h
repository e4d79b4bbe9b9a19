#pragma once
// The style of every stock Qt control: Fusion underneath, drawn in the design system's terms
// (rounded bodies, the desktop colours of the widget's appearance, hover and pressed states,
// one menu indicator, quiet headers, scroll bars and splitters), with the keyboard focus ring
// outside the focused control the way the designed controls draw it.
//
// A widget that draws its own ring outside itself (a BCShadowSource) or sets the dynamic
// property "bc.focusRing" to false gets none from the style; one that sets it to true gets
// the ring whatever it is (a scrolling control that takes keys). A scroll area takes no Tab
// unless it sets it to true. A tool button's menu indicator
// is "chevron.down", or the symbol named by its "bc.menuIndicator" property. A combo box
// narrower than its current text elides it.
#include <QPointer>
#include <QProxyStyle>

class QComboBox;
class QFocusFrame;

class BCStockStyle : public QProxyStyle {
public:
    // Takes ownership of `base` (Fusion).
    explicit BCStockStyle(QStyle* base);

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;

    // The control whose focus the style rings for `focused` (itself, or the spin box or combo
    // box whose editor it is); null when the style draws no ring for it.
    static QWidget* ringedControl(QWidget* focused);

    // Whether a combo box that is not editable shows its whole current text.
    static bool comboTextFits(const QComboBox* combo);

private:
    void followFocus(QWidget* now);

    QPointer<QFocusFrame> m_ring;
};
