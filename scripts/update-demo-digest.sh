#!/usr/bin/env bash
# Pins the digest of the demo replay's dump (tests/app/demo-dump.digest) after a change that is
# meant to alter play. Run it only on purpose: the test it updates exists to catch drift.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-6}" --target dyeshop dyeshop_tests
DYESHOP_UPDATE_DIGEST=1 build/release/tests/dyeshop_tests --gtest_filter='Executable.TheDemoReplaysDumpMatchesItsPinnedDigest'
git --no-pager diff --stat -- tests/app/demo-dump.digest || true
