#pragma once
// One SF Symbols name drawn in a colour token beside text of a type token. Decorative:
// hidden from accessibility.
#include "design/BrindleTokens.h"

#include <QWidget>
#include <functional>

class BCSymbolLabel : public QWidget {
    Q_OBJECT
public:
    using FontFunction = std::function<QFont()>;

    BCSymbolLabel(const QString& symbol, FontFunction font, BCColor color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    BCColor colorToken() const { return m_color; }
    void setColorToken(BCColor color);
    // Scale of the glyph against the font's pixel size (small image scale < 1).
    void setScale(double scale);
    double pixelSize() const;
    // The least room the symbol takes, given at the normal text size (a column of symbols
    // beside rows keeps one width): it grows with the text size, and the symbol's own box
    // is never cut. Use it in place of a fixed size, which would keep while the text grows.
    void setSlot(QSizeF atNormalSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    FontFunction m_font;
    BCColor m_color;
    double m_scale = 1;
    QSizeF m_slot;
};
