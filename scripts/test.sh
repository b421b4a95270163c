#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = asan ]; then
    # The rendering tests draw with Mesa (llvmpipe when there is no display); its driver's own
    # leftovers at exit are suppressed, that module only.
    LSAN_OPTIONS="suppressions=$PWD/tests/gfx/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
