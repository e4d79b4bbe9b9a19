#pragma once
// Programs this one starts and waits for (ffmpeg making a review copy, ffprobe measuring a
// file) are its helpers: they end with it. Without this, a program ended by SIGKILL or a
// crash leaves its helpers running under init until they finish on their own, minutes of
// CPU for a match's footage, writing files that nobody will read.
//
// The kernel sends the child SIGKILL when the thread that started it ends: start such a
// process from a thread that lives as long as the process is wanted (the main thread).
// Not for programs the person opens to go on using (a settings window started detached).
#include <QProcess>

namespace childProcess {

// Makes `process` end with this program; call before start().
void endWithParent(QProcess& process);

} // namespace childProcess
