#!/usr/bin/env bash
# Drives the motors of the simulated table as an operator does, under Xvfb with xdotool: switches
# motor 1 on, holds the Left arrow ("X Up"), drives with the keypad's rhomb, opens the speed knob
# and presses "Panic/Reset", saving pictures to screenshots/motors-<screen>-*.png: the status
# panel with the motors on, the whole window while the stage moves, the keypad with a part held,
# the knob panel, the panel after a speed change on the knob, and the simulator window with its
# motor channels while the stage moves and after the reset. SCREEN=WxH picks the screen (default 1024x768; SCREEN=1920x1080 for a large
# one). The arrow key is held with the X server's auto-repeat on, as at a real keyboard; the
# simulator's log of channel starts and stops must show one start and one stop for the hold,
# else the script fails (a held key that stutters stops and restarts the motor).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-96}
screen=${SCREEN:-1024x768}
screen_w=${screen%x*}
screen_h=${screen#*x}
tag=motors-${screen}

. scripts/x11-shots.sh
command -v pnmcut >/dev/null || { echo "motor-screenshots: pnmcut is missing; run scripts/bootstrap.sh" >&2; exit 1; }
start_desktop motor-screenshots "$display" "${screen}x24"

# Saves a part of the screen (x y width height) as $out/NAME.
grab() {
  local x=$1 y=$2 w=$3 h=$4 file=$out/$5
  sleep 0.3
  xwd -silent -root | xwdtopnm 2>/dev/null | pnmcut -left "$x" -top "$y" -width "$w" -height "$h" |
    pnmtopng > "$file"
  echo "screenshots: $file"
}
# Raises a window without taking the keyboard from the main window and saves it with its frame
# as $out/NAME; a third argument "still" leaves the window where it is (a part of it is held
# with the mouse), else it is exposed once.
grab_window() {
  xdotool windowraise "$1"
  [ "${3:-}" = still ] || expose "$1"
  sleep 0.4
  xwd -silent -id "$(frame_of "$1")" | xwdtopnm 2>/dev/null | pnmtopng > "$out/$2"
  echo "screenshots: $out/$2"
}
# A window's place on the screen, without its frame: x y width height.
frame_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

events=$(mktemp)
XYLOMET_BUS_LOG=$events "$build/bin/xylomet" --simulate &
pids+=($!)
wait_for 60 has_window "XYLOMET CORVANE"
wait_for 20 no_window "About XYLOMET" || true
sleep 1  # the start-up places the window once more when it ends
main=$(window "XYLOMET CORVANE")
[ -n "$main" ] || { echo "motor-screenshots: the main window did not stay open" >&2; exit 1; }
# The main window across the screen; the keypad and the simulator window overlap its lower edge
# (a window that opens wholly inside another shows black under Xvfb).
main_w=$((screen_w - 10))
main_h=$((screen_h - 260))
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" "$main_w" "$main_h"
# The simulator window at the screen's lower left corner, over the main window's lower edge.
if sim=$(window "Simulated measuring table") && [ -n "$sim" ]; then
  to_bottom_left "$sim" "$screen_h"
fi
sleep 1
width=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')

# Places on the status panel, from the window's right edge (the motor controls are right-aligned),
# in the window's own coordinates.
click_at() {
  xdotool mousemove --window "$main" $((width - $1)) "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
panel_y=55
motor1_power=423
motor1_speed=376
panic=60

click_at $motor1_power $panel_y
sleep 0.5
read -r mx my mw mh < <(frame_geometry "$main")
grab "$mx" "$my" "$mw" 90 "$tag-panel.png"

# Channel starts (X) and stops (x) of channel 0 the simulator logged since the last call.
motion_events() {
  sleep 0.3  # the simulator writes its log every 100 ms
  local seen
  seen=$(awk '$2 == "X" || $2 == "x" {printf "%s", $2}' "$events")
  echo "${seen:${logged:-0}}"
  logged=${#seen}
}
motion_events >/dev/null

# The crosshair into the middle of the camera's 640 x 480 picture, right of the project dock (a
# click there places it).
xdotool mousemove --window "$main" 650 $((main_h / 2)) click 1
sleep 0.3

# Hold "X Up" (the Left arrow, scan code 75) with the server's auto-repeat on: the stage moves,
# the value counts, the simulator window shows channel 0 running.
xdotool windowactivate --sync "$main"
xset r on 2>/dev/null || true
xdotool keydown Left
sleep 1
grab "$mx" "$my" "$mw" "$mh" "$tag-moving.png"
[ -z "${sim:-}" ] || grab_window "$sim" "$tag-simulator-moving.png"
sleep 0.7
xdotool keyup Left
sleep 0.5
held=$(motion_events)
echo "motor-screenshots: channel 0 while Left was held for 2 s: '$held' (X start, x stop)"
[ "$held" = "Xx" ] || { echo "motor-screenshots: the held key stopped and restarted the motor" >&2; exit 1; }

# The keypad from the Windows menu, at the main window's lower right corner; hold its rhomb's
# right part.
xdotool key --clearmodifiers alt+w
sleep 0.3
xdotool key k
if wait_for 5 has_window "Keypad"; then
  pad=$(window "Keypad")
  xdotool windowmove --sync "$pad" $((screen_w - 200)) $((main_h - 60))
  sleep 0.5
  xdotool mousemove --window "$pad" 78 64 mousedown 1
  sleep 1.5
  grab_window "$pad" "$tag-keypad.png" still
  xdotool mouseup 1
  sleep 0.3
fi

# The speed knob of motor 1: click its display.
click_at $motor1_speed $panel_y
sleep 0.5
grab "$mx" "$my" "$mw" 320 "$tag-knob.png"
# A page up the knob's bar (towards "Slow"), then the mouse leaves the knob, which programs the
# new speed: the display shows it.
xdotool mousemove --window "$main" $((width - motor1_speed - 25)) 130 click 1
sleep 0.3
xdotool mousemove --window "$main" 150 300
sleep 0.8
grab "$mx" "$my" "$mw" 90 "$tag-speed.png"

# Panic/Reset stops everything; the simulator window shows the channels switched off.
click_at $panic $panel_y
sleep 1
[ -z "${sim:-}" ] || grab_window "$sim" "$tag-simulator-reset.png"
rm -f "$events"
