#!/usr/bin/env bash
# Runs a command (a test or fuzz run) in a home of its own: HOME, the XDG folders and
# TMPDIR point into one private folder, removed at the end, so nothing the programs
# write (settings, Qt's file-dialog history, GStreamer's registry, keyrings, temporary
# files) lands in the user's home or the shared temporary folder.
#
#   scripts/private-home.sh ctest --test-dir build
#
# Afterwards it checks that the run left nothing behind, and fails (with the command's
# status when that already failed) when it did:
#   - no process the run started is still alive (each carries BC_TEST_RUN in its
#     environment, daemons included); those found are listed and ended by their PID;
#   - the private temporary folder is empty (the runtime folder is for daemons' sockets);
#   - the real home holds nothing new of ours (Brindlecot's, Qt's or GStreamer's files,
#     keyrings, test programs' settings).
set -uo pipefail

real_home="${HOME:?}"
run_root="$(mktemp -d "${TMPDIR:-/tmp}/brindlecot-run.XXXXXX")" || exit 1
tag="$(basename "$run_root")"
marker="$run_root/started"
touch "$marker"
mkdir -m 700 -p "$run_root/home" "$run_root/config" "$run_root/cache" "$run_root/data" "$run_root/state" \
  "$run_root/run" "$run_root/tmp"

command_status=0
env BC_TEST_RUN="$tag" HOME="$run_root/home" XDG_CONFIG_HOME="$run_root/config" \
  XDG_CACHE_HOME="$run_root/cache" XDG_DATA_HOME="$run_root/data" XDG_STATE_HOME="$run_root/state" \
  XDG_RUNTIME_DIR="$run_root/run" TMPDIR="$run_root/tmp" "$@" || command_status=$?

problems=0
report() {
  echo "private-home: $*" >&2
  problems=1
}

# Processes whose environment carries this run's tag (read from /proc; this script's own
# environment never had it).
tagged_processes() {
  grep -lzx "BC_TEST_RUN=$tag" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/\([0-9]*\)/environ$|\1|'
}

left=()
# A process that is ending may still show for a moment: look again for up to a few seconds.
for _ in $(seq 1 20); do
  mapfile -t left < <(tagged_processes)
  [ ${#left[@]} -eq 0 ] && break
  sleep 0.1
done
if [ ${#left[@]} -gt 0 ]; then
  report "processes the run started are still running:"
  ps -o pid=,args= -p "$(IFS=,; echo "${left[*]}")" >&2 || true
  for pid in "${left[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
fi

if [ -n "$(ls -A "$run_root/tmp" 2>/dev/null)" ]; then
  report "the run left files in its temporary folder:"
  (cd "$run_root/tmp" && find . -mindepth 1 -maxdepth 7 | sed 's|^\./|  |' | head -20) >&2
fi

# Where programs write: the home itself and its configuration, cache and data folders
# (the compiler cache, busy with every build on the machine, is not ours to judge).
ours=(\( -iname '*brindlecot*' -o -name 'QtProject*' -o -name 'Unknown Organization' -o -name 'gstreamer-1.0'
      -o -name 'keyrings' -o -name 'test_*' \))
new_in_home="$( {
  find "$real_home" -mindepth 1 -maxdepth 1 -newer "$marker" "${ours[@]}" -print
  for folder in .config .cache .local; do
    [ -d "$real_home/$folder" ] || continue
    find "$real_home/$folder" -xdev -path "$real_home/.cache/ccache" -prune -o -newer "$marker" "${ours[@]}" -print
  done
} 2>/dev/null | head -20)"
if [ -n "$new_in_home" ]; then
  report "the run wrote into the real home:"
  sed 's/^/  /' <<<"$new_in_home" >&2
fi

rm -rf "$run_root"
if [ "$command_status" -ne 0 ]; then
  exit "$command_status"
fi
if [ "$problems" -ne 0 ]; then
  exit 1
fi
echo "private-home: the run left nothing behind (no process, no temporary file, nothing new in $real_home)"
