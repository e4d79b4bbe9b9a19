#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring,
# so the secret-store tests talk to a real Secret Service.
set -euo pipefail
if [ -z "${BC_IN_SECRET_SESSION:-}" ]; then
  export BC_IN_SECRET_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export BC_SECRET_SERVICE=1
exec "$@"
