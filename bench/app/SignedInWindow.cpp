// The application as a signed-in user starts it, for the start-up benchmark: the session
// the benchmark stored in the file BRINDLECOT_BENCH_TOKENS (the secret store's JSON item)
// stands in for the keychain, and the local video access is kept in memory. Everything
// else is the program's own start-up.
#include "api/InMemoryTokenStorage.h"
#include "app/ui/AppMain.h"
#include "video/LocalVideoAccess.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QFile file(qEnvironmentVariable("BRINDLECOT_BENCH_TOKENS"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "BRINDLECOT_BENCH_TOKENS names no readable file\n");
        return 2;
    }
    auto tokens = std::make_shared<InMemoryTokenStorage>();
    tokens->item = file.readAll();
    BrindlecotApp::Overrides overrides;
    overrides.tokenStorage = tokens;
    overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
    return runBrindlecot(argc, argv, started, QStringLiteral("bench"), std::move(overrides));
}
