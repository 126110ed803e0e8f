#!/usr/bin/env bash
# Starts XYLOMET on the simulated table under Xvfb and saves screenshots of its windows to
# screenshots/. Uses a settings folder of its own, so a user's settings stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
[ -x "$build/bin/xylomet" ] || { cmake --preset release >/dev/null; cmake --build --preset release --target xylomet; }
out=screenshots
mkdir -p "$out"
display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
home=$(mktemp -d)
cleanup() { kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$display XDG_CONFIG_HOME=$home QT_QPA_PLATFORM=xcb
# A first start places the main window where a user would keep it.
mkdir -p "$home/TALMERIC"
printf '[General]\nLeft=60\nTop=40\nWidth=1000\nHeight=640\nPM_Width=300\n' > "$home/TALMERIC/XYLOMET.conf"
"$build/bin/xylomet" --simulate &
app=$!
sleep 1.2
shot_early=1
sleep 3
shot() { xwd -root -silent > "$home/shot.xwd" && python3 - "$home/shot.xwd" "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
hs, = struct.unpack('>I', data[:4])
f = struct.unpack('>25I', data[:100])
w, h, bpl, ncolors = f[4], f[5], f[12], f[19]
off = hs + ncolors * 12
rows = []
for y in range(h):
    row = data[off + y * bpl: off + y * bpl + w * 4]
    px = bytearray()
    for x in range(w):
        b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
        px += bytes((r, g, b))
    rows.append(b'\0' + bytes(px))
raw = b''.join(rows)
def chunk(t, d):
    c = t + d
    return struct.pack('>I', len(d)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
}
shot "$out/main-window.png"
# The About window over the main window.
win=$(xdotool search --name "XYLOMET CORVANE" | head -1 || true)
if [ -n "$win" ]; then
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" alt+h 2>/dev/null; sleep 0.5; xdotool key a 2>/dev/null; sleep 1
  shot "$out/about.png"
  xdotool key Return 2>/dev/null || true
fi
echo "screenshots in $out/"
