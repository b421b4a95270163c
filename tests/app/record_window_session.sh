#!/usr/bin/env bash
# Plays a short session in the real window on a virtual X display with real mouse events, and
# records it; then plays the recording back in the window while the mouse is busy over it.
# Usage: record_window_session.sh DYESHOP OUT_DIR
# Leaves OUT_DIR/session.jsonl (the recording), OUT_DIR/window.json (the window's dump) and
# OUT_DIR/window-replay.json (the dump of the recording played back in the window).
set -euo pipefail
exe=$1 out=$2
mkdir -p "$out"

# A display of our own: Xvfb picks a free number and tells it on a pipe.
exec 3> >(cat > "$out/display")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$out/display")"

# In a sanitizer build the X display's libraries (D-Bus, the GL driver, unloaded by then) leave a
# few hundred bytes at exit that LeakSanitizer cannot name to suppress; the game's own leaks are
# caught by every other test, so this session's exit is not leak-checked.
frames=240
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
"$exe" --scene 1 --screen 270x480 --frames $frames --save-dir "$out/save" \
    --record "$out/session.jsonl" --dump "$out/window.json" >"$out/window.log" 2>&1 &
game=$!
window=$(xdotool search --sync --onlyvisible --name '^dyeshop$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # WIDTH, HEIGHT
at() { xdotool mousemove --window "$window" "$(( WIDTH * $1 / 270 ))" "$(( HEIGHT * (480 - $2) / 480 ))"; }

sleep 0.5
at 135 240; xdotool click 1                 # the first tap starts the level
sleep 0.5
at 135 300; xdotool mousedown 1             # take the garment by its body
for step in $(seq 1 12); do at $(( 135 - 3 * step )) $(( 300 - 12 * step )); sleep 0.05; done
sleep 0.3
xdotool mouseup 1                           # let go of it low over the left bucket
wait $game

# The recording in the window. The window stays the player's once a recording has played out, so
# it is told to stop there; while it plays, a mouse pressing and dragging over the garment must
# change nothing.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
"$exe" --replay "$out/session.jsonl" --frames $frames --save-dir "$out/window-replayed" \
    --dump "$out/window-replay.json" >"$out/window-replay.log" 2>&1 &
game=$!
window=$(xdotool search --sync --onlyvisible --name '^dyeshop$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 0.3
at 200 100; xdotool click 1
at 135 300; xdotool mousedown 1
for step in $(seq 1 10); do at $(( 135 + 5 * step )) $(( 300 - 15 * step )); sleep 0.05; done
xdotool mouseup 1
wait $game
