#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build (gcc), then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer in a clang build that also builds the
# libFuzzer targets and runs each for a few seconds. With CI=true warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = true ] && werror=ON
fuzz_seconds=${DYESHOP_FUZZ_SECONDS:-3}

for preset in release sanitizers-clang; do
  echo "== $preset"
  cmake --preset "$preset" -DDYESHOP_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = sanitizers-clang ]; then
    # Each fuzz target from an empty corpus for a few seconds: a crash or a sanitizer report fails.
    for target in build/sanitizers-clang/fuzz/*_fuzz; do
      known=$(grep -E "^$(basename "$target") " fuzz/known-faults.txt || true)
      if [ -n "$known" ]; then
        echo "fuzz $(basename "$target"): not run, a known fault: ${known#* }"
        continue
      fi
      log=$(mktemp)
      if "$target" -max_total_time="$fuzz_seconds" -seed=1 -print_final_stats=1 -artifact_prefix="${log}-" >"$log" 2>&1; then
        echo "fuzz $(basename "$target"): $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no fault"
        rm -f "$log"
      else
        cat "$log"
        echo "fuzz $(basename "$target") failed"
        exit 1
      fi
    done
    # The rendering tests draw with Mesa (llvmpipe when there is no display); its driver's own
    # leftovers at exit are suppressed, that module only.
    LSAN_OPTIONS="suppressions=$PWD/tests/gfx/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
