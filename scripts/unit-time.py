#!/usr/bin/env python3
"""Compiles one unit of a configured build in two variants side by side: the CPU each took.

    scripts/unit-time.py <build dir> <unit> [--source FILE] [--a=FLAGS] [--b=FLAGS] [--clang-b]

<unit> is a unique part of a compile_commands.json entry's file name (a unity batch such as
brindlecot_store_unity/batch_1, or a source). Both variants compile that entry's command at
once (two jobs, under nice), so that both meet the same machine load: on a shared machine a
whole-tree build's CPU seconds move by tens of per cent with the load, a pair of runs
side by side much less. The objects go to a temporary folder; the build is not touched.

  --source FILE   compile FILE with the entry's flags instead (a single source of a batch)
  --a= / --b=FLAGS flags added to variant a / b (--b=-Og, --b="-I<dir> -ftime-report"; an -I goes
                  first, so a header in <dir> shadows the project's own)
  --clang-b       variant b compiles with clang++ (gcc-only warning flags dropped)

Example: scripts/unit-time.py build brindlecot_store_unity/batch_1 --b=-Og
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

from compile_command import compiler_args

GCC_ONLY = {"-Wno-subobject-linkage", "-Wno-maybe-uninitialized"}


def command(entry, source, extra, clang, out):
    kept = compiler_args(entry)
    if source:
        kept[kept.index("-c") + 1] = os.path.abspath(source)
    if clang:
        kept[0] = "clang++"
        kept = [a for a in kept if a not in GCC_ONLY]
    first = [a for a in extra if a.startswith("-I")]
    last = [a for a in extra if not a.startswith("-I")]
    return ["nice", "-n", "10", kept[0], *first, *kept[1:], *last, "-o", out]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("unit")
    parser.add_argument("--source")
    parser.add_argument("--a", default="")
    parser.add_argument("--b", default="")
    parser.add_argument("--clang-b", action="store_true")
    args = parser.parse_args()

    with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if args.unit in e["file"]]
    if len(entries) != 1:
        sys.exit(f"{len(entries)} entries match {args.unit!r}: " + ", ".join(e["file"] for e in entries[:10]))
    entry = entries[0]

    with tempfile.TemporaryDirectory() as tmp:
        runs = []
        for name, flags, clang in (("a", args.a, False), ("b", args.b, args.clang_b)):
            out = os.path.join(tmp, name + ".o")
            cmd = command(entry, args.source, shlex.split(flags), clang, out)
            log = open(os.path.join(tmp, name + ".log"), "w+", encoding="utf-8")
            runs.append((name, flags, clang, out, log, subprocess.Popen(cmd, cwd=entry["directory"], stdout=log, stderr=log)))
        status = 0
        for name, flags, clang, out, log, proc in runs:
            # The CPU of this compiler run and of everything it started.
            _, code, usage = os.wait4(proc.pid, 0)
            cpu = usage.ru_utime + usage.ru_stime
            size = os.path.getsize(out) if os.path.exists(out) else 0
            label = ("clang++ " if clang else "") + (flags or "(as built)")
            print(f"{name}: {label}: cpu {cpu:.1f} s (user {usage.ru_utime:.1f}, sys {usage.ru_stime:.1f}), "
                  f"object {size / 1e6:.1f} MB" + ("" if code == 0 else f", exit {os.waitstatus_to_exitcode(code)}"))
            log.seek(0)
            text = log.read()
            if text.strip():
                print(text if code or "-ftime-report" in flags else text[-2000:], end="")
            status |= code != 0
    sys.exit(status)


if __name__ == "__main__":
    main()
