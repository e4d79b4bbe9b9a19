#pragma once
// Small pieces the event views share: the recovery block (title, message, retry), the
// progress line, and the keeper of tasks a view starts and does not wait for.
#include "base/async/TaskKeeper.h"

#include <QString>
#include <QWidget>
#include <functional>

class BCButton;
class BCTextLabel;

namespace eventsui {

// Keeps detached view tasks alive until they end; each guards its view with a QPointer.
TaskKeeper& detachedTasks();

// A failure with its message and a retry; server text is shown as plain text.
class RecoveryBlock : public QWidget {
    Q_OBJECT
public:
    RecoveryBlock(const QString& title, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    void setRetry(std::function<void()> retry);
    QString title() const;
    QString message() const;
    BCButton* retryButton() const { return m_retry; }

private:
    BCTextLabel* m_title;
    BCTextLabel* m_message;
    BCButton* m_retry;
    std::function<void()> m_action;
};

// A progress line: a busy mark and its label.
QWidget* progressLine(const QString& label, QWidget* parent = nullptr);

} // namespace eventsui
