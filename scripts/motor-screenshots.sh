#!/usr/bin/env bash
# Drives the motors of the simulated table as an operator does, under Xvfb with xdotool: switches
# channel 1 on, holds the X key and the keypad's rhomb, opens the speed knob, and saves pictures
# of the status panel with the motors on, the knob panel, the keypad and the simulator window to
# screenshots/ (motors-*.png). SCREEN=WxH picks the screen size (1024x768 and 1920x1080 are
# worth a look).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-96}
screen=${SCREEN:-1024x768}
tag=motors-${screen}

. scripts/x11-shots.sh
start_desktop motor-screenshots "$display" "${screen}x24"

"$build/bin/xylomet" --simulate &
pids+=($!)
wait_for 20 has_window "XYLOMET CORVANE"
main=$(window "XYLOMET CORVANE")
wait_for 10 no_window "About XYLOMET" || true
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" $(( ${screen%x*} - 20 )) $(( ${screen#*x} - 120 ))
sleep 1
shot "$main" "$tag-start.png"

# Places on the status panel, measured from the window's right edge (the motor controls are
# right-aligned), in the window's own coordinates.
width=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
click_at() {  # x from the right edge, y
  xdotool mousemove --window "$main" $((width - $1)) "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
panel_y=55
click_at 423 $panel_y  # channel 1 ("Off" of Motor 1) on
sleep 0.5

# Hold "X Up" (the Left arrow, scan code 75): the stage moves and the value counts.
xdotool windowactivate --sync "$main"
xset r off 2>/dev/null || true
xdotool keydown Left
sleep 2
shot "$main" "$tag-moving.png"
xdotool keyup Left
sleep 0.5

# The keypad from the Windows menu; hold its rhomb's right part.
xdotool key --clearmodifiers alt+w
sleep 0.3
xdotool key k
wait_for 5 has_window "Keypad" || true
if pad=$(window "Keypad") && [ -n "$pad" ]; then
  xdotool windowmove --sync "$pad" $((width - 200)) 120
  sleep 0.3
  # The rhomb's right corner part, in the keypad's coordinates.
  xdotool mousemove --window "$pad" 74 62 mousedown 1
  sleep 1.5
  shot "$pad" "$tag-keypad.png"
  shot "$main" "$tag-keypad-driving.png"
  xdotool mouseup 1
  sleep 0.3
fi

# The speed knob of channel 1: click its display, drag the knob towards "Fast", leave it.
click_at 376 $panel_y
sleep 0.5
shot "$main" "$tag-knob.png"

# Panic/Reset stops everything.
click_at 60 $panel_y
sleep 1
shot "$main" "$tag-after-reset.png"
if sim=$(window "Simulated measuring table") && [ -n "$sim" ]; then
  shot "$sim" "$tag-simulator.png"
fi
