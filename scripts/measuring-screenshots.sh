#!/usr/bin/env bash
# Measures on the simulated table as an operator does, under Xvfb with xdotool: starts
# `xylomet --simulate` (a first start with settings of its own), creates a project with a
# ring-width series through the menus, cranks the simulator window's spindle a turn at a time and
# presses its trigger (space bar), then saves the project through File > Save Project.
# Screenshots go to screenshots/measuring-*.png, the project file to screenshots/measured.xylm.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-95}
rings=${RINGS:-5}

. scripts/x11-shots.sh
start_desktop measuring "$display" 1280x900x24
project=$(realpath "$out")/measured.xylm
rm -f "$project"

start_simulated_program measuring
# The simulator at the bottom of the screen, below the main window, so both can be seen whole.
to_bottom_left "$sim" 900

# File > New Project: the editor (Ok), then the name of the first series.
new_project_with_series "$main" "Radius A" || echo "measuring: no series name was asked for" >&2
sleep 0.5

# Crank to the first border area, zero the value (F1, Yes), then measure ring after ring.
keys_to "$sim" Next Next
sleep 0.5
keys_to "$main" F1
sleep 0.5
xdotool key Return
sleep 0.5
for ((ring = 0; ring < rings; ring++)); do
  keys_to "$sim" Next
  for ((step = 0; step < ring * 7; step++)); do xdotool key Right; done
  sleep 0.6
  [ "$ring" -eq 2 ] && shot "$main" measuring-cranked.png
  # The trigger is the simulator's space bar: give it the focus again after a screenshot.
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  xdotool keydown space
  sleep 0.15
  xdotool keyup space
  sleep 0.6
done
shot "$main" measuring-main.png
shot "$sim" measuring-simulator.png

# File > Save Project into the screenshots folder.
keys_to "$main" alt+f
sleep 0.3
xdotool key s
if wait_for 5 has_window "Save"; then
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 5 "$project"
  xdotool key Return
  wait_for 10 test -s "$project" && echo "measuring: $project"
else
  echo "measuring: no save dialog" >&2
fi
