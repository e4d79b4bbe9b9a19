#pragma once
// Plain text in a type token and a colour token. The colour resolves against the
// appearance each time it paints and the font follows the text size, so one label
// serves light, dark and every text size. Wraps by default: nothing is truncated.
#include "design/BrindleTokens.h"

#include <QLabel>
#include <functional>

class BCTextLabel : public QLabel {
    Q_OBJECT
public:
    using FontFunction = std::function<QFont()>;

    BCTextLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent = nullptr);

    void setColorToken(BCColor color);
    BCColor colorToken() const { return m_color; }
    void setFontFunction(FontFunction font);
    // Applied to the token's font each time it is rebuilt (weight, strike-out, tracking).
    void setFontAdjustment(std::function<void(QFont&)> adjust);
    // The colour the label paints with now.
    QColor resolvedColor() const;
    // Ask for the text's whole single-line width (the default; a stock wrapping QLabel asks
    // for a narrow block, which a layout with a horizontal alignment then gives it, with the
    // height of the full width: the text is clipped). The label still wraps when given less.
    void setPrefersNaturalWidth(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshFont();
    // Puts the token's colour for the scheme in effect into the palette; true when it changed.
    bool applyColor();

    FontFunction m_font;
    std::function<void(QFont&)> m_adjust;
    BCColor m_color;
    bool m_naturalWidth = true;
};
