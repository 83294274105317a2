#!/usr/bin/env bash
# Installs the Debian packages of the groups asked for, when they are missing.
# As root it uses apt-get; otherwise it prints the command to run and fails.
#
#   run      building and running the batch tool (./run.sh)
#   test     the tests, tools, benchmarks, fuzz runs, clang build and docs
#   windows  the 32-bit Windows build and Wine to run it (i386 packages)
#   bench    the peers and tools bench/batch_throughput.sh measures beside the
#            batch tool (never needed by a build or a test)
set -euo pipefail

usage() {
  echo "usage: $0 GROUP... (groups: run, test, windows, bench)" >&2
  exit 2
}
[ $# -gt 0 ] || usage

packages=()
windows=0
for group in "$@"; do
  case "$group" in
    run)
      # AVIF pictures are decoded with libavif; optional as libwebp is.
      packages+=(libavif-dev)
      # The library decodes JPEG, PNG, GIF, WebP and TIFF (optional:
      # without libwebp or libtiff they are left out) with the system's
      # libraries; the batch engine compresses its PNG files with libdeflate.
      packages+=(cmake ninja-build g++ pkg-config libturbojpeg0-dev libjpeg62-turbo-dev libspng-dev
                 libgif-dev libwebp-dev libtiff-dev libdeflate-dev) ;;
    test)
      # The dusk command reads its options with CLI11 and its recipe files with toml++.
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libcli11-dev
                 libtomlplusplus-dev)
      # GNU parallel runs the dusk command's shards in its tests; the
      # Japanese locales that tests build come from the locale sources.
      packages+=(parallel locales)
      # The dusk command's manual page is rendered with warnings on.
      packages+=(man-db)
      # clang with libFuzzer and its sanitizer runtimes, for the fuzz runs
      # and the clang build.
      packages+=(clang libclang-rt-14-dev)
      # The formatter that test.sh holds the sources to.
      packages+=(clang-format)
      # The API reference, and the browser that checks its pages' colours.
      packages+=(doxygen chromium)
      # The viewer example and its window test: SDL2, a virtual X display
      # and xwd to take its screenshot.
      packages+=(libsdl2-dev xvfb x11-apps)
      # The Python module and its tests; its wheel is built with python3-build
      # and installed into virtual environments with pip.
      packages+=(pybind11-dev python3-dev python3-pytest python3-numpy python3-build python3-venv
                 python3-pip) ;;
    bench)
      # /usr/bin/time for CPU time and peak RSS; the peers (libvips, ImageMagick,
      # Pillow with numpy); libjpeg-turbo's libjpeg interface for the region
      # floor (the library itself uses its TurboJPEG one).
      packages+=(time libvips-dev imagemagick python3-pil python3-numpy libjpeg62-turbo-dev) ;;
    windows)
      packages+=(g++-mingw-w64-i686 wine wine32:i386)
      windows=1 ;;
    *) usage ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# wine32 is a package of the i386 architecture, which dpkg must know first.
add_i386=0
if [ "$windows" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=1
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  [ "$add_i386" -eq 1 ] && dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  line="sudo apt-get update && sudo apt-get install ${missing[*]}"
  [ "$add_i386" -eq 1 ] && line="sudo dpkg --add-architecture i386 && $line"
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: $line" >&2
  exit 1
fi
