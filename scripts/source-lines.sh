#!/usr/bin/env bash
# Prints the project's source lines (.cpp and .h): those in src/, then those in
# tests/ bench/ tools/ fuzz/. The build figures are given per 1,000 of their sum.
set -euo pipefail
cd "$(dirname "$0")/.."
lines() {
  find "$@" \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | xargs -0 cat | wc -l
}
echo "$(lines src) $(lines tests bench tools fuzz)"
