#!/usr/bin/env bash
# The run command's own start and clean-up, with a stand-in for the application: the real
# development backend and Secret Service start, the stand-in reaches the backend at the
# origin it is given and quits, and the run command must then end with the stand-in's
# status, leaving no process and nothing in its temporary folder.
# Usage: run-command-smoke.sh <project root> <development backend program>
set -euo pipefail
root="$1"
devserver="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/src/app" "$work/build/tools/devbackend" "$work/tmp"
ln -s "$devserver" "$work/build/tools/devbackend/brindlecot_devserver"
cat >"$work/build/src/app/brindlecot" <<'APP'
#!/usr/bin/env bash
# Reaches the backend it was pointed at, then quits with the status asked for.
python3 - "$BrindleAPIOrigin" <<'PY' || exit 7
import sys, urllib.request
urllib.request.urlopen(sys.argv[1] + "/api/mobile/auth/config", timeout=10).read()
PY
printf '%s\n' "${DBUS_SESSION_BUS_ADDRESS:-}" >"$BC_SMOKE_BUS"
# Waits to be interrupted, as a person at the terminal does with Ctrl+C: as the stand-in's
# own process, so that what ends the stand-in ends the wait (a child would stay behind).
if [ -n "${BC_SMOKE_WAIT:-}" ]; then echo $$ >"$BC_SMOKE_WAIT"; exec sleep 60; fi
exit "${BC_SMOKE_STATUS:-0}"
APP
chmod +x "$work/build/src/app/brindlecot"

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
for status in 0 3; do
  set +e
  BC_RUN_IN_SESSION=1 BC_SMOKE_BUS="$work/bus" BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" BC_SMOKE_STATUS="$status" \
    TMPDIR="$work/tmp" dbus-run-session -- "$root/scripts/run.sh" >"$work/out.txt" 2>&1
  got=$?
  set -e
  if [ "$got" -ne "$status" ]; then
    echo "the run command ended with $got where the application ended with $status:" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "the run command left its temporary files behind:" >&2
    ls -la "$work/tmp" >&2
    exit 1
  fi
  if pgrep -f "$work/build/tools/devbackend/brindlecot_devserver" >/dev/null; then
    echo "the run command left the development backend running" >&2
    exit 1
  fi
done

# Ctrl+C at the terminal: the whole foreground group is interrupted, the private session bus
# among them, which then ends without removing its socket; the run command removes it.
rm -f "$work/waiting"
set +e
set -m # a process group of its own, as a terminal gives its foreground command
BC_RUN_IN_SESSION=1 BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" BC_SMOKE_WAIT="$work/waiting" \
  BC_SMOKE_BUS="$work/bus" TMPDIR="$work/tmp" dbus-run-session -- "$root/scripts/run.sh" >"$work/out.txt" 2>&1 &
group=$!
set +m
set -e
for _ in $(seq 1 400); do [ -s "$work/waiting" ] && break; sleep 0.05; done
if [ ! -s "$work/waiting" ]; then
  echo "the run command did not start the stand-in:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
kill -INT -- "-$group"
set +e
wait "$group"
got=$?
set -e
if [ "$got" -eq 0 ]; then
  echo "interrupted, the run command ended as if the application had quit:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
socket="$(sed -n 's/^unix:path=\([^,;]*\).*/\1/p' "$work/bus")"
# The terminal has its prompt back at once; the clean-up goes on for a moment.
for _ in $(seq 1 200); do
  if [ -n "$socket" ] && [ -e "$socket" ]; then sleep 0.05; continue; fi
  pgrep -f "$work/build/tools/devbackend/brindlecot_devserver" >/dev/null || break
  sleep 0.05
done
if [ -z "$socket" ] || [ -e "$socket" ]; then
  echo "interrupted, the run command left the session bus's socket behind: ${socket:-(no address)}" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
if pgrep -f "$work/build/tools/devbackend/brindlecot_devserver" >/dev/null; then
  echo "interrupted, the run command left the development backend running" >&2
  exit 1
fi
stand_in="$(cat "$work/waiting")"
for _ in $(seq 1 100); do kill -0 "$stand_in" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$stand_in" 2>/dev/null; then
  echo "interrupted, the run command left the application running" >&2
  kill "$stand_in"
  exit 1
fi
echo "run command: started, reached and cleaned up after"
