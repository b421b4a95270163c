#!/usr/bin/env bash
# Writes the headless demo's replay (assets/replays/demo.jsonl) by playing the first level to the
# sale with a scripted finger. Run it when the first level changes; the demo's pinned digest then
# changes too (scripts/update-demo-digest.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-6}" --target write_demo_replay
build/release/tests/write_demo_replay "$@"
