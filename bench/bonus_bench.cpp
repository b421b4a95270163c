// The bonus series (scene 5 of the level table), the game created headless as for level_bench,
// started by its own tap and waited on until the first garment is on the line. Setup is outside
// the timing; allocations made inside the timed frames are counted.
//   BM_SeriesFrameOnTheLine/N  a whole frame's game work with one garment on the line (its cloth
//                              settling, the HUD, the series) and the line's copies waiting:
//                              N = 0 is the level as it starts, 12 copies; N = 1 and 4 make 12
//                              and 48 more first (24 and 60), to show a waiting copy costs nothing
//   BM_SeriesFrameRising       a whole frame with the garment on the line rising through a
//                              bucket's dye (colouring and recording every step) under the
//                              finger; taking it back down is left out of the timing
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "bonus/BonusManager.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "tests/support/CountingAllocator.h"

namespace {

using namespace counting_allocator;
using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSeriesScene = 5;

struct Line {
    std::unique_ptr<Game> game;
    BonusManager* bonus = nullptr;
    std::string error;

    Line() {
        GameConfig config;
        config.startScene = kSeriesScene;  // preferences in memory
        auto created = CreateGame(config);
        if (!created.game) {
            error = created.error;
            return;
        }
        game = std::move(created.game);
        Step(2);
        engine().input().QueueClick("startTap");
        Step(150);  // the first garment comes in and settles
        bonus = engine().activeScene()->FindObjectOfType<BonusManager>();
        if (!bonus || !bonus->garmentOnLine()) error = "no garment on the series' line";
    }

    engine::Engine& engine() { return *game->engine; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Frame(kFrame);
    }
    Vec2 ScreenOf(const Vec3& world) {
        const Vec3 p = engine::Camera::main(*engine().activeScene())->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

void Report(benchmark::State& state, const Line& line) {
    state.counters["cached"] = static_cast<double>(line.bonus->cachedObjects.size());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations), benchmark::Counter::kAvgIterations);
}

void BM_SeriesFrameOnTheLine(benchmark::State& state) {
    Line line;
    if (!line.error.empty()) {
        state.SkipWithError(line.error.c_str());
        return;
    }
    for (int64_t pass = 0; pass < state.range(0); ++pass) line.bonus->CacheObjects();
    line.Step(60);
    g_allocations = 0;
    for (auto _ : state) {
        g_counting = true;
        line.Step();
        g_counting = false;
    }
    Report(state, line);
}
BENCHMARK(BM_SeriesFrameOnTheLine)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_SeriesFrameRising(benchmark::State& state) {
    Line line;
    if (!line.error.empty()) {
        state.SkipWithError(line.error.c_str());
        return;
    }
    // The finger takes the garment from the line down into the middle bucket.
    engine::SceneObject& garment = *line.bonus->garmentOnLine();
    engine::Input& input = line.engine().input();
    Vec2 at = line.ScreenOf(garment.transform().position());
    input.QueuePointer(PointerEvent::Down, at);
    line.Step();
    for (int f = 0; f < 240 && garment.transform().position().y > -5.0f; ++f) {
        at.y -= 6.0f;
        input.QueuePointer(PointerEvent::Move, at);
        line.Step();
    }
    // Then it rises slowly through the dye; near the surface the finger takes it back down, out
    // of the timing (sinking shows cash popups; rising is the steady work).
    auto sink = [&] {
        for (int f = 0; f < 60 && garment.transform().position().y > -5.0f; ++f) {
            at.y -= 6.0f;
            input.QueuePointer(PointerEvent::Move, at);
            line.Step();
        }
        line.Step(30);  // the popups land
    };
    sink();
    g_allocations = 0;
    for (auto _ : state) {
        if (garment.transform().position().y > -1.0f) {
            state.PauseTiming();
            sink();
            state.ResumeTiming();
        }
        at.y += 1.0f;
        input.QueuePointer(PointerEvent::Move, at);
        g_counting = true;
        line.Step();
        g_counting = false;
    }
    state.counters["depth"] = -garment.transform().position().y;
    Report(state, line);
}
BENCHMARK(BM_SeriesFrameRising)->Unit(benchmark::kMicrosecond);

}  // namespace
