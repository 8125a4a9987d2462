#!/bin/sh
# Takes the screenshots in docs/screenshots/ under a virtual X server: the
# Zet Video Tools window on a folder of sample files, zetutil's status
# window in the middle of its work and after StatusClose(1), and zetinfo's
# window on the house video file, and the player looping that file.
#
#   scripts/screenshots.sh [BUILD_FOLDER]      (default: build)
#
# Needs Xvfb (package xvfb), xwd (x11-apps) and netpbm; the build folder
# must hold zet-video-tools, zet-status-demo, movra-sample, movra-compress,
# zetinfo and movraplay.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}/bin" && pwd)
shots="$root/docs/screenshots"
display=:97
for tool in Xvfb xwd xwdtopnm pnmtopng ppmtobmp; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$!"
export DISPLAY="$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
for _ in 1 2 3 4 5 6 7 8 9 10; do xwd -root -silent >/dev/null 2>&1 && break; sleep 0.5; done

# A folder with a house video file, stills and a list file.
media="$work/My Clips"
mkdir -p "$media/old takes"
"$bin/movra-sample" --size 160x120 --frames 30 "$work/sample.y4m" "$work/sample.wav" >/dev/null
"$bin/movra-compress" --quiet --wav "$work/sample.wav" "$work/sample.y4m" "$media/coffee pan.mvr" >/dev/null
ppmtobmp "$root/tools/sample-scene/media/coffee.ppm" >"$media/coffee.bmp" 2>/dev/null
pnmtopng "$root/tools/sample-scene/media/astronaut.ppm" >"$media/astronaut.png"
pnmtopng "$root/tools/sample-scene/media/hubble_deep_field.ppm" >"$media/hubble.png"
printf 'coffee.bmp\r\nastronaut.png\r\nhubble.png\r\n' >"$media/stills.lst"
printf 'not media\n' >"$media/readme.txt"

# xwd of one top-level window by its title, as PNG.
shoot() {
  xwd -silent -name "$1" | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$2"
  echo "wrote docs/screenshots/$2"
}
# Waits until the program's output holds the line.
wait_for_line() {
  for _ in $(seq 1 100); do grep -qx "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "screenshots.sh: \"$2\" never came" >&2
  exit 1
}

mkdir -p "$shots"
printf '[Zet Video Tools]\r\nPath=%s\r\nX=0\r\nY=0\r\nW=760\r\nH=520\r\n' "$media" >"$work/win.ini"
ZET_WIN_INI="$work/win.ini" "$bin/zet-video-tools" >"$work/front.log" 2>&1 &
pids="$pids $!"
sleep 3
shoot "Zet Video Tools" main-window.png

"$bin/zet-status-demo" 40 150 >"$work/demo.log" 2>&1 &
pids="$pids $!"
wait_for_line "$work/demo.log" "step 20"
sleep 0.3
shoot "Compressing" status-window-progress.png
wait_for_line "$work/demo.log" "closing"
sleep 1
shoot "Compressing" status-window-done.png

# zetinfo as the front end's "Fil&e info" starts it.
"$bin/zetinfo" /#1 "$media/coffee pan.mvr" >"$work/zetinfo.log" 2>&1 &
pids="$pids $!"
sleep 2
shoot "coffee pan.mvr - File information" zetinfo-window.png

# The player as the front end's "&Play" starts it, looping at twice the size.
"$bin/movraplay" "$media/coffee pan.mvr" /l /w-2 /h-2 /#1 >"$work/movraplay.log" 2>&1 &
pids="$pids $!"
sleep 2
shoot "Movra Player - $media/coffee pan.mvr" movraplay-window.png
