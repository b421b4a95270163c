#!/usr/bin/env bash
# Installs what is missing, builds, and plays. With a display it opens the game's window (the mouse
# is the finger; Esc quits, F11 toggles full screen, F12 saves a screenshot in the save folder).
# Without one it plays the headless demo (assets/replays/demo.jsonl: the first level from the start
# tap to the sale), prints what happened and writes a screenshot of the last frame.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target dyeshop
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/dyeshop "$@"
fi
save="${DYESHOP_DEMO_SAVE:-$(mktemp -d)}"
demo=assets/replays/demo.jsonl
# The demo's last event, and ten seconds more for the sale's count-up and the next level.
last=$(grep -o '"frame": *[0-9]*' "$demo" | tail -n 1 | grep -o '[0-9]*$')
echo "no display: playing the headless demo (save folder: $save)"
./build/dyeshop --headless --scene 1 --frames $((last + 600)) --save-dir "$save" --replay "$demo" \
  --screenshot "$save/demo.png" "$@"
echo "screenshot of the last frame: $save/demo.png"
