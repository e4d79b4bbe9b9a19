#pragma once
// Small helpers shared by the composite components: token colours for one widget,
// accessibility properties, and reactions to the appearance environment.
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;

class QAbstractItemView;

namespace BCKit {

// The concrete colour of a token for the scheme `widget` is drawn in.
inline QColor color(const QWidget* widget, const BCColor& token) {
    return token.resolve(BCEnvironment::instance().colorScheme(widget));
}

inline bool accessibilitySize() {
    return BCEnvironment::instance().isAccessibilitySize();
}
inline bool reduceMotion() {
    return BCEnvironment::instance().reduceMotion();
}

// Accessibility traits beyond name and description live in "bc.a11y.*" properties.
void setSelected(QWidget* widget, bool selected);
void setValue(QWidget* widget, const QString& value);
void setHidden(QWidget* widget, bool hidden = true);
void setHeading(QWidget* widget, bool heading = true);
// The widget is one element: its children are not exposed on their own.
void setCombined(QWidget* widget, bool combined = true);
void setButtonTrait(QWidget* widget, bool button = true);

bool isSelected(const QWidget* widget);
QString value(const QWidget* widget);
bool isHidden(const QWidget* widget);
bool isHeading(const QWidget* widget);
bool isCombined(const QWidget* widget);
bool hasButtonTrait(const QWidget* widget);

// Ends every connection from `receiver`'s descendants to it. For a widget's destructor: Qt
// ends them only once QObject's is reached, and the children the widget's QWidget part
// destroys still signal on their way out (a header resizing its sections), into a widget that
// is no longer of its own class.
void disconnectDescendants(QObject* receiver);

// Runs `fn` (with `context` alive) whenever the text size changes.
void onTypeSizeChanged(QObject* context, std::function<void()> fn);
// Sets `widget`'s font from `font` now, and again whenever the text size changes.
void followTextSize(QWidget* widget, std::function<QFont()> font);
// Runs `fn` whenever the reduce-motion setting changes.
void onReduceMotionChanged(QObject* context, std::function<void()> fn);

// Adds `column` to `outer`, centred at its preferred width (up to its maximum). An item
// placed with an alignment alone is measured at the layout's whole width, so a column of
// wrapped text came out shorter than it needs at its real width and its rows were squeezed.
void addCentredColumn(QBoxLayout* outer, QWidget* column);

// Runs `change` (a show, a page made current) on `widget`. Shown under a parent that is not
// on the screen, a widget lays its children out at once, at whatever size it has then, and
// again at its real size when its window shows or is grabbed: there the first pass is left
// out. `change` only shows or hides; it must not add or remove `widget`'s children.
void withoutEarlyLayout(QWidget* widget, const std::function<void()>& change);
// Shows or hides `widget` so (above).
void setVisibleWithoutEarlyLayout(QWidget* widget, bool visible);

// Sets one role of `widget`'s palette to `token` for the scheme it is drawn in, and again at
// every change of appearance: a colour resolved once stays the old appearance's (a light
// banner under near-white dark-scheme text).
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const BCColor& token);

// A list whose rows are widgets with their own text colours marks the selected row with the
// soft selection fill and ink text (sidebar style), following the colour scheme: on the solid
// highlight those colours were unreadable.
void useSoftSelection(QWidget* itemView);

// A list whose sections start with headers that cannot be chosen: the arrows, Home, End, Page
// Up and Page Down go to the next, first, last or a page's next row that can be, past the
// headers (the view's own jumps stop at a header, or on it where it is enabled).
void skipHeadersOnJumps(QAbstractItemView* list);

} // namespace BCKit
