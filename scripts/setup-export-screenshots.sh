#!/usr/bin/env bash
# Drives the Setup window and the export wizard of `xylomet --simulate` under Xvfb with real key
# presses and clicks, and saves every Setup page and every wizard page to screenshots/:
# setup-*.png and export-*.png (SCREEN=1024x768x24 by default; SCREEN=1920x1200x24 for a large
# screen, with SUFFIX=-large to keep both). On the motor page it selects the "Trigger" row and
# presses Shift, which the key hook writes into the row (42). A sample project with series is
# opened from the command line (built by project_window_gallery).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-93}
screen=${SCREEN:-1024x768x24}
suffix=${SUFFIX:-}

. scripts/x11-shots.sh
start_desktop setup-export "$display" "$screen"

[ -x "$build/bin/project_window_gallery" ] ||
  cmake --build --preset release --target project_window_gallery >/dev/null
project=$home/sample.xylm
QT_QPA_PLATFORM=offscreen "$build/bin/project_window_gallery" "$home/gallery" "$project" >/dev/null 2>&1

"$build/bin/xylomet" --simulate "$project" &
pids+=($!)
wait_for 60 has_window "XYLOMET CORVANE" || { echo "setup-export: no main window" >&2; exit 1; }
main=$(window "XYLOMET CORVANE")
wait_for 10 no_window "About XYLOMET" || true
sleep 1

# Clicks at a point of a window's client area.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}
# The size of a window as "W H".
size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry:/ {split($2, s, "x"); print s[1], s[2]}'; }

# Setup through its menu-bar entry; a measured value asks first (Yes).
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+s
wait_for 3 has_window "^Setup$" || xdotool key Return
wait_for 5 has_window "^Setup$" || { echo "setup-export: the Setup window did not open" >&2; exit 1; }
setup=$(window "^Setup$")
sleep 0.5
pages=(project-files video quadrel motor)
# The page tree: its first row, then one row down per page.
click_at "$setup" 60 22
for i in 0 1 2 3; do
  if [ "$i" -gt 0 ]; then
    xdotool key Down
    sleep 0.4
  fi
  if [ "$i" -eq 3 ]; then
    # The seventh key row ("Trigger") of the key list, then Shift.
    read -r w h < <(size_of "$setup")
    click_at "$setup" $((200 + (w - 200) / 4)) "${TRIGGER_ROW_Y:-184}"
    xdotool key shift
    sleep 0.4
  fi
  # Back to the top left: the screenshot helper's exposing moves can creep on this window.
  xdotool windowmove --sync "$setup" 10 10 2>/dev/null || true
  shot "$setup" "setup-${pages[i]}$suffix.png"
done
xdotool windowactivate --sync "$setup" 2>/dev/null || true
xdotool key --clearmodifiers alt+c
wait_for 3 no_window "^Setup$" || xdotool key Escape
wait_for 5 no_window "^Setup$" || { echo "setup-export: the Setup window stays open" >&2; exit 1; }

# File > Export project data, then each format's page.
for format in 0 1 2; do
  # File > Export project data (once more if a busy machine swallowed the menu).
  for attempt in 1 2; do
    xdotool windowactivate --sync "$main"
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key e
    wait_for 5 has_window "^XYLOMET$" && break
    xdotool key Escape
  done
  has_window "^XYLOMET$" || { echo "setup-export: no export window" >&2; exit 1; }
  wizard=$(window "^XYLOMET$")
  xdotool windowmove --sync "$wizard" 10 10 2>/dev/null || true
    sleep 0.4
  read -r w h < <(size_of "$wizard")
  continue_x=$((w - 60)); continue_y=$((h - 22))
  # The format's radio button on the first page.
  click_at "$wizard" 100 $((128 + 26 * format))
  sleep 0.3
  names=(heidelberg tucson ascii)
  [ "$format" -eq 0 ] && shot "$wizard" "export-format$suffix.png"
  click_at "$wizard" "$continue_x" "$continue_y"
  [ "$format" -eq 0 ] && shot "$wizard" "export-series$suffix.png"
  click_at "$wizard" "$continue_x" "$continue_y"
  shot "$wizard" "export-${names[format]}$suffix.png"
  if [ "$format" -eq 2 ]; then
    # Save opens the save dialog; Escape leaves the wizard on its page.
    click_at "$wizard" "$continue_x" "$continue_y"
    if wait_for 5 has_window "Export to ASCII"; then
      sleep 1.5  # the file dialog fills its folder view first
      # Partly outside the wizard, so Xvfb paints it (see expose in x11-shots.sh).
      xdotool windowmove --sync "$(window "Export to ASCII")" 250 200 2>/dev/null || true
      shot "$(window "Export to ASCII")" "export-save-dialog$suffix.png"
      xdotool key Escape
      sleep 0.4
    fi
  fi
  xdotool windowactivate --sync "$wizard"
  xdotool key --clearmodifiers alt+c
  wait_for 5 no_window "^XYLOMET$" || true
done
