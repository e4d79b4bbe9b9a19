#pragma once
// A once-a-second redraw for on-screen countdowns: while the view is visible a timer calls
// `onTick`, which recomputes from the injected clock (tests move a fake clock and call tick()).
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

class QTimer;

class BCTicker : public QObject {
    Q_OBJECT
public:
    using Now = std::function<std::chrono::milliseconds()>;

    BCTicker(QWidget* view, std::function<void()> onTick);

    // Redraws now (and on every timer tick).
    void tick();
    bool isRunning() const;

    // The monotonic clock views use unless a test gives its own.
    static Now steadyNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_onTick;
    QTimer* m_timer;
};
