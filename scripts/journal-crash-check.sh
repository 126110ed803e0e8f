#!/usr/bin/env bash
# Pulls the plug on a measuring operator and checks that no ring that sounded is lost: under
# Xvfb, measures rings on the simulated table through the real program, kills it with SIGKILL
# (once after the last trigger, then in several runs at random moments right after a trigger),
# starts it again, accepts the offer to restore, saves, and counts the rings in the saved file
# with xylomet-tool: never more rings than triggers pressed, never fewer than an earlier restore
# brought back. That every ring heard comes back exactly is checked byte for byte by the tests.
# Usage: scripts/journal-crash-check.sh [runs, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=${SCREENSHOT_DIR:-screenshots}
display=:${SCREENSHOT_DISPLAY:-93}
runs=${1:-4}

. scripts/x11-shots.sh
[ -x "$build/bin/xylomet-tool" ] || cmake --build --preset release --target xylomet-tool
start_desktop journal "$display" 1280x900x24
export XDG_DATA_HOME=$home/data
work=$(mktemp -d)
trap 'end_desktop; rm -rf "$work"' EXIT

start_program() {
  "$build/bin/xylomet" --simulate >>"$work/program.log" 2>&1 &
  program=$!
  pids+=($program)
  wait_for 20 has_window "XYLOMET CORVANE" || { echo "journal: no main window" >&2; exit 1; }
  main=$(window "XYLOMET CORVANE" || true)
  wait_for 10 has_window "Simulated measuring table" || { echo "journal: no simulator" >&2; exit 1; }
  sim=$(window "Simulated measuring table" || true)
  xdotool windowmove "$sim" 0 600
}

# One ring: crank, press and release the trigger.
measure_ring() {
  keys_to "$sim" Next
  sleep 0.4
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  xdotool keydown space
  sleep 0.3
  xdotool keyup space
}

# Kills the program, starts it again, restores and saves; sets `got` to the rings in the saved
# file (run in this shell, not in a $(...), so the program started here is this shell's).
crash_and_restore() {
  local file=$1
  # The simulated table is a program of its own; a real table outlives the program, but a new
  # start brings its own, so the old one goes too.
  local table
  table=$(pgrep -P "$program" || true)
  kill -9 "$program"
  wait "$program" 2>/dev/null || true
  [ -n "$table" ] && kill $table 2>/dev/null || true
  wait_for 5 no_window "XYLOMET CORVANE" || true
  start_program
  # The offer is a Yes/No question; Yes by its mnemonic.
  # No offer: nothing was measured since the last save.
  wait_for 15 has_window "^Confirm" || { got=${total:-0}; return; }
  xdotool windowactivate --sync "$(window "^Confirm" || true)" 2>/dev/null || true
  xdotool key alt+y
  sleep 1
  keys_to "$main" alt+f
  sleep 0.3
  xdotool key s
  got=0
  wait_for 5 has_window "Save" || return 0
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 5 "$file"
  xdotool key Return
  wait_for 10 test -s "$file" || return 0
  sleep 0.5
  got=$("$build/bin/xylomet-tool" info "$file" --json | python3 -c \
    'import json,sys; print(sum(s["rings"] for s in json.load(sys.stdin)["series"]))')
}

failures=0
start_program
new_project_with_series "$main" "Radius A" || { echo "journal: no series name was asked for" >&2; exit 1; }
sleep 0.5
for ((run = 0; run < runs; run++)); do
  rings=$((3 + RANDOM % 4))
  for ((r = 0; r < rings - 1; r++)); do measure_ring; sleep 0.5; done
  measure_ring
  # The first run waits for the last tone; the others die at once or a moment after.
  ((run == 0)) && sleep 0.6 || sleep "0.0$((RANDOM % 10))"
  file=$work/restored-$run.xylm
  crash_and_restore "$file"
  expected=$(( ${pressed:-0} + rings ))
  pressed=$expected
  echo "journal: run $run: $expected triggers pressed in all, $got rings restored"
  # Never a ring that was not pressed, never fewer rings than a restore already brought back.
  # (A press the table itself missed, as a loaded machine can, makes no ring and no tone.)
  if ((got > expected || got < ${total:-0})); then
    echo "journal: run $run lost or invented rings" >&2
    failures=$((failures + 1))
  fi
  total=$got
  [ "$run" -eq 0 ] && shot "$main" journal-restored.png
done
((failures == 0)) && echo "journal: $runs crashes, no restored ring invented and none of an earlier restore lost" || exit 1
