#!/usr/bin/env bash
# The sanitized test run builds what each named ctest entry runs, found in the entry's
# command: the test program, the program an X server or a network namespace runs, nothing
# for an entry that runs a script; a name that is no entry is refused. Read from this
# build folder with --dry-run, which configures and builds nothing. And the run's plan
# (--plan): one program at a time, run with every entry that needs it, deleted after them;
# the entries that run only a script last.
# Usage: test-sanitized-targets.sh <project root> <build folder>
set -euo pipefail
root="$1"
build="$2"
table=()
# The entries on an X server exist where Xvfb is installed.
if command -v Xvfb >/dev/null; then
  table+=(video_player_xvfb tests/video/test_video_player
    video_review_ui_xvfb tests/video/review/test_video_review_ui
    app_smoke_xvfb tests/app/app_smoke)
fi
table+=(scouting_remote_dnssd tests/scouting/remote/test_scouting_remote
  store_awaits_guarded ''
  store tests/store/test_store)
expected="$(printf '%s\t%s\n' "${table[@]}")"
names=()
for ((i = 0; i < ${#table[@]}; i += 2)); do
  names+=("${table[i]}")
done
got="$(BUILD_DIR="$build" "$root/scripts/test-sanitized.sh" --dry-run "${names[@]}")"
if [ "$got" != "$expected" ]; then
  echo "the entries map to other programs:" >&2
  diff <(echo "$expected") <(echo "$got") >&2 || true
  exit 1
fi
if BUILD_DIR="$build" "$root/scripts/test-sanitized.sh" --dry-run store no_such_entry >/dev/null 2>&1; then
  echo "a name that is no ctest entry was taken" >&2
  exit 1
fi

expected_plan="$(printf '%s\t%s\n' build tests/store/test_store run store delete tests/store/test_store \
  build tools/devbackend/brindlecot_devserver run "run_command_smoke run_command_keyring" \
  delete tools/devbackend/brindlecot_devserver \
  build tests/scouting/remote/test_scouting_remote run scouting_remote_dnssd \
  delete tests/scouting/remote/test_scouting_remote \
  run store_awaits_guarded)"
got="$(BUILD_DIR="$build" "$root/scripts/test-sanitized.sh" --plan store run_command_smoke store_awaits_guarded \
  scouting_remote_dnssd run_command_keyring)"
if [ "$got" != "$expected_plan" ]; then
  echo "the run's plan differs:" >&2
  diff <(echo "$expected_plan") <(echo "$got") >&2 || true
  exit 1
fi
echo "each entry maps to the programs it runs, and the run goes program by program"
