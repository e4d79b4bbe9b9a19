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
  # A private session bus: the Secret Service started below lives and ends with it. The
  # script inside ends (and cleans up) when dbus-run-session is killed.
  export BC_RUN_IN_SESSION=1
  exec dbus-run-session -- setpriv --pdeathsig TERM -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

scratch="$(mktemp -d)"
session_pid="$PPID"
app_pid=""
backend_pid=""
keyring_pid=""
forward_pid=""
bus_pid=""
bus_socket=""
# Ends a child: asked first, then killed when it has not ended within five seconds.
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  # Whatever way the processes end (a stopped backend's wait reports 143), the clean-up
  # goes on to the end: the scratch folder holds the keyring's runtime files (and, without
  # BRINDLE_DEV_DATA, the session's keyring).
  local status=$?
  set +e
  trap '' INT TERM HUP
  # The reaper below ends only once this script lets go of its pipe; while it lives, a wait
  # of this shell that misses a child's end (which bash can, when the child is reaped during
  # a trap) would wait for the reaper, and so for ever. Let go of it first.
  if [ -n "${reaper:-}" ]; then exec {reaper}>&-; fi
  stop "$app_pid"
  stop "$backend_pid"
  stop "$keyring_pid"
  if [ -n "$forward_pid" ]; then wait "$forward_pid" 2>/dev/null; fi
  # dbus-run-session ends its bus when this script ends; when it was killed first, the bus
  # is ours to end.
  if [ -n "$bus_pid" ] && [ "$(ps -o ppid= -p $$ | tr -d ' ')" != "$session_pid" ]; then kill "$bus_pid" 2>/dev/null; fi
  # Ctrl+C at the terminal ends dbus-run-session too, and the bus it leaves behind ends a few
  # seconds later without removing its socket from the shared temporary folder. Ended now,
  # as the session would have ended it, it removes its socket itself.
  if [ -n "$bus_pid" ] && [ "$status" -ge 128 ] && kill -0 "$bus_pid" 2>/dev/null; then
    kill -TERM "$bus_pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$bus_pid" 2>/dev/null || break; sleep 0.05; done
  fi
  if [ -n "$bus_socket" ] && [ "$status" -ge 128 ] && ! kill -0 "$bus_pid" 2>/dev/null && [ -S "$bus_socket" ]; then
    rm -f -- "$bus_socket"
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
bus_pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus 2>/dev/null | awk '/uint32/ {print $2}')"
# The bus's socket, where its address names a file ("unix:path=/tmp/dbus-…,guid=…").
bus_socket="$(sed -n 's/^unix:path=\([^,;]*\).*/\1/p' <<<"${DBUS_SESSION_BUS_ADDRESS:-}")"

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
  setpriv --pdeathsig TERM -- gnome-keyring-daemon --foreground --unlock --components=secrets \
  >/dev/null 2>&1 &
keyring_pid=$!
# Killed outright (kill -9), this script runs no clean-up: its children end with it
# (setpriv --pdeathsig), and this reader, which holds no copy of the pipe's other end,
# removes the scratch folder once the pipe closes and the keyring has let go of it.
exec {reaper}> >(
  trap '' INT TERM HUP
  read -r _ || true
  for _ in $(seq 1 100); do kill -0 "$keyring_pid" 2>/dev/null || break; sleep 0.05; done
  rm -rf -- "$scratch"
)
# The daemon answers before it has taken its name on the bus.
gdbus wait --session --timeout 10 org.freedesktop.secrets

# The development backend reports its origin on its first line.
port="${BRINDLE_DEV_PORT:-47600}"
mkfifo -m 600 "$scratch/backend.out"
backend_args=(--port "$port")
if [ -n "${BRINDLE_DEV_DATA:-}" ]; then backend_args+=(--data "$BRINDLE_DEV_DATA"); fi
setpriv --pdeathsig TERM -- "$build/tools/devbackend/brindlecot_devserver" "${backend_args[@]}" \
  >"$scratch/backend.out" {reaper}>&- &
backend_pid=$!
exec 3<"$scratch/backend.out"
if ! read -r first <&3 || [[ "$first" != BRINDLE_API_ORIGIN=* ]]; then
  # Who holds the port: a program listening on it (an earlier run?), or a connection that
  # took it as its own end for a while (the port lies in the range the system gives out).
  holder=""
  if command -v ss >/dev/null; then
    holder="$(ss -Htanp state all "( sport = :$port )" 2>/dev/null | head -1)"
  fi
  if [[ "$holder" == LISTEN* ]]; then
    program="$(sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\).*/\1 (process \2)/p' <<<"$holder")"
    echo "The development backend did not start: ${program:-another program} listens on port $port." \
      "Close it, or choose another port: BRINDLE_DEV_PORT=<port> $0" >&2
  elif [ -n "$holder" ]; then
    program="$(sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\).*/ of \1 (process \2)/p' <<<"$holder")"
    echo "The development backend did not start: a connection${program} uses port $port as its own" \
      "end. Try again once it has closed, or choose another port: BRINDLE_DEV_PORT=<port> $0" >&2
  else
    echo "The development backend did not start on port $port; its messages are above." \
      "Choose another port with BRINDLE_DEV_PORT=<port> $0" >&2
  fi
  exit 1
fi
origin="${first#BRINDLE_API_ORIGIN=}"
# Its later lines (the sign-in codes) go to the terminal.
cat <&3 {reaper}>&- &
forward_pid=$!
exec 3<&-
echo "Development backend at $origin"

export BRINDLE_API_ORIGIN="$origin"
export BrindleAPIOrigin="$origin"
# The application's runtime files (the hand-off socket of a second start among them) go in
# the private runtime folder too, so that they go with the run, however it ends, rather than
# into a folder of the shared temporary folder.
export XDG_RUNTIME_DIR="$scratch/run"
# In the background, so that a signal to this script is handled at once (a foreground
# child would hold it back until the application quits); the clean-up ends it then.
setpriv --pdeathsig TERM -- "$app" "$@" <&0 {reaper}>&- &
app_pid=$!
set +e
wait "$app_pid"
status=$?
set -e
app_pid=""
exit "$status"
