#!/usr/bin/env bash
# The window manager's wrapper starts the manager again when it ends before it takes the
# screen, and shows what it said; one that never starts fails the run. A stand-in for openbox
# ends at once the first times and then runs the real one.
# Usage: window-manager-restart.sh <project root>
set -euo pipefail
root="$1"
command -v openbox >/dev/null && command -v Xvfb >/dev/null || { echo "openbox or Xvfb is not installed" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
real="$(command -v openbox)"
stand_in() { # <ends this many times first>
  cat >"$work/openbox" <<STAND
#!/usr/bin/env bash
count=\$(cat "$work/count" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$work/count"
if [ "\$count" -lt $1 ]; then echo "stand-in: cannot open the display" >&2; exit 1; fi
exec "$real" "\$@"
STAND
  chmod +x "$work/openbox"
  rm -f "$work/count"
}
run() {
  PATH="$work:$PATH" "$root/tests/support/with-xvfb.sh" -a "$root/tests/app/with-window-manager.sh" \
    bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" && echo managed'
}
# Ended once, then started: the command runs under the manager, and the first try is shown.
stand_in 1
out="$(run 2>"$work/err")"
[ "$out" = managed ] || { echo "the command did not run under the manager: $out" >&2; cat "$work/err" >&2; exit 1; }
grep -q "stand-in: cannot open the display" "$work/err" || { echo "what the manager said is not shown" >&2; exit 1; }
# Ended every time: the run fails without running the command.
stand_in 9
if out="$(run 2>"$work/err")"; then
  echo "a manager that never starts passed: $out" >&2
  exit 1
fi
[ -z "$out" ] || { echo "the command ran without a manager" >&2; exit 1; }
[ "$(cat "$work/count")" = 3 ] || { echo "started $(cat "$work/count") times, not 3" >&2; exit 1; }
echo "ok"
