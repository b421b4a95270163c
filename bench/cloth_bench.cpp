// What one cloth step costs: a hanging 32 x 32 sheet (1,024 particles, its top row pinned), the
// dye shop's garment (3,800 vertices) simulated on its own vertices or on a coarse garment that
// carries it, and whether a steady-state step touches the heap at all.
//
// Each benchmark builds one scene with the cloth, lets it fall for a second of steps so the
// timings are of a cloth in motion, and then times Cloth::Simulate with the 0.02 s physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"
#include "scenes/models/Garment.h"

// ---- Heap counting ------------------------------------------------------------------------------
#include "tests/support/CountingAllocator.h"

using namespace counting_allocator;

namespace {

constexpr float kStep = 0.02f;
constexpr int kGrid = 32;  // vertices per side
constexpr int kWarmUpSteps = 50;

struct Bench {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine::SceneObject* object = nullptr;
    engine::Cloth* cloth = nullptr;
};

// An engine whose scene holds the sheet with `iterations` solver passes, warmed up.
std::unique_ptr<Bench> MakeBench(int iterations, engine::Vec3 randomAcceleration) {
    auto bench = std::make_unique<Bench>();
    engine::SceneList list;
    list.Add({"cloth", [&](engine::Scene& s) {
                  bench->object = &s.CreateObject("sheet");
                  bench->cloth = &bench->object->AddComponent<engine::Cloth>(
                      engine::Mesh::Plane(1.0f, 1.0f, kGrid - 1, kGrid - 1));
              }});
    bench->engine->scenes().SetList(std::move(list));
    bench->engine->scenes().LoadNow(0);
    engine::Cloth& cloth = *bench->cloth;
    cloth.solverIterations = iterations;
    cloth.randomAcceleration = randomAcceleration;
    cloth.sleepThreshold = 0.0f;  // a sheet left hanging would fall asleep, and its steps cost nothing
    auto c = cloth.coefficients();
    for (int i = 0; i < kGrid; ++i) c[static_cast<size_t>(i)].maxDistance = 0.0f;
    cloth.SetCoefficients(c);
    for (int i = 0; i < kWarmUpSteps; ++i) cloth.Simulate(kStep);
    return bench;
}

void Report(benchmark::State& state, engine::Cloth& cloth) {
    state.counters["particles"] = static_cast<double>(cloth.particleCount());
    state.counters["allocs_per_step"] =
        static_cast<double>(g_allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(cloth.vertices().data());
}

// One step of the hanging sheet; the argument is the number of solver passes.
void BM_ClothStep(benchmark::State& state) {
    auto bench = MakeBench(static_cast<int>(state.range(0)), engine::Vec3(0.0f));
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) bench->cloth->Simulate(kStep);
    g_counting = false;
    Report(state, *bench->cloth);
}
BENCHMARK(BM_ClothStep)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The same with the object swinging and turning, world scales in play and gusts drawn each step.
void BM_ClothStepMovingObject(benchmark::State& state) {
    auto bench = MakeBench(8, engine::Vec3(0.0f, 0.0f, 5.0f));
    engine::Transform& placement = bench->object->transform();
    int step = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        const float t = static_cast<float>(step++) * kStep;
        placement.SetPositionAndRotation({std::sin(t), 0.0f, 0.0f}, engine::Euler(0.0f, 20.0f * t, 0.0f));
        bench->cloth->Simulate(kStep);
    }
    g_counting = false;
    Report(state, *bench->cloth);
}
BENCHMARK(BM_ClothStepMovingObject)->Unit(benchmark::kMicrosecond);

// The dye shop's T-shirt as the scene sets it up (the top row pinned, each particle free to swing
// 0.02 + 0.15 x its depth), swaying sideways so that it never falls asleep. Arguments: 0 when the
// garment simulates its own 3,800 vertices, 1 when an 8 x 18 garment of the same cut (390
// particles) carries it; the solver passes.
void BM_GarmentStep(benchmark::State& state) {
    const bool proxied = state.range(0) != 0;
    auto bench = std::make_unique<Bench>();
    const models::GarmentModel shown = models::Garment(models::GarmentKind::TShirt);
    const models::GarmentModel coarse = models::Garment(models::GarmentKind::TShirt, 8, 18);
    const models::GarmentModel& simulated = proxied ? coarse : shown;
    engine::SceneList list;
    list.Add({"garment", [&](engine::Scene& s) {
                  bench->object = &s.CreateObject("garment");
                  bench->cloth = &bench->object->AddComponent<engine::Cloth>(shown.mesh, proxied ? coarse.mesh : nullptr);
              }});
    bench->engine->scenes().SetList(std::move(list));
    bench->engine->scenes().LoadNow(0);
    engine::Cloth& cloth = *bench->cloth;
    cloth.solverIterations = static_cast<int>(state.range(1));
    cloth.bendingStiffness = 0.7f;
    cloth.damping = 0.1f;
    auto c = cloth.coefficients();
    for (size_t i = 0; i < c.size(); ++i)
        c[i].maxDistance = 0.02f + 0.15f * std::clamp(simulated.mesh->vertices[i].y / simulated.hemY, 0.0f, 1.0f);
    for (uint32_t pin : simulated.topRow) c[pin].maxDistance = 0.0f;
    cloth.SetCoefficients(c);
    engine::Transform& placement = bench->object->transform();
    int step = 0;
    auto sway = [&] {
        const float t = static_cast<float>(step++) * kStep;
        placement.set_position({0.5f * std::sin(2.0f * t), 0.0f, 0.0f});
        cloth.Simulate(kStep);
    };
    for (int i = 0; i < kWarmUpSteps; ++i) sway();
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) sway();
    g_counting = false;
    Report(state, cloth);
    state.counters["shown_vertices"] = static_cast<double>(shown.mesh->vertexCount());
}
BENCHMARK(BM_GarmentStep)->Args({0, 4})->Args({1, 4})->Args({1, 2})->Unit(benchmark::kMicrosecond);

// Binding the garment's 3,800 vertices to the 8 x 18 garment (390 particles): the first query of
// a fresh cloth, which builds the constraints and the binding.
void BM_GarmentBind(benchmark::State& state) {
    const models::GarmentModel shown = models::Garment(models::GarmentKind::TShirt);
    const models::GarmentModel coarse = models::Garment(models::GarmentKind::TShirt, 8, 18);
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>();
        engine::SceneList list;
        list.Add({"garment", [&](engine::Scene& s) {
                      bench->cloth = &s.CreateObject("garment").AddComponent<engine::Cloth>(shown.mesh, coarse.mesh);
                  }});
        bench->engine->scenes().SetList(std::move(list));
        bench->engine->scenes().LoadNow(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench->cloth->particleCount());
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GarmentBind)->Unit(benchmark::kMillisecond);

}  // namespace
