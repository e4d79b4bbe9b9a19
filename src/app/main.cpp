#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brindlecot"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
