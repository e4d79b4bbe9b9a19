#pragma once
// One SVG brand artwork as the brand-art library draws it. Only that library links
// Qt Svg; the program opens it the first time brand art is asked for, so a start that
// draws none loads neither the library nor Qt Svg.
#include <QSizeF>

class QPainter;
class QRectF;
class QString;

class BrandArtCore {
public:
    virtual ~BrandArtCore() = default;
    // False when the file is missing or not an SVG document.
    virtual bool isValid() const = 0;
    // The document's own size, in its units.
    virtual QSizeF defaultSize() const = 0;
    // Draws the document stretched over `target`, through the painter's transform.
    virtual void render(QPainter& painter, const QRectF& target) = 0;
};

// The library's one entry point: the artwork in `fileName` (a resource path works).
using MakeBrandArtCore = BrandArtCore* (*)(const QString& fileName);
