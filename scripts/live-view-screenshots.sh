#!/usr/bin/env bash
# The live view as an operator uses it, under Xvfb with real mouse clicks, wheel turns and keys
# (xdotool): starts `xylomet --simulate` (settings of its own), creates a project with a series,
# clicks the crosshair onto the wood, anchors the data string with Shift, zooms with the wheel,
# opens the video menu, switches to full screen and back, grabs a JPEG and a bitmap through
# F5's save dialog, measures a few rings and opens the image browser on a ring's picture.
# Pictures go to screenshots/live-*-WIDTHxHEIGHT.png; run once per screen size:
#   scripts/live-view-screenshots.sh            # 1024x768
#   SCREEN=1920x1200 scripts/live-view-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-96}
screen=${SCREEN:-1024x768}
size=${screen%x*}x$(echo "$screen" | cut -dx -f2)

. scripts/x11-shots.sh
start_desktop live-view "$display" "${screen}x24"
grabs=$(realpath "$out")
rm -f "$grabs/live-grab-$size.jpg" "$grabs/live-grab-$size.bmp"

# The whole screen (full screen has no frame to grab the window by).
screen_shot() {
  sleep 0.5
  xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1" && echo "screenshots: $out/$1"
}

# Moves to (x, y) of the main window, then runs the given xdotool commands.
video_click() {
  local x=$1 y=$2; shift 2
  xdotool mousemove --window "$video" "$x" "$y" sleep 0.1 "$@"
}

# F5's save dialog: the file name, and the JPEG filter by moving down in the type box.
grab() {
  local file=$1 jpeg=$2
  keys_to "$main" F5
  wait_for 5 has_window "Save image file" || { echo "live-view: no grab dialog" >&2; return; }
  sleep 0.8
  local dialog
  dialog=$(window "Save image file" || true)
  expose "$dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"  # WIDTH, HEIGHT of the dialog
  if [ "$jpeg" = yes ]; then
    # The file type box is the bottom row of the dialog: open it, take its second entry.
    xdotool mousemove --window "$dialog" $(( WIDTH / 2 )) $(( HEIGHT - 22 )) click 1
    sleep 0.4
    xdotool key Down Return
    sleep 0.3
  fi
  # The file name box is the row above it.
  xdotool mousemove --window "$dialog" $(( WIDTH / 2 )) $(( HEIGHT - 55 )) click 1
  xdotool key ctrl+a
  xdotool type --delay 5 "$file"
  sleep 0.3
  xdotool key Return
  wait_for 10 test -s "$file" && echo "live-view: $(file -b "$file" | cut -d, -f1-2) in $file"
}

"$build/bin/xylomet" --simulate &
pids+=($!)
wait_for 20 has_window "XYLOMET CORVANE" || { echo "live-view: no main window" >&2; exit 1; }
main=$(window "XYLOMET CORVANE")
wait_for 10 has_window "Simulated measuring table" || { echo "live-view: no simulator" >&2; exit 1; }
sim=$(window "Simulated measuring table" || true)
wait_for 10 no_window "About XYLOMET" || true
xdotool windowsize "$main" $(( ${screen%x*} * 9 / 10 )) $(( $(echo "$screen" | cut -dx -f2) * 8 / 10 ))
xdotool windowmove "$main" 0 0
xdotool windowmove "$sim" $(( ${screen%x*} / 2 )) $(( $(echo "$screen" | cut -dx -f2) * 2 / 3 ))
video=$main  # the live area fills the window right of the docked project window

# A project with a series, so the data string names it.
new_project_with_series "$main" "Radius A" || echo "live-view: no series name was asked for" >&2
sleep 0.8

# A point well inside the camera picture (640 x 480 from the live area's top left corner, which
# lies right of the docked project window and below the panel).
vx=680; vy=330
shot "$main" "live-start-$size.png"

# The crosshair onto the wood, the data string anchored with Shift.
video_click $(( vx + 40 )) $(( vy + 10 )) click 1
video_click $(( vx - 380 )) $(( vy - 200 )) keydown shift click 1 keyup shift
video_click $(( vx + 40 )) $(( vy + 10 ))
shot "$main" "live-crosshair-$size.png"

# Crank the stage: the ring borders move under the crosshair.
keys_to "$sim" Next
sleep 0.8
shot "$main" "live-cranked-$size.png"

# Wheel forwards: the zoom panel shows and the picture grows.
video_click $(( vx + 40 )) $(( vy + 10 ))
for _ in $(seq 1 30); do xdotool click 4; done
sleep 0.6
shot "$main" "live-zoom-$size.png"
for _ in $(seq 1 30); do xdotool click 5; done
sleep 0.3

# The video menu on the right button.
sleep 3.5  # the zoom panel closes by itself
video_click $(( vx + 40 )) $(( vy + 10 )) click 3
sleep 1
screen_shot "live-popup-$size.png"
xdotool key Escape

# Full screen and back (Windows > FullScreen).
keys_to "$main" alt+w
sleep 0.3
xdotool key f
sleep 1
screen_shot "live-fullscreen-$size.png"
keys_to "$(window "XYLOMET CORVANE")" alt+w
sleep 0.3
xdotool key f
sleep 1
# Changing the border makes a new native window: look the main window up again.
main=$(window "XYLOMET CORVANE" || true)
video=$main
shot "$main" "live-restored-$size.png"

# Grabs: a JPEG and a bitmap.
grab "$grabs/live-grab-$size.jpg" yes
grab "$grabs/live-grab-$size.bmp" no

# A few rings with their pictures, then the image browser.
keys_to "$main" F1
sleep 0.5
xdotool key Return
for ring in 1 2 3; do
  keys_to "$sim" Next
  for _ in $(seq 1 $(( ring * 5 ))); do xdotool key Right; done
  sleep 0.6
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  xdotool keydown space
  sleep 0.2
  xdotool keyup space
  sleep 0.8
done
shot "$main" "live-measured-$size.png"
keys_to "$main" alt+w
sleep 0.3
xdotool key i
if wait_for 5 has_window "Image"; then
  sleep 1
  shot "$(window "Image" || true)" "live-ring-picture-$size.png"
fi
