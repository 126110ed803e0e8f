#!/usr/bin/env bash
# Runs a Windows program of this build under wine, in the build's own wine prefix (made by the
# "wine_prefix" test), quietly. With XVFB=1 it gets an Xvfb display of its own for its windows
# (run such programs one at a time: they restart the prefix's wine session).
#   wine-run.sh PREFIX PROGRAM.exe ARGS...
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
if [ "${XVFB:-0}" = 1 ]; then
  # A wine session started without a display keeps its desktop without one: end it first.
  wineserver -k 2>/dev/null || true
  wineserver -w
  for display in $(seq 140 199); do
    [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ] || break
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
  export DISPLAY=":$display"
else
  unset DISPLAY
fi
wine "$@"
