// The floor of the start-up benchmark: a window of the main window's size with one label
// (so that, as every screen of the program, it starts fontconfig and a font engine), that
// reports the end of its first paint and quits, as the application does under the same
// variable. Under BRINDLECOT_BENCH_HOLD it prints "held" once the paint has ended and
// waits for its input to close before it quits, so that what it holds can be read; under
// BRINDLECOT_BENCH_STAY it goes on until it is ended.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
void holdAfterPaint() {
    if (!qEnvironmentVariableIsSet("BRINDLECOT_BENCH_HOLD"))
        return;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
}

class Window : public QWidget {
public:
    explicit Window(QElapsedTimer started) : m_started(started) {
        resize(1440, 900);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Brindlecot"), this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_seen)
            return;
        m_seen = true;
        // Once this paint pass has ended and its pixels are flushed, as the application does.
        QTimer::singleShot(0, qApp, [started = m_started] {
            std::printf("first-paint-ms %lld\n", static_cast<long long>(started.elapsed()));
            std::fflush(stdout);
            holdAfterPaint();
            // The benchmark that reads the screen ends the program itself.
            if (!qEnvironmentVariableIsSet("BRINDLECOT_BENCH_STAY"))
                QApplication::quit();
        });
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
