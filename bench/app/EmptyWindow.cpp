// The baseline of the start-up benchmark: an empty widget window of the main window's
// size that reports its first paint and quits, as the application does under the same
// variable.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class Window : public QWidget {
public:
    explicit Window(QElapsedTimer started) : m_started(started) { resize(1440, 900); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_seen)
            return;
        m_seen = true;
        std::printf("first-paint-ms %lld\n", static_cast<long long>(m_started.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    QElapsedTimer m_started;
    bool m_seen = false;
};
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    Window window(started);
    window.show();
    return QApplication::exec();
}
