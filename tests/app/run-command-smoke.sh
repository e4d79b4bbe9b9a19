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
exit "${BC_SMOKE_STATUS:-0}"
APP
chmod +x "$work/build/src/app/brindlecot"

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
for status in 0 3; do
  set +e
  BC_RUN_IN_SESSION=1 BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" BC_SMOKE_STATUS="$status" \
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
echo "run command: started, reached and cleaned up after"
