#!/usr/bin/env bash
# Shows each corefilters property dialog on an X server (Xvfb) with the Qt renderer and saves a
# screenshot of it into screenshots/. Usage: scripts/framefilter-screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
host="$build/bin/framefilter-host"
if [ ! -x "$host" ]; then
  echo "framefilter-host not found in $build/bin; build it first:" >&2
  echo "  cmake --preset release && cmake --build --preset release --target framefilter-host" >&2
  exit 1
fi
mkdir -p screenshots
export QT_QPA_PLATFORM=xcb
# name | filter | extra arguments
shots=(
  "framefilters-debayer|DeBayer|"
  "framefilters-rotate-flip|Rotate Flip|"
  "framefilters-denoise|DeNoise|"
  "framefilters-roi|ROI|"
  "framefilters-roi-streaming|ROI|--stream 640x480"
  # the refusal of a quarter turn while streaming (list 1006, entry "90°")
  "framefilters-rotate-flip-live|Rotate Flip|--stream 640x480 --select 1006:1 --message-screenshot screenshots/framefilters-rotate-flip-refusal.png"
)
for shot in "${shots[@]}"; do
  IFS='|' read -r name filter extra <<<"$shot"
  # shellcheck disable=SC2086
  xvfb-run -a -s "-screen 0 1024x768x24" "$host" dialog "$filter" $extra --screenshot "screenshots/$name.png"
  echo "screenshots/$name.png"
done
