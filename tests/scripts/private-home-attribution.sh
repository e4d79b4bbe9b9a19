#!/usr/bin/env bash
# The private home fails a run only for what the run's own processes wrote into the real
# home: a file written there meanwhile by a process outside the run (a copy of the program
# the developer has open) lets the run pass; one written by a process of the run fails it,
# and is named. What the run writes into its working folder under the home is kept.
# The real home is a folder of this test's own. Exit 77 (skipped) where the run cannot be
# given a mount namespace, the only way its writes can be told from others'.
# Usage: private-home-attribution.sh <project root>
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.config" "$home/project" "$work/sync"
namespace=(unshare --mount)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount)
if ! refusal="$("${namespace[@]}" true 2>&1)"; then
  echo "SKIPPED: ${namespace[*]} is refused here: $refusal"
  exit 77
fi

# The run waits, between its start and its end, for the outside writer: a handshake through
# two pipes, no waiting for a time.
mkfifo "$work/sync/started" "$work/sync/written"
set +e
(cd "$home/project" && HOME="$home" "$root/scripts/private-home.sh" bash -c '
  echo started >"$1/started"
  read -r _ <"$1/written"
  echo kept >"$2/project/result.txt"' run "$work/sync" "$home") >"$work/outside.txt" 2>&1 &
run=$!
read -r _ <"$work/sync/started"
echo "[General]" >"$home/.config/brindlecot-open-copy.conf"
echo written >"$work/sync/written"
wait "$run"
status=$?
set -e
if [ "$status" -ne 0 ]; then
  echo "a file written outside the run failed it (status $status):" >&2
  cat "$work/outside.txt" >&2
  exit 1
fi
if [ "$(cat "$home/project/result.txt" 2>/dev/null)" != kept ]; then
  echo "what the run wrote into its working folder under the home was not kept" >&2
  exit 1
fi

set +e
HOME="$home" "$root/scripts/private-home.sh" bash -c 'echo "[General]" >"$1/.config/brindlecot-test.conf"' \
  run "$home" >"$work/inside.txt" 2>&1
status=$?
set -e
if [ "$status" -eq 0 ] || ! grep -q "the run wrote into the real home" "$work/inside.txt" ||
  ! grep -q "$home/.config/brindlecot-test.conf" "$work/inside.txt"; then
  echo "a file the run wrote into the real home was not reported (status $status):" >&2
  cat "$work/inside.txt" >&2
  exit 1
fi
shm="/dev/shm/brindlecot-probe-$$"
trap 'rm -rf "$work" "$shm"' EXIT
set +e
HOME="$home" "$root/scripts/private-home.sh" bash -c 'echo lock >"$1"' run "$shm" >"$work/shm.txt" 2>&1
status=$?
set -e
if [ "$status" -eq 0 ] || ! grep -q "the machine's shared memory" "$work/shm.txt" || ! grep -q "$shm" "$work/shm.txt"; then
  echo "a file the run left in /dev/shm was not reported (status $status):" >&2
  cat "$work/shm.txt" >&2
  exit 1
fi
echo "only the run's own writes into the real home fail it, and what it leaves in /dev/shm"
