#!/usr/bin/env bash
# A manual check, not part of the tests: runs the program under Xvfb with
# Qt's AT-SPI bridge and reads it from outside with an AT-SPI client
# (read_aloud.py), as a screen reader would, in Spanish and in English. The
# program talks to the simulated unit on a pseudo-terminal; every other port
# number is mapped to no device, so its port scan opens no real serial line.
#
# Needs Xvfb, dbus-run-session, at-spi2-core and python3-gi with the Atspi
# typelib (Debian: xvfb dbus at-spi2-core python3-gi gir1.2-atspi-2.0), and a
# test build (build/test, or the folder OSTREL_BUILD names).
#
#   scripts/read-aloud.sh            # both languages
#   scripts/read-aloud.sh 2          # English only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OSTREL_BUILD:-$root/build/test}"
languages=("${@:-1 2}")
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "read-aloud: $tool is missing" >&2; exit 2; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' ||
  { echo "read-aloud: python3-gi with the Atspi typelib is missing" >&2; exit 2; }
[ -x "$build/ostrel" ] && [ -x "$build/tests/ostrel-simunit" ] ||
  { echo "read-aloud: build the program and the simulated unit in $build first" >&2; exit 2; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The simulated unit, on a pseudo-terminal it names on its first line.
"$build/tests/ostrel-simunit" >"$work/unit.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/unit.out" ] && break; sleep 0.1; done
pty="$(head -n1 "$work/unit.out")"
[ -e "$pty" ] || { echo "read-aloud: the simulated unit gave no device" >&2; cat "$work/unit.out" >&2; exit 1; }
for n in $(seq 96); do [ "$n" = 5 ] && echo "5=$pty" || echo "$n="; done >"$work/portmap.txt"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
sleep 1

rc=0
for language in ${languages[*]}; do
  # A fresh start in its own settings and working folder: the language and
  # the port are the ones a technician chose on an earlier run.
  rm -rf "$work/config" "$work/home"
  mkdir -p "$work/config/Corvane" "$work/home" "$work/run"
  chmod 700 "$work/run"
  printf '[Pellik%%20Ostrel]\nIdioma=%s\nComPort=5\n' "$language" >"$work/config/Corvane/Pellik Ostrel.conf"
  cp "$build/Lang.txt" "$work/home/Lang.txt"
  DISPLAY="$display" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    OSTREL_PORT_MAP="$work/portmap.txt" QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session -- bash -c '
      /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
      sleep 1
      (cd "$1/home" && exec "$2/ostrel") >"$1/program.log" 2>&1 & program=$!
      rc=0
      /usr/bin/python3 "$3/read_aloud.py" "$4" "$1/home/Lang.txt" || rc=$?
      kill $program $bus 2>/dev/null
      wait $program 2>/dev/null
      exit $rc' read-aloud "$work" "$build" "$root/scripts" "$language" 2>"$work/session.log" || rc=$?
  [ "$rc" = 0 ] || grep -v "dbus-daemon\|SpiRegistry" "$work/session.log" >&2 || true
  if [ -s "$work/program.log" ]; then
    echo "--- the program said:"
    cat "$work/program.log"
  fi
done
exit "$rc"
