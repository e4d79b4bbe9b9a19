#pragma once
// Small pieces the event views share: a holder of the shared recovery view whose message
// follows the store, the progress line, and the keeper of tasks a view does not wait for.
#include "base/async/TaskKeeper.h"
#include "design/RecoveryView.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class QMessageBox;
struct Event;

namespace eventsui {

// Keeps detached view tasks alive until they end; each guards its view with a QPointer.
TaskKeeper& detachedTasks();

// A `RecoveryView` with a fixed title whose message is set as the failure changes.
// The message is server text: it is shown as plain text.
class RecoveryBlock : public QWidget {
    Q_OBJECT
public:
    RecoveryBlock(const QString& title, QWidget* parent = nullptr);
    // With its retry task from the start: built once.
    RecoveryBlock(const QString& title, RecoveryRetry retry, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    // A plain action, or a task the view's retrying state waits for.
    void setRetry(std::function<void()> retry);
    void setRetryTask(RecoveryRetry retry);
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    BCButton* retryButton() const;
    RecoveryView* view() const { return m_view; }

private:
    void rebuild();

    QString m_title;
    QString m_message;
    RecoveryRetry m_retry;
    QPointer<RecoveryView> m_view;
};

// The store's copy of an event as it is now: its loaded detail's, else the listed one (coming
// or past); none while the store holds neither. Views made with an event follow it through
// this, so a move or a rename reaches every view of it.
std::optional<Event> storedEvent(const AppStore& store, const QString& eventID);

// A progress line: a busy mark and its label.
QWidget* progressLine(const QString& label, QWidget* parent = nullptr);

// The question before a training is cancelled, wherever the cancel is offered (the hall
// closure's "Cancel Training…", the training's preview): "Cancel this training?" with its one
// destructive "Cancel Training", which runs `cancel`. Opened window-modal over `parent`, and
// deleted once closed.
QMessageBox* askToCancelTraining(QWidget* parent, std::function<void()> cancel);

} // namespace eventsui
