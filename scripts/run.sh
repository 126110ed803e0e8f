#!/usr/bin/env bash
# Installs what is missing, builds the program of the release preset and starts XYLOMET.
# Without a Quadrel box on the USB bus the program runs on the simulated measuring table.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target xylomet
args=("$@")
# IO-Warrior (vendor 07c0) present: real hardware; otherwise simulate.
if ! grep -qis '^07c0$' /sys/bus/usb/devices/*/idVendor 2>/dev/null; then
  args=(--simulate "${args[@]}")
fi
exec ./build/release/bin/xylomet "${args[@]}"
