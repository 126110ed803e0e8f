#!/usr/bin/env bash
# Time to open a project file in the program: starts `xylomet --simulate` under Xvfb with live
# video (VIDEO=off stops it first through Video > Stop Video), opens FILE through File > Load
# Project as a user does, and reports the wall-clock time from the file dialog's Return until
# the progress window has gone and the program's processor time over the same span; saves the
# main window with the opened project to $SCREENSHOT_DIR/open-project-video-$VIDEO.png.
# PERF=FILE also records the program with perf over the open (where the time went, the progress
# window's share included). The file is read once beforehand, so every run starts from the page
# cache.
# Usage: scripts/open-project-time.sh FILE.xylm   (BUILD_DIR=build/release VIDEO=on|off)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 FILE.xylm" >&2; exit 2; }
project=$(realpath "$1")
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
video=${VIDEO:-on}
display=:${SCREENSHOT_DISPLAY:-95}
. scripts/x11-shots.sh
start_desktop open-project "$display" 1280x900x24
start_simulated_program open-project
program=${pids[-1]}

if [ "$video" = off ]; then
  keys_to "$main" alt+v
  sleep 0.3
  xdotool key t
  sleep 0.5
fi

cat "$project" > /dev/null
keys_to "$main" alt+f
sleep 0.3
xdotool key l
wait_for 5 has_window "Open" || { echo "open-project: no file dialog" >&2; exit 1; }
sleep 0.3
xdotool type --delay 5 "$project"
sleep 0.3

# Ticks of user and system time of the whole program (fields 14 and 15 of its stat file).
ticks() { sed 's/^.*) //' "/proc/$program/stat" | awk '{print $12 + $13}'; }
recorder=
if [ -n "${PERF:-}" ]; then
  perf record -q -g -p "$program" -o "$PERF" 2>/dev/null &
  recorder=$!
  sleep 0.5
fi
cpu_before=$(ticks)
read -r main_run_before main_wait_before _ < "/proc/$program/task/$program/schedstat"
start=$(date +%s.%N)
xdotool key Return
# A file that reads before the window is seen cannot be timed this way.
wait_for 20 has_window "XYLOMET progress" ||
  { echo "open-project: the progress window was not seen; too small a file to time" >&2; exit 1; }
while has_window "XYLOMET progress"; do sleep 0.02; done
end=$(date +%s.%N)
cpu_after=$(ticks)
read -r main_run_after main_wait_after _ < "/proc/$program/task/$program/schedstat"
if [ -n "$recorder" ]; then
  kill -INT "$recorder"
  wait "$recorder" || true
fi
sleep 1
shot "$main" "open-project-video-$video.png"
awk -v s="$start" -v e="$end" -v c=$((cpu_after - cpu_before)) -v hz="$(getconf CLK_TCK)" \
    -v f="$(stat -c %s "$project")" -v v="$video" \
    -v run=$((main_run_after - main_run_before)) \
    -v queued=$((main_wait_after - main_wait_before)) 'BEGIN {
  printf "open-project: %.0f MB, video %s: %.2f s wall (%.0f MB/s), " \
         "%.2f s processor time of the program\n", f / 1e6, v, e - s, f / 1e6 / (e - s), c / hz
  printf "open-project: user-interface thread: %.2f s running, " \
         "%.2f s ready but waiting for a core, %.2f s asleep\n",
         run / 1e9, queued / 1e9, (e - s) - (run + queued) / 1e9 }'
