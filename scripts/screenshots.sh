#!/bin/sh
# Takes the screenshots in docs/screenshots/ under a virtual X server: the
# Zet Video Tools window on a folder of sample files; driven through that
# window with xdotool (files picked in its list, tool buttons pressed by
# their mnemonics), the eight tool dialogs (the Movra compressor once more
# in batch mode, the converter with "GIF files" chosen), the list file
# editor, and the status window of a real compression started by the Movra
# compressor's "&Movra", mid-run and finished; zetutil's status window in
# the middle of its work and after StatusClose(1); zetinfo's window on the
# house video file, the player looping that file, and the batch editor
# with jobs done, failed, running and waiting.
#
#   scripts/screenshots.sh [BUILD_FOLDER]      (default: build)
#
# Needs Xvfb (package xvfb), xwd (x11-apps), netpbm and xdotool; the build
# folder must hold zet-video-tools, movra, movraconv, movramix, movraplay,
# zetinfo, zetbatch, zet-status-demo, movra-sample and movra-compress.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}/bin" && pwd)
shots="$root/docs/screenshots"
display=:97
for tool in Xvfb xwd xwdtopnm pnmtopng ppmtobmp xdotool; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Room for the largest dialog at the size its layout asks for.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
printf 'coffee.bmp /S2 /E20\r\nastronaut.png /L3\r\n# stills follow\r\nhubble.png\r\n' >"$media/stills.lst"
printf 'not media\n' >"$media/readme.txt"
cp "$work/sample.wav" "$media/music.wav"
# No Pelko writer here: a file with the Pelko header is all the front end
# looks at to choose the Pelko player and mixer.
printf 'PLK40000' >"$media/night walk.plk"
# A clip long enough for the compression's status window to be shot mid-run.
"$bin/movra-sample" --size 320x240 --frames 150 "$work/garden.y4m" "$work/garden.wav" >/dev/null
"$bin/movra-compress" --quiet --wav "$work/garden.wav" "$work/garden.y4m" "$work/garden.mvr" >/dev/null
# Without a display: with one, the AVI writer asks for its codec in a window.
env -u DISPLAY "$bin/movraconv" "$work/garden.mvr" "$media/garden walk.avi" /o >/dev/null
rm "$work/garden.y4m"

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
# Driving the main window. Without a window manager nothing moves the focus,
# so each key goes to a window given the focus first.
keys_to() {
  window=$1
  shift
  xdotool windowfocus --sync "$window" key "$@"
}
# The one visible window whose title starts with the text, once it is there.
# Searched again and again rather than with --sync, which gives up when a
# window closes while it looks.
window_of() {
  for _ in $(seq 1 100); do
    found=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | tail -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  echo "screenshots.sh: no window \"$1\" came" >&2
  exit 1
}
shoot_window() {
  sleep 0.5
  xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$2"
  echo "wrote docs/screenshots/$2"
}
# The file list's rows: the folders, then the files its filter shows, each
# sorted ignoring case.
list_rows() {
  (cd "$media" && {
    find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort -f
    find . -mindepth 1 -maxdepth 1 -type f ! -name '*.txt' -printf '%f\n' | LC_ALL=C sort -f
  })
}
# Selects the named files (in the list's order) as the keyboard does: a
# click on the list's empty part clears the selection, Ctrl+arrows move
# without selecting, Ctrl+Space adds the current file.
pick() {
  xdotool mousemove --window "$main" 700 300 click 1
  keys_to "$main" ctrl+Home
  current=1
  for name in "$@"; do
    row=$(list_rows | grep -nxF "$name" | cut -d: -f1)
    while [ "$current" -lt "$row" ]; do keys_to "$main" ctrl+Down; current=$((current + 1)); done
    keys_to "$main" ctrl+space
  done
}
# Shoots the dialog whose title starts with the text, then closes it.
shoot_dialog() {
  dialog=$(window_of "$1")
  shoot_window "$dialog" "$2"
  keys_to "$dialog" Escape
  sleep 0.3
}

ZET_WIN_INI="$work/win.ini" "$bin/zet-video-tools" >"$work/front.log" 2>&1 &
pids="$pids $!"
main=$(window_of 'Zet Video Tools$')
sleep 1
shoot_window "$main" main-window.png

pick "coffee pan.mvr"
keys_to "$main" alt+m
shoot_dialog "Movra Compressor - coffee pan.mvr" dialog-movra-compressor.png

pick "coffee pan.mvr" "garden walk.avi"
keys_to "$main" alt+m
keys_to "$(window_of 'Batch process')" alt+y
shoot_dialog "Movra Compressor - coffee pan.mvr" dialog-movra-compressor-batch.png

# "&Pelko it!" shares its mnemonic with "&Play": a click on the label under
# the icon.
pick "coffee pan.mvr"
xdotool mousemove --window "$main" 130 486 click 1
shoot_dialog "Pelko Compressor - coffee pan.mvr" dialog-pelko-compressor.png

# The output box has the focus: two tabs on, "Output type..." opens its menu,
# whose sixth entry is "GIF files".
pick "coffee pan.mvr"
keys_to "$main" alt+o
converter=$(window_of "Movra Converter - coffee pan.mvr")
keys_to "$converter" Tab Tab space
sleep 0.5
xdotool key Down Down Down Down Down Down Return
shoot_dialog "Movra Converter - coffee pan.mvr" dialog-converter-gif.png

pick "coffee pan.mvr" "music.wav"
keys_to "$main" alt+x
shoot_dialog "Movra Audio Mixer - coffee pan.mvr" dialog-movra-mixer.png

pick "music.wav" "night walk.plk"
keys_to "$main" alt+x
shoot_dialog "Pelko Audio Mixer - night walk.plk" dialog-pelko-mixer.png

# Advanced play, and the exe maker from the player dialog's "Make &EXE".
pick "coffee pan.mvr"
keys_to "$main" alt+v
player=$(window_of "Movra Player - coffee pan.mvr")
shoot_window "$player" dialog-movra-player.png
keys_to "$player" alt+e
# Opened over the modal player dialog on a server without a window manager,
# the exe maker shows black until it is made larger (a pixel is not enough).
exe_maker=$(window_of "Zet Video to EXE Compiler")
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$exe_maker")"
xdotool windowsize --sync "$exe_maker" "$WIDTH" $((HEIGHT + 40))
shoot_dialog "Zet Video to EXE Compiler" dialog-exe-maker.png
keys_to "$player" Escape

pick "night walk.plk"
keys_to "$main" alt+v
shoot_dialog "Pelko Player - night walk.plk" dialog-pelko-player.png

pick "stills.lst"
keys_to "$main" alt+l
shoot_dialog "List file editor - .*stills.lst" list-file-editor.png

# A real compression: the Movra compressor's "&Movra" starts movra with the
# main window's handle, so its status window waits for "&Done".
pick "garden walk.avi"
keys_to "$main" alt+m
keys_to "$(window_of 'Movra Compressor - garden walk.avi')" alt+m
status=$(window_of "Movra Compressor$")
sleep 1.5
shoot_window "$status" movra-compressing.png
for _ in $(seq 1 600); do [ -e "$media/garden walk.mvr" ] && break; sleep 0.1; done
sleep 1
shoot_window "$status" movra-compressed.png
keys_to "$status" alt+d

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

# The batch editor on a list with a job done, one failed with its output,
# one compressing on the only slot and one waiting behind it.
cat >"$work/batch.zlst" <<LIST
; Zet batch list
cd $media
Movra "garden walk.avi" "garden walk small.mvr" /d200000
#state done
Movra "night walk.avi" "night walk.mvr" /d400000
#state failed 1
#tail Movra: cannot open night walk.avi
#tail Error: the file does not exist
Movra "garden walk.avi" "garden walk again.mvr" /d400000
MovraConv "coffee pan.mvr" "coffee pan.avi"
LIST
ZET_WIN_INI="$work/win.ini" "$bin/zetbatch" "$work/batch.zlst" --slots 1 >"$work/zetbatch.log" 2>&1 &
pids="$pids $!"
batch=$(window_of "Zet Batch Editor")
sleep 2
# The failed job selected (its row, below the header and the first job),
# so that its output shows under the table.
xdotool mousemove --window "$batch" 200 53 click 1
sleep 0.3
shoot "Zet Batch Editor" batch-queue-window.png
