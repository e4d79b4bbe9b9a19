#pragma once
// A library of ours that the program opens when a feature is first used, so that its
// start loads neither the library nor what it links (speech recognition, Qt Multimedia
// and the sound and codec libraries behind it). Declare one as a function-local static.
#include <QtGlobal>
#include <QMutex>
#include <QString>

class QLibrary;

class OnDemandLibrary {
public:
    // `fileName` is the library's file name as installed in lib/brindlecot beside the
    // program's bin folder; `buildPath` is where this build made it.
    OnDemandLibrary(QString fileName, QString buildPath);
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // Opens the library on the first call (from any thread; a failed open is not tried
    // again) and resolves `symbol`: none when the library can't be opened or lacks it.
    // The library stays open for the rest of the process: what it made runs its code.
    QFunctionPointer resolve(const char* symbol);

private:
    QMutex m_lock;
    QString m_fileName;
    QString m_buildPath;
    QLibrary* m_library = nullptr;
    bool m_tried = false;
};
