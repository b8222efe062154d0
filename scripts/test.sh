#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the
# same tests under address and undefined-behaviour sanitizers, and a short run
# of each fuzz target. Benchmarks are built, not run (see bench/).
# OSTREL_JOBS sets how many compile and test jobs run at once (default: one
# per core); OSTREL_FUZZ_SECONDS how long each fuzz target runs (default 20).
# Naming stages runs only those: test.sh [normal] [sanitizer] [fuzz].
# A fuzz target that finds a crash fails the run with libFuzzer's whole
# report; the input that crashed it is kept in build/fuzz/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stages=("$@")
((${#stages[@]})) || stages=(normal sanitizer fuzz)
for s in "${stages[@]}"; do
  case "$s" in
  normal | sanitizer | fuzz) ;;
  *)
    echo "usage: $0 [normal] [sanitizer] [fuzz]" >&2
    exit 2
    ;;
  esac
done
wanted() { [[ " ${stages[*]} " == *" $1 "* ]]; }
"$root/scripts/deps.sh" test
jobs="${OSTREL_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "OSTREL_JOBS must be a positive whole number, not \"$jobs\"" >&2
  exit 2
fi
seconds="${OSTREL_FUZZ_SECONDS:-20}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "OSTREL_FUZZ_SECONDS must be a positive whole number, not \"$seconds\"" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen
# The sanitizer build and the fuzz targets (built with the address sanitizer).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if wanted normal; then
  echo "== normal build"
  cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build/test" -j "$jobs"
  ctest --test-dir "$root/build/test" -j "$jobs" --output-on-failure
fi

if wanted sanitizer; then
  echo "== sanitizer build"
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_BENCH=OFF >/dev/null
  cmake --build "$root/build/asan" -j "$jobs"
  ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure
fi

if wanted fuzz; then
  echo "== fuzz targets"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ=ON >/dev/null
  cmake --build "$root/build/fuzz" -j "$jobs"
  artifacts="$root/build/fuzz/artifacts"
  logs="$root/build/fuzz/logs"
  mkdir -p "$artifacts" "$logs"
  # The targets this configuration builds (not whatever an older one left in
  # the folder).
  mapfile -t targets < <(ninja -C "$root/build/fuzz" -t targets all |
    sed -n 's|^fuzz/\(fuzz_[A-Za-z0-9_]*\): CXX_EXECUTABLE_LINKER.*|\1|p')
  ran=0
  for name in "${targets[@]}"; do
    f="$root/build/fuzz/fuzz/$name"
    if ! [ -f "$f" ] || ! [ -x "$f" ]; then
      echo "fuzz target $name was not built ($f)" >&2
      exit 1
    fi
    corpus="$root/build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name")
    echo "-- $name"
    log="$logs/$name.log"
    if ! "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
      cat "$log"
      echo "fuzz target $name failed (report above, also in $log; the input is in $artifacts)" >&2
      exit 1
    fi
    grep '^Done ' "$log" || tail -n 1 "$log"
    ran=$((ran + 1))
  done
  if ((ran == 0)); then
    echo "no fuzz target was built in $root/build/fuzz" >&2
    exit 1
  fi
fi
echo "all test stages passed"
