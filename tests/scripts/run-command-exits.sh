#!/usr/bin/env bash
# Every way the run command ends leaves no process and no temporary file behind: the
# application quits; Ctrl+C; a kill of the script inside the session, or of dbus-run-session;
# kill -9 of the script inside. A stand-in for the application reports the script's process
# and waits to be ended.
# Usage: run-command-exits.sh <project root> <development backend program>
set -euo pipefail
root="$1"
devserver="$2"
command -v gnome-keyring-daemon >/dev/null || { echo "gnome-keyring-daemon is not installed" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/src/app" "$work/build/tools/devbackend" "$work/tmp"
ln -s "$devserver" "$work/build/tools/devbackend/brindlecot_devserver"
cat >"$work/build/src/app/brindlecot" <<'APP'
#!/usr/bin/env bash
# It notes the runtime folder it was given, and leaves a file there as the hand-off socket
# would. "quit" ends at once; otherwise it writes the run script's process id and waits.
echo "${XDG_RUNTIME_DIR:-} $(stat -c %a "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)" >"$BC_STAND_IN_READY.runtime"
[ -n "${XDG_RUNTIME_DIR:-}" ] && : >"$XDG_RUNTIME_DIR/handoff-socket"
[ "$BC_STAND_IN" = quit ] && exit 0
echo "$PPID" >"$BC_STAND_IN_READY.part"
mv "$BC_STAND_IN_READY.part" "$BC_STAND_IN_READY"
exec sleep 600
APP
chmod +x "$work/build/src/app/brindlecot"
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mark="bc-run-exits-$$-$RANDOM"
# A command started with "&" here ignores Ctrl+C; from a terminal it would not.
terminal='import os, signal, sys
for s in (signal.SIGINT, signal.SIGQUIT): signal.signal(s, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])'

fail() { echo "$1" >&2; cat "$work/out.txt" >&2 || true; exit 1; }
# The processes that carry this test's mark in their environment (one reader for them all: a
# reader per process would take seconds on a busy machine).
marked() {
  grep -lzx "BC_RUN_EXITS_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/||; s|/environ$||' |
    tr '\n' ' ' || true
}
# What the marked processes are doing, for a failure's report.
show_marked() {
  local pids
  pids="$(marked | tr -s ' ' ',')"
  pids="${pids%,}"
  [ -n "$pids" ] && ps -o pid,ppid,stat,wchan:20,args -p "$pids" >&2
  return 0
}
# Waits (a bounded while: $2 tenths of a second, ten seconds unless given) for a condition
# that the run's ending brings about.
within() {
  for _ in $(seq 1 "${2:-100}"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

for way in ${BC_RUN_EXITS_WAYS:-quit interrupt terminate-script terminate-session kill-script}; do
  echo "$way" >&2
  rm -f "$work/ready"
  set +m
  BC_RUN_EXITS_MARK="$mark" BC_RUN_IN_SESSION="" BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" \
    BC_STAND_IN="$way" BC_STAND_IN_READY="$work/ready" TMPDIR="$work/tmp" \
    setsid python3 -c "$terminal" bash -c 'export BC_RUN_IN_SESSION=1; exec dbus-run-session -- setpriv --pdeathsig TERM -- "$0"' \
    "$root/scripts/run.sh" >"$work/out.txt" 2>&1 &
  session=$!
  if [ "$way" != quit ]; then
    within '[ -s "$work/ready" ]' || fail "$way: the stand-in did not start:"
    script="$(cat "$work/ready")"
    case "$way" in
      interrupt) kill -INT -- "-$session" ;; # Ctrl+C: the terminal signals the whole group
      terminate-script) kill -TERM "$script" ;;
      terminate-session) kill -TERM "$session" ;;
      kill-script) kill -KILL "$script" ;;
    esac
  fi
  within '! kill -0 "$session" 2>/dev/null || ! [ -d "/proc/$session" ] || grep -q "^State:.*Z" "/proc/$session/status"' 300 ||
    { show_marked; fail "$way: the run command did not end:"; }
  wait "$session" || true
  within '[ -z "$(marked)" ]' || { show_marked; fail "$way: processes are left:"; }
  read -r runtime access <"$work/ready.runtime" || true
  case "$runtime" in
    "$work/tmp/"*) ;;
    *) fail "$way: the application's runtime folder \"$runtime\" is not the run's own:" ;;
  esac
  [ "$access" = 700 ] || fail "$way: the application's runtime folder was $access, not 700:"
  rm -f "$work/ready.runtime"
  if [ -n "$(ls -A "$work/tmp")" ]; then
    ls -laR "$work/tmp" >&2
    fail "$way: the run command left temporary files behind:"
  fi
done
# A port held by another program: the message names it.
if ! command -v ss >/dev/null; then
  echo "run command: every way it ends leaves no process and no temporary file (ss missing: port holder not checked)"
  exit 0
fi
# The holder takes a free port of its own and says which: a port found free earlier may have
# been taken meanwhile by another test running beside this one.
rm -f "$work/held"
python3 -c 'import os, socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
with open(sys.argv[1] + ".new", "w") as f: f.write(str(s.getsockname()[1]))
os.rename(sys.argv[1] + ".new", sys.argv[1]); time.sleep(60)' "$work/held" &
holder=$!
within '[ -s "$work/held" ]' || { kill "$holder"; fail "the port was not taken"; }
port="$(cat "$work/held")"
within "ss -Htln '( sport = :$port )' | grep -q LISTEN" || { kill "$holder"; fail "the port was not taken"; }
BC_RUN_EXITS_MARK="$mark" BC_RUN_IN_SESSION="" BUILD_DIR="$work/build" BRINDLE_DEV_PORT="$port" \
  BC_STAND_IN=quit BC_STAND_IN_READY="$work/ready" TMPDIR="$work/tmp" \
  bash -c 'export BC_RUN_IN_SESSION=1; exec dbus-run-session -- setpriv --pdeathsig TERM -- "$0"' \
  "$root/scripts/run.sh" >"$work/out.txt" 2>&1 || true
kill "$holder"
wait "$holder" 2>/dev/null || true
grep -q "python3 (process $holder) listens on port $port" "$work/out.txt" ||
  fail "the message does not say what holds the port:"
[ -z "$(ls -A "$work/tmp")" ] || fail "a refused start left temporary files behind:"

echo "run command: every way it ends leaves no process and no temporary file"
