#!/usr/bin/env bash
# Screenshots of the project window (floating, docked, species editor), the project editor and
# the image browser over a sample project, taken under Xvfb into screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake --preset release
fi
cmake --build "$build" --target project_window_gallery -j2
mkdir -p screenshots
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/project_window_gallery" screenshots
