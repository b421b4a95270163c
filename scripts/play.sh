#!/usr/bin/env bash
# Installs what is missing, builds, and plays. This build has no window yet, so it plays a short
# headless demo (opening the settings, switching vibration off, advancing two levels) and prints
# what happened. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target dyeshop
save="${DYESHOP_DEMO_SAVE:-$(mktemp -d)}"
echo "playing the headless demo (save folder: $save)"
./build/dyeshop --headless --frames 240 --save-dir "$save" --replay assets/replays/demo.jsonl "$@"
