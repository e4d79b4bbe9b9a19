// The audit's check of texts that keep the font of another text size: where the text size
// changed while a screen shows, a label, button or other widget that shows a text in the pixel
// size of a text style at the size the screen was built at, and of no style at the current
// size, kept a font made once (the kit's type scale makes the two sets apart at the sizes the
// walks switch between). A font of a fixed size of its own is not a style's and passes.
#include "ScreenAudit.h"

#include "design/BCEnvironment.h"

#include <QSet>
#include <QWidget>

namespace screenaudit {

namespace {

// The pixel sizes of every text style at `size`.
QSet<int> typeSizeStylePixels(BC::DynamicTypeSize size) {
    QSet<int> pixels;
    for (BC::TextStyle style :
         {BC::TextStyle::largeTitle, BC::TextStyle::title, BC::TextStyle::title2, BC::TextStyle::title3,
          BC::TextStyle::headline, BC::TextStyle::body, BC::TextStyle::callout, BC::TextStyle::subheadline,
          BC::TextStyle::footnote, BC::TextStyle::caption, BC::TextStyle::caption2})
        pixels.insert(BC::font(style, QFont::Normal, size).pixelSize());
    return pixels;
}

} // namespace

void Auditor::checkTypeSize(QWidget* window) {
    const BC::DynamicTypeSize now = BCEnvironment::instance().typeSize();
    if (!builtAt || *builtAt == now)
        return;
    QSet<int> stale = typeSizeStylePixels(*builtAt);
    stale.subtract(typeSizeStylePixels(now));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        // What shows a text, and what paints in a font set on it.
        const QString text = visibleText(w);
        if (text.isEmpty() && !w->testAttribute(Qt::WA_SetFont))
            continue;
        const int px = w->font().pixelSize();
        if (!stale.contains(px))
            continue;
        fault(Check::typeSize, w,
              QStringLiteral(
                  "its font is %1 px, a text style's size at the text size it was built at (×%2), not at "
                  "the current one (×%3)")
                  .arg(px)
                  .arg(BC::typeScale(*builtAt))
                  .arg(BC::typeScale(now)));
    }
}

} // namespace screenaudit
