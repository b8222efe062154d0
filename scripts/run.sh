#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in a working
# folder of its own (OSTREL_HOME, by default ~/Ostrel) holding the program,
# its icon and the language file it reads from there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target ostrel langfile
home="${OSTREL_HOME:-$HOME/Ostrel}"
mkdir -p "$home"
install -m 755 "$root/build/release/ostrel" "$home/ostrel"
install -m 644 "$root/resources/corvane.ico" "$home/corvane.ico"
# The language file collects new texts as the program runs: keep the user's.
[ -f "$home/Lang.txt" ] || install -m 644 "$root/build/release/Lang.txt" "$home/Lang.txt"
cd "$home"
exec ./ostrel "$@"
