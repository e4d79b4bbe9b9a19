#pragma once
// The pages the desktop administration screens stack above their table while it loads,
// or after it failed to: each holds its content centred on an otherwise empty page.
#include <QString>
#include <Qt>
#include <functional>

class BCEmptyState;
class BCProgressBar;
class QWidget;

namespace DesktopStatePages {

// `inner` between two stretches, on a page of its own.
QWidget* centred(QWidget* inner, Qt::Alignment alignment = Qt::AlignHCenter);
// `page` in a pane as wide as it and as low as the room: lower than the page (the largest text
// in a small window), the page scrolls down in it, and the screen round it need not.
QWidget* scrolling(QWidget* page);
// A progress indicator with `text`, named "<prefix>-loading".
BCProgressBar* loadingIndicator(const QString& text, const QString& prefix);
// `title` with the symbol of a lost connection and a "Try again" button that calls `retry`;
// the state is named "<prefix>-failed", the button "<prefix>-retry".
BCEmptyState* failedState(const QString& title, const QString& prefix, std::function<void()> retry);

} // namespace DesktopStatePages
