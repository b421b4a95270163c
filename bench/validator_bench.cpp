// The level validator over the whole shipped level table: every level planned and played through
// the real game headless, as `dyeshop --validate-levels` does. Run it pinned to one core
// (`taskset -c 5 build/release/bench/validator_bench`): the aim is under 10 s for the whole list.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/validator/LevelValidator.h"
#include "platform/core/Log.h"
#include "scenes/GameAssets.h"

namespace {

void BM_ValidateEveryLevel(benchmark::State& state) {
    auto table = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    if (!table.table) {
        state.SkipWithError(table.error.c_str());
        return;
    }
    engine::LogCapture quiet;  // the levels' own log lines are not what is measured
    int64_t levels = 0, frames = 0;
    for (auto _ : state) {
        std::ostringstream lines;
        const auto reports = validator::ValidateLevels(*table.table, {}, lines);
        levels += static_cast<int64_t>(reports.size());
        for (const auto& r : reports) frames += r.frames;
    }
    state.SetItemsProcessed(levels);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValidateEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
