# Shared by the screenshot scripts (sourced, not run): an Xvfb desktop with a window manager,
# waiting, finding windows by name and saving one window with its frame as PNG. Expects $out
# (the folder for the pictures) and $build (the build folder with bin/xylomet).

# Starts Xvfb on `display` with `screen` (e.g. 1280x800x24) and openbox, in a settings folder of
# its own ($home, so a user's settings stay untouched); everything started and added to $pids
# ends with the script. `tag` prefixes the messages.
start_desktop() {
  local tag=$1 display=$2 screen=$3
  for tool in Xvfb openbox xdotool xwd xwininfo xdpyinfo xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "$tag: $tool is missing; run scripts/bootstrap.sh" >&2; exit 1; }
  done
  [ -x "$build/bin/xylomet" ] || { cmake --preset release >/dev/null; cmake --build --preset release --target xylomet; }
  mkdir -p "$out"
  home=$(mktemp -d)
  pids=()
  trap end_desktop EXIT
  if [ -e "/tmp/.X${display#:}-lock" ]; then
    echo "$tag: display $display is in use; choose another with SCREENSHOT_DISPLAY" >&2
    exit 1
  fi
  Xvfb "$display" -screen 0 "$screen" -nolisten tcp &
  pids+=($!)
  export DISPLAY=$display XDG_CONFIG_HOME=$home QT_QPA_PLATFORM=xcb
  wait_for 10 xdpyinfo || { echo "$tag: Xvfb did not start" >&2; exit 1; }
  openbox --sm-disable &
  pids+=($!)
  wait_for 10 wm_running || { echo "$tag: openbox did not start" >&2; exit 1; }
}

# A window manager announces itself on the root window.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# The programs first, the X server last, so no client sees its server vanish.
end_desktop() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$home"
}

# Polls `command` every 0.1 s until it succeeds; fails after `seconds`.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  until "$@" >/dev/null 2>&1; do
    ((tries-- > 0)) || return 1
    sleep 0.1
  done
}

# The id of the visible window whose name matches, empty when there is none.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# The outermost window below the root that holds the window: the window manager's frame.
frame_of() {
  local id=$1 parent
  while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ {print $4; exit}') &&
        ! xwininfo -tree -id "$id" | grep -q 'Parent window id: .*(the root window)'; do
    id=$parent
  done
  echo "$id"
}

# Moves window `id` (the simulator) to the lower left corner of a screen `height` pixels high,
# whole on it however tall its panels make it, with room to grow. The frame's place is checked
# after each move and the move corrected: a window just mapped may lack its frame, and the
# window manager may offset a move by its decorations.
to_bottom_left() {
  local id=$1 height=$2 asked=0 tries frame_y frame_h
  for tries in 1 2 3 4; do
    xdotool windowmove --sync "$id" 0 "$asked" 2>/dev/null || true
    sleep 0.2
    read -r frame_y frame_h < <(xwininfo -id "$(frame_of "$id")" |
                                  awk '/Absolute upper-left Y:/ {y=$4} /Height:/ {h=$2} END {print y, h}')
    [ $((frame_y + frame_h)) -eq $((height - 40)) ] && return
    asked=$((asked + height - 40 - frame_h - frame_y))
  done
}

# Under Xvfb, a Qt window that opens wholly inside another window of the same program shows
# black until it is configured again; a move there and back exposes it once. A window that keeps
# repainting is best moved partly out of the other one before it is grabbed. A window placed by
# its frame (north-west gravity) is moved by its frame's corner: relative moves would creep by
# the title bar's height, as the window manager takes the client's position for the frame's.
expose() {
  if xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | grep -q 'window gravity: NorthWest'; then
    local x y
    read -r x y < <(xwininfo -id "$(frame_of "$1")" |
                    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
    xdotool windowmove --sync "$1" "$x" $((y + 1)) 2>/dev/null || return 0
    sleep 0.1
    xdotool windowmove --sync "$1" "$x" "$y" 2>/dev/null || true
    return 0
  fi
  xdotool windowmove --sync --relative "$1" 0 1 2>/dev/null || return 0
  sleep 0.1
  xdotool windowmove --sync --relative "$1" 0 -1 2>/dev/null || true
}

# Raises one window (by id), lets it repaint, and saves it with its frame as $out/NAME; a window
# that is gone by then is reported, not fatal.
shot() {
  local id=$1 file=$out/$2
  if [ -n "$id" ] && xdotool windowraise "$id" 2>/dev/null; then
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    expose "$id"
    sleep 0.3
    if xwd -silent -id "$(frame_of "$id")" 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng > "$file.new" &&
       [ -s "$file.new" ]; then
      mv "$file.new" "$file"
      echo "screenshots: $file"
      return
    fi
  fi
  rm -f "$file.new"
  echo "screenshots: $2 not taken, the window was gone" >&2
}

# Sends keys to the focused window after activating window `id`.
keys_to() {
  local id=$1; shift
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}

# File > New Project in the main window `id`: the project editor (Ok), then the name of its first
# series; fails when no series name was asked for.
new_project_with_series() {
  local id=$1 series=$2
  keys_to "$id" alt+f
  sleep 0.3
  xdotool key n
  wait_for 5 has_window "Edit project" && sleep 0.5
  # Return would go into the description box: press the editor's Ok by its mnemonic.
  xdotool key alt+o
  wait_for 5 has_window "New Series" || return 1
  xdotool type --delay 20 "$series"
  xdotool key Return
}

# Starts `xylomet --simulate` (added to $pids) and waits for its main window ($main) and the
# simulator window ($sim) and for the splash to go; `tag` prefixes the messages.
start_simulated_program() {
  local tag=$1
  "$build/bin/xylomet" --simulate &
  pids+=($!)
  wait_for 20 has_window "XYLOMET CORVANE" || { echo "$tag: no main window" >&2; exit 1; }
  main=$(window "XYLOMET CORVANE")
  wait_for 10 has_window "Simulated measuring table" || { echo "$tag: no simulator window" >&2; exit 1; }
  sim=$(window "Simulated measuring table")
  wait_for 10 no_window "About XYLOMET" || true
}
