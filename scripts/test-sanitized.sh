#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="$root/build-asan"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$root/scripts/build.sh" -DBC_SANITIZE=ON -DBC_BUILD_BENCH=OFF
exec "$root/scripts/with-secret-service.sh" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@"
