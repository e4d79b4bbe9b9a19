#pragma once
// A review copy whose making is killed halfway: a program that makes one copy (the test's
// review-copy parent) runs a stand-in ffmpeg that writes the first half of a real movie to
// the output it was given and then waits; once that half is written, the parent gets
// SIGKILL, and its child ends with it. What is left on disk is what a crash leaves.
#include "support/Await.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <csignal>
#include <sys/types.h>

namespace testsupport {

// An executable shell script.
inline bool writeChildScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A process that ran is gone once its /proc entry is, or it is a zombie nobody reaped yet.
inline bool childProcessGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name < 0 || line.mid(name + 2, 1) == "Z";
}

// The pid a stand-in wrote to `pidFile` once it ran; 0 while there is none.
inline qint64 writtenPid(const QString& pidFile) {
    QFile written(pidFile);
    if (!written.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = written.readAll().trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

// Kills `parentProgram` (arguments: ffprobe, ffmpeg, source, destination) while its ffmpeg
// writes the copy of `source` for `destination`; the stand-in and its pid file go in
// `scratch`. Returns an empty text when all went as planned, else what did not.
inline QString killReviewCopyMidWrite(const QString& parentProgram, const QString& source, const QString& destination,
                                      const QString& scratch) {
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return QStringLiteral("ffprobe is not installed");
    const QString pidFile = scratch + QStringLiteral("/ffmpeg.pid");
    const QByteArray pid = QFile::encodeName(pidFile);
    const QByteArray half = QByteArray::number(QFileInfo(source).size() / 2);
    // The output is the last argument, "file:" and a path.
    if (!writeChildScript(scratch + QStringLiteral("/ffmpeg"),
                          "for last; do :; done\nhead -c " + half + " '" + QFile::encodeName(source) +
                              "' > \"${last#file:}\"\necho $$ > '" + pid + ".part'\nmv '" + pid + ".part' '" + pid +
                              "'\nexec sleep 600\n"))
        return QStringLiteral("the stand-in ffmpeg could not be written");
    QProcess parent;
    parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parent.start(parentProgram, {ffprobe, scratch + QStringLiteral("/ffmpeg"), source, destination});
    if (!spinUntil([&] { return QFile::exists(pidFile) || parent.state() == QProcess::NotRunning; }) ||
        !QFile::exists(pidFile))
        return QStringLiteral("the stand-in ffmpeg never started");
    const qint64 child = writtenPid(pidFile);
    if (child <= 0)
        return QStringLiteral("the stand-in ffmpeg wrote no pid");
    parent.kill();
    if (!spinUntil([&] { return parent.state() == QProcess::NotRunning; }))
        return QStringLiteral("the parent outlived SIGKILL");
    if (!spinUntil([&] { return childProcessGone(child); })) {
        ::kill(pid_t(child), SIGKILL);
        return QStringLiteral("ffmpeg kept running after its program was killed");
    }
    QFile::remove(pidFile);
    return {};
}

} // namespace testsupport
