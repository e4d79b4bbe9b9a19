#!/usr/bin/env bash
# Runs a command on the X server of $DISPLAY under a window manager (openbox), as a desktop
# frames windows: it starts the manager, waits until it has taken the screen, runs the command
# and ends the manager again.
#   with-window-manager.sh <command> [arguments…]
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null || true' EXIT
# A manager announces itself on the root window once it manages the screen.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  if ! kill -0 "$manager" 2>/dev/null; then
    echo "with-window-manager: openbox did not start" >&2
    exit 1
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || {
  echo "with-window-manager: openbox did not take the screen" >&2
  exit 1
}
"$@"
