/*
 * Compares one spot beside a control, with and without keyboard focus, against the ring's colour
 * in both appearances. Each round sets the appearance, focuses the control, lets the window settle
 * and grabs it, then clears the focus and grabs again; the first failure ends the loop.
 */
#include "support/ui/FocusRingChecks.h"

#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace testsupport::ui {

namespace {

int colourDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of the window's picture two and a half points left of the control's middle.
QColor besideControl(QWidget* control) {
    QWidget* window = control->window();
    const QImage shot = window->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    // The picture is in device pixels, the rectangle in the window's own units: at a ratio of 2, a
    // left edge of 20 gives x = 35.
    return shot.pixelColor(QPointF((r.left() - 2.5) * dpr, r.center().y() * dpr).toPoint());
}

} // namespace

testing::AssertionResult showsFocusRingOutside(QWidget* control) {
    QWidget* window = control->window();
    window->activateWindow();
    if (!waitFor([&] { return QApplication::activeWindow() == window; }))
        return testing::AssertionFailure() << "the window did not become active";
    const QString appearance = BCEnvironment::instance().preferredAppearance();
    testing::AssertionResult result = testing::AssertionSuccess();
    for (const QString scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(scheme);
        control->setFocus(Qt::TabFocusReason);
        if (!waitFor([&] { return control->hasFocus(); })) {
            result = testing::AssertionFailure() << "the control does not take the keyboard";
            break;
        }
        settle();
        const QColor focused = besideControl(control);
        control->clearFocus();
        settle();
        const QColor unfocused = besideControl(control);
        const QColor ring = BC::focusRingColor(scheme == u"dark" ? BCColorScheme::dark : BCColorScheme::light);
        // The focused distance must be under a third of the unfocused one: against 90, 29 passes
        // (87) and 30 fails (90). Two zeros fail too, so a background already in the ring's colour
        // does not pass.
        if (colourDistance(focused, ring) * 3 >= colourDistance(unfocused, ring)) {
            result = testing::AssertionFailure()
                     << "in " << scheme.toStdString() << " beside it " << focused.name().toStdString()
                     << " with the keyboard, " << unfocused.name().toStdString() << " without, for the ring's "
                     << ring.name().toStdString();
            break;
        }
    }
    // Failures inside the loop break rather than return, so that the appearance is restored here.
    BCEnvironment::instance().setPreferredAppearance(appearance);
    settle();
    return result;
}

} // namespace testsupport::ui
