/*
 * Delivers to a dying widget's children, synchronously through sendEvent, the events they can meet
 * after its own destructor has run and before they are deleted. The header check first proves on
 * the whole surface that a move, a click and a paint get an answer, since silence during the
 * teardown means nothing otherwise. It then hooks the surface's destruction, lets the caller start
 * the deletion, and judges by a signal spy and a cursor flag that outlive the surface.
 */
#include "support/ui/LifetimeChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QWidget>

namespace testsupport::ui {

void whileGoing(QObject* surface, std::function<void()> reach) {
    // No context object: the connection goes with the surface, after it has been called.
    QObject::connect(surface, &QObject::destroyed, [reach = std::move(reach)] { reach(); });
}

void sendClosingEvents(QWidget* part) {
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(part, &deactivate);
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(part, &activation);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(part, &focusOut);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(part, &leave);
}

namespace {

void sendMouse(QWidget* part, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(at);
    QMouseEvent event(type, local, part->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(part, &event);
}

} // namespace

void clickAt(QWidget* part, QPoint at) {
    sendMouse(part, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The buttons argument is the state after the event, so the press carries the left button and
    // the release carries none.
    sendMouse(part, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void moveTo(QWidget* part, QPoint at) {
    // QApplication drops a move with no button down unless the widget has mouse tracking on, so
    // `part` must track the mouse to see this.
    sendMouse(part, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

QImage painted(QWidget* part) {
    // RGB32 gives every pixel 32 bits, the layout isPlain reads its scan lines in.
    return part->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isPlain(const QImage& picture) {
    // A header with no area grabs as a null picture and so counts as drawing nothing; pixel(0, 0)
    // also needs a picture that has pixels.
    if (picture.isNull())
        return true;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}


testing::AssertionResult headerAnswersNothingWhileGoing(QWidget* surface, QWidget* header, QPoint title, QPoint edge,
                                                        HeaderReach reach, const std::function<void()>& goes) {
    // By name: each drawn table says it of its own.
    QSignalSpy sorts(surface, SIGNAL(sortRequested(int)));
    if (!sorts.isValid())
        return testing::AssertionFailure() << "the surface says no sortRequested(int)";
    // Whole, the table answers each reach.
    moveTo(header, edge);
    // Qt sets this attribute in setCursor and clears it in unsetCursor, so it tells whether the
    // header holds a cursor of its own.
    if (!header->testAttribute(Qt::WA_SetCursor))
        return testing::AssertionFailure() << "the whole table shows no resize cursor on the edge";
    // The edge comes before the title so that the attribute ends up clear: a cursor found during
    // the teardown can then only come from the move made there.
    moveTo(header, title);
    if (header->testAttribute(Qt::WA_SetCursor))
        return testing::AssertionFailure() << "the whole table keeps the resize cursor off the edge";
    clickAt(header, title);
    if (sorts.size() != 1)
        return testing::AssertionFailure() << "the whole table sorted " << sorts.size() << " times for a click";
    if (isPlain(painted(header)))
        return testing::AssertionFailure() << "the whole table's header draws no titles";
    // Drops the one sort of the trial click, so that what is counted after `goes` was emitted
    // during the teardown.
    sorts.clear();

    // Its parts as they are now: from here on the surface is not whole and is not asked.
    const QList<QWidget*> parts = surface->findChildren<QWidget*>();
    bool cursorSet = false;
    // The hook holds locals by reference, so `goes` must delete the surface before it returns; a
    // deleteLater alone would run it too late. It is installed after the last early return for the
    // same reason.
    whileGoing(surface, [&] {
        for (QWidget* part : parts)
            sendClosingEvents(part);
        switch (reach) {
        case HeaderReach::deactivation:
            break;
        case HeaderReach::click:
            clickAt(header, title);
            break;
        case HeaderReach::edge:
            moveTo(header, edge);
            // Read here because the header is deleted along with the surface by the time `goes`
            // returns.
            cursorSet = header->testAttribute(Qt::WA_SetCursor);
            break;
        case HeaderReach::paint: {
            // As the window's repaint delivers it: a picture taken now would polish the window
            // being torn down. What the header then calls, the sanitized suite reads.
            QPaintEvent paint(header->rect());
            QCoreApplication::sendEvent(header, &paint);
            break;
        }
        }
    });
    goes();
    if (sorts.size() > 0)
        return testing::AssertionFailure() << "the header sorted the going table " << sorts.size() << " times";
    if (cursorSet)
        return testing::AssertionFailure() << "the header asked the going table for its edges";
    return testing::AssertionSuccess();
}

} // namespace testsupport::ui
