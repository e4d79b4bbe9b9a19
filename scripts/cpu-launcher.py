#!/usr/bin/env python3
"""Compiler and linker launcher that records each call's CPU time (user + sys).

Set as the compiler's launcher (through CCACHE_PROGRAM) and as CMAKE_CXX_LINKER_LAUNCHER by
scripts/build-cpu.sh; every call appends one line to $BC_CPU_LOG:
    <cpu s>\t<user s>\t<sys s>\t<compile|link>\t<output file>
scripts/build-cpu.sh sums the lines per target and lists the largest objects.
"""
import os
import subprocess
import sys


def main():
    args = sys.argv[1:]
    out = ""
    if "-o" in args:
        out = args[args.index("-o") + 1]
    kind = "compile" if "-c" in args else "link"
    proc = subprocess.Popen(args)
    _, status, usage = os.wait4(proc.pid, 0)
    log = os.environ.get("BC_CPU_LOG")
    if log:
        cpu = usage.ru_utime + usage.ru_stime
        line = f"{cpu:.3f}\t{usage.ru_utime:.3f}\t{usage.ru_stime:.3f}\t{kind}\t{out}\n"
        # One write per line: lines from parallel jobs do not interleave.
        fd = os.open(log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        try:
            os.write(fd, line.encode())
        finally:
            os.close(fd)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
