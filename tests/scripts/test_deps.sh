#!/usr/bin/env bash
# The package check of scripts/deps.sh, as functions: the package query and
# the root commands are stubbed, so nothing is installed and no root is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../../scripts/deps.sh
source "$root/scripts/deps.sh"

failures=0
expect() { # name, got, expected
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: [%s]\n  got:      [%s]\n' "$1" "$3" "$2"
    failures=$((failures + 1))
  fi
}
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# The query: only "install ok installed" counts; a virtual or removed package
# does not.
dpkg-query() {
  case "${*: -1}" in
  real-pkg) printf 'install ok installed' ;;
  removed-pkg) printf 'deinstall ok config-files' ;;
  virtual-pkg) printf 'unknown ok not-installed' ;;
  *) echo "dpkg-query: no packages found matching ${*: -1}" >&2; return 1 ;;
  esac
}
expect "missing among real, removed, virtual, unknown" \
  "$(missing_packages real-pkg removed-pkg virtual-pkg unknown-pkg | tr '\n' ' ')" "removed-pkg virtual-pkg unknown-pkg "
unset -f dpkg-query

# From here the query is a list of installed names, and root commands are recorded.
installed=""
pkg_installed() { [[ " $installed " == *" $1 "* ]]; }
calls=""
as_root() { calls+="$*;"; }
run() { calls=""; main "$@" >"$out" 2>&1; }

# Everything there: no package manager, not a word.
installed="${RUN_PACKAGES[*]} ${TEST_PACKAGES[*]}"
run test
expect "all there: commands" "$calls" ""
expect "all there: output" "$(cat "$out")" ""

# Running the program needs none of the test packages.
installed="${RUN_PACKAGES[*]}"
run run
expect "run without test packages: commands" "$calls" ""

# Two missing: exactly those are installed, and the user is told which.
installed="$(printf '%s ' "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" | sed 's/qt6-serialport-dev //; s/clang //')"
run test
expect "two missing: commands" "$calls" \
  "env DEBIAN_FRONTEND=noninteractive apt-get update -qq;env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qt6-serialport-dev clang;"
grep -q "Installing missing packages: qt6-serialport-dev clang" "$out" || {
  echo "FAIL two missing: not told: $(cat "$out")"
  failures=$((failures + 1))
}

# An unknown mode is refused.
status=0
main other >"$out" 2>&1 || status=$?
expect "unknown mode" "$status" "2"

# The lists hold each name once and no name known to be only virtual.
all="$(printf '%s\n' "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}")"
expect "no duplicates" "$(sort <<<"$all" | uniq -d)" ""
expect "no virtual names" "$(grep -x 'libqt6serialport6-dev' <<<"$all" || true)" ""

[ "$failures" -eq 0 ] && echo "deps.sh: all checks passed"
exit "$failures"
