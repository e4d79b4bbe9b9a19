#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, view, end-to-end and
# a short smoke pass of every benchmark), in a home and temporary folder of their own
# (scripts/private-home.sh), and fails when the run left a process or a file behind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_start=$SECONDS
"$root/scripts/build.sh"
echo "build: $((SECONDS - build_start)) s"
# g++ 12 miscompiles a co_await inside a condition: refuse any.
python3 "$root/scripts/check-await-in-conditions.py"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# In a private home, checked afterwards for anything the run left behind.
exec "$root/scripts/private-home.sh" "$root/scripts/with-secret-service.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
