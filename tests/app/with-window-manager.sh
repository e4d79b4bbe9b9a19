#!/usr/bin/env bash
# Runs a command on the X server of $DISPLAY under a window manager (openbox), as a desktop
# frames windows: it starts the manager, waits until it has taken the screen, runs the command
# and ends the manager again. A manager that ends before it takes the screen (a busy machine's
# server slow to answer it) is started again, twice at most, and what it said is shown.
#   with-window-manager.sh <command> [arguments…]
set -euo pipefail
log="$(mktemp "${TMPDIR:-/tmp}/with-window-manager.XXXXXX")"
manager=""
trap 'if [ -n "$manager" ]; then kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null || true; fi; rm -f "$log"' EXIT
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
for attempt in 1 2 3; do
  openbox --sm-disable >"$log" 2>&1 &
  manager=$!
  # A manager announces itself on the root window once it manages the screen.
  for _ in $(seq 1 100); do
    if managing || ! kill -0 "$manager" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if managing; then
    break
  fi
  if kill -0 "$manager" 2>/dev/null; then
    echo "with-window-manager: openbox did not take the screen" >&2
    exit 1
  fi
  wait "$manager" 2>/dev/null || true
  manager=""
  echo "with-window-manager: openbox ended before it took the screen (attempt $attempt):" >&2
  cat "$log" >&2 || true
  if [ "$attempt" = 3 ]; then
    exit 1
  fi
  sleep 0.5
done
"$@"
