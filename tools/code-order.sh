#!/usr/bin/env bash
# Writes cmake/code-order.txt: the program's functions in the order its starts first run
# them (signed out to the first painted window, to the sign-in view, and signed in to the
# calendar painted with its events), one symbol a line. The optimised builds link the
# application with its code laid out in this order (cmake/BuildSpeed.cmake), so that a
# start runs code from fewer pages of the program file and maps less of it.
#
# Usage: tools/code-order.sh [optimised build folder, default build-release]
#
# The starts are those of the start-up benchmark (bench/app), each run once under
# valgrind's lackey, which reports every block of code as it runs (with calls not followed
# into the caller's block, so that each function starts blocks of its own); a block is put
# down to the function of the traced program that holds it, so any optimised build will
# do, whatever list it was linked with. Needs valgrind, and takes a few minutes.
#
# Run it again when the start-up path has changed much, or when bench_app's figure of the
# program file's resident code grows (about 0.4 MB signed out and 1.2 MB signed in with a
# fresh list; 4.5 and 8.0 MB without one): a function missing from the list
# (new, or renamed) is only placed after the listed ones, and a listed one that is gone is
# skipped by the linker; neither breaks the build, both only cost some of the gain.
set -euo pipefail

if [ "${1:-}" = "--trace" ]; then
  # The launcher of one traced start: tools/code-order.sh --trace <folder> <program>.
  # Keeps the blocks the program runs, each once, in the order they first ran.
  folder="$2"
  program="$3"
  name="$(date +%s%N).$(basename "$program")"
  fifo="$folder/$name.fifo"
  mkfifo "$fifo"
  awk '$1 == "SB" && !seen[$2]++ { print $2 }' <"$fifo" >"$folder/$name.blocks" &
  reader=$!
  status=0
  valgrind --tool=lackey --vex-guest-chase=no --trace-superblocks=yes --log-file="$fifo" "$program" || status=$?
  wait "$reader"
  rm -f "$fifo"
  exit "$status"
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-release}" && pwd)"
bench="$build/bench/app/bench_app"
for file in "$bench" "$build/src/app/brindlecot" "$build/bench/app/bench_app_signed_in"; do
  if [ ! -x "$file" ]; then
    echo "code-order: $file is not built (ninja -C $build bench_app)" >&2
    exit 1
  fi
done
command -v valgrind >/dev/null || { echo "code-order: valgrind is not installed" >&2; exit 1; }
case "$root$build" in
  *" "*) echo "code-order: the launcher's path may not hold spaces" >&2; exit 1 ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "code-order: tracing the three starts (a few minutes)" >&2
BRINDLECOT_BENCH_LAUNCHER="$root/tools/code-order.sh --trace $work" \
  "$bench" --benchmark_filter='^BM_Startup(SignedOut|SignInView|SignedInCalendar)/' >"$work/bench.log" 2>&1 || {
  cat "$work/bench.log" >&2
  exit 1
}
if grep -q 'ERROR OCCURRED' "$work/bench.log"; then
  cat "$work/bench.log" >&2
  exit 1
fi

python3 - "$build" "$work" "$root/cmake/code-order.txt" <<'EOF'
import bisect, os, subprocess, sys

build, work, output = sys.argv[1:4]
programs = {
    "brindlecot": os.path.join(build, "src/app/brindlecot"),
    "bench_app_signed_in": os.path.join(build, "bench/app/bench_app_signed_in"),
}
# valgrind loads a position-independent program at this address (checked below).
BASE = 0x108000

def functions(path):
    """Start addresses, ends and names of the program's functions, by address."""
    listed = subprocess.run(["nm", "--defined-only", "-S", path], check=True,
                            capture_output=True, text=True).stdout
    entries = []
    for line in listed.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwWi":
            start, size = int(parts[0], 16), int(parts[1], 16)
            if size > 0:
                entries.append((start, start + size, parts[3]))
    entries.sort()
    return entries

def entry_point(path):
    header = subprocess.run(["readelf", "-h", path], check=True, capture_output=True, text=True).stdout
    for line in header.splitlines():
        if "Entry point address" in line:
            return int(line.split()[-1], 16)
    raise SystemExit("code-order: no entry point in " + path)

tables = {}
order, seen = [], set()
traces = sorted(name for name in os.listdir(work) if name.endswith(".blocks"))
if len(traces) != 3:
    raise SystemExit("code-order: expected three traced starts, found %d" % len(traces))
for trace in traces:
    program = trace.split(".", 1)[1].rsplit(".", 1)[0]
    if program not in tables:
        path = programs[program]
        entries = functions(path)
        tables[program] = (entries, [entry[0] for entry in entries], entry_point(path))
    entries, starts, entry = tables[program]
    with open(os.path.join(work, trace)) as blocks:
        addresses = [int(line, 16) - BASE for line in blocks if line.strip()]
    if entry not in addresses:
        raise SystemExit("code-order: %s was not traced at the expected address" % program)
    count = 0
    for address in addresses:
        at = bisect.bisect_right(starts, address) - 1
        if at < 0 or address >= entries[at][1]:
            continue
        name = entries[at][2]
        if name not in seen:
            seen.add(name)
            order.append(name)
            count += 1
    print("code-order: %s: %d functions first run in this start" % (trace, count), file=sys.stderr)

with open(output, "w") as out:
    out.write("# The program's functions in the order its starts first run them, one symbol a line:\n"
              "# made by tools/code-order.sh from an optimised build, read by the linker\n"
              "# (cmake/BuildSpeed.cmake).\n")
    out.write("".join(name + "\n" for name in order))
print("code-order: %d functions written to %s" % (len(order), output), file=sys.stderr)
EOF
