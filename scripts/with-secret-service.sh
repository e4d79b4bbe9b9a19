#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with a fresh, unlocked
# gnome-keyring, so the secret-store tests talk to a real Secret Service
# without touching the user's own keyrings. The keyring daemon runs as our own
# child (not daemonised) and is ended by its PID on every way out.
set -euo pipefail
if [ -z "${BC_IN_SECRET_SESSION:-}" ]; then
  export BC_IN_SECRET_SESSION=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
scratch="$(mktemp -d)"
keyring=""
# The private bus and its socket, where its address names a file ("unix:path=/tmp/dbus-…").
bus_pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus 2>/dev/null | awk '/uint32/ {print $2}')"
bus_socket="$(sed -n 's/^unix:path=\([^,;]*\).*/\1/p' <<<"${DBUS_SESSION_BUS_ADDRESS:-}")"
finish() {
  local status=$?
  if [ -n "$keyring" ]; then
    kill "$keyring" 2>/dev/null || true
    wait "$keyring" 2>/dev/null || true
  fi
  rm -rf "$scratch"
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
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
export XDG_RUNTIME_DIR="$scratch/run"
export XDG_DATA_HOME="$scratch/data"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
# An empty password on standard input creates and unlocks the login keyring.
gnome-keyring-daemon --foreground --unlock --components=secrets <<<"" >/dev/null 2>&1 &
keyring=$!
export GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
# Ready once it owns the Secret Service's name on the session bus.
ready=""
for _ in $(seq 1 200); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    ready=1
    break
  fi
  kill -0 "$keyring" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-secret-service: gnome-keyring-daemon did not offer the Secret Service" >&2
  exit 1
fi
export BC_SECRET_SERVICE=1
"$@"
