// The garment's colouring step: every rest vertex carried to the world and tested against the
// dye surface, the colour array rewritten — once per physics step while the garment rises.
#include <benchmark/benchmark.h>

#include <random>

#include "dyeshop/DI_Dye.h"

static void BM_ColourBelowSurface(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
    std::vector<engine::Vec3> rest(n);
    for (auto& v : rest) v = {spread(rng), spread(rng), spread(rng) * 0.1f};
    std::vector<engine::Color> colors(n, engine::Color{1, 1, 1, 0});
    engine::Mat4 toWorld = glm::mat4_cast(engine::Euler(10, 20, 30));
    toWorld[3] = engine::Vec4(0.3f, -1.0f, 0.2f, 1.0f);
    for (auto _ : state) {
        ColourBelowSurface(rest, toWorld, engine::Color{0.9f, 0.2f, 0.3f, 1}, colors);
        benchmark::DoNotOptimize(colors.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColourBelowSurface)->Arg(20000);
