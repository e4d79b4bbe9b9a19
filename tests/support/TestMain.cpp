// Runs every test from inside the Qt event loop, so that sockets, timers and
// coroutines behave as they do in the application.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#ifdef BC_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef BC_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("brindlecot-tests"));
    TestApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    int result = 1;
    QTimer::singleShot(0, &app, [&] {
        result = RUN_ALL_TESTS();
        TestApplication::exit(result);
    });
    TestApplication::exec();
    return result;
}
