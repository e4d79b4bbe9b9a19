#!/usr/bin/env bash
# The run command's private keyring across restarts, with a stand-in for the application:
# the first run signs in at the real development backend and keeps the refresh token in the
# Secret Service, as the application does; the next run finds the token there and the
# backend still takes it. With BRINDLE_DEV_DATA the sign-in survives the restart (and the
# folder holding the keyring is user-only); without it every run starts signed out.
# Usage: run-command-keyring.sh <project root> <development backend program>
set -euo pipefail
root="$1"
devserver="$2"
command -v secret-tool >/dev/null || { echo "secret-tool is not installed" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/src/app" "$work/build/tools/devbackend" "$work/tmp"
ln -s "$devserver" "$work/build/tools/devbackend/brindlecot_devserver"
cat >"$work/build/src/app/brindlecot" <<'APP'
#!/usr/bin/env bash
# "sign-in": signs in and keeps the refresh token; "restart": reports whether the kept token
# still signs in (exit 0) or none is kept (exit 5).
set -euo pipefail
if [ "$BC_STAND_IN" = sign-in ]; then
  python3 - "$BrindleAPIOrigin" <<'PY' | secret-tool store --label="Brindlecot session" service brindlecot-stand-in
import json, sys, urllib.request
request = urllib.request.Request(sys.argv[1] + "/auth/v1/signup", data=b"{}", method="POST",
                                 headers={"apikey": "devbackend-anon-key", "Content-Type": "application/json"})
sys.stdout.write(json.load(urllib.request.urlopen(request, timeout=10))["refresh_token"])
PY
  exit 0
fi
token="$(secret-tool lookup service brindlecot-stand-in || true)"
[ -n "$token" ] || exit 5
python3 - "$BrindleAPIOrigin" "$token" <<'PY' || exit 6
import json, sys, urllib.request
request = urllib.request.Request(sys.argv[1] + "/auth/v1/token?grant_type=refresh_token",
                                 data=json.dumps({"refresh_token": sys.argv[2]}).encode(), method="POST",
                                 headers={"apikey": "devbackend-anon-key", "Content-Type": "application/json"})
urllib.request.urlopen(request, timeout=10).read()
PY
APP
chmod +x "$work/build/src/app/brindlecot"

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
# run <stand-in step> [BRINDLE_DEV_DATA]: one start of the run command, in its own session bus.
run() {
  local data=()
  if [ -n "${2:-}" ]; then data=(BRINDLE_DEV_DATA="$2"); fi
  set +e
  env "${data[@]}" BC_RUN_IN_SESSION=1 BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" BC_STAND_IN="$1" \
    TMPDIR="$work/tmp" dbus-run-session -- "$root/scripts/run.sh" >"$work/out.txt" 2>&1
  got=$?
  set -e
}
fail() { echo "$1" >&2; cat "$work/out.txt" >&2; exit 1; }

# A folder made beforehand with open permissions must not leave the keyring readable.
mkdir -m 755 "$work/club"
for kept in "$work/club" ""; do
  run sign-in "$kept"
  [ "$got" -eq 0 ] || fail "the first run could not sign in (status $got):"
  run restart "$kept"
  if [ -n "$kept" ]; then
    [ "$got" -eq 0 ] || fail "with BRINDLE_DEV_DATA a restart did not stay signed in (status $got):"
    for folder in "$kept" "$kept/keyring"; do
      mode="$(stat -c %a "$folder")"
      [ "$mode" = 700 ] || fail "$folder holds the keyring but has mode $mode:"
    done
  else
    [ "$got" -eq 5 ] || fail "without BRINDLE_DEV_DATA a restart found the last run's sign-in (status $got):"
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    ls -la "$work/tmp" >&2
    fail "the run command left its temporary files behind:"
  fi
done
echo "run command: the kept keyring keeps the sign-in across restarts"
