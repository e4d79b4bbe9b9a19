#pragma once
// A window blocked by a modal one (a sheet, an alert's question, a file chooser) hands what
// activates it to the window that blocks it: a click on the blocked window, or a window
// manager making it active, raises and activates the modal window above it, so the sheet a
// person cannot reach is never left hidden behind the window it blocks.
#include <QObject>

class QWindow;

class BCModalRaise : public QObject {
    Q_OBJECT
public:
    // Watches the application's active window (once, from BCEnvironment::install).
    static void install();

    // The modal window that keeps `window` from input and is itself free (the topmost of a
    // chain: the question over a sheet over the main window), or none.
    static QWindow* blockerOf(QWindow* window);

private:
    using QObject::QObject;
    void handOn(QWindow* window);
};
