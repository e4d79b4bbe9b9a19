#include "design/BCModalRaise.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

QWindow* parentOf(const QWindow* window) {
    QWindow* parent = window->parent();
    return parent ? parent : window->transientParent();
}

bool isWithin(const QWindow* window, const QWindow* ancestor) {
    for (const QWindow* at = window; at; at = parentOf(at))
        if (at == ancestor)
            return true;
    return false;
}

// Whether the shown modal window `modal` keeps `window` from input, as Qt decides it: an
// application-modal one blocks every window but its own children; a window-modal one blocks
// the windows it stands on.
bool blocks(const QWindow* modal, const QWindow* window) {
    if (modal == window || !modal->isVisible() || isWithin(window, modal))
        return false;
    switch (modal->modality()) {
    case Qt::ApplicationModal:
        return true;
    case Qt::WindowModal:
        for (const QWindow* at = window; at; at = parentOf(at))
            if (isWithin(modal, at))
                return true;
        return false;
    case Qt::NonModal:
        break;
    }
    return false;
}

QWindow* anyBlockerOf(const QWindow* window) {
    for (QWindow* modal : QGuiApplication::topLevelWindows())
        if (blocks(modal, window))
            return modal;
    return nullptr;
}

} // namespace

void BCModalRaise::install() {
    static BCModalRaise* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new BCModalRaise(qApp);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, &BCModalRaise::handOn);
}

QWindow* BCModalRaise::blockerOf(QWindow* window) {
    if (!window)
        return nullptr;
    QWindow* blocker = anyBlockerOf(window);
    // Modal windows block one another (a question over a sheet): the one a person can use.
    for (int depth = 0; blocker && depth < 16; ++depth) {
        QWindow* above = anyBlockerOf(blocker);
        if (!above)
            break;
        blocker = above;
    }
    return blocker;
}

void BCModalRaise::handOn(QWindow* window) {
    QWindow* blocker = blockerOf(window);
    if (!blocker)
        return;
    // After the activation that brought the blocked window forward has been handled, so the
    // manager's raise of that window does not cover the modal one again.
    QMetaObject::invokeMethod(
        this,
        [blocker = QPointer<QWindow>(blocker), window = QPointer<QWindow>(window)] {
            if (!blocker || !window || !blocker->isVisible() || blockerOf(window) != blocker)
                return;
            blocker->raise();
            blocker->requestActivate();
        },
        Qt::QueuedConnection);
}
