#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it uses apt-get; otherwise it says what to install.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libturbojpeg0-dev libspng-dev libgif-dev libpixman-1-dev libcli11-dev)
# GNU parallel runs the dusk command's shards in its tests.
packages+=(parallel)
# clang with libFuzzer for the short fuzz runs of test.sh.
packages+=(clang libclang-rt-14-dev)
# The 32-bit Windows build: a cross compiler and Wine to run its programs.
packages+=(g++-mingw-w64-i686 wine wine32:i386)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is a package of the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo dpkg --add-architecture i386 && sudo apt-get update &&" \
       "sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
