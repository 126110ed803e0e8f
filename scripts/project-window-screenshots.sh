#!/usr/bin/env bash
# Screenshots of the project window (floating, docked, species editor), the project editor and
# the image browser over a sample project, taken under Xvfb with a small window manager (so the
# windows carry their frames and captions) into screenshots/.
# Usage: BUILD_DIR=build/release scripts/project-window-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-96}

for tool in Xvfb openbox xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing; run scripts/bootstrap.sh" >&2; exit 1; }
done
if [[ ! -f "$build/build.ninja" ]]; then
  cmake --preset release -B "$build"
fi
cmake --build "$build" --target project_window_gallery -j2
mkdir -p "$out"

pids=()
cleanup() {
  # The window manager first, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable &
pids+=($!)
sleep 1
"$build/bin/project_window_gallery" "$out"
