#include "support/OwnHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <utility>

namespace testsupport {

namespace {

QString& programHome() {
    static QString path;
    return path;
}

void removeProgramHome() {
    QDir(programHome()).removeRecursively();
}

} // namespace

void useOwnHomeUnlessTheRunGaveOne(const QString& program) {
    if (qEnvironmentVariableIsSet("BC_TEST_RUN") || qEnvironmentVariableIsSet("BC_TEST_PROGRAM_HOME"))
        return;
    QTemporaryDir made(QDir::tempPath() + QLatin1Char('/') + program + QStringLiteral("-home-XXXXXX"));
    made.setAutoRemove(false);
    if (!made.isValid())
        return;
    programHome() = made.path();
    const QDir home(programHome());
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"}};
    for (const auto& [variable, name] : folders) {
        home.mkpath(QLatin1String(name));
        qputenv(variable, QFile::encodeName(home.filePath(QLatin1String(name))));
    }
    // Without a runtime folder Qt makes one in the temporary folder, and PulseAudio one in
    // /tmp, and both outlive the program. It must be the owner's alone, or Qt refuses it.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    home.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("BC_TEST_PROGRAM_HOME", "1");
    std::atexit(removeProgramHome);
}

} // namespace testsupport
