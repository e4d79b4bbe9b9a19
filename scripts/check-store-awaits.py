#!/usr/bin/env python3
"""Refuses a co_await in the store's or the API client's operations that does not go
through guarded().

A coroutine of the store or of the API client can outlive its object (a request aborted
on the way out, a late answer). guarded() ends such a coroutine without resuming it once
the object is gone; a bare co_await resumes it into freed memory. A wait that touches
nothing of the object afterwards (a detached lambda holding its own pointers, a static
helper) is marked on its line or the line above with the comment "// outside the store"
or "// outside the client".
Usage: check-store-awaits.py [file...] (default: src/store/AppStore*.cpp, AppStore.h,
src/api/MobileAPI*.cpp, MobileAPI.h and SupabaseAuth.cpp).
"""
import glob
import os
import re
import sys

AWAIT = re.compile(r"\bco_await\s+(?!(?:[A-Za-z_]\w*\s*->\s*)?guarded\s*\()")
MARKS = ("// outside the store", "// outside the client")


def code_of(line):
    """The line without its // comment and string literals (roughly; enough here)."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = argv[1:] or (
        sorted(glob.glob(os.path.join(root, "src/store/AppStore*.cpp")))
        + [os.path.join(root, "src/store/AppStore.h")]
        + sorted(glob.glob(os.path.join(root, "src/api/MobileAPI*.cpp")))
        + [os.path.join(root, "src/api/MobileAPI.h"), os.path.join(root, "src/api/SupabaseAuth.cpp")])
    faults = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            if not AWAIT.search(code_of(line)):
                continue
            if any(mark in line or (number > 1 and mark in lines[number - 2]) for mark in MARKS):
                continue
            faults.append(f"{os.path.relpath(path, root)}:{number}: co_await without guarded(): {line.strip()}")
    for fault in faults:
        print(fault)
    if faults:
        print("Await the work through guarded(...) (see src/base/async/Liveness.h).")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
