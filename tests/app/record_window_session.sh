#!/usr/bin/env bash
# Plays a short session in the real window on a virtual X display with real mouse events, and
# records it. Usage: record_window_session.sh DYESHOP OUT_DIR
# Leaves OUT_DIR/session.jsonl (the recording) and OUT_DIR/window.json (the window's dump).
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
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
"$exe" --scene 1 --screen 270x480 --frames 240 --save-dir "$out/save" \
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
