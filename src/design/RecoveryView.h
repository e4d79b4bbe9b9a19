#pragma once
// What a screen shows in its column when a load or save failed: a title, the caller's error
// text and "Try again", which runs the caller's retry once and refuses presses until it
// returns. The retry is not tied to the view: it runs to its end even if the view goes.
// Whether the view is shown at all is the caller's decision (its own error text).
#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class BCBanner;
class BCButton;
class QLabel;

using RecoveryRetry = std::function<QCoro::Task<void>()>;

class RecoveryView : public QWidget {
    Q_OBJECT
public:
    RecoveryView(const QString& title, const QString& message, RecoveryRetry retry, QWidget* parent = nullptr);

    bool isRetrying() const { return m_retrying; }
    BCBanner* banner() const { return m_banner; }
    BCButton* button() const { return m_button; }
    void retryPressed();

private:
    void setRetrying(bool retrying);

    RecoveryRetry m_retry;
    bool m_retrying = false;
    BCBanner* m_banner;
    BCButton* m_button;
};

class StudioRecoveryView : public QWidget {
    Q_OBJECT
public:
    StudioRecoveryView(const QString& title, const QString& message, RecoveryRetry retry, QWidget* parent = nullptr);

    bool isRetrying() const { return m_retrying; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    BCButton* button() const { return m_button; }
    void retryPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setRetrying(bool retrying);

    RecoveryRetry m_retry;
    bool m_retrying = false;
    QLabel* m_title;
    QLabel* m_message;
    BCButton* m_button;
};

namespace RecoveryRetrying {
// Starts `retry` detached (it outlives the view) and calls `done` when it returns, unless
// `guard` is gone by then.
void run(QWidget* guard, RecoveryRetry retry, std::function<void()> done);
} // namespace RecoveryRetrying
