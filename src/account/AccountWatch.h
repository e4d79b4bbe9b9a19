#pragma once
// How the account screens follow the store: they copy what they show on the store's change
// signals and redraw in one queued step per batch of changes (never inside the store's own
// notification). Also the small pieces these screens share.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <initializer_list>
#include <optional>

class AppStore;
class BCSheet;
class QWidget;

namespace AccountWatch {
using StoreSignal = void (AppStore::*)();

// Calls `refresh` once, queued, after any of `signals`; the connection ends with `view`.
void follow(QWidget* view, AppStore& store, std::initializer_list<StoreSignal> changes, std::function<void()> refresh);
// Calls `refresh` queued once (coalesced with other requests of the same view).
void schedule(QWidget* view, std::function<void()> refresh);

// The sheet a screen is shown in, if any.
BCSheet* enclosingSheet(QWidget* view);
// Keeps the enclosing sheet from being dismissed while `busy`, and hides the sheet's own
// cancel button: these screens carry their own "Close" or "Later".
void adoptSheet(QWidget* view, bool busy);

// `base` with `path` appended as further path components.
QUrl appendingPath(QUrl base, const QString& path);
// Re-checks an asynchronous condition of the store (whether someone counts as signed in)
// and hands the answer to `done` while `view` lives; answers to older checks are dropped.
void check(QWidget* view, std::function<QCoro::Task<bool>()> condition, std::function<void(bool)> done);

// A failure's text for a request a view runs itself; a cancellation shows nothing.
std::optional<QString> failureText(const std::exception_ptr& failure);
} // namespace AccountWatch
