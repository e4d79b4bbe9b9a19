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
// A progress indicator with `text`, named "<prefix>-loading".
BCProgressBar* loadingIndicator(const QString& text, const QString& prefix);
// `title` with the symbol of a lost connection and a "Try again" button that calls `retry`;
// the state is named "<prefix>-failed", the button "<prefix>-retry".
BCEmptyState* failedState(const QString& title, const QString& prefix, std::function<void()> retry);

} // namespace DesktopStatePages
