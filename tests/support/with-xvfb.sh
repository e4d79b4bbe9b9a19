#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), as xvfb-run does, but lets the server choose
# a free display itself (-displayfd): tests started side by side never share a display, where
# xvfb-run -a can hand two of them the same number.
#   with-xvfb.sh [-a] [-s "<server arguments>"] <command> [arguments…]
set -euo pipefail
server_args="-screen 0 1280x1024x24"
while [ $# -gt 0 ]; do
  case "$1" in
    -a) shift ;;
    -s) server_args="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "with-xvfb: no command" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Only this run's clients may connect: the server takes every cookie of its file, the client
# the one written for the display once it is known.
cookie="$(mcookie)"
: >"$work/auth"
xauth -q -f "$work/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$work/display"
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -auth "$work/auth" -nolisten tcp $server_args 3>"$work/display" 2>"$work/server.log" &
server=$!
display=""
read -r -t 30 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "with-xvfb: the X server did not start" >&2
  cat "$work/server.log" >&2 || true
  exit 1
fi
xauth -q -f "$work/auth" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$display" XAUTHORITY="$work/auth"
status=0
"$@" || status=$?
exit "$status"
