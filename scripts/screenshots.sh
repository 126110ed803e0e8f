#!/usr/bin/env bash
# Starts XYLOMET on the simulated table under Xvfb with a small window manager, drives its real
# user interface with xdotool and saves a screenshot of each window to screenshots/: the splash
# window at start, the main window, the simulator window, the About window and the progress
# window while a project file is read. Uses a settings folder of its own (a first start), so a
# user's settings stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-97}

. scripts/x11-shots.sh
start_desktop screenshots "$display" 1280x800x24

# The project window gallery's sample project (series with pictures), to load through the menu.
project=
if [ -x "$build/bin/project_window_gallery" ]; then
  project=$home/sample.xylm
  QT_QPA_PLATFORM=offscreen "$build/bin/project_window_gallery" "$home/gallery" "$project" \
    >/dev/null 2>&1 || project=
fi

"$build/bin/xylomet" --simulate &
pids+=($!)

if wait_for 10 has_window "About XYLOMET"; then
  shot "$(window "About XYLOMET")" splash.png
fi
wait_for 20 has_window "XYLOMET CORVANE"
main=$(window "XYLOMET CORVANE")
wait_for 10 no_window "About XYLOMET" || true
sleep 1  # a few frames of live video
shot "$main" main-window.png

if sim=$(window "Simulated measuring table") && [ -n "$sim" ]; then
  # Below the main window rather than wholly inside it (see expose in x11-shots.sh).
  to_bottom_left "$sim" 800
  shot "$sim" simulator.png
fi

# About, through the Help menu as a user opens it.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+h
sleep 0.3
xdotool key a
if wait_for 5 has_window "About XYLOMET"; then
  shot "$(window "About XYLOMET")" about.png
  xdotool key Return
  wait_for 5 no_window "About XYLOMET" || true
else
  echo "screenshots: the About window did not open" >&2
fi

# Progress: File > Load Project, type the file name, and catch the window while it reads.
if [ -n "$project" ]; then
  xdotool windowactivate --sync "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key l
  if wait_for 5 has_window "Open"; then
    xdotool type --delay 5 "$project"
    xdotool key Return
    if wait_for 5 has_window "XYLOMET progress"; then
      shot "$(window "XYLOMET progress")" progress.png
    else
      echo "screenshots: the progress window was too quick to catch" >&2
    fi
    wait_for 20 no_window "XYLOMET progress" || true
    sleep 0.5
    shot "$main" main-window-project.png
  fi
fi
