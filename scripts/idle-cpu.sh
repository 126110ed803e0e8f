#!/usr/bin/env bash
# CPU of the idle program in simulation mode: starts `xylomet --simulate` under Xvfb, lets it
# settle, then samples its threads' CPU time over SECONDS (default 20) and prints the share of
# one core taken by the whole program, by its busiest threads (the encoder's polling thread is
# "quadrel-poll") and by the simulator window's program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
out=$(mktemp -d)
display=:${SCREENSHOT_DISPLAY:-96}
seconds=${SECONDS_IDLE:-20}
. scripts/x11-shots.sh
start_desktop idle-cpu "$display" 1280x900x24
"$build/bin/xylomet" --simulate &
program=$!
pids+=($program)
wait_for 20 has_window "Simulated measuring table" || { echo "idle-cpu: no simulator" >&2; exit 1; }
sleep 5
simulator=$(pgrep -P "$program" -f xylomet-simulator | head -1)

# Ticks of user and system time of a /proc stat file (fields 14 and 15 after the name).
ticks() { sed 's/^.*) //' "$1" 2>/dev/null | awk '{print $12 + $13}'; }
declare -A before
for t in /proc/$program/task/*; do before[$t]=$(ticks "$t/stat"); done
sim_before=$(ticks "/proc/$simulator/stat")
all_before=$(ticks "/proc/$program/stat")
sleep "$seconds"
hz=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * t / hz / s}'; }
echo "idle-cpu: over $seconds s, share of one core"
echo "  program:   $(percent $(( $(ticks "/proc/$program/stat") - all_before )))%"
for t in /proc/$program/task/*; do
  [ -n "${before[$t]:-}" ] || continue
  echo "$(( $(ticks "$t/stat") - before[$t] )) $(cat "$t/comm")"
done | sort -rn | head -4 | while read -r used name; do
  echo "  thread $name: $(percent "$used")%"
done
echo "  simulator: $(percent $(( $(ticks "/proc/$simulator/stat") - sim_before )))%"
rm -rf "$out"
