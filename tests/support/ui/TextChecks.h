#pragma once
// Checks of text as people see it: the contrast of what a widget paints against the
// background it is painted on (sampled from a grab), and whether a label's text fits.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QLabel;
class QRectF;
class QString;
class QWidget;

namespace testsupport::ui {

// WCAG relative luminance of an opaque colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor& c);
// The same for a pixel (its alpha left out).
double relativeLuminance(QRgb rgb);

// WCAG contrast ratio of two opaque colours.
double contrastRatio(const QColor& a, const QColor& b);
double contrastRatio(QRgb a, QRgb b);

// The most common colour of `area` in `image`: the background text is painted on.
QColor backgroundOf(const QImage& image, const QRect& area);

// The best contrast any pixel of `area` reaches against the area's background: text drawn
// there reads when this is at least 4.5 (3 for large text).
double textContrast(const QImage& image, const QRect& area);

// The same for `widget` as its window shows it (grabbed from the window, so the ancestors'
// painted backgrounds are under it), `inset` pixels in from its edges (past rounded corners).
double textContrast(QWidget* widget, int inset = 0);
// The same for `area` of `widget` (in its coordinates).
double textContrast(QWidget* widget, const QRect& area);

// True when the label shows its whole text in its rect: the text fits (a wrapping label is
// as tall as its own height for its width, and a stock one's widest word fits the line), or
// the label elides by design and carries the whole text as its tool tip.
bool labelTextFits(const QLabel* label);

// True when `text`, drawn in `area` with these alignment `flags` and `font` the way a widget
// paints it, keeps every line whole: drawn held to the area it looks the same as drawn free of
// it, so no line loses its descenders at the bottom ("No cards yet" read "vet") or its ends
// at the sides.
bool drawnTextFits(const QFont& font, const QString& text, const QRectF& area, int flags);

// One run of text as a widget's own painting draws it, in the widget's coordinates.
struct DrawnText {
    QString text;
    QFont font;
    QRectF line;  // its advance across, its ascent and descent down, from its baseline
    QRectF ink;   // the rectangle its glyphs cover
    QRectF clip;  // the painter's own clip as it drew the text; null when it drew unclipped
    QRectF shown; // what that clip and the widget's edges leave of the widget
};

// Every text `widget` paints itself (its children left out), as its paint event draws it now,
// recorded by a paint device that draws nothing.
QList<DrawnText> drawnTexts(QWidget* widget);

// One image (a symbol, a picture) as a widget's own painting draws it, in the widget's coordinates.
struct DrawnImage {
    QImage image;
    QRectF rect;
};

// Every image `widget` paints itself (its children left out), as its paint event draws it now.
QList<DrawnImage> drawnImages(QWidget* widget);

// How a drawn text is cut by `room` (its clip and its widget's edges, or less): empty when it
// shows whole, else "at its side" (only when the text does not end in an ellipsis), "at the
// bottom" or "at the top", with how many pixels. A glyph's ink may run a pixel or two past its
// advance: what is cut is more than that.
QString cutOf(const DrawnText& text, const QRectF& room);

// The texts `widget` paints cut, and the pairs of its texts that overlap, described for a
// failure message ("\"Free\" is cut 7 px at the top"). Empty when every text shows whole.
QStringList cutTexts(QWidget* widget);
QStringList overlappingTexts(QWidget* widget);

} // namespace testsupport::ui
