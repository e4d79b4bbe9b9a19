#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one for
# a short while (FUZZ_SECONDS, default 30). Any crash leaves its input in build-fuzz/crashes/.
# The draft journals' targets replay a journal into a document for each input, some hundred
# inputs a second where the others run thousands: they get ten times as long.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBC_FUZZ=ON -DBC_BUILD_TESTS=OFF -DBC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all
mkdir -p "$build/crashes"
status=0
for fuzzer in $(find "$build/fuzz" -type f -name 'fuzz_*' -perm -u+x | sort); do
  name="$(basename "$fuzzer")"
  # Seeds live beside the target's sources: fuzz/<area>/corpus/ (or corpus/<name>/ when an area has several).
  area="$(basename "$(dirname "$fuzzer")")"
  corpus="$root/fuzz/$area/corpus"
  [ -d "$corpus/${name#fuzz_}" ] && corpus="$corpus/${name#fuzz_}"
  mkdir -p "$build/corpus/$name"
  seconds="${FUZZ_SECONDS:-30}"
  case "$name" in
    fuzz_draft_journal | fuzz_planner_draft_journal) seconds=$((seconds * 10)) ;;
  esac
  echo "== $name ($seconds s)"
  # In a private home (scripts/private-home.sh): a target writes nowhere of the user's.
  "$root/scripts/private-home.sh" "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$build/crashes/$name-" \
    "$build/corpus/$name" $( [ -d "$corpus" ] && echo "$corpus" ) || status=1
done
exit $status
