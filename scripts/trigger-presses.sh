#!/usr/bin/env bash
# Trigger presses on the simulated table with live video while both cores are loaded: starts
# `xylomet --simulate` under Xvfb, creates a project with a ring-width series through the menus,
# loads every core with a busy loop (bounded in time), then measures PRESSES rings: each is
# cranked with the simulator window's keys (one turn, 100 counts, plus a few steps of 1 count)
# and its trigger held with the space bar for PRESS_MS milliseconds. The project is saved and
# read back with xylomet-tool; the boxes' bus event log gives the polling periods.
# Reports presses made, rings recorded (and whether each has the width cranked for it), and the
# polling periods beside the 2 x WaitState + ThreadIdle the settings make them.
#   PRESSES (20), PRESS_MS (150), LOAD (1: busy loops on every core, 0: none),
#   SCREENSHOT_DISPLAY (97), BUILD_DIR (build/release)
# Exit status 0 when every press became exactly one ring of the right width.
set -euo pipefail
trap 'echo "trigger-presses: stopped at line $LINENO" >&2' ERR
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
presses=${PRESSES:-20}
press_ms=${PRESS_MS:-150}
load=${LOAD:-1}
display=:${SCREENSHOT_DISPLAY:-97}
out=$(mktemp -d)
[ -x "$build/bin/xylomet-tool" ] || cmake --build --preset release --target xylomet-tool

. scripts/x11-shots.sh
start_desktop trigger-presses "$display" 1280x900x24
busy_pids=()
stop_load() { for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done; busy_pids=(); }
trap 'stop_load; end_desktop; [ -n "${KEEP:-}" ] || rm -rf "$out"' EXIT

export XYLOMET_BUS_LOG=$out/bus.log
start_simulated_program trigger-presses
xdotool windowmove "$sim" 0 640 2>/dev/null || true

# File > New Project (editor: Ok), the first series' name.
new_project_with_series "$main" "Presses" ||
  { echo "trigger-presses: no series name asked for" >&2; exit 1; }
sleep 0.5
# Zero the value (F1, Yes).
keys_to "$main" F1
sleep 0.5
xdotool key Return
sleep 1

if [ "$load" = 1 ]; then
  for ((core = 0; core < $(nproc); core++)); do
    timeout $((presses * 3 + 30)) sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
fi

# Ring i: one turn (100 counts) and i % 7 steps of 1 count; the press follows a short pause.
expected=()
: > "$out/presses"
sleep 0.3
first_event=$(($(wc -l < "$XYLOMET_BUS_LOG") + 1))
for ((ring = 0; ring < presses; ring++)); do
  steps=$((ring % 7))
  keys_to "$sim" Next
  for ((s = 0; s < steps; s++)); do xdotool key Right; done
  expected+=($((100 + steps)))
  sleep 0.4
  xdotool windowactivate --sync "$sim" 2>/dev/null || true
  xdotool keydown space
  sleep "$(awk -v ms="$press_ms" 'BEGIN {print ms / 1000}')"
  xdotool keyup space
  echo "$ring" >> "$out/presses"
  sleep 0.5
done
sleep 0.3
last_event=$(wc -l < "$XYLOMET_BUS_LOG")
stop_load

# File > Save Project.
project=$out/presses.xylm
keys_to "$main" alt+f
sleep 0.3
xdotool key s
wait_for 5 has_window "Save" || { echo "trigger-presses: no save dialog" >&2; exit 1; }
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 5 "$project"
xdotool key Return
wait_for 10 test -s "$project" || { echo "trigger-presses: project not saved" >&2; exit 1; }
sleep 0.5

# The widths recorded, one a line.
( "$build/bin/xylomet-tool" info "$project" --values --json || true ) |
  tr -d ' \n' | grep -o '"rw":[-0-9.e]*' | cut -d: -f2 > "$out/widths" || true
made=$(wc -l < "$out/presses")
rings=$(wc -l < "$out/widths")
printf '%s\n' "${expected[@]}" > "$out/expected"
right=$(paste -d' ' "$out/expected" "$out/widths" | awk 'NF == 2 && $1 == $2' | wc -l)

# The settings of a first start: WaitState 15 ms, ThreadIdle 50 ms.
wait_state=15
thread_idle=50
nominal=$((2 * wait_state + thread_idle))

# Polling periods: from one cycle's bus event (latch or preset load) to the next, while the
# presses ran. A cycle whose read saw the trigger ends in the measurement and its tone, which
# the cycle waits for, so those are shown apart.
awk -v from="$first_event" -v to="$last_event" -v polls="$out/polls" -v trig="$out/triggered" '
  NR < from || NR > to { next }
  $2 == "T" { triggered = 1; next }
  {
    if (last) printf "%.1f\n", ($1 - last) / 1e6 > (triggered ? trig : polls)
    last = $1; triggered = 0
  }' "$XYLOMET_BUS_LOG"
touch "$out/polls" "$out/triggered"
# count, mean, median, 95th percentile and maximum of a file of numbers
summary() {
  sort -n "$1" | awk '{ v[NR] = $1; sum += $1 }
    END { if (NR == 0) { print "none"; exit }
          i95 = int(NR * 0.95); if (i95 < 1) i95 = 1
          printf "%d, mean %.1f ms, median %.1f, 95th %.1f, max %.1f", NR, sum / NR, v[int((NR + 1) / 2)], v[i95], v[NR] }'
}
over=$(awk -v limit=$((nominal + 20)) '$1 > limit' "$out/polls" | wc -l)
echo "trigger-presses: $made presses of $press_ms ms (load on $([ "$load" = 1 ] && nproc || echo 0) cores)"
echo "  rings recorded: $rings, with the width cranked for it: $right"
echo "  polling periods (nominal 2 x $wait_state + $thread_idle = $nominal ms, plus bus time): $(summary "$out/polls")"
echo "  periods longer than nominal + 20 ms: $over"
echo "  cycles that delivered a trigger (with its tone): $(summary "$out/triggered")"
[ "$rings" -eq "$made" ] && [ "$right" -eq "$made" ]
