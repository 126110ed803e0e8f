#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and running XYLOMET needs.
# Idempotent: asks apt only for what is missing.
set -euo pipefail

packages=(
  # tool chain
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  # main program
  qt6-base-dev qt6-base-dev-tools libjpeg62-turbo-dev libexpat1-dev libhidapi-dev libxtst-dev libx11-dev
  zlib1g-dev
  libasound2-dev libyuv-dev
  # series curve window: charts and their SVG export
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  # tests
  libgtest-dev libgmock-dev googletest xvfb xauth xdotool x11-utils x11-apps
  # screenshots: a small window manager for focus and menus, xwd to PNG
  openbox netpbm
  # benchmarks and the peers they measure against
  libbenchmark-dev libswscale-dev libavutil-dev libopencv-core-dev libopencv-imgproc-dev
  libgsl-dev
  # the two modules for Windows: cross compilers (32 and 64 bit) and wine to run their tests
  mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386
)

# wine32 comes from the i386 architecture
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "bootstrap: all packages present"
fi
