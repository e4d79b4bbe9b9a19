#include "platform/ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace childProcess {

void endWithParent(QProcess& process) {
    const pid_t parent = ::getpid();
    // Runs in the new process between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between the fork and the line above: the child then
        // already belongs to init (or a subreaper), and no signal will come.
        if (::getppid() != parent)
            ::raise(SIGKILL);
    });
}

} // namespace childProcess
