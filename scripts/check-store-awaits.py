#!/usr/bin/env python3
"""Refuses a co_await in the store's operations that does not go through guarded().

A store coroutine can outlive the store (a request aborted on the way out, a late
answer). guarded() ends such a coroutine without resuming it once the store is gone;
a bare co_await resumes it into freed memory. A wait that touches nothing of the store
afterwards (a detached lambda holding its own pointers) is marked on its line or the
line above with the comment "// outside the store".
Usage: check-store-awaits.py [file...] (default: src/store/AppStore*.cpp and AppStore.h).
"""
import glob
import os
import re
import sys

AWAIT = re.compile(r"\bco_await\s+(?!(?:[A-Za-z_]\w*\s*->\s*)?guarded\s*\()")
MARK = "// outside the store"


def code_of(line):
    """The line without its // comment and string literals (roughly; enough here)."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = argv[1:] or sorted(glob.glob(os.path.join(root, "src/store/AppStore*.cpp"))) + [
        os.path.join(root, "src/store/AppStore.h")]
    faults = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            if not AWAIT.search(code_of(line)):
                continue
            if MARK in line or (number > 1 and MARK in lines[number - 2]):
                continue
            faults.append(f"{os.path.relpath(path, root)}:{number}: co_await without guarded(): {line.strip()}")
    for fault in faults:
        print(fault)
    if faults:
        print("Await the store's work through guarded(...) (see src/store/Liveness.h).")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
