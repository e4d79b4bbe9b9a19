#!/usr/bin/env bash
# Clean build with ccache off, timed: prints wall time, CPU time (user+sys of
# every compiler and linker run), the number of source lines and the CPU seconds per
# 1,000 of them.
#   scripts/build-time.sh [extra cmake options]
# BUILD_DIR (default build-time/), JOBS (default 2) and CPUS (a taskset list such
# as 0,1, to pin the build to those cores) adjust it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-time}"
jobs="${JOBS:-2}"
pin=()
if [ -n "${CPUS:-}" ]; then pin=(taskset -c "$CPUS"); fi

read -r src_lines test_lines <<<"$("$root/scripts/source-lines.sh")"

rm -rf "$build"
export CCACHE_DISABLE=1
TIMEFORMAT='%R %U %S'
configure_times="$({ time cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Develop}" "$@" >/dev/null; } 2>&1)"
build_log="$build/build-time.log"
build_times="$({ time "${pin[@]}" cmake --build "$build" -j "$jobs" >"$build_log" 2>&1; } 2>&1)" || {
  tail -n 40 "$build_log" >&2
  exit 1
}

read -r cw cu cs <<<"$configure_times"
read -r bw bu bs <<<"$build_times"
awk -v cw="$cw" -v cu="$cu" -v cs="$cs" -v bw="$bw" -v bu="$bu" -v bs="$bs" \
    -v sl="$src_lines" -v tl="$test_lines" -v j="$jobs" -v cpus="${CPUS:-any}" 'BEGIN {
  printf "source lines: %d in src/, %d in tests/ bench/ tools/ fuzz/\n", sl, tl
  printf "configure:    wall %7.1f s  cpu %7.1f s\n", cw, cu + cs
  printf "build -j%s (cpus %s, ccache off): wall %7.1f s  cpu %7.1f s (user %.1f, sys %.1f)\n", j, cpus, bw, bu + bs, bu, bs
  printf "cpu per 1,000 lines: %.1f s\n", (bu + bs) * 1000 / (sl + tl)
}'
