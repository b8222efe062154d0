#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those:
#   deps.sh        what building and running the program needs
#   deps.sh test   that, and what the tests, benchmarks and fuzz targets need
# When every package is there it does nothing: no root, no network. Otherwise
# it says which packages it installs and runs apt-get (through sudo unless
# already root).
#
# The names are real packages, never virtual ones: a virtual name (one that
# only other packages provide) is never reported as installed, so it would
# send every start to the package manager.
set -euo pipefail

# Building and running: compiler and build tools, Qt 6 Widgets and
# SerialPort, OpenGL headers (Qt Gui's CMake files ask for them), Python for
# joining the language file, a font for the pages, and Qt's own translations
# (its file dialogs and message boxes speak the language the user chose).
RUN_PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
              libgl-dev python3 fonts-dejavu-core qt6-translations-l10n)
# Tests, benchmarks and the clang fuzz and sanitizer runtime; Qt's private
# headers let the accessibility tests switch accessibility on without a
# screen reader.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev qt6-base-private-dev)

# Whether package $1 is installed.
pkg_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# The packages among the arguments that are not installed, one per line.
missing_packages() {
  local p
  for p in "$@"; do
    pkg_installed "$p" || printf '%s\n' "$p"
  done
}

# Runs a command as root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Installs those of the given packages that are missing.
install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  [ "$(id -u)" -eq 0 ] || echo "(through sudo: it may ask for your password)" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

main() {
  case "${1:-run}" in
  run) install_missing "${RUN_PACKAGES[@]}" ;;
  test) install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ;;
  *)
    echo "usage: $0 [run|test]" >&2
    return 2
    ;;
  esac
}

# Sourced (by the tests) it only defines the functions above.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
