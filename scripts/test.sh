#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, view, end-to-end and
# a short smoke pass of every benchmark), in a home and temporary folder of their own
# (scripts/private-home.sh), and fails when the run left a process or a file behind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# The build's wall and CPU time (user + sys of every compiler and linker run), also
# per 1,000 source lines; .ci/run repeats the figures from $build/build-time.txt.
exec 3>&2 4>&1
TIMEFORMAT='%R %U %S'
build_times="$({ time "$root/scripts/build.sh" 2>&3 >&4; } 2>&1)"
exec 3>&- 4>&-
read -r wall user sys <<<"$build_times"
read -r src_lines other_lines <<<"$("$root/scripts/source-lines.sh")"
awk -v w="$wall" -v c="$(echo "$user $sys" | awk '{ print $1 + $2 }')" -v l="$((src_lines + other_lines))" \
  'BEGIN { printf "build: %.0f s wall, %.0f s CPU, %.1f CPU s per 1,000 lines (%d lines)\n", w, c, c * 1000 / l, l }' \
  | tee "$build/build-time.txt"
# g++ 12 miscompiles a co_await inside a condition: refuse any.
python3 "$root/scripts/check-await-in-conditions.py"
jobs="$(nproc)"
# In a private home, checked afterwards for anything the run left behind.
exec "$root/scripts/private-home.sh" "$root/scripts/with-secret-service.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
