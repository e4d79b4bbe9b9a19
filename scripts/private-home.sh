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
#   - nothing in the machine's shared memory (/dev/shm) was made or changed;
#   - the run wrote nothing of ours into the real home (Brindlecot's, Qt's or GStreamer's
#     files, keyrings, test programs' settings).
#
# What the run wrote into the real home is told from what anyone else wrote there (a copy of
# the program the developer has open) by giving the run a mount namespace of its own, where
# the real home is an overlay: the run's processes see the home as it is, and what they write
# there lands in the overlay's upper folder, which only they write and which is checked and
# then dropped. The project, the build and working folders and the compiler cache under the
# home, and any file system mounted below it, are passed through unchanged. Where no such
# namespace can be made (no unprivileged user namespaces) every new file of ours in the home
# counts, as the run cannot be told from the rest.
set -uo pipefail

real_home="${HOME:?}"
run_root="$(mktemp -d "${TMPDIR:-/tmp}/brindlecot-run.XXXXXX")" || exit 1
tag="$(basename "$run_root")"
marker="$run_root/started"
touch "$marker"
mkdir -m 700 -p "$run_root/home" "$run_root/config" "$run_root/cache" "$run_root/data" "$run_root/state" \
  "$run_root/run" "$run_root/tmp"

run_env=(env BC_TEST_RUN="$tag" HOME="$run_root/home" XDG_CONFIG_HOME="$run_root/config"
  XDG_CACHE_HOME="$run_root/cache" XDG_DATA_HOME="$run_root/data" XDG_STATE_HOME="$run_root/state"
  XDG_RUNTIME_DIR="$run_root/run" TMPDIR="$run_root/tmp")

# The real home's overlay: its upper folder holds what the run wrote there.
writes="$run_root/home-writes"
mkdir -m 700 -p "$writes/upper" "$writes/work" "$writes/real"
# Folders under the home the run writes for real: this project, the build and working folders,
# the compiler cache.
passed=("$(cd "$(dirname "$0")/.." && pwd)" "$PWD" "${BUILD_DIR:-}" "${CCACHE_DIR:-$real_home/.cache/ccache}")
# As root a mount namespace alone will do. Anyone else makes the mounts as root of a user
# namespace, and the command then runs in one inside it that maps them back to themselves.
namespace=(unshare --mount --propagation private)
as_self=()
if [ "$(id -u)" -ne 0 ]; then
  namespace=(unshare --user --map-root-user --mount --propagation private)
  as_self=(unshare --user --map-user="$(id -u)" --map-group="$(id -g)")
fi
# Runs inside the namespace: $1 the real home, $2 the writes folder, then the folders to pass
# through, "--", and the command, once the overlay is made (which "$2/made" then says).
overlay_home='
  home="$1" writes="$2"
  shift 2
  passed=()
  while [ "$1" != "--" ]; do passed+=("$1"); shift; done
  shift
  # File systems mounted below the home, which an overlay of the home would hide.
  mounts=()
  while read -r _ _ _ _ point _; do
    point="$(printf "%b" "$point")"
    case "$point" in "$home"/*) mounts+=("$point") ;; esac
  done </proc/self/mountinfo
  mount --rbind "$home" "$writes/real" 2>/dev/null || exit 1
  mount -t overlay overlay -o "lowerdir=$home,upperdir=$writes/upper,workdir=$writes/work" "$home" 2>/dev/null ||
    mount -t overlay overlay -o "userxattr,lowerdir=$home,upperdir=$writes/upper,workdir=$writes/work" "$home" \
      2>/dev/null || exit 1
  for point in "${mounts[@]}" "${passed[@]}"; do
    case "$point" in "$home"/*) ;; *) continue ;; esac
    [ -d "$writes/real/${point#"$home"/}" ] || continue
    mount --rbind "$writes/real/${point#"$home"/}" "$point" 2>/dev/null || exit 1
  done
  : >"$writes/made"
  exec "$@"
'
attributed=0
command_status=0
case "$run_root/" in
  "$real_home"/*) ;; # an overlay cannot hold its own upper folder
  *)
    if "${namespace[@]}" true 2>/dev/null; then
      attributed=1
      "${namespace[@]}" bash -c "$overlay_home" overlay-home "$real_home" "$writes" "${passed[@]}" -- \
        "${as_self[@]}" "${run_env[@]}" "$@" || command_status=$?
      if [ ! -e "$writes/made" ]; then
        attributed=0 # the overlay could not be made: the command did not run
        command_status=0
      fi
    fi
    ;;
esac
if [ "$attributed" -eq 0 ]; then
  echo "private-home: no mount namespace for the run here; any new file of ours in $real_home counts" >&2
  "${run_env[@]}" "$@" || command_status=$?
fi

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

# The machine's shared memory lies outside the private home, and what a program leaves there
# (a file, or a lock in a database such as JACK's) meets every later program on the machine.
# Nothing of the run's belongs there once it has ended; another program on the machine that
# writes there meanwhile is counted too, as it cannot be told from the run.
shm_writes="$(find /dev/shm -mindepth 1 -maxdepth 3 -newer "$marker" -print 2>/dev/null | head -20)"
if [ -n "$shm_writes" ]; then
  report "the run made or changed files in the machine's shared memory:"
  sed 's/^/  /' <<<"$shm_writes" >&2
fi

# Where programs write: the home itself and its configuration, cache and data folders
# (the compiler cache, busy with every build on the machine, is not ours to judge).
ours=(\( -iname '*brindlecot*' -o -name 'QtProject*' -o -name 'Unknown Organization' -o -name 'gstreamer-1.0'
      -o -name 'keyrings' -o -name 'test_*' \))
# With the overlay only the run's own writes are looked at, shown where they were written.
seen="$real_home"
[ "$attributed" -eq 1 ] && seen="$writes/upper"
new_in_home="$( {
  find "$seen" -mindepth 1 -maxdepth 1 -newer "$marker" "${ours[@]}" -print
  for folder in .config .cache .local; do
    [ -d "$seen/$folder" ] || continue
    find "$seen/$folder" -xdev -path "$seen/.cache/ccache" -prune -o -newer "$marker" "${ours[@]}" -print
  done
} 2>/dev/null | sed "s|^$seen|$real_home|" | head -20)"
if [ -n "$new_in_home" ]; then
  report "the run wrote into the real home:"
  sed 's/^/  /' <<<"$new_in_home" >&2
fi

# The overlay leaves its work folder without access rights.
chmod -R u+rwx "$writes" 2>/dev/null
rm -rf "$run_root"
if [ "$command_status" -ne 0 ]; then
  exit "$command_status"
fi
if [ "$problems" -ne 0 ]; then
  exit 1
fi
echo "private-home: the run left nothing behind (no process, no temporary file, nothing new in $real_home or /dev/shm)"
