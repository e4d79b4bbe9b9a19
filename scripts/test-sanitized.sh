#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="$root/build-asan"
# Leaks count: only what Qt and the system libraries keep on their own is suppressed,
# each with its reason, in scripts/lsan-suppressions.txt.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$root/scripts/build.sh" -DBC_SANITIZE=ON -DBC_BUILD_BENCH=OFF
exec "$root/scripts/with-secret-service.sh" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@"
