#pragma once
// What a surface's parts meet while the surface goes. A widget's parts (its children) are
// deleted by QWidget's destructor, after the surface's own has run: a window closed and deleted
// can reach them in between (its deactivation, the pointer leaving, a paint, a late click), and
// they must not call into the surface then.
#include <QPoint>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

class QImage;
class QObject;
class QWidget;

namespace testsupport::ui {

// Calls `reach` once the destruction of `surface` has begun: its own destructor has run and its
// parts are still there (QWidget says destroyed() before it deletes its children).
void whileGoing(QObject* surface, std::function<void()> reach);

// What a window closing sends a part of it: the window's deactivation (which QWidget passes on to
// every shown child), the keyboard and the pointer leaving.
void sendClosingEvents(QWidget* part);

// The left button pressed and let go at `at` on `part`, as a click reaches it.
void clickAt(QWidget* part, QPoint at);
// The pointer come to `at` on `part`, no button down.
void moveTo(QWidget* part, QPoint at);
// What `part` paints now.
QImage painted(QWidget* part);
// Whether every pixel of `picture` has the one colour (nothing drawn over the background).
bool isPlain(const QImage& picture);


// What reaches a drawn table's header while the table goes.
enum class HeaderReach {
    deactivation, // the window's deactivation, the keyboard and the pointer leaving, on every part
    click,        // and a click on a title
    edge,         // and the pointer on a title's edge
    paint,        // and a paint of the header
};
inline constexpr std::pair<HeaderReach, const char*> headerReaches[] = {
    {HeaderReach::deactivation, "the window's deactivation"},
    {HeaderReach::click, "a click on a title"},
    {HeaderReach::edge, "the pointer on a title's edge"},
    {HeaderReach::paint, "a paint of the header"},
};

// The header of the drawn table `surface` (which says sortRequested(int) for a click on a
// title) reached by `reach` once `goes` has begun to delete the table (deleting it, or the
// window round it): a success where it then answered nothing for the table (no sort, no resize
// cursor). First the whole table is checked to answer the same reach: a click on `title` sorts,
// the pointer on `edge` shows the resize cursor, its header draws the titles.
testing::AssertionResult headerAnswersNothingWhileGoing(QWidget* surface, QWidget* header, QPoint title, QPoint edge,
                                                        HeaderReach reach, const std::function<void()>& goes);

} // namespace testsupport::ui
