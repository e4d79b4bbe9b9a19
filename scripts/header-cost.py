#!/usr/bin/env python3
"""What a project header costs the units that include it.

    scripts/header-cost.py <build dir> <header> [--unit UNIT] [--log CPU_LOG] [--includes]

  <header>        a path under src/ or tests/ (src/store/AppStore.h)
  --unit UNIT     the compile_commands.json entry whose flags the probes take (a unique part of its
                  file name; default: the first unity batch of the header's own folder)
  --log CPU_LOG   a cpu-log.tsv of scripts/build-cpu.sh: the objects of <build dir> that include the
                  header (from ninja's dependency log) are summed with the CPU each took there
  --includes      also compile each project include of the header on its own: the CPU of a unit
                  with only that include, heaviest first

A probe is a unit with one line, `#include "<header>"`, compiled with the entry's flags (shared
precompiled headers included), against a unit with only <QObject>: their difference is what the
header adds to every unit that includes it. Two probes run at a time, on the cores this script
is given (taskset -c 0,1 scripts/header-cost.py ...); the objects go to /dev/null.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

from compile_command import compiler_args


def entry_for(build, unit, header):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    if unit:
        found = [e for e in entries if unit in e["file"]]
    else:
        top, rest = header.split("/", 1)
        prefix = os.path.join(os.path.abspath(build), top, os.path.dirname(rest)) + "/"
        found = [e for e in entries if e["file"].startswith(prefix) and re.search(r"_unity/batch_0\.cpp$", e["file"])]
        found = [e for e in found if "/" not in e["file"][len(prefix):].split("_unity/")[0]][:1]
    if len(found) != 1:
        sys.exit(f"{len(found)} entries match {unit or header!r}; name one with --unit")
    return found[0]


def probe(entry, args, text, folder):
    source = os.path.join(folder, "probe_%d.cpp" % abs(hash(text)))
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    command = list(args)
    command[command.index("-c") + 1] = source
    proc = subprocess.Popen(command + ["-o", "/dev/null"], cwd=entry["directory"], stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    error = proc.stderr.read().decode(errors="replace")
    return usage.ru_utime + usage.ru_stime, status == 0, error


def project_includes(header):
    with open(header, encoding="utf-8") as f:
        return re.findall(r'^#include "([^"]+)"', f.read(), re.M)


def includers(build, header):
    build = os.path.abspath(build)
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
    found, current = set(), None
    wanted = os.path.normpath(os.path.abspath(header))
    for line in out.splitlines():
        if not line.startswith(" ") and ": #deps" in line:
            current = line.split(":")[0]
        elif current and line.strip():
            path = line.strip()
            path = os.path.normpath(path if os.path.isabs(path) else os.path.join(build, path))
            if path == wanted:
                found.add(current)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("header")
    parser.add_argument("--unit")
    parser.add_argument("--log")
    parser.add_argument("--includes", action="store_true")
    options = parser.parse_args()
    rel = options.header
    include = rel.split("/", 1)[1] if rel.startswith(("src/", "tests/")) else rel

    entry = entry_for(options.build, options.unit, rel)
    args = compiler_args(entry)
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(2) as pool:
        base, header = pool.map(lambda text: probe(entry, args, text, folder),
                                ["#include <QObject>\n", f'#include "{include}"\n'])
        if not header[1]:
            sys.exit(f"{include} does not compile on its own with {entry['file']}'s flags:\n{header[2][-3000:]}")
        print(f"{include}: {header[0]:.1f} CPU s for a unit with only it, {base[0]:.1f} s with only <QObject> "
              f"(flags of {os.path.relpath(entry['file'], options.build)})")
        if options.includes:
            names = project_includes(rel)
            runs = list(pool.map(lambda name: (name, probe(entry, args, f'#include "{name}"\n', folder)), names))
            print("\nits project includes, each alone (CPU s; overlapping: what they include is counted in each)")
            for name, (cpu, ok, _) in sorted(runs, key=lambda r: -r[1][0]):
                print(f"  {cpu:5.1f}  {name}" + ("" if ok else "  (does not compile alone)"))

    if options.log:
        objects = includers(options.build, rel)
        cpu = {}
        with open(options.log, encoding="utf-8") as f:
            for line in f:
                seconds, _, _, kind, out = line.rstrip("\n").split("\t")
                if kind == "compile":
                    cpu[out] = float(seconds)
        total = sum(cpu.values())
        mine = [(cpu.get(o, 0.0), o) for o in objects]
        print(f"\n{len(objects)} objects of {options.build} include it; in {options.log} they took "
              f"{sum(c for c, _ in mine):.0f} of {total:.0f} compile CPU s")
        for seconds, name in sorted(mine, reverse=True)[:15]:
            print(f"  {seconds:6.1f}  {name}")


if __name__ == "__main__":
    main()
