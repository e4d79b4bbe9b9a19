// The program: the time of its start, then the application's start-up (app/ui/AppMain).
#include "app/ui/AppMain.h"

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    return runBrindlecot(argc, argv, started, QStringLiteral(BRINDLECOT_VERSION));
}
