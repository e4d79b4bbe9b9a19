#pragma once
// Image decoding needs a GUI application: one, offscreen, made on the first input.
#include <QGuiApplication>

namespace fuzzsupport {

inline void ensureGuiApp(const char* fuzzerName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(fuzzerName), nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace fuzzsupport
