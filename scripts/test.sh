#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, view, end-to-end and
# a short smoke pass of every benchmark).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_start=$SECONDS
"$root/scripts/build.sh"
echo "build: $((SECONDS - build_start)) s"
# g++ 12 miscompiles a co_await inside a condition: refuse any.
python3 "$root/scripts/check-await-in-conditions.py"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc)"
exec "$root/scripts/with-secret-service.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
