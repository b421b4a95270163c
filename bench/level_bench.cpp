// A whole dye-shop level played headless from the demo replay (the first level from the start
// tap through two dips, the complete button, the sale and the fold taps, then into the next
// level), timed per frame. Game creation is outside the timing; every frame of the replay and
// ten seconds after it are inside.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "scenes/GameAssets.h"

namespace {

void BM_DemoLevelHeadless(benchmark::State& state) {
    auto loaded = LoadReplay(DefaultAssetFolder() / "replays" / "demo.jsonl");
    if (!loaded.replay) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    HeadlessRun run;
    run.frames = loaded.replay->LastFrame() + 600;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameConfig config;
        config.startScene = 1;  // preferences in memory: the disk is not what is measured
        auto created = CreateGame(config);
        state.ResumeTiming();
        RunHeadless(*created.game, *loaded.replay, run);
        frames += run.frames;
        state.PauseTiming();
        created.game.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);
    // Game seconds per wall second at 60 frames a second of game time.
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
