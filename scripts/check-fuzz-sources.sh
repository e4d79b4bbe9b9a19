#!/usr/bin/env bash
# Compiles, with clang and for its syntax only, every unit the fuzz targets build
# (scripts/fuzz.sh), as that build compiles them: without the shared precompiled header of the
# gcc builds, whose Qt and standard headers hide an include a source forgot. A unit that does
# not compile fails here, in the suite, before anyone runs the fuzzers. Cheap: no code is
# generated, no sanitizer runs, nothing is linked; moc and rcc run for the units that need them.
#
#   scripts/check-fuzz-sources.sh [build folder] [jobs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz-sources}"
jobs="${2:-4}"
command -v clang++ >/dev/null || { echo "clang++ is not installed (scripts/packages.txt lists it)" >&2; exit 1; }
# The fuzz build's own configuration, in a folder of its own.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBC_FUZZ=ON -DBC_BUILD_TESTS=OFF -DBC_BUILD_BENCH=OFF >/dev/null
# What the units include that the build makes (moc and rcc output, generated sources, and the
# media host whose path a library is built with): each fuzz target's "ready to compile" step.
mapfile -t ready < <(ninja -C "$build" -t targets all | sed -n 's/^\(cmake_object_order_depends_target_fuzz_[^:]*\):.*/\1/p')
if ! made="$(ninja -C "$build" "${ready[@]}" 2>&1)"; then
  echo "$made" >&2
  echo "What the fuzz targets' units include could not be made with clang (see above)." >&2
  exit 1
fi
# Each compile the fuzz targets need, for syntax only (no object), with the list of files it
# read; a unit whose command and files are as when it last compiled is not compiled again.
ninja -C "$build" -t commands fuzz_all >"$build/fuzz-commands.txt"
cd "$build"
exec python3 - "$build" "$jobs" <<'PYTHON'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys

build, jobs = sys.argv[1], int(sys.argv[2])
units = []
for line in open(os.path.join(build, "fuzz-commands.txt")):
    words = shlex.split(line)
    if "-c" not in words or "-o" not in words:
        continue
    kept, skip, output = [], False, None
    for i, word in enumerate(words):
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT"):
            if word == "-o":
                output = words[i + 1]
            skip = True
            continue
        if word in ("-MD", "-g") or word.startswith("-fsanitize"):
            continue
        kept.append(word)
    units.append((output, kept + ["-fsyntax-only"]))
if not units:
    sys.exit("no compile commands for fuzz_all")

checked_path = os.path.join(build, "syntax-checked.json")
try:
    checked = json.load(open(checked_path))
except (OSError, ValueError):
    checked = {}

def digest(command, files):
    h = hashlib.sha1(shlex.join(command).encode())
    for name in files:
        try:
            h.update(name.encode() + open(name, "rb").read())
        except OSError:
            return None
    return h.hexdigest()

def check(unit):
    output, command = unit
    known = checked.get(output)
    if known and digest(command, known["files"]) == known["digest"]:
        return output, known, None
    deps = output + ".syntax.d"
    os.makedirs(os.path.dirname(deps) or ".", exist_ok=True)
    run = subprocess.run(command + ["-MD", "-MF", deps], capture_output=True, text=True)
    if run.returncode != 0:
        return output, None, run.stdout + run.stderr
    text = open(deps).read().replace("\\\n", " ")
    files = shlex.split(text.split(":", 1)[1]) if ":" in text else []
    return output, {"files": files, "digest": digest(command, files)}, None

failed, compiled = [], 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for output, entry, error in pool.map(check, units):
        if error is not None:
            failed.append(error)
            checked.pop(output, None)
            continue
        compiled += entry is not checked.get(output)
        checked[output] = entry
json.dump(checked, open(checked_path, "w"))
for error in failed:
    sys.stderr.write(error)
if failed:
    sys.exit("%d of the %d units the fuzz targets build do not compile with clang (see above)" % (len(failed), len(units)))
print("clang: the %d units the fuzz targets build compile (%d compiled now, the rest unchanged)" % (len(units), compiled))
PYTHON
