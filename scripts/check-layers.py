#!/usr/bin/env python3
"""The layers' includes, as the tree's layout promises them:
- the design kit (src/design, its screens' views in src/design/views aside) includes nothing
  of the client or the screens above it: only base, records and itself;
- the development backend (tools/devbackend), the server the run command starts, includes
  nothing of the tests' support.
Usage: check-layers.py (from anywhere); prints each include that breaks a rule.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# (folder, folders left out, the only project folders it may include, or None; refused prefixes)
RULES = [
    ("src/design", ["src/design/views"], {"base", "records", "design"}, []),
    ("tools/devbackend", [], None, ["support/", "tests/"]),
]

def sources(folder, left_out):
    for top, dirs, files in os.walk(os.path.join(ROOT, folder)):
        rel = os.path.relpath(top, ROOT)
        if any(rel == out or rel.startswith(out + os.sep) for out in left_out):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith((".cpp", ".h", ".inc")):
                yield os.path.join(top, name)

faults = []
for folder, left_out, allowed, refused in RULES:
    for path in sources(folder, left_out):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            first = include.split("/")[0] if "/" in include else None
            rel = os.path.relpath(path, ROOT)
            if allowed is not None and first is not None and first not in allowed and \
                    os.path.isdir(os.path.join(ROOT, "src", first)):
                faults.append(f"{rel}: includes {include} (the kit includes only {', '.join(sorted(allowed))})")
            if any(include.startswith(prefix) for prefix in refused):
                faults.append(f"{rel}: includes {include}, of the tests")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
