#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in a working
# folder of its own (OSTREL_HOME, by default ~/Ostrel) holding the program,
# its icon and the language file it reads from there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target ostrel langfile ${OSTREL_JOBS:+-j "$OSTREL_JOBS"}
home="${OSTREL_HOME:-$HOME/Ostrel}"
mkdir -p "$home"
install -m 755 "$root/build/release/ostrel" "$home/ostrel"
install -m 644 "$root/resources/corvane.ico" "$home/corvane.ico"
# The language file collects new texts as the program runs: a user's file
# gets the shipped translations and keeps what it collected.
if [ -f "$home/Lang.txt" ]; then
  python3 "$root/resources/merge_lang.py" "$root/build/release/Lang.txt" "$home/Lang.txt" || true
else
  install -m 644 "$root/build/release/Lang.txt" "$home/Lang.txt"
fi
cd "$home"
exec ./ostrel "$@"
