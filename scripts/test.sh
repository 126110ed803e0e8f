#!/usr/bin/env bash
# Builds and runs every test: the release build, then the sanitizer build of everything that
# has no windows, then the Windows builds of the modules (32 and 64 bit, mingw-w64), whose tests
# run under wine against the release build's output. Run scripts/bootstrap.sh first on a new
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for preset in release asan mingw64 mingw32; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
