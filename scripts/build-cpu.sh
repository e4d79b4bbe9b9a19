#!/usr/bin/env bash
# Cold build (no compiler cache) with the CPU time (user + sys) of every compiler and linker
# call recorded, summed per target, with the largest objects listed.
#   scripts/build-cpu.sh [extra cmake options]
# BUILD_DIR (default build-cold/), JOBS (default 4), CPUS (a taskset list such as 0,1, to pin
# the build for a wall figure) and TOP (objects listed, default 20) adjust it. The calls' log
# stays in $BUILD_DIR/cpu-log.tsv; scripts/build-cpu.sh --summary [log] prints it again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-cold}"
top="${TOP:-20}"

summary() {
  python3 - "$1" "$top" <<'PY'
import collections, re, sys
log, top = sys.argv[1], int(sys.argv[2])
rows = []
for line in open(log, encoding="utf-8"):
    cpu, user, sys_, kind, out = line.rstrip("\n").split("\t")
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
    target = m.group(1) if m else out.rsplit("/", 1)[-1]
    rows.append((float(cpu), kind, target, out))
total = sum(r[0] for r in rows)
by_target = collections.defaultdict(lambda: [0.0, 0.0, 0])
kinds = collections.Counter()
for cpu, kind, target, _ in rows:
    by_target[target][0 if kind == "compile" else 1] += cpu
    by_target[target][2] += kind == "compile"
    kinds[kind] += cpu
def group(t):
    if t.startswith("test_") or t.startswith("brindlecot_test"): return "tests"
    if t.startswith("bench_"): return "benchmarks"
    if t.startswith("fuzz_"): return "fuzz"
    if t.startswith("brindlecot_pch"): return "pch"
    if t.startswith("brindlecot"): return "libraries and application"
    return "tools and other"
groups = collections.Counter()
for t, (c, l, _) in by_target.items():
    groups[group(t)] += c + l
print(f"calls: {len(rows)}, CPU {total:.0f} s (compile {kinds['compile']:.0f}, link {kinds['link']:.0f})")
for g, s in groups.most_common():
    print(f"  {g:28s} {s:8.0f} s  {100 * s / total:5.1f} %")
print("\nper target (CPU s: compile + link, units)")
for t, (c, l, n) in sorted(by_target.items(), key=lambda kv: -(kv[1][0] + kv[1][1])):
    print(f"  {c + l:8.1f}  {c:8.1f} + {l:6.1f}  {n:3d}  {t}")
print(f"\ntop {top} objects (CPU s)")
for cpu, kind, target, out in sorted(rows, reverse=True)[:top]:
    print(f"  {cpu:7.1f}  {kind:7s} {out}")
PY
}

if [ "${1:-}" = "--summary" ]; then
  summary "${2:-$build/cpu-log.tsv}"
  exit 0
fi

jobs="${JOBS:-4}"
pin=()
if [ -n "${CPUS:-}" ]; then pin=(taskset -c "$CPUS"); fi
launcher="$root/scripts/cpu-launcher.py"
rm -rf "$build"
export CCACHE_DISABLE=1
export BC_CPU_LOG="$build/cpu-log.tsv"
# The launcher takes ccache's place (CMakeLists.txt puts CCACHE_PROGRAM before the compiler).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Develop}" \
  -DCCACHE_PROGRAM="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" "$@" >/dev/null
rm -f "$BC_CPU_LOG"
TIMEFORMAT='%R %U %S'
times="$({ time "${pin[@]}" cmake --build "$build" -j "$jobs" >"$build/build-cpu.log" 2>&1; } 2>&1)" || {
  tail -n 40 "$build/build-cpu.log" >&2
  exit 1
}
read -r wall user sys <<<"$times"
awk -v w="$wall" -v u="$user" -v s="$sys" -v j="$jobs" -v c="${CPUS:-any}" 'BEGIN {
  printf "build -j%s (cpus %s, no compiler cache): wall %.0f s, CPU %.0f s (user %.0f, sys %.0f), moc, rcc and the rest included\n", j, c, w, u + s, u, s }' \
  | tee "$build/build-cpu.txt"
summary "$BC_CPU_LOG" | tee -a "$build/build-cpu.txt"
