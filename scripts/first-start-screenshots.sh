#!/usr/bin/env bash
# A first start of XYLOMET on the simulated table (no stored settings) on a 1024 x 768 and a
# 1366 x 900 screen under Xvfb with a window manager: saves the main window as it opens, and on
# the small screen also at the classic 650 pixels of width, to screenshots/first-start-*.png.
# The whole status panel must show in each.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
first_display=${SCREENSHOT_DISPLAY:-93}

. scripts/x11-shots.sh

# One screen size on its own display; everything started ends with the subshell.
first_start() {
  local display=:$1 size=$2 narrow=$3
  (
    start_desktop first-start "$display" "${size}x24"
    "$build/bin/xylomet" --simulate &
    pids+=($!)
    wait_for 20 has_window "XYLOMET CORVANE" || { echo "first-start: no main window" >&2; exit 1; }
    main=$(window "XYLOMET CORVANE")
    wait_for 10 no_window "About XYLOMET" || true
    sleep 1  # a few frames of live video
    shot "$main" "first-start-$size.png"
    if [ "$narrow" = yes ]; then
      xdotool windowsize --sync "$main" 650 490
      sleep 0.5
      shot "$main" "first-start-$size-650.png"
    fi
  )
}

# The next display number without a server on it.
free_display() {
  local n=$1
  while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

small=$(free_display "$first_display")
first_start "$small" 1024x768 yes
first_start "$(free_display $((small + 1)))" 1366x900 no
