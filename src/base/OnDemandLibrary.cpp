/*
 * Looks for the library in the installed folder, then at the build path, keeping the outcome under
 * one mutex.
 */
#include "base/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutexLocker>

OnDemandLibrary::OnDemandLibrary(QString fileName, QString buildPath)
    : m_fileName(std::move(fileName)), m_buildPath(std::move(buildPath)) {}

QFunctionPointer OnDemandLibrary::resolve(const char* symbol) {
    QMutexLocker locked(&m_lock);
    if (!m_tried) {
        // Set before the attempts, so a failure is remembered as well.
        m_tried = true;
        QStringList candidates;
        // applicationDirPath() needs the application object; without one only the build path is
        // tried.
        if (QCoreApplication::instance())
            candidates << QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("../lib/brindlecot/") + m_fileName);
        candidates << m_buildPath;
        for (const QString& candidate : candidates) {
            auto* library = new QLibrary(candidate);
            if (library->load()) {
                m_library = library;
                break;
            }
            delete library;
        }
    }
    return m_library ? m_library->resolve(symbol) : nullptr;
}
