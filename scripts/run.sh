#!/usr/bin/env bash
# Builds and starts the application.
#
# With a backend origin configured (BRINDLE_API_ORIGIN or BrindleAPIOrigin in the
# environment, or BC_API_ORIGIN built in) it starts only the application. Otherwise it
# starts the development backend on loopback port 47600 (BRINDLE_DEV_PORT=<port> for
# another) and a private Secret Service, points the application at both, and stops both
# when the application quits. The port stays the same from run to run: the application
# keeps unsent drafts per origin, so a new origin would hide them.
# BRINDLE_DEV_DATA=<folder> keeps the development backend's club and the private keyring
# (so the sign-in) in that folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
app="$build/src/app/brindlecot"

if [ -z "${BC_RUN_IN_SESSION:-}" ]; then
  # Only what the run needs: the application and the development backend (the test
  # suite is built by the test command).
  "$root/scripts/setup-debian.sh"
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Develop}" >/dev/null
  cmake --build "$build" --target brindlecot brindlecot_devserver
  if [ -n "${BRINDLE_API_ORIGIN:-}" ]; then
    export BrindleAPIOrigin="$BRINDLE_API_ORIGIN"
    exec "$app" "$@"
  fi
  if [ -n "${BrindleAPIOrigin:-}" ] || grep -q '^BC_API_ORIGIN:[A-Z]*=.' "$build/CMakeCache.txt"; then
    exec "$app" "$@"
  fi
  # A private session bus: the Secret Service started below lives and ends with it.
  export BC_RUN_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

scratch="$(mktemp -d)"
backend_pid=""
keyring_pid=""
forward_pid=""
cleanup() {
  # Whatever way the processes end (a stopped backend's wait reports 143), the clean-up
  # goes on to the end: the scratch folder holds the keyring's runtime files (and, without
  # BRINDLE_DEV_DATA, the session's keyring).
  local status=$?
  set +e
  if [ -n "$backend_pid" ]; then kill "$backend_pid" 2>/dev/null; wait "$backend_pid" 2>/dev/null; fi
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null; fi
  if [ -n "$forward_pid" ]; then wait "$forward_pid" 2>/dev/null; fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT

# The Secret Service: a private, unlocked keyring (never the user's own keyrings). With
# BRINDLE_DEV_DATA it lives in that folder, so a restart finds the session's tokens and
# stays signed in, as the kept club does; otherwise it is fresh in the scratch folder.
# Only the daemon sees these folders; the application reaches it over the private bus.
keyring_data="$scratch/data"
if [ -n "${BRINDLE_DEV_DATA:-}" ]; then keyring_data="$BRINDLE_DEV_DATA/keyring"; fi
mkdir -m 700 -p "$scratch/run" "$keyring_data"
# It holds the session's tokens: user-only, even when the folder was made before.
chmod 700 "$keyring_data"
if [ -n "${BRINDLE_DEV_DATA:-}" ]; then chmod 700 "$BRINDLE_DEV_DATA"; fi
printf '\n' | XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$keyring_data" \
  gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
# The daemon answers before it has taken its name on the bus.
gdbus wait --session --timeout 10 org.freedesktop.secrets
keyring_pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ {print $2}')"

# The development backend reports its origin on its first line.
port="${BRINDLE_DEV_PORT:-47600}"
mkfifo -m 600 "$scratch/backend.out"
backend_args=(--port "$port")
if [ -n "${BRINDLE_DEV_DATA:-}" ]; then backend_args+=(--data "$BRINDLE_DEV_DATA"); fi
"$build/tools/devbackend/brindlecot_devserver" "${backend_args[@]}" >"$scratch/backend.out" &
backend_pid=$!
exec 3<"$scratch/backend.out"
if ! read -r first <&3 || [[ "$first" != BRINDLE_API_ORIGIN=* ]]; then
  echo "The development backend did not start on port $port. If another program holds that port" \
    "(an earlier run still open?), close it, or choose another port: BRINDLE_DEV_PORT=<port> $0" >&2
  exit 1
fi
origin="${first#BRINDLE_API_ORIGIN=}"
# Its later lines (the sign-in codes) go to the terminal.
cat <&3 &
forward_pid=$!
exec 3<&-
echo "Development backend at $origin"

export BRINDLE_API_ORIGIN="$origin"
export BrindleAPIOrigin="$origin"
"$app" "$@"
