#pragma once
// Symbols by their SF Symbols names, drawn from the embedded Material Icons font. One table
// (icons/symbols.tsv) maps each name to a glyph and an optional badge glyph. A name missing
// from the table draws a placeholder and is remembered, so view tests can fail on it.
#include "design/BrindleTokens.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;
class QRectF;

class BCIcon {
public:
    struct Glyph {
        char32_t main = 0;
        char32_t badge = 0; // 0 = none
        bool operator==(const Glyph&) const = default;
    };
    struct Row {
        QString sfName;
        QString material;
        QString badge;
    };

    // The glyph of a name, or nothing when the table lacks it (recorded in unknownNames()).
    static std::optional<Glyph> glyph(const QString& sfName);
    static bool isKnown(const QString& sfName);

    // Draws the symbol centred in `rect`, sized to match text of `pixelSize`.
    static void paint(QPainter& painter, const QRectF& rect, const QString& sfName, const QColor& color,
                      double pixelSize);
    // The symbol as a square pixmap (side = the symbol's box for text of `pixelSize`).
    static QPixmap pixmap(const QString& sfName, double pixelSize, const QColor& color, qreal devicePixelRatio = 1);
    // The symbol for a control, sized for text of `pixelSize` at the normal text size: it
    // grows with the environment's text size, as the style's icon sizes do, and fits into
    // less room where a control gives it less.
    static QIcon icon(const QString& sfName, double pixelSize, const QColor& color);
    // The same in a colour token resolved each time it is drawn, so a control made in one
    // appearance draws it right in the other.
    static QIcon icon(const QString& sfName, double pixelSize, BCColor color);
    // The side of the square a symbol takes beside text of `pixelSize`.
    static double boxSize(double pixelSize);

    static QList<Row> table();
    // Every Material Icons name the font provides, with its codepoint; 0 when absent.
    static char32_t materialCodepoint(const QString& materialName);
    static char32_t placeholder();

    static QStringList unknownNames();
    static void clearUnknownNames();
};
