#!/usr/bin/env bash
# Cross-dating while measuring, on the simulated table under Xvfb with xdotool, as an operator:
#  1. measures the whole synthetic sample ring by ring (simulator key B: on to the next border,
#     space: trigger) and saves it; xylomet-tool converts it to screenshots/reference.rwl;
#  2. starts again, opens Windows > Series curve, loads reference.rwl through "Load file...",
#     measures a new series that starts at ring START+1 of the sample and watches the best
#     position settle at offset START; then skips one border on purpose (ring SKIP of the new
#     series takes two rings of wood) and measures on until the window marks that ring;
#  3. saves the window through "Save picture..." as SVG.
# Pictures: screenshots/series-curve-*.png (SCREEN sets the desktop size, e.g. 1024x768x24).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-96}
screen=${SCREEN:-1600x1000x24}
size=${screen%x*}
start=${START:-10}       # sample rings left out before the live series
settle=${SETTLE:-35}     # rings measured before the first look at the best position
skip=${SKIP:-36}         # ring of the live series that swallows a border
after=${AFTER:-25}       # rings measured after the skipped border

. scripts/x11-shots.sh
start_desktop series-curve "$display" "$screen"
[ -x "$build/bin/xylomet-tool" ] || cmake --build --preset release --target xylomet-tool
work=$(mktemp -d)
reference_project=$work/reference.xylm
reference=$(realpath "$out")/reference.rwl

# Sets $main and $sim; fails until both windows are there.
find_windows() {
  main=$(window "XYLOMET CORVANE" || true)
  sim=$(window "Simulated measuring table" || true)
  [ -n "$main" ] && [ -n "$sim" ]
}

# Starts the program in simulation mode; sets $main and $sim.
start_program() {
  "$build/bin/xylomet" --simulate &
  program=$!
  pids+=($program)
  wait_for 40 find_windows || { echo "series-curve: no main or simulator window" >&2; exit 1; }
  wait_for 10 no_window "About XYLOMET" || true
  sleep 1
}

stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

# File > New Project, Ok, then the first series' name.
new_project() {
  new_project_with_series "$main" "$1" || { echo "series-curve: no series name asked" >&2; exit 1; }
  sleep 0.5
}

# Simulator: on to the next border `n` times.
borders() {
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  for ((b = 0; b < $1; b++)); do xdotool key b; sleep 0.05; done
}

# Zeroes the value at the stage's position (F1, Yes).
zero_here() {
  keys_to "$main" F1
  sleep 0.5
  xdotool key Return
  sleep 0.5
}

# The trigger is held long enough for a busy program to see it; a second reading of the same
# press finds the value at zero and is refused with the error tone, as at a real table.
trigger() {
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  xdotool keydown space
  sleep ${PRESS:-1.2}
  xdotool keyup space
  sleep ${AFTER_PRESS:-0.5}
}

# Measures `n` rings: next border, a moment for the reading to arrive, trigger.
measure() {
  for ((r = 0; r < $1; r++)); do borders 1; sleep ${AFTER_CRANK:-0.3}; trigger; done
}

save_project_as() {
  keys_to "$main" alt+f
  sleep 0.3
  xdotool key s
  wait_for 5 has_window "Save" || { echo "series-curve: no save dialog" >&2; exit 1; }
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for 60 test -s "$1" || { echo "series-curve: the project was not saved" >&2; exit 1; }
}

# 1. The reference: the whole sample.
start_program
xdotool windowmove "$sim" 0 $((${size#*x} - 230))
new_project "Reference"
borders 1
zero_here
measure "${RINGS:-80}"
save_project_as "$reference_project"
stop_program
rm -f "$reference"
"$build/bin/xylomet-tool" convert "$reference_project" "$reference" --prefix REF
echo "series-curve: $reference"

# 2. The live series, from ring start+1 of the sample, with the series curve open.
start_program
xdotool windowsize "$main" "${size%x*}" $((${size#*x} - 240))
xdotool windowmove "$main" 0 0
xdotool windowmove "$sim" 0 $((${size#*x} - 230))
new_project "Live"
keys_to "$main" alt+w
sleep 0.3
xdotool key Up Return
sleep 0.8
keys_to "$main" alt+l
if wait_for 5 has_window "Load reference"; then
  sleep 0.3
  xdotool type --delay 5 "$reference"
  xdotool key Return
else
  echo "series-curve: no file dialog for the reference" >&2
fi
sleep 0.8
borders $((start + 1))
zero_here
measure 20
shot "$main" series-curve-20-rings.png
measure $((settle - 20))
shot "$main" series-curve-settled.png
measure $((skip - settle - 1))
borders 1   # the border after ring `skip` is skipped: that ring takes two rings of wood
measure "$after"
shot "$main" series-curve-skipped-border.png

# 3. The window as SVG.
keys_to "$main" alt+p
if wait_for 5 has_window "Save picture"; then
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 5 "$(realpath "$out")/series-curve.svg"
  xdotool key Return
  wait_for 5 test -s "$out/series-curve.svg" && echo "series-curve: $out/series-curve.svg"
else
  echo "series-curve: no save dialog for the picture" >&2
fi
stop_program
rm -rf "$work"
