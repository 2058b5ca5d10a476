#!/usr/bin/env bash
# Installs what the build needs, builds, and then runs the program or the tests.
#   ./kelo.sh run    build kelo and kelo-setup, prepare build/home (kelo.db, bj.bmp, settings) and start kelo there
#   ./kelo.sh test   build and run every test through CTest
set -euo pipefail
cd "$(dirname "$0")"

packages=(qt6-base-dev libsqlite3-dev libgsf-1-dev libsodium-dev libgtest-dev libbenchmark-dev
          cmake ninja-build g++ pkg-config python3-xlrd xvfb xauth fonts-wqy-microhei)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

case "${1:-}" in
  run)
    # A window needs a display: say so before anything is installed or built.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      echo "kelo needs a graphical display, and none is set (neither DISPLAY nor WAYLAND_DISPLAY)." >&2
      echo "Run ./kelo.sh run in a desktop session (or under xvfb-run -a)." >&2
      exit 1
    fi
    install_packages
    # Only what runs: the program and its setup tool (the tests and the benchmark are for ./kelo.sh test).
    cmake --preset default >/dev/null
    cmake --build --preset default --target kelo kelo-setup
    home="$PWD/build/home"
    mkdir -p "$home"
    echo "kelo's folder: $home"
    if [ ! -f "$home/kelo.db" ]; then
      # Last before the window opens, so that the one-time password is not lost among other lines.
      (cd "$home" && ../tools/setup/kelo-setup --demo --user admin --generate-password)
    fi
    cd "$home" && exec ../shell/kelo
    ;;
  test)
    install_packages
    preset=default
    [ -n "${CI:-}" ] && preset=ci
    build "$preset"
    QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
