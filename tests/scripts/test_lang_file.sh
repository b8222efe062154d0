#!/usr/bin/env bash
# resources/join_lang.py: fragments joined header first with CR LF, blank
# lines dropped, and a table longer than the program's bound refused.
# resources/merge_lang.py: a user's file brought up to date with the shipped
# one, keeping the texts it collected.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
max="$(sed -n 's/.*\bMaxLines = \([0-9]*\);.*/\1/p' "$root/model/Lang.h")"
[ -n "$max" ] || { echo "FAIL no MaxLines in model/Lang.h"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0

printf '{Espa\xf1ol}{English}\n' >"$dir/00-header.txt"
printf '{b}{B}\r\n\r\n' >"$dir/20-b.txt"
printf '{a}{A}\n' >"$dir/10-a.txt"
python3 "$root/resources/join_lang.py" "$dir/out.txt" "$dir/20-b.txt" "$dir/00-header.txt" "$dir/10-a.txt"
if [ "$(cat "$dir/out.txt")" != "$(printf '{Espa\xf1ol}{English}\r\n{a}{A}\r\n{b}{B}\r')" ]; then
  echo "FAIL join order or line ends: $(od -c "$dir/out.txt" | head)"
  failures=$((failures + 1))
fi

# Exactly the bound joins; one line more is refused, and nothing is written.
rm "$dir"/*.txt
printf '{Espa\xf1ol}{English}\n' >"$dir/00-header.txt"
for ((i = 1; i < max; i++)); do printf '{t%d}{T%d}\n' "$i" "$i"; done >"$dir/10-body.txt"
python3 "$root/resources/join_lang.py" "$dir/full.txt" "$dir"/[0-9]*.txt ||
  { echo "FAIL a table of $max lines was refused"; failures=$((failures + 1)); }
[ "$(wc -l <"$dir/full.txt")" -eq "$max" ] || { echo "FAIL full table has $(wc -l <"$dir/full.txt") lines"; failures=$((failures + 1)); }
printf '{one more}{}\n' >"$dir/20-extra.txt"
if python3 "$root/resources/join_lang.py" "$dir/over.txt" "$dir"/[0-9]*.txt 2>"$dir/err"; then
  echo "FAIL a table of $((max + 1)) lines was accepted"
  failures=$((failures + 1))
fi
grep -q "at most $max" "$dir/err" || { echo "FAIL no reason given: $(cat "$dir/err")"; failures=$((failures + 1)); }
[ ! -e "$dir/over.txt" ] || { echo "FAIL a refused table was written"; failures=$((failures + 1)); }

# Merge: shipped lines first; the user's collected texts after them; a user's
# own translation kept where the shipped line has none.
printf '{Espa\xf1ol}{English}\r\n{Otro}{Other}\r\n{Mio}{}\r\n{Solo}{}\r\n' >"$dir/shipped.txt"
printf '{Espa\xf1ol}{Ingles}\r\n{Otro}\r\n{Solo}{Alone}\r\n{Nuevo texto}\r\n{Otro}{Duplicado}\r\n' >"$dir/user.txt"
python3 "$root/resources/merge_lang.py" "$dir/shipped.txt" "$dir/user.txt"
expected="$(printf '{Espa\xf1ol}{English}\r\n{Otro}{Other}\r\n{Mio}{}\r\n{Solo}{Alone}\r\n{Nuevo texto}\r')"
[ "$(cat "$dir/user.txt")" = "$expected" ] || { echo "FAIL merge: $(od -c "$dir/user.txt" | head -20)"; failures=$((failures + 1)); }
# A first run has no user file: the shipped one is taken as it is.
python3 "$root/resources/merge_lang.py" "$dir/shipped.txt" "$dir/fresh.txt"
cmp -s "$dir/shipped.txt" "$dir/fresh.txt" || { echo "FAIL merge into no file"; failures=$((failures + 1)); }
# A merge that would outgrow the table leaves the user's file alone.
cp "$dir/full.txt" "$dir/big.txt"
printf '{extra}\r\n' >>"$dir/big.txt"
cp "$dir/big.txt" "$dir/big-before.txt"
if python3 "$root/resources/merge_lang.py" "$dir/full.txt" "$dir/big.txt" 2>/dev/null; then
  echo "FAIL an oversized merge was accepted"
  failures=$((failures + 1))
fi
cmp -s "$dir/big.txt" "$dir/big-before.txt" || { echo "FAIL an oversized merge changed the file"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "join_lang.py, merge_lang.py: all checks passed"
exit "$failures"
