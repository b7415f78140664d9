#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, test and benchmark.
# Idempotent: does nothing (and says nothing) when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config make
  qt6-base-dev libsdl2-dev libsndfile1-dev
  xvfb xauth imagemagick xdotool
  dasm
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev valgrind
  clang libclang-rt-dev clang-format
  binutils-m68hc1x cc65 d52 z80dasm pasmo
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
