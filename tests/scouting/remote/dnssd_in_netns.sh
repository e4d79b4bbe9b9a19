#!/bin/sh
# Runs the DNS-SD tests of the Scouting Remote inside a private network namespace
# that has only loopback, with its own D-Bus system bus and Avahi daemon, so that
# nothing is announced on a real network. Exit 77 (skipped) only where the
# namespace cannot be made.
test_binary="$1"
if [ -z "$test_binary" ]; then
    echo "usage: $0 <test binary>" >&2
    exit 2
fi
for tool in unshare ip dbus-daemon avahi-daemon avahi-browse; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "DNS-SD test needs $tool (scripts/packages.txt installs it)" >&2
        exit 1
    fi
done
flags="-nm"
[ "$(id -u)" -eq 0 ] || flags="-rnm"
if ! refusal=$(unshare $flags true 2>&1); then
    echo "SKIPPED: unshare $flags is refused here, so the DNS-SD test cannot run in a private network namespace: $refusal"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
cat >"$work/avahi.conf" <<CONF
[server]
host-name=brindlecot-test
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
cat >"$work/inner.sh" <<INNER
set -e
ip link set lo up
ip link set lo multicast on
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon
dbus-daemon --config-file="$work/bus.conf" --fork --print-pid >"$work/dbus.pid" 2>"$work/dbus.log"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus.sock"
avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$work/avahi.conf" >"$work/avahi.log" 2>&1 &
avahi_pid=\$!
cleanup() { kill \$avahi_pid 2>/dev/null || true; kill \$(cat "$work/dbus.pid") 2>/dev/null || true; }
trap cleanup EXIT
tries=0
until avahi-browse -at >/dev/null 2>&1; do
    tries=\$((tries + 1))
    if [ \$tries -gt 100 ]; then echo "the Avahi daemon did not start"; cat "$work/avahi.log"; exit 1; fi
    sleep 0.1
done
set +e
# The tests may stop the daemon and start it again (a passing fault of discovery).
BRINDLECOT_DNSSD_NETNS=1 BRINDLECOT_AVAHI_PID=\$avahi_pid BRINDLECOT_AVAHI_CONF="$work/avahi.conf" \\
    "$test_binary" --gtest_filter='DnsSdInNetns*'
INNER
unshare $flags sh "$work/inner.sh" </dev/null
